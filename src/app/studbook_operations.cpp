// The engine operations on the studbook as a whole: the raw data scan, the
// exports of the animal fields, the pedigree and the Ravlen population
// files, and the tracing of possible parents. None sets a stylesheet folder
// or writes an analysis report of the usual kind.
#include "app/analysis_output.h"
#include "app/vek_engine.h"

#include "base/vekdatasummary.h"
#include "base/vekexportfield.h"
#include "base/vektraceparents.h"
#include "udf/jx_console.h"

namespace vek {
namespace {

// Shows the title and runs the export into EXPORT_PATH. An export that
// finds no animals, an empty folder key, a file not written whole or an
// export cut short fails the operation; the export says why.
template <typename Export, typename Write>
bool runExport(const Project& project, const std::string& title, Write write)
{
    Export exporter;
    jx_lib::processTitle(title);
    if (!takeProjectFolders(project, exporter, title, OUTPUT_EXPORT))
        return false;
    const bool written = write(exporter);
    return exporter.wroteEveryFile() && written;
}

} // namespace

bool VekEngine::doScanStudbook()
{
    DataSummary summary;
    jx_lib::processTitle("Raw data scan");
    if (!summary.initialize() || !summary.analyse())
        return false;
    summary.reportConsole();
    return true;
}

bool VekEngine::doExportFields()
{
    return runExport<ExportField>(project, "Export fields", [](ExportField& e) { return e.exportToR(); });
}

bool VekEngine::doExportPedigree()
{
    return runExport<ExportPedigree>(project, "Export pedigree", [](ExportPedigree& e) { return e.exportToR(); });
}

bool VekEngine::doExportRavlen()
{
    return runExport<ExportRavlen>(project, "Export to Ravlen", [](ExportRavlen& e) { return e.exportData(); });
}

bool VekEngine::doTraceParents()
{
    TraceParents tracer;
    jx_lib::processTitle("Trace possible parents");
    if (!takeProjectFolders(project, tracer, "Trace possible parents", OUTPUT_REPORT) || !tracer.initialize())
        return false;
    (void)tracer.trace();
    return tracer.wroteEveryFile();
}

} // namespace vek
