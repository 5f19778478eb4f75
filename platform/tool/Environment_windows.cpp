#include "platform/tool/Environment.h"

#include "platform/internal/WindowsSupport.h"

namespace nettoyer {

// The wide form is read, so that a folder name the ANSI code page lacks
// arrives whole.
std::optional<std::u16string> environment_variable(std::u16string_view name) {
    const std::wstring wide(name.begin(), name.end());
    const DWORD needed = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (needed <= 1) return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), needed);
    if (got == 0 || got >= needed) return std::nullopt;
    value.resize(got);
    return std::u16string(value.begin(), value.end());
}

}  // namespace nettoyer
