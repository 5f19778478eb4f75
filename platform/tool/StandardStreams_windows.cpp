#include "platform/tool/StandardStreams.h"

#include <algorithm>
#include <string>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/internal/WindowsSupport.h"
#include "platform/tool/Environment.h"

namespace nettoyer {

const std::string_view kLineEnd = "\r\n";

namespace {

bool is_handle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// What went to a standard stream the process does not have, for the log.
std::string& unprinted() {
    static std::string kept;
    return kept;
}

// Keeps `bytes` for the log; memory that runs out loses them, as a stream
// that is not there would.
void keep_unprinted(std::string_view bytes) noexcept {
    try {
        unprinted() += bytes;
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

// The handles are asked for at each use: the process may have set or
// replaced them since. Reading and writing them directly, rather than
// through the C runtime's text streams, leaves line ends as they are.
std::size_t read_standard_input(char* into, std::size_t count) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr) return 0;  // no standard input at all reads as an empty one
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
    if (ReadFile(in, into, wanted, &got, nullptr)) return got;
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;  // the writing end closed: the end of the input
    throw InOutError("cannot read standard input: " + windows::error_text(error));
}

void write_standard_output(std::string_view bytes) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!is_handle(out)) return keep_unprinted(bytes);
    const DWORD error = windows::write_fully(out, bytes.data(), bytes.size());
    if (error != ERROR_SUCCESS) throw InOutError("cannot write standard output: " + windows::error_text(error));
}

bool standard_output_is_terminal() noexcept {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool standard_input_is_terminal() noexcept {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void write_standard_error(std::string_view bytes) noexcept {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!is_handle(err)) return keep_unprinted(bytes);
    static_cast<void>(windows::write_fully(err, bytes.data(), bytes.size()));
}

// The folder is made where it is missing; the log replaces its name
// through a temporary, as every file written does.
void save_unprinted() noexcept {
    if (unprinted().empty()) return;
    try {
        const std::optional<std::u16string> local = environment_variable(u"LOCALAPPDATA");
        if (!local) return;
        const std::u16string folder = *local + u"\\nettoyer";
        if (!CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return;
        }
        replace_file(folder + u"\\nettoyer.log", unprinted());
    } catch (const std::exception&) {
    }
}

}  // namespace nettoyer
