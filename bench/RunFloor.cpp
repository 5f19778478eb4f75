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

void run_steps(const std::string& source, const CleanedText& cleaned_of, Durability durability) {
    const Siblings files(source);
    const std::string text = raw_unpack(raw_read_file(source));
    RawWrites writes(durability);
    writes.write(files.unpacked, text);
    std::string made;
    const std::string_view cleaned = cleaned_of(text, made);
    writes.write(files.cleaned, cleaned);
    writes.write(files.packed, raw_pack(cleaned));
    writes.finish();
}

}  // namespace

void run_floor_steps(const std::string& source, std::string_view cleaned, Durability durability) {
    run_steps(source, [cleaned](std::string_view, std::string&) { return cleaned; }, durability);
}

void run_reformatting_steps(const std::string& source, std::string_view cleaned, Durability durability) {
    run_steps(
        source,
        [cleaned](std::string_view text, std::string& made) -> std::string_view {
            JsonScanner check(text);
            if (!check.skip_value(check.next())) throw std::runtime_error("the unpacked text does not parse");
            reformat_parsing_text(cleaned, TextForm::Indented, "\r\n",
                                  [&made](std::string_view piece) { made.append(piece); });
            return made;
        },
        durability);
}

}  // namespace nettoyer::bench
