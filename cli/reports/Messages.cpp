#include "cli/reports/Messages.h"

#include <string>

#include "platform/ShownText.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// One run of the tool is one command line, so its verbosity is the
// process's.
Verbosity verbosity_ = Verbosity::Normal;

// The message goes through the neutraliser whole: whatever a part of it
// brought along, it stays one line and cannot steer the terminal. The line
// goes out in one write, so that it is never torn by another.
void print_line(std::string_view prefix, std::string_view message) {
    std::string line = "nettoyer: ";
    line += prefix;
    line += shown_text(message);
    line += '\n';
    write_standard_error(line);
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
