// The tool's commands, one file each; main.cpp lists them in its table.
#pragma once

#include "cli/CommandLine.h"

namespace nettoyer::cli {

extern const Command kUnpackCommand;
extern const Command kPackCommand;
extern const Command kCleanCommand;
extern const Command kJsonCommand;
extern const Command kInfoCommand;
extern const Command kProfilesCommand;

}  // namespace nettoyer::cli
