/*
 * Rewrites JSON text by passing scanner tokens straight to a formatter, so no tree is built. The
 * three public functions share one template and differ in what they take on trust: the first scans
 * the whole text before it writes, the second relies on the caller's word that the text parses,
 * and the third also on its being strict. Output gathers in one string that is handed to the
 * caller's callback and emptied piece by piece.
 */
#include "json/TextReformat.h"

#include <cstddef>

#include "json/JsonScanner.h"
#include "json/internal/ExtendedToText.h"
#include "json/internal/TextFormatter.h"

namespace nettoyer {
namespace {

using json_internal::TextFormatter;
using json_internal::written_as_read;

// Hands each token of the root value to the formatter, in order; the text
// is known to parse. In a strict text no string holds a raw control byte
// or ill-formed UTF-8 and no number a plus sign or a leading zero, so a
// string without escapes and a short integer are written as they stand.
template <bool kStrict>
void format_tokens(JsonScanner& scanner, TextFormatter& format) {
    std::string storage;
    std::size_t depth = 0;
    // The body runs before depth is tested, so a scalar root is written and ends the loop at once.
    // For [1,[2]] depth goes 1, 2, 1, 0, and nothing after the last bracket is read.
    do {
        switch (scanner.next()) {
            case JsonToken::BeginArray: format.open(false); ++depth; break;
            case JsonToken::BeginObject: format.open(true); ++depth; break;
            case JsonToken::End: format.close(); --depth; break;
            case JsonToken::Name:
                if (const auto plain = scanner.unescaped_text(); kStrict && plain) {
                    format.name_as_is(*plain);
                } else {
                    format.name(scanner.canonical_bytes(storage));
                }
                break;
            case JsonToken::String:
                if (const auto plain = scanner.unescaped_text(); kStrict && plain) {
                    format.string_as_is(*plain);
                } else {
                    format.string(scanner.canonical_bytes(storage));
                }
                break;
            case JsonToken::Number:
                if (kStrict && written_as_read(scanner.number_text())) {
                    format.number_as_is(scanner.number_text());
                } else {
                    format.number(scanner.number_value());
                }
                break;
            case JsonToken::True: format.boolean(true); break;
            case JsonToken::False: format.boolean(false); break;
            case JsonToken::Null: format.null(); break;
            // Leaves with containers possibly still open; reformat still writes what was formatted
            // up to here.
            case JsonToken::Failed: return;
        }
    } while (depth > 0);
}

template <bool kStrict>
void reformat(std::string_view text, TextForm form, std::string_view line_end,
              const std::function<void(std::string_view)>& write) {
    std::string out;
    // The view passed to write holds only during that call, because the piece is cleared right
    // after it.
    TextFormatter format(out, form == TextForm::Indented, line_end, 0, [&write](std::string& piece) {
        write(piece);
        piece.clear();
    });
    JsonScanner scanner(text);
    format_tokens<kStrict>(scanner, format);
    // Hands over the remainder that never filled a piece, which for a short text can be the entire
    // output.
    if (!out.empty()) write(out);
}

}  // namespace

ParseFailure reformat_text(std::string_view text, TextForm form, std::string_view line_end,
                           const std::function<void(std::string_view)>& write) {
    JsonScanner check(text);
    if (!check.skip_value(check.next())) return check.failure();
    // The check used up its own scanner, so this pass starts afresh. It takes the non-strict path,
    // since parsing does not prove a text strict.
    reformat_parsing_text(text, form, line_end, write);
    return {};
}

void reformat_parsing_text(std::string_view text, TextForm form, std::string_view line_end,
                           const std::function<void(std::string_view)>& write) {
    reformat<false>(text, form, line_end, write);
}

void reformat_strict_text(std::string_view text, TextForm form, std::string_view line_end,
                          const std::function<void(std::string_view)>& write) {
    reformat<true>(text, form, line_end, write);
}

}  // namespace nettoyer
