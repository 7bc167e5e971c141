// The growth rate reads the census back from its report, whose stylesheet
// line holds the home's path: so where each count and date falls in the
// reader's blocks moves with the length of that path. From homes of 30 to
// 100 bytes and at every census interval, each rate is the census count
// over the one before and each date the census's own.
#include "engine/engine_support.h"

#include "support/leopard_studbook.h"
#include "support/test_home.h"
#include "support/xml_elements.h"
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kIntervals[] = {"day", "week", "month", "quarter", "biannual", "annual", "biennial", "fiveyear"};

// The texts of the elements of that name, in document order.
std::vector<std::string> texts(const std::string& file, const std::string& name)
{
    std::vector<std::string> found;
    for (const vek_test::Element& e : vek_test::parseXml(vek_test::readFile(file)))
        if (e.name == name)
            found.push_back(e.text);
    return found;
}

// A folder of a short path, for homes whose whole path has a given length.
class ShortFolder {
public:
    ShortFolder()
    {
        std::string pattern = "/tmp/vekh-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~ShortFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ShortFolder(const ShortFolder&) = delete;
    ShortFolder& operator=(const ShortFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(GrowthRateHomes, EveryRateIsTheCensusCountOverTheOneBeforeFromHomesOfAnyLength)
{
    const ShortFolder base;
    std::string why;
    ASSERT_TRUE(vek_test::importLeopard(base.path() + "/s", why)) << why;
    const std::string studbook = base.path() + "/s/vek/studbooks/leopard.studbook";
    // Each byte more of the home's path moves every value of the census one
    // byte on against the reader's blocks. Twenty lengths in a row cut each
    // value at every place it can be cut (none is as long), the lengths at
    // which the program once read wrong rates among them; the ends of the
    // range besides.
    std::vector<std::size_t> lengths = {30, 100};
    for (std::size_t length = 45; length < 65; ++length)
        lengths.push_back(length);
    for (const std::size_t length : lengths) {
        const std::string home = base.path() + "/" + std::string(length - base.path().size() - 1, 'h');
        ASSERT_EQ(home.size(), length);
        fs::create_directories(home + "/vek/studbooks");
        fs::copy_file(studbook, home + "/vek/studbooks/leopard.studbook");
        vek_test::writeProject(home, "leopard",
                               vek_test::leopardKeys(home) + "<EXPORT_PATH data_type='TEXT' describe='Export path'>" +
                                   home + "/r</EXPORT_PATH>\n");
        vek_test::writeLastProject(home, "leopard");
        std::string script = "load studbook\n";
        for (const char* interval : kIntervals) {
            const std::string folder = home + "/r/" + interval;
            fs::create_directories(folder);
            script += "set project \"REPORT_PATH\" \"" + folder + "\"\nset census interval " + interval +
                      "\ncompute census\ncompute growth rate\n";
        }
        const vek_test::ProgramRun run = vek_test::runScript(home, script);
        ASSERT_EQ(run.status, 0) << length << ": " << run.err;

        for (const char* interval : kIntervals) {
            const std::string folder = home + "/r/" + interval;
            const std::vector<std::string> counts = texts(folder + "/census-all.xml", "COUNT");
            const std::vector<std::string> censusDates = texts(folder + "/census-all.xml", "CENSUS_DATE");
            const std::vector<std::string> rates = texts(folder + "/growth_rate-all.xml", "RATE");
            ASSERT_GT(counts.size(), 1U) << length << " " << interval;
            ASSERT_EQ(rates.size(), counts.size()) << length << " " << interval;
            EXPECT_EQ(texts(folder + "/growth_rate-all.xml", "CENSUS_DATE"), censusDates) << length << " " << interval;
            for (std::size_t i = 0; i < counts.size(); ++i) {
                double expected = std::numeric_limits<double>::quiet_NaN();
                if (i > 0) {
                    const double before = std::stod(counts[i - 1]);
                    expected = before == 0 ? 0.0 : std::stod(counts[i]) / before;
                }
                ASSERT_EQ(rates[i], jx_lib::realToString(expected, 4))
                    << "home of " << length << " bytes, " << interval << " census, period " << i << " ("
                    << censusDates[i] << ")";
            }
        }
        fs::remove_all(home);
    }
}

} // namespace
