// The words after a command's name sorted out by the options the command
// accepts, with CLI11. A command's options are one table of OptionSpec, so
// a new option is one more line there.
#pragma once

#include <span>
#include <string_view>

#include "cli/CommandLine.h"

namespace nettoyer::cli {

// Sorts `words` by the options `accepted`. A value follows its option as
// the next word, or after '=' for an option that starts with "--" (or
// right after a one-letter option: "-oOUT"). "-" is an operand (standard
// input or output); after "--" every word is one. "-h" and "--help" set
// `help`. Raises UsageError, its message naming the option, for an option
// not accepted, a missing value, an option given twice or a value given
// to an option that takes none.
Arguments parse_arguments(std::span<const std::string_view> words, std::span<const OptionSpec> accepted);

}  // namespace nettoyer::cli
