// Shared fixture of the genetics tests: the process-wide objects reset, a
// studbook loaded from a table that reads like a pedigree drawing (with end
// dates and origins), and the independent oracles: Wright's path counting
// over the pedigree as the relationship rules read it, and the two
// quadratic reference methods (the column-by-column Cholesky factor and the
// tabular full matrix) run over a relationship list.
#pragma once

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "genetics/additive_matrix.h"
#include "genetics/founders.h"
#include "udf/jx_datetime.h"

#include "support/console_checks.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace genetics_test {

using vek_test::capture;
using vek_test::Captured;
using vek_test::VerboseGuard;

// Day number of an ISO date; "-" is no date (0).
// A number as a default-formatted stream writes it: the digits of the
// kinship files' comment block.
inline std::string plain(double value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

inline unsigned day(const std::string& iso)
{
    if (iso == "-")
        return 0;
    return static_cast<unsigned>(jx_lib::dateToJulian(iso) / jx_lib::MS_PER_DAY);
}

// The monitor date of every test.
inline const unsigned kMonitor = day("2020-01-01");

inline void resetModel()
{
    vek::Animals.clearStudbook();
    vek::Animals.pedigreeOrder = vek::SORT_NONE;
    vek::Animals.maxGeneration = 0;
    vek::MetaPop.clear();
    vek::Subspecies = vek::SubTaxa();
    vek::user_field_list.clear();
    vek::Book = vek::Studbook();
    vek::View.clearView();
    vek::View.monitorDate = kMonitor;
    vek::Founders.clear();
}

// One animal of a table: id, sire, dam, sex (M, F or U), birth date (ISO or
// "-"), end date ("-" living) and origin (W wild, C captive, U unknown; "-"
// wild for WILD x WILD, else captive). Trailing columns may be left out.
struct row {
    std::string id, sire, dam, sex = "U", birth = "-", death = "-", origin = "-";
};

inline std::vector<row> parseTable(const std::string& table)
{
    std::vector<row> rows;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        row r;
        if (!(fields >> r.id >> r.sire >> r.dam))
            continue;
        fields >> r.sex >> r.birth >> r.death >> r.origin;
        rows.push_back(r);
    }
    return rows;
}

// Loads the rows in the given order as the studbook reader does: the pseudo
// parents first, each record through initializeMaster, checkPseudoFounder
// and addMaster, then validation and the index by id.
inline void loadRows(const std::vector<row>& rows)
{
    // One selected deme where every animal is born, so the pedigree view is
    // the living animals.
    vek::MetaPop.clear();
    vek::MetaPop.addLevel("REGION");
    const long long deme = vek::MetaPop.addMember("1", "Zoo");
    vek::MetaPop.selectMembers(true);
    vek::Animals.clearStudbook();
    (void)vek::Animals.initialize(rows.size());
    for (const row& r : rows) {
        vek::master_data m{};
        vek::initializeMaster(m);
        m.id = r.id;
        m.sire = r.sire;
        m.dam = r.dam;
        m.sex = r.sex == "M" ? vek::SEX_MALE : r.sex == "F" ? vek::SEX_FEMALE : vek::SEX_UNKNOWN;
        const bool wild = r.sire == "WILD" && r.dam == "WILD";
        m.origin = r.origin == "W"   ? vek::ORIGIN_WILD
                   : r.origin == "C" ? vek::ORIGIN_CAPTIVE
                   : r.origin == "U" ? vek::ORIGIN_UNKNOWN
                   : wild            ? vek::ORIGIN_WILD
                                     : vek::ORIGIN_CAPTIVE;
        m.birth.date = day(r.birth);
        m.death.date = day(r.death);
        m.birth.location = deme;
        (void)vek::Animals.checkPseudoFounder(m);
        vek::Animals.addMaster(m);
    }
    VerboseGuard quiet(false);
    (void)vek::Animals.validate();
    (void)vek::Animals.createIndex(vek::SORT_ID);
    (void)vek::Animals.flagBreeders();
}

