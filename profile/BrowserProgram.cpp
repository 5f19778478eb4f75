/*
 * Tries the ways to find a browser's program in a fixed order and stops at the first hit:
 * registered names, Program Files folders, the Store alias, then PATH. Each way but the registry
 * notes where it looks in the search result, so a failed search can tell the user what was tried.
 */
#include "profile/BrowserProgram.h"

#include "platform/tool/ProgramStart.h"
#include "platform/tool/WindowsFolders.h"

namespace nettoyer::profile {
namespace {

// The program at `under` in the folder `base`, which `looked` gets.
std::optional<std::u16string> in_folder(const std::u16string& base, std::u16string_view under,
                                        std::vector<std::u16string>& looked) {
    const std::u16string program = base + u'\\' + std::u16string(under);
    // Noted before the check, so the list holds the successful place too.
    looked.push_back(program);
    if (runnable_program(program)) return program;
    return std::nullopt;
}

}  // namespace

ProgramSearch find_browser_program(const Installation& installation) {
    const ProgramWays ways = program_ways(installation);
    ProgramSearch search;
    // Completes the result with the launch words that go before the browser's own arguments, and
    // returns it with the places noted so far.
    const auto found = [&](std::u16string program) {
        std::vector<std::u16string> arguments(ways.launch.begin(), ways.launch.end());
        search.found = ProgramCommand{std::move(program), std::move(arguments)};
        return search;
    };
    for (const std::u16string_view name : ways.names) {
        if (std::optional<std::u16string> program = registered_program(name)) return found(*program);
    }
    if (!ways.program_files.empty()) {
        for (const std::u16string& base : program_files_folders()) {
            if (auto program = in_folder(base, ways.program_files, search.looked)) return found(*program);
        }
    }
    // An empty alias skips this way; joined to the base, it would name the folder itself.
    if (!ways.store_alias.empty()) {
        if (const std::optional<std::u16string> base = settings_folder(SettingsFolder::Local)) {
            if (auto program = in_folder(*base, ways.store_alias, search.looked)) return found(*program);
        }
    }
    for (const std::u16string_view name : ways.names) {
        search.looked.push_back(std::u16string(name) + u" on PATH");
        if (std::optional<std::u16string> program = program_on_path(name)) return found(*program);
    }
    return search;
}

}  // namespace nettoyer::profile
