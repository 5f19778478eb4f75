#include <charconv>
#include <memory>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/CommandInput.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/FileNames.h"
#include "json/JsonParser.h"
#include "json/uSxJSON.h"

namespace nettoyer::cli {
namespace {

// The most `json` reads unless told otherwise: what a clean loads.
constexpr std::size_t kDefaultMaxSize = static_cast<std::size_t>(kMaxLoadFileSize);

// The limit --max-size gives, in bytes: a whole number from 1 on.
std::size_t max_size(const std::optional<std::string>& text) {
    if (!text) return kDefaultMaxSize;
    std::size_t bytes = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), bytes);
    if (error != std::errc() || end != text->data() + text->size() || bytes == 0) {
        throw UsageError("--max-size takes a number of bytes from 1 on, not '" + *text + "'");
    }
    return bytes;
}

}  // namespace

// Prints exactly the bytes the library's writer gives, with no line end
// added, so that the output is what the library would store.
int run_json(const JsonOptions& options) {
    const std::string& name = single_file(options.files);
    const std::size_t limit = max_size(options.max_size);
    const std::string limit_text =
        options.max_size ? "the --max-size given" : "the most json reads without --max-size";
    const ParseResult parsed = parse_with_reason(read_input(name, {limit, limit_text}));
    if (parsed.tree == nullptr) {
        throw CommandFailure(shown_name(name) + ": does not parse as JSON text: " + describe(parsed.failure));
    }
    std::int32_t level = 0;
    write_output({}, options.compact ? TsxJSON::GenerateText(parsed.tree.get())
                                               : GenerateIndentedText(parsed.tree.get(), level));
    return kExitSuccess;
}

}  // namespace nettoyer::cli
