// The compact and indented JSON writers. Both walk the tree with an explicit
// stack of the containers being written, so deep documents cost heap, not
// the caller's stack, and both append into one growing string.
//
// The indented form follows the rules of the nested definition exactly:
// a container at level L puts each child on a line of its own indented by
// L levels, separates children by "," CR LF once anything was written
// (an empty piece, a null child at level 0 or below, writes no separator
// before the first piece), ends with CR LF and the indentation of L - 1, and
// stays "{}" / "[]" when nothing was written; a member's value sits at the
// member's own level.
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "json/ExtendedNumberText.h"
#include "json/JsonObject.h"
#include "json/JsonScalars.h"
#include "json/JsonText.h"
#include "json/internal/HeapPieces.h"
#include "json/internal/StringForms.h"
#include "json/internal/StringScan.h"
#include "platform/TextConversion.h"

namespace nettoyer {
using json_internal::StringForms;
using json_internal::append_extended_text;
using json_internal::kLargestHeapPiece;
using json_internal::narrow_ascii;
using json_internal::plain_ascii_run;
using json_internal::plain_utf8_run;

namespace {

enum class Kind { Nothing, Number, String, Boolean, Null, List, Object, Member };

// The class of a node. The kind a node reports picks the candidate and the
// exact type confirms it, so a node of any other class (or a null
// reference) writes nothing.
Kind kind_of(const TsxJSONbase* node) {
    if (node == nullptr) return Kind::Nothing;
    const auto is = [node](const std::type_info& type) { return typeid(*node) == type; };
    switch (node->SelfType()) {
        case jsNumber: return is(typeid(TsxJSONnumber)) ? Kind::Number : Kind::Nothing;
        case jsString: return is(typeid(TsxJSONstring)) ? Kind::String : Kind::Nothing;
        case jsBoolean: return is(typeid(TsxJSONboolean)) ? Kind::Boolean : Kind::Nothing;
        case jsNull: return is(typeid(TsxJSONnull)) ? Kind::Null : Kind::Nothing;
        case jsList: return is(typeid(TsxJSONlist)) ? Kind::List : Kind::Nothing;
        case jsObject: return is(typeid(TsxJSONobject)) ? Kind::Object : Kind::Nothing;
        case jsBase: return is(typeid(TsxJSONobjectmethod)) ? Kind::Member : Kind::Nothing;
    }
    return Kind::Nothing;
}

void append_escape(std::string& out, char16_t unit) {
    switch (unit) {
        case u'\b': out += "\\b"; return;
        case u'\t': out += "\\t"; return;
        case u'\n': out += "\\n"; return;
        case u'\f': out += "\\f"; return;
        case u'\r': out += "\\r"; return;
        case u'"': out += "\\\""; return;
        case u'\\': out += "\\\\"; return;
        default: {
            // \uXXXX, the four hex digits in upper case.
            static constexpr char kHexDigits[] = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(unit >> shift) & 0xF]);
        }
    }
}

// Units from 0x80 on in UTF-8, surrogate pairs included; an unpaired
// surrogate as `unpaired` says.
void append_wide(std::string& out, std::u16string_view wide, UnpairedSurrogates unpaired) {
    if (unpaired == UnpairedSurrogates::Replaced) return append_utf8(out, wide);
    std::size_t from = 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (is_high_surrogate(wide[i]) && i + 1 < wide.size() && is_low_surrogate(wide[i + 1])) {
            ++i;
        } else if (is_high_surrogate(wide[i]) || is_low_surrogate(wide[i])) {
            append_utf8(out, wide.substr(from, i - from));
            append_escape(out, wide[i]);
            from = i + 1;
        }
    }
    append_utf8(out, wide.substr(from));
}

// A quoted string: its UTF-8 form with the bytes below 0x20, the quote and
// the backslash escaped. Those bytes only arise from the code units of the
// same value, so the text is escaped unit by unit: runs of plain ASCII are
// narrowed as they are, runs of units from 0x80 on (surrogate pairs
// included) converted, and what is left of ASCII escaped.
void append_string(std::string& out, std::u16string_view text,
                   UnpairedSurrogates unpaired = UnpairedSurrogates::Replaced) {
    out.push_back('"');
    while (!text.empty()) {
        const std::size_t plain = plain_ascii_run(text);
        const std::size_t at = out.size();
        out.resize(at + plain);
        narrow_ascii(text.substr(0, plain), out.data() + at);
        text.remove_prefix(plain);
        if (text.empty()) break;
        if (text[0] < 0x80) {
            append_escape(out, text[0]);
            text.remove_prefix(1);
            continue;
        }
        std::size_t wide = 1;
        while (wide < text.size() && text[wide] >= 0x80) ++wide;
        append_wide(out, text.substr(0, wide), unpaired);
        text.remove_prefix(wide);
    }
    out.push_back('"');
}

// The same for text held in its UTF-8 form, which is well-formed: the
// bytes to escape are the same units' bytes, and the rest is copied.
void append_string(std::string& out, std::string_view utf8) {
    out.push_back('"');
    while (!utf8.empty()) {
        const std::size_t plain = plain_utf8_run(utf8);
        out.append(utf8.data(), plain);
        utf8.remove_prefix(plain);
        if (utf8.empty()) break;
        append_escape(out, static_cast<unsigned char>(utf8[0]));
        utf8.remove_prefix(1);
    }
    out.push_back('"');
}

void append_string(std::string& out, const TsxJSONstring& node, UnpairedSurrogates unpaired) {
    if (const std::optional<std::string_view> utf8 = StringForms::utf8(node)) {
        append_string(out, *utf8);
    } else {
        append_string(out, std::u16string_view(node.AsText()), unpaired);
    }
}

