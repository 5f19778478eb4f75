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

// The same steps with the least JSON work of a clean in their midst, where
// the run makes its cleaned text: every byte of the unpacked text read
// through the grammar (as the run's projection does) and `cleaned`, the
// text a real run made, written again from its text (reformat_parsing_text)
// instead of from a tree, and used as the cleaned text. Raises
// std::runtime_error when the unpacked text does not parse.
void run_reformatting_steps(const std::string& source, std::string_view cleaned, Durability durability);

// The floor of an in-place clean: reads `source`, unpacks it, packs
// `cleaned` (the text a real run kept of the same source) and replaces the
// source with that container, keeping the original as FILE.bak
// (raw_replace_keeping_backup). No sibling is written. With `reformat`,
// the least JSON work of a clean comes between, as in
// run_reformatting_steps. Raises what the raw steps raise.
void run_in_place_floor_steps(const std::string& source, std::string_view cleaned, bool reformat);

}  // namespace nettoyer::bench
