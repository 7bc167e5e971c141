// The exports of the loaded studbook into files for other tools: the record
// fields of the view's animals (animal_data.csv) and the population pedigree
// (pedigree.csv), both tab-separated for R, and the two fixed-column files
// of the Ravlen population format (STUDBOOK.DAT, STUDBOOK.TRF). Each is an
// analysis object whose one operation writes into exportPath; none writes a
// report.
#pragma once

#include "base/vekanalysis.h"
#include "base/vekanimals.h"
#include "udf/jx_setcfg.h"

#include <map>
#include <string>

namespace vek {

// One record's fields by column name, in byte order of the names: BIRTHDATE,
// BIRTHSITE, DAM, DEATHAGE, DEATHDATE, FCOEF, GENERATION_A, GENERATION_C,
// GENERATION_G, GENERATION_M, SEX, SIRE. DEATHAGE and DEATHDATE are "NA"
// unless the animal died (an end date not lost to follow-up); DEATHAGE is
// also "NA" when the birth date is unknown or after the end. Every other
// missing value is "NA" too: an unknown birth date, a parent that is a
// stand-in (unknown or wild), a coefficient never computed.
std::map<std::string, std::string, jx_lib::map_key<std::string>> masterToMap(master_data& animal);

class ExportField : public Analysis {
public:
    // reportName "animal_data", no sex in the file name.
    ExportField();
    ~ExportField() override;

    // Not a pseudo individual; origin, sex and the two date accuracies
    // within the view; end day inside the view's period, both ends included
    // (so a living animal only when the period has no start); in the view's
    // taxa and user conditions.
    bool inAnalysis(const master_data& animal) const;
    // Writes <exportPath>/animal_data.csv: a header of ID and the
    // masterToMap columns, then one row per animal inAnalysis accepts, in
    // list order; every cell quoted, cells separated by a tab. False after "No animals in
    // list" for an empty list, or after one line naming the file when it
    // cannot be written.
    [[nodiscard]] bool exportToR();
};

class ExportPedigree : public Analysis {
public:
    // reportName "pedigree", no sex in the file name.
    ExportPedigree();
    ~ExportPedigree() override;

    // Writes <exportPath>/pedigree.csv: the header
    // ID|DAM|SIRE|SEX|BIRTHSITE|BIRTHDATE|DEATHDATE|CENSORED|F|G|TAXON|BREEDER
    // and one line per pedigree entry that is no pseudo individual; pseudo
    // parents, unknown dates and an F never computed show as NA. False as
    // exportToR of ExportField.
    [[nodiscard]] bool exportToR();
};

class ExportRavlen : public Analysis {
public:
    // reportName "STUDBOOK", no sex in the file name.
    ExportRavlen();
    ~ExportRavlen() override;

    // Writes <exportPath>/STUDBOOK.DAT (one line per animal of the view's
    // taxa, pseudo records included) and STUDBOOK.TRF (its birth and end
    // lines), each ended by a line "@". An id longer than its 6 columns is
    // written whole, shifting the rest of the line, after a warning naming
    // it (when verbose). False after "No animals in list" for an empty list,
    // or after one line naming a file that cannot be written.
    [[nodiscard]] bool exportData();

    // The one-letter codes of the files: M, F, else U; C, W, else U; A, D,
    // M (week and month), Y, else U.
    static std::string convertSex(SEX sex);
    static std::string convertOrigin(BIRTH_TYPE origin);
    static std::string convertAccuracy(DATE_ACCURACY accuracy);
};

} // namespace vek
