/*
 * Joins folder and name, adding a backslash unless the folder already ends in either separator.
 */
#include "platform/tool/RunLockPlace.h"

namespace nettoyer {

std::u16string run_lock_place(const std::u16string& folder, std::u16string_view name) {
    const std::u16string separator = folder.ends_with(u'/') || folder.ends_with(u'\\') ? u"" : u"\\";
    return folder + separator + std::u16string(name);
}

}  // namespace nettoyer
