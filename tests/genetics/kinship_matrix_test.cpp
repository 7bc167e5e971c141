// Mean kinship, the mating table, founder representation and the console
// summary of a nine-animal studbook, every number against path counting;
// the relationship products against the tabular full matrix on random
// pedigrees; a view without descendants; the refusals.
#include "genetics_test_support.h"

#include "genetics/kinship_matrix.h"

#include <iomanip>
#include <random>

namespace {

using namespace genetics_test;

// The nine animals (monitor date 2020-01-01):
//
//   1 (dead) x 2 -> 4, 5       1 x 3 -> 6
//   4 x 6 -> 7                 4 x 5 -> 8        9: wild-caught, never bred
const char* const kNine = R"(
    1 WILD WILD M 1990-01-01 2010-01-01
    2 WILD WILD F 1990-01-01
    3 WILD WILD F 1992-01-01
    4 1 2 M 2000-01-01
    5 1 2 F 2001-01-01
    6 1 3 F 2002-01-01
    7 4 6 M 2008-01-01
    8 4 5 F 2009-01-01
    9 WILD WILD M 2005-01-01)";

// Formats with std::fixed at the given number of decimals, in the stream's default locale and with
// no NA case, so NaN comes out as the stream prints it; fixed(0.25, 4) gives "0.2500" and
// fixed(2.5, 4) gives "2.5000".
std::string fixed(double value, int decimals)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << value;
    return s.str();
}

// The kinship steps of the mean-kinship command, quietly.
bool prepare(vek::KinshipMatrix& matrix, const std::string& folder)
{
    // The guard turns verbose off for this call, and the capture below swallows whatever the three
    // steps still print; its result is thrown away.
    VerboseGuard quiet(false);
    bool ok = false;
    (void)capture([&] { ok = matrix.initialize() && matrix.createMatrix() && matrix.computeMatrix(); });
    // The folders are set only after the matrix is built, because only the later writing steps
    // (meanKinship, kinshipList, matingMatrix, founderRepresentation) use them.
    matrix.exportPath = folder;
    matrix.reportPath = folder;
    return ok;
}

// What path counting says of the nine animals.
struct expected_values {
    // Animal 1 died in 2010, before the 2020 monitor date, so the eight others are the living
    // population; this is the 8 checked against populationSize.
    std::vector<std::string> living{"2", "3", "4", "5", "6", "7", "8", "9"};
    // The living animals with known parents; 2, 3 and 9 are wild-caught, so five descendants
    // remain, the 5 checked against descendants.
    std::vector<std::string> descendants{"4", "5", "6", "7", "8"};
    std::map<std::string, double> mk;
    double group = 0, inbreeding = 0;
    // The path counts come from the pedigree the predicate keeps, the records flagged selected, so
    // they see the same animals as the matrix.
    PathCounting paths{effectivePedigree([](const vek::master_data& r) { return r.selected; })};

    expected_values()
    {
        // Each living animal's mean kinship is its average kinship with the five descendants; 9 is
        // related to none of them, so mk["9"] is 0.
        const double n = static_cast<double>(descendants.size());
        for (const std::string& i : living) {
            double sum = 0;
            for (const std::string& j : descendants)
                sum += paths.kinship(i, j);
            mk[i] = sum / n;
        }
        // Group kinship averages the descendants' mk, and so is the mean of the whole 5 by 5
        // kinship block. Average inbreeding is the mean F over the same five.
        for (const std::string& i : descendants) {
            group += mk[i] / n;
            inbreeding += paths.inbreeding(i) / n;
        }
    }

    // Ids of one sex in ascending mean kinship, equal values by id.
    std::vector<std::string> ranked(const std::vector<std::string>& ids)
    {
        std::vector<std::string> out = ids;
        // Ties are broken by string order of the ids, so "10" would sort before "9"; the stable
        // sort keeps the input order only for equal ids.
        std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
            return mk[a] != mk[b] ? mk[a] < mk[b] : a < b;
        });
        return out;
    }
};

