#include "platform/GroupedNumber.h"

#include <algorithm>

namespace nettoyer {

std::string grouped_number(std::int64_t number, const DigitGrouping& grouping) {
    const std::string digits = std::to_string(number);
    const std::size_t first = number < 0 ? 1 : 0;
    // Where separators go, as counts of digits from the right.
    std::string grouped;
    std::size_t from_right = 0;
    std::size_t next_cut = 0;
    std::size_t size_index = 0;
    const auto group_size = [&grouping](std::size_t index) -> std::size_t {
        if (grouping.separator.empty() || grouping.sizes.empty()) return 0;
        const auto size = static_cast<unsigned char>(grouping.sizes[std::min(index, grouping.sizes.size() - 1)]);
        return size > 126 ? 0 : size;
    };
    next_cut = group_size(size_index);
    for (std::size_t i = digits.size(); i > first; --i) {
        if (next_cut != 0 && from_right == next_cut) {
            grouped.insert(0, grouping.separator);
            const std::size_t size = group_size(++size_index);
            next_cut = size == 0 ? 0 : next_cut + size;
        }
        grouped.insert(grouped.begin(), digits[i - 1]);
        ++from_right;
    }
    return digits.substr(0, first) + grouped;
}

}  // namespace nettoyer
