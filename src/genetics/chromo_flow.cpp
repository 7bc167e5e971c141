// The chromosome flow's allele draws and meioses.
//
// The draws. Founder alleles and the test for a crossover in an interval
// are counted draws of jx_lib::Random; the choice of strands in a crossover
// and every Mendelian choice are fair coins of two raw engine outputs, as
// in the gene drop; the strand a meiosis passes on is one counted uniform
// integer in 0..3.
//
// Positions. Homologue position l is the l-th locus in ascending gene id,
// and the meiosis reads the sites of gene ids i - 1 and i for the interval
// before position i; initialize refuses a map whose gene ids are not
// 0 .. n - 1, so the two always agree. A parent whose slot holds no
// homologue (-1) never sends a meiosis into the gene pool: it passes what
// Mendel gives.
#include "genetics/chromo_flow.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "stat/random.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace vek {

namespace {

// The site of a gene id; 0 when the chromosome has none under it.
double site(const chromosome_map& map, std::size_t geneId)
{
    // Looks up the gene id among the chromosome's loci; an id with no locus reads as site 0, so an
    // interval touching it is measured against 0.
    const auto found = map.loci.find(static_cast<std::uint32_t>(geneId));
    return found == map.loci.end() ? 0.0 : found->second;
}

} // namespace

// The distance is in centimorgans, hence the division by 100. For example, 50 cM gives 0.5 (1 -
// e^-1) ≈ 0.316, 0 cM gives 0, and long distances approach 0.5.
double MorganToFrequency(double distance) { return 0.5 * (1.0 - std::exp(-2.0 * distance / 100.0)); }

// Clears the genomes that Animals holds before any run. It also fixes the ploidy that initialize
// checks the map against.
ChromoFlow::ChromoFlow()
{
    title = "Chromoflow simulation";
    reportName = "chromoflow";
    runFileName.setFileName(std::string("~/tmp"), reportName, "runs");
    Animals.clearGenome();
    genomeMap.ploidy = 2;
    runs = 1000;
}

ChromoFlow::~ChromoFlow() = default;

chromosome_map& ChromoFlow::chromosome(unsigned long key) { return genomeMap.chromosomes[key]; }

// Both file checks come before Genetics::initialize, so a bad map or genes file fails before any
// list is built. The founder and descendant setup results are discarded.
bool ChromoFlow::initialize()
{
    if (!genomeMap.checkNumbering() || !sourceGenes.checkGenes())
        return false;
    if (!Genetics::initialize())
        return false;
    prepareFounders();
    (void)initializeFounders();
    (void)initializeDescendants();
    initialized = true;
    return true;
}

// Appends rather than resizes: a second call on the same homologue leaves it 2n long. holdsAlleles
// only asks for at least n.
bool ChromoFlow::initializeHomologue(homologue& alleles, unsigned long key)
{
    const chromosome_map& map = chromosome(key);
    if (map.loci.empty())
        return false;
    alleles.insert(alleles.end(), map.loci.size(), 0);
    return true;
}

template <typename Visit>
void ChromoFlow::visitFounderHomologues(Visit visit)
{
    // Genome index c is chromosome key c + 1, because keys start at 1. Slot ids below 0 or past
    // the gene pool are skipped, not visited.
    for (founder_data& founder : Founders.list) {
        const std::vector<std::vector<std::int32_t>>& genome = founder.animal->genome;
        for (std::size_t c = 0; c < genome.size(); ++c)
            for (const std::int32_t id : genome[c])
                if (id >= 0 && static_cast<std::size_t>(id) < genePool.homologues.size())
                    visit(genePool.homologues[static_cast<std::size_t>(id)], c + 1);
    }
}

bool ChromoFlow::initializeFounders()
{
    visitFounderHomologues([this](homologue& alleles, unsigned long key) { (void)initializeHomologue(alleles, key); });
    return true;
}

bool ChromoFlow::initializeAlleleFrequencies() { return true; }

