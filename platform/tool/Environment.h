// The environment variables of the process, as the tool reads them to find
// where programs keep their settings (HOME, XDG_CONFIG_HOME, APPDATA).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nettoyer {

// The value of the variable `name`; nothing when it is unset or empty, as
// an empty folder name names no folder. Raises std::bad_alloc only.
std::optional<std::u16string> environment_variable(std::u16string_view name);

}  // namespace nettoyer
