#include <charconv>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/TextLayout.h"
#include "json/JsonParser.h"
#include "json/uSxJSON.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kMaxSize = "--max-size";
const OptionSpec kOptions[] = {{"--compact", false}, {kMaxSize, true}};

// The most `json` reads unless told otherwise: what a clean loads.
constexpr std::size_t kDefaultMaxSize = static_cast<std::size_t>(kMaxLoadFileSize);

// The limit --max-size gives, in bytes: a whole number from 1 on.
std::size_t max_size(const Arguments& arguments) {
    const std::optional<std::string> text = arguments.value(kMaxSize);
    if (!text) return kDefaultMaxSize;
    std::size_t bytes = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), bytes);
    if (error != std::errc() || end != text->data() + text->size() || bytes == 0) {
        throw UsageError("--max-size takes a number of bytes from 1 on, not '" + *text + "'");
    }
    return bytes;
}

// Prints exactly the bytes the library's writer gives, with no line end
// added, so that the output is what the library would store.
int run_json(const Arguments& arguments) {
    const std::string& name = single_operand(arguments);
    const std::size_t limit = max_size(arguments);
    const std::string limit_text =
        arguments.value(kMaxSize) ? "the --max-size given" : "the most json reads without --max-size";
    const ParseResult parsed = parse_with_reason(read_input(name, {limit, limit_text}));
    if (parsed.tree == nullptr) {
        throw CommandFailure(shown_name(name) + ": does not parse as JSON text: " + describe(parsed.failure));
    }
    std::int32_t level = 0;
    write_output(std::nullopt, arguments.has("--compact") ? TsxJSON::GenerateText(parsed.tree.get())
                                                          : GenerateIndentedText(parsed.tree.get(), level));
    return kExitSuccess;
}

}  // namespace

const Command kJsonCommand{"json", "json [--compact] [--max-size N] FILE|-",
                           "parse JSON text as the library does and print it indented (or compact); at most "
                           "--max-size N bytes (5,242,880 by default)",
                           kOptions, run_json};

}  // namespace nettoyer::cli
