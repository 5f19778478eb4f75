#include <string>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/CommandInput.h"
#include "cli/commands/Commands.h"
#include "cli/commands/EachFile.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/reports/Messages.h"
#include "json/JsonParser.h"
#include "json/StrictGrammar.h"
#include "json/uSxJSON.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// The library's text, whose lines end in CR LF and whose last line has no
// end, with every line ended as this system's text tools end theirs. A CR
// LF in the text is always a line end: the writer escapes both inside
// strings.
std::string with_system_line_ends(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + kLineEnd.size());
    for (std::size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n")) {
        lines.append(text.substr(0, end)).append(kLineEnd);
        text.remove_prefix(end + 2);
    }
    return lines.append(text).append(kLineEnd);
}

// Reads the text of `name`, refuses what strict JSON does not allow when
// asked to, and prints the library's reading of it. Without --strict what
// the lenient reading passed over is said, as it may be a fault of the
// text: nothing silently dropped.
void print_json(const std::string& name, const InputLimit& limit, const JsonOptions& options) {
    const std::string text = read_input(name, limit);
    const std::optional<StrictDeparture> departure = strict_departure(text);
    if (options.strict && departure) {
        throw CommandFailure(shown_name(name) + ": not strict JSON: " + describe(*departure));
    }
    const ParseResult parsed = parse_with_reason(text);
    if (parsed.tree == nullptr) {
        throw CommandFailure(shown_name(name) + ": does not parse as JSON text: " + describe(parsed.failure));
    }
    if (departure) {
        print_warning(shown_name(name) + ": not strict JSON, read as the library reads it: " + describe(*departure) +
                      " (--strict refuses it)");
    }
    std::int32_t level = 0;
    write_standard_output(with_system_line_ends(options.compact ? TsxJSON::GenerateText(parsed.tree.get())
                                                                : GenerateIndentedText(parsed.tree.get(), level)));
}

}  // namespace

int run_json(const JsonOptions& options) {
    const InputLimit limit = options.max_size ? InputLimit{*options.max_size, "the --max-size given"}
                                              : InputLimit{kAnyText, "the most text a mozLz4 container can declare"};
    return for_each_file(filter_files(options.files),
                         [&](const std::string& name) { print_json(name, limit, options); });
}

}  // namespace nettoyer::cli
