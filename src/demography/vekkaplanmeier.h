// Censored time-to-event data for survival analysis in R; no statistics and
// no XML report. KMSurvival writes one row per animal, the time from birth
// to death or to censoring, with covariates some of which come from its
// litter. KMFecundity writes, per parent, one row per offspring (time from
// the parent's birth to the offspring's) and one closing row at the end of
// the parent's observation. Both files are <exportPath>/<name>-<sex>.csv.
#pragma once

#include "demography/vekdemography.h"
#include "demography/veklitter.h"
#include "report/csv_report.h"

#include <cstdint>
#include <map>
#include <string>

namespace vek {

class KaplanMeier : public Demography {
public:
    // Title "Censored Data", report "kaplan-meier", no covariates.
    KaplanMeier();
    ~KaplanMeier() override;

    // "ID|BIRTHDATE|STARTAGE|TIME|EVENT", then "|" and each covariate that is
    // switched on, in name order.
    std::string createHeader() const;

    std::map<std::string, bool> covariates;  // covariate column -> written; byte order
};

class KMSurvival : public KaplanMeier, public Litter {
public:
    // Title "Censored Survival Data", report "kmsurvival"; BIRTHSITE, BREEDER,
    // DAM, DAM_AGE, DAM_F, F, G, INBRED, LITTER_ID, LITTER_SIZE, LOCATION,
    // REARING, SEX, SIRE_F and TAXON on.
    KMSurvival();
    ~KMSurvival() override;

    // Demography's test, then: of the view's sex, born in the view's period
    // (both ends included) with a birth date and an end date no coarser than
    // the view accepts, at a selected deme, and no neonatal death unless the
    // view uses neonates. An animal without a birth date or with an end
    // before its birth has no time and never takes part.
    bool inAnalysis(const master_data& animal) override;
    // Forms the litters over every origin, then writes one row per animal
    // that takes part, in list order: alive at the view's end, died (EVENT 1),
    // lost to follow-up or moved out of the selected demes (EVENT 0); a
    // stillbirth (TIME 0) only with the stillbirth switch. False when the
    // file cannot be written (an empty EXPORT_PATH is said).
    [[nodiscard]] bool analyse();

    bool stillbirth = false;  // stillborn animals get a row (export survival stillbirth)
};

class KMFecundity : public KaplanMeier {
public:
    // Title "Censored Fecundity Data", report "kmfecundity"; BIRTHSITE, F, G,
    // INBRED, KIDS, LOCATION, REARING, SEX and TAXON on.
    KMFecundity();
    ~KMFecundity() override;

    // Demography's test, of the view's sex, born in the view's period (both
    // ends included) with a birth date no coarser than the view accepts, at a
    // selected deme. An animal without a birth date never takes part.
    bool parentInAnalysis(const master_data& parent);
    // Birth date no coarser than the view accepts, born in the view's period
    // (its end excluded), at a selected deme.
    bool offspringInAnalysis(const master_data& offspring);
    // One row of the parent: ID, BIRTHDATE, STARTAGE, TIME, EVENT and the
    // covariates, KIDS the count given, LOCATION the deme given. True.
    bool writeEvent(const master_data& parent, unsigned int startAge, unsigned int time, short event,
                    long long location, short kids);
    // For every parent that takes part, in list order: a non-breeder gets
    // one censored row (KIDS 0); a breeder one row per offspring of its role
    // in birth order (KIDS 1, 2, ...) up to its removal from the selected
    // demes, then a closing row (KIDS -1). An offspring without a birth date
    // or born before the parent is not counted; a parent whose observation
    // would end before its birth is left out. False when the file cannot be
    // written (an empty EXPORT_PATH is said).
    [[nodiscard]] bool analyse();

    jx_lib::CsvReport file{'"', '\t', "csv"};  // the fecundity file while analyse writes it
};

} // namespace vek
