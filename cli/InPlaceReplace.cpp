#include "cli/InPlaceReplace.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "cli/CommandLine.h"
#include "export/CleaningRun.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

std::string shown(const std::u16string& path) { return utf16_to_utf8(path); }

bool name_taken(const std::u16string& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(std::filesystem::path(path), ignored).type() !=
           std::filesystem::file_type::not_found;
}

bool is_symbolic_link(const std::u16string& path) {
    std::error_code ignored;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(std::filesystem::path(path), ignored));
}

}  // namespace

InPlaceReplace::NameSource InPlaceReplace::random_names() {
    return [engine = std::mt19937(std::random_device{}())]() mutable {
        static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
        std::string name(6, ' ');
        for (char& c : name) c = kAlphabet[pick(engine)];
        return name;
    };
}

InPlaceReplace::InPlaceReplace(ReplaceOperations& operations, std::u16string source, NameSource names)
    : operations_(operations), source_(std::move(source)), names_(std::move(names)) {}

std::optional<std::string> InPlaceReplace::refusal() const {
    try {
        if (name_taken(backup())) return shown(backup()) + " already exists";
        if (is_symbolic_link(source_)) return "is a symbolic link; name the file it leads to";
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string("cannot examine the file: ") + e.what();
    }
}

void InPlaceReplace::run() {
    std::vector<std::u16string> made;
    try {
        const std::string cleaned = operations_.read(source_ + std::u16string(kPackedSuffix));
        const std::u16string temporary = write_temporary(cleaned, made);
        keep_backup(made);
        operations_.rename_over(temporary, source_);
    } catch (const std::exception& e) {
        throw CommandFailure(e.what() + undo(made) + "; " + shown(source_) + " is unchanged");
    }
    try {
        operations_.flush_folder(source_);
        remove_siblings();
    } catch (const std::exception& e) {
        throw CommandFailure(std::string(e.what()) + "; " + shown(source_) + " holds the cleaned session and " +
                             shown(backup()) + " the original");
    }
}

InPlaceReplace::Temporary InPlaceReplace::create_temporary() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::u16string name = source_ + u".nettoyer-" + utf8_to_utf16(names_());
        if (std::unique_ptr<NewFile> file = operations_.create_new(name, source_)) return {std::move(name), std::move(file)};
    }
    throw std::runtime_error("could not create a temporary file beside " + shown(source_) + ": " +
                             std::to_string(kNameAttempts) + " names tried were all taken");
}

std::u16string InPlaceReplace::write_temporary(const std::string& bytes, std::vector<std::u16string>& made) {
    Temporary temporary = create_temporary();
    made.push_back(temporary.name);
    temporary.file->write(bytes);
    temporary.file->flush();
    return temporary.name;
}

void InPlaceReplace::keep_backup(std::vector<std::u16string>& made) {
    const std::u16string name = backup();
    if (operations_.hard_link(source_, name)) {
        made.push_back(name);
        return;
    }
    const std::string original = operations_.read(source_);
    const std::unique_ptr<NewFile> copy = operations_.create_new(name, source_);
    if (copy == nullptr) throw std::runtime_error(shown(name) + " already exists");
    made.push_back(name);
    copy->write(original);
    copy->flush();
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
