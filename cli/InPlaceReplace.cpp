#include "cli/InPlaceReplace.h"

#include "cli/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
#include "session/CleaningRun.h"

namespace nettoyer::cli {

InPlaceReplace::InPlaceReplace(ReplaceOperations& operations, std::u16string source, SafeReplace::NameSource names)
    : operations_(operations), replace_(operations, std::move(names)), source_(std::move(source)) {}

std::optional<std::string> InPlaceReplace::refusal() {
    const ReplaceOperations::Entry backup_entry = operations_.entry(backup());
    if (backup_entry != ReplaceOperations::Entry::None) {
        stale_backup_ = backup_entry == ReplaceOperations::Entry::Other && file_exists(backup()) &&
                        file_exists(source_) && operations_.read(backup()) == operations_.read(source_);
        if (!stale_backup_) {
            return shown_path(backup()) + " already exists and is not a copy of " + shown_path(source_) +
                   "; move it away and run again";
        }
    }
    if (operations_.entry(source_) == ReplaceOperations::Entry::SymbolicLink) {
        return "is a symbolic link; name the file it leads to";
    }
    return std::nullopt;
}

// The translation of a step's error into CommandFailure adds what the
// source then holds, which only this frame knows.
void InPlaceReplace::run(std::string_view cleaned) {
    std::vector<std::u16string> made;
    try {
        made.push_back(replace_.write_temporary(source_, cleaned, &source_));
        keep_backup(made);
        operations_.rename_over(made.front(), source_);
    } catch (const std::exception& e) {
        throw CommandFailure(e.what() + undo(made) + "; this run did not replace " + shown_path(source_));
    }
    try {
        operations_.flush_folder(source_);
        remove_siblings();
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; " + shown_path(source_) + " holds the cleaned session and " +
                             shown_path(backup()) + " the original");
    }
}

void InPlaceReplace::keep_backup(std::vector<std::u16string>& made) {
    const std::u16string name = backup();
    if (stale_backup_) operations_.remove(name);
    if (operations_.hard_link(source_, name)) {
        made.push_back(name);
        return;
    }
    if (!replace_.write_new(name, operations_.read(source_), &source_)) {
        throw FileCreateError(shown_path(name) + " already exists");
    }
    made.push_back(name);
}

std::string InPlaceReplace::undo(const std::vector<std::u16string>& made) {
    std::string left;
    for (auto file = made.rbegin(); file != made.rend(); ++file) {
        try {
            operations_.remove(*file);
        } catch (const std::exception& e) {
            left += std::string("; and then ") + e.what();
        }
    }
    return left;
}

void InPlaceReplace::remove_siblings() {
    for (const std::u16string_view suffix : {kUnpackedSuffix, kCleanedSuffix, kPackedSuffix}) {
        operations_.remove(source_ + std::u16string(suffix));
    }
}

}  // namespace nettoyer::cli
