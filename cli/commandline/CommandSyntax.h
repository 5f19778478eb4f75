// Each command's command line, in CLI11: its operands and options bound
// to the command's struct of CommandOptions.h on a subcommand, with the
// relations between them (what needs what, what excludes what) declared
// there, and the parse of the words. CLI11 is compiled in
// CommandSyntax.cpp alone: the command table (cli/commands/Commands.h)
// pairs each binding with its command's work, and the command files take
// their struct and never parse a word.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commandline/CommandOptions.h"
#include "cli/reports/Messages.h"

namespace CLI {
class App;
}  // namespace CLI

namespace nettoyer::cli {

struct Command {
    std::string_view name;
    std::string_view usage;    // the synopsis after the tool's name; " | " between its forms
    std::string summary;       // what the command does, one line
    // Declares the command's operands and options on its subcommand `app`,
    // bound to a struct of the command's own, and answers the command's
    // work on that struct, to run once `app` parsed the words.
    std::function<int()> (*declare)(CLI::App& app);
};

// Each command's operands and options, declared on its subcommand `app`
// and bound to `options`, with the relations between them. unpack and
// pack share their struct; unpack also takes --max-size.
void bind_profiles(CLI::App& app, ProfilesOptions& options);
void bind_clean(CLI::App& app, CleanOptions& options);
void bind_info(CLI::App& app, InfoOptions& options);
void bind_conversion(CLI::App& app, ConversionOptions& options);
void bind_unpack(CLI::App& app, ConversionOptions& options);
void bind_json(CLI::App& app, JsonOptions& options);
void bind_restore(CLI::App& app, RestoreOptions& options);
void bind_start(CLI::App& app, StartOptions& options);
void bind_desktop_entry(CLI::App& app, DesktopEntryOptions& options);

// A command line parsed: the command's work with what the words said
// bound, and how much to say around it (-q, -v, which every command
// takes); or the help the words asked for.
struct ParsedCommand {
    bool help = false;
    std::function<int()> run;
    Verbosity verbosity = Verbosity::Normal;
};

// One option of a command as its help lists it: its names and the value
// it takes ("-o, --output=OUT"), and what it does.
struct OptionHelp {
    std::string names;
    std::string description;
};

// The options of `command` in the order it declares them, then those every
// command takes (-q, -v, -h).
std::vector<OptionHelp> option_help(const Command& command);

// Sorts `words`, those after the command's name, by the command's syntax.
// A value follows its option as the next word, or after '=' for an option
// that starts with "--" (or right after a one-letter option: "-oOUT"). "-"
// is an operand (standard input or output); after "--" every word is one.
// "-h" and "--help" ask for help. Raises UsageError, its message naming
// the option, for an option not accepted, a missing value, an option given
// twice, a value given to an option that takes none, an operand to a
// command that takes none, and an option without the one it needs or with
// one it excludes.
ParsedCommand parse_command(const Command& command, std::span<const std::string_view> words);

}  // namespace nettoyer::cli
