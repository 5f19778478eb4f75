// The floor of a clean as a whole process: only the run's own file and
// codec steps, with no JSON work between them. The cleaned text is what a
// real run left beside the source (FILE.decompress.delete.txt), read before
// the steps start.
//   nettoyer_floor [--tuned] FILE
// --tuned first prepares the allocator as the tool does.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "bench/RawIo.h"
#include "bench/RunFloor.h"
#include "platform/tool/ProcessTuning.h"

using namespace nettoyer::bench;

int main(int argc, char** argv) {
    const bool tuned = argc == 3 && std::string_view(argv[1]) == "--tuned";
    if (argc != 2 && !tuned) {
        std::fprintf(stderr, "usage: nettoyer_floor [--tuned] FILE\n");
        return 2;
    }
    if (tuned) nettoyer::tune_process_for_short_work();
    const std::string path = argv[argc - 1];
    try {
        run_floor_steps(path, raw_read_file(Siblings(path).cleaned));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nettoyer_floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
