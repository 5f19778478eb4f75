// Finding a program and handing over to it, as `start` does with the
// browser: the program search is the system's (PATH, and on Windows the
// program an installation registers), and so is starting it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nettoyer {

// Whether `path` is a file this process may run: a regular file (or a link
// to one) with the right to execute it on POSIX, an existing file on
// Windows. Raises nothing.
bool runnable_program(const std::u16string& path) noexcept;

// The program `name` (a bare name, "firefox") in the first folder of the
// search path that holds one runnable_program accepts; on Windows the
// name takes ".exe". The search path is PATH, or where PATH is unset the
// system's default (POSIX's confstr(_CS_PATH), "/bin:/usr/bin" on
// Debian); nothing on Windows. Nothing when no folder holds it. Raises
// std::bad_alloc only.
std::optional<std::u16string> program_on_path(std::u16string_view name);

// What a program the command line names was found to be.
struct ProgramLookup {
    enum class Outcome {
        Runnable,       // `program` may be run
        NotFound,       // no file of that name (in no folder of the search path)
        NotExecutable,  // `program` is there, but no file this user may run
    };
    Outcome outcome = Outcome::NotFound;
    std::u16string program;  // the file found; the name as given when none was
    std::u16string searched; // the search path a bare name was looked up in; empty for a path
};

// The program `name` means as env(1) takes it: a name with a folder
// separator is that file; a bare name is looked up as program_on_path
// does, and where no folder holds one that may be run, the first file of
// that name that may not is named. Raises std::bad_alloc only.
ProgramLookup look_up_program(const std::u16string& name);

// The program a Windows installation registers for `name` ("firefox"):
// the default value of the App Paths key of "NAME.exe", the user's before
// the machine's, when it names a runnable_program. Nothing elsewhere.
// Raises std::bad_alloc only.
std::optional<std::u16string> registered_program(std::u16string_view name);

// Hands over to `program` with `arguments` (the program's own name not
// among them). On POSIX the process becomes the program (exec): this
// returns only by raising. On Windows the program is started on its own
// and this returns once it runs, without waiting for it. Raises
// FileOpenError ("Cannot start file PROGRAM: cause") when the system
// refuses it.
void hand_over_to(const std::u16string& program, const std::vector<std::u16string>& arguments);

}  // namespace nettoyer
