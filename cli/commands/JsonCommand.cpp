#include <string>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/CommandInput.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/Commands.h"
#include "cli/commands/EachFile.h"
#include "cli/reports/Messages.h"
#include "json/StrictGrammar.h"
#include "json/TextReformat.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// Reads the text of `name`, refuses what strict JSON does not allow when
// asked to, and prints the library's reading of it. Without --strict what
// the lenient reading passed over is said, as it may be a fault of the
// text: nothing silently dropped.
void print_json(const std::string& name, const InputLimit& limit, const JsonOptions& options) {
    const std::string text = read_input(name, limit);
    const StrictReading reading = read_strictly(text);
    const std::optional<StrictDeparture>& departure = reading.departure;
    if (options.strict && departure) {
        throw CommandFailure(shown_name(name) + ": not strict JSON: " + describe(*departure));
    }
    // Every line ends as this system's text tools end theirs, the last too.
    const TextForm form = options.compact ? TextForm::Compact : TextForm::Indented;
    ParseFailure failure;
    if (reading.parses) {
        // The strict reading found that the parser takes the text: it is
        // not checked a second time, and a strict text's plain parts are
        // copied.
        if (departure) {
            reformat_parsing_text(text, form, kLineEnd, write_standard_output);
        } else {
            reformat_strict_text(text, form, kLineEnd, write_standard_output);
        }
    } else {
        failure = reformat_text(text, form, kLineEnd, write_standard_output);
    }
    if (failure.reason != ParseFailureReason::None) {
        throw CommandFailure(shown_name(name) + ": does not parse as JSON text: " + describe(failure));
    }
    write_standard_output(kLineEnd);
    if (departure) {
        print_warning(shown_name(name) + ": not strict JSON, read as the library reads it: " + describe(*departure) +
                      " (--strict refuses it)");
    }
}

}  // namespace

int run_json(const JsonOptions& options) {
    const InputLimit limit = options.max_size ? InputLimit{*options.max_size, "the --max-size given"}
                                              : InputLimit{kAnyText, "the most text a mozLz4 container can declare"};
    return for_each_file(filter_files(options.files),
                         [&](const std::string& name) { print_json(name, limit, options); });
}

}  // namespace nettoyer::cli
