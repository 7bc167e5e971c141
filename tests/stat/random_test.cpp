// Tests of the random-number generator: every draw is pinned against a
// Mersenne Twister of the standard library driven by hand (seed 0, 999
// outputs discarded), so the seeding, warm-up, draw counting and each
// mapping from engine outputs to results are checked exactly.
#include "stat/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using jx_lib::RandomCpp11;

// The engine as a fresh generator leaves it: seed 0 advanced by 999 outputs.
std::mt19937 referenceEngine()
{
    // Seed 0 and a 999-output discard put this engine where a fresh RandomCpp11 stands, so its
    // next output is the generator's next engine output.
    std::mt19937 engine(0u);
    engine.discard(999);
    return engine;
}

// Uniform integer in [0, max] by masking to the bit width and rejecting.
std::uint32_t referenceInteger(std::mt19937& engine, std::uint32_t max)
{
    // The range is max + 1 in unsigned arithmetic, so max 0xFFFFFFFF wraps to 0 and takes the
    // raw-output shortcut, while max 0 gives range 1 and returns without touching the engine.
    const std::uint32_t range = max + 1u;
    if (range == 1u)
        return 0;
    if (range == 0u)
        return engine();
    // Example: max 9 gives range 10, bit_width(9) is 4 and the mask 15, so masked outputs 10 to 15
    // are rejected and another engine output is taken.
    const int width = std::bit_width(range - 1u);
    // Ranges above 2^31 have width 32, where shifting 1u by 32 would be undefined, so the full
    // mask is written out.
    const std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
    for (;;) {
        const std::uint32_t u = engine() & mask;
        if (u < range)
            return u;
    }
}

double referenceReal(std::mt19937& engine)
{
    // The first output is the low 32 bits and the second the high 32 bits; dividing by 2^64 maps
    // the value into [0, 1], and rounding to double can reach exactly 1.0 near the top.
    const double low = engine();
    const double high = engine();
    return (low + high * 4294967296.0) / 18446744073709551616.0;
}

TEST(Random, ReferenceEngineIsThePublishedTwister)
{
    // 5489 is the engine's default seed; this pins the library engine itself before it serves as
    // the reference everywhere else.
    std::mt19937 engine(5489u);
    engine.discard(9999);
    EXPECT_EQ(engine(), 4123659995u);
}

TEST(Random, ConstructionAndInitializeLeaveTheSameState)
{
    RandomCpp11 generator;
    std::mt19937 reference = referenceEngine();
    EXPECT_EQ(generator.getGeneratorName(), "Mersenne Twister");
    // Construction already counts its 999 warm-up outputs as draws.
    EXPECT_EQ(generator.getDraws(), 999u);
    const std::uint32_t first = reference();
    EXPECT_EQ(generator.getInteger(), first);
    EXPECT_EQ(generator.getInteger(), reference());
    EXPECT_EQ(generator.getDraws(), 1001u);

    // initialize returns the engine to the same start state, so the next integer repeats the first
    // one, while its 999 warm-up draws are added to the 1001 already counted.
    generator.initialize();
    EXPECT_EQ(generator.getDraws(), 2000u);  // the counter runs on
    EXPECT_EQ(generator.getInteger(), first);
    EXPECT_EQ(generator.getDraws(), 2001u);

    // The start-up stores the clock in the seed word; it changes nothing.
    generator.setSeed(1700000000);
    generator.initialize();
    EXPECT_EQ(generator.getInteger(), first);
}

TEST(Random, ProcessWideGeneratorIsBuiltAtLoad)
{
    EXPECT_EQ(jx_lib::Random.getGeneratorName(), "Mersenne Twister");
    // Other code may already have drawn from the shared generator, so only a lower bound on its
    // count holds.
    EXPECT_GE(jx_lib::Random.getDraws(), 999u);
}

