// Circular statistics of directions with Rayleigh's test of uniformity. The
// x of each pair is a direction (radians, degrees or a bin number) and, for
// grouped data, y is the number of observations in that direction; the
// result is the mean direction, the mean vector length with its spreads, the
// bin of the mean direction and Rayleigh's R, z and probability.
#pragma once

#include "stat/xy_statistics.h"
#include "udf/data_range.h"

#include <cstdint>
#include <string>

// x squared, computed as pow(x, 2.0).
double sqr(double x);

namespace jx_lib {

// How the x values of a circular sample are given.
enum CIRCULAR_DATA : std::uint32_t {
    CIRCULAR_RADIANS = 0,  // an angle in radians
    CIRCULAR_DEGREES = 1,  // an angle in degrees
    CIRCULAR_BINS = 2,     // a bin number, standing for number * bin size
};

// Result of one circular analysis, complete in itself (bins and bin 0 included).
struct circular_stat {
    std::int64_t n = 0;          // observations: pairs visited, or the whole parts of the frequencies (held within int64); 0 when none
    std::uint64_t bins = 0;      // number of bins; 0 when not set
    double bin0 = 0.0;           // number the first bin bears
    double a = 0.0;              // mean direction, radians, 0 <= a < 2*pi
    double r = 0.0;              // mean vector length; corrected for grouping when grouped (may exceed 1)
    double s = 0.0;              // angular deviation sqrt(2(1 - r)), radians
    double sPrime = 0.0;         // circular standard deviation sqrt(-2 ln r), radians
    std::uint64_t meanBin = 0;   // bin holding the mean direction, counted from bin 0
    double binSize = 0.0;        // width of a bin, radians; 0 before an analysis
    double rayleighR = 0.0;      // Rayleigh's R = n r
    double rayleighZ = 0.0;      // Rayleigh's z = R^2 / n
    double significance = 0.0;   // significance level of the test
    double p = 0.0;              // probability of z under uniformity, 0..1
    bool accepted = false;       // uniformity accepted (p >= significance)
    DataRange<double> range;     // not used by the analysis; 0..0
};

double degreeToRadian(double x);
double radianToDegree(double x);
// Length of the vector (x, y).
double computeResultant(double x, double y);
// Direction of the vector (x, y) in radians, 0 <= angle < 2*pi; 0 for the
// zero vector and when x or y is not a number.
double computeAngle(double x, double y);

class Circular : public BasicXyStatistics {
public:
    // Radians, not grouped, significance 0.05, no bins, bin 0 = 0.
    Circular();
    ~Circular() override;

    void setDataType(CIRCULAR_DATA type) { dataType = type; }
    CIRCULAR_DATA getDataType() const { return dataType; }
    void setBins(unsigned long n) { circularResult.bins = n; }
    unsigned long getBins() const { return circularResult.bins; }
    void setBin0(double bin) { circularResult.bin0 = bin; }
    // Bin 0 truncated to a whole number (0 for a negative or NaN bin 0).
    std::uint64_t getBin0() const;
    void setBinName(const std::string& name) { binName = name; }
    std::string getBinName() const { return binName; }
    // analyse decides the grouping anew, so setting it beforehand has no effect.
    void setGrouped(bool on) { grouped = on; }
    bool isGrouped() const { return grouped; }
    double getBinSize() const { return binSize; }
    std::uint64_t getMeanBin() const { return circularResult.meanBin; }
    const circular_stat& getCircularResult() const { return circularResult; }

    // Bin size = 2*pi / number of bins (+infinity for 0 bins).
    void computeBinSize();
    // Grouped when some pair of the data range has a y above 0.
    void checkGrouped();
    // Converts the stored x values of the data range to radians in place and
    // marks the data as radians, so a later analysis does not convert again.
    // Bin numbers are converted with the bin size of the current bin count.
    void convertToRadians();
    // Stores R = n r and z = R^2 / n.
    void rayleighsTest(std::int64_t n, double r);

    // Resets the bivariate record, the mean angle, the mean vector length
    // and the sample size.
    void resetResult() override;

    // Fills the result record. The stored pairs are not changed, so a second
    // call gives the same result. Always true; callers test the sample size
    // (0 means there were no data).
    [[nodiscard]] bool analyse() override;

    // Uniformity is accepted when p >= the significance level.
    bool acceptH0() override;

    // Prints the "RAYLEIGH'S STATISTICS" report of the stored results
    // (verbose only); it does not analyse.
    void reportConsole() override;

private:
    // x of one pair in radians under the data type.
    double toRadians(double x) const;

    circular_stat circularResult;             // result of the last analysis
    bool grouped = false;                     // the y values are frequencies per direction
    std::string binName;                      // word for a bin in the report; empty by default
    double binSize = 0.0;                     // radians; 0 before the first analysis
    CIRCULAR_DATA dataType = CIRCULAR_RADIANS; // how x is given
};

} // namespace jx_lib
