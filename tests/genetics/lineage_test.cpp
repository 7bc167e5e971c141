// Founder lineages: a hand pedigree against an ancestor walk written from
// the rules, the partners of each living animal against the pairing rule,
// the founder limit of the lineage set, the set as text, the failures and
// the report file.
#include "genetics_test_support.h"

#include "base/vekbiology.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/lineage.h"
#include "support/xml_elements.h"

#include <filesystem>

namespace {

using namespace genetics_test;
using vek_test::readFile;
using vek_test::Element;
using vek_test::parseXml;
using vek_test::TempDir;

// Dates: monitor 2020-01-01. Founders 1 to 4 bred (1, 2 and 4 are dead);
// 5 is a living wild-born animal that never bred (a potential founder); 6
// died without breeding (a lost founder, not in the founder list); 22's
// unknown dam becomes the bred pseudo parent UNKF; 23 died young and is in
// no one's pedigree view.
const char* const kPedigree = R"(
    1  WILD WILD M 1980-01-01 2000-01-01
    2  WILD WILD F 1980-01-01 2005-01-01
    3  WILD WILD M 1982-01-01
    4  WILD WILD F 1982-01-01 1999-01-01
    5  WILD WILD F 2005-01-01
    6  WILD WILD M 1981-01-01 1990-01-01
    10 1    2    M 1990-01-01
    11 3    4    F 1991-01-01
    12 1    4    F 1992-01-01 2000-01-01
    20 10   12   F 2000-01-01
    21 10   11   M 2001-01-01
    22 3    UNK  F 2002-01-01
    23 10   11   F 2010-01-01 2011-01-01
    24 21   20   M 2015-01-01)";

// Every animal born in the one zoo of the metapopulation, which the view
// selects: the pedigree view takes only animals living in a selected deme.
// The pseudo records live nowhere, as the studbook reader leaves them.
void placeInZoo()
{
    vek::MetaPop.addLevel("SITE");
    const long long zoo = vek::MetaPop.addMember("1", "Zoo");
    vek::MetaPop.selectMembers(true);
    for (vek::master_data& r : vek::Animals.records)
        if (!vek::isPseudoIndividual(r.id))
            r.birth.location = zoo;
}

void loadZoo(const std::string& table)
{
    loadAnimals(table);
    placeInZoo();
}

bool living(const vek::master_data& r) { return vek::isLiving(r, kMonitor); }

bool wildBorn(const vek::master_data& r) { return r.sire == "WILD" && r.dam == "WILD"; }

// The founder code of the k-th founder in view: A..Z, a..z, then the digit.
std::string code(std::size_t k)
{
    const std::size_t letter = k % 52;
    const char c = letter < 26 ? static_cast<char>('A' + letter) : static_cast<char>('a' + letter - 26);
    return std::string(1, c) + static_cast<char>('0' + k / 52);
}

// The lineages as the rules give them, from the records alone: the view is
// the living animals and their ancestors; its founders are the wild-born
// animals and the pseudo parents other than WILD in it, coded in id order;
// an animal's lines are the founders it descends from.
class AncestorWalk {
public:
    AncestorWalk()
    {
        for (const vek::master_data& r : vek::Animals.records)
            if (living(r) && !vek::isPseudoIndividual(r.id))
                select(r.id);
        std::vector<std::string> founders;
        for (const std::string& id : view_) {
            const vek::master_data& r = *vek::Animals.findMaster(id);
            if ((wildBorn(r) && !vek::isPseudoIndividual(id)) || (vek::isPseudoIndividual(id) && id != "WILD"))
                founders.push_back(id);
        }
        std::sort(founders.begin(), founders.end());
        for (std::size_t k = 0; k < founders.size(); ++k) {
            const bool pseudo = vek::isPseudoIndividual(founders[k]) && !vek::isPseudoFounder(founders[k]);
            codes_[founders[k]] = code(k) + (pseudo ? "?" : "");
            order_[founders[k]] = k;
        }
    }

    // The codes of the animal's lines in coding order, joined by ':'.
    std::string lineage(const std::string& id)
    {
        if (view_.count(id) == 0)
            return "";
        std::set<std::string> lines;
        walk(id, lines);
        std::vector<std::string> sorted(lines.begin(), lines.end());
        std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return order_[a] < order_[b]; });
        std::string out;
        for (const std::string& f : sorted)
            out += (out.empty() ? "" : ":") + codes_[f];
        return out;
    }

    std::size_t founders() const { return codes_.size(); }

