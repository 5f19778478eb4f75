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

// The number `digits` spell, kHighestNumber for one too large to count
// (which has none above it); 0 for anything but digits.
template <typename Text>
std::uint64_t number_of(Text digits) {
    if (digits.empty()) return 0;
    std::uint64_t number = 0;
    for (const auto c : digits) {
        if (c < '0' || c > '9') return 0;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        number = number > (kHighestNumber - digit) / 10 ? kHighestNumber : number * 10 + digit;
    }
    return number;
}

}  // namespace

std::optional<std::uint64_t> backup_number(std::string_view digits) {
    const std::uint64_t number = number_of(digits);
    if (number == 0 || number == kHighestNumber) return std::nullopt;
    return number;
}

std::u16string next_numbered_backup(ReplaceOperations& operations, const std::u16string& backup) {
    const std::u16string prefix = backup.substr(folder_part(backup).size()) + u".";
    std::uint64_t highest = 0;
    for (const std::u16string& entry : operations.list_folder(folder_holding(backup))) {
        if (entry.starts_with(prefix)) highest = std::max(highest, number_of(std::u16string_view(entry).substr(prefix.size())));
    }
    if (highest == kHighestNumber) {
        throw CommandFailure(shown_path(backup) + ".N: the highest number there leaves none above it to keep " +
                             shown_path(backup) + " as; move the numbered backups away");
    }
    return backup + u"." + utf8_to_utf16(std::to_string(highest + 1));
}

}  // namespace nettoyer::cli
