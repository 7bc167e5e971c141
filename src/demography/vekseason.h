// Seasonality: are the births, litters or deaths of the view spread evenly
// over the calendar year? Each event counts in the month of its date, the
// twelve monthly counts go through Rayleigh's test, and the counts and the
// test make the report. Season is the base; BirthSeason, LitterSeason and
// DeathSeason choose the events and write one row per event, with the moon
// and the day length on its date, for R.
#pragma once

#include "demography/vekcensus.h"
#include "demography/veklitter.h"
#include "stat/circular.h"

#include <cstdint>
#include <string>
#include <utility>

namespace jx_lib {
class CsvReport;
}

namespace vek {

// Day length in hours at the latitude on the date (first), and the sum over
// `days` following days when days >= 1, else NaN (second).
std::pair<double, double> photoPeriod(double latitude, std::uint64_t date, int days);

class Season : public CensusType {
public:
    // No events, twelve month points, stylesheet "season.xsl".
    Season();
    ~Season() override;

    // The base test ("No animals in list"), then twelve month points,
    // whatever the view's census interval and period. True at once when
    // already done.
    [[nodiscard]] bool initialize() override;
    // Month points: the census settings of the base, kind 2, twelve points.
    void defaultSet() override;
    // "[Season <sex>]", a line per month, then the Rayleigh test.
    void reportConsole() override;
    // ID, MONTH and COUNT of one month.
    void groupReport(const census_result& point) override;
    // The STATISTICS block of the Rayleigh test.
    void trendReport() override;

    // Rayleigh's test over the reported months, which it names "1" to "12".
    // False, keeping the previous result, when there is no event.
    virtual bool trend();
    // Points of the current kind: 366, 52, 12 or 4; 12 for any other kind.
    std::uint32_t getDatePoints() const;

    jx_lib::circular_stat rayleigh;  // result of the last test
    int pointKind = 2;               // index into {366, 52, 12, 4}; 2 = months

protected:
    // The steps each kind's analyse shares: the month points named "0" to
    // "11" (false without points); the R export file
    // EXPORT_PATH/<report>-<sex>.csv opened with the view's comment block and
    // the header (false when it cannot be opened); every count 0; one event
    // of a day counted in its month; the export closed, then false after "No
    // data to analyse" without events, else the test over all twelve months
    // and true.
    [[nodiscard]] bool namePoints();
    [[nodiscard]] bool openExport(jx_lib::CsvReport& file, const std::string& header);
    void zeroCounts();
    void countEvent(std::uint32_t day);
    [[nodiscard]] bool finishCount(jx_lib::CsvReport& file);
};

class BirthSeason : public Season {
public:
    // "Seasonality in births", report "birth_season", all offspring.
    BirthSeason();
    ~BirthSeason() override;

    // The base test, the view's origin and sex, a birth date no coarser than
    // accepted and inside the view's period, a selected birth site, and the
    // viability group.
    bool inAnalysis(const master_data& animal) override;
    // Whether the offspring belongs to the viability group, with the
    // neonatal age NEONATAL_AGE.
    bool inViabilityGroup(const master_data& animal) const;
    // Counts the births by month and writes a row per birth. False without
    // points, when the export cannot be opened, or without births.
    [[nodiscard]] virtual bool analyse();

    OFFSPRING_VIABILITY viability = VIABILITY_ALL;  // which offspring count
};

class LitterSeason : public BirthSeason, public Litter {
public:
    // "Seasonality in litters", report "litter_season".
    LitterSeason();
    ~LitterSeason() override;

    // Forms the litters, counts them by the month of their first birth and
    // writes two rows per litter (dam, sire), with the moon and the day
    // length on the conception date (first birth - IMPLANTATION days).
    [[nodiscard]] bool analyse() override;
};

class DeathSeason : public Season {
public:
    // "Seasonality in deaths", report "death_season".
    DeathSeason();
    ~DeathSeason() override;

    // The base test, the view's origin and sex, a death (not lost to
    // follow-up) no coarser than accepted, inside the view's period, at a
    // selected site.
    bool inAnalysis(const master_data& animal) override;
    // Counts the deaths by month, neonatal deaths only when the view uses
    // neonates, and writes a row per death. False after "No animals in
    // list" for an empty list, and as the births.
    [[nodiscard]] bool analyse();
};

} // namespace vek
