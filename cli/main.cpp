// The nettoyer tool: one command per file, listed in kCommands.
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "platform/ProcessTuning.h"
#include "platform/ProgramEntry.h"

namespace nettoyer::cli {
namespace {

const Command* const kCommands[] = {&kCleanCommand, &kInfoCommand, &kUnpackCommand, &kPackCommand, &kJsonCommand};

const Command* find_command(std::string_view name) {
    for (const Command* command : kCommands) {
        if (command->name == name) return command;
    }
    return nullptr;
}

void print_help() {
    std::cout << "usage: nettoyer COMMAND ARGUMENTS...\n\n";
    for (const Command* command : kCommands) {
        std::cout << "  nettoyer " << command->usage << "\n      " << command->summary << "\n";
    }
    std::cout << "  nettoyer --help | --version\n\n"
                 "A FILE of - reads standard input, an OUT of - writes standard output.\n"
                 "Exit status: 0 on success, 1 when the work failed, 2 for a bad command line.\n";
}

// Runs one command; a usage error is reported with the command's synopsis.
int run_command(const Command& command, std::span<const std::string_view> words) {
    try {
        const Arguments arguments = parse_arguments(words, command.options);
        if (arguments.help) {
            std::cout << "usage: nettoyer " << command.usage << "\n" << command.summary << "\n";
            return kExitSuccess;
        }
        return command.run(arguments);
    } catch (const UsageError& e) {
        print_error(std::string(command.name) + ": " + e.what() + " (usage: nettoyer " + std::string(command.usage) + ")");
        return kExitUsage;
    }
}

int dispatch(std::span<const std::string_view> words) {
    if (words.empty()) {
        print_error("no command given (see 'nettoyer --help')");
        return kExitUsage;
    }
    const std::string_view first = words.front();
    if (first == "--help" || first == "-h") {
        print_help();
        return kExitSuccess;
    }
    if (first == "--version") {
        std::cout << "nettoyer " << NETTOYER_VERSION << "\n";
        return kExitSuccess;
    }
    const Command* command = find_command(first);
    if (command == nullptr) {
        print_error("unknown command '" + std::string(first) + "' (see 'nettoyer --help')");
        return kExitUsage;
    }
    return run_command(*command, words.subspan(1));
}

}  // namespace
}  // namespace nettoyer::cli

int nettoyer::run_program(std::span<const std::string_view> arguments) {
    using namespace nettoyer::cli;
    tune_process_for_short_work();
    try {
        return dispatch(arguments);
    } catch (const std::exception& e) {
        print_error(e.what());
        return kExitFailure;
    }
}
