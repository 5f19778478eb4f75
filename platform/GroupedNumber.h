// Numbers as the library's messages and the tool's reports show them, so
// that a limit is shown from its constant: "5,242,880".
#pragma once

#include <cstdint>
#include <string>

namespace nettoyer {

// How digits are grouped: `sizes` holds the size of each group from the
// right as C's lconv grouping does, its last size repeating, a size of 0
// or above 126 ending the grouping; an empty `sizes` or `separator`
// groups nothing.
struct DigitGrouping {
    std::string separator;
    std::string sizes;
};

// The library's grouping: commas between groups of three.
inline const DigitGrouping kCommaThousands{",", "\3"};

// `number` in decimal with its digits grouped: "61,440", "-1,000", "7"
// with the library's grouping, whatever the process's locale.
std::string grouped_number(std::int64_t number, const DigitGrouping& grouping = kCommaThousands);

}  // namespace nettoyer