TEST(Random, BoundedIntegersMaskAndReject)
{
    // Powers of two and their neighbours change the mask width; 0 and the
    // largest value are the two shortcuts.
    const std::uint32_t maxima[] = {0u, 1u, 2u, 3u, 9u, 10u, 255u, 256u, 1000u,
                                    0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (std::uint32_t max : maxima) {
        RandomCpp11 generator;
        std::mt19937 reference = referenceEngine();
        for (int i = 0; i < 40; ++i) {
            const std::uint32_t value = generator.getInteger(static_cast<unsigned int>(max));
            ASSERT_EQ(value, referenceInteger(reference, max)) << "max " << max << ", draw " << i;
            ASSERT_LE(value, max);
        }
        // The counter rises by one per call, not per engine output: rejected outputs add nothing,
        // and the max 0 shortcut still counts once.
        EXPECT_EQ(generator.getDraws(), 999u + 40u) << "max " << max;
        // Both engines stand at the same place afterwards.
        EXPECT_EQ(generator.getInteger(), reference()) << "max " << max;
    }
}

TEST(Random, BoundedIntegerExampleAndZero)
{
    RandomCpp11 generator;
    // One concrete result pinned for a fresh generator, so a change in seeding or masking shows
    // even without the reference.
    EXPECT_EQ(generator.getInteger(9u), 8u);

    RandomCpp11 zero;
    std::mt19937 reference = referenceEngine();
    EXPECT_EQ(zero.getInteger(0u), 0u);
    EXPECT_EQ(zero.getDraws(), 1000u);
    EXPECT_EQ(zero.getInteger(), reference());  // no output was used
}

TEST(Random, IntegersBetweenTwoBounds)
{
    struct Case { unsigned int min, max; };
    // {5, 5} has width 0 and uses no engine output; {0, 0xFFFFFFFF} takes the raw-output shortcut;
    // {10, 2} makes max - min wrap to 4294967288, and adding min wraps back modulo 2^32.
    const Case cases[] = {{3, 7}, {5, 5}, {0, 0xFFFFFFFFu}, {100, 1100}, {10, 2}};
    for (const Case& c : cases) {
        RandomCpp11 generator;
        std::mt19937 reference = referenceEngine();
        for (int i = 0; i < 30; ++i) {
            const std::uint32_t expected = referenceInteger(reference, c.max - c.min) + c.min;
            ASSERT_EQ(generator.getInteger(c.min, c.max), expected) << c.min << ".." << c.max;
        }
        EXPECT_EQ(generator.getDraws(), 999u + 30u) << c.min << ".." << c.max;
        EXPECT_EQ(generator.getInteger(), reference()) << c.min << ".." << c.max;
    }
    RandomCpp11 generator;
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t v = generator.getInteger(3u, 7u);
        ASSERT_GE(v, 3u);
        ASSERT_LE(v, 7u);
    }
}

TEST(Random, RealsJoinTwoOutputsLowHalfFirst)
{
    RandomCpp11 generator;
    std::mt19937 reference = referenceEngine();
    for (int i = 0; i < 50; ++i) {
        const double r = generator.getReal();
        // Exact equality holds because both sides build the value from the same two outputs with
        // the same arithmetic.
        ASSERT_EQ(r, referenceReal(reference)) << "draw " << i;
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
    }
    // Each real counts one draw though it uses two engine outputs.
    EXPECT_EQ(generator.getDraws(), 999u + 50u);
    EXPECT_EQ(generator.getInteger(), reference());
}

