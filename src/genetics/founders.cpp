// The founder list: who counts as a founder, the founder codes and the
// founder table. The list lives for the process but refers to records of
// the animal list; it empties itself whenever the animal list has been
// cleared (a studbook loaded or cleared) since it was built.
#include "genetics/founders.h"

#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "udf/jx_console.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace vek {

// The process-wide founder list; it starts empty with epoch 0, so the first member call takes over
// whatever epoch Animals has at that time.
FounderList Founders;

namespace {

// Upper and lower case letters: the letter cycles through these 52, and the digit counts the
// completed cycles.
constexpr std::size_t kCodeLetters = 52;

// The k-th code: A..Z then a..z, then the digit.
std::string founderCode(std::size_t k)
{
    // For example, k = 55 gives letter 3, so 'D', and digit 55 / 52 = 1, so "D1"; k = 519 gives
    // "z9". createFounderCode stops before kFounderCodes, so the digit stays 0 to 9.
    const std::size_t letter = k % kCodeLetters;
    const char c = letter < 26 ? static_cast<char>('A' + letter) : static_cast<char>('a' + letter - 26);
    return std::string(1, c) + static_cast<char>('0' + k / kCodeLetters);
}

std::string sexLetter(SEX sex) { return getEnumName(sex).substr(0, 1); }

const std::string kRule(70, '-');

} // namespace

void FounderList::checkEpoch()
{
    // founder_data::animal points into Animals.records. Once the animal list is cleared those
    // records are gone, so every member method here except clear calls this first.
    if (epoch_ != Animals.listEpoch) {
        clear();
        epoch_ = Animals.listEpoch;
    }
}

void FounderList::clear()
{
    list.clear();
    coded.clear();
}

bool FounderList::initialize()
{
    checkEpoch();
    if (Animals.records.empty())
        return !vekError("No animals in list");
    // Clears even when the epoch is unchanged, so a rebuild starts from nothing.
    clear();
    list.reserve(150);
    // Flags breeders before createList reads record.breeder for the pseudo individuals.
    Animals.flagBreedersIfPending();
    return true;
}

bool FounderList::createList()
{
    checkEpoch();
    const std::uint32_t monitor = View.monitorDate;
    // Taken by reference because the founder keeps &record; that pointer stays valid until the
    // next epoch change.
    for (master_data& record : Animals.records) {
        if (record.id == WILD_PARENT)
            continue;
        const bool potential = isPotentialFounder(record, monitor);
        const bool taken = potential || isFounder(record) || isPseudoFounder(record.id) ||
                           (isPseudoIndividual(record.id) && record.breeder);
        if (!taken)
            continue;
        founder_data founder;
        founder.id = record.id;
        founder.animal = &record;
        founder.potential = potential;
        list.push_back(founder);
    }
    // The stable sort keeps equal ids in record order, and findFounder returns the first of them.
    std::stable_sort(list.begin(), list.end(), compare_id<founder_data>());
    // Sorting moves the list positions, so the old coded sequence no longer matches and is
    // dropped.
    coded.clear();
    // Appends to what the list already holds, so initialize comes first to avoid duplicates.
    return !list.empty();
}

std::uint64_t FounderList::getNumber(bool inViewOnly)
{
    checkEpoch();
    if (!inViewOnly)
        return list.size();
    return static_cast<std::uint64_t>(
        std::count_if(list.begin(), list.end(), [](const founder_data& f) { return f.inView; }));
}

bool FounderList::createFounderCode()
{
    checkEpoch();
    coded.clear();
    std::size_t k = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        founder_data& founder = list[i];
        if (!founder.inView)
            continue;
        // The founders coded before this one keep their codes and lineage bits.
        if (k >= kFounderCodes)
            return !vekError("Too many founders to handle");
        (void)setFounderLineage(*founder.animal, k);
        founder.code = founderCode(k);
        // A bred UNK/UNKM/UNKF/MULT parent is flagged with "?".
        if (isPseudoIndividual(founder.id) && !isPseudoFounder(founder.id))
            founder.code += "?";
        // Clears the last representation's figures so they do not linger against a new coding.
        founder.contribution = 0;
        founder.fraction = 0;
        founder.descendants = 0;
        // coded[k] holds this list position, so position k in coded matches lineage bit k.
        coded.push_back(i);
        ++k;
    }
    return !list.empty();
}

std::vector<founder_data>::iterator FounderList::findFounder(std::string id)
{
    checkEpoch();
    return std::find_if(list.begin(), list.end(), find_id<founder_data>(std::move(id)));
}

bool FounderList::setView()
{
    checkEpoch();
    if (list.empty())
        return false;
    for (founder_data& founder : list)
        founder.inView = founder.animal->selected;
    return true;
}

void listFounder(founder_data& founder)
{
    if (!founder.inView)
        return;
    std::ostringstream line;
    // Column widths follow the header in listFounders.
    line << std::left << std::setw(10) << founder.id << std::setw(4) << sexLetter(founder.animal->sex)
         << std::setw(5) << founder.code << std::fixed << std::setprecision(4) << std::setw(13)
         << founder.contribution << std::setw(9) << founder.fraction << std::setw(13) << founder.descendants;
    // Marks a potential founder, matching the "Potential" column.
    if (founder.potential)
        line << " !";
    line << '\n';
    jx_lib::display(line.str());
}

bool FounderList::listFounders()
{
    checkEpoch();
    if (list.empty())
        return !vekError("No data on founders available");
    std::ostringstream head;
    head << kRule << '\n'
         << std::left << std::setw(10) << "ID#" << std::setw(4) << "Sex" << std::setw(5) << "Line" << std::setw(13)
         << "Contribution " << std::setw(9) << "Fraction " << std::setw(12) << "Descendants " << std::setw(10)
         << "Potential" << '\n'
         << kRule << '\n';
    jx_lib::display(head.str());
    for (founder_data& founder : list)
        listFounder(founder);
    // Counts only the founders in view, the same ones listed above.
    jx_lib::display(kRule + "\nFounders contributed to population in view : " + std::to_string(getNumber(true)) +
                    "\n");
    return true;
}

} // namespace vek
