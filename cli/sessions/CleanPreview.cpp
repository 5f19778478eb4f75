#include "cli/sessions/CleanPreview.h"

#include <memory>
#include <set>

#include "cli/commandline/CommandErrors.h"
#include "cli/reports/SessionReport.h"
#include "container/ContainerError.h"
#include "container/MozLz4.h"
#include "container/MozLz4File.h"
#include "json/JsonParser.h"
#include "json/uSxJSON.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
#include "session/SessionPruning.h"
#include "session/SessionView.h"

namespace nettoyer::cli {
namespace {

// A tab as it stood before the rules ran: its node, which only a kept
// tab still is afterwards, and how it is told.
struct SeenTab {
    const TsxJSONbase* node;
    RemovedTab told;
};

std::optional<std::u16string> text_of(const TsxJSONbase* node, std::u16string_view name) {
    const TsxJSONbase* value = member_of(node, name);
    const TsxJSONstring* text = value != nullptr ? value->As<TsxJSONstring>() : nullptr;
    if (text == nullptr) return std::nullopt;
    return text->AsText();
}

// Every tab object of every window's tab list, in the document's order.
std::vector<SeenTab> every_tab(const TsxJSONobject& root) {
    std::vector<SeenTab> seen;
    const TsxJSONlist* windows = list_member(&root, kWindowsMember);
    for (std::int32_t w = 0; windows != nullptr && w < windows->Count(); ++w) {
        const TsxJSONlist* tabs = list_member(windows->Child(w), kTabsMember);
        for (std::int32_t t = 0; tabs != nullptr && t < tabs->Count(); ++t) {
            const TsxJSONbase* tab = tabs->Child(t);
            if (as_object(tab) == nullptr) continue;
            const TsxJSONbase* entry = current_entry(tab);
            seen.push_back({tab, {w + 1, t + 1, text_of(entry, u"title"), text_of(entry, u"url")}});
        }
    }
    return seen;
}

// The nodes still in the windows' tab lists. A removed node's address
// cannot be one of them: they all lived side by side before the rules
// ran, which only take nodes away.
std::set<const TsxJSONbase*> kept_nodes(const TsxJSONobject& root) {
    std::set<const TsxJSONbase*> kept;
    for (const SeenTab& tab : every_tab(root)) kept.insert(tab.node);
    return kept;
}

// The document of the file at `path`, read again as any reader reads it;
// none when it is no longer the one the run read whole (too long, over the
// text limit, damaged, no JSON object).
std::unique_ptr<TsxJSONbase> document_again(const std::u16string& path, std::size_t text_limit) {
    const std::optional<ByteBuffer> container = read_regular_file_at_most(
        path, moz_file_read_limit(), FileStream::Links::Followed, FileStream::Sharing::Everyone);
    if (!container) return nullptr;
    const std::optional<std::uint32_t> size = container_size_field(container->bytes());
    if (!size || *size > text_limit) return nullptr;
    try {
        return parse_with_reason(unpack_container(container->bytes())).tree;
    } catch (const ContainerError&) {
        return nullptr;
    }
}

// The tabs the rules take out of the file's document, read again;
// `expected` are the run's counts, which the rules must find again.
std::vector<RemovedTab> removed_tabs(const std::u16string& path, const CleaningRules& rules, std::size_t text_limit,
                                     const PruneCounts& expected) {
    const std::unique_ptr<TsxJSONbase> document = document_again(path, text_limit);
    TsxJSONobject* root = as_object(document.get());
    const std::string changed = shown_path(path) + ": changed while it was read; run again";
    if (root == nullptr) throw CommandFailure(changed);
    std::vector<SeenTab> seen = every_tab(*root);
    const Pruning pruning = prune_session(*root, rules);
    if (pruning.result != PruneResult::Pruned || pruning.counts != expected) {
        throw CommandFailure(changed);
    }
    const std::set<const TsxJSONbase*> kept = kept_nodes(*root);
    std::vector<RemovedTab> removed;
    for (SeenTab& tab : seen) {
        if (!kept.contains(tab.node)) removed.push_back(std::move(tab.told));
    }
    return removed;
}

}  // namespace

CleanPreview preview_clean(const std::u16string& path, const CleaningRules& rules, std::size_t text_limit,
                           bool tabs) {
    RunSettings settings;
    settings.rules = &rules;
    settings.refuse_encrypted = true;
    settings.text_limit = text_limit;
    settings.load_earlier_text = false;
    settings.products = Products::InHand;
    settings.source_sharing = FileStream::Sharing::Everyone;
    CleanPreview preview{clean_moz_file(path, settings), {}};
    if (tabs && preview.outcome.step == RunStep::Complete) {
        preview.removed = removed_tabs(path, rules, text_limit, preview.outcome.counts);
    }
    return preview;
}

}  // namespace nettoyer::cli