TEST(Random, WeightedPicksFromTheEngine)
{
    struct Case { const char* label; std::vector<double> weights; };
    const Case cases[] = {
        {"two halves", {0.5, 0.5}},
        {"uneven", {0.1, 0.2, 0.3, 0.4}},
        {"short of one", {0.1, 0.1}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        RandomCpp11 generator;
        std::mt19937 reference = referenceEngine();
        for (int i = 0; i < 40; ++i) {
            const double r = referenceReal(reference);
            std::uint32_t expected = 0;
            double cumulative = 0;
            // The expected index is the first whose running total exceeds r; when none does, as
            // with the empty list or a total of 0.2 below r, it equals the number of weights.
            for (double w : c.weights) {
                cumulative += w;
                if (cumulative > r)
                    break;
                ++expected;
            }
            ASSERT_EQ(generator.getInteger(c.weights), expected) << c.label << ", draw " << i;
        }
        // Each weighted pick counts the single draw of its uniform real, the empty list included.
        EXPECT_EQ(generator.getDraws(), 999u + 40u) << c.label;
        EXPECT_EQ(generator.getInteger(), reference()) << c.label;
    }
}

TEST(Random, SingleWeightDrawsNothing)
{
    RandomCpp11 generator;
    std::mt19937 reference = referenceEngine();
    // A single weight returns 0 with no count and no engine output, unlike the empty list above.
    EXPECT_EQ(generator.getInteger(std::vector<double>{0.3}), 0u);
    EXPECT_EQ(generator.getDraws(), 999u);
    EXPECT_EQ(generator.getInteger(), reference());
}

// A generator whose uniform real is set by the test, to reach the interval
// ends of the weighted pick through the virtual slot.
class FixedReal : public RandomCpp11 {
public:
    double next = 0;
    double getReal() override
    {
        // Counting here keeps one draw per pick, as the engine-backed getReal leaves it, so the
        // 1000 checked below still holds.
        ++draws;
        return next;
    }
};

TEST(Random, WeightedPickIntervalEnds)
{
    struct Case { const char* label; std::vector<double> weights; double r; std::uint32_t expected; };
    // The running total must be strictly above r, so r 0.5 against the first total 0.5 moves on to
    // index 1, and a zero weight with r 0 is passed over the same way.
    const Case cases[] = {
        {"below the first boundary", {0.5, 0.5}, 0.4999999, 0},
        {"on the boundary goes right", {0.5, 0.5}, 0.5, 1},
        {"zero lands in the first", {0.5, 0.5}, 0.0, 0},
        {"one is beyond the weights", {0.5, 0.5}, 1.0, 2},
        {"zero weight is skipped", {0.0, 1.0}, 0.0, 1},
        {"beyond a short total", {0.1, 0.1}, 0.2, 2},
        {"empty list", {}, 0.3, 0},
    };
    for (const Case& c : cases) {
        FixedReal generator;
        generator.next = c.r;
        EXPECT_EQ(generator.getInteger(c.weights), c.expected) << c.label;
        // 999 from construction plus the one getReal call of the pick, made even for the empty
        // list.
        EXPECT_EQ(generator.getDraws(), 1000u) << c.label;
    }
}

TEST(Random, WarmUpAndCounter)
{
    struct Case { unsigned long n; unsigned long long drawn; };
    // warmUp(n) draws n - 1 counted outputs, and nothing for 0 or 1.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}, {1000, 999}};
    for (const Case& c : cases) {
        RandomCpp11 generator;
        std::mt19937 reference = referenceEngine();
        generator.warmUp(c.n);
        reference.discard(c.drawn);
        EXPECT_EQ(generator.getDraws(), 999u + c.drawn) << "n = " << c.n;
        EXPECT_EQ(generator.getInteger(), reference()) << "n = " << c.n;
    }
    RandomCpp11 generator;
    // setDraws overwrites the counter, and later draws add to the set value.
    generator.setDraws(7);
    EXPECT_EQ(generator.getDraws(), 7u);
    (void)generator.getReal();
    EXPECT_EQ(generator.getDraws(), 8u);
}

TEST(Random, EngineDoorDoesNotCount)
{
    RandomCpp11 generator;
    std::mt19937 reference = referenceEngine();
    // engineOutput and engineFraction advance the engine like draws but leave the counter
    // unchanged; engineFraction uses two outputs, as the reference real shows.
    EXPECT_EQ(generator.engineOutput(), reference());
    EXPECT_EQ(generator.engineFraction(), referenceReal(reference));
    EXPECT_EQ(generator.getDraws(), 999u);
    EXPECT_EQ(generator.getReal(), referenceReal(reference));
    EXPECT_EQ(generator.getDraws(), 1000u);
}

} // namespace