// Compares a written data file with the expected text line by line and
// cell by cell (tab-separated; a comment line's value after its last ": ").
// Numbers may differ in the last printed digit, where a value on a rounding
// tie can fall either way; everything else must match exactly.
inline void expectDataFile(const std::string& got, const std::string& expected)
{
    const auto split = [](const std::string& text, char sep) {
        std::vector<std::string> parts;
        std::string part;
        std::istringstream in(text);
        while (std::getline(in, part, sep))
            parts.push_back(part);
        if (!text.empty() && text.back() == sep)
            parts.push_back("");
        return parts;
    };
    const auto sameCell = [](const std::string& a, const std::string& b) {
        if (a == b)
            return true;
        const auto colonA = a.rfind(": "), colonB = b.rfind(": ");
        std::string na = a, nb = b;
        if (colonA != std::string::npos && colonB != std::string::npos) {
            if (a.substr(0, colonA) != b.substr(0, colonB))
                return false;
            na = a.substr(colonA + 2);
            nb = b.substr(colonB + 2);
        }
        try {
            std::size_t usedA = 0, usedB = 0;
            const double x = std::stod(na, &usedA), y = std::stod(nb, &usedB);
            if (usedA != na.size() || usedB != nb.size())
                return false;
            const auto dot = nb.find('.');
            const double unit = dot == std::string::npos ? 1e-5 : std::pow(10.0, -double(nb.size() - dot - 1));
            return std::fabs(x - y) <= 1.01 * unit || std::fabs(x - y) <= 1e-5 * std::fabs(y);
        } catch (...) {
            return false;
        }
    };
    const std::vector<std::string> gotLines = split(got, '\n'), wantLines = split(expected, '\n');
    ASSERT_EQ(gotLines.size(), wantLines.size()) << got;
    for (std::size_t l = 0; l < gotLines.size(); ++l) {
        const std::vector<std::string> a = split(gotLines[l], '\t'), b = split(wantLines[l], '\t');
        ASSERT_EQ(a.size(), b.size()) << "line " << l << ": " << gotLines[l] << " | " << wantLines[l];
        for (std::size_t c = 0; c < a.size(); ++c)
            EXPECT_TRUE(sameCell(a[c], b[c])) << "line " << l << " cell " << c << ": " << a[c] << " | " << b[c];
    }
}

inline void loadAnimals(const std::string& table) { loadRows(parseTable(table)); }

inline vek::master_data& animal(const std::string& id)
{
    vek::master_data* r = vek::Animals.findMaster(id);
    EXPECT_TRUE(r != nullptr && r->id == id) << id;
    return *r;
}

// --- The pedigree as the relationship rules read it -------------------------
//
// Written from the rules, not from the list builder: WILD and a parent that
// is missing or sorts at or after its offspring (pseudo records first in
// their fixed order, then by birth day, then by id) are unknown; one pseudo
// record as both parents is one known parent; UNK, UNKM, UNKF and MULT are
// animals of their own.

struct effective_parents {
    std::string sire, dam;  // "" = unknown
};

inline int birthGroup(const vek::master_data& r)
{
    const char* leaders[] = {"WILD", "UNK", "UNKM", "UNKF", "MULT"};
    for (int i = 0; i < 5; ++i)
        if (r.id == leaders[i])
            return i;
    return vek::isPseudoIndividual(r.id) ? 5 : 6;
}

inline std::tuple<int, unsigned, std::string> birthKey(const vek::master_data& r)
{
    return {birthGroup(r), r.birth.date, r.id};
}

// Effective parents of every record, for the records the predicate takes.
inline std::map<std::string, effective_parents> effectivePedigree(
    const std::function<bool(const vek::master_data&)>& take = [](const vek::master_data&) { return true; })
{
    std::map<std::string, effective_parents> out;
    for (const vek::master_data& r : vek::Animals.records) {
        if (r.id == "WILD" || !take(r))
            continue;
        const auto resolve = [&](const std::string& id) -> std::string {
            if (id == "WILD" || !vek::Animals.animalExists(id))
                return "";
            const vek::master_data& parent = *vek::Animals.findMaster(id);
            if (!take(parent) || !(birthKey(parent) < birthKey(r)))
                return "";
            return id;
        };
        effective_parents p{resolve(r.sire), resolve(r.dam)};
        if (!p.sire.empty() && p.sire == p.dam && vek::isPseudoIndividual(p.sire))
            p.dam.clear();
        out[r.id] = p;
    }
    return out;
}

// Wright's path counting: F_x = sum over common ancestors A of the sire and
// dam and over pairs of paths up to A that meet only in A, of
// (1/2)^(n1 + n2 + 1) (1 + F_A). A selfing parent stands twice among the
// parents, so both of its edges count.
class PathCounting {
public:
    explicit PathCounting(std::map<std::string, effective_parents> pedigree) : pedigree_(std::move(pedigree)) {}

