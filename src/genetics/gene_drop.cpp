// The gene drop's runs and founder contributions.
//
// The allele rules. Each founder in the founder list holds two homologue
// ids of its own; each other selected animal takes, in birth order, one of
// its sire's two and one of its dam's two by a fair coin, except from the
// wild pseudo parent, which passes nothing (the slot stays -1). Dead
// ancestors inherit too, so alleles reach the living through them. A run
// then counts, over the living analysed animals (never a founder itself),
// the copies of each homologue, the genotype classes and the heterozygous
// animals; an animal holding a -1 still counts as living but adds nothing.
// The founder alleles retained are the distinct homologues present in the
// living analysed animals, the one beside a -1 included; the locus stays
// polymorphic in a run that keeps more than one.
//
// Speed. The inheritance order and the analysed animals are fixed for the
// whole simulation, so they are prepared once and the parent tests are not
// repeated run after run. The runs work on one flat array of genomes, two
// slots per animal, the drop order first, so a run reads and writes memory
// that lies together; the steps name positions in it, not animals. A parent
// without a genome passes from an empty pair (-1, -1) after its draw, as
// the shared rule has it. Genotype classes are counted afresh in each run in
// a table keyed by the ordered pair of ids, sized by the analysed animals
// and reused: an entry belongs to the run whose stamp it carries, so
// nothing is cleared, nothing grows with the runs, and a run costs the
// animals it visits.
#include "genetics/gene_drop.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/genetics_internal.h"
#include "stat/random.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace vek {

GeneDrop::GeneDrop()
{
    title = "GeneDrop analyses";
    reportName = "genedrop";
    runFileName.setFileName(std::string("~/tmp"), reportName, "runs");
    Animals.clearGenome();
    genomeMap.ploidy = 2;
    genomeMap.chromosomes[1] = chromosome_map{};
    runs = 1000;
}

GeneDrop::~GeneDrop() = default;

bool GeneDrop::initialize()
{
    if (!Genetics::initialize())
        return false;
    prepareFounders();
    (void)initializeDescendants();
    (void)initializeFrequency(genePool.homologues.size());
    countLiving();

    const std::uint32_t monitor = View.monitorDate;
    // Position 0 is the empty pair; the receiving animals follow in drop
    // order, then the parents that only pass genes.
    std::unordered_map<const master_data*, std::uint32_t> position;
    holders_.assign(1, nullptr);
    const auto place = [&](master_data* animal) {
        const auto [at, added] = position.try_emplace(animal, static_cast<std::uint32_t>(holders_.size()));
        if (added)
            holders_.push_back(animal);
        return at->second;
    };
    std::vector<const pedigree_record*> receiving;
    for (const pedigree_record& record : Animals.pedigree) {
        if (record.animal == nullptr || record.animal->genome.empty() || !receivesGenes(*record.animal, monitor))
            continue;
        (void)place(record.animal);
        receiving.push_back(&record);
    }
    const auto source = [&](master_data* parent) -> std::uint32_t {
        if (parent == nullptr || !passesGenes(*parent))
            return kNoParent;
        if (parent->genome.empty() || parent->genome[0].size() < 2)
            return 0;
        return place(parent);
    };
    order_.clear();
    order_.reserve(receiving.size());
    for (const pedigree_record* record : receiving)
        order_.push_back(drop_step{position.at(record->animal), source(record->sire), source(record->dam)});
    analysed_.clear();
    for (master_data& record : Animals.records)
        if (inAnalysis(record) && !record.genome.empty() && record.genome[0].size() >= 2)
            analysed_.push_back(place(&record));
    loadGenomes();

    std::size_t capacity = 16;
    while (capacity < 2 * analysed_.size())
        capacity *= 2;
    genotypeKeys_.assign(capacity, 0);
    genotypeCopies_.assign(capacity, 0);
    genotypeStamps_.assign(capacity, 0);
    stamp_ = 0;
    genotypeTypes_ = 0;
    usedHomologues_.clear();
    initialized = true;
    return true;
}

