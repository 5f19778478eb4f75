#include "platform/ShownText.h"

#include <cstdio>

#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

// Characters that a terminal or a text layout acts on: C1 controls, the
// bidirectional formatting characters (Bidi_Control) and the line and
// paragraph separators.
bool acts_on_display(char16_t unit) {
    return (unit >= 0x80 && unit <= 0x9F) || unit == 0x061C || unit == 0x200E || unit == 0x200F ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069) || unit == 0x2028 ||
           unit == 0x2029;
}

void append_escape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

// The text of UTF-16 units shown: a name from name_from_bytes or any other.
std::string shown_units(std::u16string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i];
        if (is_high_surrogate(unit) && i + 1 < path.size() && is_low_surrogate(path[i + 1])) {
            append_utf8(shown, path.substr(i++, 2));
        } else if (unit == 0) {
            shown += "\\0";
        } else if (unit < 0x20 || unit == 0x7F) {
            append_escape(shown, "\\x%02X", unit);
        } else if (is_escaped_byte(unit)) {
            append_escape(shown, "\\x%02X", unit - 0xDC00u);
        } else if (acts_on_display(unit) || is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_escape(shown, "\\u%04X", unit);
        } else {
            append_utf8_code_point(shown, unit);
        }
    }
    return shown;
}

}  // namespace

std::string shown_text(std::string_view bytes) { return shown_units(name_from_bytes(bytes)); }

std::string shown_path(std::u16string_view path) { return shown_units(path); }

}  // namespace nettoyer
