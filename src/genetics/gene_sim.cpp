// The simulation frame: founder homologues, descendant slots, Mendelian
// inheritance and the run file.
//
// The coin. Every Mendelian draw takes exactly two outputs straight from the
// process generator's engine and none of its counted draws, so a gene drop
// of a given pedigree gives the same alleles from the same start-up state
// whatever else counts draws, and the counter says nothing of the coins.
//
// The run file. Each simulation writes its own file, created exclusively
// under a fresh name in ~/tmp (made when missing), so two programs running
// at once never read each other's records, and the file is removed by the
// run that made it, at the latest when the simulation object goes. Its name
// carries the program's mark and the run's id and the run holds its lock
// (jx_lib::makeRunFile), so the next simulation of its kind removes the
// file of a run killed outright and never a running one's.
#include "genetics/gene_sim.h"

#include "base/vekanimals.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/vekglobal.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/founders.h"
#include "genetics/genetics_internal.h"
#include "stat/random.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace vek {

namespace {

constexpr std::int32_t kUnassigned = -1;  // a slot without a homologue

// The founder's homologues stand for alleles of unknown origin.
bool isUnknownFounder(const std::string& id)
{
    return id.compare(0, UNKNOWN_PARENT.size(), UNKNOWN_PARENT) == 0 || isMultiParent(id) || id == GROUP_PARENT;
}

// Mendel on a parent that may lack the chromosome: the coin is drawn either way.
std::int32_t passOn(const master_data& parent, std::size_t c)
{
    if (c < parent.genome.size() && parent.genome[c].size() >= 2)
        return Mendelian(parent.genome[c]);
    (void)jx_lib::Random.engineFraction();
    return kUnassigned;
}

} // namespace

int Mendelian(const std::vector<std::int32_t>& slots)
{
    const double u = jx_lib::Random.engineFraction();
    return u < 0.5 ? slots[1] : slots[0];
}

GeneSim::GeneSim()
{
    Animals.clearGenome();
    title = "Genetic simulation";
    reportName = "genesim";
    runFileName.setFileName(std::string("~/tmp"), reportName, "runs");
}

GeneSim::~GeneSim() { removeRunFile(); }

bool GeneSim::createGenepool()
{
    const std::uint64_t capacity =
        std::uint64_t{genomeMap.ploidy} * genomeMap.chromosomes.size() * founderCount;
    if (capacity == 0)
        return !vekError("No homologues defined");
    genePool.homologues.reserve(capacity);
    unknownFlag_.reserve(capacity);
    for (founder_data& founder : Founders.list)
        (void)createFounderGenome(*founder.animal);
    return true;
}

void GeneSim::prepareFounders()
{
    if (Founders.getNumber(false) == 0 && Founders.initialize()) {
        (void)Founders.createList();
        (void)Founders.createFounderCode();
    }
    (void)pedigreeView();
    (void)Founders.setView();
    founderCount = Founders.getNumber(true);
    (void)createGenepool();
}

bool GeneSim::createFounderGenome(master_data& record)
{
    record.genome.reserve(record.genome.size() + genomeMap.chromosomes.size());
    const bool unknown = isUnknownFounder(record.id);
    for (std::size_t c = 0; c < genomeMap.chromosomes.size(); ++c) {
        std::vector<std::int32_t> slots;
        slots.reserve(genomeMap.ploidy);
        for (std::uint16_t k = 0; k < genomeMap.ploidy; ++k) {
            const int id = genePool.addHomologue();
            slots.push_back(id);
            unknownFlag_.push_back(unknown ? 1 : 0);
            if (unknown)
                unknownHomologues.push_back(id);
        }
        record.genome.push_back(std::move(slots));
    }
    return true;
}

bool GeneSim::initializeDescendants()
{
    for (master_data& record : Animals.records)
        if (record.selected && record.genome.empty())
            (void)initializeDescendant(record);
    return true;
}

bool GeneSim::initializeDescendant(master_data& record)
{
    record.genome.reserve(genomeMap.chromosomes.size());
    for (std::size_t c = 0; c < genomeMap.chromosomes.size(); ++c)
        record.genome.emplace_back(genomeMap.ploidy, kUnassigned);
    return true;
}

bool GeneSim::isUnknownHomologue(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < unknownFlag_.size() && unknownFlag_[static_cast<std::size_t>(id)];
}

void GeneSim::countLiving()
{
    living = 0;
    for (const master_data& record : Animals.records)
        if (inAnalysis(record))
            ++living;
}

bool GeneSim::inAnalysis(const master_data& animal)
{
    return isLiving(animal, View.monitorDate) && animal.selected;
}

bool GeneSim::passesGenes(const master_data& parent)
{
    return parent.id.compare(0, WILD_PARENT.size(), WILD_PARENT) != 0 || isPseudoFounder(parent.id);
}

bool GeneSim::receivesGenes(const master_data& animal, std::uint32_t day)
{
    return animal.selected && !isPseudoIndividual(animal.id) && !isFounder(animal) &&
           !isPotentialFounder(animal, day) && !isLostFounder(animal, day);
}

