// The analysis protocol's base behaviour: refuse an empty animal list, print
// the console form only when verbose, and always write the XML report.
#include "base/vekanalysis.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_files.h"
#include "udf/jx_console.h"

namespace vek {

Analysis::Analysis() : startClock(std::clock()), failedWritesBefore_(jx_lib::failedWrites()) {}

Analysis::~Analysis() = default;

bool Analysis::initialize()
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    return true;
}

void Analysis::defaultView() {}
void Analysis::defaultSet() {}
void Analysis::writeInfo() {}
void Analysis::writeResults() {}
void Analysis::writeTrends() {}
void Analysis::reportXml() {}
void Analysis::reportConsole() {}

void Analysis::report()
{
    reportFile = reportPath + "/" + reportFileName();
    jx_lib::checkHomePath(reportFile);
    if (jx_lib::isVerbose())
        reportConsole();
    reportXml();
}

// A writer that an interrupt stopped leaves its file open, to be given up
// when the analysis ends, after this answer: the interrupt itself tells.
bool Analysis::wroteEveryFile() const
{
    return !jx_lib::interrupted() && jx_lib::failedWrites() == failedWritesBefore_;
}

void Analysis::restartClock()
{
    startClock = std::clock();
    timeOffset = 0;
}

double Analysis::secondsUsed() const
{
    return static_cast<double>(std::clock() - startClock - timeOffset) / 1000000.0;
}

std::string Analysis::reportFileName() const
{
    return sexSuffix ? reportName + "-" + getEnumName(View.sex) : reportName;
}

} // namespace vek
