// Text written again from the scanner must be, byte for byte, what the
// tree of ParseText writes, in both forms; a text that gives no tree must
// write nothing and give the same failure. A text the strict reading says
// the parser takes must give a tree, and be written the same without the
// check, and, when it is strict, with its plain parts copied. Read as a
// stream of documents, the first is the one ParseText reads, and each that
// the strict reading finds whole and takes ends where the lenient one ends
// it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/DocumentStream.h"
#include "json/JsonParser.h"
#include "json/StrictGrammar.h"
#include "json/TextReformat.h"
#include "json/uSxJSON.h"

using namespace nettoyer;

namespace {

std::string written(const TsxJSONbase* tree, TextForm form) {
    std::int32_t level = 0;
    return form == TextForm::Compact ? TsxJSON::GenerateText(tree) : GenerateIndentedText(tree, level);
}

void check_stream(std::string_view text, const ParseFailure& first) {
    std::size_t at = 0;
    for (bool first_document = true;; first_document = false) {
        const StrictDocument strict = read_strict_document(text, at);
        const NextDocument lenient = next_document(text, at);
        if (first_document && (lenient.found ? lenient.failure != first : first.reason != ParseFailureReason::UnexpectedEnd)) {
            std::abort();
        }
        if (!strict.reading.departure) {
            if (strict.found != lenient.found) std::abort();
            if (strict.reading.parses && (lenient.failure.reason != ParseFailureReason::None || lenient.end != strict.end)) {
                std::abort();
            }
        }
        if (!lenient.found || lenient.failure.reason != ParseFailureReason::None) return;
        at = lenient.end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult parsed = parse_with_reason(text);
    const StrictReading reading = read_strictly(text);
    const bool said_to_parse = reading.parses;
    if (said_to_parse && parsed.tree == nullptr) std::abort();
    check_stream(text, parsed.failure);
    for (const TextForm form : {TextForm::Indented, TextForm::Compact}) {
        std::string ours;
        const ParseFailure failure =
            reformat_text(text, form, "\r\n", [&ours](std::string_view piece) { ours.append(piece); });
        if (failure != parsed.failure) std::abort();
        if (parsed.tree == nullptr ? !ours.empty() : ours != written(parsed.tree.get(), form)) std::abort();
        if (!said_to_parse) continue;
        std::string unchecked;
        reformat_parsing_text(text, form, "\r\n", [&unchecked](std::string_view piece) { unchecked.append(piece); });
        if (unchecked != ours) std::abort();
        if (reading.departure) continue;
        std::string copied;
        reformat_strict_text(text, form, "\r\n", [&copied](std::string_view piece) { copied.append(piece); });
        if (copied != ours) std::abort();
    }
    return 0;
}