TEST_F(GeneticsTest, NineAnimalsMeanKinshipFileMatchesPathCounting)
{
    loadAnimals(kNine);
    vek_test::TempDir dir;
    vek::KinshipMatrix matrix;
    ASSERT_TRUE(prepare(matrix, dir.path().string()));
    ASSERT_TRUE(matrix.meanKinship());
    {
        VerboseGuard quiet(false);
        ASSERT_TRUE(matrix.kinshipList());
    }
    expected_values e;
    // All eight living animals count, the never-bred 9 among them, not only the five descendants.
    EXPECT_EQ(matrix.populationSize, 8u);
    EXPECT_EQ(matrix.descendants, 5u);
    EXPECT_NEAR(matrix.groupKinship, e.group, 1e-12);
    EXPECT_NEAR(matrix.averageInbreeding, e.inbreeding, 1e-12);

    // The totals use plain() while the rows use four fixed decimals, the two formats the file
    // mixes.
    std::string want = "#### Total size                 : 8\n# Descendants                : 5\n"
                       "# Mean kinship               : " + plain(e.group) + "\n"
                       "# Gene diversity             : " + plain(1 - e.group) + "\n"
                       "# Observed heterozygosity    : " + plain(1 - e.inbreeding) + "\n"
                       "# Average inbreeding         : " + plain(e.inbreeding) + "\n"
                       "# Founder Genome Equivalents : " + plain(0.5 / e.group) + "\n###\n"
                       "\"ID\"\t\"SEX\"\t\"SIRE\"\t\"DAM\"\t\"F\"\t\"MK\"\n";
    // Males come first, then females, each block in ranked order; the dead 1 is in neither.
    for (const auto& [sex, ids] : {std::pair<std::string, std::vector<std::string>>{"male", {"4", "7", "9"}},
                                   {"female", {"2", "3", "5", "6", "8"}}})
        for (const std::string& id : e.ranked(ids)) {
            const vek::master_data& r = animal(id);
            // Ids and parents hold no quote, so each cell is just the text wrapped in quotes.
            want += "\"" + id + "\"\t\"" + sex + "\"\t\"" + r.sire + "\"\t\"" + r.dam + "\"\tNA\t" +
                    fixed(e.mk[id], 4) + "\n";  // F never computed here
        }
    expectDataFile(vek_test::readFile(dir.file("mean_kinship.csv")), want);
}

TEST_F(GeneticsTest, NineAnimalsMatingTableMatchesPathCountingAfterRanking)
{
    loadAnimals(kNine);
    vek_test::TempDir dir;
    vek::KinshipMatrix matrix;
    ASSERT_TRUE(prepare(matrix, dir.path().string()));
    ASSERT_TRUE(matrix.meanKinship());
    ASSERT_TRUE(matrix.kinshipList());
    ASSERT_TRUE(matrix.matingMatrix());
    expected_values e;
    // Both axes use the same ranking as the mean-kinship file: females down the rows, males across
    // the columns.
    const std::vector<std::string> males = e.ranked({"4", "7", "9"}), females = e.ranked({"2", "3", "5", "6", "8"});
    std::string want = "# Kinship of every female (row) with every male (column)\n\"FEMALES\"";
    for (const std::string& m : males)
        want += "\t\"" + m + "\"";
    want += "\n";
    for (const std::string& f : females) {
        want += "\"" + f + "\"";
        for (const std::string& m : males)
            want += "\t" + fixed(e.paths.kinship(f, m), 4);
        want += "\n";
    }
    expectDataFile(vek_test::readFile(dir.file("mating_table.csv")), want);
}

