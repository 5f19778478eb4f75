/*
 * Adapts Win32 calls to the forms the platform layer shares: native paths, error texts, code-page
 * text and whole-buffer writes. Both text conversions call the system twice, first to size the
 * result and then to fill it, and turn a system failure into an Error whose reason comes from
 * os::error_text. The write and the removal are noexcept: the first hands its error code back, the
 * second drops it.
 */
#include "platform/internal/WindowsSupport.h"

#include <algorithm>
#include <climits>

#include "platform/Error.h"
#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMaxTransfer = 1U << 30;

// The system's conversion calls count in int.
int counted(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw Error("Text too long to convert");
    return static_cast<int>(size);
}

[[noreturn]] void conversion_failed(UINT code_page) {
    throw Error("Cannot convert text for code page " + std::to_string(code_page) + ": " +
                os::error_text(GetLastError()));
}

// Frees what FormatMessageW allocated.
struct LocalText {
    // LocalFree accepts null, so a FormatMessageW that failed and allocated nothing needs no
    // check.
    ~LocalText() { LocalFree(text); }
    wchar_t* text = nullptr;
};

}  // namespace

const os::ErrorCode os::kInvalidName = ERROR_INVALID_NAME;

std::optional<os::NativePath> os::native_path(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    // wchar_t has 16 bits on Windows, so each code unit is copied as it is, unpaired surrogates
    // included.
    return std::wstring(path.begin(), path.end());
}

void os::remove_native(const NativePath::value_type* name) noexcept { DeleteFileW(name); }

std::string os::error_text(ErrorCode error) {
    LocalText message;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&message.text), 0, nullptr);
    // When the system has no text, length is 0 and this is empty, which leads to the numbered
    // fallback below.
    std::u16string text(message.text, message.text + length);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
    if (text.empty()) return "System error " + std::to_string(error);
    return utf16_to_utf8(text);
}

std::string windows::utf16_to_code_page(std::u16string_view utf16, UINT code_page) {
    // Empty text has to return here, as the system call reports a length of 0 as an error.
    if (utf16.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(utf16.data());
    const int units = counted(utf16.size());
    // UTF-8, UTF-7 and a few others refuse the flag; for them there is no
    // look-alike mapping to prevent anyway.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    // Without an output buffer the call returns the bytes needed. The length is given explicitly,
    // so no terminating NUL is counted.
    int size = WideCharToMultiByte(code_page, flags, wide, units, nullptr, 0, nullptr, nullptr);
    if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        size = WideCharToMultiByte(code_page, flags, wide, units, nullptr, 0, nullptr, nullptr);
    }
    if (size == 0) conversion_failed(code_page);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    // The flags must be those that sized the buffer, or the two counts could differ.
    if (WideCharToMultiByte(code_page, flags, wide, units, narrow.data(), size, nullptr, nullptr) != size) {
        conversion_failed(code_page);
    }
    return narrow;
}

std::u16string windows::code_page_to_utf16(std::string_view narrow, UINT code_page) {
    if (narrow.empty()) return {};
    const int bytes = counted(narrow.size());
    const int size = MultiByteToWideChar(code_page, 0, narrow.data(), bytes, nullptr, 0);
    if (size == 0) conversion_failed(code_page);
    std::u16string wide(static_cast<std::size_t>(size), u'\0');
    if (MultiByteToWideChar(code_page, 0, narrow.data(), bytes, reinterpret_cast<wchar_t*>(wide.data()), size) !=
        size) {
        conversion_failed(code_page);
    }
    return wide;
}

DWORD windows::write_fully(HANDLE file, const void* from, std::size_t count) noexcept {
    const auto* next = static_cast<const char*>(from);
    while (count > 0) {
        // The cap keeps the count within a DWORD: 2.5 GiB goes out as 1, 1 and 0.5 GiB if each
        // call accepts all of its chunk.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count, kMaxTransfer));
        DWORD written = 0;
        if (!WriteFile(file, next, chunk, &written, nullptr)) return GetLastError();
        // A write that accepts nothing without an error would repeat
        // forever; it only happens when the device has no room left.
        if (written == 0) return ERROR_DISK_FULL;
        next += written;
        count -= written;
    }
    return ERROR_SUCCESS;
}

}  // namespace nettoyer
