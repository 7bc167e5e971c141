// The console progress bar: ruler, one star per 2 % mark, the time line,
// and silence (but for the closing newline) when output is not verbose.
#include "udf/progress_bar.h"

#include "udf/jx_console.h"

#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <string>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;

namespace {

// The ruler has 51 positions, "|" or "-", one per 2 % from 0 to 100.
const std::string ruler = "0%   10   20   30   40   50   60   70   80   90   100%\n"
                          "|----|----|----|----|----|----|----|----|----|----|\n";
// The time line is the only text after the stars; its number may be in fixed or exponent form.
const std::regex timeLine("\nTime used : [0-9.e+-]+ seconds\n");

} // namespace

TEST(ProgressBar, QuietBarWritesOnlyTheClosingNewline)
{
    VerboseGuard guard;
    setVerbose(false);
    // With output not verbose, construction, every step, finished() and end() together write just
    // one newline and nothing to stderr.
    const auto out = capture([] {
        ProgressBar bar(4, "Quiet");
        for (int i = 0; i < 4; ++i)
            bar.progress();
        bar.finished();
        bar.end();
    });
    EXPECT_EQ(out.out, "\n");
    EXPECT_EQ(out.err, "");
}

TEST(ProgressBar, FourStepsWithTitle)
{
    VerboseGuard guard;
    setVerbose(true);
    // Holding the bar in a unique_ptr lets construction, the steps and the ending be captured one
    // by one.
    std::unique_ptr<ProgressBar> bar;
    auto out = capture([&] { bar = std::make_unique<ProgressBar>(4, "Census"); });
    // A non-empty title comes in brackets on its own line before the ruler.
    EXPECT_EQ(out.out, "[Census]\n" + ruler);

    out = capture([&] {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(bar->progress());
    });
    // The step that reaches the total prints its star and then the time line at once, and the bar
    // reports itself finished.
    ASSERT_EQ(out.out.substr(0, 4), "****");
    EXPECT_TRUE(std::regex_match(out.out.substr(4), timeLine)) << out.out;
    EXPECT_TRUE(bar->isFinished());

    out = capture([&] {
        // Once finished, progress() returns false without counting, so getCount() stays 4 and
        // end() adds only the newline.
        EXPECT_FALSE(bar->progress()) << "a fifth step";
        bar->finished();
        bar->end();
    });
    EXPECT_EQ(out.out, "\n") << "no second time line, no star";
    EXPECT_EQ(bar->getCount(), 4u);
    EXPECT_EQ(out.err, "");
}

TEST(ProgressBar, HundredStepsStarOnEveryEvenPercent)
{
    VerboseGuard guard;
    setVerbose(true);
    std::unique_ptr<ProgressBar> bar;
    auto out = capture([&] { bar = std::make_unique<ProgressBar>(100, ""); });
    EXPECT_EQ(out.out, ruler) << "an empty title shows no title line";

    std::set<int> starred;
    int stars = 0;
    // Each step is captured alone so that a star can be tied to the step that printed it.
    for (int step = 1; step <= 100; ++step) {
        out = capture([&] { bar->progress(); });
        if (!out.out.empty() && out.out[0] == '*') {
            starred.insert(step);
            ++stars;
        }
    }
    // Step 1 prints the star under 0 % and each even step one more, 1 + 50 = 51 in all.
    EXPECT_EQ(stars, 51);
    std::set<int> expected{1};
    for (int step = 2; step <= 100; step += 2)
        expected.insert(step);
    EXPECT_EQ(starred, expected);
}

TEST(ProgressBar, StarCountOfWholeLoops)
{
    VerboseGuard guard;
    setVerbose(true);
    // At most one star per step: short loops give one star per step, loops
    // of 51 steps or more one star under each of the 51 ruler positions.
    struct {
        unsigned long long total;
        long stars;
    } cases[] = {{1, 1}, {7, 7}, {50, 50}, {51, 51}, {99, 51}, {1000, 51}, {12345, 51}};
    // The stars must be followed directly by the time line, checked on the tail after them.
    for (const auto& c : cases) {
        const auto out = capture([&] {
            ProgressBar bar(c.total, "");
            for (unsigned long long i = 0; i < c.total; ++i)
                bar.progress();
        });
        const std::string body = out.out.substr(ruler.size());
        EXPECT_EQ(std::count(body.begin(), body.end(), '*'), c.stars) << c.total;
        const std::string tail = body.substr(static_cast<std::size_t>(c.stars));
        EXPECT_TRUE(std::regex_match(tail, timeLine)) << c.total << ": " << tail;
    }
}

TEST(ProgressBar, ZeroTotalNeverFinishesByCounting)
{
    VerboseGuard guard;
    setVerbose(true);
    // With a total of 0 every step prints a star and returns true, but the bar never finishes by
    // counting and prints no time line.
    const auto out = capture([] {
        ProgressBar bar(0, "");
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(bar.progress());
        EXPECT_FALSE(bar.isFinished());
    });
    EXPECT_EQ(out.out, ruler + "*****");
}

TEST(ProgressBar, FinishedEarlyStopsCounting)
{
    VerboseGuard guard;
    setVerbose(true);
    const auto out = capture([] {
        ProgressBar bar(10, "");
        bar.progress();
        // A second finished() prints no second time line, and later steps are refused, so the
        // count stays at 1.
        bar.finished();
        bar.finished();
        EXPECT_FALSE(bar.progress());
        EXPECT_EQ(bar.getCount(), 1u);
    });
    const std::string body = out.out.substr(ruler.size());
    ASSERT_EQ(body.substr(0, 1), "*");
    EXPECT_TRUE(std::regex_match(body.substr(1), timeLine)) << "one time line only: " << body;
}
