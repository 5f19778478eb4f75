// The program that starts an installation's browser, found the ways the
// table of programs beside the places gives (ProfilePlaces.h): the App
// Paths key, the Program Files folders and the Store alias on Windows, and
// each name on PATH.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/ProfilePlaces.h"

namespace nettoyer::profile {

// A program and the words it takes before the browser's own.
struct ProgramCommand {
    std::u16string program;
    std::vector<std::u16string> arguments;  // "run", "org.mozilla.firefox" for a package's launcher
};

struct ProgramSearch {
    std::optional<ProgramCommand> found;
    std::vector<std::u16string> looked;  // where it was looked for, in order, as the user reads them
};

// Looks for the program of `installation`, the first way that finds one
// winning. Raises std::bad_alloc only.
ProgramSearch find_browser_program(const Installation& installation);

}  // namespace nettoyer::profile
