// The ANSI code page is the system's own (CP_ACP), converted by the system.
#include "platform/TextConversion.h"
#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

std::string utf16_to_ansi(std::u16string_view utf16) { return windows::utf16_to_code_page(utf16, CP_ACP); }

std::u16string ansi_to_utf16(std::string_view ansi) { return windows::code_page_to_utf16(ansi, CP_ACP); }

}  // namespace nettoyer
