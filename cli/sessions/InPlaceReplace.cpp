#include "cli/sessions/InPlaceReplace.h"

#include "cli/CommandErrors.h"
#include "cli/sessions/BackupPlace.h"
#include "cli/sessions/NumberedBackups.h"
#include "platform/FileSystem.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/Identity.h"
#include "session/CleaningRun.h"

namespace nettoyer::cli {
namespace {

// What a name that is no regular file is, as the refusal says it.
const char* kind_text(PathKind kind) {
    switch (kind) {
        case PathKind::Folder: return "a folder";
        case PathKind::Link: return "a symbolic link";
        case PathKind::Missing:
        case PathKind::File:
        case PathKind::Other: break;
    }
    return "no regular file";
}

}  // namespace

InPlaceReplace::InPlaceReplace(ReplaceOperations& operations, std::u16string source, BackupScheme scheme,
                               SafeReplace::NameSource names)
    : operations_(operations),
      replace_(operations, std::move(names)),
      source_(std::move(source)),
      backup_(backup_of(source_)),
      scheme_(scheme) {}

std::optional<std::string> InPlaceReplace::refusal() {
    if (operations_.entry(source_) == ReplaceOperations::Entry::SymbolicLink) {
        return "is a symbolic link; name the file it leads to";
    }
    const ReplaceOperations::Entry backup_entry = operations_.entry(backup());
    if (backup_entry == ReplaceOperations::Entry::None) return std::nullopt;
    const PathKind kind =
        backup_entry == ReplaceOperations::Entry::SymbolicLink ? PathKind::Link : operations_.info(backup()).kind;
    if (kind == PathKind::File) return std::nullopt;
    return shown_path(backup()) + " is " + kind_text(kind) + ", which is never replaced; move it away and run again";
}

std::optional<EarlierBackup> InPlaceReplace::earlier_backup() {
    const PathInfo info = operations_.info(backup());
    if (info.kind != PathKind::File) return std::nullopt;
    return EarlierBackup{info.modified, operations_.same_bytes(source_, backup()), std::nullopt};
}

// The translation of a step's error into CommandFailure adds what the
// source then holds, which only this frame knows.
std::optional<EarlierBackup> InPlaceReplace::run(std::string_view cleaned, const Check& check) {
    std::optional<EarlierBackup> earlier;
    try {
        earlier = stage(cleaned);
        if (check) {
            if (const std::optional<std::string> stop = check()) throw CommandFailure(*stop);
        }
        commit(earlier);
    } catch (const std::exception& e) {
        throw CommandFailure(e.what() + undo() + "; this run did not replace " + shown_path(source_));
    }
    tidy();
    return earlier;
}

// Everything that can be made without changing a name that stood before
// the run: the earlier FILE.bak's numbered name, chosen while the folder
// is as the run found it, the cleaned temporary and the source's second
// name. A FILE.bak that is the source under a second name already is the
// backup this run would make (a rename between two names of one file would
// do nothing).
std::optional<EarlierBackup> InPlaceReplace::stage(std::string_view cleaned) {
    std::optional<EarlierBackup> earlier = earlier_backup();
    if (earlier && !earlier->same_bytes && scheme_ == BackupScheme::Numbered) earlier->kept_as = next_numbered_backup(operations_, backup());
    made_.push_back(replace_.write_temporary(source_, cleaned, &source_));
    if (!earlier || !operations_.same_file(source_, backup())) made_.push_back(replace_.second_name(source_));
    return earlier;
}

// The source's second name takes FILE.bak before the source is renamed
// over, so that a stop between the two leaves the original under both
// names.
void InPlaceReplace::commit(const std::optional<EarlierBackup>& earlier) {
    if (earlier && earlier->kept_as) {
        if (operations_.entry(*earlier->kept_as) != ReplaceOperations::Entry::None) {
            throw FileCreateError("keep the earlier backup as", *earlier->kept_as, "the name was taken meanwhile");
        }
        operations_.rename_over(backup(), *earlier->kept_as);
        moved_.emplace(*earlier->kept_as, backup());
    }
    // made_ holds the cleaned temporary, then the second name when stage
    // made one.
    if (made_.size() == 2) {
        operations_.rename_over(made_.back(), backup());
        made_.pop_back();
        moved_.reset();
    }
    operations_.rename_over(made_.front(), source_);
    made_.clear();
}

void InPlaceReplace::tidy() {
    try {
        operations_.flush_folder(source_);
        if (folder_holding(backup_) != folder_holding(source_)) operations_.flush_folder(backup_);
        remove_siblings();
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; " + shown_path(source_) + " holds the cleaned session and " +
                             shown_path(backup()) + " the original");
    }
}

std::string InPlaceReplace::undo() {
    std::string left;
    const auto attempt = [&left](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            left += std::string("; and then ") + e.what();
        }
    };
    if (moved_) attempt([this] { operations_.rename_over(moved_->first, moved_->second); });
    for (auto file = made_.rbegin(); file != made_.rend(); ++file) {
        attempt([this, file] { operations_.remove(*file); });
    }
    made_.clear();
    moved_.reset();
    return left;
}

void InPlaceReplace::remove_siblings() {
    for (const std::u16string_view suffix : {kUnpackedSuffix, kCleanedSuffix, kPackedSuffix}) {
        operations_.remove(source_ + std::u16string(suffix));
    }
}

}  // namespace nettoyer::cli
