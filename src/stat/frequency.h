// A sample of doubles that also sorts its values into a table of equal-width
// classes, counts each class and turns the counts into rates. Class k covers
// [start + k*width, start + (k+1)*width); the last class also takes every
// value at or above its upper bound. Values below the start and values that
// are not numbers belong to no class and are not counted.
#pragma once

#include "stat/basic_statistics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx_lib {

// One class of a frequency table (also used on its own as a count and rate).
struct frequency_class {
    std::uint64_t observed = 0;  // values counted into the class; 0 when created
    double rate = 0.0;           // observed / values in the trimmed range; 0.0 when created
};

class Frequency : public BasicStatistics {
public:
    Frequency();
    ~Frequency() override;

    void setClasses(unsigned long n) { classes = n; }
    unsigned long getClasses() const { return classes; }
    void setStartClass(double x) { startClass = x; }
    double getStartClass() const { return startClass; }
    double getClassWidth() const { return classWidth; }

    // Appends n empty classes to the table and sets the class count to n.
    // Classes already in the table stay. Always true.
    bool initFrequency(unsigned long n);

    // Class count n (10 when n is 0), start = smallest value and width =
    // (largest - smallest) / count, from the descriptive analysis. False,
    // with the settings unchanged, for an empty sample or when that analysis
    // declines (fewer than three values in range). The table is not resized.
    [[nodiscard]] bool autoClassWidth(unsigned long n);

    // Counts the values of the current data range (start up to, not
    // including, the end) into the classes; counts accumulate. Counts
    // nothing when the table holds fewer entries than the class count or the
    // width is negative or not a number; with width 0 every value at or
    // above the start goes to the last class.
    void buildTable();

    // Descriptive analysis plus the rate of every class, each count divided
    // by the number of values in the trimmed range. Always true.
    [[nodiscard]] bool analyse() override;

    // Prints the "FREQUENCY CLASSES" table (verbose only).
    void reportConsole() override;

    // Writes the table as a tab-separated file with the columns class,
    // start, end, mid, observed and rate. False (with one error line) when
    // the file cannot be opened.
    [[nodiscard]] bool exportTable(const std::string& fileName, const std::string& comment);

    std::vector<frequency_class> classList;  // the table; class k is element k
    double classWidth = 0.0;                  // width of every class; set by the caller or autoClassWidth

protected:
    // The classes that counting, rates, report and export may use: the class
    // count, but never more than the table holds.
    unsigned long usableClasses() const;

    unsigned long classes = 0;  // number of classes in use; 0 when none
    double startClass = 0.0;    // lower bound of class 0
};

} // namespace jx_lib