void append_name(std::string& out, const TsxJSONobjectmethod& member) {
    if (const std::optional<std::string_view> utf8 = StringForms::utf8(member)) {
        append_string(out, *utf8);
    } else {
        append_string(out, std::u16string_view(member.Name()));
    }
}

class TextWriter {
public:
    // indented: the indented form, else the compact one. With `pieces`,
    // each time `out` holds a piece's worth it moves there and `out` starts
    // again.
    TextWriter(std::string& out, bool indented, std::vector<std::string>* pieces = nullptr,
               UnpairedSurrogates unpaired = UnpairedSurrogates::Replaced)
        : out_(out), indented_(indented), pieces_(pieces), unpaired_(unpaired) {}

    // Writes node as the nested definition would when called with the
    // level variable at call_level.
    void Write(const TsxJSONbase* node, std::int64_t call_level);

private:
    struct Open {
        const TsxJSONcustomlist* container;
        std::int64_t level;  // the level of its children's lines
        std::int32_t next;   // the next position to write
        bool written;        // whether any piece was written yet
        char closing;
    };

    // Writes a scalar or a member's name whole, and opens a container.
    void Begin(const TsxJSONbase* node, std::int64_t call_level);
    void Separate(Open& open, const TsxJSONbase* child);
    void Close(const Open& open);
    void Indent(std::int64_t level) {
        if (level > 0) out_.append(static_cast<std::size_t>(level) * 2, ' ');
    }

    // A piece has room for what the heap hands out without mapping it
    // (json/internal/HeapPieces.h, less the heap's own header) and is cut
    // once less than a page of it is left, so that few pieces grow past it.
    static constexpr std::size_t kPieceRoom = kLargestHeapPiece - 64;
    static constexpr std::size_t kPieceFull = kPieceRoom - 4096;

    void CutPiece() {
        if (pieces_ == nullptr || out_.size() < kPieceFull) return;
        pieces_->push_back(std::move(out_));
        out_ = std::string();
        out_.reserve(kPieceRoom);
    }

    std::string& out_;
    const bool indented_;
    std::vector<std::string>* const pieces_;
    const UnpairedSurrogates unpaired_;
    std::vector<Open> open_;
};

void TextWriter::Write(const TsxJSONbase* node, std::int64_t call_level) {
    Begin(node, call_level);
    while (!open_.empty()) {
        Open& open = open_.back();
        if (open.next < open.container->Count()) {
            const TsxJSONbase* child = open.container->Child(open.next++);
            Separate(open, child);
            Begin(child, open.level);  // may grow open_: no use of `open` after it
            CutPiece();
        } else {
            Close(open);
            open_.pop_back();
        }
    }
}

void TextWriter::Begin(const TsxJSONbase* node, std::int64_t call_level) {
    for (;;) {
        const Kind kind = kind_of(node);
        switch (kind) {
            case Kind::Nothing: return;
            case Kind::Number: append_extended_text(out_, static_cast<const TsxJSONnumber*>(node)->AsExtended()); return;
            case Kind::String: append_string(out_, *static_cast<const TsxJSONstring*>(node), unpaired_); return;
            case Kind::Boolean: out_ += static_cast<const TsxJSONboolean*>(node)->AsBoolean() ? "true" : "false"; return;
            case Kind::Null: out_ += "null"; return;
            case Kind::List:
            case Kind::Object: {
                const bool is_object = kind == Kind::Object;
                out_.push_back(is_object ? '{' : '[');
                open_.push_back(
                    {static_cast<const TsxJSONcustomlist*>(node), call_level + 1, 0, false, is_object ? '}' : ']'});
                return;
            }
            case Kind::Member: {
                // The value follows at the member's own level.
                const auto* member = static_cast<const TsxJSONobjectmethod*>(node);
                append_name(out_, *member);
                out_.push_back(':');
                node = member->ObjValue();
            }
        }
    }
}

void TextWriter::Separate(Open& open, const TsxJSONbase* child) {
    if (!indented_) {
        if (open.next > 1) out_.push_back(',');
        return;
    }
    const bool empty_piece = open.level <= 0 && kind_of(child) == Kind::Nothing;
    if (open.written) {
        out_ += ",\r\n";
    } else if (!empty_piece) {
        out_ += "\r\n";
        open.written = true;
    }
    Indent(open.level);
}

void TextWriter::Close(const Open& open) {
    if (indented_ && open.written) {
        out_ += "\r\n";
        Indent(open.level - 1);
    }
    out_.push_back(open.closing);
}

}  // namespace

std::string TsxJSON::GenerateText(const TsxJSONbase* obj) { return generate_text(obj, UnpairedSurrogates::Replaced); }

std::string generate_text(const TsxJSONbase* obj, UnpairedSurrogates unpaired) {
    std::string text;
    TextWriter(text, false, nullptr, unpaired).Write(obj, 0);
    return text;
}

std::string GenerateIndentedText(const TsxJSONbase* obj, std::int32_t& level) {
    std::string text;
    TextWriter(text, true).Write(obj, level);
    return text;
}

std::vector<std::string> generate_indented_pieces(const TsxJSONbase* obj, std::int32_t& level) {
    std::vector<std::string> pieces;
    std::string last;
    TextWriter(last, true, &pieces).Write(obj, level);
    if (!last.empty()) pieces.push_back(std::move(last));
    return pieces;
}

std::string join_pieces(const std::vector<std::string>& pieces) {
    std::size_t size = 0;
    for (const std::string& piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string& piece : pieces) text += piece;
    return text;
}

}  // namespace nettoyer
