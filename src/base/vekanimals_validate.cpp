// Validation of a freshly loaded animal list: duplicate ids, parents of the
// wrong sex, parents not born before their offspring, ends before the birth,
// the parent id "UNK", missing parents (pseudo founders stand in), taxa
// inferred from the parents and pedigree loops. Findings go, one a line,
// into the validation log "~/vek/projects/studbook-errors.txt", rewritten
// by every run, after the import's notes on animals whose data it changed.
// What changes the pedigree every analysis reads - a missing parent, a loop,
// an end before the birth - is also said on the error stream, quiet or not,
// once a load: a missing parent once however many offspring name it.
//
// The walk visits the records present when it starts, by position:
// findParent appends pseudo founders on the way, which are not visited but
// count in the duplicate test. Taxon inference reads parents' taxa as they
// stand at that moment, so a parent earlier in the list may already carry
// an inferred taxon.
//
// Impossible pedigrees. A parent link points from an animal to its sire or
// dam; an animal is its own ancestor when these links lead back to it (1 ->
// 3 -> 2 -> 1, or an animal that is its own sire or dam). Every recursion of
// the genetics would then never end or count the animal twice, so after the
// walk every loop is cut: the animals are grouped into the strongly
// connected components of the parent links (Tarjan), and every link whose
// two ends lie in one component, which is exactly every link on some loop,
// is set to the unknown parent. All links of a loop are cut, not one per
// loop: a loop says some id in it is wrong without saying which, so no link
// of it deserves more trust than another, and the set of links on loops
// does not depend on the list's order or on where the search starts, so the
// same studbook always gives the same pedigree. Links into a loop from
// outside it stay, so an offspring of a looped animal keeps its parent.
#include "base/vekanimals.h"

#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_files.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <limits>
#include <set>
#include <vector>

namespace vek {

namespace {

const std::string kLogFolder = "~/vek/projects";
const std::string kLogName = "studbook-errors";
const std::string kLogExtension = "txt";

// Opens the validation log from empty, creating its folders when missing,
// so its lines are never lost to a fresh home folder. False after one error
// line when it still cannot be opened.
bool openLog(jx_lib::WriteFile& log)
{
    std::string work = "~/vek";
    jx_lib::checkHomePath(work);
    (void)jx_lib::makeFolder(work);
    (void)jx_lib::makeFolder(work + "/projects");
    log.setFileName(kLogFolder, kLogName, kLogExtension);
    errno = 0;
    if (log.fileOpen())
        return true;
    const int cause = errno;
    return !vekError("cannot write \"" + log.getFileName() + "\": " +
                     (cause != 0 ? std::string(std::strerror(cause)) : std::string("the file cannot be opened")));
}

// The sex and birth-order lines of one parent.
void checkParent(jx_lib::WriteFile& log, const master_data& offspring, const master_data& parent, SEX expected)
{
    if (parent.sex != expected)
        log.writeLine(parent.id + (expected == SEX_MALE ? " is not a male!" : " is not a female!"));
    // An offspring without a birth date (0) cannot be dated against its
    // parents; checking it would blame every parent.
    if (offspring.birth.date != 0 && parent.birth.date >= offspring.birth.date)
        log.writeLine(parent.id + " was born after birth of offspring " + offspring.id);
}

// The parent ids without a record of their own and the records assumed in
// their place, each said once in the order first met.
class MissingParents {
public:
    void note(jx_lib::WriteFile& log, const std::string& id, const std::string& assumed)
    {
        jx_lib::TextStream text;
        text << "record of parent id #" << std::right << std::setw(8) << id << " does not exist, assume " << assumed;
        if (!said_.insert(text.str()).second)
            return;
        log.writeLine(text.str());
        lines_.push_back(text.str());
    }
    // After the progress bar, so no warning splits its line.
    void warn() const
    {
        for (const std::string& line : lines_)
            jx_lib::warningMessage(line);
    }

private:
    std::set<std::string> said_;
    std::vector<std::string> lines_;
};

constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();

// The component number of every node of a graph whose node i links to
// parents[i][0] and parents[i][1] (kNoParent: no link): nodes with one
// number reach each other. Tarjan's algorithm with an explicit call stack,
// since a studbook's pedigree can be deeper than the process stack.
std::vector<std::size_t> components(const std::vector<std::array<std::size_t, 2>>& parents)
{
    const std::size_t n = parents.size();
    std::vector<std::size_t> order(n, kNoParent), low(n, 0), component(n, kNoParent);
    std::vector<std::size_t> open;   // Tarjan's stack of nodes without a component yet
    std::vector<bool> isOpen(n, false);
    struct frame {
        std::size_t node;      // the node being searched
        std::size_t next = 0;  // its parent link to follow next (0 sire, 1 dam, 2 done)
    };
    std::vector<frame> calls;
    std::size_t visited = 0, found = 0;
    const auto enter = [&](std::size_t node) {
        order[node] = low[node] = visited++;
        open.push_back(node);
        isOpen[node] = true;
        calls.push_back({node});
    };
    for (std::size_t start = 0; start < n; ++start) {
        if (order[start] != kNoParent)
            continue;
        enter(start);
        while (!calls.empty()) {
            const std::size_t node = calls.back().node;
            if (calls.back().next < 2) {
                const std::size_t parent = parents[node][calls.back().next++];
                if (parent == kNoParent)
                    continue;
                if (order[parent] == kNoParent)
                    enter(parent);
                else if (isOpen[parent])
                    low[node] = std::min(low[node], order[parent]);
                continue;
            }
            if (low[node] == order[node]) {
                std::size_t member;
                do {
                    member = open.back();
                    open.pop_back();
                    isOpen[member] = false;
                    component[member] = found;
                } while (member != node);
                ++found;
            }
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().node] = std::min(low[calls.back().node], low[node]);
        }
    }
    return component;
}

} // namespace

