// JSON text in and out: the lenient parser and the two writers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/JsonBase.h"

namespace nettoyer {

// Deepest nesting of arrays and objects the parser accepts; a deeper text
// gives no tree rather than exhausting the caller's stack. Documents at the
// limit parse, write and destroy on a 256 KiB stack.
inline constexpr int kMaxNestingDepth = 512;

class TsxJSON {
public:
    // Parses JSON text (bytes; UTF-8 inside strings; one leading byte-order
    // mark skipped) into a new tree owned by the caller. Text that does not
    // parse, nesting deeper than kMaxNestingDepth, a number that does not
    // convert and exhausted memory all give no tree. Raises nothing. What
    // follows the root value is not examined.
    static std::unique_ptr<TsxJSONbase> ParseText(std::string_view txt) noexcept;

    // The compact text of obj: no white space, strings in UTF-8, numbers
    // with at most 15 significant digits. A null obj gives empty text.
    static std::string GenerateText(const TsxJSONbase* obj);
};

// How a writer gives a string value's surrogate that has no partner,
// which no UTF-8 can hold: as U+FFFD, the library's own form, or as its
// \u escape ("\uDCE9"), which JSON allows and which keeps the byte that a
// name's unit stands for (name_from_bytes, platform/TextConversion.h), so
// that a reader taking such escapes back (Python's surrogateescape) gets
// the name's exact bytes.
enum class UnpairedSurrogates { Replaced, Escaped };

// The compact text of obj as TsxJSON::GenerateText writes it, unpaired
// surrogates in string values as `unpaired` says.
std::string generate_text(const TsxJSONbase* obj, UnpairedSurrogates unpaired);

// The indented text of obj: every child of a container on a line of its
// own, two spaces per level, lines ended by CR LF, no line end after the
// last. `level` is the caller's nesting level (0 for a document), which
// the writer only reads: it is taken by reference because callers have
// always passed it so, and it is never changed.
std::string GenerateIndentedText(const TsxJSONbase* obj, std::int32_t& level);

// The same text in pieces of some 48 to 64 KiB, to be laid end to end: a
// caller that frees the tree before it joins them never holds the tree
// beside the whole text, nor beside a text growing by doubling. An empty
// text gives no piece.
std::vector<std::string> generate_indented_pieces(const TsxJSONbase* obj, std::int32_t level);

// The pieces laid end to end, in a text of exactly their length.
std::string join_pieces(const std::vector<std::string>& pieces);

}  // namespace nettoyer
