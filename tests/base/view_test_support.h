// Shared pieces of the view's tests: a fixture that also puts the view back
// to its defaults, a small metapopulation, and a text form of every field so
// two views compare in one expectation that names what differs.
#pragma once

#include "base/vekfilter.h"
#include "base/vekip.h"

#include "base_test_support.h"

#include "udf/jx_strings.h"

#include <string>

namespace view_test {

// Two regions and three sites; region 200 has a negative id.
inline void buildDemes()
{
    vek::MetaPop.addLevel("REGION");
    vek::MetaPop.addLevel("SITE");
    vek::MetaPop.addMember("1", "Europe");
    vek::MetaPop.addMember("200", "America");
    vek::MetaPop.addMember("1.1", "Zoo Alpha");
    vek::MetaPop.addMember("1.2", "Zoo Beta");
    vek::MetaPop.addMember("200.1", "Zoo Gamma");
}

inline long long deme(const std::string& dotted)
{
    vek::DemeID id;
    EXPECT_TRUE(id.set(dotted)) << dotted;
    return id.binary();
}

// The names of the selected demes of the metapopulation, level by level.
inline std::string selectedDemes()
{
    std::string out;
    for (const vek::deme_level& level : vek::MetaPop.levels)
        for (const vek::deme_member& member : level.members)
            if (member.selected)
                out += (out.empty() ? "" : ",") + member.name;
    return out;
}

// Every field of a view, one "name=value" line each.
inline std::string viewText(const vek::DataFilter& v)
{
    jx_lib::TextStream out;
    const auto real = [](double x) { return jx_lib::realToString(x, 6); };
    out << "startDate=" << v.startDate << "\nendDate=" << v.endDate << "\nmonitorDate=" << v.monitorDate
        << "\nupdateDate=" << v.updateDate << "\nlowGeneration=" << real(v.lowGeneration)
        << "\nhighGeneration=" << real(v.highGeneration) << "\nlowInbreeding=" << real(v.lowInbreeding)
        << "\nhighInbreeding=" << real(v.highInbreeding) << "\nlowAge=" << real(v.lowAge)
        << "\nhighAge=" << real(v.highAge) << "\nbirthAccuracy=" << v.birthAccuracy
        << "\ndeathAccuracy=" << v.deathAccuracy << "\neventAccuracy=" << v.eventAccuracy << "\nsex=" << v.sex
        << "\nhandleUnknownSex=" << v.handleUnknownSex << "\nhandleUnknownParent=" << v.handleUnknownParent
        << "\norigin=" << v.origin << "\nrearing=" << v.rearing << "\ncontraception=" << v.contraception
        << "\ncensusInterval=" << v.censusInterval << "\ntaxa=" << v.createTaxonString(';')
        << "\ndemes=" << v.createDemeString(true, ';') << "\nuserFilters=" << v.userFilters.size()
        << "\nfilterId=" << v.filterId << "\ngenericParents=" << v.genericParents
        << "\nclassWidth=" << real(v.classWidth) << "\nclassCount=" << v.classCount
        << "\ncensusDay=" << v.censusDay << "\ncensusMonth=" << v.censusMonth
        << "\nuseNeonates=" << v.useNeonates << "\nuseStillbirths=" << v.useStillbirths
        << "\nuseEmerge=" << v.useEmerge << "\nleftTruncated=" << v.leftTruncated
        << "\nrightCensored=" << v.rightCensored << "\nprorating=" << v.prorating << "\nsameSex=" << v.sameSex
        << "\nviewPath=" << v.viewPath << "\nselected=" << selectedDemes() << "\n";
    return out.str();
}

// Resets the model and the view before and after each test.
class ViewTest : public base_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        resetView();
    }
    void TearDown() override
    {
        resetView();
        ModelTest::TearDown();
    }
    static void resetView()
    {
        vek::View.clearView();
        vek::View.updateDate = 0;
        vek::View.genericParents = false;
        vek::View.viewPath.clear();
    }
};

} // namespace view_test
