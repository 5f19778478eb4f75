#include "platform/tool/ProcessTuning.h"

// Included first and unconditionally: it is what defines __GLIBC__.
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#endif

namespace nettoyer {

#if defined(__linux__) && defined(__GLIBC__)
namespace {

// Room for the largest clean (a 5 MiB text peaks near 35 MiB) with margin.
constexpr int kHeapReserve = 64 << 20;
// glibc's ceiling for the mapping threshold on 64-bit systems; on 32-bit
// ones mallopt refuses it and the default stays, which is harmless.
constexpr int kMappingThreshold = 32 << 20;
constexpr std::uintptr_t kHugePage = 2 << 20;

// Advises huge pages over the whole 2 MiB pages inside [begin, end).
void advise_huge_pages(std::uintptr_t begin, std::uintptr_t end) {
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Whether the process's address space or data is limited (ulimit -v,
// ulimit -d). The reserve would count against such a limit, and, since
// glibc asks for the pad again each time the heap grows (and again when
// it falls back to a mapping), a small block that fits the limit would
// fail for want of 64 MiB more.
bool memory_limited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

}  // namespace

void tune_process_for_short_work() {
    if (memory_limited()) return;
    mallopt(M_MMAP_THRESHOLD, kMappingThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapReserve);
    mallopt(M_TOP_PAD, kHeapReserve);
    // One block larger than what is left at the heap's top makes the main
    // arena extend the break by it plus the pad; freed, it stays as the
    // heap's top. The advice covers exactly what the break moved over, so
    // an allocator that does not use the break (a sanitizer's) is left be.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The write keeps the compiler from dropping the pair of calls.
    auto* volatile block = static_cast<char*>(std::malloc(1 << 20));
    if (block != nullptr) block[0] = 0;
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(block);
    if (after > before) advise_huge_pages(before, after);
}

#else

void tune_process_for_short_work() {}

#endif

}  // namespace nettoyer