TEST_F(GeneticsTest, NineAnimalsFounderFilesAndListMatchPathCounting)
{
    loadAnimals(kNine);
    vek_test::TempDir dir;
    expected_values e;
    // Founders with a descendant in D: 1 (dead), 2 and 3; 9 has none and
    // is no bred founder, so it is not shown.
    const std::vector<std::string> shown{"1", "2", "3"};
    std::map<std::string, double> contribution;
    std::map<std::string, int> descendants;
    double total = 0;
    for (const std::string& f : shown) {
        for (const std::string& i : e.descendants) {
            // Twice the kinship is the founder's expected share of a descendant's genes. Founder 1
            // gives 0.5 to each of 4 to 8, so 2.5 in all; 2 gives 0.5, 0.5, 0, 0.25, 0.5, so 1.75;
            // 3 gives 0.5 to 6 and 0.25 to 7, so 0.75. The total is 5, one per descendant.
            const double a = 2 * e.paths.kinship(i, f);
            contribution[f] += a;
            // Counts every descendant with any share: 5 for founder 1, 4 for 2, and 2 for 3.
            descendants[f] += a > 0;
        }
        total += contribution[f];
    }
    // One pass writes the group file and the other the file with one row per descendant; both end
    // with the same three summary rows.
    for (const bool individual : {false, true}) {
        SCOPED_TRACE(individual);
        // The founder list is global and survives between passes, so it is emptied before each
        // pass.
        vek::Founders.clear();
        vek::KinshipMatrix matrix;
        ASSERT_TRUE(prepare(matrix, dir.path().string()));
        ASSERT_TRUE(matrix.founderRepresentation(individual));
        // Founder columns are headed by a sex letter and the id.
        std::string want = "\"ID\"\t\"m1\"\t\"f2\"\t\"f3\"\n";
        if (individual)
            for (const std::string& i : e.descendants) {
                want += "\"" + i + "\"";
                for (const std::string& f : shown)
                    want += "\t" + fixed(2 * e.paths.kinship(i, f), 5);
                want += "\n";
            }
        want += "\"CONTRIBUTION\"";
        for (const std::string& f : shown)
            want += "\t" + fixed(contribution[f], 5);
        want += "\n\"FRACTION\"";
        for (const std::string& f : shown)
            want += "\t" + fixed(contribution[f] / total, 5);
        want += "\n\"DESCENDANTS\"";
        for (const std::string& f : shown)
            want += "\t" + std::to_string(descendants[f]);
        want += "\n";
        expectDataFile(vek_test::readFile(dir.file(individual ? "founders-indiv-all.csv" : "founders-group-all.csv")),
                       want);
        // 1, 2, 3, the potential founder 9, and UNKM and UNKF, which bred MULT.
        ASSERT_EQ(vek::Founders.getNumber(false), 6u);
        for (const std::string& f : shown) {
            const auto founder = vek::Founders.findFounder(f);
            ASSERT_NE(founder, vek::Founders.list.end());
            EXPECT_NEAR(founder->contribution, contribution[f], 1e-12);
            EXPECT_NEAR(founder->fraction, contribution[f] / total, 1e-12);
            EXPECT_EQ(founder->descendants, static_cast<std::uint64_t>(descendants[f]));
            EXPECT_TRUE(founder->inView);
        }
        // 9 is on the list only as a potential founder, one that never bred.
        EXPECT_TRUE(vek::Founders.findFounder("9")->potential);
    }
}

