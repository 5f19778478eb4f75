#include "platform/tool/ProgramStart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.h"
#include "platform/TextConversion.h"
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

namespace {

// PATH, or the system's default search path where it is unset, as execvp
// takes it.
std::u16string search_path() {
    if (std::optional<std::u16string> path = environment_variable(u"PATH")) return *path;
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return u"/bin:/usr/bin";
    std::string text(size, '\0');
    ::confstr(_CS_PATH, text.data(), size);
    text.resize(size - 1);
    return name_from_bytes(text);
}

// Each file `name` in the folders of `path`, in order, as `visit` takes
// it, until `visit` answers true. An empty entry is the working folder,
// as the shells take it.
template <typename Visit>
void each_candidate(const std::u16string& path, std::u16string_view name, Visit visit) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u':', start);
        if (end == std::u16string::npos) end = path.size();
        const std::u16string folder = end == start ? u"." : path.substr(start, end - start);
        if (visit(folder + u'/' + std::u16string(name))) return;
        start = end + 1;
    }
}

// Whether something stands at `path` (a link to nothing does not).
bool something_at(const std::u16string& path) {
    const std::optional<os::NativePath> native = os::native_path(path);
    struct stat status {};
    return native && ::stat(native->c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<std::u16string> program_on_path(std::u16string_view name) {
    std::optional<std::u16string> found;
    each_candidate(search_path(), name, [&found](std::u16string candidate) {
        if (runnable_program(candidate)) found = std::move(candidate);
        return found.has_value();
    });
    return found;
}

ProgramLookup look_up_program(const std::u16string& name) {
    using Outcome = ProgramLookup::Outcome;
    if (name.find(u'/') != std::u16string::npos) {
        if (runnable_program(name)) return {Outcome::Runnable, name, {}};
        return {something_at(name) ? Outcome::NotExecutable : Outcome::NotFound, name, {}};
    }
    ProgramLookup lookup{Outcome::NotFound, name, search_path()};
    // An empty name is no file in any folder, not the folder itself.
    if (name.empty()) return lookup;
    each_candidate(lookup.searched, name, [&lookup](std::u16string candidate) {
        if (runnable_program(candidate)) {
            lookup.outcome = Outcome::Runnable;
            lookup.program = std::move(candidate);
            return true;
        }
        if (lookup.outcome == Outcome::NotFound && something_at(candidate)) {
            lookup.outcome = Outcome::NotExecutable;
            lookup.program = std::move(candidate);
        }
        return false;
    });
    return lookup;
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
