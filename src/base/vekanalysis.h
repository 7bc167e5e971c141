// The base of every analysis and export: the settings they share (title,
// file names and folders, the record count, the clock) and the protocol by
// which the engine drives one: initialize, the class's own analyse, report.
// An analysis lives for one command; it is never copied nor run twice.
#pragma once

#include "report/report.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace vek {

class Analysis {
public:
    // Every member at the value its comment names; startClock := clock().
    Analysis();
    // Pure, with a body: the class cannot stand alone.
    virtual ~Analysis() = 0;
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;

    // False after "No animals in list" when Animals holds no record; else
    // true. Derived classes call it first and set `initialized` once done.
    [[nodiscard]] virtual bool initialize();
    // Hooks for derived classes; empty here.
    virtual void defaultView();
    virtual void defaultSet();
    virtual void writeInfo();
    virtual void writeResults();
    virtual void writeTrends();
    // Composes reportFile, then reportConsole when output is verbose, then
    // reportXml in any case. No class overrides it.
    virtual void report();
    // The XML report and the console summary of the class; empty here.
    virtual void reportXml();
    virtual void reportConsole();

    // startClock := clock() and timeOffset := 0, for a run that starts later
    // than the construction.
    void restartClock();
    // Processor seconds of the run: (clock() - startClock - timeOffset) / 1e6.
    double secondsUsed() const;
    // reportName, then "-" and the name of View's sex when sexSuffix is set:
    // the base name of the class's report and export files.
    std::string reportFileName() const;
    // Whether every file written since the analysis was made (report,
    // exports, their compressed twins) could be made and reached its name
    // whole. A writer that failed has said its line, and an earlier file of
    // its name stayed;
    // the engine operation then fails, even where the step that wrote the
    // file went on. False as well once an interrupt came: a file its writer
    // stopped on is given up.
    [[nodiscard]] bool wroteEveryFile() const;

    std::clock_t startClock;             // processor clock at the start of the run (ticks of 1 microsecond)
    std::clock_t stopClock = 0;          // processor clock where a run stopped its clock; 0 = running
    std::clock_t timeOffset = 0;         // ticks not to count as the run's time; 0 = none
    jx_lib::LogFile logFile;             // owned; nothing opens it
    bool initialized = false;            // a derived initialize has done its work
    std::string title = "Population analyses results";  // the report's title
    jx_lib::REPORT_DEVICE reportDevice = jx_lib::REPORT_DEVICE::FILE;  // the engine's setting; not read
    jx_lib::REPORT_FORMAT reportFormat = jx_lib::REPORT_FORMAT::XML;   // the engine's setting; not read
    std::string reportName;              // base name of the report and export files; "" until a class sets it
    std::string reportPath = "projects"; // folder of the XML report; the engine sets REPORT_PATH
    std::string reportFile;              // report folder, "/", reportFileName(), "~" expanded; "" until report()
    std::string exportPath;              // folder of the R and data exports; "" until the engine sets EXPORT_PATH
    bool exportResults = true;           // analyse writes its R export
    bool sexSuffix = true;               // the file names carry "-" and the view's sex
    std::int32_t records = 0;            // records the run used (RECORDS of the report)

private:
    std::size_t failedWritesBefore_;     // the process' failed writes when the analysis was made
};

} // namespace vek
