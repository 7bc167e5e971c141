// The two checks every suite makes of console behaviour: a report printed
// exactly when verbose and not at all when quiet, and a refused operation
// (false with its one error line and nothing else).
#pragma once

#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vek_test {

// Runs print with verbose output on, expecting exactly `expected` on
// standard output, then off, expecting nothing; never anything on the error
// stream.
inline void expectConsole(const std::function<void()>& print, const std::string& expected)
{
    {
        VerboseGuard verbose(true);
        const Captured got = capture(print);
        EXPECT_EQ(got.out, expected);
        EXPECT_EQ(got.err, "");
    }
    VerboseGuard quiet(false);
    const Captured got = capture(print);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
}

// Runs operation with verbose output on, expecting false, exactly `error`
// on the error stream and nothing on standard output.
inline void expectRefusal(const std::function<bool()>& operation, const std::string& error)
{
    VerboseGuard verbose(true);
    bool ok = true;
    const Captured got = capture([&] { ok = operation(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.err, error);
    EXPECT_EQ(got.out, "");
}

} // namespace vek_test
