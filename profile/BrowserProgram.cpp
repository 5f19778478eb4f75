#include "profile/BrowserProgram.h"

#include "platform/tool/Environment.h"
#include "platform/tool/ProgramStart.h"

namespace nettoyer::profile {
namespace {

// The program at `under` in the folder `base`, which `looked` gets.
std::optional<std::u16string> in_folder(const std::u16string& base, std::u16string_view under,
                                        std::vector<std::u16string>& looked) {
    const std::u16string program = base + u'\\' + std::u16string(under);
    looked.push_back(program);
    if (runnable_program(program)) return program;
    return std::nullopt;
}

}  // namespace

ProgramSearch find_browser_program(const Installation& installation) {
    const ProgramWays ways = program_ways(installation);
    ProgramSearch search;
    const auto found = [&](std::u16string program) {
        std::vector<std::u16string> arguments(ways.launch.begin(), ways.launch.end());
        search.found = ProgramCommand{std::move(program), std::move(arguments)};
        return search;
    };
    for (const std::u16string_view name : ways.names) {
        if (std::optional<std::u16string> program = registered_program(name)) return found(*program);
    }
    if (!ways.program_files.empty()) {
        for (const std::u16string_view variable : {u"ProgramFiles", u"ProgramW6432", u"ProgramFiles(x86)"}) {
            const std::optional<std::u16string> base = environment_variable(variable);
            if (!base) continue;
            if (auto program = in_folder(*base, ways.program_files, search.looked)) return found(*program);
        }
    }
    if (!ways.store_alias.empty()) {
        if (const std::optional<std::u16string> base = environment_variable(u"LOCALAPPDATA")) {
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