bool ChromoFlow::sampleAlleles(homologue& alleles, unsigned long key)
{
    const chromosome_map& map = chromosome(key);
    if (map.loci.empty() || alleles.empty())
        return false;
    std::size_t position = 0;
    // Walks the loci in ascending gene id, so allele l belongs to the l-th locus. A draw is made
    // for every locus, even past the homologue's end, so the number of draws does not depend on
    // homologue length.
    for (const auto& [geneId, site] : map.loci) {
        const int allele = sourceGenes.sampleAllele(sourceGenes.frequencies[geneId]);
        if (position < alleles.size())
            alleles[position] = static_cast<unsigned char>(allele);
        ++position;
    }
    return true;
}

bool ChromoFlow::sampleFounderAlleles()
{
    visitFounderHomologues([this](homologue& alleles, unsigned long key) { (void)sampleAlleles(alleles, key); });
    return true;
}

bool ChromoFlow::inheritance(pedigree_record& record)
{
    if (record.animal == nullptr)
        return true;
    master_data& child = *record.animal;
    // Stands in for a missing parent or a chromosome with fewer than two slots, so Mendelian and
    // the meioses always get two entries.
    static const std::vector<std::int32_t> kNone{-1, -1};
    const auto entry = [](const master_data* parent, std::size_t c) -> const std::vector<std::int32_t>& {
        if (parent == nullptr || c >= parent->genome.size() || parent->genome[c].size() < 2)
            return kNone;
        return parent->genome[c];
    };
    // For each chromosome the sire's meiosis draws before the dam's, which keeps the order of
    // random draws fixed from run to run.
    for (std::size_t c = 0; c < child.genome.size(); ++c) {
        const std::vector<std::int32_t>& sire = entry(record.sire, c);
        const std::vector<std::int32_t>& dam = entry(record.dam, c);
        const std::int32_t fromSire = crossingOver ? crossOver4Strands(sire, c + 1) : Mendelian(sire);
        const std::int32_t fromDam = crossingOver ? crossOver4Strands(dam, c + 1) : Mendelian(dam);
        std::vector<std::int32_t>& slots = child.genome[c];
        if (!slots.empty())
            slots[0] = fromSire;
        if (slots.size() >= 2)
            slots[1] = fromDam;
    }
    return true;
}

bool ChromoFlow::holdsAlleles(const std::vector<std::int32_t>& parent, std::size_t n) const
{
    // Checks only slots 0 and 1; inheritance's entry lambda guarantees both exist.
    for (std::size_t k = 0; k < 2; ++k) {
        const std::int32_t id = parent[k];
        if (id < 0 || static_cast<std::size_t>(id) >= genePool.homologues.size() ||
            genePool.homologues[static_cast<std::size_t>(id)].size() < n)
            return false;
    }
    return true;
}

int ChromoFlow::crossOver4Strands(const std::vector<std::int32_t>& parent, unsigned long key)
{
    const chromosome_map& map = chromosome(key);
    const std::size_t n = map.loci.size();
    if (n < 2 || !holdsAlleles(parent, n))
        return Mendelian(parent);
    const homologue& first = genePool.homologues[static_cast<std::size_t>(parent[0])];
    const homologue& second = genePool.homologues[static_cast<std::size_t>(parent[1])];
    // Two copies of each homologue make the four chromatids; only non-sister pairs (0 or 1 with 2
    // or 3) exchange.
    homologue strands[4] = {first, first, second, second};
    bool crossed = false;
    for (std::size_t i = 1; i < n; ++i) {
        // A chiasma occurs with probability 2r, and it involves a given chromatid half the time,
        // so a passed strand recombines with probability r. For example, r = 0.1 means a crossover
        // when the draw is below 0.2.
        const double r = MorganToFrequency(site(map, i) - site(map, i - 1));
        if (jx_lib::Random.getReal() >= 2 * r)
            continue;
        const std::size_t a = jx_lib::Random.engineFraction() < 0.5 ? 1 : 0;
        const std::size_t b = jx_lib::Random.engineFraction() < 0.5 ? 3 : 2;
        // Swaps the whole tail from locus i on, so later crossovers in the same meiosis act on
        // already exchanged strands.
        for (std::size_t l = i; l < n; ++l)
            std::swap(strands[a][l], strands[b][l]);
        crossed = true;
    }
    // Without a crossover no homologue is added; the parent's existing id passes on as Mendel
    // gives it.
    if (!crossed)
        return Mendelian(parent);
    const std::uint32_t pick = jx_lib::Random.getInteger(3u);
    return genePool.addHomologue(strands[pick]);
}

