// The nettoyer tool: the commands of CommandSyntax.cpp, each in its file.
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/CommandSyntax.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/reports/Messages.h"
#include "cli/reports/TextLayout.h"
#include "platform/tool/ProcessTuning.h"
#include "platform/tool/ProgramEntry.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

const Command* find_command(std::string_view name) {
    for (const Command& command : tool_commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

constexpr std::size_t kHelpWidth = 79;

// Each form of the command's synopsis on a line of its own.
std::string synopses(std::string_view usage) {
    std::string lines;
    for (std::size_t bar = usage.find(" | "); bar != std::string_view::npos; bar = usage.find(" | ")) {
        lines += "  nettoyer " + std::string(usage.substr(0, bar)) + "\n";
        usage.remove_prefix(bar + 3);
    }
    return lines + "  nettoyer " + std::string(usage) + "\n";
}

void print_help() {
    std::string help = "usage: nettoyer [-q|-v] COMMAND ARGUMENTS...\n\n";
    for (const Command& command : tool_commands()) {
        help += synopses(command.usage) + wrapped(command.summary, kHelpWidth, "      ");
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
                    "the stale lock a browser leaves when it quits), before or after its name.",
                    kHelpWidth, "") +
            "Exit status: 0 on success, 1 when the work failed, 2 for a bad command line.\n";
    write_standard_output(help);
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
            write_standard_output("usage: nettoyer " + std::string(command.usage) + "\n" +
                                  wrapped(command.summary, kHelpWidth, ""));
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
    if (first == "--help" || first == "-h") {
        print_help();
        return kExitSuccess;
    }
    if (first == "--version" || first == "-V") {
        write_standard_output("nettoyer " NETTOYER_VERSION "\n");
        return kExitSuccess;
    }
    const Command* command = find_command(first);
    if (command == nullptr) return usage_failure("unknown command '" + std::string(first) + "'", "--help");
    const auto before = words.first(first_word);  // the tool's own options
    const auto after = words.subspan(first_word + 1);
    std::vector<std::string_view> command_words(before.begin(), before.end());
    command_words.insert(command_words.end(), after.begin(), after.end());
    return run_command(*command, command_words);
}

}  // namespace
}  // namespace nettoyer::cli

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
