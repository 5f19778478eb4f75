// The nettoyer tool: the commands of CommandSyntax.cpp, each in its file.
#include <algorithm>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandErrors.h"
#include "cli/commandline/CommandSyntax.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/reports/TextLayout.h"
#include "platform/ShownText.h"
#include "platform/tool/ProcessTuning.h"
#include "platform/tool/ProgramEntry.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// The name has to match exactly, with no prefixes or other case; dispatch turns the nullptr into a
// usage error.
const Command* find_command(std::string_view name) {
    for (const Command& command : tool_commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// In bytes, with the indent counted in, as wrapped measures; the synopsis lines are not wrapped
// and may run past it.
constexpr std::size_t kHelpWidth = 79;

// A synopsis breaks only before an option or a group ("[..."), so that an
// option stays on the line of its value ("--keep N"): the other spaces are
// glued while it is wrapped.
constexpr char kGlue = '\x1F';

std::string glued(std::string text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == ' ' && text[i + 1] != '[' && text[i + 1] != '-') text[i] = kGlue;
    }
    return text;
}

std::string unglued(std::string text) {
    std::replace(text.begin(), text.end(), kGlue, ' ');
    return text;
}

// Each form of the command's synopsis, " | " between them, on lines of its
// own: the first line of the first form starting with `first`, of the
// others with `later`, each continued on lines indented by `indent`.
std::string synopses(std::string_view usage, std::string_view first, std::string_view later, std::size_t indent) {
    std::string lines;
    for (bool first_form = true; !usage.empty(); first_form = false) {
        const std::size_t bar = usage.find(" | ");
        const std::string form = std::string(usage.substr(0, bar));
        usage.remove_prefix(bar == std::string_view::npos ? usage.size() : bar + 3);
        std::string wrapped_form = unglued(wrapped(glued("nettoyer " + form), kHelpWidth, std::string(indent, ' ')));
        lines += wrapped_form.replace(0, indent, first_form ? first : later);
    }
    return lines;
}

std::string tool_help() {
    std::string help = "usage: nettoyer [-q|-v] COMMAND ARGUMENTS...\n\n";
    for (const Command& command : tool_commands()) {
        help += synopses(command.usage, "  ", "  ", 11) + wrapped(command.summary, kHelpWidth, "      ");
    }
    help += "  nettoyer --help | --version | -V\n\n" +
            wrapped("NAME|DIR is a profile's name as 'nettoyer profiles' shows it, or its folder; --browser NAME "
                    "looks only in the places of that browser, or of one package of it (firefox-snap, "
                    "firefox-flatpak, ...), for a name two of them share; the names an option takes (--browser, "
                    "--backup) are taken in any case. Quit the browser before a clean: while a browser holds the "
                    "profile, nothing is done.",
                    kHelpWidth, "") +
            wrapped("For info, unpack, pack and json a FILE of - reads standard input; an OUT of - writes standard "
                    "output. Given no FILE, unpack, pack and json read standard input when it is no terminal.",
                    kHelpWidth, "") +
            wrapped("Every command takes -q (--quiet: errors only) and -v (--verbose: also what is normal, such as "
                    "the stale lock a browser leaves when it quits), before or after its name; the last one given "
                    "wins.",
                    kHelpWidth, "") +
            "Exit status: 0 on success, 1 when the work failed, 2 for a bad command line.\n";
    return help;
}

constexpr std::size_t kOptionColumn = 26;

// "  -f, --force             what it does", the description wrapped in its
// column, or starting on a line of its own after names too long for theirs.
std::string option_lines(const OptionHelp& option) {
    const std::string names = "  " + option.names;
    std::string lines = wrapped(option.description, kHelpWidth, std::string(kOptionColumn, ' '));
    if (names.size() + 2 > kOptionColumn) return names + "\n" + lines;
    return lines.replace(0, names.size(), names);
}

// A command's help: each form of its synopsis, wrapped, then what it
// does, then its options one a line, as git and gzip lay theirs out.
std::string command_help(const Command& command) {
    std::string help = synopses(command.usage, "usage: ", "   or: ", 7);
    help += "\n" + wrapped(command.summary, kHelpWidth, "") + "\nOptions:\n";
    for (const OptionHelp& option : option_help(command)) help += option_lines(option);
    return help;
}

// A bad command line is one short line, and then where to read more, as
// the neighbouring tools say it.
int usage_failure(const std::string& message, const std::string& help_words) {
    print_error(message);
    write_standard_error("Try 'nettoyer " + help_words + "'.\n");
    return kExitUsage;
}

// Runs one command; `words` are its own with the tool's options given
// before the command put in front.
int run_command(const Command& command, std::span<const std::string_view> words) {
    try {
        const ParsedCommand parsed = parse_command(command, words);
        if (parsed.help) {
            write_standard_output(command_help(command));
            return kExitSuccess;
        }
        set_verbosity(parsed.verbosity);
        return parsed.run();
    } catch (const UsageError& e) {
        return usage_failure(std::string(command.name) + ": " + e.what(), std::string(command.name) + " --help");
    }
}

// -q and -v, which every command takes, may also come before it, as the
// options of git and apt do.
bool is_tool_option(std::string_view word) {
    return word == "-q" || word == "--quiet" || word == "-v" || word == "--verbose";
}

int dispatch(std::span<const std::string_view> words) {
    std::size_t first_word = 0;
    while (first_word < words.size() && is_tool_option(words[first_word])) ++first_word;
    if (first_word == words.size()) return usage_failure("no command given", "--help");
    const std::string_view first = words[first_word];
    const bool help = first == "--help" || first == "-h";
    if (help || first == "--version" || first == "-V") {
        if (first_word + 1 < words.size()) {
            return usage_failure(std::string(first) + " takes no operand, not '" + shown_text(words[first_word + 1]) + "'",
                                 "--help");
        }
        write_standard_output(help ? tool_help() : "nettoyer " NETTOYER_VERSION "\n");
        return kExitSuccess;
    }
    const Command* command = find_command(first);
    if (command == nullptr) {
        const bool option = first.size() > 1 && first.front() == '-';  // named without its "=VALUE"
        return usage_failure(std::string(option ? "unknown option '" : "unknown command '") +
                                 shown_text(option ? first.substr(0, first.find('=')) : first) + "'",
                             "--help");
    }
    const auto before = words.first(first_word);  // the tool's own options
    const auto after = words.subspan(first_word + 1);
    std::vector<std::string_view> command_words(before.begin(), before.end());
    command_words.insert(command_words.end(), after.begin(), after.end());
    return run_command(*command, command_words);
}

}  // namespace
}  // namespace nettoyer::cli

// Turns what the commands throw into a message and an exit status. The order of the handlers
// matters: std::bad_alloc is itself a std::exception, so the general handler has to stay last or
// it would take the cases meant for the others.
int nettoyer::run_program(std::span<const std::string_view> arguments) {
    using namespace nettoyer::cli;
    tune_process_for_short_work();
    try {
        return dispatch(arguments);
    } catch (const std::bad_alloc&) {
        // Reads name their file themselves (OutOfMemory); this is the rest.
        print_error("out of memory");
        return kExitFailure;
    } catch (const Error& e) {
        print_failure(e);
        return kExitFailure;
    } catch (const std::exception& e) {
        print_error(e.what());
        return kExitFailure;
    }
}
