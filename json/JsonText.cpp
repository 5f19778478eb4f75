// The writers of json/JsonText.h: each sets the formatter to its form and
// walks the tree (json/internal/TreeWalk.h). ParseText is the parser's
// (json/JsonParser.cpp).
#include "json/JsonText.h"

#include "json/internal/TextFormatter.h"
#include "json/internal/TreeWalk.h"

namespace nettoyer {
using json_internal::TextFormatter;
using json_internal::write_tree;

namespace {

// CRLF: the library's own line end.
constexpr std::string_view kLibraryLineEnd = "\r\n";

}  // namespace

std::string TsxJSON::GenerateText(const TsxJSONbase* obj) { return generate_text(obj, UnpairedSurrogates::Replaced); }

std::string generate_text(const TsxJSONbase* obj, UnpairedSurrogates unpaired) {
    std::string text;
    // No indentation, level 0 and no callback for pieces, so the whole text gathers in `text`.
    TextFormatter format(text, false, kLibraryLineEnd, 0, nullptr, unpaired);
    write_tree(obj, format);
    return text;
}

std::string GenerateIndentedText(const TsxJSONbase* obj, std::int32_t& level) {
    std::string text;
    TextFormatter format(text, true, kLibraryLineEnd, level);
    write_tree(obj, format);
    return text;
}

// The formatter writes into `last` and hands a filled buffer to the callback, which moves it into
// `pieces` without copying the characters.
std::vector<std::string> generate_indented_pieces(const TsxJSONbase* obj, std::int32_t level) {
    std::vector<std::string> pieces;
    std::string last;
    TextFormatter format(last, true, kLibraryLineEnd, level, [&pieces](std::string& out) {
        pieces.push_back(std::move(out));
        // A moved-from string has unspecified content, so a fresh one takes its place, with its
        // room reserved at once to spare regrowth.
        out = std::string();
        out.reserve(TextFormatter::kPieceRoom);
    });
    write_tree(obj, format);
    // What the callback was never handed is still in `last` and becomes the final piece.
    if (!last.empty()) pieces.push_back(std::move(last));
    return pieces;
}

std::string join_pieces(const std::vector<std::string>& pieces) {
    std::size_t size = 0;
    for (const std::string& piece : pieces) size += piece.size();
    std::string text;
    // Summing the sizes first means a single allocation: pieces of 60000 and 5000 bytes reserve
    // 65000, and the appends never move the text.
    text.reserve(size);
    for (const std::string& piece : pieces) text += piece;
    return text;
}

}  // namespace nettoyer
