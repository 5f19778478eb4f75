// The entry point of a program built on the library. The system's own
// entry (main, or wmain on Windows) lives in platform/entry/, linked only
// into programs; it hands the program its arguments as UTF-8 and returns
// what run_program answers as the exit status.
#pragma once

#include <span>
#include <string_view>

namespace nettoyer {

// Defined by the program: runs it on `arguments` (the program's name not
// among them), each UTF-8, and answers the exit status.
int run_program(std::span<const std::string_view> arguments);

}  // namespace nettoyer
