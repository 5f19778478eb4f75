// The folders Windows names in its environment: where programs are
// installed and where each user's settings are kept. Only on Windows are
// these the system's words; elsewhere a variable of the same name is
// anyone's, so none is read there and every answer is empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nettoyer {

// Whether the system is Windows, whose folders these are. A program's
// name that a Linux distribution gives it (Debian's firefox-esr) is then
// none to look for.
bool windows_system() noexcept;

// ProgramFiles, ProgramW6432 and ProgramFiles(x86), in that order, each
// folder once: a 64-bit process sees the first two name one folder.
// Raises std::bad_alloc only.
std::vector<std::u16string> program_files_folders();

enum class SettingsFolder {
    Roaming,  // APPDATA: the settings that go with the user
    Local,    // LOCALAPPDATA: the settings of this computer
};

// The user's folder of settings `which` names. Raises std::bad_alloc only.
std::optional<std::u16string> settings_folder(SettingsFolder which);

}  // namespace nettoyer