void GeneSim::inherit(master_data& child, const master_data* sire, const master_data* dam)
{
    for (std::size_t c = 0; c < child.genome.size(); ++c) {
        std::vector<std::int32_t>& slots = child.genome[c];
        if (sire != nullptr) {
            const std::int32_t id = passOn(*sire, c);
            if (!slots.empty())
                slots[0] = id;
        }
        if (dam != nullptr) {
            const std::int32_t id = passOn(*dam, c);
            if (slots.size() >= 2)
                slots[1] = id;
        }
    }
}

bool GeneSim::inheritance(pedigree_record& record)
{
    if (record.animal == nullptr || record.animal->genome.empty())
        return true;
    const master_data* sire = record.sire != nullptr && passesGenes(*record.sire) ? record.sire : nullptr;
    const master_data* dam = record.dam != nullptr && passesGenes(*record.dam) ? record.dam : nullptr;
    inherit(*record.animal, sire, dam);
    return true;
}

bool GeneSim::fileOpen()
{
    std::string folder = "~/tmp";
    jx_lib::checkHomePath(folder);
    (void)jx_lib::makeFolder(folder);  // the run file's making says it when this failed
    const std::string head = std::string(kProgramName) + "-" + reportName;
    const std::string tail = ".runs";
    jx_lib::removeDeadRunFiles(folder, head, tail);
    const std::string path = jx_lib::makeRunFile(folder, head, tail, runFileHeld_);
    if (path.empty())
        return !vekError("Could not create temporary file \"" + jx_lib::runTemplate(folder, head, tail) +
                         "\": " + std::strerror(errno));
    jx_lib::registerTemporaryFile(path);
    runFileMade_ = true;
    runFileName.setFileName(path);
    // Written through the descriptor it was made with: a umask that takes
    // the owner's write bit leaves its name closed to writing.
    errno = 0;
    runFile.borrow(runFileHeld_.descriptor());
    if (!runFile.is_open()) {
        const int error = errno;
        return !vekError("Could not create temporary file \"" + path +
                         "\": " + (error != 0 ? std::strerror(error) : "the file cannot be opened"));
    }
    return true;
}

bool GeneSim::fileClose()
{
    if (!runFile.is_open())
        return true;
    runFile.close();
    // A run record lost to a full disk would leave the means of fewer runs
    // divided by all of them: no result at all is better.
    if (runFile.fail())
        return !vekError("cannot write the gene drop's runs to \"" + runFileName.getFileName() +
                         "\": the disk may be full");
    return true;
}

void GeneSim::removeRunFile()
{
    (void)fileClose();
    if (runFileMade_) {
        (void)std::remove(runFileName.getFileName().c_str());
        jx_lib::releaseTemporaryFile(runFileName.getFileName());
    }
    runFileHeld_.release();
    runFileMade_ = false;
}

void GeneSim::writeRunRecord(const genetic_variation& record)
{
    if (!runFile.is_open())
        return;
    char bytes[sizeof(genetic_variation)] = {};
    std::memcpy(bytes, &record.id, sizeof record.id);
    std::memcpy(bytes + 8, &record.geneDiversity, 6 * sizeof(double));
    runFile.write(bytes, sizeof bytes);
}

namespace {

// Reads the next 56-byte record; false at the end of the file.
bool readRunRecord(std::ifstream& file, genetic_variation& record)
{
    char bytes[sizeof(genetic_variation)];
    if (!file.read(bytes, sizeof bytes))
        return false;
    std::memcpy(&record.id, bytes, sizeof record.id);
    std::memcpy(&record.geneDiversity, bytes + 8, 6 * sizeof(double));
    return true;
}

} // namespace

bool GeneSim::simulationResult()
{
    resetGeneticVariation(result);
    if (!runFileMade_)
        return false;
    std::ifstream file(runFileName.getFileName(), std::ios::binary);
    if (!file.is_open())
        return false;
    genetic_variation record;
    while (readRunRecord(file, record)) {
        result.geneDiversity += record.geneDiversity;
        result.heterozygosity += record.heterozygosity;
        result.polymorphism += record.polymorphism;
        result.alleles += record.alleles;
        result.genomeTypes += record.genomeTypes;
        result.known += record.known;
    }
    const double n = static_cast<double>(runs);
    result.geneDiversity /= n;
    result.heterozygosity /= n;
    result.polymorphism /= n;
    result.alleles /= n;
    result.genomeTypes /= n;
    result.known /= n;
    return true;
}

bool GeneSim::exportToR()
{
    if (!runFileMade_)
        return false;
    std::ifstream records(runFileName.getFileName(), std::ios::binary);
    if (!records.is_open())
        return false;
    jx_lib::CsvReport file;
    if (!openExport(file, exportPath, reportName + "-all.csv"))
        return false;
    file.writeHeader("ID|HETEROZYGOSITY|GENE_DIVERSITY|POLYMORPHISM|ALLELES|GENOME|KNOWN");
    genetic_variation record;
    while (readRunRecord(records, record)) {
        file.cell(static_cast<int>(record.id), true);
        file.cell(record.heterozygosity, 3, true);
        file.cell(record.geneDiversity, 3, true);
        file.cell(record.polymorphism, 3, true);
        file.cell(record.alleles, 3, true);
        file.cell(record.genomeTypes, 3, true);
        file.cell(record.known, 3, false);
        file.writeEol();
    }
    return file.fileClose();
}

} // namespace vek
