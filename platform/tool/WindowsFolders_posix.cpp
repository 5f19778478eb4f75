/*
 * Answers that this is not Windows and gives empty results without reading the environment.
 */
#include "platform/tool/WindowsFolders.h"

namespace nettoyer {

bool windows_system() noexcept { return false; }

std::vector<std::u16string> program_files_folders() { return {}; }

std::optional<std::u16string> settings_folder(SettingsFolder) { return std::nullopt; }

}  // namespace nettoyer
