// Numbers as the library's messages and the tool's reports show them, so
// that a limit is shown from its constant: "5,242,880".
#pragma once

#include <cstdint>
#include <string>

namespace nettoyer {

// `number` in decimal with its digits in groups of three: "61,440",
// "-1,000", "7". Whatever the locale.
std::string grouped_number(std::int64_t number);

}  // namespace nettoyer
