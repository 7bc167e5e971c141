// The population census: which animals of the view it looks at, whether one
// is present at a census date (alive, of the view's ages, at a selected
// deme), the count at every census date and its console listing.
#include "demography/vekcensus.h"
#include "demography/vekcensus_internal.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <iomanip>
#include <iostream>

namespace vek {

Census::Census()
{
    title = "Population census";
    reportName = "census";
    trimEmpty = true;
}

Census::~Census() = default;

bool Census::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && isInSexView(animal) &&
           animal.birth.date < View.endDate && (animal.death.date == 0 || animal.death.date >= View.startDate);
}

bool Census::inCensus(const master_data& animal, std::uint32_t date) const
{
    if (!isLiving(animal, date))
        return false;
    if (!std::isnan(View.lowAge) && !std::isnan(View.highAge)) {
        const double age = static_cast<double>(date - animal.birth.date);
        if (age < View.lowAge || age > View.highAge)
            return false;
    }
    return View.everyDeme() || MetaPop.isMemberSelected(currentDeme(animal, date));
}

bool Census::analyse()
{
    if (pointCount == 0)
        return !vekError("No census points defined");
    records = census_detail::countAnimals(
        censusPoints, [this](const master_data& animal) { return inAnalysis(animal); },
        [this](const master_data& animal, const census_result& point) { return inCensus(animal, point.start); });
    // Partial counts are neither exported nor reported.
    if (jx_lib::interrupted())
        return false;
    firstPoint = 0;
    lastPoint = static_cast<std::uint32_t>(censusPoints.size());
    if (exportResults)
        (void)exportToR();
    return true;
}

void Census::reportConsole()
{
    const int width = census_detail::countWidth(censusPoints);
    jx_lib::TextStream out;
    out << "[" << getEnumName(View.sex) << " census]\n"
        << "Census date | count \n"
        << "------------+-------\n";
    for (const census_result& point : censusPoints)
        out << std::left << std::setw(11) << isoDay(point.start) << " | "
            << std::right << std::setw(width) << point.count << "\n";
    out << "\n";
    jx_lib::display(out.str());
    std::cout.flush();
}

} // namespace vek
