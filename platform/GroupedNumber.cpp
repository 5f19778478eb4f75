#include "platform/GroupedNumber.h"

#include <algorithm>

namespace nettoyer {
namespace {

// The size of the group `index` from the right; 0 once grouping ends.
std::size_t group_size(const DigitGrouping& grouping, std::size_t index) {
    if (grouping.separator.empty() || grouping.sizes.empty()) return 0;
    const auto size = static_cast<unsigned char>(grouping.sizes[std::min(index, grouping.sizes.size() - 1)]);
    return size > 126 ? 0 : size;
}

}  // namespace

std::string grouped_number(std::int64_t number, const DigitGrouping& grouping) {
    const std::string digits = std::to_string(number);
    const std::size_t first = number < 0 ? 1 : 0;  // after the sign
    // Built from the right: each group's digits, then the separator before
    // it where more digits follow.
    std::string grouped;
    std::size_t group = 0;
    std::size_t left_in_group = group_size(grouping, group);
    for (std::size_t end = digits.size(); end > first; --end) {
        if (left_in_group == 0 && group_size(grouping, group) != 0) {
            grouped.insert(0, grouping.separator);
            left_in_group = group_size(grouping, ++group);
        }
        grouped.insert(grouped.begin(), digits[end - 1]);
        if (left_in_group > 0) --left_in_group;
    }
    return digits.substr(0, first) + grouped;
}

}  // namespace nettoyer
