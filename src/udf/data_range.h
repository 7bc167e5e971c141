// A pair of bounds with a membership test under the four bracket kinds
// "()", "(]", "[)" and "[]". Used as confidence range, biological range and,
// as DataRange<unsigned>, as a period of day numbers.
#pragma once

#include <string>

namespace jx_lib {

template <typename T>
class DataRange {
public:
    // Bounds start at zero so a range read before it is set is still defined.
    DataRange() = default;
    DataRange(T lowerBound, T upperBound) : lower(lowerBound), upper(upperBound) {}

    // Set one bound, or both (lower first).
    void setLower(T x) { lower = x; }
    void setUpper(T x) { upper = x; }
    void setRange(T lowerBound, T upperBound)
    {
        setLower(lowerBound);
        setUpper(upperBound);
    }
    T getLower() const { return lower; }
    T getUpper() const { return upper; }

    // True when value lies between the bounds under the bracket kind: "(" and
    // ")" exclude a bound, "[" and "]" include it. Any other kind text is
    // false, not an error. A range whose lower bound exceeds its upper bound
    // holds no value under any kind.
    bool isInRange(T value, std::string kind) const
    {
        if (kind == "()")
            return lower < value && value < upper;
        if (kind == "(]")
            return lower < value && value <= upper;
        if (kind == "[)")
            return lower <= value && value < upper;
        if (kind == "[]")
            return lower <= value && value <= upper;
        return false;
    }

    T lower{};  // lower bound; 0 when not set
    T upper{};  // upper bound; 0 when not set
};

} // namespace jx_lib
