// The steps the demographic operations share: the title, the project's
// folders and, for those that read the view, the values it bounds before
// anything runs, the usual run of initialize, analyse and
// report, and the age model the age distribution and
// the age tables take from the project and the view.
// Internal to libvek_app.
#pragma once

#include "app/analysis_output.h"
#include "app/vek_engine.h"
#include "base/vekproject.h"
#include "base/vekusefilter.h"
#include "demography/vekagegroup.h"
#include "udf/jx_console.h"

#include <string>

namespace vek {

// Shows the title, then hands the analysis the engine's report settings,
// the folders it writes into and, when it writes a report, the stylesheet
// folder. False after the line naming an empty key.
template <typename Analysis>
[[nodiscard]] bool beginAnalysis(const VekEngine& engine, Analysis& analysis, const std::string& title,
                                 unsigned folders)
{
    jx_lib::processTitle(title);
    analysis.reportDevice = engine.reportDevice;
    analysis.reportFormat = engine.reportFormat;
    if (!takeProjectFolders(engine.project, analysis, title, folders))
        return false;
    if (folders & OUTPUT_REPORT)
        analysis.reportWriter.styleSheetPath = kReportStyleSheets;
    return true;
}

// beginAnalysis for an analysis whose animals pass the view's tests: false
// also, before anything is computed or written, after the line of
// viewValuesComputed when the view bounds generations or inbreeding the
// loaded studbook has no values of yet.
template <typename Analysis>
[[nodiscard]] bool beginViewAnalysis(const VekEngine& engine, Analysis& analysis, const std::string& title,
                                     unsigned folders)
{
    return beginAnalysis(engine, analysis, title, folders) && viewValuesComputed();
}

// initialize, analyse and report, with the write-back into the biology
// settings between the last two for the analyses that keep measured values.
// False also when a report or export could not be written whole.
// Every analysis run this way writes its R export while it analyses, so
// both folders are needed.
template <typename Analysis>
[[nodiscard]] bool runAnalysis(const VekEngine& engine, Analysis& analysis, const std::string& title,
                               bool writeBack = false)
{
    if (!beginViewAnalysis(engine, analysis, title, OUTPUT_BOTH))
        return false;
    if (!analysis.initialize() || !analysis.analyse())
        return false;
    if (writeBack)
        (void)analysis.updateLifeHistory();
    analysis.report();
    return analysis.wroteEveryFile();
}

// The model of the project and the classes of the view: AGE_BASED (missing
// means the stage model), the stage file <name>.stages in the project's own
// folder (VekApplication::projectFolder, never a folder named after the
// project), and the class width and count.
void takeAgeModel(const VekEngine& engine, AgeGroup& analysis);

} // namespace vek
