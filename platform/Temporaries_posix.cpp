#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/Temporaries.h"
#include "platform/TextConversion.h"
#include "platform/internal/PosixSupport.h"
#include "platform/internal/ProcessIdentity.h"

namespace nettoyer {

std::int64_t current_process_id() noexcept { return ::getpid(); }

bool process_is_running(std::int64_t process) noexcept {
    if (process <= 0 || process > 0x7FFFFFFF) return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

std::vector<std::u16string> names_in_folder(const std::u16string& folder) {
    std::vector<std::u16string> names;
    const std::optional<std::string> native = posix::native_path(folder.empty() ? u"." : folder);
    if (!native) return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(native->c_str()), ::closedir);
    if (listing == nullptr) return names;
    while (const struct dirent* entry = ::readdir(listing.get())) names.push_back(utf8_to_utf16(entry->d_name));
    return names;
}

}  // namespace nettoyer
