/*
 * Unpacks the source, then makes three writes; the unpacked text is only written, since packing
 * takes `cleaned` instead.
 */
#include "bench/RunFloor.h"

#include "bench/RawIo.h"

namespace nettoyer::bench {

void run_floor_steps(const std::string& source, std::string_view cleaned) {
    const Siblings files(source);
    const std::string text = raw_unpack(raw_read_file(source));
    raw_write_file(files.unpacked, text);
    raw_write_file(files.cleaned, cleaned);
    raw_write_file(files.packed, raw_pack(cleaned));
}

}  // namespace nettoyer::bench
