// What the tests of the number conversions share: comparing and showing
// extended values, and running a randomized check over all cores.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace nettoyer::test_support {

// Bitwise equality, so that -0 and 0 differ.
inline bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline std::string describe(std::optional<long double> value) {
    if (!value) return "nothing";
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg (%La)", *value, *value);
    return text;
}

inline bool same_result(std::optional<long double> a, std::optional<long double> b) {
    return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

// Runs check count times, spread over all cores with a fixed seed for each
// core's share, and gives the first few failure descriptions (check gives
// an empty one on success).
inline std::vector<std::string> run_randomized(long count, std::function<std::string(std::mt19937_64&)> check) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> failures;
    std::mutex guard;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937_64 generator(0x5EED0000 + t);
            for (long i = t; i < count; i += threads) {
                std::string failure = check(generator);
                if (failure.empty()) continue;
                const std::lock_guard lock(guard);
                if (failures.size() < 10) failures.push_back(std::move(failure));
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return failures;
}

}  // namespace nettoyer::test_support
