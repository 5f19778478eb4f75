// Runs both ways of cleaning on one session text and tells where they
// differ: the projection the run uses and the full tree (parse everything,
// prune, save) it is checked against. Each way gets its own folder with the
// same file name, so every path in the outcome compares as it stands.
// Under other cleaning rules than the session's, the two walkers alone are
// compared, in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/MozLz4.h"
#include "json/JsonParser.h"
#include "json/JsonText.h"
#include "session/CleaningRun.h"
#include "session/SessionProjection.h"
#include "session/SessionPruning.h"
#include "tests/support/TestFiles.h"

namespace nettoyer::test_support {

inline std::string pinned_fault_account(const PinnedFault& fault) {
    return "pinned fault at tab " + std::to_string(fault.tab) + " of window " + std::to_string(fault.window) +
           ", kind " + std::to_string(static_cast<int>(fault.kind));
}

inline std::string counts_account(const PruneCounts& c) {
    std::string account;
    for (const std::int32_t n : {c.root_members_removed, c.windows, c.window_members_removed, c.tabs_before,
                                 c.tabs_after, c.pinned_tabs, c.windows_removed, c.window_members_added,
                                 c.restore_pages, c.restore_pages_left})
        account += " " + std::to_string(n);
    return account;
}

// How a walker ended on a document it was given: the document's text and
// the counts when it cleaned it.
inline std::string walk_account(const TsxJSONobject* cleaned, const PruneCounts& counts) {
    if (cleaned == nullptr) return "no windows";
    std::int32_t level = 0;
    return "cleaned" + counts_account(counts) + "\n" + GenerateIndentedText(cleaned, level);
}

// The tree walker on the text the parser read whole.
inline std::string tree_walk_account(std::string_view text, const CleaningRules& rules) {
    ParseResult parsed = parse_with_reason(text);
    if (parsed.tree == nullptr) return "not parsed: " + describe(parsed.failure);
    if (parsed.tree->SelfType() != jsObject) return "not an object";
    auto& root = static_cast<TsxJSONobject&>(*parsed.tree);
    const Pruning pruning = prune_session(root, rules);
    if (pruning.result == PruneResult::PinnedNotBoolean) return pinned_fault_account(*pruning.pinned_fault);
    return walk_account(pruning.result == PruneResult::Pruned ? &root : nullptr, pruning.counts);
}

// The projection on the same text; none where it leaves the text to the
// full tree.
inline std::optional<std::string> projection_account(std::string_view text, const CleaningRules& rules) {
    const SessionProjection projection = project_session(text, rules);
    switch (projection.end) {
        case ProjectionEnd::Cleaned: return walk_account(projection.document.get(), projection.counts);
        case ProjectionEnd::NotParsed: return "not parsed: " + describe(projection.failure);
        case ProjectionEnd::NotAnObject: return "not an object";
        case ProjectionEnd::NoWindows: return walk_account(nullptr, projection.counts);
        case ProjectionEnd::PinnedNotBoolean: return pinned_fault_account(*projection.pinned_fault);
        case ProjectionEnd::RepeatedRootName: break;
    }
    return std::nullopt;
}

// The session's cleaning rules with one more root member kept whole.
class RulesKeepingAlso {
public:
    explicit RulesKeepingAlso(std::u16string_view name)
        : names_(std::begin(kRootMembersKeptWhole), std::end(kRootMembersKeptWhole)) {
        names_.push_back(name);
    }
    CleaningRules rules() const { return CleaningRules{names_}; }

private:
    std::vector<std::u16string_view> names_;
};

// Empty when both walkers end alike on `text` under `rules`; else both
// accounts.
inline std::string walkers_differ(std::string_view text, const CleaningRules& rules) {
    const std::string tree = tree_walk_account(text, rules);
    const std::string projected = projection_account(text, rules).value_or(tree);
    if (projected == tree) return {};
    return "projection:\n" + projected + "\n\ntree walk:\n" + tree;
}

// What a run left: its outcome and the bytes of each sibling (or "absent").
inline std::string run_account(const RunOutcome& outcome, const std::filesystem::path& source) {
    std::string account = "step " + std::to_string(static_cast<int>(outcome.step)) + "; cause " +
                          std::to_string(static_cast<int>(outcome.cause)) + "; message " + outcome.message +
                          "; container issues " + std::to_string(outcome.container_issues.size());
    const auto size = [](const std::optional<std::int64_t>& s) { return s ? std::to_string(*s) : "-"; };
    account += "; sizes " + size(outcome.source_size) + " " + size(outcome.unpacked_size) + " " +
               size(outcome.cleaned_size) + " " + size(outcome.packed_size);
    account += !outcome.diagnostics.empty() ? "; diagnostic" : "";
    if (const std::optional<PinnedFault>& fault = outcome.pinned_fault) account += "; " + pinned_fault_account(*fault);
    account += "; wrote";
    for (const std::u16string& file : outcome.files_written)
        account += " " + std::filesystem::path(file).filename().string();
    // The counts are part of the account only where the tool shows them.
    if (outcome.step == RunStep::Complete) account += counts_account(outcome.counts);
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
