#include "json/JsonStreamed.h"

#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

// The bytes from the stream's position to its end, read in one read.
std::string read_rest(ByteStream& src) {
    const std::int64_t left = src.Size() - src.Position();
    if (left <= 0) return {};
    std::string bytes(static_cast<std::size_t>(left), '\0');
    bytes.resize(src.Read(bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace

std::unique_ptr<TsxJSONbase> TsxJSONstreamed::LoadFromFile(const std::u16string& srcname) {
    const std::optional<std::string> text = LoadTextFromFile(srcname);
    return text ? ParseText(*text) : nullptr;
}

std::optional<std::string> TsxJSONstreamed::LoadTextFromFile(const std::u16string& srcname) {
    // A size that cannot be asked lets the file through to the tests below.
    if (file_size(srcname).value_or(0) > kMaxLoadFileSize) return std::nullopt;
    if (!file_exists(srcname)) return std::nullopt;
    const std::unique_ptr<FileStream> file = FileStream::open_read(srcname);
    return read_rest(*file);
}

std::unique_ptr<TsxJSONbase> TsxJSONstreamed::LoadFromStream(ByteStream* src) {
    if (src == nullptr) return nullptr;
    return ParseText(read_rest(*src));
}

std::unique_ptr<TsxJSONbase> TsxJSONstreamed::LoadFromFile_UTF16(const std::u16string& srcname) {
    if (!file_exists(srcname)) return nullptr;
    const std::unique_ptr<FileStream> file = FileStream::open_read(srcname);
    return LoadFromStream_UTF16(file.get());
}

std::unique_ptr<TsxJSONbase> TsxJSONstreamed::LoadFromStream_UTF16(ByteStream* src) {
    if (src == nullptr) return nullptr;
    // The two bytes of the byte-order mark are skipped unseen.
    src->Seek(2);
    return ParseText(utf16_to_utf8(utf16le_units(read_rest(*src))));
}

void TsxJSONstreamed::SaveToFile(const TsxJSONbase* obj, const std::u16string& dstname) {
    if (obj == nullptr) return;
    const std::unique_ptr<FileStream> file = FileStream::create(dstname);
    SaveToStream(obj, file.get());
}

void TsxJSONstreamed::SaveToStream(const TsxJSONbase* obj, ByteStream* dst) {
    if (obj == nullptr || dst == nullptr) return;
    std::int32_t level = 0;
    const std::string text = GenerateIndentedText(obj, level);
    // A short write raises (InOutError), so a full disk never passes for a
    // saved document.
    dst->Write(text.data(), text.size());
}

}  // namespace nettoyer
