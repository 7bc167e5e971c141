// One sample of double values with its descriptive statistics: extremes,
// means, variances, quartiles, a Student-t confidence interval of the mean
// and the one-sample t test, after an optional trim at both ends. The root
// of every statistics class of the library; its data files, R export,
// listing and console report live in basic_statistics_io.cpp.
#pragma once

#include <string>
#include <vector>

#include "udf/data_range.h"

namespace jx_lib {

// Result accumulator of one sample, copied by value across libraries.
struct basic_stat {
    unsigned long long count = 0;    // values in range that are numbers; 0 none
    double minimum = 0.0;            // smallest counted value; largest double after reset
    double maximum = 0.0;            // largest counted value; lowest double after reset
    double mean = 0.0;               // sum / count; 0 after reset
    double geoMean = 0.0;            // geometric mean of the positive values; 0 after reset
    double harmMean = 0.0;           // harmonic mean of the non-zero values; 0 after reset
    double medianValue = 0.0;        // median; 0 after reset
    double quartile1 = 0.0;          // 25th percentile; 0 after reset
    double quartile3 = 0.0;          // 75th percentile; 0 after reset
    double sum = 0.0;                // sum of the counted values; 0 after reset
    double variance = 0.0;           // population variance; 0 after reset
    double sampleVariance = 0.0;     // sumOfSquares / (count - 1); 0 after reset
    double stdDev = 0.0;             // sqrt(variance); NaN for variance 0
    double sampleStdDev = 0.0;       // sqrt(sampleVariance); NaN for variance 0
    double stdError = 0.0;           // standard error of the mean; NaN for variance 0
    double cv = 0.0;                 // sampleStdDev / mean as a ratio; 0 without spread
    double sumOfSquares = 0.0;       // sum of squared deviations from the mean; 0 after reset
    double significance = 0.0;       // level in force at the analysis; 0 before any
    DataRange<double> confidence;    // confidence interval of the mean; 0..0 after reset
};

// Rule lines of n '-' or '=' characters for the console reports.
std::string singleLine(int n);
std::string doubleLine(int n);

class BasicStatistics {
public:
    BasicStatistics();
    virtual ~BasicStatistics();

    // Reserves room for n values; the contents stay.
    virtual void initDataList(unsigned long n);
    // resetSet(result).
    virtual void resetResult();

    // Reads the statistics data file named by getDataFile() and appends its
    // values and its comment lines ('#' removed) until a line beginning with
    // "<<". Lines may be of any length; empty lines and a trailing carriage
    // return are ignored; a value line that does not begin with a number is
    // skipped with one error line naming the file and line. False, with one
    // error line, only when the file cannot be opened (missing, a folder) or
    // a read fails; the values read before stay.
    [[nodiscard]] virtual bool readDataFile();
    // setDataFile(fileName), then the reader above through the virtual slot.
    [[nodiscard]] virtual bool readDataFile(const std::string& fileName);
    // Writes the comment, the quoted first column name and one value per
    // line (12 decimals, "NaN" for NaN) of the data range, replacing the
    // file: every value in the order added before an analysis, the sorted
    // and trimmed range after one. The data range is left as it was, so a
    // frequency table built afterwards still counts every value. False,
    // with one error line, when the file cannot be opened or a write failed.
    [[nodiscard]] virtual bool exportToR(const std::string& fileName, const std::string& comment);

    // Geometric mean over positions first..last (last lowered to the last
    // value): NaN skipped, zeros counted without adding to the log sum; a
    // negative value sets the negative flag and gives 0.0. NaN when nothing
    // is counted.
    virtual double geometricMean(unsigned long first, unsigned long last);

    // Sorts, trims and fills `result`. False, with `result` reset, when the
    // trimmed range holds fewer than three positions.
    [[nodiscard]] virtual bool analyse();
    // One-sample t test of the mean against getNullHypothesis(): true when
    // the statistic lies strictly inside the two-tailed critical values.
    // False for a NaN statistic or an empty analysis.
    virtual bool acceptH0();
    // Console report of `result` and the t test (shown only when verbose).
    virtual void reportConsole();

    // Appends x; always true.
    bool add(double x);
    // initDataList, then add for each value; returns the new length.
    unsigned long copyFrom(std::vector<double> values);
    // Value at position i of the list in its current order; i < length.
    double getDataPoint(unsigned long i) const;
    // Console listing of positions first..last (last lowered to the last
    // value); "No data" through errorMessage for an empty sample.
    void listData(unsigned long first, unsigned long last) const;

