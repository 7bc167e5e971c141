// The censored fecundity data: per parent, a row at each offspring's birth
// and a closing row at the end of its observation (the view's end, its own
// end, or its move out of the selected demes). Each parent's offspring come
// from the offspring index in birth order, so the rows never depend on the
// order an earlier command left the pedigree in.
#include "demography/vekkaplanmeier.h"
#include "demography/veklifespan_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "udf/interrupt.h"
#include "udf/jx_datetime.h"
#include "udf/progress_bar.h"

namespace vek {
using lifespan_detail::daysBetween;

KMFecundity::KMFecundity()
{
    title = "Censored Fecundity Data";
    reportName = "kmfecundity";
    for (const char* name : {"BIRTHSITE", "F", "G", "INBRED", "KIDS", "LOCATION", "REARING", "SEX", "TAXON"})
        covariates[name] = true;
}

KMFecundity::~KMFecundity() = default;

// Unlike offspringInAnalysis, a parent must have a non-zero birth date, and the period includes
// both of its ends.
bool KMFecundity::parentInAnalysis(const master_data& parent)
{
    return Demography::inAnalysis(parent) && isInSexView(parent) &&
           parent.birth.date != 0 && isInDates(parent.birth.date, View.period(), "[]") &&
           accurateEnough(parent.birth.accuracy, View.birthAccuracy) &&
           MetaPop.isMemberSelected(parent.birth.location);
}

// The period excludes its end, and neither sex nor breeder status is tested, so an offspring born
// on the view's end date is not counted.
bool KMFecundity::offspringInAnalysis(const master_data& offspring)
{
    return accurateEnough(offspring.birth.accuracy, View.birthAccuracy) &&
           isInDates(offspring.birth.date, View.period(), "[)") && MetaPop.isMemberSelected(offspring.birth.location);
}

// The five fixed cells come first, the last one passed false; each enabled covariate then writes
// its own separator before its cell, in the map's name order. F takes 3 decimals here.
bool KMFecundity::writeEvent(const master_data& parent, unsigned int startAge, unsigned int time, short event,
                             long long location, short kids)
{
    file.cell(parent.id, true);
    file.cell(isoDay(parent.birth.date), true);
    file.cell(static_cast<int>(startAge), true);
    file.cell(static_cast<int>(time), true);
    file.cell(event, false);
    for (const auto& [name, on] : covariates) {
        if (!on)
            continue;
        file.fileStream << file.separator();
        if (name == "BIRTHSITE")
            file.cell(MetaPop.getMemberName(parent.birth.location), false);
        else if (name == "F")
            file.cellOrMissing(parent.inbreeding, 3, false);
        else if (name == "G")
            file.cellOrMissing(static_cast<double>(parent.generation[2]), 0, false);
        else if (name == "INBRED")
            output_detail::inbredCell(file, parent.inbreeding, false);
        else if (name == "KIDS" && kids < 0)
            file.missingCell(false);  // the closing row counts no offspring
        else if (name == "KIDS")
            file.cell(kids, false);
        else if (name == "LOCATION")
            file.cell(MetaPop.getMemberName(location), false);
        else if (name == "REARING")
            file.cell(getEnumName(parent.rearing), false);
        else if (name == "SEX")
            file.cell(getEnumName(parent.sex), false);
        else if (name == "TAXON")
            file.cell(Subspecies.getName(parent.taxon), false);
    }
    file.writeEol();
    return true;
}

bool KMFecundity::analyse()
{
    // When openExport fails nothing else runs; otherwise file stays open across every writeEvent
    // call until fileClose.
    if (!output_detail::openExport(file, exportPath, reportFileName(), createHeader()))
        return false;
    const lifespan_detail::OffspringIndex offspringOf;
    jx_lib::ProgressBar bar(Animals.records.size(), "");
    // n is taken before the loop, so the walk covers only the records present at its start.
    for (std::size_t i = 0, n = Animals.records.size(); i < n; ++i) {
        // Left open, the cut export is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        bar.progress();
        const master_data& parent = Animals.records[i];
        if (!parentInAnalysis(parent))
            continue;
        // A living parent is observed to the view's end even when it was removed earlier. For any
        // other parent the death date is used, unless a removal on or before the view's end
        // replaces it; e.g. death 5000, removal 4000 and end 6000 give 4000.
        const std::uint32_t removal = removalDemeView(parent);
        std::uint32_t end = View.endDate;
        if (!isLiving(parent, View.endDate)) {
            end = parent.death.date;
            if (removal != 0 && removal <= View.endDate)
                end = removal;
        }
        const auto observed = daysBetween(parent.birth.date, end);
        // An end before the parent's birth gives no observed time, and the parent gets no row.
        if (!observed)
            continue;
        // The deme the day before the end is the starting location of the closing row.
        long long location = currentDeme(parent, end - 1);
        // A non-breeder gets one censored row with KIDS 0 and no offspring walk.
        if (!parent.breeder) {
            writeEvent(parent, 0, *observed, 0, location, 0);
            continue;
        }
        short kids = 0;
        for (const master_data* offspring : offspringOf.of(parent, View.sex)) {
            if (!offspringInAnalysis(*offspring))
                continue;
            const auto age = daysBetween(parent.birth.date, offspring->birth.date);
            if (!age)
                continue;
            // An offspring born after the removal stops the walk, and the closing row takes the
            // deme of the day before removal. The test is strict, so an offspring born on the
            // removal day is still counted.
            if (removal != 0 && removal < offspring->birth.date) {
                location = currentDeme(parent, removal - 1);
                break;
            }
            ++kids;
            // Each counted offspring's birth deme becomes the location for its own row and, unless
            // a later removal replaces it, for the closing row.
            location = offspring->birth.location;
            writeEvent(parent, 0, *age, 1, location, kids);
        }
        // The closing row is written even when no offspring was counted; its KIDS of -1 is written
        // as a missing cell.
        writeEvent(parent, 0, *observed, 0, location, -1);
    }
    bar.end();
    // The result is that of closing the file.
    return file.fileClose();
}

} // namespace vek
