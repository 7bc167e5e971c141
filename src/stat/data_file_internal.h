// Reading and writing helpers shared by the statistics classes of this
// folder: a line reader for text data files (lines of any length, carriage
// returns ignored, one error line per skipped line), the field cutting and
// number conversion of data lines, and the opening of R export files.
#pragma once

#include "udf/jx_files.h"

#include <string>
#include <vector>

namespace jx_lib {

class BasicStatistics;
class CsvReport;

// Opens report on fileName for an R export: an existing file is replaced and
// cells are separated by tabs. False, with the one error line
// `cannot write R export "<fileName>"`, when the file cannot be opened.
[[nodiscard]] bool openRExport(CsvReport& report, const std::string& fileName);

// The fields of a data line cut at runs of ':', ';' and '|'; cuts at either
// end give no empty field. Blanks and tabs stay inside the fields.
std::vector<std::string> cutFields(const std::string& line);

// The standard conversion of the number at the start of text (white space
// skipped, the rest ignored, nan and inf accepted; a value too small for a
// double becomes 0 or a denormal). False, value untouched, when text does
// not begin with a number or the number is too large for a double.
[[nodiscard]] bool leadingNumber(const std::string& text, double& value);

// Reads a text data file line by line, skipping empty lines. Owns the open
// file; closing happens on destruction.
class DataFileReader {
public:
    DataFileReader() = default;
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // Opens fileName for reading; with forWriting the file must also be
    // writable by the user. False, with the one error line
    // `cannot open data file "<fileName>": <why>`, when it is missing, a
    // folder, unreadable or (forWriting) not writable.
    [[nodiscard]] bool open(const std::string& fileName, bool forWriting = false);

    // The next non-empty line, whole whatever its length (a fixed buffer
    // would cut a long line and lose the rest of the file), its trailing
    // carriage return removed. False at the end of the file; after a read
    // error it prints `cannot read data file "<fileName>": <why>` once and
    // failed() turns true.
    [[nodiscard]] bool nextLine(std::string& line);

    // As nextLine, for the statistics data files of the samples: a line
    // holding '#' is appended to the sample's comment with every '#' removed,
    // and a line beginning with "<<" ends the data (false).
    [[nodiscard]] bool nextValueLine(std::string& line, BasicStatistics& sample);

    // Prints `cannot read line <n> of data file "<fileName>": "<text>" is
    // not a number` for the line last returned, which the caller skips.
    void skipLine(const std::string& text) const;
    // Prints `cannot read line <n> of data file "<fileName>": <why>` for
    // the line last returned.
    void lineError(const std::string& why) const;

    // A read error ended the reading before the end of the file.
    bool failed() const { return readError; }

private:
    ReadFile file;               // the open data file
    std::string fileName;        // name as the caller gave it; "" before open
    unsigned long lineNumber = 0;  // 1-based number of the line last read; 0 before any
    bool readError = false;      // a read failed before the end of the file
};

} // namespace jx_lib
