#include "cli/sessions/InPlaceReplace.h"

#include <algorithm>

#include "cli/commandline/CommandErrors.h"
#include "platform/FileSystem.h"
#include "platform/PathInfo.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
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

// The N of a folder entry named `prefix` + N, digits only; 0 for any other.
std::uint64_t number_after(std::u16string_view entry, std::u16string_view prefix) {
    if (!entry.starts_with(prefix) || entry.size() == prefix.size() || entry.size() > prefix.size() + 9) return 0;
    std::uint64_t number = 0;
    for (const char16_t c : entry.substr(prefix.size())) {
        if (c < u'0' || c > u'9') return 0;
        number = number * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    return number;
}

}  // namespace

InPlaceReplace::InPlaceReplace(ReplaceOperations& operations, std::u16string source, BackupScheme scheme,
                               SafeReplace::NameSource names)
    : operations_(operations), replace_(operations, std::move(names)), source_(std::move(source)), scheme_(scheme) {}

std::optional<std::string> InPlaceReplace::refusal() {
    if (operations_.entry(source_) == ReplaceOperations::Entry::SymbolicLink) {
        return "is a symbolic link; name the file it leads to";
    }
    const ReplaceOperations::Entry backup_entry = operations_.entry(backup());
    if (backup_entry == ReplaceOperations::Entry::None) return std::nullopt;
    const PathKind kind =
        backup_entry == ReplaceOperations::Entry::SymbolicLink ? PathKind::Link : path_info(backup()).kind;
    if (kind == PathKind::File) return std::nullopt;
    return shown_path(backup()) + " is " + kind_text(kind) + ", which is never replaced; move it away and run again";
}

std::optional<EarlierBackup> InPlaceReplace::earlier_backup() {
    const PathInfo info = path_info(backup());
    if (info.kind != PathKind::File) return std::nullopt;
    return EarlierBackup{info.modified, same_bytes(source_, backup()), std::nullopt};
}

std::u16string InPlaceReplace::numbered_backup() {
    const std::u16string_view folder = folder_part(source_);
    const std::u16string prefix = backup().substr(folder.size()) + u".";
    std::uint64_t highest = 0;
    for (const std::u16string& entry : list_folder(folder.empty() ? u"." : std::u16string(folder))) {
        highest = std::max(highest, number_after(entry, prefix));
    }
    return backup() + u"." + utf8_to_utf16(std::to_string(highest + 1));
}

// The translation of a step's error into CommandFailure adds what the
// source then holds, which only this frame knows. The source's second
// name takes FILE.bak before the source is renamed over, so that a stop
// between the two leaves the original under both names.
std::optional<EarlierBackup> InPlaceReplace::run(std::string_view cleaned, const Check& check) {
    std::optional<EarlierBackup> earlier;
    try {
        earlier = earlier_backup();
        made_.push_back(replace_.write_temporary(source_, cleaned, &source_));
        // A FILE.bak that is the source under a second name already is
        // the backup this run would make (a rename between two names of
        // one file would do nothing).
        const bool backed_up = earlier && same_file(source_, backup());
        if (!backed_up) made_.push_back(replace_.second_name(source_));
        if (check) {
            if (const std::optional<std::string> stop = check()) throw CommandFailure(*stop);
        }
        if (earlier && !earlier->same_bytes && scheme_ == BackupScheme::Numbered) {
            const std::u16string kept = numbered_backup();
            if (operations_.entry(kept) != ReplaceOperations::Entry::None) {
                throw FileCreateError(shown_path(kept) + " appeared meanwhile");
            }
            operations_.rename_over(backup(), kept);
            moved_.emplace(kept, backup());
            earlier->kept_as = kept;
        }
        if (!backed_up) {
            operations_.rename_over(made_.back(), backup());
            made_.pop_back();
            moved_.reset();
        }
        operations_.rename_over(made_.front(), source_);
        made_.clear();
    } catch (const std::exception& e) {
        throw CommandFailure(e.what() + undo() + "; this run did not replace " + shown_path(source_));
    }
    try {
        operations_.flush_folder(source_);
        remove_siblings();
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; " + shown_path(source_) + " holds the cleaned session and " +
                             shown_path(backup()) + " the original");
    }
    return earlier;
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
