// Small helpers the census and event units share: the ISO text of a day
// number and the width of the count column of their console listings.
#pragma once

#include "demography/vekcensus.h"
#include "udf/jx_datetime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::census_detail {

// "2000-01-01" (with the time when the foundation's time flag is on); "" for 0.
inline std::string isoDay(std::uint32_t day)
{
    return jx_lib::julianToISO(day * jx_lib::MS_PER_DAY);
}

// Digits of the largest count, at least 1.
inline int countWidth(const std::vector<census_result>& points)
{
    std::size_t width = 1;
    for (const census_result& point : points)
        width = std::max(width, std::to_string(point.count).size());
    return static_cast<int>(width);
}

} // namespace vek::census_detail
