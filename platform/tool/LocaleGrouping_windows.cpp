#include "platform/tool/LocaleGrouping.h"

#include <windows.h>

#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

std::u16string user_locale_info(LCTYPE what) {
    wchar_t value[16] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, value, 16);
    if (length <= 1) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(value), static_cast<std::size_t>(length - 1));
}

}  // namespace

// Windows writes the grouping as "3;0" (threes throughout) or "3;2;0"
// (three, then twos): each digit a group's size, the final 0 repeating
// the one before, as C's grouping does at its end.
DigitGrouping locale_digit_grouping() {
    const std::u16string written = user_locale_info(LOCALE_SGROUPING);
    std::string sizes;
    for (const char16_t c : written) {
        if (c >= u'1' && c <= u'9') sizes += static_cast<char>(c - u'0');
    }
    if (written.empty() || written.back() != u'0') sizes += '\x7f';  // no 0 at the end: no repeat
    return {utf16_to_utf8(user_locale_info(LOCALE_STHOUSAND)), sizes};
}

}  // namespace nettoyer
