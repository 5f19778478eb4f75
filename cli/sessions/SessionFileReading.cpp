#include "cli/sessions/SessionFileReading.h"

#include <memory>

#include "cli/reports/TextLayout.h"
#include "container/MozLz4.h"
#include "container/MozLz4File.h"
#include "json/uSxJSON.h"
#include "platform/FileSystem.h"
#include "platform/PathInfo.h"

namespace nettoyer::cli {
namespace {

// What a container's text is to the browser: why it is no session the
// browser would restore, or the totals of one it would.
struct Examination {
    std::optional<std::string> problem;
    std::optional<SessionTotals> totals;
};

// A file is read no further than its header allows; more than that cannot
// be one block.
const Examination kLongerThanItsHeaderSays{
    "cannot be read: the LZ4 block is damaged (longer than its size field allows)", std::nullopt};

// Raises the container's errors for a block that cannot be unpacked.
Examination examine(const std::string& container) {
    if (container.size() < kMozLz4HeaderSize || container.compare(0, kMozLz4Magic.size(), kMozLz4Magic) != 0) {
        return {"cannot be read: not a mozLz4 container", std::nullopt};
    }
    const std::string text = unpack_container(container);
    const std::unique_ptr<TsxJSONbase> root = TsxJSON::ParseText(text);
    if (root == nullptr || root->As<TsxJSONobject>() == nullptr) {
        return {"cannot be read: the session text is no JSON object", std::nullopt};
    }
    return {std::nullopt, session_totals(*root)};
}

}  // namespace

// The frame of one session file: one that cannot be read is described,
// and the others are still read.
SessionFileReading read_session_file(const std::u16string& path) {
    const PathInfo info = path_info(path);
    Examination examination;
    ReadLimit limit = moz_file_read_limit();
    limit.narrow = [narrow = limit.narrow](std::string_view header) {
        if (is_encrypted_container(header)) throw EncryptedContainer();
        return narrow(header);
    };
    try {
        std::optional<ByteBuffer> container =
            read_regular_file_at_most(path, limit, FileStream::Links::NotFollowed, FileStream::Sharing::Everyone);
        examination = container ? examine(container->take_bytes()) : kLongerThanItsHeaderSays;
    } catch (const EncryptedContainer& e) {
        return {info.size, info.modified, e.what(), std::nullopt, true};
    } catch (const Error& e) {
        examination.problem = std::string("cannot be read: ") + e.what();
    }
    return {info.size, info.modified, std::move(examination.problem), std::move(examination.totals)};
}

std::optional<std::string> browser_problem(const SessionFileReading& reading) {
    return reading.encrypted ? std::nullopt : reading.problem;
}

std::string reading_line(const SessionFileReading& reading, std::int64_t now) {
    std::string line = shown_number(reading.size) + " bytes, " + age_text(now - reading.modified);
    line += reading.modified < now ? " old" : "";
    if (reading.problem) return line + "; " + *reading.problem;
    return line + ", " + (reading.totals ? totals_line(*reading.totals) : "no \"windows\" list");
}

}  // namespace nettoyer::cli
