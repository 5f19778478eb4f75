#include <optional>
#include <string>
#include <string_view>

#include "cli/CommandErrors.h"
#include "cli/commandline/CommandInput.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/Commands.h"
#include "cli/commandline/EachFile.h"
#include "cli/reports/Messages.h"
#include "cli/reports/TextPlace.h"
#include "json/DocumentStream.h"
#include "json/StrictGrammar.h"
#include "json/TextReformat.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// The documents of one text, written in turn as they are read, so that
// what came before a document that does not parse is out before the
// error is said.
class DocumentPrinter {
public:
    DocumentPrinter(std::string_view name, std::string_view text, const JsonOptions& options)
        : name_(name), text_(text), options_(options) {}

    // Writes every document, each ended as this system's text tools end
    // their lines. Without --strict what the lenient reading passed over
    // is said once, the first place named, as it may be a fault of the
    // text: nothing silently dropped.
    void print_all() {
        std::size_t at = 0;
        std::size_t number = 1;
        while (print_next(number, at)) ++number;
        flush();
        if (passed_over_) {
            print_warning(name_ + ": not strict JSON" + *passed_over_ + "; --strict refuses it");
        }
    }

private:
    // Writes document `number`, which `at` follows, and moves `at` past it;
    // false when only white space is left.
    bool print_next(std::size_t number, std::size_t& at) {
        const StrictDocument strict = read_strict_document(text_, at);
        const std::optional<StrictDeparture>& departure = strict.reading.departure;
        if (!departure && !strict.found) return false;
        const TextForm form = options_.compact ? TextForm::Compact : TextForm::Indented;
        const auto write = [this](std::string_view piece) { hold(piece); };
        // Where the strict reading found that the parser takes the document,
        // it is not read a second time, and its plain parts are copied.
        std::size_t end = strict.end;
        if (departure || !strict.reading.parses) {
            const NextDocument lenient = next_document(text_, at);
            if (departure) passed(*departure, number, lenient.found);
            if (!lenient.found) return false;
            if (lenient.failure.reason != ParseFailureReason::None) {
                flush();
                throw CommandFailure(name_ + ": document " + std::to_string(number) +
                                     " does not parse as JSON text: " + describe(lenient.failure.reason) + " at " +
                                     place_in_text(text_, lenient.failure.offset));
            }
            end = lenient.end;
            reformat_parsing_text(text_.substr(at, end - at), form, kLineEnd, write);
        } else {
            reformat_strict_text(text_.substr(at, end - at), form, kLineEnd, write);
        }
        hold(kLineEnd);
        at = end;
        return true;
    }

    // Small documents are written several at a time, not with a write of
    // their own and another for their line end; the formatter's pieces of
    // a large one go as they come.
    void hold(std::string_view piece) {
        if (held_.size() + piece.size() > kHeld) flush();
        if (piece.size() > kHeld) {
            write_standard_output(piece);
        } else {
            held_.append(piece);
        }
    }
    void flush() {
        if (!held_.empty()) write_standard_output(held_);
        held_.clear();
    }

    // A departure from the strict grammar in document `number`, or after
    // the last document when there is no such document: refused with
    // --strict, kept to be said otherwise.
    void passed(const StrictDeparture& departure, std::size_t number, bool in_document) {
        const std::string where = in_document   ? " in document " + std::to_string(number)
                                  : number == 1 ? ""
                                                : " after document " + std::to_string(number - 1);
        const std::string what = describe(departure.kind) + " at " + place_in_text(text_, departure.offset);
        if (options_.strict) {
            flush();
            throw CommandFailure(name_ + ": not strict JSON" + where + ": " + what);
        }
        if (!passed_over_) passed_over_ = where + ", read as the library reads it: " + what;
    }

    static constexpr std::size_t kHeld = 16 * 1024;

    const std::string name_;
    const std::string_view text_;
    const JsonOptions& options_;
    std::optional<std::string> passed_over_;
    std::string held_;  // what is yet to be written, at most kHeld
};

}  // namespace

int run_json(const JsonOptions& options) {
    const InputLimit limit = options.max_size ? InputLimit{*options.max_size, "the --max-size given"}
                                              : InputLimit{kAnyText, "the most text a mozLz4 container can declare"};
    return for_each_file(filter_files(options.files), [&](const std::string& name) {
        const std::string text = read_input(name, limit);
        DocumentPrinter(shown_name(name), text, options).print_all();
    });
}

}  // namespace nettoyer::cli
