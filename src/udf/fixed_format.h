// Numbers in fixed notation without string streams: the digits a classic-
// locale stream in fixed mode writes (correctly rounded from the binary
// value, ties to even, "-" on negative zero and on negatives that round to
// zero, "inf" and "-inf"), at a small fraction of a stream's cost. Writers of
// large tables append cell after cell to one reused buffer.
#pragma once

#include <cstddef>
#include <string>

namespace jx_lib {

// Appends the value with `decimals` digits after the point (a negative count
// means 6, as on a stream; 0 writes no point). NaN appends "nan" whatever its
// sign bit; infinities "inf" and "-inf".
void appendFixed(std::string& out, double value, int decimals);

// The most bytes writeShortFixed writes: a sign, 19 integer digits, the
// point and 19 decimals.
constexpr std::size_t kShortFixedMax = 40;

// Writes what appendFixed appends at out, which has room for kShortFixedMax
// bytes, and returns the end; nullptr, with nothing written, for a value
// that needs the long way: NaN, infinities, more than 19 decimals or a
// magnitude of about 9e18 / 10^decimals and above.
char* writeShortFixed(char* out, double value, int decimals);

// appendFixed into a new string.
std::string fixedString(double value, int decimals);

} // namespace jx_lib
