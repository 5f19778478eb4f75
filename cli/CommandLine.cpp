/*
 * Reports messages on standard error, converts between command-line names and library paths, and
 * moves whole inputs and outputs, with "-" standing for the standard streams. A failing standard
 * stream becomes a CommandFailure through fail_on_stream, with the system's reason in it.
 * read_input gives files and standard input the same bound, so both are refused with the same
 * message.
 */
#include "cli/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/TextLayout.h"
#include "platform/BoundedRead.h"
#include "platform/FileSystem.h"
#include "platform/ShownText.h"
#include "platform/StandardStreams.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kStandardStream = "-";

// The message goes through the neutraliser whole: whatever a part of it
// brought along, it stays one line and cannot steer the terminal.
void print_line(std::string_view prefix, std::string_view message) {
    // `prefix` goes out as it is, so callers pass fixed text there and put names and other outside
    // text in `message`.
    std::string line = "nettoyer: ";
    line += prefix;
    line += shown_text(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The reason comes from errno, so this has to be called straight after the stream call that
// failed.
[[noreturn]] void fail_on_stream(const char* what) {
    throw CommandFailure(std::string("Cannot ") + what + ": " + std::strerror(errno));
}

// Standard input as a bounded read's source.
std::size_t read_standard_input(char* into, std::size_t count) {
    const std::size_t got = std::fread(into, 1, count, stdin);
    // A short count by itself is the end of the input; the stream's error flag is what tells a
    // failure from it.
    if (got < count && std::ferror(stdin)) fail_on_stream("read standard input");
    return got;
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    // The map's std::less<> lets a string_view be looked up without first making a std::string of
    // it.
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
    return name == kStandardStream ? "standard input" : shown_text(name);
}

std::u16string to_path(std::string_view name) { return name_from_bytes(name); }

std::string name_of(const std::u16string& path) {
    std::optional<std::string> name = name_bytes(path);
    if (!name) throw CommandFailure(shown_path(path) + ": the name has no form on this system");
    return *std::move(name);
}

std::string read_input(const std::string& name, const InputLimit& limit, const LimitNarrowing& narrowing) {
    InputLimit applied = limit;
    ReadLimit bound{limit.bytes};
    if (narrowing.narrow) {
        bound.first_bytes = narrowing.first_bytes;
        bound.narrow = [&narrowing, &applied](std::string_view first) -> std::optional<std::size_t> {
            std::optional<InputLimit> narrowed = narrowing.narrow(first);
            if (!narrowed) return std::nullopt;
            // `applied` keeps the bytes and the wording together, so the message below names the
            // limit that stopped the read, narrowed or given.
            if (narrowed->bytes < applied.bytes) applied = std::move(*narrowed);
            return applied.bytes;
        };
    }
    std::optional<std::string> bytes;
    if (name != kStandardStream) {
        if (std::optional<ByteBuffer> file = read_file_at_most(to_path(name), bound)) bytes = file->take_bytes();
    } else {
        // This comes before the first read: text mode on Windows would alter line ends and so
        // change the bytes of a container.
        use_binary_mode(stdin);
        bytes = read_bounded(read_standard_input, 0, bound);
    }
    if (!bytes) {
        throw CommandFailure(shown_name(name) + ": more than " + grouped_number(static_cast<std::int64_t>(applied.bytes)) +
                             " bytes, " + applied.what);
    }
    return std::move(*bytes);
}

void write_standard_output(std::string_view text) {
    // fwrite may do no more than fill the buffer, so a full disk can first show in the flush; both
    // results are needed.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        fail_on_stream("write standard output");
    }
}

void write_output(const std::optional<std::string>& name, const std::string& bytes) {
    if (name && *name != kStandardStream) {
        write_whole_file(to_path(*name), bytes);
        return;
    }
    // The mode is set here and not in write_standard_output, which commands also call directly
    // with text.
    use_binary_mode(stdout);
    write_standard_output(bytes);
}

}  // namespace nettoyer::cli