TEST_F(GeneticsTest, NineAnimalsConsoleSummaryVerboseAndQuiet)
{
    loadAnimals(kNine);
    vek_test::TempDir dir;
    vek::KinshipMatrix matrix;
    ASSERT_TRUE(prepare(matrix, dir.path().string()));
    {
        VerboseGuard quiet(false);
        ASSERT_TRUE(matrix.founderRepresentation(false));
        ASSERT_TRUE(matrix.meanKinship());
        ASSERT_TRUE(matrix.kinshipList());
    }
    expected_values e;
    // The summary rounds to four decimals, unlike the file's plain() totals.
    std::string summary = "[Summary]\nPopulation size            : 8\nLiving descendants         : 5\n"
                          "Mean kinship group         : " + fixed(e.group, 4) + "\n"
                          "Gene diversity             : " + fixed(1 - e.group, 4) + "\n"
                          "Observed heterozygosity    : " + fixed(1 - e.inbreeding, 4) + "\n"
                          "Average inbreeding         : " + fixed(e.inbreeding, 4) + "\n"
                          "Founder Genome Equivalents : " + fixed(0.5 / e.group, 4) + "\n\n"
                          "[Top ranked individuals]\nID     | dam ID | sire ID | F     | mk\n"
                          "-------+--------+---------+-------+-----\n";
    for (const auto& [sex, ids] : {std::pair<std::string, std::vector<std::string>>{"male", {"4", "7", "9"}},
                                   {"female", {"2", "3", "5", "6", "8"}}}) {
        summary += "** " + sex + "\n";
        for (const std::string& id : e.ranked(ids)) {
            const vek::master_data& r = animal(id);
            std::ostringstream line;
            // The console puts dam before sire, the reverse of the file, and prints the uncomputed
            // F as "nan"; mk has three decimals.
            line << std::left << std::setw(6) << id << " | " << std::setw(6) << r.dam << " | " << std::setw(7)
                 << r.sire << " | " << std::setw(5) << "nan" << " | " << fixed(e.mk[id], 3) << "\n";
            summary += line.str();
        }
        summary += "\n";
    }
    summary += "\n";
    const std::string rule(70, '-');
    {
        VerboseGuard quiet(false);
        const Captured got = capture([&] { matrix.reportConsole(); });
        EXPECT_EQ(got.out, summary);  // the summary is printed whatever the verbose flag
        EXPECT_EQ(got.err, "");
    }
    // With verbose on, the founder table follows the same summary, so only the text after the
    // summary is checked.
    VerboseGuard verbose(true);
    const Captured got = capture([&] { matrix.reportConsole(); });
    ASSERT_EQ(got.out.substr(0, summary.size()), summary);
    const std::string founders = got.out.substr(summary.size());
    const std::string header = rule + "\nID#       Sex Line Contribution Fraction Descendants Potential \n" + rule + "\n";
    EXPECT_EQ(founders.substr(0, header.size()), header);
    // Founder 1's contribution is 2 × (0.25 × 5) = 2.5, so the row must show "2.5000".
    EXPECT_NE(founders.find("1         m        " + fixed(2 * (e.paths.kinship("4", "1") + e.paths.kinship("5", "1") +
                                                            e.paths.kinship("6", "1") + e.paths.kinship("7", "1") +
                                                            e.paths.kinship("8", "1")), 4)),
              std::string::npos) << founders;
    // 9 never bred, so it contributes nothing and is not shown, as in the
    // files; nor are the pseudo founders of the list.
    EXPECT_EQ(founders.find("9         m"), std::string::npos) << founders;
    // Only 1, 2 and 3 contributed to the five descendants, hence 3.
    EXPECT_NE(founders.find(rule + "\nFounders contributed to population in view : 3\n"), std::string::npos)
        << founders;

    // A second founder representation, on the list the first one made,
    // shows the same table.
    {
        VerboseGuard quiet(false);
        ASSERT_TRUE(matrix.founderRepresentation(false));
    }
    EXPECT_EQ(capture([&] { matrix.reportConsole(); }).out, got.out);
}

TEST_F(GeneticsTest, NoDescendantInViewGivesNotANumberWithoutCrash)
{
    loadAnimals(R"(
        1 WILD WILD M 1990-01-01
        2 WILD WILD F 1990-01-01)");
    vek_test::TempDir dir;
    vek::KinshipMatrix matrix;
    ASSERT_TRUE(prepare(matrix, dir.path().string()));
    ASSERT_TRUE(matrix.meanKinship());
    // Both founders are alive but neither has a known-parent descendant, so the averages divide by
    // zero and give NaN instead of failing.
    EXPECT_EQ(matrix.populationSize, 2u);
    EXPECT_EQ(matrix.descendants, 0u);
    EXPECT_TRUE(std::isnan(matrix.groupKinship));
    EXPECT_TRUE(std::isnan(matrix.averageInbreeding));
    ASSERT_TRUE(matrix.kinshipList());
    ASSERT_TRUE(matrix.matingMatrix());
    const std::string file = vek_test::readFile(dir.file("mean_kinship.csv"));
    EXPECT_NE(file.find("# Mean kinship               : nan\n"), std::string::npos) << file;
    VerboseGuard quiet(false);
    const Captured got = capture([&] { matrix.reportConsole(); });
    EXPECT_NE(got.out.find("Founder Genome Equivalents : nan\n"), std::string::npos) << got.out;
}

