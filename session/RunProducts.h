// Where a cleaning run's products go: the unpacked text, the cleaned text
// and that packed again, each meant for the source's path with its suffix.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ReplaceOperations.h"
#include "platform/SafeReplace.h"

namespace nettoyer {

enum class Products {
    // Each is put at its name once it is made and flushed (the run lets a
    // started flush run on until the next product, see start), so that a
    // run that ends early leaves what it made until then (the library's
    // rule).
    AsTheyCome,
    // Each is written to a temporary beside its name as it is made, and its
    // flush started, so that the disk's work overlaps the run's; only a run
    // that completes ends the flushes and renames them over their names,
    // and one that ends early leaves the folder as it found it.
    WhenComplete,
    // None is written: the caller takes the packed container from the
    // outcome (an in-place clean, which leaves only FILE and FILE.bak).
    InHand,
};

class RunProducts {
public:
    // The products of the run of `source`, handled as `products` says.
    RunProducts(std::u16string source, Products products);
    // Removes every temporary that was not renamed over its name.
    ~RunProducts();
    RunProducts(const RunProducts&) = delete;
    RunProducts& operator=(const RunProducts&) = delete;

    // Files made from here on open no wider than `permissions` (the
    // source's, so that nothing made from it is readable by more people).
    void limit_permissions(std::uint32_t permissions) { model_ = FileModel::at_most(permissions); }

    // Puts or holds `bytes` as the product named source + `suffix`; a name
    // it now stands at goes into `files_written`. Raises the platform's
    // errors (the name is then as it was).
    void put(std::u16string_view suffix, std::string_view bytes, std::vector<std::u16string>& files_written);
    // As put, except that a product put as it comes only has its flush
    // started here: finish_started ends it and puts it at its name, so
    // that the work between overlaps the disk's.
    void start(std::u16string_view suffix, std::string_view bytes);
    // Whether a product start made awaits finish_started.
    bool has_started() const { return started_.has_value(); }
    // Puts the product start made at its name, once its flush has ended,
    // into `files_written`. Raises the platform's errors (the name is then
    // as it was).
    void finish_started(std::vector<std::u16string>& files_written);

    // Ends the flush of each product held in a temporary, then renames
    // each over its name, in the order they were made, each into
    // `files_written` once it stands there. Raises the platform's errors;
    // the names not yet reached are as they were, and all of them when a
    // flush failed.
    void complete(std::vector<std::u16string>& files_written);

private:
    std::u16string source_;
    Products products_;
    FileModel model_;
    std::unique_ptr<ReplaceOperations> operations_;
    SafeReplace replace_;
    using Held = std::pair<StagedTemporary, std::u16string>;  // and the name it is for
    // The temporaries held for completion.
    std::vector<Held> held_;
    // The product whose flush start began, as it comes.
    std::optional<Held> started_;
};

}  // namespace nettoyer
