#include "cli/sessions/NumberedBackups.h"

#include <algorithm>
#include <limits>

#include "cli/commandline/CommandErrors.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/Identity.h"

namespace nettoyer::cli {
namespace {

constexpr std::uint64_t kHighestNumber = std::numeric_limits<std::uint64_t>::max();

// The number `digits` spell: 0 for anything but digits, nothing for one
// past what 64 bits count (which, like kHighestNumber, has none above it).
template <typename Text>
std::optional<std::uint64_t> number_of(Text digits) {
    if (digits.empty()) return 0;
    std::uint64_t number = 0;
    bool too_large = false;
    for (const auto c : digits) {
        if (c < '0' || c > '9') return 0;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        too_large = too_large || number > (kHighestNumber - digit) / 10;
        number = number * 10 + digit;
    }
    if (too_large) return std::nullopt;
    return number;
}

}  // namespace

std::optional<std::uint64_t> backup_number(std::string_view digits) {
    const std::optional<std::uint64_t> number = number_of(digits);
    if (!number || *number == 0) return std::nullopt;
    return number;
}

std::u16string next_numbered_backup(ReplaceOperations& operations, const std::u16string& backup) {
    const std::u16string prefix = backup.substr(folder_part(backup).size()) + u".";
    std::uint64_t highest = 0;
    for (const std::u16string& entry : operations.list_folder(folder_holding(backup))) {
        if (!entry.starts_with(prefix)) continue;
        highest = std::max(highest, number_of(std::u16string_view(entry).substr(prefix.size())).value_or(kHighestNumber));
    }
    if (highest == kHighestNumber) {
        throw CommandFailure(shown_path(backup) + ".N: the highest number there leaves none above it to keep " +
                             shown_path(backup) + " as; move the numbered backups away");
    }
    return backup + u"." + utf8_to_utf16(std::to_string(highest + 1));
}

}  // namespace nettoyer::cli