private:
    void select(const std::string& id)
    {
        if (!view_.insert(id).second || vek::isPseudoIndividual(id))
            return;
        const vek::master_data& r = *vek::Animals.findMaster(id);
        select(r.sire);
        select(r.dam);
    }

    void walk(const std::string& id, std::set<std::string>& lines)
    {
        if (codes_.count(id) != 0) {
            lines.insert(id);
            return;
        }
        if (vek::isPseudoIndividual(id))
            return;
        const vek::master_data& r = *vek::Animals.findMaster(id);
        walk(r.sire, lines);
        walk(r.dam, lines);
    }

    std::set<std::string> view_;
    std::map<std::string, std::string> codes_;
    std::map<std::string, std::size_t> order_;
};

// One ANIMAL block of the report.
struct animal_block {
    std::string sex, founder, lineage;
    std::vector<std::pair<std::string, std::string>> partners;  // (sex, id)
    bool hasPartners = false;
};

std::map<std::string, animal_block> animalBlocks(const std::vector<Element>& elements)
{
    std::map<std::string, animal_block> blocks;
    animal_block* current = nullptr;
    for (const Element& e : elements) {
        if (e.name == "ID" && e.depth == 3)
            current = &blocks[e.text];
        else if (current == nullptr)
            continue;
        else if (e.name == "SEX")
            current->sex = e.text;
        else if (e.name == "FOUNDER")
            current->founder = e.text;
        else if (e.name == "LINEAGE")
            current->lineage = e.text;
        else if (e.name == "PARTNERS")
            current->hasPartners = true;
        else if (e.name == "PARTNER")
            current->partners.emplace_back(e.attributes.at("Sex"), e.text);
    }
    return blocks;
}

class LineageTest : public GeneticsTest {
protected:
    void SetUp() override
    {
        GeneticsTest::SetUp();
        vek::LifeHistory.initialize();
    }
    void TearDown() override
    {
        vek::LifeHistory.initialize();
        GeneticsTest::TearDown();
    }

    // The engine's lineage run up to the report: breeders, empty sets,
    // initialize, analyse. Returns analyse's result and what was printed.
    bool run(vek::Lineage& lineage, Captured* printed = nullptr)
    {
        VerboseGuard verbose(true);
        bool ok = false;
        const Captured got = capture([&] {
            if (vek::Animals.flagBreedersPending)
                (void)vek::Animals.flagBreeders();
            vek::Animals.clearLineages();
            ok = lineage.initialize() && lineage.analyse();
        });
        if (printed != nullptr)
            *printed = got;
        return ok;
    }

    std::string writeReport(vek::Lineage& lineage, const TempDir& folder)
    {
        lineage.reportPath = folder.path().string();
        VerboseGuard quiet(false);
        (void)capture([&] { lineage.report(); });
        return readFile(folder.file("lineages.xml"));
    }
};

TEST_F(LineageTest, EveryLineageIsTheFounderSetOfAnAncestorWalk)
{
    loadZoo(kPedigree);
    vek::Lineage lineage;
    Captured printed;
    ASSERT_TRUE(run(lineage, &printed));
    EXPECT_EQ(printed.out.substr(0, 14), "Pedigree view\n");
    EXPECT_EQ(printed.err, "");

    AncestorWalk walk;
    ASSERT_EQ(walk.founders(), 6u);  // 1, 2, 3, 4, 5 and UNKF
    for (const vek::master_data& r : vek::Animals.records) {
        if (vek::isPseudoIndividual(r.id) && vek::Founders.findFounder(r.id) == vek::Founders.list.end())
            EXPECT_TRUE(r.lineage.none()) << r.id;
        else
            EXPECT_EQ(vek::getCharLineage(r), walk.lineage(r.id)) << r.id;
    }
    // The values the walk stands for, spelled out.
    const std::pair<const char*, const char*> spelled[] = {
        {"1", "A0"},          {"5", "E0"},    {"6", ""},         {"10", "A0:B0"}, {"20", "A0:B0:D0"},
        {"21", "A0:B0:C0:D0"}, {"22", "C0:F0?"}, {"23", ""},        {"24", "A0:B0:C0:D0"},
    };
    for (const auto& [id, codes] : spelled)
        EXPECT_EQ(vek::getCharLineage(animal(id)), codes) << id;
}

