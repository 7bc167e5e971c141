// The demography base: its defaults and the one test of whether an animal
// takes part (pseudo ids, maternal generation, inbreeding, taxon and
// user-field view), row by row.
#include "demography/vekdemography.h"

#include "base/vekfilter.h"
#include "base/vekuserdata.h"
#include "demography_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Nothing but the base.
class Plain : public vek::Demography {};

using DemographyBase = demography_test::DemographyTest;

// A Plain adds nothing to the base, so each expectation here is a default that any derived
// analysis starts from unless it overrides it.
TEST_F(DemographyBase, Defaults)
{
    Plain d;
    EXPECT_EQ(d.title, "Demography");
    EXPECT_TRUE(d.bootstrap);
    EXPECT_EQ(d.resamples, 999u);
    EXPECT_TRUE(d.animalValues.empty());
    EXPECT_EQ(d.reportName, "");
    EXPECT_EQ(d.reportPath, "projects");
    EXPECT_TRUE(d.exportResults);
    EXPECT_EQ(d.records, 0);
    EXPECT_FALSE(d.initialized);
    EXPECT_TRUE(d.updateLifeHistory());
}

// One row of the table: animal edits an ordinary animal, view edits the reset view, and in is what
// inAnalysis must return.
struct InCase {
    const char* label;
    std::function<void(vek::master_data&)> animal;  // changes to an ordinary animal
    std::function<void()> view;                     // changes to the default view
    bool in;
};

TEST_F(DemographyBase, WhoTakesPart)
{
    // A NaN third generation entry stands for an unknown maternal generation, and the row using it
    // shows that such an animal is admitted.
    const float nan = std::nanf("");
    const auto none = [] {};
    // Generations 0 to 2 and inbreeding 0 to 0.25: the rows show 0.25 is still inside, and only
    // the third generation entry decides ({1,1,3,1} is out, {3,3,1,3} is in).
    const auto ranges = [] {
        vek::View.lowGeneration = 0;
        vek::View.highGeneration = 2;
        vek::View.lowInbreeding = 0;
        vek::View.highInbreeding = 0.25;
    };
    const InCase cases[] = {
        {"an ordinary animal", [](vek::master_data&) {}, none, true},
        {"WILD", [](vek::master_data& a) { a.id = "WILD"; }, none, false},
        {"UNK", [](vek::master_data& a) { a.id = "UNK"; }, none, false},
        {"UNKM", [](vek::master_data& a) { a.id = "UNKM"; }, none, false},
        {"UNKF", [](vek::master_data& a) { a.id = "UNKF"; }, none, false},
        {"MULT", [](vek::master_data& a) { a.id = "MULT"; }, none, false},
        {"a pseudo founder", [](vek::master_data& a) { a.id = "P1234"; }, none, false},
        {"generations within the range", [](vek::master_data& a) { a.generation = {1, 1, 2, 1}; }, ranges, true},
        {"maternal generation outside, average inside",
         [](vek::master_data& a) { a.generation = {1, 1, 3, 1}; }, ranges, false},
        {"average generation outside, maternal inside",
         [](vek::master_data& a) { a.generation = {3, 3, 1, 3}; }, ranges, true},
        {"maternal generation unknown", [nan](vek::master_data& a) { a.generation = {1, 1, nan, 1}; }, ranges,
         true},
        {"inbreeding above the range", [](vek::master_data& a) { a.inbreeding = 0.3; }, ranges, false},
        {"inbreeding at the range's end", [](vek::master_data& a) { a.inbreeding = 0.25; }, ranges, true},
        {"unset ranges admit anything",
         [](vek::master_data& a) {
             // No range was set for this row, so even generation 9 and inbreeding 0.9 pass the
             // default view.
             a.generation = {9, 9, 9, 9};
             a.inbreeding = 0.9;
         },
         none, true},
        {"taxon not selected", [](vek::master_data& a) { a.taxon = vek::Subspecies.taxa.find("b"); },
         [] { (void)vek::View.addTaxon("a"); }, false},
        {"taxon selected", [](vek::master_data& a) { a.taxon = vek::Subspecies.taxa.find("a"); },
         [] { (void)vek::View.addTaxon("a"); }, true},
        {"user field differs", [](vek::master_data& a) { a.user_data = {"blue"}; },
         [] { (void)vek::View.addUserView(0, "red"); }, false},
        {"user field matches", [](vek::master_data& a) { a.user_data = {"red"}; },
         [] { (void)vek::View.addUserView(0, "red"); }, true},
    };
    // The taxa and the user field are registered once and stay for every row, because the taxon
    // rows look taxa up by name and addUserView(0, ...) refers to the first user field.
    vek::Subspecies.taxa.insert("a");
    vek::Subspecies.taxa.insert("b");
    vek::user_field_list.push_back({"colour", jx_lib::FIELD_UNKNOWN});
    for (const InCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from the default view, so a taxon or user view added by one row cannot
        // decide the next.
        resetView();
        c.view();
        vek::master_data a = demography_test::animal("X1 F C 2000-01-01 1.1 - - -");
        // Zeroed so the ordinary animal lies inside the ranges, and each row changes only what it
        // tests.
        a.generation = {0, 0, 0, 0};
        a.inbreeding = 0;
        c.animal(a);
        Plain d;
        EXPECT_EQ(d.inAnalysis(a), c.in);
    }
}

} // namespace
