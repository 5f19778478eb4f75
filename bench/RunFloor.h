// The floor of a clean: the run's own file and codec steps with no JSON
// work between them. Run/floor and the nettoyer_floor process both do
// exactly these, so that their figures stand for the same work.
#pragma once

#include <string>
#include <string_view>

#include "bench/RawIo.h"

namespace nettoyer::bench {

// The sibling files of a source, named as the run names them.
struct Siblings {
    explicit Siblings(const std::string& source)
        : unpacked(source + ".decompress.txt"),
          cleaned(source + ".decompress.delete.txt"),
          packed(source + ".compress.txt") {}
    std::string unpacked;
    std::string cleaned;
    std::string packed;
};

// Reads `source`, unpacks it, writes the text, writes `cleaned` (the text
// a real run made of the same source), packs it and writes the container,
// each beside `source` where the run puts it. Like the run, it reads
// nothing back that it wrote: each step takes the bytes in hand. Raises
// what the raw steps raise.
void run_floor_steps(const std::string& source, std::string_view cleaned,
                     Durability durability = Durability::Flushed);

}  // namespace nettoyer::bench