TEST_F(LineageTest, PartnersAreTheOppositeSexLivingInRangeAnimalsWithAnotherSet)
{
    loadZoo(kPedigree);
    vek::LifeHistory.setReproductiveAge(vek::SEX_MALE, {3650, 20000});
    vek::LifeHistory.setReproductiveAge(vek::SEX_FEMALE, {3000, 12000});
    vek::Lineage lineage;
    ASSERT_TRUE(run(lineage));
    TempDir folder;
    const auto blocks = animalBlocks(parseXml(writeReport(lineage, folder)));

    const auto inRange = [](const vek::master_data& r) {
        const double age = static_cast<double>(kMonitor) - r.birth.date;
        return r.sex == vek::SEX_MALE ? age >= 3650 && age <= 20000 : age >= 3000 && age <= 12000;
    };
    std::set<std::string> reported;
    for (const vek::master_data& a : vek::Animals.records) {
        if (vek::isPseudoIndividual(a.id) || !living(a))
            continue;
        reported.insert(a.id);
        ASSERT_EQ(blocks.count(a.id), 1u) << a.id;
        const animal_block& block = blocks.at(a.id);
        EXPECT_TRUE(block.hasPartners) << a.id;
        EXPECT_EQ(block.lineage, vek::getCharLineage(a)) << a.id;
        EXPECT_EQ(block.founder, vek::isFounder(a) ? "yes" : "") << a.id;
        std::vector<std::pair<std::string, std::string>> expected;
        for (const vek::master_data& p : vek::Animals.records) {
            const bool opposite = (a.sex == vek::SEX_MALE && p.sex == vek::SEX_FEMALE) ||
                                  (a.sex == vek::SEX_FEMALE && p.sex == vek::SEX_MALE);
            if (opposite && living(p) && !vek::isPseudoIndividual(p.id) && p.lineage != a.lineage && inRange(p))
                expected.emplace_back(vek::getEnumName(p.sex), p.id);
        }
        EXPECT_EQ(block.partners, expected) << a.id;
    }
    EXPECT_EQ(blocks.size(), reported.size());
    // The living potential founder 5 keeps its own line, so the males of
    // breeding age are its partners and it is theirs; 24 is too young.
    EXPECT_EQ(blocks.at("5").partners,
              (std::vector<std::pair<std::string, std::string>>{{"male", "3"}, {"male", "10"}, {"male", "21"}}));
    EXPECT_EQ(blocks.at("3").partners,
              (std::vector<std::pair<std::string, std::string>>{{"female", "5"}, {"female", "11"}, {"female", "20"},
                                                                 {"female", "22"}}));
}

TEST_F(LineageTest, DefaultRangesGiveEveryLivingAnimalAnEmptyPartnerList)
{
    loadZoo(kPedigree);
    vek::Lineage lineage;
    ASSERT_TRUE(run(lineage));
    TempDir folder;
    const std::string xml = writeReport(lineage, folder);
    const auto elements = parseXml(xml);
    const auto blocks = animalBlocks(elements);
    EXPECT_EQ(blocks.size(), 8u);  // 3, 5, 10, 11, 20, 21, 22, 24
    for (const auto& [id, block] : blocks) {
        EXPECT_TRUE(block.hasPartners) << id;
        EXPECT_TRUE(block.partners.empty()) << id;
    }
    const auto has = [&](const std::string& name) {
        return std::any_of(elements.begin(), elements.end(), [&](const Element& e) { return e.name == name; });
    };
    EXPECT_FALSE(has("FOOTER"));
    EXPECT_TRUE(has("POPULATION"));
    EXPECT_NE(xml.find("<MALE_LOWER describe=\"Lower ranges\">36500.00</MALE_LOWER>"), std::string::npos);
    EXPECT_NE(xml.find("<FEMALE_UPPER describe=\"Upper range\">0.00</FEMALE_UPPER>"), std::string::npos);
    EXPECT_NE(xml.find("lineages.xsl"), std::string::npos);
}

