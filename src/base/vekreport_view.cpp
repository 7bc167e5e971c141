// The view as reports record it: the report's VIEW blocks and the comment
// block of the data files for R. Both list the same settings in the same
// order from one table, so a setting added to the view is added to both.
#include "base/vekreport.h"

#include "base/vekdate.h"
#include "base/vekfilter.h"
#include "base/vekreport_internal.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <cmath>

namespace vek {
namespace {

const int kCommentWidth = 30;

std::string boolText(bool on)
{
    return on ? "true" : "false";
}

// The six-decimal form of the standard stream (2 gives 2.000000).
std::string sixDecimals(double value)
{
    return jx_lib::realToString(value, 6);
}

std::string coefficient(double value)
{
    return jx_lib::allTrim(jx_lib::realToString(value, 4));
}

// "###", the studbook, the time of the analysis, the settings, "###".
std::string commentBlock(const std::vector<view_setting>& settings)
{
    std::string block = "###\n";
    block += writeComment("Studbook", Book.name, kCommentWidth);
    // The analysis date always carries the time, whatever the display says.
    block += writeComment("Analysis date", jx_lib::getTodayAsISO(true), kCommentWidth);
    for (const auto& setting : settings)
        block += writeComment(setting.label, setting.value, kCommentWidth);
    block += "###\n";
    return block;
}

// A list of names each followed by a blank, read as a run of the known
// names and written with the separator after each. Where names of
// different length could start at one place, the longest that lets the
// rest be read wins. The text as it stands when it is no such run.
std::string separatedAgain(const std::string& text, std::vector<std::string> known, char separator)
{
    std::sort(known.begin(), known.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    known.erase(std::unique(known.begin(), known.end()), known.end());
    // taken[i]: the length of the name that starts a run from i to the end;
    // npos where no run starts. Filled from the end, so each position looks
    // only at positions after it.
    const std::size_t none = std::string::npos;
    std::vector<std::size_t> taken(text.size() + 1, none);
    taken[text.size()] = 0;
    for (std::size_t i = text.size(); i-- > 0;)
        for (const std::string& name : known) {
            const std::size_t blank = i + name.size();
            if (blank < text.size() && text[blank] == ' ' && taken[blank + 1] != none &&
                text.compare(i, name.size(), name) == 0) {
                taken[i] = name.size();
                break;
            }
        }
    if (taken[0] == none)
        return text;
    std::string list;
    for (std::size_t i = 0; i < text.size(); i += taken[i] + 1)
        list += text.substr(i, taken[i]) + separator;
    return list;
}

std::vector<std::string> taxonNames()
{
    return std::vector<std::string>(Subspecies.taxa.begin(), Subspecies.taxa.end());
}

std::vector<std::string> demeNames()
{
    std::vector<std::string> names;
    for (const deme_level& level : MetaPop.levels)
        for (const deme_member& member : level.members)
            names.push_back(member.name);
    return names;
}

} // namespace

std::vector<view_setting> viewSettings(bool atMonitorDate, bool classSettings, char separator)
{
    const DataFilter& v = View;
    std::vector<view_setting> s = {
        {"Subspecies", v.createTaxonString(separator)},
        {"Sex", getEnumName(v.sex)},
        {"Events", getEnumName(MOVE_ALL)},
    };
    if (atMonitorDate) {
        s.push_back({"Monitor date", isoDay(v.monitorDate)});
    } else {
        s.push_back({"Start date", isoDay(v.startDate)});
        s.push_back({"End date", isoDay(v.endDate)});
    }
    if (classSettings) {
        s.push_back({"Class width (days)", sixDecimals(v.classWidth)});
        s.push_back({"Left truncation", boolText(v.leftTruncated)});
        s.push_back({"Right censored", boolText(v.rightCensored)});
        s.push_back({"Prorating", boolText(v.prorating)});
        s.push_back({"Handle unknown sex", getEnumName(v.handleUnknownSex)});
        s.push_back({"Handle unknown parent", getEnumName(v.handleUnknownParent)});
    } else if (!atMonitorDate) {
        s.push_back({"Census interval", getEnumName(v.censusInterval)});
        s.push_back({"Census day", std::to_string(v.censusDay)});
        s.push_back({"Census month", std::to_string(v.censusMonth)});
    }
    s.push_back({"Birth date accuracy", getEnumName(v.birthAccuracy)});
    s.push_back({"Death date accuracy", getEnumName(v.deathAccuracy)});
    s.push_back({"Event date accuracy", getEnumName(v.eventAccuracy)});
    s.push_back({"Origin", getEnumName(v.origin)});
    s.push_back({"Rearing", getEnumName(v.rearing)});
    if (!std::isnan(v.lowInbreeding))
        s.push_back({"Lower inbreeding coefficient", coefficient(v.lowInbreeding)});
    if (!std::isnan(v.highInbreeding))
        s.push_back({"Upper inbreeding coefficient", coefficient(v.highInbreeding)});
    // A negative generation bound means none, as NaN does.
    if (v.lowGeneration >= 0)
        s.push_back({"Lower generation number", sixDecimals(v.lowGeneration)});
    if (v.highGeneration >= 0)
        s.push_back({"Upper generation number", sixDecimals(v.highGeneration)});
    if (!std::isnan(v.lowAge))
        s.push_back({"Lower age", sixDecimals(v.lowAge)});
    if (!std::isnan(v.highAge))
        s.push_back({"Upper age", sixDecimals(v.highAge)});
    s.push_back({"Include neonates", boolText(v.useNeonates)});
    s.push_back({"Include stillbirths", boolText(v.useStillbirths)});
    s.push_back({"Population view", v.describeDemes(separator)});
    return s;
}

void ReportWriter::writeView(bool atMonitorDate, bool /*classSettings: the report never lists them*/)
{
    // Analyses that write numbers to the stream themselves expect this form.
    setPrecision(2);
    fileStream.setf(std::ios::showpoint);
    openView("system");
    writeFilter("Filter ID", std::to_string(View.filterId));
    for (const auto& setting : viewSettings(atMonitorDate, false, ' '))
        writeFilter(setting.label, setting.value);
    closeView();
}

void ReportWriter::writeUserView()
{
    openView("user-fields");
    for (const auto& condition : View.userFilters)
        writeFilter(userFieldName(condition), condition.value);
    closeView();
}

std::string writeComment(std::string label, std::string value, int width)
{
    return "# " + jx_lib::leftPad(label, width, ' ') + ": " + value + "\n";
}

std::string viewToR(bool atMonitorDate, bool classSettings)
{
    return commentBlock(viewSettings(atMonitorDate, classSettings, ';'));
}

std::string viewToR(const recorded_view& view)
{
    std::vector<view_setting> settings;
    for (view_setting setting : view.system) {
        if (setting.label == "Filter ID")
            continue;
        if (setting.label == "Subspecies")
            setting.value = separatedAgain(setting.value, taxonNames(), ';');
        else if (setting.label == "Population view")
            setting.value = separatedAgain(setting.value, demeNames(), ';');
        settings.push_back(setting);
    }
    return commentBlock(settings);
}

} // namespace vek
