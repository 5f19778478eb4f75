#include "bench/RunFloor.h"

#include "bench/RawIo.h"

namespace nettoyer::bench {

void run_floor_steps(const std::string& source, std::string_view cleaned, Durability durability) {
    const Siblings files(source);
    const std::string text = raw_unpack(raw_read_file(source));
    RawWrites writes(durability);
    writes.write(files.unpacked, text);
    writes.write(files.cleaned, cleaned);
    writes.write(files.packed, raw_pack(cleaned));
    writes.finish();
}

}  // namespace nettoyer::bench
