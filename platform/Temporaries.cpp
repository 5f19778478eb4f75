/*
 * Builds and parses the names of temporaries and deletes leftovers. The clean-up lists the folder
 * of a path, takes the process number out of each name and asks the system about it before
 * deleting. Builder and parser share the suffix and the rule of six characters; if they disagree,
 * leftovers are no longer recognised.
 */
#include "platform/Temporaries.h"

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/TextConversion.h"
#include "platform/internal/FileSystemPrimitives.h"
#include "platform/internal/FolderEntries.h"

namespace nettoyer {
namespace {

constexpr std::u16string_view kTemporarySuffix = u".tmp";
constexpr std::size_t kUniqueLength = 6;

bool is_digit_unit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_unique_unit(char16_t c) { return is_digit_unit(c) || (c >= u'a' && c <= u'z'); }

}  // namespace

std::string temporary_name_part(std::string_view unique) {
    return std::to_string(current_process_id()) + "-" + std::string(unique) + utf16_to_utf8(kTemporarySuffix);
}

std::optional<std::int64_t> temporary_owner(std::u16string_view file_name) {
    if (!file_name.starts_with(kTemporaryPrefix) || !file_name.ends_with(kTemporarySuffix)) return std::nullopt;
    std::u16string_view middle = file_name.substr(kTemporaryPrefix.size());
    middle.remove_suffix(kTemporarySuffix.size());
    const std::size_t dash = middle.find(u'-');
    // Ten digits hold every 32-bit process number and cannot overflow the sum below. For a middle
    // of "123-ab12cd", dash is 3 and 10 - 3 - 1 = 6 units follow it.
    if (dash == 0 || dash == std::u16string_view::npos || dash > 10 || middle.size() - dash - 1 != kUniqueLength) {
        return std::nullopt;
    }
    std::int64_t process = 0;
    for (const char16_t c : middle.substr(0, dash)) {
        if (!is_digit_unit(c)) return std::nullopt;
        process = process * 10 + (c - u'0');
    }
    for (const char16_t c : middle.substr(dash + 1)) {
        if (!is_unique_unit(c)) return std::nullopt;
    }
    return process;
}

std::vector<RemovedTemporary> remove_dead_temporaries(const std::u16string& path) {
    std::vector<RemovedTemporary> removed;
    const std::u16string folder(folder_of(path));
    for (const std::u16string& name : folder_entries(folder.empty() ? u"." : folder).names) {
        const std::optional<std::int64_t> owner = temporary_owner(name);
        // This process may still be writing its own temporaries. A dead owner's number that now
        // belongs to another process counts as running, so that leftover stays.
        if (!owner || *owner == current_process_id() || process_is_running(*owner)) continue;
        if (delete_file(folder + name)) removed.push_back({folder + name, *owner});
    }
    return removed;
}

}  // namespace nettoyer
