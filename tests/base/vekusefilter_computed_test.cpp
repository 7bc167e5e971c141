// Whether the view's generation and inbreeding bounds can be tested on the
// loaded studbook: a table of studbooks (values known or not, pseudo
// individuals' values) and views (which bounds are set), with the one line
// a refusal says.
#include "base/vekusefilter.h"

#include "support/console_checks.h"
#include "view_test_support.h"

#include <cmath>
#include <limits>

using namespace vek;

namespace {

// A quiet NaN stands for a view bound that is not set and for an inbreeding value not computed;
// generation numbers are floats, so they get their own NaN below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();

// The whole error text a refusal must print, newline included; one refusal prints only one of
// these lines, as the row with both bounds set shows.
const std::string kGenerations = "ERROR: Generation numbers have not been computed: compute generation first\n";
const std::string kInbreeding = "ERROR: Inbreeding coefficients have not been computed: compute inbreeding first\n";

// An animal with all four generation numbers g and inbreeding f.
master_data record(const std::string& id, float g, double f)
{
    // The record is value-initialized and given its defaults first, so the id, generations and
    // inbreeding set after it are the values that count.
    master_data r{};
    initializeMaster(r);
    r.id = id;
    // One g fills every entry of the generation array, so each row needs a single number for all
    // four generations.
    r.generation.fill(g);
    r.inbreeding = f;
    return r;
}

class ViewValues : public view_test::ViewTest {};

TEST_F(ViewValues, BoundsWaitForTheirValues)
{
    // One row of the table: the studbook to load, the four view bounds with NaN as unset, and the
    // expected refusal line.
    struct value_case {
        const char* label;
        std::vector<master_data> animals;  // after the pseudo parents
        double lowG, highG, lowF, highF;   // the view's bounds
        std::string err;                   // "" = the view can be tested
    };
    // Rows with P1 show that values held only by that record do not count as computed, while one
    // ordinary animal with a value is enough; with no bound set, or no animals at all, nothing is
    // refused.
    const value_case cases[] = {
        {"no bounds, nothing computed", {record("A", kNoNumber, kNaN)}, kNaN, kNaN, kNaN, kNaN, ""},
        {"generations, nothing computed", {record("A", kNoNumber, kNaN)}, 1, 3, kNaN, kNaN, kGenerations},
        {"an upper generation bound alone", {record("A", kNoNumber, kNaN)}, kNaN, 3, kNaN, kNaN, kGenerations},
        {"generations, one animal has numbers",
         {record("A", 1, kNaN), record("B", kNoNumber, kNaN)}, 1, 3, kNaN, kNaN, ""},
        {"generations, only a pseudo founder has numbers",
         {record("P1", -1, 0), record("A", kNoNumber, kNaN)}, 1, 3, kNaN, kNaN, kGenerations},
        {"inbreeding, nothing computed", {record("A", kNoNumber, kNaN)}, kNaN, kNaN, 0.0001, 1, kInbreeding},
        {"inbreeding, one animal has F",
         {record("A", kNoNumber, 0), record("B", kNoNumber, kNaN)}, kNaN, kNaN, 0, 0, ""},
        {"inbreeding, only the pseudo individuals have F", {record("P1", -1, 0), record("A", kNoNumber, kNaN)},
         kNaN, kNaN, 0.25, kNaN, kInbreeding},
        {"both, neither computed: generations said first", {record("A", kNoNumber, kNaN)}, 1, 3, 0, 0,
         kGenerations},
        {"both, generations computed", {record("A", 2, kNaN)}, 1, 3, 0, 0, kInbreeding},
        {"both computed", {record("A", 2, 0)}, 1, 3, 0, 0, ""},
        {"no animals", {}, 1, 3, 0, 0, ""},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied before every row so records from the previous row cannot make a value look
        // computed.
        Animals.clearStudbook();
        // An empty list skips initialize, leaving the studbook empty for the "no animals" row.
        if (!c.animals.empty()) {
            (void)Animals.initialize(c.animals.size());
            for (const master_data& r : c.animals)
                Animals.addMaster(r);
        }
        // All four bounds are written on every row, so no bound from an earlier row stays set.
        View.lowGeneration = c.lowG;
        View.highGeneration = c.highG;
        View.lowInbreeding = c.lowF;
        View.highInbreeding = c.highF;
        if (c.err.empty()) {
            // Verbose output is on so that any message the call printed would show up in the
            // empty-output check.
            vek_test::VerboseGuard verbose(true);
            bool ok = false;
            const vek_test::Captured got = vek_test::capture([&] { ok = viewValuesComputed(); });
            EXPECT_TRUE(ok);
            EXPECT_EQ(got.err + got.out, "");
        } else {
            // The refusal must print exactly c.err; with both bounds set and nothing computed only
            // the generations line is expected.
            vek_test::expectRefusal([] { return viewValuesComputed(); }, c.err);
        }
    }
}

} // namespace
