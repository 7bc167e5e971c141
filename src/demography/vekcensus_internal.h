// Small helpers the census, event and season units share: the width of the
// count column of their console listings, and the count over the animal list
// with its progress bar.
#pragma once

#include "demography/vekcensus.h"
#include "base/vekanimals.h"
#include "udf/interrupt.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::census_detail {

// Digits of the largest count, at least 1.
inline int countWidth(const std::vector<census_result>& points)
{
    std::size_t width = 1;
    for (const census_result& point : points)
        width = std::max(width, std::to_string(point.count).size());
    return static_cast<int>(width);
}

// Sets every count to 0, then, for every record of Animals that takes part,
// raises the count of each point the record belongs to. Returns the number
// of records that took part. Stops at an interrupt, the counts then partial:
// a daily interval makes this hundreds of passes over a large studbook.
template <typename TakesPart, typename AtPoint>
std::int32_t countAnimals(std::vector<census_result>& points, TakesPart takesPart, AtPoint atPoint)
{
    for (census_result& point : points)
        point.count = 0;
    std::int32_t records = 0;
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    for (const master_data& animal : Animals.records) {
        if (jx_lib::interrupted())
            break;
        if (takesPart(animal)) {
            ++records;
            for (census_result& point : points)
                if (atPoint(animal, point))
                    ++point.count;
        }
        bar.progress();
    }
    bar.end();
    return records;
}

} // namespace vek::census_detail
