#include "platform/SafeReplace.h"

#include <memory>
#include <random>

#include "platform/Error.h"
#include "platform/Temporaries.h"
#include "platform/TemporaryRegistry.h"
#include "platform/TextConversion.h"
#include "platform/internal/FileSystemPrimitives.h"

namespace nettoyer {
namespace {

// Removes `path` on the way out of a failure; the failure that got here is
// the one to report, so a removal that fails too is not.
void remove_quietly(ReplaceOperations& operations, const std::u16string& path) noexcept {
    try {
        operations.remove(path);
    } catch (...) {
        // The temporary stays; the error in flight says what went wrong.
    }
}

}  // namespace

SafeReplace::NameSource SafeReplace::random_names() {
    return [engine = std::mt19937(std::random_device{}())]() mutable {
        static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
        std::string unique(6, ' ');
        for (char& c : unique) c = kAlphabet[pick(engine)];
        return temporary_name_part(unique);
    };
}

SafeReplace::SafeReplace(ReplaceOperations& operations, NameSource names)
    : operations_(operations), names_(std::move(names)) {}

// Registered from the moment it exists (TemporaryRegistry.h), so that an
// interrupt meanwhile leaves no partial file.
std::unique_ptr<NewFile> SafeReplace::create_written(const std::u16string& path, std::string_view bytes,
                                                     const FileModel& model) {
    std::unique_ptr<NewFile> file;
    {
        const InterruptsDeferred deferred;
        file = operations_.create_new(path, model);
        if (file != nullptr) register_temporary(path);
    }
    if (file == nullptr) return nullptr;
    try {
        file->write(bytes);
    } catch (...) {
        file.reset();
        remove_quietly(operations_, path);
        throw;
    }
    return file;
}

// The name is given only to a file written whole and flushed: as a
// second name of the temporary (a link, which a taken name refuses), or
// where the file system has none, by a rename while the name is still
// free. A process killed while it writes leaves a temporary, which the
// next run removes, and never a part under the name.
bool SafeReplace::write_new(const std::u16string& path, std::string_view bytes, const FileModel& model) {
    if (operations_.entry(path) != ReplaceOperations::Entry::None) return false;
    std::u16string temporary;
    try {
        temporary = write_temporary(path, bytes, model);
    } catch (const FileCreateError& e) {
        // What keeps a file from being made beside the name keeps the name
        // from being made, and the caller knows the name only.
        throw FileCreateError("create", path, e.reason());
    }
    try {
        if (operations_.hard_link(temporary, path)) {
            operations_.remove(temporary);
            return true;
        }
        if (operations_.entry(path) != ReplaceOperations::Entry::None) {
            operations_.remove(temporary);
            return false;
        }
        operations_.rename_over(temporary, path);
    } catch (...) {
        remove_quietly(operations_, temporary);
        throw;
    }
    return true;
}

bool SafeReplace::write_registered(const std::u16string& path, std::string_view bytes, const FileModel& model) {
    std::unique_ptr<NewFile> file = create_written(path, bytes, model);
    if (file == nullptr) return false;
    try {
        file->flush();
    } catch (...) {
        file.reset();
        remove_quietly(operations_, path);
        throw;
    }
    return true;
}

std::u16string SafeReplace::temporary_name(const std::u16string& target) {
    return std::u16string(folder_of(target)) + std::u16string(kTemporaryPrefix) + utf8_to_utf16(names_());
}

void SafeReplace::all_names_taken(const std::u16string& target) {
    throw FileCreateError(path_error_text("create a temporary file beside", target,
                                          std::to_string(kNameAttempts) + " names tried were all taken"));
}

std::u16string SafeReplace::write_temporary(const std::u16string& target, std::string_view bytes,
                                            const FileModel& model) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::u16string name = temporary_name(target);
        if (write_registered(name, bytes, model)) return name;
    }
    all_names_taken(target);
}

StagedTemporary SafeReplace::stage_temporary(const std::u16string& target, std::string_view bytes,
                                             const FileModel& model) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::u16string name = temporary_name(target);
        if (std::unique_ptr<NewFile> file = create_written(name, bytes, model)) {
            file->start_flush();
            return {std::move(name), std::move(file)};
        }
    }
    all_names_taken(target);
}

void SafeReplace::settle(StagedTemporary staged, const std::u16string& target) {
    end_flush(staged);
    rename_flushed(staged, target);
}

void SafeReplace::end_flush(StagedTemporary& staged) {
    try {
        staged.file->flush();
        staged.file.reset();
    } catch (...) {
        staged.file.reset();
        remove_quietly(operations_, staged.name);
        throw;
    }
}

void SafeReplace::rename_flushed(const StagedTemporary& staged, const std::u16string& target) {
    try {
        operations_.rename_over(staged.name, target);
    } catch (...) {
        remove_quietly(operations_, staged.name);
        throw;
    }
}

// A link never opens what has the name, but fails on a taken one; names
// carry this process's number, so only a leftover can be there first.
std::u16string SafeReplace::second_name(const std::u16string& existing) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::u16string name = temporary_name(existing);
        if (operations_.entry(name) != ReplaceOperations::Entry::None) continue;
        {
            const InterruptsDeferred deferred;
            if (operations_.hard_link(existing, name)) {
                register_temporary(name);
                return name;
            }
        }
        return write_temporary(existing, operations_.read(existing), &existing);
    }
    all_names_taken(existing);
}

void SafeReplace::replace(const std::u16string& target, std::string_view bytes, const FileModel& model) {
    const std::u16string temporary = write_temporary(target, bytes, model);
    try {
        operations_.rename_over(temporary, target);
    } catch (...) {
        remove_quietly(operations_, temporary);
        throw;
    }
}

}  // namespace nettoyer