bool GeneDrop::initializeFrequency(unsigned long n)
{
    homologueFrequency.assign(n, jx_lib::frequency_class{});
    homologueCopies.assign(n, 0);
    alleleStamps_.assign(n, 0);
    return true;
}

bool GeneDrop::inAnalysis(const master_data& animal)
{
    const std::uint32_t monitor = View.monitorDate;
    return receivesGenes(animal, monitor) && isLiving(animal, monitor);
}

void GeneDrop::loadGenomes()
{
    genomes_.assign(2 * holders_.size(), -1);
    for (std::size_t p = 1; p < holders_.size(); ++p) {
        const std::vector<std::vector<std::int32_t>>& genome = holders_[p]->genome;
        if (genome.empty())
            continue;
        for (std::size_t k = 0; k < 2 && k < genome[0].size(); ++k)
            genomes_[2 * p + k] = genome[0][k];
    }
}

void GeneDrop::storeGenomes()
{
    for (std::size_t p = 1; p < holders_.size() && 2 * p + 1 < genomes_.size(); ++p) {
        std::vector<std::vector<std::int32_t>>& genome = holders_[p]->genome;
        if (genome.empty())
            continue;
        for (std::size_t k = 0; k < 2 && k < genome[0].size(); ++k)
            genome[0][k] = genomes_[2 * p + k];
    }
}

bool GeneDrop::samplePedigree()
{
    std::int32_t* const slots = genomes_.data();
    // The same coin as Mendelian: slot 1 of the parent when u < 0.5.
    const auto pass = [slots](std::uint32_t parent) {
        const double u = jx_lib::Random.engineFraction();
        return slots[2 * std::size_t{parent} + (u < 0.5 ? 1 : 0)];
    };
    for (const drop_step& step : order_) {
        const std::size_t child = 2 * std::size_t{step.child};
        if (step.sire != kNoParent)
            slots[child] = pass(step.sire);
        if (step.dam != kNoParent)
            slots[child + 1] = pass(step.dam);
    }
    return true;
}

std::uint64_t GeneDrop::genotypeKey(std::int32_t lower, std::int32_t higher)
{
    return (std::uint64_t{static_cast<std::uint32_t>(lower)} << 32) | static_cast<std::uint32_t>(higher);
}

bool GeneDrop::countGenotype(std::uint64_t key)
{
    const std::size_t mask = genotypeKeys_.size() - 1;
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    while (genotypeStamps_[at] == stamp_) {
        if (genotypeKeys_[at] == key) {
            ++genotypeCopies_[at];
            return false;
        }
        at = (at + 1) & mask;
    }
    genotypeStamps_[at] = stamp_;
    genotypeKeys_[at] = key;
    genotypeCopies_[at] = 1;
    ++genotypeTypes_;
    return true;
}

