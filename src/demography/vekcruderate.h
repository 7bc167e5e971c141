// Crude rates read from census reports: the growth of the population from
// one census date to the next, with geometric means over the rest of the
// series. CrudeRate reads the census records back (ReadCensus) and writes the
// report; CrudeGrowthRate is the kind the engine runs; CrudeBirthRate and
// CrudeDeathRate divide by a second count that no census report fills yet.
#pragma once

#include "base/vekreport.h"
#include "demography/vekcensus.h"
#include "udf/jx_xmlparser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vek {

// One census record read back.
struct result_rate {
    std::string group;               // the census point's ID text
    std::string date;                // its CENSUS_DATE text
    std::uint64_t count = 0;         // its COUNT
    std::uint64_t secondCount = 0;   // no element of the census report fills it
};

// Reads a census report: one result_rate per GROUP, with the texts of ID
// and CENSUS_DATE (each whole, without its leading white space) and the
// COUNT read as a decimal integer. A GROUP without
// CENSUS_DATE repeats the date before. The view the census was counted for
// comes from the report's VIEW blocks.
class ReadCensus final : public jx_lib::XmlEvent<std::vector<result_rate>> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnCharacterData(const char* text, int length) override;
    void OnEndElement(const char* name) override;
    // Appends the records read.
    void exportData(std::vector<result_rate>& records) const;

    ViewRecorder view;  // the report's VIEW blocks

private:
    result_rate record_;        // the record being built
    std::uint32_t countSlot_ = 0;  // which count COUNT fills: 0 the first
};

class CrudeRate : public CensusType {
public:
    // Title, report and group label "Crude rate"/"crude_rate"; no stylesheet.
    CrudeRate();
    ~CrudeRate() override;

    // Appends the records of the census report `file` ("~" made the home
    // folder) and reports them all; censusFile names the file and censusView
    // the view the report records. False after
    // "Cannot open <file>" for an empty name, and after the parser's line
    // (the file, and the line and column of the break) for a document that
    // breaks off, which adds no record. A missing or unreadable file gives
    // no records and no message.
    [[nodiscard]] bool importData(const std::string& file);
    // One geometric mean per reported record: of the rates from the record
    // to the last but one; NaN where the record's own rate is NaN, and for
    // the last record.
    void geometricMean();
    // "Writing report", then REPORT_PATH/<report>-<sex>.xml: the frame
    // without view, the census files, one GROUP per record.
    void reportXml() override;
    // ID, CENSUS_DATE, RATE and GM of one record.
    void groupRate(const std::string& group, const std::string& date, double rate, double mean);
    // The elements naming the files read; none here.
    virtual void censusFiles();

    std::vector<result_rate> censusRecords;  // records read, in file order
    std::vector<double> geometricMeans;      // one per reported record
    std::string censusFile;                  // the census report read; "" before importData
    recorded_view censusView;                // the view censusFile was counted for; empty before importData

protected:
    // False after "No census data available" without records.
    [[nodiscard]] bool haveRecords() const;
    // What every kind's analyse does: false without records; else the
    // clock restarted, the kind's rates computed, the clock stopped.
    [[nodiscard]] bool runTimed(const std::function<bool()>& computeRate);
    // The birth and death rates' pairs: (i, count / second count) for the
    // records after the first, 0 for a count of 0.
    void addRatioPairs();
    // The rate of record i: y of pair i, NaN past the pairs.
    double rateOf(std::size_t i);
};

class CrudeGrowthRate : public CrudeRate {
public:
    // "Crude growth rate", report "growth_rate", group label "Census date".
    CrudeGrowthRate();
    ~CrudeGrowthRate() override;

    // NaN for the first record, then count / count before (0 after a count
    // of 0); the R export REPORT_PATH/growth_rate-<sex>.csv, headed by
    // censusView; the means.
    [[nodiscard]] bool computeRate();
    // "No census data available" and false without records.
    [[nodiscard]] bool analyse();
    void censusFiles() override;
};

class CrudeBirthRate : public CrudeRate {
public:
    // "Crude birth rate", report "crude_birth", group label "Census date".
    CrudeBirthRate();
    ~CrudeBirthRate() override;

    // count / second count from the second record on (0 for a count of 0);
    // the means.
    [[nodiscard]] bool computeRate();
    [[nodiscard]] bool analyse();
    void censusFiles() override;

    std::string birthFile;  // the second file; nothing fills it
};

class CrudeDeathRate : public CrudeRate {
public:
    // "Crude death rate", report "crude_death", group label "Census interval".
    CrudeDeathRate();
    ~CrudeDeathRate() override;

    // As the birth rate, then the rates listed on the console and exported to
    // EXPORT_PATH/crude_death.csv.
    [[nodiscard]] bool computeRate();
    [[nodiscard]] bool analyse();
    void censusFiles() override;

    std::string deathFile;  // the second file; nothing fills it or reports it
};

} // namespace vek
