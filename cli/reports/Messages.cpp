#include "cli/reports/Messages.h"

#include <string>

#include "platform/ShownText.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// One run of the tool is one command line, so its verbosity is the
// process's.
Verbosity verbosity_ = Verbosity::Normal;

// A message is one line, and the list it may carry (kListItem before each
// item) one item a line after it, indented. Each line goes through the
// neutraliser on its own: whatever a part of it brought along, no line
// can steer the terminal, and none but the first starts at the margin.
// The lines go out in one write, so that they are never torn by another.
void print_line(std::string_view prefix, std::string_view message) {
    std::string lines = "nettoyer: ";
    lines += prefix;
    for (bool first = true;; first = false) {
        const std::size_t end = message.find(kListItem);
        if (!first) lines += "  ";
        lines += shown_text(message.substr(0, end));
        lines += '\n';
        if (end == std::string_view::npos) break;
        message.remove_prefix(end + 1);
    }
    write_standard_error(lines);
}

}  // namespace

void set_verbosity(Verbosity verbosity) { verbosity_ = verbosity; }

Verbosity verbosity() { return verbosity_; }

void print_error(std::string_view message) { print_line("", message); }

void print_failure(const Error& error) {
    const auto* file = dynamic_cast<const FileError*>(&error);
    if (file != nullptr && !file->subject().empty()) return print_error(file->subject() + ": " + file->cause());
    print_error(error.what());
}

void print_warning(std::string_view message) {
    if (verbosity_ != Verbosity::Quiet) print_line("warning: ", message);
}

void report(std::string_view lines) {
    if (verbosity_ != Verbosity::Quiet) write_standard_output(lines);
}

void report_detail(std::string_view lines) {
    if (verbosity_ == Verbosity::Verbose) write_standard_output(lines);
}

}  // namespace nettoyer::cli
