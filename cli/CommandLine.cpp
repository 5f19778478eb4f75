#include "cli/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/TextLayout.h"
#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kStandardStream = "-";

void print_line(std::string_view prefix, std::string_view message) {
    std::string line = "nettoyer: ";
    line += prefix;
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

[[noreturn]] void fail_on_stream(const char* what) {
    throw CommandFailure(std::string("Cannot ") + what + ": " + std::strerror(errno));
}

// Standard input whole, or nothing once more than `limit` bytes came.
std::optional<std::string> read_standard_input(std::size_t limit) {
    use_binary_mode(stdin);
    std::string bytes;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        if (got > limit - bytes.size()) return std::nullopt;
        bytes.append(chunk, got);
    }
    if (std::ferror(stdin)) fail_on_stream("read standard input");
    return bytes;
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

const std::string& single_operand(const Arguments& arguments) {
    if (arguments.operands.empty()) throw UsageError("no FILE given");
    if (arguments.operands.size() > 1) throw UsageError("one FILE expected, got " + std::to_string(arguments.operands.size()));
    return arguments.operands.front();
}

void print_error(std::string_view message) { print_line("", message); }

void print_warning(std::string_view message) { print_line("warning: ", message); }

std::string shown_name(std::string_view name) {
    return name == kStandardStream ? "standard input" : std::string(name);
}

std::u16string to_path(std::string_view name) {
    std::u16string path = utf8_to_utf16(name);
    if (utf16_to_utf8(path) != name) throw CommandFailure(std::string(name) + ": the file name is not UTF-8");
    return path;
}

std::string read_input(const std::string& name, const InputLimit& limit) {
    std::optional<std::string> bytes;
    if (name != kStandardStream) {
        if (std::optional<ByteBuffer> file = read_file_at_most(to_path(name), limit.bytes)) bytes = file->take_bytes();
    } else {
        bytes = read_standard_input(limit.bytes);
    }
    if (!bytes) {
        throw CommandFailure(shown_name(name) + ": more than " + grouped_number(static_cast<std::int64_t>(limit.bytes)) +
                             " bytes, " + std::string(limit.what));
    }
    return std::move(*bytes);
}

void write_standard_output(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        fail_on_stream("write standard output");
    }
}

void write_output(const std::optional<std::string>& name, const std::string& bytes) {
    if (name && *name != kStandardStream) {
        write_whole_file(to_path(*name), bytes);
        return;
    }
    use_binary_mode(stdout);
    write_standard_output(bytes);
}

}  // namespace nettoyer::cli
