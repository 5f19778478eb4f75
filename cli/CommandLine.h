// What the tool's commands share: the shape of a command and of its sorted
// arguments (ArgumentParser.h sorts them), the one-line error reporting and
// the reading and writing of the files (or standard streams) named on the
// command line.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace nettoyer::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the work failed
inline constexpr int kExitUsage = 2;    // the command line is wrong

// A command line that does not fit its command. The message is one line,
// without the tool's name.
class UsageError : public Error {
public:
    using Error::Error;
};

// A failure of a command's work, with a message that names what failed.
class CommandFailure : public Error {
public:
    using Error::Error;
};

// An option a command accepts: "-o" with a value, "--in-place" without.
struct OptionSpec {
    std::string_view name;
    bool takes_value;
};

// The words after a command's name, sorted out.
struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> values;  // option name to value
    std::set<std::string, std::less<>> flags;                // options given, without value
    bool help = false;                                       // "--help" or "-h" was given

    std::optional<std::string> value(std::string_view option) const;
    bool has(std::string_view flag) const { return flags.contains(flag); }
};

struct Command {
    std::string_view name;
    std::string_view usage;    // the synopsis after the tool's name; " | " between its forms
    std::string_view summary;  // what the command does, one line
    std::span<const OptionSpec> options;
    // Does the work and answers the exit status. Raises UsageError for
    // operands that do not fit, CommandFailure or a library error when the
    // work fails.
    int (*run)(const Arguments& arguments);
};

// The one operand of a command that takes exactly one FILE. Raises
// UsageError when there are none or more.
const std::string& single_operand(const Arguments& arguments);

// Writes "nettoyer: " and `message` as one line on standard error.
void print_error(std::string_view message);
// Writes "nettoyer: warning: " and `message` as one line on standard error.
void print_warning(std::string_view message);

// How messages name the file `name`: "standard input" for "-", else its
// bytes through the neutraliser (ShownText.h).
std::string shown_name(std::string_view name);

// The library's path for the command-line file name `name`: its bytes, as
// given, whether UTF-8 or not (TextConversion.h, name_from_bytes).
std::u16string to_path(std::string_view name);

// The command-line file name of `path`, the inverse of to_path. Raises
// CommandFailure for a path that stands for no bytes.
std::string name_of(const std::u16string& path);

// The most a command reads from one input, and what that limit is, for the
// message that refuses more: "the most one LZ4 block holds".
struct InputLimit {
    std::size_t bytes;
    std::string what;
};

// How the input's own first bytes narrow its limit: once the first
// `first_bytes` of them came, `narrow` answers the limit of the whole input
// from them (the given limit still holds where it is lower), or nothing
// when those first bytes are all the command wants: the read stops there.
// An input shorter than `first_bytes` is read whole. Without `narrow` the
// limit stays as given.
struct LimitNarrowing {
    std::size_t first_bytes = 0;
    std::function<std::optional<InputLimit>(std::string_view first)> narrow = {};
};

// The bytes of the file `name`, read whole without sharing, or of standard
// input for "-", at most the limit's bytes of them: the bytes are counted
// as they come, and more raise CommandFailure ("NAME: more than N bytes,
// WHAT", the limit in force then); the memory held grows with what was
// read. Raises the library's file errors, CommandFailure when standard
// input cannot be read, and what `narrowing.narrow` raises.
std::string read_input(const std::string& name, const InputLimit& limit, const LimitNarrowing& narrowing = {});

// Writes `text` to standard output and flushes it. Raises CommandFailure
// when it does not all go out (a full disk, a closed pipe).
void write_standard_output(std::string_view text);

// Writes `bytes` to the file `name`, replacing it, or to standard output
// when there is no name or it is "-". Raises the library's file errors,
// CommandFailure when standard output cannot be written.
void write_output(const std::optional<std::string>& name, const std::string& bytes);

}  // namespace nettoyer::cli
