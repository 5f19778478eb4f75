// Runs both ways of cleaning on one session text and tells where they
// differ: the projection the run uses and the full tree (parse everything,
// prune, save) it is checked against. Each way gets its own folder with the
// same file name, so every path in the outcome compares as it stands.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "container/MozLz4.h"
#include "session/CleaningRun.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::test_support {

// What a run left: its outcome and the bytes of each sibling (or "absent").
inline std::string run_account(const RunOutcome& outcome, const std::filesystem::path& source) {
    std::string account = "step " + std::to_string(static_cast<int>(outcome.step)) + "; cause " +
                          std::to_string(static_cast<int>(outcome.cause)) + "; message " + outcome.message +
                          "; container issues " + std::to_string(outcome.container_issues.size());
    const auto size = [](const std::optional<std::int64_t>& s) { return s ? std::to_string(*s) : "-"; };
    account += "; sizes " + size(outcome.source_size) + " " + size(outcome.unpacked_size) + " " +
               size(outcome.cleaned_size) + " " + size(outcome.packed_size);
    account += !outcome.diagnostics.empty() ? "; diagnostic" : "";
    if (const std::optional<PinnedFault>& fault = outcome.pinned_fault) {
        account += "; pinned fault at tab " + std::to_string(fault->tab) + " of window " +
                   std::to_string(fault->window) + ", kind " + std::to_string(static_cast<int>(fault->kind));
    }
    account += "; wrote";
    for (const std::u16string& file : outcome.files_written)
        account += " " + std::filesystem::path(file).filename().string();
    // The counts are part of the account only where the tool shows them.
    if (outcome.step == RunStep::Complete) {
        const PruneCounts& c = outcome.counts;
        for (const std::int32_t n : {c.root_members_removed, c.windows, c.window_members_removed, c.tabs_before,
                                     c.tabs_after, c.pinned_tabs})
            account += " " + std::to_string(n);
    }
    for (const char* suffix : {".decompress.txt", ".decompress.delete.txt", ".compress.txt"}) {
        const std::filesystem::path file = source.string() + suffix;
        account += std::string("\n") + suffix + ": " +
                   (std::filesystem::exists(file) ? read_file(file) : std::string("absent"));
    }
    return account;
}

// The account of one way of cleaning `text`, packed as a session file in
// `folder`, which is emptied first.
inline std::string clean_account(const std::filesystem::path& folder, std::string_view text, CleaningPath cleaning) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path source = folder / "session.mozlz4";
    write_file(source, pack_container(text));
    RunSettings settings;
    settings.cleaning = cleaning;
    return run_account(clean_moz_file(source.u16string(), settings), source);
}

// Empty when both ways leave the same outcome and the same bytes; else
// both accounts.
inline std::string cleaning_paths_differ(const std::filesystem::path& work, std::string_view text) {
    const std::string projected = clean_account(work / "projection", text, CleaningPath::Projection);
    const std::string full = clean_account(work / "full-tree", text, CleaningPath::FullTree);
    if (projected == full) return {};
    return "projection:\n" + projected + "\n\nfull tree:\n" + full;
}

}  // namespace nettoyer::test_support
