#include "platform/tool/LocaleGrouping.h"

#include <langinfo.h>
#include <locale.h>

namespace nettoyer {

DigitGrouping locale_digit_grouping() {
    const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) return {};
    DigitGrouping grouping{::nl_langinfo_l(THOUSEP, numeric), ::nl_langinfo_l(GROUPING, numeric)};
    ::freelocale(numeric);
    return grouping;
}

}  // namespace nettoyer
