#include "session/RunProducts.h"

#include "platform/FileSystem.h"
#include "platform/TemporaryRegistry.h"

namespace nettoyer {

RunProducts::RunProducts(std::u16string source, Products products)
    : source_(std::move(source)),
      products_(products),
      operations_(system_replace_operations()),
      replace_(*operations_) {}

namespace {

void discard(StagedTemporary& temporary) {
    temporary.file.reset();
    delete_file(temporary.name);
}

}  // namespace

RunProducts::~RunProducts() {
    for (auto& [temporary, name] : held_) discard(temporary);
    if (started_) discard(started_->first);
}

void RunProducts::put(std::u16string_view suffix, std::string_view bytes, std::vector<std::u16string>& files_written) {
    std::u16string name = source_ + std::u16string(suffix);
    switch (products_) {
        case Products::AsTheyCome:
            replace_.replace(name, bytes, model_);
            files_written.push_back(std::move(name));
            return;
        case Products::WhenComplete:
            held_.emplace_back(replace_.stage_temporary(name, bytes, model_), std::move(name));
            return;
        case Products::InHand: return;
    }
}

void RunProducts::start(std::u16string_view suffix, std::string_view bytes) {
    if (products_ != Products::AsTheyCome) {
        std::vector<std::u16string> none;  // held or in hand: nothing stands at a name yet
        put(suffix, bytes, none);
        return;
    }
    std::u16string name = source_ + std::u16string(suffix);
    started_.emplace(replace_.stage_temporary(name, bytes, model_), std::move(name));
}

void RunProducts::finish_started(std::vector<std::u16string>& files_written) {
    if (!started_) return;
    Held started = std::move(*started_);
    started_.reset();
    replace_.settle(std::move(started.first), started.second);
    files_written.push_back(std::move(started.second));
}

// Every flush ends before the first rename, so that a product the disk
// could not take leaves all the names as they were; the interrupts wait
// for the last rename, so that a signal finds all the products at their
// names or none of them (its handler removes the temporaries still held).
void RunProducts::complete(std::vector<std::u16string>& files_written) {
    for (auto& [temporary, name] : held_) replace_.end_flush(temporary);
    const InterruptsDeferred deferred;
    while (!held_.empty()) {
        const Held held = std::move(held_.front());
        held_.erase(held_.begin());
        replace_.rename_flushed(held.first, held.second);
        files_written.push_back(held.second);
    }
}

}  // namespace nettoyer
