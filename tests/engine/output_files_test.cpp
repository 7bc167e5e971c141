// Reports and exports on a disk too small for them, shown by a file-size
// limit the program inherits (SIGXFSZ ignored, so a write answers EFBIG as a
// full disk answers ENOSPC): every file appears whole under its name or not
// at all, an earlier complete file of the name stays, each lost file says
// one line, and the report index lists none of the lost reports.
#include "engine/engine_support.h"

#include "support/file_size_limit.h"
#include "support/test_home.h"
#include "support/xml_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::writeFile;

// Every name in the folder, hidden ones included, sorted.
std::vector<std::string> allNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Large enough for the settings, the indexes, the small exports and the
// verbose console output; too small for any of the reports and the pedigree
// export of LEOPARD (11 to 26 kB).
constexpr rlim_t kDiskBytes = 8192;

TEST(OutputFiles, ADiskTooSmallLeavesNoCutFileAndKeepsTheEarlierOne)
{
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const std::string reports = home.file("vek/projects/leopard/reports");
    const std::string exports = home.file("vek/projects/leopard/export");
    fs::create_directories(reports);
    fs::create_directories(exports);
    const std::string folders = "set project \"REPORT_PATH\" \"" + reports + "\"\nset project \"EXPORT_PATH\" \"" +
                                exports + "\"\n";

    // Earlier complete files of two of the names, marked so that a
    // rewrite would show.
    const auto earlier = home.run(folders + "compute deaths\nexport pedigree\n");
    ASSERT_EQ(earlier.err, "");
    const std::string deaths = reports + "/death-all.xml";
    const std::string pedigree = exports + "/pedigree.csv";
    writeFile(deaths, readFile(deaths) + "<!-- earlier -->\n");
    writeFile(pedigree, readFile(pedigree) + "# earlier\n");
    const std::string earlierDeaths = readFile(deaths);
    const std::string earlierPedigree = readFile(pedigree);
    fs::remove(exports + "/death-all.csv");

    vek_test::ProgramRun cut;
    {
        vek_test::FileSizeLimit limit(kDiskBytes);
        cut = home.run(folders + "set verbose on\ncompute deaths\ncompute lineage\ncompute census\nexport pedigree\n");
    }
    // One line for each file lost, and no other.
    std::string lines;
    for (const std::string& lost : {deaths, reports + "/lineages.xml", reports + "/census-all.xml", pedigree})
        lines += "ERROR: cannot write \"" + lost + "\": File too large\n";
    EXPECT_EQ(cut.err, lines);

    // The reports that did not fit are not there, not even hidden; the
    // earlier one is as it was.
    EXPECT_EQ(allNames(reports), std::vector<std::string>{"death-all.xml"});
    EXPECT_EQ(readFile(deaths), earlierDeaths);
    EXPECT_EQ(allNames(exports), (std::vector<std::string>{"census-all.csv", "death-all.csv", "pedigree.csv"}));
    EXPECT_EQ(readFile(pedigree), earlierPedigree);
    for (const char* small : {"census-all.csv", "death-all.csv"})
        EXPECT_EQ(readFile(exports + "/" + small).back(), '\n') << small;

    // The index, written at the end of the run, lists the one whole report.
    const auto index = vek_test::parseXml(readFile(home.file("vek/projects/leopard/reports.xml")));
    std::vector<std::string> listed;
    for (const auto& element : index)
        if (element.name == "REPORT")
            listed.push_back(element.text);
    EXPECT_EQ(listed, std::vector<std::string>{"death-all.xml"});
}

} // namespace
