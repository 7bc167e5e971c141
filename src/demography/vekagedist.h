// The age distribution: the living animals of the view at its monitor date,
// counted per age class or stage, as an XML report, a console table and a
// data file for R. It is also the base of the fecundity, mortality and life
// tables, which reuse its class report and its slots.
#pragma once

#include "demography/vekagegroup.h"

namespace vek {

// The report name of the age distribution.
inline constexpr const char* kAgeReportName = "age";

// reportName, "-", View's monitor date as YYYYMMDD, "-" and the name of
// View's sex: the base name of the age distribution's report and export,
// and so the name under which the Leslie matrix finds its starting counts.
std::string datedReportName(const std::string& reportName);

class AgeDistribution : public AgeGroup {
public:
    // Title "Age-class distribution", report "age", stylesheet "age.xsl".
    AgeDistribution();
    ~AgeDistribution() override;

    // Age model, class width and count from the view.
    void defaultSet() override;
    void writeResults() override;
    // REPORT_PATH/age-<monitor date YYYYMMDD>-<sex>.xml.
    void reportXml() override;
    // "[Age distribution in <sex>]" and one line per class.
    void reportConsole() override;
    // Alive at the monitor date, the base test, at a selected deme on that
    // date, and birth and end dates no coarser than the view accepts.
    bool inAnalysis(const master_data& animal) override;

    // Counts the animals into the classes: an animal of unknown sex counts
    // one half under the view's "equal" handling, an animal past the last
    // class counts in the last, an animal of unknown birth date in none.
    // Writes the R export when exportResults is set. True.
    virtual bool analyse();
    // One class as a GROUP of the open report: ID and COUNT.
    virtual void groupReport(const age_group& group);
    // EXPORT_PATH/age-<YYYYMMDD>-<sex>.csv: the view's comment block and one
    // row (class index, count) per class. False when the file could not be
    // written.
    virtual bool exportToR();

protected:
    // "age-20190305-female": the report name, the monitor date and the sex.
    std::string datedFileName() const;
};

} // namespace vek
