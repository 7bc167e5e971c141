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
//
// Speed. The inheritance order and the analysed animals are fixed for the
// whole simulation, so they are prepared once and the parent tests are not
// repeated run after run. Genotype classes are keyed by the ordered pair of
// ids, not by text, and a run clears only the entries the run before it
// counted, so a run costs the animals it visits, never every class ever seen.
#include "genetics/gene_drop.h"

#include "base/vekanimals.h"
#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/genetics_internal.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/progress_bar.h"

#include <cmath>
#include <limits>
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
    order_.clear();
    for (pedigree_record& record : Animals.pedigree) {
        if (record.animal == nullptr || record.animal->genome.empty() || !receivesGenes(*record.animal, monitor))
            continue;
        drop_step step;
        step.child = record.animal;
        step.sire = record.sire != nullptr && passesGenes(*record.sire) ? record.sire : nullptr;
        step.dam = record.dam != nullptr && passesGenes(*record.dam) ? record.dam : nullptr;
        order_.push_back(step);
    }
    analysed_.clear();
    for (const master_data& record : Animals.records)
        if (inAnalysis(record))
            analysed_.push_back(&record);
    genotypes_.clear();
    usedHomologues_.clear();
    usedGenotypes_.clear();
    initialized = true;
    return true;
}

bool GeneDrop::initializeFrequency(unsigned long n)
{
    homologueFrequency.assign(n, jx_lib::frequency_class{});
    homologueCopies.assign(n, 0);
    return true;
}

bool GeneDrop::inAnalysis(const master_data& animal)
{
    const std::uint32_t monitor = View.monitorDate;
    return receivesGenes(animal, monitor) && isLiving(animal, monitor);
}

bool GeneDrop::samplePedigree()
{
    for (const drop_step& step : order_)
        inherit(*step.child, step.sire, step.dam);
    return true;
}

std::uint64_t GeneDrop::genotypeKey(std::int32_t lower, std::int32_t higher)
{
    return (std::uint64_t{static_cast<std::uint32_t>(lower)} << 32) | static_cast<std::uint32_t>(higher);
}

bool GeneDrop::runResult()
{
    for (const std::int32_t id : usedHomologues_)
        homologueFrequency[static_cast<std::size_t>(id)] = jx_lib::frequency_class{};
    for (jx_lib::frequency_class* genotype : usedGenotypes_)
        *genotype = jx_lib::frequency_class{};
    usedHomologues_.clear();
    usedGenotypes_.clear();

    std::uint64_t heterozygous = 0, unknown = 0;
    const auto count = [this](std::int32_t id) {
        jx_lib::frequency_class& entry = homologueFrequency[static_cast<std::size_t>(id)];
        if (entry.observed++ == 0)
            usedHomologues_.push_back(id);
        ++homologueCopies[static_cast<std::size_t>(id)];
    };
    const auto known = [this](std::int32_t id) {
        return id >= 0 && static_cast<std::size_t>(id) < homologueFrequency.size();
    };
    for (const master_data* animal : analysed_) {
        if (animal->genome.empty() || animal->genome[0].size() < 2)
            continue;
        std::int32_t lower = animal->genome[0][0], higher = animal->genome[0][1];
        if (!known(lower) || !known(higher))
            continue;
        unknown += (isUnknownHomologue(lower) ? 1 : 0) + (isUnknownHomologue(higher) ? 1 : 0);
        if (higher < lower)
            std::swap(lower, higher);
        count(lower);
        count(higher);
        jx_lib::frequency_class& genotype = genotypes_[genotypeKey(lower, higher)];
        if (genotype.observed++ == 0)
            usedGenotypes_.push_back(&genotype);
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
    record.genomeTypes = static_cast<double>(usedGenotypes_.size());
    record.known = 1.0 - static_cast<double>(unknown) / alleles;
    writeRunRecord(record);
    return true;
}

std::map<std::string, std::uint64_t> GeneDrop::genotypeCounts() const
{
    std::map<std::string, std::uint64_t> counts;
    for (const auto& [key, genotype] : genotypes_) {
        if (genotype.observed == 0)
            continue;
        const int pair[2] = {static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu)};
        counts[genotypeString(pair)] = genotype.observed;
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
        (void)fileOpen();
        for (std::uint64_t run = 0; run < runs && !jx_lib::interrupted(); ++run) {
            (void)samplePedigree();
            (void)runResult();
            (void)bar.progress();
        }
        (void)fileClose();
        bar.end();
    }
    if (jx_lib::interrupted()) {
        removeRunFile();
        return false;
    }
    founderRepresentation();
    if (jx_lib::isVerbose())
        reportConsole();
    (void)exportToR();
    removeRunFile();
    return true;
}

} // namespace vek
