/*
 * Puts each product at its name at once, holds it in a temporary, or writes nothing, as the
 * products mode says. Held pairs stay in held_ until complete() renames them, and the destructor
 * deletes the temporaries still listed there.
 */
#include "session/RunProducts.h"

#include "platform/FileSystem.h"

namespace nettoyer {

RunProducts::RunProducts(std::u16string source, Products products)
    : source_(std::move(source)),
      products_(products),
      operations_(system_replace_operations()),
      replace_(*operations_) {}

RunProducts::~RunProducts() {
    for (const auto& [temporary, name] : held_) delete_file(temporary);
}

void RunProducts::put(std::u16string_view suffix, std::string_view bytes, std::vector<std::u16string>& files_written) {
    std::u16string name = source_ + std::u16string(suffix);
    switch (products_) {
        case Products::AsTheyCome:
            replace_.replace(name, bytes, model_);
            files_written.push_back(std::move(name));
            return;
        case Products::WhenComplete:
            // std::move only casts here, so write_temporary still reads an intact name; the pair
            // takes it afterwards.
            held_.emplace_back(replace_.write_temporary(name, bytes, model_), std::move(name));
            return;
        case Products::InHand: return;
    }
}

void RunProducts::complete(std::vector<std::u16string>& files_written) {
    while (!held_.empty()) {
        const auto& [temporary, name] = held_.front();
        operations_->rename_over(temporary, name);
        files_written.push_back(name);
        // Erased only after the rename, so a rename that raises leaves its temporary to the
        // destructor.
        held_.erase(held_.begin());
    }
}

}  // namespace nettoyer
