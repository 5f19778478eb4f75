// How the user's locale groups the digits of a number, for the tool's
// reports: "19,978" in English, "19.978" in German, "19978" in the C and
// POSIX locales, which group nothing.
#pragma once

#include "platform/GroupedNumber.h"

namespace nettoyer {

// The digit grouping of the locale the environment names for numbers
// (LC_ALL, LC_NUMERIC, LANG on POSIX; the user's locale on Windows), read
// without changing the process's own locale, which the JSON library's
// numbers must not follow. A locale that cannot be loaded groups nothing,
// as the C locale does. Raises std::bad_alloc only.
DigitGrouping locale_digit_grouping();

}  // namespace nettoyer
