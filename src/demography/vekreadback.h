// Reading reports back as input: the fecundity and mortality reports become
// the rows of a life table, the age distribution report the starting counts
// of a Leslie projection. The readers select elements by name wherever they
// stand and never look at attributes, but for the report's VIEW blocks,
// which the fecundity and mortality readers keep through a ViewRecorder.
// The names of the reports read back
// are built here too, so every caller finds a report under the name its
// writer gave it.
#pragma once

#include "base/vekreport.h"
#include "udf/jx_xmlparser.h"

#include <string>
#include <vector>

namespace vek {

// One class of a life table. Every column is 0 until a reader or the life
// table fills it.
struct life_table {
    std::string id;       // class label: ID of the first report that has the class
    double atRiskQx = 0;  // animals at risk for mortality (mortality report)
    double atRiskMx = 0;  // animals at risk for fecundity (fecundity report)
    double dx = 0;        // fraction of the cohort dying in the class; NaN in the last class
    double qx = 0;        // mortality rate (mortality report)
    double px = 0;        // survival rate, 1 - qx
    double lx = 0;        // survivorship to the start of the class
    double midLx = 0;     // survivorship at the middle of the class
    double ex = 0;        // life expectancy, in classes
    double mx = 0;        // fecundity rate (fecundity report)
    double lxmx = 0;      // lx x mx
    double cx = 0;        // share of the class in the stable age distribution
    double vx = 0;        // reproductive value
    double vxs = 0;       // reproductive value without discounting
};

// Reads a fecundity report: one row per GROUP with its ID, AT_RISK (into
// atRiskMx) and MX; the last CLASS_WIDTH and STAGE_FILE anywhere in the
// document; the view the report was computed for from its VIEW blocks. The
// text of an element is taken whole, as the parser hands it over, with its
// leading white space dropped; white space alone changes nothing. A number
// is read from the start of its text; text that does not start with one
// reads as 0.
class ReadFecundity : public jx_lib::XmlEvent<std::vector<life_table>> {
public:
    ReadFecundity();
    // A reader is owned and deleted as its own type (ReadXml), and this one
    // is also a base.
    virtual ~ReadFecundity() = default;

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* text, int length) override;
    // Merges the rows read into table by position: a row beyond the table
    // is appended whole; a row already there gets only its at-risk and rate
    // columns overwritten, its label and other columns stay.
    virtual void exportData(std::vector<life_table>& table);

    life_table row;                   // the row between a GROUP's start and end tags
    std::string valueElement = "MX";  // the element that holds the rate
    double classWidth = 0;            // last CLASS_WIDTH read (days); 0 when there is none
    std::string stageFile;            // last STAGE_FILE read; "" when there is none, as by ages
    ViewRecorder view;                // the report's VIEW blocks

protected:
    // Where the rate and the at-risk count of a row go.
    virtual double& rateOf(life_table& target) const;
    virtual double& atRiskOf(life_table& target) const;
};

// Reads a mortality report: as the fecundity reader, with AT_RISK into
// atRiskQx and QX as the rate.
class ReadMortality final : public ReadFecundity {
public:
    ReadMortality();

protected:
    double& rateOf(life_table& target) const override;
    double& atRiskOf(life_table& target) const override;
};

// Reads an age distribution report: every COUNT in document order, and the
// last CLASS_WIDTH and STAGE_FILE.
class ReadAgeDistribution final : public jx_lib::XmlEvent<std::vector<double>> {
public:
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* text, int length) override;
    // Appends the counts read to values.
    void exportData(std::vector<double>& values) const;

    std::string elementName;             // element last started or ended
    std::string valueElement = "COUNT";  // the element that holds a class's count
    double classWidth = 0;               // last CLASS_WIDTH read (days); 0 when there is none
    std::string stageFile;               // last STAGE_FILE read; "" when there is none, as by ages
};

// Whether the class widths (days) of two reports read back differ. A
// difference that is not a number needs a width that is not one; the two
// then count as equal.
bool classWidthsDiffer(double first, double second);

// The number at the start of text (leading white space skipped, the rest
// ignored; "nan" and "inf" included); 0 when it does not start with one.
double readBackNumber(const std::string& text);

// The report another analysis wrote for View's sex, as its reader looks for
// it: reportPath, "/", reportName, "-", the sex name and ".xml"; for example
// readBackName(REPORT_PATH, "fecundity").
std::string readBackName(const std::string& reportPath, const std::string& reportName);
// The age distribution report for View's monitor date and sex:
// reportPath + "/age-YYYYMMDD-<sex>.xml", the name the age distribution
// writes.
std::string ageReadBackName(const std::string& reportPath);

} // namespace vek
