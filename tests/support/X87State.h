// An x87 state other than the one a program starts with, as a host process
// may leave behind: rounding upward, downward or toward zero, or 53-bit
// precision. The number conversions must give the same results in each.
// Defines NETTOYER_TEST_X87_CONTROL where the state can be set.
#pragma once

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#define NETTOYER_TEST_X87_CONTROL 1
#endif

#include <gtest/gtest.h>

#include <cfenv>
#include <random>
#include <string>
#include <vector>

namespace nettoyer::test_support {

// Short texts of every common form, many random integers with a decimal
// exponent and many plain ones (of up to 19 digits, some above 2^63), all
// in range.
inline std::vector<std::string> x87_probe_texts() {
    std::vector<std::string> texts = {"0.1",     "-1234.5678",           "3.141592653589793238", "1e-20",
                                      "2.5e-27", "123456789012345678e5", "0.30000000000000004",  "7e300"};
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        texts.push_back(std::to_string(random() % 10'000'000'000'000'000'000u) + "e" + std::to_string(int(random() % 90) - 50));
    }
    for (int i = 0; i < 2000; ++i) {
        const std::string digits = std::to_string(random() % 10'000'000'000'000'000'000u);
        texts.push_back(i % 2 == 0 ? digits : "-" + digits);
    }
    return texts;
}

#ifdef NETTOYER_TEST_X87_CONTROL
// The parameter names the state enter() sets; the saved state comes back
// after each test.
class UnusualFloatingPointState : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        _FPU_GETCW(saved_control_);
        saved_rounding_ = std::fegetround();
    }
    void TearDown() override {
        _FPU_SETCW(saved_control_);
        std::fesetround(saved_rounding_);
    }

    // 0 to 2: rounding upward, downward, toward zero; 3: 53-bit precision.
    void enter(int state) {
        if (state == 3) {
            fpu_control_t reduced = fpu_control_t((saved_control_ & ~_FPU_EXTENDED) | _FPU_DOUBLE);
            _FPU_SETCW(reduced);
        } else {
            std::fesetround(state == 0 ? FE_UPWARD : state == 1 ? FE_DOWNWARD : FE_TOWARDZERO);
        }
    }

    fpu_control_t saved_control_{};
    int saved_rounding_ = FE_TONEAREST;
};
#endif

}  // namespace nettoyer::test_support
