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
#include <utility>
#include <vector>

#include "json/JsonText.h"
#include "json/internal/ExtendedToText.h"
#include "json/internal/HeapPieces.h"

namespace nettoyer::json_internal {

// A quoted string: its UTF-8 form with the bytes below 0x20, the quote and
// the backslash escaped; from text held in UTF-8 (well-formed) or in
// UTF-16, whose unpaired surrogates are written as `unpaired` says.
void append_quoted(std::string& out, std::string_view utf8);
void append_quoted(std::string& out, std::u16string_view text,
                   UnpairedSurrogates unpaired = UnpairedSurrogates::Replaced);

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
    // They are written here, in the header, so that a writer's walk
    // inlines them.
    void open(bool is_object) {
        separate(false);
        const std::int64_t level = open_.empty() ? call_level_ : open_.back().level;
        out_.push_back(is_object ? '{' : '[');
        open_.push_back({level + 1, false, false, is_object ? '}' : ']'});
    }
    void close() {
        const Open& open = open_.back();
        if (indented_ && open.written) new_line(open.level - 1, false);
        out_.push_back(open.closing);
        open_.pop_back();
        cut_piece();
    }
    template <typename Text>
    void name(Text text) {
        separate(false);
        append_quoted(out_, text);
        out_.push_back(':');
        after_name_ = true;
    }
    void string(std::string_view utf8) {
        separate(false);
        append_quoted(out_, utf8);
        cut_piece();
    }
    void string(std::u16string_view text) {
        separate(false);
        append_quoted(out_, text, unpaired_);
        cut_piece();
    }
    void number(long double value) {
        separate(false);
        append_extended_text(out_, value);
        cut_piece();
    }
    // A name, a string or a number whose text is known to be written as it
    // stands: the UTF-8 of a name or string that needs no escape (no quote,
    // backslash or byte below 0x20, and well-formed), a number that
    // written_as_read.
    void name_as_is(std::string_view utf8) {
        separate(false);
        quote_as_is(utf8);
        out_ += ':';
        after_name_ = true;
    }
    void string_as_is(std::string_view utf8) {
        separate(false);
        quote_as_is(utf8);
        cut_piece();
    }
    void number_as_is(std::string_view number) {
        separate(false);
        out_.append(number);
        cut_piece();
    }
    void boolean(bool value) {
        separate(false);
        out_ += value ? "true" : "false";
        cut_piece();
    }
    void null() {
        separate(false);
        out_ += "null";
        cut_piece();
    }
    // A child that writes nothing (a node of no JSON class, or no node): it
    // still counts as a piece of its container.
    void nothing() { separate(true); }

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
    void separate(bool nothing) {
        if (std::exchange(after_name_, false) || open_.empty()) return;
        Open& open = open_.back();
        if (!indented_) {
            if (open.any) out_.push_back(',');
            open.any = true;
            return;
        }
        if (open.written) {
            new_line(open.level, true);
        } else if (!(nothing && open.level <= 0)) {
            new_line(open.level, false);
            open.written = true;
        }
    }
    // The line end (after a comma when `comma`) and the indentation of a
    // line at `level`, in one append from line_start_ while it holds them.
    void new_line(std::int64_t level, bool comma) {
        const std::size_t spaces = level > 0 ? static_cast<std::size_t>(level) * 2 : 0;
        const std::size_t from = comma ? 0 : 1;
        const std::size_t length = 1 + line_end_.size() + spaces;
        if (length <= line_start_.size()) {
            out_.append(line_start_, from, length - from);
            return;
        }
        out_.append(line_start_, from, 1 + line_end_.size() - from);
        out_.append(spaces, ' ');
    }
    void quote_as_is(std::string_view utf8) {
        out_ += '"';
        out_.append(utf8);
        out_ += '"';
    }
    void cut_piece() {
        if (sink_ && out_.size() >= kPieceFull) sink_(out_);
    }

    std::string& out_;
    const bool indented_;
    const std::string_view line_end_;
    // A comma, the line end and the indentation of the first kShallowLevels
    // levels; empty in the compact form, which has no new lines.
    static constexpr std::size_t kShallowLevels = 32;
    const std::string line_start_;
    const std::int64_t call_level_;
    const PieceSink sink_;
    const UnpairedSurrogates unpaired_;
    bool after_name_ = false;
    std::vector<Open> open_;
};

}  // namespace nettoyer::json_internal
