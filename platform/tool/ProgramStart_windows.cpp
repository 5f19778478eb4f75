/*
 * Finds executables on Windows and starts them. A search by name goes through the PATH folders or
 * the App Paths registry keys, and a candidate from either counts only when runnable_program sees
 * something there that is not a folder. Starting joins the quoted program and arguments into one
 * command line and does not wait for the new process to end.
 */
#include "platform/tool/ProgramStart.h"

#include "platform/Error.h"
#include "platform/internal/WindowsSupport.h"
#include "platform/tool/Environment.h"

namespace nettoyer {
namespace {

const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// One word of a command line as the C runtime's parser splits it again:
// quoted when it is empty or holds a blank or a quote, a quote escaped,
// and the backslashes before a quote (or before the closing one) doubled.
std::u16string quoted(const std::u16string& word) {
    if (!word.empty() && word.find_first_of(u" \t\"") == std::u16string::npos) return word;
    std::u16string line = u"\"";
    std::size_t backslashes = 0;
    for (const char16_t unit : word) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next unit shows their role: before a quote they
        // double and one more escapes it, before anything else they stay as they are. The word
        // a\"b has one, so 1 * 2 + 1 = 3 go before its quote.
        line.append(unit == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        line += unit;
    }
    line.append(backslashes * 2, u'\\');
    return line + u'"';
}

std::optional<std::u16string> app_path(HKEY root, const std::u16string& key) {
    DWORD bytes = 0;
    // The null value name means the key's default value. This call only asks for the size; a value
    // that grows before the second call fails there and reads as absent.
    if (RegGetValueW(root, wide(key), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::u16string value(bytes / sizeof(char16_t), u'\0');
    if (RegGetValueW(root, wide(key), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The byte count includes the terminator: C:\a.exe gives 18 bytes, 9 units, and 8 once the
    // null is dropped.
    value.resize(bytes / sizeof(char16_t));
    while (!value.empty() && value.back() == u'\0') value.pop_back();
    // Some installers write the path quoted.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

bool runnable_program(const std::u16string& path) noexcept {
    const DWORD attributes = GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::u16string> program_on_path(std::u16string_view name) {
    const std::optional<std::u16string> path = environment_variable(u"PATH");
    if (!path) return std::nullopt;
    std::size_t start = 0;
    while (start < path->size()) {
        std::size_t end = path->find(u';', start);
        if (end == std::u16string::npos) end = path->size();
        // An empty entry, as in a;;b, is skipped: it would give a path at the current drive's
        // root.
        if (end > start) {
            std::u16string candidate = path->substr(start, end - start) + u'\\' + std::u16string(name) + u".exe";
            if (runnable_program(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

ProgramLookup look_up_program(const std::u16string& name) {
    using Outcome = ProgramLookup::Outcome;
    // A separator or drive colon marks a path, checked as given: no PATH search, no .exe added, no
    // searched folders reported.
    if (name.find_first_of(u"\\/:") != std::u16string::npos) {
        return {runnable_program(name) ? Outcome::Runnable : Outcome::NotFound, name, {}};
    }
    const std::u16string searched = environment_variable(u"PATH").value_or(u"");
    std::u16string bare = name;
    // A name given with its ".exe" is looked for as it stands.
    if (bare.size() > 4 && bare.ends_with(u".exe")) bare.resize(bare.size() - 4);
    if (std::optional<std::u16string> program = program_on_path(bare)) return {Outcome::Runnable, *program, searched};
    return {Outcome::NotFound, name, searched};
}

std::optional<std::u16string> registered_program(std::u16string_view name) {
    const std::u16string key =
        u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + std::u16string(name) + u".exe";
    // The user's registration wins over the machine's; one whose file is gone falls through to the
    // next root.
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::optional<std::u16string> program = app_path(root, key);
        if (program && runnable_program(*program)) return program;
    }
    return std::nullopt;
}

void hand_over_to(const std::u16string& program, const std::vector<std::u16string>& arguments) {
    std::u16string line = quoted(program);
    for (const std::u16string& argument : arguments) line += u' ' + quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets the string's own modifiable
    // buffer.
    if (!CreateProcessW(wide(program), reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        os::fail<FileOpenError>("start", program, GetLastError());
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

}  // namespace nettoyer