int ChromoFlow::crossOver2Strands(const std::vector<std::int32_t>& parent, unsigned long key)
{
    const chromosome_map& map = chromosome(key);
    const std::size_t n = map.loci.size();
    if (n < 2 || !holdsAlleles(parent, n))
        return Mendelian(parent);
    homologue strands[2] = {genePool.homologues[static_cast<std::size_t>(parent[0])],
                            genePool.homologues[static_cast<std::size_t>(parent[1])]};
    bool exchanged = false;
    for (std::size_t i = 1; i < n; ++i) {
        // Unlike the four-strand meiosis, the test uses r itself, and each exchange swaps only
        // locus i, not the tail.
        if (jx_lib::Random.getReal() >= MorganToFrequency(site(map, i) - site(map, i - 1)))
            continue;
        std::swap(strands[0][i], strands[1][i]);
        exchanged = true;
    }
    if (!exchanged)
        return Mendelian(parent);
    const std::size_t pick = jx_lib::Random.engineFraction() < 0.5 ? 1 : 0;
    return genePool.addHomologue(strands[pick]);
}

bool ChromoFlow::samplePedigree()
{
    // The monitor date is read once per run; receivesGenes decides record by record whether
    // inheritance rewrites its slots.
    const std::uint32_t monitor = View.monitorDate;
    // Records follow Animals.pedigree order, so a child reads its parents' slots as they stand
    // when its record is reached.
    for (pedigree_record& record : Animals.pedigree)
        if (receivesGenes(*record.animal, monitor))
            (void)inheritance(record);
    return true;
}

bool ChromoFlow::runResult()
{
    // Before generation numbers exist (maxGeneration below 0), nothing is printed.
    if (Animals.maxGeneration < 0)
        return true;
    std::uint64_t animals = 0, heterozygous = 0;
    for (const pedigree_record& record : Animals.pedigree) {
        const master_data& animal = *record.animal;
        // Counts only selected real animals with generation[1] equal to 0, the founder generation
        // the printed line names.
        if (!animal.selected || isPseudoIndividual(animal.id) || animal.generation[1] != 0.0f)
            continue;
        ++animals;
        for (std::size_t c = 0; c < animal.genome.size(); ++c) {
            const std::vector<std::int32_t>& slots = animal.genome[c];
            if (slots.size() < 2 || slots[0] < 0 || slots[1] < 0 ||
                static_cast<std::size_t>(std::max(slots[0], slots[1])) >= genePool.homologues.size())
                continue;
            const homologue& a = genePool.homologues[static_cast<std::size_t>(slots[0])];
            const homologue& b = genePool.homologues[static_cast<std::size_t>(slots[1])];
            const std::size_t loci = chromosome(c + 1).loci.size();
            for (std::size_t l = 0; l < loci && l < a.size() && l < b.size(); ++l)
                if (a[l] != b[l])
                    ++heterozygous;
        }
    }
    // The denominator is animals times the number of loci in the genes file. For example, 120
    // differing loci over 10 animals and 50 loci prints 0.24.
    const double loci = static_cast<double>(sourceGenes.frequencies.size());
    std::cout << "Initial heterozygoty in founder population: "
              << static_cast<double>(heterozygous) / (static_cast<double>(animals) * loci) << '\n';
    return true;
}

bool ChromoFlow::simulationResult() { return true; }

bool ChromoFlow::simulate()
{
    jx_lib::ProgressBar bar(runs, "");
    // Within each run, founder alleles must be drawn before samplePedigree copies or recombines
    // them down the pedigree. Each run prints its own result line.
    for (std::uint64_t run = 0; run < runs; ++run) {
        (void)sampleFounderAlleles();
        (void)samplePedigree();
        (void)runResult();
        (void)bar.progress();
    }
    bar.end();
    return true;
}

} // namespace vek
