// The mortality table: the pool of animals followed, the exposure and death
// of each in the classes, the rates, and the bootstrap over the pool.
//
// Design notes. Each pool animal's exposure (entry and exit class, their
// shares and whether it died) and sex weight are worked out once, by
// observed; the observed table and every resample add them, so the
// bootstrap's numbers are those of calling animalAtRisk for every drawn
// animal. A resample starts from the rows of the observed table; a drawn
// animal's share of a class past them is dropped, and a resample's empty
// top classes are trimmed before its rates are written, so they record
// nothing for it. Without fractional shares (no prorating, or stages) a
// drawn animal is added in constant time (WholeExposures).
#include "demography/vekmortality.h"
#include "demography/vekexposure_internal.h"
#include "demography/vekoutput_internal.h"

#include "base/vekerror.h"
#include "base/veknames.h"
#include "base/vekreport.h"
#include "stat/random.h"
#include "udf/interrupt.h"
#include "udf/progress_bar.h"

namespace vek {
using exposure_detail::animalExposure;
using exposure_detail::exposure;
using exposure_detail::kNaN;

namespace {

// Half an animal of unknown sex, unless the view counts every sex.
double sexWeight(const master_data& animal)
{
    return animal.sex == SEX_UNKNOWN && View.sex != SEX_ALL ? 0.5 : 1.0;
}

} // namespace

MortalityTable::MortalityTable()
{
    title = "Age-specific mortality rates";
    reportName = "mortality";
    reportWriter.styleSheet = "mortality.xsl";
    bootstrap = true;
    resamples = 999;
}

MortalityTable::~MortalityTable() = default;

bool MortalityTable::initialize()
{
    if (initialized)
        return true;
    if (!Analysis::initialize())
        return false;
    if (classCount == 0)
        return !vekError("No maximum class defined");
    if (!exposure_detail::buildClassRows(*this, mortality))
        return false;
    initialized = true;
    return true;
}

bool MortalityTable::setClassName()
{
    return exposure_detail::nameRows(mortality, "No mortality classes defined");
}

bool MortalityTable::inAnalysis(const master_data& animal)
{
    return Demography::inAnalysis(animal) && exposure_detail::inPeriodView(animal);
}

bool MortalityTable::createCohort()
{
    resampling.reservePool(Animals.records.size());
    for (auto animal = Animals.records.begin(); animal != Animals.records.end(); ++animal) {
        // Without a birth date an animal has no age, so no class to be at
        // risk in.
        if (animal->birth.date == 0)
            continue;
        if (View.handleUnknownSex == HANDLE_IGNORE && View.sex != SEX_UNKNOWN && animal->sex == SEX_UNKNOWN)
            continue;
        if (!inAnalysis(*animal))
            continue;
        if (!isInSex(animal->sex, {View.sex, SEX_UNKNOWN}))
            continue;
        resampling.addToPool(animal);
    }
    cohortSize = resampling.pool.size();
    return true;
}

bool MortalityTable::animalAtRisk(const master_data& animal)
{
    const exposure e = animalExposure(*this, animal, prorating);
    exposure_detail::addExposure(mortality, e, sexWeight(animal), true, &vek::mortality::atRisk,
                                 &vek::mortality::died);
    return e.counted;
}

void MortalityTable::addAnimal(std::size_t i)
{
    exposure_detail::addExposure(mortality, exposures_[i], weights_[i], true, &vek::mortality::atRisk,
                                 &vek::mortality::died);
}

bool MortalityTable::analyse()
{
    restartClock();
    observed();
    if (bootstrap && !bootstrapQx(resamples))
        return false;
    return !jx_lib::interrupted();
}

bool MortalityTable::observed()
{
    for (vek::mortality& row : mortality) {
        row.atRisk = 0;
        row.died = 0;
        row.qx = 0;
        row.mean = kNaN;
        row.lower = kNaN;
        row.upper = kNaN;
    }
    const std::vector<cohort_entry>& pool = resampling.pool;
    exposures_.resize(pool.size());
    weights_.resize(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
        exposures_[i] = animalExposure(*this, *pool[i], prorating);
        weights_[i] = sexWeight(*pool[i]);
        addAnimal(i);
    }
    computeRates();
    observedMortality = mortality;
    return true;
}

bool MortalityTable::computeRates()
{
    removeUpperZero();
    for (vek::mortality& row : mortality) {
        if (row.atRisk > 0) {
            row.qx = row.died / row.atRisk;
            row.variance = (1 - row.qx) * row.qx / row.atRisk;
        } else {
            row.qx = 0;
        }
    }
    return true;
}

bool MortalityTable::removeUpperZero()
{
    while (mortality.size() > 1 && !(mortality.back().atRisk > 0))
        mortality.pop_back();
    return true;
}

bool MortalityTable::bootstrapQx(std::uint64_t n)
{
    const std::vector<cohort_entry>& pool = resampling.pool;
    // Without a pool or a sample file (which says why) the bootstrap fields
    // stay NaN; the table itself stands.
    if (pool.empty())
        return true;
    if (n == 0)
        n = 999;
    resamples = n;
    if (!resampling.fileOpen())
        return true;
    const unsigned int maxIndex = static_cast<unsigned int>(pool.size() - 1);
    const bool whole = exposure_detail::WholeExposures::usable(exposures_);
    exposure_detail::WholeExposures sums;
    bool written = true;
    jx_lib::ProgressBar bar(n, "");
    for (std::uint64_t resample = 0; written && resample < n && !jx_lib::interrupted(); ++resample) {
        mortality = observedMortality;
        for (vek::mortality& row : mortality) {
            row.atRisk = 0;
            row.died = 0;
            row.qx = 0;
            row.mean = 0;
            row.lower = 0;
            row.upper = 0;
        }
        if (whole) {
            sums.reset(mortality.size());
            for (std::size_t draw = 0; draw < pool.size(); ++draw) {
                const std::uint32_t i = jx_lib::Random.getInteger(maxIndex);
                sums.add(exposures_[i], weights_[i], true);
            }
            sums.flush(mortality, &vek::mortality::atRisk, &vek::mortality::died);
        } else {
            for (std::size_t draw = 0; draw < pool.size(); ++draw)
                addAnimal(jx_lib::Random.getInteger(maxIndex));
        }
        computeRates();
        for (std::size_t k = 0; written && k < mortality.size(); ++k)
            written = resampling.writeRecord(static_cast<std::uint16_t>(k), mortality[k].qx);
        bar.progress();
    }
    written = resampling.fileClose() && written;
    if (!written || jx_lib::interrupted())
        return false;
    if (!exposure_detail::summariseClasses(resampling, observedMortality))
        return false;
    bar.end();
    return output_detail::exportSamples(resampling, exportPath, "bootstrap-Qx-" + getEnumName(View.sex) + ".csv");
}

} // namespace vek
