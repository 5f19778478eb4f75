// The tool's commands, one file each, each doing its work on what its
// command line said (CommandSyntax.cpp binds the words). Each answers the
// exit status; raises UsageError for operands that do not fit,
// CommandFailure or a library error when the work fails.
#pragma once

#include <span>

#include "cli/commandline/CommandOptions.h"
#include "cli/commandline/CommandSyntax.h"

namespace nettoyer::cli {

// The tool's commands, in the order the help lists them: each with its
// synopsis, its summary and the binding of its words to its work
// (CommandTable.cpp).
std::span<const Command> tool_commands();

int run_profiles(const ProfilesOptions& options);
int run_clean(const CleanOptions& options);
int run_info(const InfoOptions& options);
int run_unpack(const ConversionOptions& options);
int run_pack(const ConversionOptions& options);
int run_json(const JsonOptions& options);
int run_restore(const RestoreOptions& options);
int run_start(const StartOptions& options);
int run_desktop_entry(const DesktopEntryOptions& options);

}  // namespace nettoyer::cli
