// Delimited data files written cell by cell: quoted text cells, bare numbers,
// NaN for a missing real, a header line from a '|'-separated list and comment
// text passed through. The data exports for R use it with a tab separator;
// callers end each row with writeEol(), or build whole rows with
// appendCell and write them with writeRow.
#pragma once

#include "report/report.h"
#include "report/table.h"
#include "udf/fixed_format.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace jx_lib {

class CsvReport : public Report, public Table {
public:
    // report.csv in the current working folder, quote '"', separator ','.
    CsvReport();
    // The given quote, separator and file extension.
    CsvReport(char quote, char separator, const std::string& extension);

    // The quote, the text with every quote character in it doubled, the
    // quote; then the separator when asked.
    void cell(const std::string& text, bool separator);
    // The value in decimal; then the separator when asked.
    void cell(int value, bool separator);
    // "NaN" for NaN, else fixed notation with that many decimals ("inf",
    // "-inf" for infinities); then the separator when asked.
    void cell(double value, int decimals, bool separator);
    // R's missing value NA; then the separator when asked.
    void missingCell(bool separator);
    // The value as cell() writes it, or NA for a value never computed (NaN);
    // then the separator when asked.
    void cellOrMissing(double value, int decimals, bool separator);
    // The text and number cells as above, appended to a row the caller
    // builds, so a table of millions of cells writes each row at once.
    void appendCell(std::string& row, const std::string& text, bool separator) const;
    void appendCell(std::string& row, double value, int decimals, bool separator) const;
    void appendCellOrMissing(std::string& row, double value, int decimals, bool separator) const;
    // The room writeNumberCell needs.
    static constexpr std::size_t kNumberCellRoom = kShortFixedMax + 1;
    // Writes the number cell appendCell would append at out, which has room
    // for kNumberCellRoom bytes, and returns the end; nullptr, with nothing
    // written, for a number appendCell writes the long way (NaN among them).
    char* writeNumberCell(char* out, double value, int decimals, bool separator) const;
    // Writes the row's bytes as they are (the caller ends it with '\n').
    void writeRow(std::string_view row);
    // Writes a non-empty text unchanged (callers bring their own "###" marks
    // and line ends); nothing for an empty one.
    void writeComment(const std::string& text);
    // Makes one column per piece of the '|'-separated list and writes the
    // headings as text cells joined by the separator, then a line end.
    void writeHeader(const std::string& list);

    void setSeparator(char c) { separator_ = c; }
    char separator() const { return separator_; }
    char quote() const { return quote_; }

private:
    char quote_ = '"';      // encloses text cells
    char separator_ = ',';  // follows a cell when asked
};

} // namespace jx_lib
