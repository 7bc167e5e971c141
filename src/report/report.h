// The common base of every report file: a file opened for writing with a
// default name, a page size and a title, plus the two small vocabularies by
// which settings name a report's form (REPORT_FORMAT) and its destination
// (REPORT_DEVICE). The plain-text log file is the simplest report kind.
#pragma once

#include "udf/jx_files.h"

#include <string>

namespace jx_lib {

// The form of a report. Any value other than 0 to 3 names no format. Both
// vocabularies are scoped: bare, their names would clash with each other
// (UNKNOWN) and with C's FILE everywhere in jx_lib.
enum class REPORT_FORMAT : int {
    ASCII = 0,
    CSV = 1,
    HTML = 2,
    XML = 3,
    UNKNOWN = 4,
};

// Where a report goes. Any value other than 0 to 2 names no device.
enum class REPORT_DEVICE : int {
    CONSOLE = 0,
    FILE = 1,
    TCP = 2,
    UNKNOWN = 3,
};

// "ASCII" and "ASCII_TEXT" give ASCII, "CSV", "HTML" and "XML" their values,
// any other text (lower case included) UNKNOWN.
REPORT_FORMAT reportFormat(const std::string& text);
// "CONSOLE", "FILE" and "TCP" give their values, any other text UNKNOWN
// ("REPORT_FILE" too, although it is the name of FILE).
REPORT_DEVICE reportDevice(const std::string& text);
// "ASCII", "CSV", "HTML", "XML"; "UNKNOWN FORMAT" for every other value.
std::string getEnumName(REPORT_FORMAT format);
// "CONSOLE", "REPORT_FILE", "TCP"; "UNKNOWN DEVICE" for every other value.
std::string getEnumName(REPORT_DEVICE device);

class Report : public WriteFile {
public:
    // Units of the page size. CHARACTERS and PIXELS count whole units.
    enum PAGE_UNIT : int {
        CHARACTERS = 0,
        INCHES = 1,
        CENTIMETRES = 2,
        PIXELS = 3,
    };

    // Names the file report.txt in the current working folder; page 25 x 80
    // characters. Only fileClose puts a new file under its name; one left
    // open is dropped by the destructor (see WriteFile).
    Report();

    std::string title;    // the report's title as the report frame writes it; "" none
    // Three more texts a caller may keep with its report; nothing in the
    // system reads them.
    std::string subtitle; // "" none
    std::string author;   // "" none
    std::string keywords; // "" none

    // Stores the unit; in CHARACTERS and PIXELS also rounds the stored height
    // and width down to whole units.
    void setPageUnit(PAGE_UNIT unit);
    PAGE_UNIT pageUnit() const { return pageUnit_; }
    // Store the value (rounded down in whole-unit page units) and return the
    // previous one.
    double setPageHeight(double height);
    double setPageWidth(double width);
    double pageHeight() const { return pageHeight_; }
    double pageWidth() const { return pageWidth_; }
    // The value rounded down in whole-unit page units, else unchanged.
    double adjustDimension(double value) const;
    // The complete file name (folder, name, extension, "~" expanded); opens
    // nothing.
    std::string createReportFile() const;

private:
    double pageHeight_ = 25;               // in pageUnit_; never negative by our own doing
    double pageWidth_ = 80;                // in pageUnit_
    PAGE_UNIT pageUnit_ = CHARACTERS;      // unit of the two sizes above
};

// A plain text log: report.log in the current working folder until named.
class LogFile : public Report {
public:
    LogFile();
};

} // namespace jx_lib
