// The shared reading and writing helpers of the statistics classes: the data
// file line reader with its skip messages, field cutting and number
// conversion of data lines, and the opening of R export files.
#include "stat/data_file_internal.h"

#include "report/csv_report.h"
#include "stat/basic_statistics.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/number_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace jx_lib {

namespace {

// Any of the three separators ends a field, and a run of them counts as one cut.
bool isCut(char c)
{
    return c == ':' || c == ';' || c == '|';
}

} // namespace

bool openRExport(CsvReport& report, const std::string& fileName)
{
    report.setFileName(fileName);
    report.setAppend(false);
    if (!report.fileOpen()) {
        errorMessage("cannot write R export \"" + fileName + "\": it cannot be created");
        return false;
    }
    report.setSeparator('\t');
    return true;
}

// Runs of separators give no empty fields. For example, "a::b|" gives {"a", "b"}, and a line of
// separators only, or an empty line, gives an empty vector.
std::vector<std::string> cutFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isCut(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::size_t end = i;
        while (end < line.size() && !isCut(line[end]))
            ++end;
        fields.push_back(line.substr(i, end - i));
        i = end;
    }
    return fields;
}

// The result goes into a local first, so the caller's value is written only on success.
bool leadingNumber(const std::string& text, double& value)
{
    double read = 0.0;
    if (!leadingReal(text, read))
        return false;
    value = read;
    return true;
}

// The name, line count and error flag are reset first, so a reader that is opened again starts
// fresh. The error_code overloads do not throw; a path that cannot be examined fails exists and is
// reported as missing.
bool DataFileReader::open(const std::string& name, bool forWriting)
{
    fileName = name;
    lineNumber = 0;
    readError = false;
    file.setFileName(name);
    const std::string path = file.getFileName();
    // A folder opens like a file here but yields no lines: refuse it plainly.
    std::error_code error;
    std::string why;
    if (std::filesystem::is_directory(path, error))
        why = "it is a folder";
    else if (!std::filesystem::exists(path, error))
        why = "it does not exist";
    else if (!file.fileOpen())
        why = "it cannot be read";
    else if (forWriting && ::access(path.c_str(), W_OK) != 0)
        why = "it cannot be written";
    if (why.empty())
        return true;
    file.fileClose();
    errorMessage("cannot open data file \"" + name + "\": " + why);
    return false;
}

bool DataFileReader::nextLine(std::string& line)
{
    while (std::getline(file.fileStream, line)) {
        ++lineNumber;
        // Files written on other systems end their lines with "\r\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            return true;
    }
    // bad() separates a failed read from the normal end of the file. The flag keeps a repeated
    // call from printing the message again.
    if (file.fileStream.bad() && !readError) {
        readError = true;
        errorMessage("cannot read data file \"" + fileName + "\": a read failed before its end");
    }
    return false;
}

bool DataFileReader::nextValueLine(std::string& line, BasicStatistics& sample)
{
    while (nextLine(line)) {
        // A '#' anywhere makes the whole line a comment, and reading goes on to the next line.
        if (line.find('#') != std::string::npos) {
            sample.setComment(removeChar(line, '#'));
            continue;
        }
        // compare also works on a one-character line, which is simply not an end mark.
        return line.compare(0, 2, "<<") != 0;
    }
    return false;
}

void DataFileReader::skipLine(const std::string& text) const
{
    lineError("\"" + text + "\" is not a number");
}

void DataFileReader::lineError(const std::string& why) const
{
    errorMessage("cannot read line " + std::to_string(lineNumber) + " of data file \"" + fileName + "\": " + why);
}

} // namespace jx_lib