TEST_F(LineageTest, FoundersInViewAreLimitedTo255)
{
    for (const int n : {255, 256}) {
        SCOPED_TRACE(n);
        resetModel();
        std::vector<row> rows;
        for (int i = 0; i < n; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "f%03d", i);
            rows.push_back({id, "WILD", "WILD", i % 2 ? "M" : "F", "2000-01-01"});
        }
        loadRows(rows);
        placeInZoo();
        vek::Lineage lineage;
        if (n == 255) {
            ASSERT_TRUE(run(lineage));
            for (int i = 0; i < n; ++i) {
                const vek::master_data& r = animal(rows[static_cast<std::size_t>(i)].id);
                EXPECT_EQ(r.lineage.count(), 1u);
                EXPECT_TRUE(r.lineage.test(static_cast<std::size_t>(i))) << r.id;
            }
            EXPECT_EQ(vek::getCharLineage(animal("f254")), "u4");
            continue;
        }
        if (vek::Animals.flagBreedersPending)
            (void)vek::Animals.flagBreeders();
        vek::Animals.clearLineages();
        vek::master_data& marked = animal("f007");
        (void)vek::setFounderLineage(marked, 7);
        VerboseGuard verbose(true);
        bool ok = true;
        const Captured got = capture([&] { ok = lineage.initialize() && lineage.analyse(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(got.err, "ERROR: Too many founders.\n");
        EXPECT_EQ(marked.lineage.count(), 1u);
        EXPECT_TRUE(marked.lineage.test(7));
    }
}

TEST_F(LineageTest, RefusalsWithoutFoundersOrAnimals)
{
    struct refusal_case {
        const char* name;
        const char* table;
        const char* error;
    };
    const refusal_case cases[] = {
        // Every founder died before the monitor date, and so did their young.
        {"no founder in view", R"(
            1 WILD WILD M 1980-01-01 1990-01-01
            2 WILD WILD F 1980-01-01 1990-01-01
            3 1 2 F 1985-01-01 1995-01-01)", "ERROR: No founders in view.\n"},
        {"no animal", "", "ERROR: No animals in list\n"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        if (*c.table != '\0')
            loadZoo(c.table);
        vek::Lineage lineage;
        VerboseGuard verbose(true);
        bool ok = true;
        const Captured got = capture([&] { ok = lineage.initialize() && lineage.analyse(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(got.err, c.error);
        for (const vek::master_data& r : vek::Animals.records)
            EXPECT_TRUE(r.lineage.none()) << r.id;
    }
}

TEST_F(LineageTest, TheSetAsText)
{
    loadZoo(kPedigree);
    vek::Lineage lineage;
    ASSERT_TRUE(run(lineage));
    const vek::master_data& founder = animal("1");
    EXPECT_EQ(vek::getBinaryLineage(founder), std::string(255, '0') + "1");
    EXPECT_EQ(vek::getBinaryLineage(animal("22")), std::string(250, '0') + "100100");
    EXPECT_EQ(vek::getBinaryLineage(animal("23")), std::string(256, '0'));

    // A bit that no coded founder stands for names no code.
    vek::master_data stray = animal("10");
    (void)vek::setFounderLineage(stray, 200);
    EXPECT_EQ(vek::getCharLineage(stray), "A0:B0");

    vek_test::expectConsole([&] { vek::listLineage(animal("20")); }, "ID #20       : A0:B0:D0\n");
    vek::master_data unselected = animal("20");
    unselected.selected = false;
    vek_test::expectConsole([&] { vek::listLineage(unselected); }, "");
}

TEST_F(LineageTest, NoReportFolderWritesNothing)
{
    loadZoo(kPedigree);
    vek::Lineage lineage;
    ASSERT_TRUE(run(lineage));
    TempDir folder;
    std::filesystem::current_path(folder.path());
    lineage.reportPath = "";
    VerboseGuard verbose(true);
    const Captured got = capture([&] { lineage.reportXml(); });
    EXPECT_EQ(got.err, "ERROR: cannot write \"lineages.xml\": no report folder (REPORT_PATH)\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    std::filesystem::current_path(vek_test::homeDir());
}

} // namespace
