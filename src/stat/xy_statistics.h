// A sample of (x, y) pairs with its sums of squares and cross products: the
// base of every two-variable statistics class (regressions, circular
// statistics and the tests built on pairs). It reads and writes the same
// statistics data files as the single-value sample, two values per line.
#pragma once

#include "stat/basic_statistics.h"

#include <string>
#include <vector>

namespace jx_lib {

// One observation of a pair sample.
struct data_pair {
    double x = 0.0;  // first variable; no "none" value
    double y = 0.0;  // second variable (a frequency for grouped data); no "none" value
};

// Strict weak orders for sorting pairs by one variable.
bool keyX(data_pair a, data_pair b);
bool keyY(data_pair a, data_pair b);

// Result record of a pair sample. Of each accumulator only minimum, maximum,
// sum, mean, variance, sampleVariance and sumOfSquares are filled, and the
// pair count lives in x.count (y.count stays 0).
struct xy_stat {
    basic_stat x;                // accumulator of the x values; x.count is the pair count
    basic_stat y;                // accumulator of the y values; y.count stays 0
    double sumOfProducts = 0.0;  // sum of (x - mean x)(y - mean y) over the range; 0 when reset
    double covariance = 0.0;     // sumOfProducts / (pairs - 1); 0 when reset
};

class BasicXyStatistics : public BasicStatistics {
public:
    // Empty sample, column names "X" and "Y", significance 0.05.
    BasicXyStatistics();
    ~BasicXyStatistics() override;

    // Reserves room for n pairs; the pairs held stay.
    void initDataList(unsigned long n) override;
    // Resets both accumulators, the sum of products and the covariance.
    void resetResult() override;

    // Replaces the pairs by those of the statistics data file dataFile: one
    // pair per line of any length, the fields cut at ':', ';' or '|'; x is
    // the first field read leniently (0 when it is no number), y the second
    // (0 when missing). Lines starting with "<<" end the data, lines holding
    // '#' grow the comment, empty lines and a trailing carriage return are
    // ignored. A line whose second field is not a number is skipped with one
    // error line. False, with one error line and the pairs unchanged, when
    // the file is missing, a folder or not readable and writable; false,
    // with the pairs read so far, after a read error.
    [[nodiscard]] bool readDataFile() override;
    using BasicStatistics::readDataFile;

    // Writes the comment verbatim, the two quoted column names and one row
    // per pair of the data range (6 decimals, tab-separated; NA for a NaN)
    // to fileName, replacing it. False (with one error line) when it cannot be opened.
    [[nodiscard]] bool exportToR(const std::string& fileName, const std::string& comment) override;

    // Geometric mean of the y values of pairs first..last (last lowered to
    // the last pair). NaN values are skipped, zeros count without adding; a
    // negative value sets the negative flag and gives 0. NaN when nothing
    // is counted.
    double geometricMean(unsigned long first, unsigned long last) override;

    // Fills xyResult over the trimmed range in the order added. False, with
    // the record reset, when fewer than two pairs lie in the range.
    [[nodiscard]] bool analyse() override;

    // Prints the "BASIC XY STATISTICS" report of xyResult (verbose only).
    void reportConsole() override;

    // A copy of pair i; a pair of NaN values when i is not below the number
    // of pairs.
    virtual data_pair getDataPair(unsigned long i);

    // Prints the pairs at positions first..last (last lowered to the last
    // pair) under the two column names (verbose only).
    virtual void listData(unsigned long first, unsigned long last);

    // Appends a pair; the data end becomes the position of the last pair.
    bool add(double x, double y);
    // Reserves room, then appends every pair in order; returns the number of
    // pairs held afterwards.
    unsigned long copyFrom(std::vector<data_pair> pairs);
    // Overwrites the x of pair i; nothing happens when i is not below the
    // number of pairs.
    void setDataPairX(unsigned long i, double x);

    const xy_stat& getXyResult() const { return xyResult; }

protected:
    // The two passes over the data range as set: the pairs kept give the
    // count, extremes (raw values), sums, means, sums of squares, variances
    // and the sum of products. With logX (logY) the natural logarithm of x
    // (y) is summed instead and a pair whose x (y) is not above 0 is left
    // out. Call resetResult first; the covariance is not computed. Returns
    // the number of pairs kept; with none the record stays as it was.
    unsigned long accumulatePairs(bool logX, bool logY);

    std::vector<data_pair> dataPairs;  // the pairs in the order added; never sorted here
    xy_stat xyResult;                  // result of the last analyse
};

} // namespace jx_lib
