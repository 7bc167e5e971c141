// The studbook listings: which records a listing shows (the print flags),
// the fixed-column listing line with its header and footer, the full record
// of one animal, and the page pause shared by every table listing.
#include "base/veklisting.h"

#include "base/vekdate.h"
#include "base/vekerror.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "base/vekuserdata.h"
#include "udf/interrupt.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_strings.h"

#include <cmath>
#include <iomanip>

namespace vek {

namespace {

// Number of listing lines shown between two pauses.
constexpr int kPageLines = 20;

// Listing lines printed since the last pause, across listings.
int pageLines = 0;

// The stored day goes through dateValue before it is formatted as a calendar date.
std::string listDate(std::uint32_t day)
{
    return jx_lib::formatJulianDate(dateValue(day));
}

// The estimated form takes the event's accuracy and its range in days, so a range estimate prints
// with its spread.
std::string estimatedDate(const move_data& event)
{
    return formatEstDate(dateValue(event.date), event.accuracy, static_cast<unsigned long>(event.range));
}

// A negative generation means none was computed. It prints as three spaces, so the Gn column stays
// aligned.
std::string generationText(float generation)
{
    return generation < 0 ? std::string("   ") : jx_lib::realToString(generation, 2);
}

// NaN inbreeding prints as five spaces, keeping the Fc column aligned.
std::string inbreedingText(double inbreeding)
{
    return std::isnan(inbreeding) ? std::string("     ") : jx_lib::realToString(inbreeding, 4);
}

// A value with its decimals, or "n/c" (not computed) for NaN.
template <typename T>
std::string computed(T value, int decimals)
{
    return std::isnan(value) ? std::string("n/c") : jx_lib::realToString(value, decimals);
}

// Null for a position past the end of the index, which lets masterLine, masterDebug and prnMaster
// accept any position.
master_data* atIndex(std::size_t position)
{
    return position < Animals.index.size() ? Animals.index[position] : nullptr;
}

// The tests inListing and inLiving share before their accuracy tests.
bool inViewBounds(const master_data& animal)
{
    // Pseudo ids are refused first. ORIGIN_ALL accepts every origin, and the generation tested is
    // the genetic one, index 1.
    return !isPseudoIndividual(animal.id) && (View.origin == ORIGIN_ALL || View.origin == animal.origin) &&
           isInSexView(animal) &&
           isInGeneration(animal.generation[1], View.lowGeneration, View.highGeneration) &&
           isInFcoef(animal.inbreeding, View.lowInbreeding, View.highInbreeding);
}

bool inViewGroups(const master_data& animal)
{
    // The record's own selected flag is required as well, so a cleared selection hides an animal
    // from both view listings.
    return isInTaxonView(animal) && isInUserView(animal) && animal.selected;
}

// Header, the print-flagged index entries, footer, pause. An interrupt ends
// the table where it is.
void printTable()
{
    // The table walks the index, not the records, so it follows the last sort. pageLines is not
    // reset here, so the first pause may come early, counted from the previous listing. The
    // closing pause comes even after an interrupt.
    jx_lib::display(studbookHeader());
    for (std::size_t i = 0; i < Animals.index.size() && !jx_lib::interrupted(); ++i)
        prnMaster(i);
    jx_lib::display(studbookFooter());
    jx_lib::pauseKey();
}

} // namespace

// An end line appears only for a non-zero death date, labelled "Lost" when the end event is
// MOVE_LOST.
void listAnimal(master_data& animal)
{
    jx_lib::TextStream out;
    out << "Animal#    : " << animal.id << '\n';
    out << "Sire#      : " << animal.sire << '\n';
    out << "Dam#       : " << animal.dam << '\n';
    out << "Taxon      : " << Subspecies.getName(animal.taxon) << '\n';
    out << "Sex        : " << getEnumName(animal.sex) << '\n';
    out << "Origin     : " << getEnumName(animal.origin) << '\n';
    out << "Birth      : " << estimatedDate(animal.birth) << " at " << MetaPop.getMemberName(animal.birth.location)
        << '\n';
    out << "Rearing    : " << getEnumName(animal.rearing) << '\n';
    for (const move_data& event : animal.moves)
        out << "Event      : " << estimatedDate(event) << ' ' << getEnumName(event.type) << " at "
            << MetaPop.getMemberName(event.location) << '\n';
    if (animal.death.date != 0)
        out << (animal.death.type == MOVE_LOST ? "Lost       : " : "Death      : ") << estimatedDate(animal.death)
            << " at " << MetaPop.getMemberName(animal.death.location) << '\n';
    out << "Inbreeding : " << computed(animal.inbreeding, 4) << '\n';
    out << "G-CITES    : " << computed(animal.generation[0], 2) << '\n';
    out << "G-genetic  : " << computed(animal.generation[1], 2) << '\n';
    out << "G-maternal : " << computed(animal.generation[2], 2) << '\n';
    out << "G-average  : " << computed(animal.generation[3], 2) << '\n';
    out << "Breeder    : " << (animal.breeder ? "true" : "false") << '\n';
    out << "Selected   : " << (animal.selected ? "true" : "false") << '\n';
    if (!animal.user_data.empty()) {
        out << "User defined data\n";
        // An animal read from several user-field rows holds more values than
        // there are fields; the values past the last field go unlabelled.
        for (std::size_t i = 0; i < animal.user_data.size(); ++i) {
            // A value past the last user field gets an empty label, which setw pads to ten blanks.
            const std::string label = i < user_field_list.size() ? user_field_list[i].name : std::string();
            out << std::setw(10) << std::right << label << ": " << animal.user_data[i] << '\n';
        }
    }
    out << '\n';
    jx_lib::display(out.str());
    jx_lib::pauseKey();
}

bool listAnimal(const std::string& id)
{
    // findMaster falls back on the "UNK" record, which must not stand in
    // for an animal that is not there.
    if (!Animals.animalExists(id)) {
        jx_lib::errorMessage("Cannot find animal.");
        return false;
    }
    // animalExists has already ruled out the "UNK" fallback, so the record found is the animal
    // asked for.
    listAnimal(*Animals.findMaster(id));
    return true;
}

bool inListing(master_data& animal)
{
    // Every call overwrites the flag, so a record flagged by an earlier listing is cleared when it
    // fails here. The tests stop at the first failure.
    animal.print = inViewBounds(animal) && accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
                   accurateEnough(animal.death.accuracy, View.deathAccuracy) && inViewGroups(animal);
    return animal.print;
}

bool inLiving(master_data& animal)
{
    // The death accuracy is not tested. The deme that must be selected is where the animal is on
    // the monitor day.
    animal.print = inViewBounds(animal) && accurateEnough(animal.birth.accuracy, View.birthAccuracy) &&
                   isLiving(animal, View.monitorDate) &&
                   MetaPop.isMemberSelected(currentDeme(animal, View.monitorDate)) && inViewGroups(animal);
    return animal.print;
}

bool inPedigree(master_data& animal)
{
    // The pedigree and offspring listings rely only on the selection made just before.
    animal.print = animal.selected;
    return animal.print;
}

std::string masterLine(std::size_t position)
{
    const master_data* animal = atIndex(position);
    if (animal == nullptr)
        return "";
    using jx_lib::operator<<;
    jx_lib::TextStream out;
    // Every column is left-aligned. Each setw applies only to the field written right after it.
    out << std::left;
    // The key is turned into text first, so setw pads it like the other text columns.
    out << std::setw(8) << std::to_string(animal->key) << "| ";
    out << std::setw(8) << animal->id << "| ";
    out << std::setw(15) << getEnumName(animal->sex) << "| ";
    out << std::setw(8) << animal->sire << "| ";
    out << std::setw(8) << animal->dam << "| ";
    out << std::setw(10) << listDate(animal->birth.date) << "| ";
    out << std::setw(10) << listDate(animal->death.date) << "| ";
    out << std::setw(4) << generationText(animal->generation[1]) << "| ";
    out << std::setw(6) << inbreedingText(animal->inbreeding) << "| ";
    // The two spaces after the mark fill the four-character "br" column.
    out << (animal->breeder ? "+" : "-") << "  | ";
    // The trailing "*" marks a selected record, as the footer explains.
    out << Subspecies.getName(animal->taxon) << (animal->selected ? " *" : " ") << '\n';
    return out.str();
}

std::string masterDebug(std::size_t position, const std::string& info)
{
    const master_data* animal = atIndex(position);
    if (animal == nullptr)
        return "";
    // The debug form has no padding and no breeder column. Its fields follow debugHeader's order.
    return std::to_string(animal->key) + "|" + animal->id + "|" + getEnumName(animal->sex) + "|" + animal->sire +
           "|" + animal->dam + "|" + listDate(animal->birth.date) + "|" + listDate(animal->death.date) + "|" +
           generationText(animal->generation[1]) + "|" + inbreedingText(animal->inbreeding) + "|" +
           Subspecies.getName(animal->taxon) + "|" + info + "\n";
}

void prnMaster(std::size_t position)
{
    const master_data* animal = atIndex(position);
    // Unflagged entries print nothing and do not count toward the pause.
    if (animal == nullptr || !animal->print)
        return;
    jx_lib::display(masterLine(position));
    // The counter runs across listings. The 20th line shown pauses and restarts the count at 0.
    if (++pageLines >= kPageLines) {
        jx_lib::pauseKey();
        pageLines = 0;
    }
}

std::string studbookHeader()
{
    // The header's column widths match the setw widths of masterLine.
    return "id      |stud id  | sex            | sire id | dam id  |birth      | death     | Gn  | Fc    | br | taxon\n"
           "--------+---------+----------------+---------+---------+-----------+-----------+-----+-------+----+------\n";
}

std::string studbookFooter()
{
    return "--------+---------+----------------+---------+---------+-----------+-----------+-----+-------+----+------\n"
           "[+] = breeder\n"
           "[*] = selected in pedigree\n";
}

std::string debugHeader()
{
    return "id|stud_id|sex|sire_id|dam_id|birth|death|Gs|F|taxon|info\n";
}

bool listStudbookData(bool all)
{
    // The result is the negation of vekError's return value.
    if (Animals.records.empty())
        return !vekError("No animals in list");
    if (all) {
        (void)Animals.print(true);
    } else {
        // This check comes before any flag is touched. On failure nothing prints and the old flags
        // stay.
        if (!viewValuesComputed())
            return false;
        for (master_data& animal : Animals.records)
            (void)inListing(animal);
    }
    printTable();
    return true;
}

bool listLiving()
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    if (!viewValuesComputed())
        return false;
    for (master_data& animal : Animals.records)
        (void)inLiving(animal);
    printTable();
    return true;
}

bool listOffspring(const std::string& id)
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    if (!Animals.animalExists(id))
        return !vekError("Can not find animal");
    // Every record's selection is replaced: true when either parent id equals the id given.
    for (master_data& animal : Animals.records)
        animal.selected = animal.dam == id || animal.sire == id;
    // A failed sort returns false after the selection has already been changed.
    if (!Animals.sortList(SORT_BIRTH))
        return false;
    for (master_data& animal : Animals.records)
        (void)inPedigree(animal);
    printTable();
    return true;
}

bool listPedigree(const std::string& id)
{
    if (Animals.records.empty())
        return !vekError("No animals in list");
    // individualPedigree sets the selection. The sort then puts the index in birth order before
    // the flags are copied.
    if (!Animals.individualPedigree(id) || !Animals.sortList(SORT_BIRTH))
        return false;
    // The print flag copies the selection, so the table shows exactly the pedigree.
    for (master_data& animal : Animals.records)
        (void)inPedigree(animal);
    printTable();
    return true;
}

} // namespace vek
