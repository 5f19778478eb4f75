// The rules of the compact and indented JSON text, stated once: the tree's
// writers and the reformatting of text without a tree both hand their
// values here, in document order, and get the same bytes.
//
// The indented form follows the rules of the nested definition exactly:
// a container at level L puts each child on a line of its own indented by
// L levels, separates children by "," and a line end once anything was
// written (an empty piece, a missing child at level 0 or below, writes no
// separator before the first piece), ends with a line end and the
// indentation of L - 1, and stays "{}" / "[]" when nothing was written; a
// member's value sits at the member's own level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/JsonText.h"
#include "json/internal/HeapPieces.h"

namespace nettoyer::json_internal {

class TextFormatter {
public:
    // Takes each piece of text once `out` holds about a piece's worth (see
    // kPieceFull); it leaves `out` empty, to be filled again.
    using PieceSink = std::function<void(std::string& out)>;

    // indented: the indented form, else the compact one, whose lines end
    // in line_end; a value that begins at the top is at call_level. With a
    // sink, the text goes there in pieces and `out` holds the last one. A
    // string value's unpaired surrogate is written as `unpaired` says.
    TextFormatter(std::string& out, bool indented, std::string_view line_end, std::int64_t call_level,
                  PieceSink sink = nullptr, UnpairedSurrogates unpaired = UnpairedSurrogates::Replaced);

    // Each value, or a member's name before its value, in document order.
    void open(bool is_object);
    void close();
    void name(std::string_view utf8);
    void name(std::u16string_view text);
    void string(std::string_view utf8);
    void string(std::u16string_view text);
    void number(long double value);
    void boolean(bool value);
    void null();
    // A child that writes nothing (a node of no JSON class, or no node): it
    // still counts as a piece of its container.
    void nothing();

    // A piece has room for what the heap hands out without mapping it
    // (json/internal/HeapPieces.h, less the heap's own header) and is cut
    // once less than a page of it is left, so that few pieces grow past it.
    static constexpr std::size_t kPieceRoom = kLargestHeapPiece - 64;
    static constexpr std::size_t kPieceFull = kPieceRoom - 4096;

private:
    struct Open {
        std::int64_t level;  // the level of its children's lines
        bool any;            // whether a child began yet
        bool written;        // whether any piece was written yet
        char closing;
    };

    // Before a value or a name: the separator its container puts before
    // a child, unless it is the value of the name just written.
    void separate(bool nothing);
    void indent(std::int64_t level) {
        if (level > 0) out_.append(static_cast<std::size_t>(level) * 2, ' ');
    }
    void cut_piece();

    std::string& out_;
    const bool indented_;
    const std::string_view line_end_;
    const std::int64_t call_level_;
    const PieceSink sink_;
    const UnpairedSurrogates unpaired_;
    bool after_name_ = false;
    std::vector<Open> open_;
};

}  // namespace nettoyer::json_internal
