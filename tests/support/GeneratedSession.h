// A realistic session text from examples/generate_session.py, whose path
// the test's target defines as NETTOYER_SESSION_GENERATOR.
#pragma once

#include <cstdio>
#include <string>

namespace nettoyer::test_support {

// The JSON text of a session of about `size` ("64KiB", "20MiB") made from
// `seed`, with `windows` windows (0: as the generator chooses).
inline std::string generated_session(const std::string& size, int seed, int windows = 0) {
    std::string command = "/usr/bin/python3 " NETTOYER_SESSION_GENERATOR " --size " + size + " --seed " +
                          std::to_string(seed);
    if (windows > 0) command += " --windows " + std::to_string(windows);
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

}  // namespace nettoyer::test_support