    double inbreeding(const std::string& id)
    {
        if (const auto found = f_.find(id); found != f_.end())
            return found->second;
        const effective_parents& p = pedigree_.at(id);
        const double f = p.sire.empty() || p.dam.empty() ? 0.0 : kinship(p.sire, p.dam);
        f_[id] = f;
        return f;
    }

    // Kinship of two animals: F of a hypothetical offspring.
    double kinship(const std::string& a, const std::string& b)
    {
        double f = 0;
        for (const auto& x : paths(a))
            for (const auto& y : paths(b))
                if (x.back() == y.back() && meetOnlyAtTop(x, y))
                    f += std::pow(0.5, static_cast<double>(x.size() - 1 + y.size() - 1 + 1)) *
                         (1 + inbreeding(x.back()));
        return f;
    }

private:
    using path = std::vector<std::string>;

    const std::vector<path>& paths(const std::string& id)
    {
        if (const auto found = paths_.find(id); found != paths_.end())
            return found->second;
        std::vector<path> out{{id}};
        const effective_parents& p = pedigree_.at(id);
        for (const std::string& parent : {p.sire, p.dam}) {
            if (parent.empty())
                continue;
            for (const path& up : paths(parent)) {
                path longer{id};
                longer.insert(longer.end(), up.begin(), up.end());
                out.push_back(longer);
            }
        }
        return paths_[id] = out;
    }

    static bool meetOnlyAtTop(const path& a, const path& b)
    {
        const std::set<std::string> nodes(a.begin(), a.end() - 1);
        return std::none_of(b.begin(), b.end() - 1, [&](const std::string& n) { return nodes.count(n) != 0; });
    }

    std::map<std::string, effective_parents> pedigree_;
    std::map<std::string, std::vector<path>> paths_;
    std::map<std::string, double> f_;
};

// --- The quadratic reference methods over a relationship list ---------------

// F of every list position by the column-by-column factor of A (entry 0
// untouched, a parent index of 0 unknown, p = q a selfing).
inline std::vector<double> columnMethod(const std::vector<vek::kinship_record>& list)
{
    const std::size_t n = list.size();
    std::vector<double> L(n, 0.0), S(n, 0.0), F(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = i; j < n; ++j) {
            const std::uint64_t p = list[j].lower, q = list[j].higher;
            if (j == i) {
                if (p != 0)
                    L[i] = std::sqrt(1 - 0.25 * (S[p] + S[q]));
                else if (q != 0)
                    L[i] = std::sqrt(1 - 0.25 * S[q]);
                else
                    L[i] = 1.0;
            } else if (p != 0 && i <= p) {
                L[j] = 0.5 * (L[p] + L[q]);
            } else if (q != 0 && i <= q) {
                L[j] = 0.5 * L[q];
            } else {
                L[j] = 0;
            }
            S[j] += L[j] * L[j];
        }
        F[i] = list[i].lower != 0 && list[i].higher != 0 ? S[i] - 1.0 : 0.0;
    }
    return F;
}

// The full relationship matrix by the tabular method (row and column 0
// never written).
inline std::vector<std::vector<double>> tabularMethod(const std::vector<vek::kinship_record>& list)
{
    const std::size_t n = list.size();
    std::vector<std::vector<double>> A(n, std::vector<double>(n, 0.0));
    for (std::size_t r = 1; r < n; ++r)
        A[r][r] = 1.0;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j < n; ++j) {
            const std::uint64_t p = list[j].lower, q = list[j].higher;
            if (j == i) {
                if (p != 0)
                    A[i][i] += 0.5 * A[p][q];
                continue;
            }
            if (p != 0)
                A[i][j] = 0.5 * (A[i][p] + A[i][q]);
            else if (q != 0)
                A[i][j] = 0.5 * A[i][q];
            else
                A[i][j] = 0;
            A[j][i] = A[i][j];
        }
    return A;
}

// A case's name as a test name: letters and digits, "_" for the rest.
template <typename Info>
std::string caseName(const Info& info)
{
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Resets the model before and after each test.
class GeneticsTest : public ::testing::Test {
protected:
    void SetUp() override { resetModel(); }
    void TearDown() override { resetModel(); }
};

} // namespace genetics_test