bool GeneDrop::runResult()
{
    for (const std::int32_t id : usedHomologues_)
        homologueFrequency[static_cast<std::size_t>(id)] = jx_lib::frequency_class{};
    usedHomologues_.clear();
    if (++stamp_ == 0) {
        std::fill(genotypeStamps_.begin(), genotypeStamps_.end(), 0);
        std::fill(alleleStamps_.begin(), alleleStamps_.end(), 0);
        stamp_ = 1;
    }
    genotypeTypes_ = 0;

    std::uint64_t heterozygous = 0, unknown = 0, retained = 0;
    const auto count = [this](std::int32_t id) {
        jx_lib::frequency_class& entry = homologueFrequency[static_cast<std::size_t>(id)];
        if (entry.observed++ == 0)
            usedHomologues_.push_back(id);
        ++homologueCopies[static_cast<std::size_t>(id)];
    };
    const auto known = [this](std::int32_t id) {
        return id >= 0 && static_cast<std::size_t>(id) < homologueFrequency.size();
    };
    const auto present = [this, &retained, &known](std::int32_t id) {
        if (known(id) && alleleStamps_[static_cast<std::size_t>(id)] != stamp_) {
            alleleStamps_[static_cast<std::size_t>(id)] = stamp_;
            ++retained;
        }
    };
    for (const std::uint32_t p : analysed_) {
        std::int32_t lower = genomes_[2 * std::size_t{p}], higher = genomes_[2 * std::size_t{p} + 1];
        present(lower);
        present(higher);
        if (!known(lower) || !known(higher))
            continue;
        unknown += (isUnknownHomologue(lower) ? 1 : 0) + (isUnknownHomologue(higher) ? 1 : 0);
        if (higher < lower)
            std::swap(lower, higher);
        count(lower);
        count(higher);
        (void)countGenotype(genotypeKey(lower, higher));
        if (lower != higher)
            ++heterozygous;
    }

    const double alleles = 2.0 * static_cast<double>(living);
    double squares = 0;
    for (const std::int32_t id : usedHomologues_) {
        jx_lib::frequency_class& entry = homologueFrequency[static_cast<std::size_t>(id)];
        entry.rate = static_cast<double>(entry.observed) / alleles;
        squares += entry.rate * entry.rate;
    }
    // With nobody living every frequency is 0 / 0.
    if (living == 0 && !homologueFrequency.empty())
        squares = std::numeric_limits<double>::quiet_NaN();

    genetic_variation record;
    record.id = yearOf(View.monitorDate);
    record.geneDiversity = 1.0 - squares;
    record.heterozygosity = static_cast<double>(heterozygous) / static_cast<double>(living);
    record.alleles = static_cast<double>(retained);
    record.polymorphism = retained > 1 ? 1.0 : 0.0;
    record.genomeTypes = static_cast<double>(genotypeTypes_);
    record.known = 1.0 - static_cast<double>(unknown) / alleles;
    writeRunRecord(record);
    return true;
}

std::map<std::string, std::uint64_t> GeneDrop::genotypeCounts() const
{
    std::map<std::string, std::uint64_t> counts;
    for (std::size_t at = 0; stamp_ != 0 && at < genotypeKeys_.size(); ++at) {
        if (genotypeStamps_[at] != stamp_)
            continue;
        const std::uint64_t key = genotypeKeys_[at];
        const int pair[2] = {static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu)};
        counts[genotypeString(pair)] = genotypeCopies_[at];
    }
    return counts;
}

void GeneDrop::founderRepresentation()
{
    std::uint64_t total = 0;
    for (const std::uint64_t copies : homologueCopies)
        total += copies;
    const auto copiesOf = [this](std::int32_t id) -> std::uint64_t {
        return id >= 0 && static_cast<std::size_t>(id) < homologueCopies.size()
                   ? homologueCopies[static_cast<std::size_t>(id)]
                   : 0;
    };
    for (founder_data& founder : Founders.list) {
        const master_data& animal = *founder.animal;
        std::uint64_t n = 0;
        if (!animal.genome.empty() && animal.genome[0].size() >= 2)
            n = copiesOf(animal.genome[0][0]) + copiesOf(animal.genome[0][1]);
        if (n == 0) {
            founder.inView = false;
            continue;
        }
        founder.contribution = static_cast<double>(n) / (2.0 * static_cast<double>(runs));
        founder.fraction = static_cast<double>(n) / static_cast<double>(total);
    }
    founderCount = Founders.getNumber(true);
}

bool GeneDrop::simulate()
{
    if (genePool.homologues.empty())
        return !vekError("No genepool with homologues was created");
    if (!exportFolderSet(exportPath, reportName + "-all.csv"))
        return false;
    if (runs < 999)
        jx_lib::message("Less than 999 runs is not recommended");
    restartClock();
    {
        jx_lib::ProgressBar bar(runs, "");
        bool written = fileOpen();
        for (std::uint64_t run = 0; written && run < runs && !jx_lib::interrupted(); ++run) {
            (void)samplePedigree();
            (void)runResult();
            (void)bar.progress();
        }
        written = fileClose() && written;
        bar.end();
        if (!written || jx_lib::interrupted()) {
            removeRunFile();
            return false;
        }
    }
    storeGenomes();
    founderRepresentation();
    if (jx_lib::isVerbose())
        reportConsole();
    (void)exportToR();
    removeRunFile();
    return true;
}

} // namespace vek
