#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/ContainerInput.h"
#include "cli/SessionReport.h"
#include "cli/TextLayout.h"
#include "json/uSxJSON.h"

namespace nettoyer::cli {
namespace {

// The whole document is read in memory, without the loading limit of a
// clean (which the sizes line points out) and without writing anything.
int run_info(const Arguments& arguments) {
    const std::string& name = single_operand(arguments);
    const UnpackedInput input = read_unpacked(name);
    const std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText(input.bytes);
    if (root == nullptr) throw CommandFailure(shown_name(name) + ": the session text is not JSON");
    const auto text_size = static_cast<std::int64_t>(input.bytes.size());
    std::cout << shown_name(name) << ": " << grouped_number(static_cast<std::int64_t>(input.container_size))
              << " bytes, " << grouped_number(text_size) << " bytes of session text"
              << (text_size > kMaxLoadFileSize ? " (more than a clean loads: 5,242,880)" : "") << "\n"
              << describe_session(*root) << std::flush;
    return kExitSuccess;
}

}  // namespace

const Command kInfoCommand{"info", "info FILE",
                           "show a session's windows, tabs (pinned ones marked) and closed windows and tabs; "
                           "writes nothing",
                           {}, run_info};

}  // namespace nettoyer::cli
