// The system's one source of random numbers: a 32-bit Mersenne Twister with
// fixed seeds, a count of the draws made, and exact mappings from engine
// outputs to integers, reals and weighted picks, so every run of the system
// draws the same numbers in the same order.
//
// Design notes. The members are inline so other libraries may compile their
// own copies; every copy works on the one process-wide object `Random`.
// Each counted operation adds one to the draw counter before it consumes
// engine outputs, and a nested call goes through the virtual slot (one count
// per outer call, as the mapping table says). Only the engine itself comes
// from the standard library: its distributions use other mappings and would
// give other sequences. The gene-flow simulations need fair coins straight
// from the engine without moving the counter; `engineOutput` and
// `engineFraction` are that door.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace jx_lib {

class RandomGenerator {
public:
    RandomGenerator() = default;
    virtual ~RandomGenerator() = default;
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    // Returns the engine to its fixed starting state (the counter runs on).
    virtual void initialize() = 0;
    // One raw engine output, 0 ... 4294967295; one draw.
    virtual std::uint32_t getInteger() = 0;
    // Uniform integer in [0, max], both ends included; one draw.
    virtual std::uint32_t getInteger(unsigned int max) = 0;

    // getInteger(max - min) + min, both modulo 2^32; one draw. With
    // min > max the span wraps round 2^32.
    virtual std::uint32_t getInteger(unsigned int min, unsigned int max)
    {
        return getInteger(static_cast<unsigned int>(max - min)) + min;
    }

    // Index of the weight whose cumulative interval [sum before, sum with it)
    // holds one uniform real. Exactly one weight gives 0 without a draw;
    // otherwise one getReal draw, also for an empty list. A real at or above
    // the total of the weights gives the number of weights.
    virtual std::uint32_t getInteger(std::vector<double> weights)
    {
        if (weights.size() == 1)
            return 0;
        const double r = getReal();
        double cumulative = 0.0;
        double previous = 0.0;
        std::uint32_t index = 0;
        for (double w : weights) {
            cumulative += w;
            if (r >= previous && cumulative > r)
                return index;
            previous = cumulative;
            ++index;
        }
        return index;
    }

    // Uniform double in [0, 1] from two engine outputs; one draw.
    virtual double getReal() = 0;

    void setGeneratorName(std::string name) { generatorName = std::move(name); }
    const std::string& getGeneratorName() const { return generatorName; }

    // Draws and discards n - 1 raw outputs (none for n of 0 or 1).
    void warmUp(unsigned long n)
    {
        for (unsigned long i = 1; i < n; ++i)
            (void)getInteger();
    }

    void setDraws(unsigned long long n) { draws = n; }
    unsigned long long getDraws() const { return draws; }

    // A word the application start-up may keep (it stores the start time);
    // the generator never reads it, so it has no effect on the numbers.
    void setSeed(long long value) { seed = value; }

protected:
    std::string generatorName;     // name of the generator; empty when unset
    long long seed = 0;            // kept for the caller only; 0 when unset
    unsigned long long draws = 0;  // counted draws since construction
};

class RandomCpp11 : public RandomGenerator {
public:
    // Seeds with 5489, names itself "Mersenne Twister", then initialize(),
    // so the engine stands at seed 0 plus 999 outputs and the counter at 999.
    RandomCpp11() : engine(5489u)
    {
        setGeneratorName("Mersenne Twister");
        // Deliberately this class's initialize: construction must leave the
        // same state whatever a further derived class does.
        RandomCpp11::initialize();
    }
    ~RandomCpp11() override = default;

    // Re-seeds the engine with 0 and discards 999 outputs; +999 draws.
    void initialize() override
    {
        engine.seed(0u);
        warmUp(1000);
    }

    std::uint32_t getInteger() override
    {
        ++draws;
        return static_cast<std::uint32_t>(engine());
    }

    // Masks each output to the bit width of max and rejects values above
    // max; max 0 consumes no output.
    std::uint32_t getInteger(unsigned int max) override
    {
        ++draws;
        const std::uint32_t range = static_cast<std::uint32_t>(max) + 1u;
        if (range == 1u)
            return 0;
        if (range == 0u)
            return static_cast<std::uint32_t>(engine());
        const unsigned width = static_cast<unsigned>(std::bit_width(range - 1u));
        const std::uint32_t mask =
            width >= 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>((1u << width) - 1u);
        std::uint32_t u;
        do {
            u = static_cast<std::uint32_t>(engine()) & mask;
        } while (u >= range);
        return u;
    }

    std::uint32_t getInteger(unsigned int min, unsigned int max) override
    {
        return RandomGenerator::getInteger(min, max);
    }

    std::uint32_t getInteger(std::vector<double> weights) override
    {
        return RandomGenerator::getInteger(std::move(weights));
    }

    // The first output is the low half, the second the high half of a
    // 64-bit fraction; exactly 1.0 only when the sum rounds up to 2^64.
    double getReal() override
    {
        ++draws;
        return engineFraction();
    }

    // Uncounted access for the gene-flow simulations: one raw output, and a
    // fraction made from two outputs exactly as getReal makes it.
    std::uint32_t engineOutput() { return static_cast<std::uint32_t>(engine()); }
    double engineFraction()
    {
        const double low = static_cast<double>(static_cast<std::uint32_t>(engine()));
        const double high = static_cast<double>(static_cast<std::uint32_t>(engine()));
        return (low + high * 4294967296.0) / 18446744073709551616.0;
    }

private:
    std::mt19937 engine;  // the Mersenne Twister state (624 words and a position)
};

// The process-wide generator, built when libjx_stat is loaded.
extern RandomCpp11 Random;

} // namespace jx_lib
