// Founder representation: how much of the living descendants' genes comes
// from each founder of the kinship list.
//
// For a founder f (no known parent) the relationship A[i][f] is the share of
// i's genes that came from f, so a founder's contribution, the sum over the
// descendant population D, is entry f of the one product A 1_D. Whether a
// descendant carries any of f's genes is whether f is its ancestor: a pass
// from the oldest to the youngest entry carries the founder ancestry of 64
// founders at a time in one machine word per entry. An individual row of
// the founders-indiv file is the descendant's traced ancestor shares.
#include "genetics/kinship_matrix.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/genetics_internal.h"
#include "udf/interrupt.h"

#include <bit>

namespace vek {

namespace {

struct kinship_founder {
    const kinship_record* entry = nullptr;  // the founder's list entry
    double contribution = 0;                // summed share in D
    std::uint64_t descendants = 0;          // members of D descending from it
    bool shown = false;                     // has a descendant in D or lives itself
};

// descendants of each founder among the rows of D. False when an interrupt
// stopped it.
bool countDescendants(const Relationship& relationship, const std::vector<char>& inD,
                      std::vector<kinship_founder>& founders)
{
    const std::size_t n = relationship.size();
    std::vector<std::uint64_t> ancestry(n);
    for (std::size_t block = 0; block < founders.size(); block += 64) {
        if (jx_lib::interrupted())
            return false;
        std::fill(ancestry.begin(), ancestry.end(), 0);
        const std::size_t end = std::min(founders.size(), block + 64);
        for (std::size_t k = block; k < end; ++k)
            ancestry[founders[k].entry->row] |= std::uint64_t{1} << (k - block);
        for (std::size_t r = 1; r < n; ++r) {
            const parent_index& p = relationship.parents(r);
            ancestry[r] |= ancestry[p.lower] | ancestry[p.higher];
        }
        for (std::size_t r = 1; r < n; ++r) {
            if (!inD[r])
                continue;
            for (std::uint64_t bits = ancestry[r]; bits != 0; bits &= bits - 1)
                ++founders[block + static_cast<std::size_t>(std::countr_zero(bits))].descendants;
        }
    }
    return true;
}

} // namespace

bool KinshipMatrix::founderRepresentation(bool individual)
{
    if (!computed_)
        return false;
    std::vector<kinship_founder> founders;
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].lower == 0 && list[i].higher == 0 && list[i].row != 0)
            founders.push_back(kinship_founder{&list[i]});
    std::vector<double> sum;
    relationship_.multiply(descendantVector(), sum);
    if (!countDescendants(relationship_, inDescendants_, founders))
        return false;
    double total = 0;
    std::vector<const kinship_founder*> shown;
    for (kinship_founder& founder : founders) {
        founder.contribution = sum[founder.entry->row];
        founder.shown = founder.descendants != 0 || isLivingFounder(*founder.entry->animal, View.monitorDate);
        if (founder.shown) {
            total += founder.contribution;
            shown.push_back(&founder);
        }
    }

    jx_lib::CsvReport file;
    if (!openExport(file, exportPath, individual ? "founders-indiv-all.csv" : "founders-group-all.csv"))
        return false;
    file.cell("ID", !shown.empty());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const master_data& animal = *shown[k]->entry->animal;
        file.cell(getEnumName(animal.sex).substr(0, 1) + animal.id, k + 1 < shown.size());
    }
    file.writeEol();
    if (individual) {
        std::vector<double> share(relationship_.size(), 0.0);
        std::vector<std::pair<std::uint64_t, double>> shares;
        for (std::size_t i = 1; i < list.size(); ++i) {
            // Left open, the cut file is given up and never takes the name.
            if (jx_lib::interrupted())
                return false;
            const kinship_record& entry = list[i];
            if ((entry.lower == 0 && entry.higher == 0) || !inAnalysis_[entry.row])
                continue;
            relationship_.ancestorShares(entry.row, shares);
            for (const auto& [row, value] : shares)
                share[row] = value;
            file.cell(entry.animal->id, !shown.empty());
            for (std::size_t k = 0; k < shown.size(); ++k)
                file.cell(share[shown[k]->entry->row], 5, k + 1 < shown.size());
            file.writeEol();
            for (const auto& [row, value] : shares)
                share[row] = 0.0;
        }
    }
    file.cell("CONTRIBUTION", !shown.empty());
    for (std::size_t k = 0; k < shown.size(); ++k)
        file.cell(shown[k]->contribution, 5, k + 1 < shown.size());
    file.writeEol();
    file.cell("FRACTION", !shown.empty());
    for (std::size_t k = 0; k < shown.size(); ++k)
        file.cell(shown[k]->contribution / total, 5, k + 1 < shown.size());
    file.writeEol();
    file.cell("DESCENDANTS", !shown.empty());
    for (std::size_t k = 0; k < shown.size(); ++k)
        file.cell(static_cast<int>(shown[k]->descendants), k + 1 < shown.size());
    file.writeEol();
    if (!file.fileClose())
        return false;

    // The founder table shows what the files show: the founders that
    // contribute, whether the list was built here or by an earlier command.
    if (Founders.getNumber(false) == 0 && !(Founders.initialize() && Founders.createList()))
        return !vekError("No founders");
    for (founder_data& founder : Founders.list)
        founder.inView = false;
    for (const kinship_founder& founder : founders) {
        if (!founder.shown)
            continue;
        const auto found = Founders.findFounder(founder.entry->animal->id);
        if (found == Founders.list.end())
            continue;
        found->contribution = founder.contribution;
        found->descendants = founder.descendants;
        found->fraction = founder.contribution / total;
        found->inView = true;
    }
    return true;
}

} // namespace vek
