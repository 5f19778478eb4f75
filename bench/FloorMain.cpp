// The floor of a clean as a whole process: only the run's own file and
// codec steps, with no JSON work between them. The cleaned text is what a
// real run left beside the source (FILE.decompress.delete.txt), read before
// the steps start.
//   nettoyer_floor [--tuned] [--no-flush | --overlapped] [--reformat] FILE
//   nettoyer_floor [--tuned] --in-place [--reformat] FILE
// --tuned first prepares the allocator as the tool does; --no-flush writes
// without waiting for the disk (the naive floor, which no durable clean
// can reach); --overlapped starts each flush as its file is written and
// waits for them all only before the renames (the least that a clean
// whose every product is flushed before its rename can cost); --reformat
// does the least JSON work of a clean between the steps: it reads the
// unpacked text through the grammar and writes the cleaned text again from
// its text, without a tree. --in-place is the floor of an in-place
// clean: read, unpack, pack the cleaned text and replace FILE with it,
// durably, keeping the original as FILE.bak; no sibling is written (with
// --reformat, the least JSON work of a clean in between).
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "bench/RawIo.h"
#include "bench/RunFloor.h"
#include "platform/tool/ProcessTuning.h"

using namespace nettoyer::bench;

int main(int argc, char** argv) {
    bool tuned = false;
    bool reformat = false;
    bool in_place = false;
    Durability durability = Durability::Flushed;
    int at = 1;
    for (; at < argc - 1; ++at) {
        const std::string_view option = argv[at];
        if (option == "--tuned") {
            tuned = true;
        } else if (option == "--no-flush") {
            durability = Durability::Unflushed;
        } else if (option == "--overlapped") {
            durability = Durability::Overlapped;
        } else if (option == "--reformat") {
            reformat = true;
        } else if (option == "--in-place") {
            in_place = true;
        } else {
            break;
        }
    }
    if (at != argc - 1) {
        std::fprintf(stderr, "usage: nettoyer_floor [--tuned] [--no-flush | --overlapped] [--reformat] FILE\n"
                             "       nettoyer_floor [--tuned] --in-place [--reformat] FILE\n");
        return 2;
    }
    if (tuned) nettoyer::tune_process_for_short_work();
    const std::string path = argv[at];
    try {
        const std::string cleaned = raw_read_file(Siblings(path).cleaned);
        if (in_place) {
            run_in_place_floor_steps(path, cleaned, reformat);
        } else if (reformat) {
            run_reformatting_steps(path, cleaned, durability);
        } else {
            run_floor_steps(path, cleaned, durability);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nettoyer_floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
