#include "json/internal/TextFormatter.h"

#include <utility>

#include "json/internal/ExtendedToText.h"
#include "json/internal/StringScan.h"
#include "platform/TextConversion.h"

namespace nettoyer::json_internal {
namespace {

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

}  // namespace

TextFormatter::TextFormatter(std::string& out, bool indented, std::string_view line_end, std::int64_t call_level,
                             PieceSink sink, UnpairedSurrogates unpaired)
    : out_(out),
      indented_(indented),
      line_end_(line_end),
      call_level_(call_level),
      sink_(std::move(sink)),
      unpaired_(unpaired) {
    if (sink_) out_.reserve(kPieceRoom);
}

void TextFormatter::open(bool is_object) {
    separate(false);
    const std::int64_t level = open_.empty() ? call_level_ : open_.back().level;
    out_.push_back(is_object ? '{' : '[');
    open_.push_back({level + 1, false, false, is_object ? '}' : ']'});
}

void TextFormatter::close() {
    const Open& open = open_.back();
    if (indented_ && open.written) {
        out_ += line_end_;
        indent(open.level - 1);
    }
    out_.push_back(open.closing);
    open_.pop_back();
    cut_piece();
}

void TextFormatter::name(std::string_view utf8) {
    separate(false);
    append_string(out_, utf8);
    out_.push_back(':');
    after_name_ = true;
}

void TextFormatter::name(std::u16string_view text) {
    separate(false);
    append_string(out_, text);
    out_.push_back(':');
    after_name_ = true;
}

void TextFormatter::string(std::string_view utf8) {
    separate(false);
    append_string(out_, utf8);
    cut_piece();
}

void TextFormatter::string(std::u16string_view text) {
    separate(false);
    append_string(out_, text, unpaired_);
    cut_piece();
}

void TextFormatter::number(long double value) {
    separate(false);
    append_extended_text(out_, value);
    cut_piece();
}

void TextFormatter::boolean(bool value) {
    separate(false);
    out_ += value ? "true" : "false";
    cut_piece();
}

void TextFormatter::null() {
    separate(false);
    out_ += "null";
    cut_piece();
}

void TextFormatter::nothing() { separate(true); }

void TextFormatter::separate(bool nothing) {
    if (std::exchange(after_name_, false) || open_.empty()) return;
    Open& open = open_.back();
    if (!indented_) {
        if (open.any) out_.push_back(',');
        open.any = true;
        return;
    }
    if (open.written) {
        out_ += ',';
        out_ += line_end_;
    } else if (!(nothing && open.level <= 0)) {
        out_ += line_end_;
        open.written = true;
    }
    indent(open.level);
}

void TextFormatter::cut_piece() {
    if (!sink_ || out_.size() < kPieceFull) return;
    sink_(out_);
}

}  // namespace nettoyer::json_internal
