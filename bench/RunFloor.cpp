/*
 * Strings the raw steps together into a clean, with the source of the cleaned text passed in as a
 * function. That function either hands back the given text or rebuilds it in a caller's buffer, so
 * the file steps stay identical for both.
 */
#include "bench/RunFloor.h"

#include <functional>
#include <stdexcept>

#include "bench/RawIo.h"
#include "json/JsonScanner.h"
#include "json/TextReformat.h"

namespace nettoyer::bench {
namespace {

// The cleaned text of the unpacked `text`, made into `made` or not.
using CleanedText = std::function<std::string_view(std::string_view text, std::string& made)>;

// `cleaned` as it stands.
CleanedText given(std::string_view cleaned) {
    // Holds only a view, so the caller's text must outlive the function.
    return [cleaned](std::string_view, std::string&) { return cleaned; };
}

// `cleaned` written again from its text, once the unpacked text was read
// through the grammar.
CleanedText reformatted(std::string_view cleaned) {
    // The declared return type matters: a deduced one would be a std::string copy, and the view
    // taken of it would dangle.
    return [cleaned](std::string_view text, std::string& made) -> std::string_view {
        JsonScanner check(text);
        if (!check.skip_value(check.next())) throw std::runtime_error("the unpacked text does not parse");
        reformat_parsing_text(cleaned, TextForm::Indented, "\r\n",
                              [&made](std::string_view piece) { made.append(piece); });
        return made;
    };
}

void run_steps(const std::string& source, const CleanedText& cleaned_of, Durability durability) {
    const Siblings files(source);
    const std::string text = raw_unpack(raw_read_file(source));
    RawWrites writes(durability);
    writes.write(files.unpacked, text);
    // Declared here because `cleaned` may point into it until the last write.
    std::string made;
    const std::string_view cleaned = cleaned_of(text, made);
    writes.write(files.cleaned, cleaned);
    writes.write(files.packed, raw_pack(cleaned));
    // Without this, overlapped temporaries would be removed by the destructor instead of renamed.
    writes.finish();
}

}  // namespace

void run_floor_steps(const std::string& source, std::string_view cleaned, Durability durability) {
    run_steps(source, given(cleaned), durability);
}

void run_reformatting_steps(const std::string& source, std::string_view cleaned, Durability durability) {
    run_steps(source, reformatted(cleaned), durability);
}

void run_in_place_floor_steps(const std::string& source, std::string_view cleaned, bool reformat) {
    const std::string text = raw_unpack(raw_read_file(source));
    std::string made;
    // Both buffers outlive the packing, which reads through the returned view.
    const std::string packed = raw_pack((reformat ? reformatted(cleaned) : given(cleaned))(text, made));
    raw_replace_keeping_backup(source, packed);
}

}  // namespace nettoyer::bench
