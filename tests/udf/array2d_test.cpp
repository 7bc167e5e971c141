// The matrix template: building the zero matrix and printing a corner of it.
#include "udf/array2d.h"

#include "udf/jx_console.h"

#include "support/test_home.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;

namespace {

template <typename T>
std::string shown(const Array2D<T>& a, std::uint64_t row, std::uint64_t column)
{
    const auto out = capture([&] { a.showArray(row, column); });
    EXPECT_EQ(out.err, "");
    return out.out;
}

} // namespace

TEST(Array2D, CreateFull)
{
    Array2D<double> a;
    EXPECT_EQ(a.rows, 0u);
    EXPECT_EQ(a.columns, 0u);
    EXPECT_EQ(a.shape, 0);
    EXPECT_EQ(a.precision, 3);
    EXPECT_EQ(a.width, 8);
    // With both dimensions still 0 there is nothing to build, so createFull answers false before
    // any allocation.
    EXPECT_FALSE(a.createFull()) << "zero size";

    a.rows = 3;
    a.columns = 2;
    ASSERT_TRUE(a.createFull());
    EXPECT_EQ(a.data, (std::vector<std::vector<double>>(3, {0.0, 0.0})));

    // Writing 7.0 and then shrinking from 3×2 to 2×2 shows that createFull rebuilds the cells from
    // scratch rather than trimming the old ones: the result is two rows of zeros.
    a.data[1][1] = 7.0;
    a.rows = 2;
    a.columns = 2;
    ASSERT_TRUE(a.createFull());
    EXPECT_EQ(a.data, (std::vector<std::vector<double>>(2, {0.0, 0.0}))) << "old cells are gone";

    a.data[0][0] = 1.5;
    // A zero in either dimension makes createFull answer false without touching data, so the 1.5
    // written just before is still there afterwards.
    a.rows = 0;
    EXPECT_FALSE(a.createFull());
    a.rows = 4;
    a.columns = 0;
    EXPECT_FALSE(a.createFull());
    EXPECT_EQ(a.data, (std::vector<std::vector<double>>{{1.5, 0.0}, {0.0, 0.0}})) << "kept after a zero size";

    // The template is also used with an integer cell type, whose cells start at 0.
    Array2D<unsigned short> table;
    table.rows = 1;
    table.columns = 3;
    ASSERT_TRUE(table.createFull());
    EXPECT_EQ(table.data, (std::vector<std::vector<unsigned short>>{{0, 0, 0}}));
}

// rows set to the largest 64-bit value with one column cannot be allocated. createFull must answer
// false and write exactly one error line to stderr and nothing to stdout, whether the verbose flag
// is on or off.
TEST(Array2D, CreateFullTooLargeReportsOnce)
{
    VerboseGuard guard;
    for (bool verbose : {true, false}) {
        setVerbose(verbose);
        Array2D<double> a;
        a.rows = std::numeric_limits<std::uint64_t>::max();
        a.columns = 1;
        bool ok = true;
        const auto out = capture([&] { ok = a.createFull(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "ERROR: Problem creating matrix\n");
    }
}

TEST(Array2D, ShowArray)
{
    VerboseGuard guard;
    setVerbose(true);
    Array2D<double> a;
    a.rows = 2;
    a.columns = 2;
    ASSERT_TRUE(a.createFull());
    for (auto& row : a.data)
        for (auto& cell : row)
            cell = 0.5;

    // From corner (0,0) each row starts with its number in a 6-character field, and each cell
    // follows right-aligned in width 8 at precision 3. So 0.5 prints as "   0.500", and the header
    // puts the column numbers in the same 8-wide slots after 6 blanks.
    EXPECT_EQ(shown(a, 0, 0), "             0       1\n"
                              "     0   0.500   0.500\n"
                              "     1   0.500   0.500\n");
    // Starting at (1,1) skips row 0 and column 0, but the remaining cells keep their own numbers
    // as labels.
    EXPECT_EQ(shown(a, 1, 1), "             1\n"
                              "     1   0.500\n");
    // With only 2 columns and a start at column 5, the header holds just its blank 6-character
    // label field. Row 0 prints its label alone, and row 1 never appears.
    EXPECT_EQ(shown(a, 0, 5), "      \n"
                              "     0\n")
        << "a row shorter than the first column ends the listing";

    // At width 5 and precision 1, -12.25 prints as -12.2 and fills all five characters. Nothing
    // then separates it from the 0.5 before it.
    a.precision = 1;
    a.width = 5;
    a.data[0][1] = -12.25;
    EXPECT_EQ(shown(a, 0, 0), "          0    1\n"
                              "     0  0.5-12.2\n"
                              "     1  0.5  0.5\n");

    // Rows of their own lengths are indented by the cells they lack.
    Array2D<double> t;
    t.shape = 1;
    t.rows = 3;
    t.columns = 3;
    t.data = {{1.0}, {2.0, 3.0}, {4.0, 5.0, 6.0}};
    // The expected text gives row 0 one blank 8-wide cell before its single value. Rows 1 and 2
    // start straight in column 0.
    EXPECT_EQ(shown(t, 0, 0), "             0       1       2\n"
                              "     0           1.000\n"
                              "     1   2.000   3.000\n"
                              "     2   4.000   5.000   6.000\n");

    // Integer cells print as integers.
    Array2D<unsigned short> m;
    m.rows = 1;
    m.columns = 2;
    ASSERT_TRUE(m.createFull());
    m.data[0][1] = 3;
    // Integer cells are printed without decimals but in the same 8-wide right-aligned fields.
    EXPECT_EQ(shown(m, 0, 0), "             0       1\n"
                              "     0       0       3\n");

    // A declared size larger than the built matrix never reads past it.
    m.rows = 5;
    // Only the one row that exists in data is listed, although rows now says 5.
    EXPECT_EQ(shown(m, 0, 0), "             0       1\n"
                              "     0       0       3\n");

    setVerbose(false);
    // In a quiet run showArray writes nothing at all, header included.
    EXPECT_EQ(shown(a, 0, 0), "");
}
