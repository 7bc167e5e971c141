// The common base of every demographic analysis: the analysis protocol of
// vek::Analysis plus what the demographic analyses share, namely one XML
// report writer, a store of one measured value per animal for the R exports,
// the bootstrap settings of the age-class tables, the default test of which
// animals take part, and the hook that writes measured values back into the
// species' biology settings.
#pragma once

#include "base/vekanalysis.h"
#include "base/vekreport.h"

#include <cstdint>
#include <map>
#include <string>

namespace vek {

struct master_data;

// Not a pseudo individual, its maternal generation and its inbreeding
// coefficient within the view's ranges, its taxon and its user-field values
// selected by the view: the test of every animal a demographic analysis
// looks at, also of one that is not its own subject (a litter's dam).
bool inDemographyView(const master_data& animal);

class Demography : public Analysis {
public:
    // Title "Demography", bootstrap on with 999 resamples, no values.
    Demography();
    ~Demography() override;

    // Whether a record of Animals takes part: inDemographyView. Every
    // override calls this first and adds its own conditions.
    virtual bool inAnalysis(const master_data& animal);
    // Writes measured values into LifeHistory; the base has none to write
    // and answers true. The engine does not look at the answer.
    virtual bool updateLifeHistory();

    ReportWriter reportWriter;                       // writes the analysis' XML report
    std::multimap<std::string, double> animalValues; // studbook id -> one measured value; ids in byte order
    bool bootstrap = true;                           // the age-class tables run their bootstrap
    std::uint64_t resamples = 999;                   // bootstrap resamples of the age-class tables
};

} // namespace vek
