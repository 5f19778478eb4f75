#include "platform/StandardOutput.h"

#include <string>

#include "platform/Error.h"
#include "platform/TextConversion.h"
#include "platform/internal/WindowsSupport.h"

namespace nettoyer {
namespace {

// The process's standard output as it stands now: the host may have set
// or replaced it since the last diagnostic.
HANDLE usable_standard_output() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        throw InOutError("Standard output is not available: the process has no standard output handle");
    }
    if (GetFileType(out) == FILE_TYPE_UNKNOWN) {
        throw InOutError("Standard output is not available: its handle is of unknown type");
    }
    return out;
}

// The narrow form of `line` for `out`: a console shows bytes in its output
// code page, a file or pipe takes the ANSI code page.
std::string narrow_for(HANDLE out, std::u16string_view line) {
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) return windows::utf16_to_code_page(line, GetConsoleOutputCP());
    return utf16_to_ansi(line);
}

}  // namespace

// The line goes out with one write, unbuffered, so that it is neither held
// back nor mixed with the host's own buffered output.
void write_diagnostic_line(std::string_view utf8_text) {
    const HANDLE out = usable_standard_output();
    const std::string line = narrow_for(out, utf8_to_utf16(utf8_text) + u"\r\n");
    if (const DWORD error = windows::write_fully(out, line.data(), line.size()); error != ERROR_SUCCESS) {
        throw InOutError("Cannot write to standard output: " + windows::error_text(error));
    }
}

}  // namespace nettoyer
