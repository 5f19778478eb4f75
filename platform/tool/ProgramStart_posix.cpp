#include "platform/tool/ProgramStart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.h"
#include "platform/internal/PosixSupport.h"
#include "platform/tool/Environment.h"

namespace nettoyer {

bool runnable_program(const std::u16string& path) noexcept {
    try {
        const std::optional<os::NativePath> native = os::native_path(path);
        struct stat status {};
        return native && ::stat(native->c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               ::access(native->c_str(), X_OK) == 0;
    } catch (const std::bad_alloc&) {
        return false;  // a name that cannot be built is one that cannot be run
    }
}

// An empty entry of PATH is the working folder, as the shells take it.
std::optional<std::u16string> program_on_path(std::u16string_view name) {
    const std::optional<std::u16string> path = environment_variable(u"PATH");
    if (!path) return std::nullopt;
    std::size_t start = 0;
    while (start <= path->size()) {
        std::size_t end = path->find(u':', start);
        if (end == std::u16string::npos) end = path->size();
        const std::u16string folder = end == start ? u"." : path->substr(start, end - start);
        std::u16string candidate = folder + u'/' + std::u16string(name);
        if (runnable_program(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::u16string> registered_program(std::u16string_view) { return std::nullopt; }

void hand_over_to(const std::u16string& program, const std::vector<std::u16string>& arguments) {
    const os::NativePath file = os::native_or_fail<FileOpenError>("start", program);
    std::vector<os::NativePath> words{file};
    for (const std::u16string& argument : arguments) {
        words.push_back(os::native_or_fail<FileOpenError>("start", argument));
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(file.c_str(), argv.data());
    os::fail<FileOpenError>("start", program, errno);
}

}  // namespace nettoyer
