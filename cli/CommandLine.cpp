#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kStandardStream = "-";

const OptionSpec* find_option(std::span<const OptionSpec> accepted, std::string_view name) {
    const auto found = std::find_if(accepted.begin(), accepted.end(),
                                    [&](const OptionSpec& option) { return option.name == name; });
    return found == accepted.end() ? nullptr : &*found;
}

bool is_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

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

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

Arguments parse_arguments(std::span<const std::string_view> words, std::span<const OptionSpec> accepted) {
    Arguments arguments;
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (options_ended || !is_option(word)) {
            arguments.operands.emplace_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word == "--help" || word == "-h") {
            arguments.help = true;
        } else {
            const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
            const std::string_view name = word.substr(0, equals);
            const OptionSpec* option = find_option(accepted, name);
            if (option == nullptr) throw UsageError("unknown option '" + std::string(name) + "'");
            if (arguments.values.contains(name) || arguments.flags.contains(name)) {
                throw UsageError("option '" + std::string(name) + "' given twice");
            }
            if (!option->takes_value) {
                if (equals != std::string_view::npos) throw UsageError("option '" + std::string(name) + "' takes no value");
                arguments.flags.emplace(name);
            } else if (equals != std::string_view::npos) {
                arguments.values.emplace(name, word.substr(equals + 1));
            } else if (i + 1 < words.size()) {
                arguments.values.emplace(name, words[++i]);
            } else {
                throw UsageError("option '" + std::string(name) + "' needs a value");
            }
        }
    }
    return arguments;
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
    if (utf16_to_utf8(path) != name) throw UsageError(std::string(name) + ": the file name is not UTF-8");
    return path;
}

std::string read_input(const std::string& name) {
    if (name != kStandardStream) return read_whole_file(to_path(name)).take_bytes();
    use_binary_mode(stdin);
    std::string bytes;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.append(chunk, got);
    if (std::ferror(stdin)) fail_on_stream("read standard input");
    return bytes;
}

void write_output(const std::optional<std::string>& name, const std::string& bytes) {
    if (name && *name != kStandardStream) {
        write_whole_file(to_path(*name), bytes);
        return;
    }
    use_binary_mode(stdout);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        fail_on_stream("write standard output");
    }
}

}  // namespace nettoyer::cli
