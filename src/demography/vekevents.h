// The event counts: for every census interval of the view, how many animals
// of the view had an event in it. CensusEvent counts, reports and lists;
// each kind decides which animals take part (inAnalysis) and whether an
// animal's event falls into an interval (inEvent): births, deaths, neonatal
// deaths, immigration into the view's selected demes and emigration out of
// them.
#pragma once

#include "base/vekglobal.h"
#include "demography/vekcensus.h"
#include "udf/jx_datetime.h"

namespace vek {

class CensusEvent : public CensusType {
public:
    // Title "Events during interval", report "events", group name
    // "Event date", stylesheet "event.xsl".
    CensusEvent();
    ~CensusEvent() override;

    // One interval of the XML report: ID, START_DATE (its first day),
    // END_DATE (the next census date) and COUNT in a GROUP.
    void groupReport(const census_result& point) override;
    // "[<sex> <group name>]", the column heads and one line "[start,end) |
    // count" per census interval.
    void reportConsole() override;

    // Whether the animal's event lies in the interval [start, end); every
    // animal's does here.
    virtual bool inEvent(const master_data& animal, jx_lib::DateSpan interval);
    // Counts, per census interval, the animals of the analysis whose event
    // falls into it, reports every interval and writes the R export. False
    // after "No census points defined" without points, and at an interrupt,
    // which stops the count and writes nothing.
    [[nodiscard]] virtual bool analyse();
};

class Births : public CensusEvent {
public:
    Births();
    // Of the view's sex and origin, birth date accurate enough, in the
    // view's period and at a selected deme.
    bool inAnalysis(const master_data& animal) override;
    bool inEvent(const master_data& animal, jx_lib::DateSpan interval) override;
};

class Deaths : public CensusEvent {
public:
    Deaths();
    // Of the view's sex, died (not lost to follow-up) with an end date
    // accurate enough, in the view's period and at a selected deme.
    bool inAnalysis(const master_data& animal) override;
    bool inEvent(const master_data& animal, jx_lib::DateSpan interval) override;
};

class NeonateDeaths : public CensusEvent {
public:
    NeonateDeaths();
    // Of the view's sex, both dates accurate enough, died within the
    // biology's NEONATAL_AGE and at a selected deme.
    bool inAnalysis(const master_data& animal) override;
    bool inEvent(const master_data& animal, jx_lib::DateSpan interval) override;
};

class Immigration : public CensusEvent {
public:
    // Origin all: report "immigration-all".
    Immigration();
    // Of the view's sex.
    bool inAnalysis(const master_data& animal) override;
    // Alive at the interval's start and, within the interval, arrived from
    // outside the selected demes into one of them (origin wild-born: its
    // first event within the interval is a capture from the wild).
    bool inEvent(const master_data& animal, jx_lib::DateSpan interval) override;
    // The origin counted and the report name "immigration-<origin name>".
    void setOrigin(BIRTH_TYPE value);

    BIRTH_TYPE origin = ORIGIN_ALL;  // ORIGIN_WILD counts captures; the others arrivals
};

class Emigration : public CensusEvent {
public:
    Emigration();
    // Of the view's sex.
    bool inAnalysis(const master_data& animal) override;
    // Alive at the interval's start and, within the interval, released or
    // moved from a selected deme to one that is not selected.
    bool inEvent(const master_data& animal, jx_lib::DateSpan interval) override;
};

} // namespace vek
