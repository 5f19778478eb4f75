#include "json/internal/TextFormatter.h"

#include <utility>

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

// A comma, the line end, then `spaces` spaces.
std::string line_start(std::string_view line_end, std::size_t spaces) {
    std::string start(1 + line_end.size() + spaces, ' ');
    start[0] = ',';
    line_end.copy(start.data() + 1, line_end.size());
    return start;
}

}  // namespace

// The bytes to escape only arise from the code units of the same value, so
// the text is escaped unit by unit: runs of plain ASCII are narrowed as
// they are, runs of units from 0x80 on (surrogate pairs included)
// converted, and what is left of ASCII escaped.
void append_quoted(std::string& out, std::u16string_view text, UnpairedSurrogates unpaired) {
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

// Text held in its UTF-8 form, which is well-formed: the bytes to escape
// are the same units' bytes, and the rest is copied.
void append_quoted(std::string& out, std::string_view utf8) {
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

TextFormatter::TextFormatter(std::string& out, bool indented, std::string_view line_end, std::int64_t call_level,
                             PieceSink sink, UnpairedSurrogates unpaired)
    : out_(out),
      indented_(indented),
      line_end_(line_end),
      line_start_(indented ? line_start(line_end, 2 * kShallowLevels) : std::string()),
      call_level_(call_level),
      sink_(std::move(sink)),
      unpaired_(unpaired) {
    if (sink_) out_.reserve(kPieceRoom);
}

}  // namespace nettoyer::json_internal
