// The heritability h2 of a measured trait from parent-offspring pairs: the
// slope of the offspring values on the mid-parent values estimates h2, the
// slope on one parent's values h2 / 2. The class holds the pairs, names its
// model, fits the line and writes the pairs as a data file for R. Nothing in
// the program builds one.
#pragma once

#include "base/vekglobal.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vek {

struct heritability_data {
    double parent = 0.0;     // the parent's value; the mid-parent value when both parents are taken
    double offspring = 0.0;  // the offspring's value
    std::int32_t n = 0;      // a count written with the row; not used by the fit
};

class Heritability {
public:
    // Both parents, all offspring, no rows, h2 NaN.
    Heritability();
    virtual ~Heritability();

    // The parents' name ("DAM" for female, "SIRE" for male, else "PARENT"),
    // the separator, the offspring's name ("DAUGHTER", "SON", else
    // "OFFSPRING").
    std::string getModelName(int separator) const;
    // Fills nothing here; true.
    virtual bool createTable();
    // Appends one pair to the table.
    void addRow(double parent, double offspring, std::int32_t n);
    // Writes the view's comment block, the header of getModelName('|') and
    // "N", then one tab-separated row per pair (values with 5 decimals),
    // replacing the file. False after "Cannot open <file>" when the file
    // cannot be created, or after the file layer's line when it could not
    // be written completely.
    [[nodiscard]] bool exportToR(const std::string& fileName);
    // Fits the line of the offspring values on the parent values (shown when
    // verbose) and sets h2: the slope with both parents (parents SEX_ALL),
    // twice the slope otherwise. False, h2 left as it was, after one error
    // line for an empty table, fewer than two pairs that can be fitted, or
    // parent values that do not vary.
    [[nodiscard]] bool analyse();

    std::vector<heritability_data> table;  // the pairs, in the order added
    SEX parents = SEX_ALL;                 // female: dams, male: sires, all: mid-parent; others name "PARENT"
    SEX offspring = SEX_ALL;               // female: daughters, male: sons, else all; names the model only
    double h2 = std::numeric_limits<double>::quiet_NaN();  // result of analyse; NaN = not estimated
};

} // namespace vek
