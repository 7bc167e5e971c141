// mean_kinship.csv and mating_table.csv of a generated studbook of some
// 1,300 living animals, byte for byte against a plain writer kept here as
// the reference: a classic-locale string stream per number, one cell after
// the other. The mating table is large enough to be made on several
// threads, so its rows must still come in the females' order. Both files
// read in R as headed.
#include "genetics_test_support.h"

#include "genetics/kinship_matrix.h"

#include <iomanip>
#include <cstdlib>
#include <locale>
#include <random>

namespace {

using namespace genetics_test;

// A pedigree of 2,200 animals over forty years: founders from the wild, then
// each animal of two parents born at least two years before it; some four in
// ten are dead at the monitor date, a few have no known sex, and two ids hold
// a quote, which a text cell doubles.
std::vector<row> generatedStudbook(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<row> rows;
    std::vector<std::pair<std::size_t, int>> males, females;  // row and birth year
    for (int i = 0; i < 2200; ++i) {
        row r;
        r.id = i == 700 ? "Q\"700" : i == 701 ? "Q\"701" : std::to_string(1000 + i);
        const int year = 1975 + i * 44 / 2200;
        r.birth = std::to_string(year) + "-0" + std::to_string(1 + i % 9) + "-15";
        const auto eligible = [&](const std::vector<std::pair<std::size_t, int>>& parents) {
            std::vector<std::size_t> out;
            for (const auto& [index, born] : parents)
                if (born <= year - 2 && (rows[index].death == "-" || rows[index].death > r.birth))
                    out.push_back(index);
            return out;
        };
        const std::vector<std::size_t> sires = eligible(males), dams = eligible(females);
        if (i < 60 || sires.empty() || dams.empty()) {
            r.sire = r.dam = "WILD";
        } else {
            r.sire = rows[sires[random() % sires.size()]].id;
            r.dam = rows[dams[random() % dams.size()]].id;
        }
        const unsigned sex = static_cast<unsigned>(random() % 40);
        r.sex = sex == 0 ? "U" : sex % 2 ? "M" : "F";
        if (random() % 10 < 4)
            r.death = std::to_string(year + 1 + static_cast<int>(random() % 10)) + "-06-30";
        if (r.sex != "U")
            (r.sex == "M" ? males : females).emplace_back(rows.size(), year);
        rows.push_back(r);
    }
    return rows;
}

std::string streamNumber(double value, int decimals)
{
    if (std::isnan(value))
        return "NA";
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << std::fixed << std::setprecision(decimals) << value;
    return s.str();
}

std::string textCell(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string(2, c) : std::string(1, c);
    return out + "\"";
}

bool inTables(vek::KinshipMatrix& matrix, const vek::kinship_record& entry)
{
    return entry.row != 0 && matrix.inAnalysis(*entry.animal) && !vek::isPseudoIndividual(entry.animal->id);
}

std::string referenceMeanKinship(vek::KinshipMatrix& matrix)
{
    std::string text = "#### Total size                 : " + std::to_string(matrix.populationSize) +
                       "\n# Descendants                : " + std::to_string(matrix.descendants) +
                       "\n# Mean kinship               : " + plain(matrix.groupKinship) +
                       "\n# Gene diversity             : " + plain(1.0 - matrix.groupKinship) +
                       "\n# Observed heterozygosity    : " + plain(1.0 - matrix.averageInbreeding) +
                       "\n# Average inbreeding         : " + plain(matrix.averageInbreeding) +
                       "\n# Founder Genome Equivalents : " + plain(0.5 / matrix.groupKinship) + "\n###\n" +
                       "\"ID\"\t\"SEX\"\t\"SIRE\"\t\"DAM\"\t\"F\"\t\"MK\"\n";
    for (const vek::SEX sex : {vek::SEX_MALE, vek::SEX_FEMALE})
        for (const vek::kinship_record& entry : matrix.list) {
            if (!inTables(matrix, entry) || entry.animal->sex != sex)
                continue;
            const vek::master_data& a = *entry.animal;
            text += textCell(a.id) + "\t" + textCell(vek::getEnumName(a.sex)) + "\t" + textCell(a.sire) + "\t" +
                    textCell(a.dam) + "\t" + streamNumber(a.inbreeding, 4) + "\t" +
                    streamNumber(entry.meanKinship, 4) + "\n";
        }
    return text;
}

std::string referenceMatingTable(vek::KinshipMatrix& matrix)
{
    std::vector<const vek::kinship_record*> males, females;
    for (const vek::kinship_record& entry : matrix.list)
        if (inTables(matrix, entry) && entry.animal->sex != vek::SEX_UNKNOWN)
            (entry.animal->sex == vek::SEX_MALE ? males : females).push_back(&entry);
    std::string text = "# Kinship of every female (row) with every male (column)\n\"FEMALES\"";
    for (const vek::kinship_record* male : males)
        text += "\t" + textCell(male->animal->id);
    text += "\n";
    std::vector<double> unit(matrix.relationship().size(), 0.0), column;
    for (const vek::kinship_record* female : females) {
        unit[female->row] = 1.0;
        matrix.relationship().multiply(unit, column);
        unit[female->row] = 0.0;
        text += textCell(female->animal->id);
        for (const vek::kinship_record* male : males)
            text += "\t" + streamNumber(0.5 * column[male->row], 4);
        text += "\n";
    }
    return text;
}

// The first line where the texts differ, or "" when they are equal.
std::string firstDifference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    std::istringstream a(got), b(expected);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, x)), other = static_cast<bool>(std::getline(b, y));
        if (!more || !other || x != y)
            return "line " + std::to_string(line) + ":\n got      " + x.substr(0, 200) + "\n expected " +
                   y.substr(0, 200);
    }
}

