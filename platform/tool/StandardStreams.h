// The process's standard streams as byte channels: bytes pass unchanged,
// line ends included (no system translates them), and unbuffered, so that
// what a write gave is out when it returns and the order of standard output
// and standard error is the order of the writes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace nettoyer {

// How a line of text ends on this system's terminals and in its text
// tools: LF on POSIX, CR LF on Windows.
extern const std::string_view kLineEnd;

// Reads up to `count` bytes of standard input into `into` and answers how
// many came; 0 only at its end. Raises InOutError ("cannot read standard
// input: CAUSE").
std::size_t read_standard_input(char* into, std::size_t count);

// Writes every byte of `bytes` to standard output. Raises InOutError
// ("cannot write standard output: CAUSE") when they do not all go out (a
// full disk, a closed pipe).
void write_standard_output(std::string_view bytes);

// True when standard output is a terminal (a console on Windows), where
// bytes that are no text would garble the screen. Raises nothing.
bool standard_output_is_terminal() noexcept;

// True when standard input is a terminal (a console on Windows): a person
// typing, not bytes piped in. Raises nothing.
bool standard_input_is_terminal() noexcept;

// Writes `bytes` to standard error. A failure is ignored: standard error is
// where the tool would tell it.
void write_standard_error(std::string_view bytes) noexcept;

// A Windows program that has no standard output or error (nettoyerw.exe,
// of the GUI subsystem, started from a shortcut or a task) would lose what
// it says there: it is kept instead, and once the program's work is done
// this adds to the log %LOCALAPPDATA%\nettoyer\nettoyer.log a line that
// says when the run was and its command (`arguments`, the program's name
// not among them), then what it said, keeping the last kLogLines lines.
// On POSIX the streams are always there (a write to a closed one fails)
// and nothing is kept. A failure is ignored: there is nowhere left to
// tell it.
void save_unprinted(std::span<const std::string_view> arguments) noexcept;

// How many lines of its runs the Windows log keeps, the oldest going
// first: a few weeks of starts from a shortcut.
constexpr std::size_t kLogLines = 400;

}  // namespace nettoyer
