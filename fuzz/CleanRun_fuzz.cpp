// The whole export on a session file made from the input: the input packed
// as a container, or taken as the container itself when it starts with the
// magic. Whatever happens, the source stays byte for byte as it was, and a
// ".compress.txt" that appears unpacks to exactly ".decompress.delete.txt".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "container/MozLz4.h"
#include "export/nettoyer.h"

using namespace nettoyer;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const fs::path& work_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("nettoyer-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A size field asks for that much memory before the block is looked at.
    const auto field = container_size_field(input);
    if (input.substr(0, kMozLz4Magic.size()) == kMozLz4Magic && field && *field > (1u << 20)) return 0;
    const std::string source = input.substr(0, kMozLz4Magic.size()) == kMozLz4Magic
                                   ? std::string(input)
                                   : pack_container(input);
    const fs::path path = work_dir() / "session.mozlz4";
    for (const char* suffix : {".decompress.txt", ".decompress.delete.txt", ".compress.txt"})
        fs::remove(path.string() + suffix);
    write_file(path, source);

    const std::u16string wide = path.u16string();
    nettoyer_moz_file(wide.data(), static_cast<std::int32_t>(wide.size() * 2));

    if (read_file(path) != source) std::abort();
    const fs::path packed = path.string() + ".compress.txt";
    if (fs::exists(packed)) {
        // A damaged block raises, which ends the fuzzer with the finding.
        if (unpack_container(read_file(packed)) != read_file(path.string() + ".decompress.delete.txt")) std::abort();
    }
    return 0;
}
