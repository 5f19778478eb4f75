// Loading any bytes as UTF-16 text must not crash; what loads must write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "json/uSxJSON.h"
#include "platform/ByteBuffer.h"

using namespace nettoyer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteBuffer stream(std::string(reinterpret_cast<const char*>(data), size));
    const std::unique_ptr<TsxJSONbase> tree = TsxJSONstreamed::LoadFromStream_UTF16(&stream);
    if (tree != nullptr) {
        ByteBuffer out;
        TsxJSONstreamed::SaveToStream(tree.get(), &out);
    }
    return 0;
}
