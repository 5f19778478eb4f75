#include "cli/Messages.h"

#include <string>

#include "platform/ShownText.h"
#include "platform/StandardStreams.h"

namespace nettoyer::cli {
namespace {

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

void print_error(std::string_view message) { print_line("", message); }

void print_warning(std::string_view message) { print_line("warning: ", message); }

}  // namespace nettoyer::cli
