// Runs the built tool (its path in the environment variable NETTOYER_TOOL)
// through the shell, as a user would, and catches what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/TestFiles.h"

namespace nettoyer::test_support {

struct ToolRun {
    int status;  // the exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// `path` as one shell word (the tests' paths hold no quote).
inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The locale the tool's tests run it in, whatever the developer's: one
// that groups digits with commas, from the build's own locale folder where
// the tests have one (tests/cli/CMakeLists.txt). glibc keeps what it read
// of LOCPATH, which a sanitizer build is told is no leak of the tool's.
inline std::string test_locale() {
#ifdef NETTOYER_TEST_LOCALE_DIR
    return "export LOCPATH='" NETTOYER_TEST_LOCALE_DIR "' LC_ALL=en_US.UTF-8 "
           "LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0:suppressions=" NETTOYER_TEST_LOCALE_SUPPRESSIONS "\"; ";
#else
    return "";
#endif
}

// Runs the shell command line `command`, in which "nettoyer" stands for the
// tool, with standard input from `input`, in the tests' locale. The outputs
// pass through the files "stdout" and "stderr" in the folder `scratch`.
inline ToolRun run_tool(const std::filesystem::path& scratch, const std::string& command,
                        const std::filesystem::path& input = "/dev/null") {
    const char* tool = std::getenv("NETTOYER_TOOL");
    if (tool == nullptr) throw std::runtime_error("NETTOYER_TOOL is not set");
    const std::string line = test_locale() + "nettoyer() { '" + std::string(tool) + "' \"$@\"; }; { " + command + "; } <" +
                             quoted(input) + " >" + quoted(scratch / "stdout") + " 2>" + quoted(scratch / "stderr");
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch / "stdout"), read_file(scratch / "stderr")};
}

}  // namespace nettoyer::test_support
