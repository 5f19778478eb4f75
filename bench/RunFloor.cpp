#include "bench/RunFloor.h"

#include <stdexcept>

#include "bench/RawIo.h"

namespace nettoyer::bench {

void run_floor_steps(const std::string& source, std::string_view cleaned) {
    const Siblings files(source);
    const std::string text = raw_unpack(raw_read_file(source));
    raw_write_file(files.unpacked, text);
    if (raw_read_file(files.unpacked).size() != text.size()) {
        throw std::runtime_error("the unpacked text read back is not the one written: " + files.unpacked);
    }
    raw_write_file(files.cleaned, cleaned);
    raw_write_file(files.packed, raw_pack(raw_read_file(files.cleaned)));
}

}  // namespace nettoyer::bench