// The kinship results of one table: the mean-kinship file from its totals
// on, the console summary (founder genome equivalents among them) and every
// animal's F.
struct kinship_results {
    // file is the mean-kinship file from its totals on, console is the printed summary, and
    // inbreeding lists "id=F " for every record in load order.
    std::string file, console, inbreeding;
    double group = 0, average = 0;
};

kinship_results kinshipResults(const char* table, const vek_test::TempDir& dir)
{
    // The model is reset first, because the two tables of a case are loaded one after the other
    // into the same global state.
    resetModel();
    loadAnimals(table);
    kinship_results r;
    vek::InbreedingMatrix f;
    bool computed = false;
    (void)capture([&] { computed = f.initialize() && f.createList() && f.computeMatrix(); });
    EXPECT_TRUE(computed);
    vek::KinshipMatrix matrix;
    EXPECT_TRUE(prepare(matrix, dir.path().string()));
    EXPECT_TRUE(matrix.meanKinship());
    EXPECT_TRUE(matrix.kinshipList());
    const std::string file = vek_test::readFile(dir.file("mean_kinship.csv"));
    // Keeps the file from "# Total size" on; if that text were absent, find would return npos, min
    // would cap it at the size, and the result would be empty.
    r.file = file.substr(std::min(file.size(), file.find("# Total size")));
    VerboseGuard quiet(false);
    r.console = capture([&] { matrix.reportConsole(); }).out;
    for (const vek::master_data& animal : vek::Animals.records)
        r.inbreeding += animal.id + "=" + plain(animal.inbreeding) + " ";
    r.group = matrix.groupKinship;
    r.average = matrix.averageInbreeding;
    return r;
}

// A pedigree loop gives the numbers of the same pedigree with the parents in
// the loop unknown, every one finite, each looped animal counted once.
TEST_F(GeneticsTest, PedigreeLoopsGiveTheNumbersOfTheirCutPedigree)
{
    // Each case pairs a looped pedigree with the same pedigree where every parent in the loop is
    // unknown.
    const struct {
        const char* name;
        const char* looped;
        const char* cut;
    } cases[] = {
        {"1 -> 3 -> 2 -> 1 through the sires", R"(
            10 WILD WILD M 1990-01-01
            11 WILD WILD F 1990-01-01
            1 3 11 M 2000-01-01
            2 1 11 M 2001-01-01
            3 2 11 M 2002-01-01
            4 1 11 F 2005-01-01
            5 10 4 M 2010-01-01
            6 2 4 F 2011-01-01)",
         R"(
            10 WILD WILD M 1990-01-01
            11 WILD WILD F 1990-01-01
            1 UNKM 11 M 2000-01-01
            2 UNKM 11 M 2001-01-01
            3 UNKM 11 M 2002-01-01
            4 1 11 F 2005-01-01
            5 10 4 M 2010-01-01
            6 2 4 F 2011-01-01)"},
        {"its own sire and dam", R"(
            10 WILD WILD M 1990-01-01
            11 WILD WILD F 1990-01-01
            6 6 6 F 2000-01-01
            7 10 6 F 2005-01-01
            8 10 7 M 2010-01-01
            9 8 11 F 2012-01-01)",
         R"(
            10 WILD WILD M 1990-01-01
            11 WILD WILD F 1990-01-01
            6 UNKM UNKF F 2000-01-01
            7 10 6 F 2005-01-01
            8 10 7 M 2010-01-01
            9 8 11 F 2012-01-01)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vek_test::TempDir dir;
        // Both tables write into one folder; each result is read before the next call overwrites
        // the files.
        const kinship_results looped = kinshipResults(c.looped, dir);
        const kinship_results cut = kinshipResults(c.cut, dir);
        EXPECT_TRUE(std::isfinite(looped.group));
        EXPECT_TRUE(std::isfinite(looped.average));
        EXPECT_EQ(looped.console.find("nan"), std::string::npos) << looped.console;
        // The comparisons are exact, not within a tolerance, so a looped pedigree must give the
        // same bits as its cut one.
        EXPECT_EQ(looped.file, cut.file);
        EXPECT_EQ(looped.console, cut.console);
        EXPECT_EQ(looped.inbreeding, cut.inbreeding);
        EXPECT_EQ(looped.group, cut.group);
        EXPECT_EQ(looped.average, cut.average);
    }
}

