#include <memory>
#include <string>

#include "cli/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commandline/FileNames.h"
#include "cli/commandline/TextLimit.h"
#include "cli/commands/Commands.h"
#include "cli/reports/Messages.h"
#include "cli/reports/SessionJson.h"
#include "cli/reports/SessionReport.h"
#include "cli/reports/TextLayout.h"
#include "cli/reports/TextPlace.h"
#include "cli/sessions/ContainerInput.h"
#include "cli/sessions/OwnerIdentity.h"
#include "cli/sessions/SessionTargets.h"
#include "json/JsonParser.h"
#include "json/uSxJSON.h"
#include "platform/tool/StandardStreams.h"

namespace nettoyer::cli {
namespace {

// The whole document is read in memory, at most `max_text` of it, and
// nothing is written;
// with `json`, it is told as one JSON object on a line.
void show_session(const std::string& name, bool json, std::size_t max_text) {
    const UnpackedInput input = read_unpacked(name, max_text);
    const ParseResult parsed = parse_with_reason(input.bytes);
    if (parsed.tree == nullptr) {
        throw CommandFailure(shown_name(name) + ": the session text is not JSON: " + describe(parsed.failure.reason) +
                             " at " + place_in_text(input.bytes, parsed.failure.offset));
    }
    if (json) {
        return write_standard_output(session_json(name, input.container_size, input.bytes.size(), *parsed.tree) +
                                     std::string(kLineEnd));
    }
    const auto text_size = static_cast<std::int64_t>(input.bytes.size());
    write_standard_output(shown_name(name) + ": " + shown_number(static_cast<std::int64_t>(input.container_size)) +
                          " bytes, " + shown_number(text_size) + " bytes of session text\n" +
                          describe_session(*parsed.tree));
}

}  // namespace

// A profile's file is read with the rights chosen for the profile, held
// meanwhile (OwnerIdentity.h); any other with its folder owner's.
int run_info(const InfoOptions& options) {
    OwnerIdentities identities;
    TargetChoice choice;
    choice.quiet = options.json;
    SessionTargets targets = SessionTargets::of_words(identities, {options.files, options.profile, options.browser}, choice);
    return targets.for_each([&options](const SessionTarget& target) {
        show_session(target.word, options.json, options.max_size.value_or(kAnyText));
    });
}

}  // namespace nettoyer::cli
