// The two bootstraps of the fecundity table. Over the animals at risk, a
// resample draws as many cohort animals as the cohort holds, with
// replacement, and adds each drawn animal's profile (its exposure and its
// births, worked out once by observed). Over the birth pool, a resample
// replaces every counted birth by a drawn one and leaves the animals at risk
// and the breeders as observed. Either writes mx of every class per resample
// into the sample file of jx_lib::Resampling, summarises each class into
// observedFecundity and exports all values for R, gzip-compressed.
#include "demography/vekfecundity.h"
#include "demography/vekexposure_internal.h"
#include "demography/vekoutput_internal.h"
#include "demography/resampling.h"

#include "base/vekerror.h"
#include "base/veknames.h"
#include "base/vekreport.h"
#include "stat/random.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/progress_bar.h"

namespace vek {

template <typename Sampler>
bool FecundityTable::writeRates(Sampler& sampler)
{
    for (std::size_t k = 0; k < fecundity.size(); ++k)
        if (!sampler.writeRecord(static_cast<std::uint16_t>(k), fecundity[k].mx))
            return false;
    return true;
}

template <typename Sampler>
bool FecundityTable::summarise(Sampler& sampler, const std::string& kind)
{
    return exposure_detail::summariseClasses(sampler, observedFecundity) &&
           output_detail::exportSamples(sampler, exportPath,
                                        "bootstrap-Mx-" + kind + "-" + getEnumName(View.sex) + ".csv");
}

bool FecundityTable::bootstrapRisk(unsigned long r)
{
    jx_lib::Resampling<cohort_entry> sampler;
    // An empty pool leaves the bootstrap fields NaN; the table itself stands.
    if (cohort.empty())
        return vekError("No pool data for bootstrap");
    jx_lib::message("- Bootstrap from animals at risk pool");
    if (r == 0)
        r = 999;
    resamples = r;
    sampler.pool = cohort;
    // The sample file says why it cannot be made; the bootstrap fields then
    // stay unfilled rather than showing limits of nothing.
    if (!sampler.fileOpen())
        return true;
    bool written = true;
    const unsigned int maxIndex = static_cast<unsigned int>(sampler.pool.size() - 1);
    const bool whole = exposure_detail::WholeExposures::usable(exposures_);
    exposure_detail::WholeExposures sums;
    jx_lib::ProgressBar bar(r, "");
    for (unsigned long resample = 0; written && resample < r && !jx_lib::interrupted(); ++resample) {
        sums.reset(whole ? fecundity.size() : 0);
        birthClasses.clear();
        clearCounts();
        unknownSexCount = 0;
        for (std::size_t draw = 0; draw < sampler.pool.size(); ++draw) {
            const std::uint32_t i = jx_lib::Random.getInteger(maxIndex);
            if (whole)
                sums.add(exposures_[i], 1.0, false);
            else
                exposure_detail::addExposure(fecundity, exposures_[i], 1.0, false, &vek::fecundity::atRisk, nullptr);
            const cohort_profile& profile = profiles_[i];
            if (profile.countsBirths)
                countBirths(births_.data() + profile.firstBirth, profile.birthTotal);
        }
        if (whole)
            sums.flush(fecundity, &vek::fecundity::atRisk, nullptr);
        (void)addBirths();
        computeRates();
        written = writeRates(sampler);
        bar.progress();
    }
    bar.end();
    written = sampler.fileClose() && written;
    if (!written || jx_lib::interrupted())
        return false;
    return summarise(sampler, "risk");
}

bool FecundityTable::bootstrapBirth(unsigned long r)
{
    jx_lib::Resampling<std::uint64_t> sampler;
    if (birthClasses.empty())
        return vekError("No pool data for bootstrap");
    jx_lib::message("- Bootstrap from birth pool");
    if (r == 0)
        r = 999;
    resamples = r;
    sampler.pool = birthClasses;
    if (!sampler.fileOpen())
        return true;
    const unsigned int maxIndex = static_cast<unsigned int>(sampler.pool.size() - 1);
    bool written = true;
    jx_lib::ProgressBar bar(r, "");
    for (unsigned long resample = 0; written && resample < r && !jx_lib::interrupted(); ++resample) {
        for (std::uint64_t& cls : birthClasses)
            cls = sampler.pool[jx_lib::Random.getInteger(maxIndex)];
        (void)addBirths();
        computeRates();
        written = writeRates(sampler);
        bar.progress();
    }
    written = sampler.fileClose() && written;
    bar.end();
    if (!written || jx_lib::interrupted())
        return false;
    return summarise(sampler, "birth");
}

} // namespace vek