// Writes the two files of the generated studbook into the folder, the
// kinship steps run as the command runs them.
void writeKinshipFiles(vek::KinshipMatrix& matrix, const vek_test::TempDir& dir)
{
    loadRows(generatedStudbook(34));
    VerboseGuard quiet(false);
    matrix.exportPath = dir.path().string();
    bool ok = false;
    (void)capture([&] {
        ok = matrix.initialize() && matrix.createMatrix() && matrix.computeMatrix() &&
             matrix.founderRepresentation(false) && matrix.meanKinship() && matrix.kinshipList() &&
             matrix.matingMatrix();
    });
    ASSERT_TRUE(ok);
}

TEST_F(GeneticsTest, KinshipFilesOfAGeneratedStudbookAsThePlainWriterWritesThem)
{
    vek_test::TempDir dir;
    vek::KinshipMatrix matrix;
    ASSERT_NO_FATAL_FAILURE(writeKinshipFiles(matrix, dir));
    ASSERT_GT(matrix.populationSize, 1200u);
    EXPECT_EQ(firstDifference(vek_test::readFile(dir.file("mean_kinship.csv")), referenceMeanKinship(matrix)), "");
    const std::string table = vek_test::readFile(dir.file("mating_table.csv"));
    EXPECT_GT(std::count(table.begin(), table.end(), '\t'), 300000);
    EXPECT_EQ(firstDifference(table, referenceMatingTable(matrix)), "");
}

// The cells of a line of a written file, split at tabs.
std::vector<std::string> cellsOfLine(const std::string& text, int line)
{
    std::istringstream lines(text);
    std::string row;
    for (int i = 0; i <= line; ++i)
        std::getline(lines, row);
    std::vector<std::string> cells;
    std::istringstream parts(row);
    for (std::string cell; std::getline(parts, cell, '\t');)
        cells.push_back(cell);
    return cells;
}

// R's read.delim with the comment character, as the files' readers use it:
// every column named, the ids as a column (not row names), the numbers as
// numbers and the missing inbreeding as NA.
TEST_F(GeneticsTest, KinshipFilesLoadInRAsHeaded)
{
    if (std::system("command -v Rscript >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "R is not installed";
    vek_test::TempDir dir;
    vek::KinshipMatrix matrix;
    ASSERT_NO_FATAL_FAILURE(writeKinshipFiles(matrix, dir));
    const std::string script = dir.file("read.R");
    vek_test::writeFile(script,
                        "args <- commandArgs(TRUE)\n"
                        "k <- read.delim(args[1], comment.char = '#', stringsAsFactors = FALSE)\n"
                        "cat(names(k), sep = '|'); cat('\\n')\n"
                        "cat(nrow(k), k$ID[1], k$SEX[1], class(k$MK), all(is.na(k$F)), format(k$MK[1], nsmall = 4), "
                        "'\\n')\n"
                        "m <- read.delim(args[2], comment.char = '#', stringsAsFactors = FALSE, check.names = FALSE)\n"
                        "cat(names(m)[1], names(m)[2], ncol(m), nrow(m), m$FEMALES[1], class(m[[2]]), "
                        "format(m[1, 2], nsmall = 4), '\\n')\n");
    const std::string out = dir.file("out.txt");
    const std::string command = "Rscript --vanilla '" + script + "' '" + dir.file("mean_kinship.csv") + "' '" +
                                dir.file("mating_table.csv") + "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << vek_test::readFile(out);

    const std::string kinship = vek_test::readFile(dir.file("mean_kinship.csv"));
    const std::vector<std::string> first = cellsOfLine(kinship, 9);
    const std::string table = vek_test::readFile(dir.file("mating_table.csv"));
    const std::vector<std::string> header = cellsOfLine(table, 1), row = cellsOfLine(table, 2);
    const auto unquoted = [](const std::string& cell) { return cell.substr(1, cell.size() - 2); };
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    ASSERT_EQ(first.size(), 6u);
    ASSERT_GT(header.size(), 2u);
    const std::string expected =
        "ID|SEX|SIRE|DAM|F|MK\n" + std::to_string(lines(kinship) - 9) + " " + unquoted(first[0]) + " " +
        unquoted(first[1]) + " numeric TRUE " + first[5] + " \n" + "FEMALES " + unquoted(header[1]) + " " +
        std::to_string(header.size()) + " " + std::to_string(lines(table) - 2) + " " + unquoted(row[0]) +
        " numeric " + row[1] + " \n";
    EXPECT_EQ(vek_test::readFile(out), expected);
}

} // namespace
