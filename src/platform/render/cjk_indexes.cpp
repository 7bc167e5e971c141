// The indexes as the decoders read them: each generated table of runs is
// spread once, on first use, into a plain array with one letter per pointer,
// so a lookup is one subscript. Function-local statics make the first use
// safe from any thread.
#include "platform/render/cjk_indexes_internal.h"

#include <algorithm>
#include <vector>

namespace jx_lib {

namespace {

std::vector<char32_t> spread(const std::int32_t* runs, std::size_t size)
{
    std::vector<char32_t> letters;
    std::int32_t letter = 0;
    for (std::size_t at = 0; at + 1 < size;) {
        const auto first = static_cast<std::size_t>(runs[at]);
        const auto length = static_cast<std::size_t>(runs[at + 1]);
        at += 2;
        letters.resize(first + length, 0);
        for (std::size_t i = 0; i < length && at < size; ++i, ++at) {
            letter += runs[at];
            letters[first + i] = static_cast<char32_t>(letter);
        }
    }
    return letters;
}

const std::vector<char32_t>& letters(cjk_index index)
{
    static const std::vector<char32_t> jis0208 = spread(kJis0208Runs, kJis0208RunsSize);
    static const std::vector<char32_t> jis0212 = spread(kJis0212Runs, kJis0212RunsSize);
    static const std::vector<char32_t> eucKr = spread(kEucKrRuns, kEucKrRunsSize);
    static const std::vector<char32_t> gb18030 = spread(kGb18030Runs, kGb18030RunsSize);
    static const std::vector<char32_t> big5 = spread(kBig5Runs, kBig5RunsSize);
    switch (index) {
    case cjk_index::jis0208: return jis0208;
    case cjk_index::jis0212: return jis0212;
    case cjk_index::euc_kr: return eucKr;
    case cjk_index::gb18030: return gb18030;
    case cjk_index::big5: break;
    }
    return big5;
}

} // namespace

cjk_index_letters cjkIndexLetters(cjk_index index)
{
    const std::vector<char32_t>& table = letters(index);
    return {table.data(), table.size()};
}

char32_t gb18030RangesLetter(std::uint32_t pointer)
{
    if ((pointer > 39419 && pointer < 189000) || pointer > 1237575)
        return 0;
    // The one four-byte letter the ranges do not give.
    if (pointer == 7457)
        return 0xE7C7;
    const cjk_range* end = kGb18030Ranges + kGb18030RangesSize;
    const cjk_range* after = std::upper_bound(kGb18030Ranges, end, pointer,
        [](std::uint32_t p, const cjk_range& range) { return p < range.pointer; });
    const cjk_range& range = after[-1]; // the first range starts at pointer 0
    return range.letter + (pointer - range.pointer);
}

} // namespace jx_lib
