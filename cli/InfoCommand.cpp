#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/ContainerInput.h"
#include "cli/SessionReport.h"
#include "cli/TextLayout.h"
#include "json/JsonParser.h"
#include "json/uSxJSON.h"

namespace nettoyer::cli {
namespace {

// The whole document is read in memory, without the loading limit of a
// clean (which the sizes line points out) and without writing anything.
int run_info(const Arguments& arguments) {
    const std::string& name = single_operand(arguments);
    const UnpackedInput input = read_unpacked(name);
    const ParseResult parsed = parse_with_reason(input.bytes);
    if (parsed.tree == nullptr) {
        throw CommandFailure(shown_name(name) + ": the session text is not JSON: " + describe(parsed.failure));
    }
    const auto text_size = static_cast<std::int64_t>(input.bytes.size());
    write_standard_output(shown_name(name) + ": " + grouped_number(static_cast<std::int64_t>(input.container_size)) +
                          " bytes, " + grouped_number(text_size) + " bytes of session text" +
                          (text_size > kMaxLoadFileSize ? " (more than a clean loads: 5,242,880)" : "") + "\n" +
                          describe_session(*parsed.tree));
    return kExitSuccess;
}

}  // namespace

const Command kInfoCommand{"info", "info FILE|-",
                           "show a session's windows, tabs (pinned ones marked) and closed windows and tabs; "
                           "writes nothing",
                           {}, run_info};

}  // namespace nettoyer::cli
