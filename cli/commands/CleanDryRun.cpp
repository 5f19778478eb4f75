#include "cli/commands/CleanDryRun.h"

#include <memory>
#include <string>
#include <vector>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/CleaningForm.h"
#include "cli/commands/EachFile.h"
#include "cli/reports/DryRunReport.h"
#include "cli/reports/Messages.h"
#include "cli/reports/RunReport.h"
#include "cli/sessions/CleanPreview.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/ProfileSelection.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// One file's preview, told; a clean that would fail is told as the clean
// would tell it. It is read with the rights of its folder's owner
// (OwnerIdentity.h), so that root shows nothing a link there leads to that
// the owner could not read.
void preview_one(OwnerIdentities& identities, const std::string& name, const CleanOptions& options, bool verbose) {
    const std::u16string path = to_path(name);
    const std::unique_ptr<AssumedUser> owner_identity = identities.work_as_owner(folder_holding(path));
    const std::string shown = shown_name(name);
    const CleanPreview preview = preview_clean(path, cleaning_rules(options), options.max_size.value_or(kAnyText),
                                               verbose || options.json);
    if (!run_completed(preview.outcome)) throw CommandFailure(run_failure(shown, path, preview.outcome));
    for (const std::string& warning : run_warnings(preview.outcome)) print_warning(shown + ": " + warning);
    if (options.json) return write_standard_output(dry_run_json(name, preview) + std::string(kLineEnd));
    write_standard_output(dry_run_lines(shown, preview, verbose));
}

// The files of the profile --profile names: the one the browser reads
// next, or every one. A browser that holds the profile keeps none of them
// from being read.
std::vector<std::string> profile_files(const SelectedProfile& selected, const CleanOptions& options) {
    if (!options.all_session_files) return {file_to_read(selected, options.json)};
    return session_file_names(selected.profile);
}

}  // namespace

int run_dry_clean(const CleanOptions& options) {
    const bool verbose = verbosity() == Verbosity::Verbose;
    OwnerIdentities identities;
    const auto preview = [&](const std::string& name) { preview_one(identities, name, options, verbose); };
    if (options.profile) {
        const SelectedProfile selected = select_profile(identities, *options.profile, options.browser);
        return for_each_file(profile_files(selected, options), preview);
    }
    for (const std::string& name : some_files(options.files)) {
        if (name == kStandardStream) throw UsageError("-: a dry run reads the session as a clean does, from a FILE");
    }
    return for_each_file(options.files, preview);
}

}  // namespace nettoyer::cli
