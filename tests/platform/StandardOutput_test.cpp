/*
 * Checks that write_diagnostic_line sends a line's bytes unchanged with CR LF behind them, and
 * raises InOutError when standard output is closed or not writable.
 */
#include "platform/StandardOutput.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Error.h"
#include "tests/support/StdoutRedirect.h"

namespace nettoyer {
namespace {

using test_support::StdoutRedirect;

TEST(StandardOutputTest, LineGoesOutAtOnceWithCrLf) {
    StdoutRedirect out = StdoutRedirect::to_pipe();
    write_diagnostic_line("Could not create destination memory: caf\xc3\xa9");
    write_diagnostic_line("");
    // The second CR LF belongs to the empty line, which is still written.
    EXPECT_EQ(out.captured(), "Could not create destination memory: caf\xc3\xa9\r\n\r\n");
}

TEST(StandardOutputTest, UnusableStandardOutputRaisesInOutError) {
    const struct {
        const char* what;
        // A function, so that each redirect takes effect when its own case runs and not while the
        // table is built.
        std::function<StdoutRedirect()> redirect;
    } cases[] = {
        {"closed", StdoutRedirect::closed},
        {"not writable", StdoutRedirect::to_read_only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StdoutRedirect out = c.redirect();
        EXPECT_THROW(write_diagnostic_line("lost"), InOutError);
    }
}

}  // namespace
}  // namespace nettoyer
