#include "cli/SessionFileReading.h"

#include <memory>

#include "cli/TextLayout.h"
#include "container/MozLz4.h"
#include "json/uSxJSON.h"
#include "platform/FileSystem.h"
#include "platform/PathInfo.h"

namespace nettoyer::cli {
namespace {

// Why the container's text is no session the browser would restore, or
// nothing; fills the totals of one it would. Raises the container's errors
// for a block that cannot be unpacked.
std::optional<std::string> examine(const std::string& container, SessionFileReading& reading) {
    if (container.size() < kMozLz4HeaderSize || container.compare(0, kMozLz4Magic.size(), kMozLz4Magic) != 0) {
        return "cannot be read: not a mozLz4 container";
    }
    const std::string text = unpack_container(container);
    const std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText(text);
    if (root == nullptr || root->As<TsxJSONobject>() == nullptr) return "cannot be read: the session text is no JSON object";
    reading.totals = session_totals(*root);
    return std::nullopt;
}

}  // namespace

SessionFileReading read_session_file(const std::u16string& path) {
    const PathInfo info = path_info(path);
    SessionFileReading reading{info.size, info.modified, std::nullopt, std::nullopt};
    try {
        reading.problem = examine(read_regular_file(path).take_bytes(), reading);
    } catch (const Error& e) {
        reading.problem = std::string("cannot be read: ") + e.what();
    }
    return reading;
}

std::string reading_line(const SessionFileReading& reading, std::int64_t now) {
    std::string line = grouped_number(reading.size) + " bytes, " + age_text(now - reading.modified);
    line += reading.modified < now ? " old" : "";
    if (reading.problem) return line + "; " + *reading.problem;
    return line + ", " + (reading.totals ? totals_line(*reading.totals) : "no \"windows\" list");
}

}  // namespace nettoyer::cli