std::size_t AnimalData::cutPedigreeLoops(jx_lib::WriteFile& log)
{
    // The graph's nodes are the animals that are not pseudo records; a
    // parent id without a record (a pseudo founder stands in) links nowhere.
    // Nodes are found by the position of the id's first record.
    std::vector<master_data*> animals;
    std::vector<std::size_t> nodeAt(records.size(), kNoParent);
    for (std::size_t position = 0; position < records.size(); ++position)
        if (!isPseudoIndividual(records[position].id)) {
            nodeAt[position] = animals.size();
            animals.push_back(&records[position]);
        }
    const auto nodeOf = [&](const std::string& id) {
        const id_entry* found = findId(id);
        return found == nullptr ? kNoParent : nodeAt[found->first];
    };
    std::vector<std::array<std::size_t, 2>> parents(animals.size());
    for (std::size_t i = 0; i < animals.size(); ++i)
        parents[i] = {nodeOf(animals[i]->sire), nodeOf(animals[i]->dam)};
    const std::vector<std::size_t> component = components(parents);
    std::vector<std::size_t> size(animals.size(), 0);
    for (const std::size_t c : component)
        ++size[c];

    std::size_t looped = 0;
    for (std::size_t i = 0; i < animals.size(); ++i) {
        const bool sireInLoop = parents[i][0] != kNoParent && component[parents[i][0]] == component[i];
        const bool damInLoop = parents[i][1] != kNoParent && component[parents[i][1]] == component[i];
        if (!sireInLoop && !damInLoop)
            continue;
        master_data& animal = *animals[i];
        std::string cut;
        if (sireInLoop) {
            cut = "sire " + animal.sire;
            animal.sire = UNKNOWN_SIRE;
        }
        if (damInLoop) {
            cut += (cut.empty() ? "dam " : " and dam ") + animal.dam;
            animal.dam = UNKNOWN_DAM;
        }
        log.writeLine(animal.id + " is its own ancestor: " + cut + " set unknown");
        ++looped;
    }
    return looped;
}

bool AnimalData::validate()
{
    if (records.empty())
        return !vekError("No animals in list");
    jx_lib::WriteFile log;
    const bool logOpen = openLog(log);
    for (const std::string& note : importNotes)
        log.writeLine(note);
    const SubTaxa::handle generic = Subspecies.getGeneric();
    const bool oneTaxon = Subspecies.taxa.size() == 1;
    const std::size_t present = records.size();
    std::size_t endsEarly = 0;
    MissingParents missing;
    // A parent's record, each one assumed in its place noted.
    const auto parentOf = [&](const std::string& id, SEX sex) {
        std::string assumed;
        const master_data* parent = findParent(id, sex, &assumed);
        if (!assumed.empty())
            missing.note(log, id, assumed);
        return parent;
    };
    jx_lib::ProgressBar bar(present, "");
    for (std::size_t i = 0; i < present; ++i) {
        // Left open, the cut log is given up and never takes the name.
        if (jx_lib::interrupted())
            return false;
        (void)bar.progress();
        master_data& record = records[i];
        if (isPseudoIndividual(record.id)) {
            record.taxon = generic;
            continue;
        }
        // Without a repeated id anywhere no search can find one.
        const id_entry* same = repeatedIds() ? findId(record.id) : nullptr;
        if (same != nullptr && same->count > 1)
            log.writeLine("Multiple master records of " + record.id);
        if (record.birth.date != 0 && record.death.date != 0 && record.death.date < record.birth.date) {
            log.writeLine(record.id + " ends before its birth");
            ++endsEarly;
        }

        SubTaxa::handle sireTaxon = generic;
        SubTaxa::handle damTaxon = generic;
        if (const master_data* sire = parentOf(record.sire, SEX_MALE)) {
            if (sire->id == UNKNOWN_PARENT)
                record.sire = UNKNOWN_SIRE;
            else if (!isPseudoIndividual(sire->id)) {
                sireTaxon = sire->taxon;
                checkParent(log, record, *sire, SEX_MALE);
            }
        }
        if (const master_data* dam = parentOf(record.dam, SEX_FEMALE)) {
            if (dam->id == UNKNOWN_PARENT)
                record.dam = UNKNOWN_DAM;
            else if (!isPseudoIndividual(dam->id)) {
                damTaxon = dam->taxon;
                checkParent(log, record, *dam, SEX_FEMALE);
            }
        }
        if (!oneTaxon && Subspecies.getName(record.taxon) == "generic")
            record.taxon = sireTaxon == damTaxon ? sireTaxon : generic;
    }
    const std::size_t looped = cutPedigreeLoops(log);
    if (logOpen)
        (void)log.fileClose();
    bar.end();
    // These change what the analyses compute, so a quiet run says them too.
    missing.warn();
    if (looped > 0)
        jx_lib::warningMessage(std::to_string(looped) +
                               " animals are their own ancestors; their parents in the loop were set unknown");
    if (endsEarly > 0)
        jx_lib::warningMessage(std::to_string(endsEarly) + " animals end before their birth");
    return true;
}

} // namespace vek
