#include <memory>
#include <string>

#include "cli/Commands.h"
#include "json/uSxJSON.h"

namespace nettoyer::cli {
namespace {

const OptionSpec kOptions[] = {{"--compact", false}};

// Prints exactly the bytes the library's writer gives, with no line end
// added, so that the output is what the library would store.
int run_json(const Arguments& arguments) {
    const std::string& name = single_operand(arguments);
    const std::unique_ptr<TsxJSONbase> tree = TsxJSON::ParseText(read_input(name));
    if (tree == nullptr) throw CommandFailure(shown_name(name) + ": does not parse as JSON text");
    std::int32_t level = 0;
    write_output(std::nullopt, arguments.has("--compact") ? TsxJSON::GenerateText(tree.get())
                                                          : GenerateIndentedText(tree.get(), level));
    return kExitSuccess;
}

}  // namespace

const Command kJsonCommand{"json", "json [--compact] FILE",
                           "parse a JSON file as the library does and print it indented (or compact)", kOptions,
                           run_json};

}  // namespace nettoyer::cli