TEST_F(GeneticsTest, RelationshipProductsEqualTheTabularMatrix)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<int> count(3, 40), coin(0, 9);
    for (int round = 0; round < 40; ++round) {
        std::string table;
        // Each round builds a pedigree of 3 to 40 animals, ids 100 and up, with a parent drawn
        // only among earlier ids, so the pedigree has no loops.
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const auto parent = [&]() {
                // The first animal is always wild, and every later parent is wild three times in
                // ten.
                return i == 0 || coin(random) < 3 ? std::string("WILD")
                                                  : std::to_string(100 + static_cast<int>(random() % static_cast<unsigned>(i)));
            };
            // One time in ten the dam is the same id as the sire, which stresses selfing in the
            // products.
            const std::string sire = parent(), dam = coin(random) == 0 ? sire : parent();
            table += std::to_string(100 + i) + " " + sire + " " + dam + (coin(random) < 5 ? " M " : " F ") +
                     std::to_string(1950 + i) + "-01-01 " + (coin(random) < 3 ? "2000-01-01" : "-") + "\n";
        }
        resetModel();
        loadAnimals(table);
        vek_test::TempDir dir;
        vek::KinshipMatrix matrix;
        // A pedigree with nobody living makes the steps refuse, and the round is skipped.
        if (!prepare(matrix, dir.path().string()))
            continue;  // nothing living
        const auto A = tabularMethod(matrix.list);
        const std::size_t size = matrix.list.size();
        // Index 0 is the placeholder entry, so rows and columns start at 1.
        for (std::size_t j = 1; j < size; ++j) {
            std::vector<double> unit(size, 0.0), column;
            unit[j] = 1;
            // Multiplying by the unit vector e_j gives column j of the relationship matrix, and
            // each entry is checked against the tabular A.
            matrix.relationship().multiply(unit, column);
            for (std::size_t i = 1; i < size; ++i)
                ASSERT_NEAR(column[i], A[i][j], 1e-12) << round << " " << i << " " << j;
            // self(j) must equal A's diagonal, which is one plus the animal's inbreeding.
            ASSERT_NEAR(matrix.relationship().self(j), A[j][j], 1e-12);
        }
    }
}

TEST_F(GeneticsTest, KinshipRefusals)
{
    vek::KinshipMatrix matrix;
    // With no animals loaded, initialize refuses before anything is built.
    vek_test::expectRefusal([&] { return matrix.initialize(); }, "ERROR: No animals in list\n");
    // Nobody living: the list holds only the placeholder.
    loadAnimals("1 WILD WILD M 1990-01-01 2000-01-01");
    {
        VerboseGuard quiet(false);
        (void)capture([&] { (void)matrix.initialize(); (void)matrix.createMatrix(); });
    }
    // The only animal is dead, so the list holds nothing but the placeholder and computeMatrix has
    // no data to work on.
    vek_test::expectRefusal([&] { return matrix.computeMatrix(); }, "ERROR: Relationship matrix has no data\n");
    loadAnimals(kNine);
    vek_test::TempDir dir;
    ASSERT_TRUE(prepare(matrix, dir.path().string()));
    ASSERT_TRUE(matrix.meanKinship());
    // An empty export path is refused by name rather than writing into the working folder.
    matrix.exportPath.clear();
    vek_test::expectRefusal([&] { return matrix.kinshipList(); },
                            "ERROR: cannot write \"mean_kinship.csv\": no export folder (EXPORT_PATH)\n");
    // The folder is never created, so opening the file fails and the full path is reported.
    matrix.exportPath = dir.file("missing/folder");
    vek_test::expectRefusal([&] { return matrix.matingMatrix(); },
                            "ERROR: Cannot open " + dir.file("missing/folder") + "/mating_table.csv\n");
}

} // namespace
