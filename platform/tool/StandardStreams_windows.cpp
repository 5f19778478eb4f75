#include "platform/tool/StandardStreams.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/Error.h"
#include "platform/BoundedRead.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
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

namespace {

// A log of a few hundred lines takes some tens of KiB; one of more than
// this is no log of ours, and starts again.
constexpr std::size_t kLogLimit = std::size_t{1} << 20;

// "2027-01-05 05:40:12 UTC", the time of the run.
std::string run_time() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", now.wYear, now.wMonth,
                                     now.wDay, now.wHour, now.wMinute, now.wSecond);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The line that opens a run's part of the log: its time and command, each
// word quoted where it holds a blank or is empty, through the neutraliser.
std::string run_line(std::span<const std::string_view> arguments) {
    std::string line = run_time() + ": nettoyer";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of a
    // literal put before a temporary.
    for (const std::string_view word : arguments) {
        const bool quote = word.empty() || word.find_first_of(" \t'") != std::string_view::npos;
        line.append(quote ? " '" : " ").append(shown_text(word)).append(quote ? "'" : "");
    }
    return line + std::string(kLineEnd);
}

// The last kLogLines lines of `text`.
std::string_view last_lines(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t end = text.size(); end > 0; --end) {
        if (text[end - 1] == '\n' && end != text.size() && ++lines == kLogLines) return text.substr(end);
    }
    return text;
}

// Whether the process runs without a standard output or error, as a
// program started from a shortcut does.
bool without_streams() noexcept {
    return !is_handle(GetStdHandle(STD_OUTPUT_HANDLE)) || !is_handle(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace

// The folder is made where it is missing; the log replaces its name
// through a temporary, as every file written does, with what it held and
// this run's lines after it.
void save_unprinted(std::span<const std::string_view> arguments) noexcept {
    if (unprinted().empty() && !without_streams()) return;
    try {
        const std::optional<std::u16string> local = environment_variable(u"LOCALAPPDATA");
        if (!local) return;
        const std::u16string folder = *local + u"\\nettoyer";
        if (!CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return;
        }
        const std::u16string log = folder + u"\\nettoyer.log";
        std::string text;
        if (file_exists(log)) {
            if (std::optional<ByteBuffer> earlier = read_regular_file_at_most(log, ReadLimit{kLogLimit})) {
                text = earlier->take_bytes();
            }
        }
        text += run_line(arguments) + unprinted();
        replace_file(log, last_lines(text));
    } catch (const std::exception&) {
    }
}

}  // namespace nettoyer
