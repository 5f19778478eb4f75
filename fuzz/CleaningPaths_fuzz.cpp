// The input as a session's unpacked text, cleaned both ways: the projection
// the run uses and the full tree it stands for must end the same and leave
// the same bytes in every sibling file; and under the rules with one more
// root member kept whole, and under the browser's rules, the two walkers
// must still end alike.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/CleaningPaths.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path work = fs::temp_directory_path() / ("nettoyer-paths-fuzz-" + std::to_string(::getpid()));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const nettoyer::test_support::RulesKeepingAlso session(u"session");
    std::string difference = nettoyer::test_support::cleaning_paths_differ(work, text);
    if (difference.empty()) difference = nettoyer::test_support::walkers_differ(text, session.rules());
    if (difference.empty()) difference = nettoyer::test_support::walkers_differ(text, nettoyer::kBrowserRules);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
