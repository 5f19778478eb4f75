// Loading documents from files and streams and saving them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "json/JsonText.h"
#include "platform/ByteStream.h"

namespace nettoyer {

// LoadFromFile refuses files larger than this, without opening them.
inline constexpr std::int64_t kMaxLoadFileSize = 5242880;

class TsxJSONstreamed : public TsxJSON {
public:
    // The tree of the file's text, or none when the file is larger than
    // kMaxLoadFileSize (it is not opened), does not exist (a directory does
    // not count) or does not parse. Raises FileOpenError when it exists but
    // cannot be opened.
    static std::unique_ptr<TsxJSONbase> LoadFromFile(const std::u16string& srcname);
    // The bytes LoadFromFile parses: none when the file is larger than
    // kMaxLoadFileSize or does not exist; raises as LoadFromFile does.
    static std::optional<std::string> LoadTextFromFile(const std::u16string& srcname);
    // The tree of the bytes from the stream's position to its end, read in
    // one read and parsed unchanged; the stream is left at its end. A null
    // stream or nothing left gives none.
    static std::unique_ptr<TsxJSONbase> LoadFromStream(ByteStream* src);
    // As LoadFromFile, with no size limit, for UTF-16LE text behind a
    // byte-order mark.
    static std::unique_ptr<TsxJSONbase> LoadFromFile_UTF16(const std::u16string& srcname);
    // Skips the first two bytes of the stream (not examined), reads the
    // rest as UTF-16LE (an odd last byte ignored), converts it to UTF-8 and
    // parses it.
    static std::unique_ptr<TsxJSONbase> LoadFromStream_UTF16(ByteStream* src);

    // Writes the indented text of obj to dstname, created or truncated,
    // and nothing else. A null obj does nothing at all. Raises
    // FileCreateError when the file cannot be created, InOutError when it
    // cannot be written whole.
    static void SaveToFile(const TsxJSONbase* obj, const std::u16string& dstname);
    // Writes the indented text of obj at the stream's position, in one
    // write. A null obj or dst does nothing.
    static void SaveToStream(const TsxJSONbase* obj, ByteStream* dst);
};

}  // namespace nettoyer
