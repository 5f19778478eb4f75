#include "cli/sessions/SessionFileReading.h"

#include <utility>

#include "container/ContainerError.h"
#include "container/MozLz4.h"
#include "container/MozLz4File.h"
#include "platform/FileSystem.h"
#include "platform/PathInfo.h"

namespace nettoyer::cli {
namespace {

// A file is read no further than its header allows; more than that cannot
// be one block.
constexpr const char* kLongerThanItsHeaderSays =
    "cannot be read: the LZ4 block is damaged (longer than its size field allows)";

// The container of `file`, unpacked and parsed as a run with `settings`
// parses it. Raises the container's errors for a block that cannot be
// unpacked.
SessionReading examine(BoundedFile file, const RunSettings& settings) {
    std::string container = file.bytes->take_bytes();
    if (container.size() < kMozLz4HeaderSize || container.compare(0, kMozLz4Magic.size(), kMozLz4Magic) != 0) {
        return {"cannot be read: not a mozLz4 container", std::nullopt};
    }
    SessionSource source;
    source.permissions = file.permissions;
    source.size = static_cast<std::int64_t>(container.size());
    source.text = unpack_container(container);
    source.issues = container_oddities(container, source.text.size());
    std::string().swap(container);  // the container goes before the text is parsed, as in a run
    source.parsed = parse_session(source.text, settings);
    if (!source.parsed.is_object()) return {"cannot be read: the session text is no JSON object", std::nullopt};
    return {std::nullopt, std::move(source)};
}

}  // namespace

SessionReading read_session(const std::u16string& path, const RunSettings& settings) {
    ReadLimit limit = moz_file_read_limit();
    limit.narrow = [narrow = limit.narrow](std::string_view header) {
        if (is_encrypted_container(header)) throw EncryptedContainer();
        return narrow(header);
    };
    try {
        BoundedFile file = read_regular_file_bounded(path, limit, FileStream::Sharing::Everyone);
        if (!file.bytes) return {kLongerThanItsHeaderSays, std::nullopt};
        return examine(std::move(file), settings);
    } catch (const EncryptedContainer& e) {
        return {e.what(), std::nullopt, true};
    } catch (const Error& e) {
        return {std::string("cannot be read: ") + e.what(), std::nullopt};
    }
}

std::optional<std::string> browser_problem(const SessionReading& reading) {
    return reading.encrypted ? std::nullopt : reading.problem;
}

SessionFileReading read_session_file(const std::u16string& path) {
    const PathInfo info = path_info(path);
    RunSettings full_tree;
    full_tree.cleaning = CleaningPath::FullTree;
    const SessionReading reading = read_session(path, full_tree);
    std::optional<SessionTotals> totals;
    if (reading.source) totals = session_totals(*reading.source->parsed.tree.tree);
    return {info.size, info.modified, reading.problem, std::move(totals), reading.encrypted};
}

std::optional<std::string> browser_problem(const SessionFileReading& reading) {
    return reading.encrypted ? std::nullopt : reading.problem;
}

}  // namespace nettoyer::cli
