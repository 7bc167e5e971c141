// The report file base, the log file, and the names of report formats and
// devices. A report starts out named report.txt in the working folder at its
// construction; derived writers change only the extension.
#include "report/report.h"

#include <cmath>
#include <locale>
#include <limits.h>
#include <unistd.h>

namespace jx_lib {
namespace {

// The working folder at this moment; empty when it cannot be read (the
// report name then stands alone and opens relative to wherever we are).
std::string workingFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool countsWholeUnits(Report::PAGE_UNIT unit)
{
    return unit == Report::CHARACTERS || unit == Report::PIXELS;
}

} // namespace

REPORT_FORMAT reportFormat(const std::string& text)
{
    if (text == "ASCII" || text == "ASCII_TEXT")
        return REPORT_FORMAT::ASCII;
    if (text == "CSV")
        return REPORT_FORMAT::CSV;
    if (text == "HTML")
        return REPORT_FORMAT::HTML;
    if (text == "XML")
        return REPORT_FORMAT::XML;
    return REPORT_FORMAT::UNKNOWN;
}

REPORT_DEVICE reportDevice(const std::string& text)
{
    if (text == "CONSOLE")
        return REPORT_DEVICE::CONSOLE;
    if (text == "FILE")
        return REPORT_DEVICE::FILE;
    if (text == "TCP")
        return REPORT_DEVICE::TCP;
    return REPORT_DEVICE::UNKNOWN;
}

std::string getEnumName(REPORT_FORMAT format)
{
    switch (format) {
    case REPORT_FORMAT::ASCII: return "ASCII";
    case REPORT_FORMAT::CSV: return "CSV";
    case REPORT_FORMAT::HTML: return "HTML";
    case REPORT_FORMAT::XML: return "XML";
    default: return "UNKNOWN FORMAT";
    }
}

std::string getEnumName(REPORT_DEVICE device)
{
    switch (device) {
    case REPORT_DEVICE::CONSOLE: return "CONSOLE";
    case REPORT_DEVICE::FILE: return "REPORT_FILE";
    case REPORT_DEVICE::TCP: return "TCP";
    default: return "UNKNOWN DEVICE";
    }
}

Report::Report()
{
    setFileName(workingFolder(), "report", "txt");
    // Report files are read by programs: numbers keep a point and no digit
    // grouping whatever locale the process has made its global one.
    fileStream.imbue(std::locale::classic());
}

void Report::setPageUnit(PAGE_UNIT unit)
{
    pageUnit_ = unit;
    pageHeight_ = adjustDimension(pageHeight_);
    pageWidth_ = adjustDimension(pageWidth_);
}

double Report::setPageHeight(double height)
{
    const double previous = pageHeight_;
    pageHeight_ = adjustDimension(height);
    return previous;
}

double Report::setPageWidth(double width)
{
    const double previous = pageWidth_;
    pageWidth_ = adjustDimension(width);
    return previous;
}

double Report::adjustDimension(double value) const
{
    return countsWholeUnits(pageUnit_) ? std::floor(value) : value;
}

std::string Report::createReportFile() const
{
    return getFileName();
}

LogFile::LogFile()
{
    extension = "log";
}

} // namespace jx_lib
