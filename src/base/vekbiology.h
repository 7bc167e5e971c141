// The biology of the open project's species: names, reproductive system and
// season, gestation, implantation, den emergence, litter window and size,
// birth interval, reproductive ages, longevity and neonatal age. Every value
// lives in the configuration's keys (durations and ages in days); the
// analyses read them as limits and write what they observe back.
#pragma once

#include "base/vekglobal.h"
#include "udf/data_range.h"
#include "udf/jx_setcfg.h"

#include <string>

namespace vek {

class Biology : public jx_lib::Configuration {
public:
    // Type "BIOLOGY", file "taxon.biology", no folder, backup on, then
    // initialize(): the object counts as modified from the start.
    Biology();
    // Saves when modified and a folder is set, unless the file is
    // unreadable. Without a folder (no project open) nothing is written, so
    // no stray file lands in the working folder.
    ~Biology() override;

    // Writes every key's default, in the order of the settings file's table.
    void initialize();

    // Configuration::save, refused without a folder: one error line, false.
    [[nodiscard]] bool save() override;

    // Each setter writes its key(s) with fixed type and description and marks
    // the store modified. Sexes other than female and male write nothing.
    void setLatinName(const std::string& name);
    void setCommonName(const std::string& name);
    void setReproductiveSystem(REPRODUCTIVE_SYSTEM system);
    void setReproductiveSeason(REPRODUCTIVE_SEASON season);
    void setGestation(double days);
    void setDenEmerge(double days);
    void setImplantation(double days);
    void setBirthInterval(jx_lib::DataRange<double> days);
    void setBirthDateRange(double days);
    void setMaxLitterSize(int size);
    void setReproductiveAge(SEX sex, jx_lib::DataRange<double> days);
    void setLongevity(SEX sex, double days);
    void setNeonatalAge(double days);

    // Reals read back from their keys; NaN when the text holds no number
    // (a missing key reads as empty).
    double getGestation() const;
    double getDenEmerge() const;
    double getImplantation() const;
    double getBirthDateRange() const;
    double getNeonatalAge() const;
    // MAX_LITTER_SIZE as a decimal integer; 0 when it holds none.
    int getMaxLitterSize() const;
    jx_lib::DataRange<double> getBirthInterval() const;
    // (0, 0) for a sex other than female and male.
    jx_lib::DataRange<double> getReproductiveAge(SEX sex) const;
    // 0 for a sex other than female and male.
    double getLongevity(SEX sex) const;
};

// The biology settings of the process (defined in vekglobal.cpp).
extern Biology LifeHistory;

} // namespace vek
