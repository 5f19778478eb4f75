#include "bench/RunFloor.h"

#include "bench/RawIo.h"

namespace nettoyer::bench {

void run_floor_steps(const std::string& source, std::string_view cleaned, Durability durability) {
    const Siblings files(source);
    const std::string text = raw_unpack(raw_read_file(source));
    raw_write_file(files.unpacked, text, durability);
    raw_write_file(files.cleaned, cleaned, durability);
    raw_write_file(files.packed, raw_pack(cleaned), durability);
}

}  // namespace nettoyer::bench