    // Trim fractions: each must lie in [0, 1). Another value is refused with
    // one error line and the fraction stays as it was.
    [[nodiscard]] bool setHead(double fraction);
    double getHead() const { return head; }
    [[nodiscard]] bool setTail(double fraction);
    double getTail() const { return tail; }

    void setSampleSize(unsigned long n) { sampleSize = n; }
    unsigned long getSampleSize() const { return sampleSize; }
    void setDataStart(unsigned long i) { dataStart = i; }
    unsigned long getDataStart() const { return dataStart; }
    void setDataEnd(unsigned long i) { dataEnd = i; }
    unsigned long getDataEnd() const { return dataEnd; }
    void setSignificance(double alpha) { significance = alpha; }
    double getSignificance() const { return significance; }
    // 1 - significance.
    double getConfidence() const { return 1.0 - significance; }
    void setNullHypothesis(double mean) { nullHypothesis = mean; }
    double getNullHypothesis() const { return nullHypothesis; }
    void setNegative(bool on) { negative = on; }
    bool isNegative() const { return negative; }
    void setSorted(bool on) { sorted = on; }
    bool isSorted() const { return sorted; }
    void setHypothesisInfo(const std::string& text) { hypothesisInfo = text; }
    std::string getHypothesisInfo() const { return hypothesisInfo; }
    void setDataFile(const std::string& name) { dataFile = name; }
    std::string getDataFile() const { return dataFile; }
    // Appends text to the comment; never replaces it.
    void setComment(const std::string& text) { comment += text; }
    std::string getComment() const { return comment; }

    void addColumnName(const std::string& name) { columnNames.push_back(name); }
    // Name i; i below the number of names.
    std::string getColumnName(int i) const;
    void clearColumnNames() { columnNames.clear(); }

    // Resets any record: count 0, extremes at the far ends of the doubles,
    // every statistic 0, confidence 0..0; the significance is left alone.
    static void resetSet(basic_stat& record);
    // Sorts the whole list ascending, values that are NaN moved behind the
    // numbers in their order of arrival; sets the sorted flag.
    void sortData();
    // Derives dataStart and dataEnd (last position included) from the trim
    // fractions and the sample size.
    void setDataRange();

    // p-th of q quantiles of the sorted data range over the count of the
    // last analysis; the median of an even count is the mean of the two
    // middle values. NaN before an analysis, for an empty range, for p
    // outside 0..q (NaN included), or for a position outside the list.
    double quantile(double p, unsigned long q);
    double quartile(double p) { return quantile(p, 4); }
    double median() { return quantile(1, 2); }

    // sqrt(variance) for a positive variance, else NaN.
    double standardDeviation(double variance) const;
    // sqrt(variance / n) for a positive variance, else NaN.
    double standardError(double variance, unsigned long n) const;
    // sd / mean for a positive sd, else 0.0.
    double coefficientOfVariation(double sd, double mean, unsigned long n) const;
    // mean -+ t * standardError, t the two-tailed critical value at the
    // object's significance with n - 1 degrees of freedom; NaN..NaN for n 0.
    DataRange<double> confidenceInterval(double mean, double variance, unsigned long n) const;
    // (mean - hypothesised) / standardError(variance, n).
    double StudentOfMeans(double mean, double variance, double hypothesised, unsigned long n) const;

    basic_stat result;  // results of the last analysis; reset values before any

protected:
    std::vector<double> dataList;       // the values, ascending after a sort
    std::string dataFile;               // statistics data file; empty when none
    double head = 0.0;                  // fraction trimmed at the low end, [0, 1)
    double tail = 0.0;                  // fraction trimmed at the high end, [0, 1)
    unsigned long dataStart = 0;        // first position of the data range
    unsigned long dataEnd = 0;          // one past the last value after add, last position after setDataRange
    unsigned long sampleSize = 0;       // number of values added
    double significance = 0.05;         // level of the confidence interval and the test
    double nullHypothesis = 0.0;        // hypothesised mean of the t test
    bool sorted = false;                // the list is in ascending order
    std::vector<std::string> columnNames;  // names for listings and exports; "DATA" at start
    std::string hypothesisInfo;         // text of the tested hypothesis; empty when none
    std::string comment;                // free text of the sample; empty when none
    bool negative = false;              // a negative value was met
};

} // namespace jx_lib

// True when v is odd.
bool odd(long v);
