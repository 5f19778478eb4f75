/*
 * Reads the folders from environment variables at each call, keeping nothing between calls; an
 * unset variable yields no folder.
 */
#include "platform/tool/WindowsFolders.h"

#include <algorithm>

#include "platform/tool/Environment.h"

namespace nettoyer {

bool windows_system() noexcept { return true; }

std::vector<std::u16string> program_files_folders() {
    std::vector<std::u16string> folders;
    for (const std::u16string_view variable : {u"ProgramFiles", u"ProgramW6432", u"ProgramFiles(x86)"}) {
        std::optional<std::u16string> folder = environment_variable(variable);
        // Compared as exact text, so the first spelling keeps its place and a later equal one is
        // dropped.
        if (folder && std::find(folders.begin(), folders.end(), *folder) == folders.end()) {
            folders.push_back(std::move(*folder));
        }
    }
    return folders;
}

std::optional<std::u16string> settings_folder(SettingsFolder which) {
    return environment_variable(which == SettingsFolder::Roaming ? u"APPDATA" : u"LOCALAPPDATA");
}

}  // namespace nettoyer
