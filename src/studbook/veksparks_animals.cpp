// Reading the animals of a SPARKS studbook: table master into the records,
// table transfer into birth sites, events and end events, table management
// into programme memberships, and table udf into taxa and user-field
// values. Rows of an id that names no animal go to the pseudo parent "UNK".
//
// Book's first and last data days are a running minimum and maximum of the
// dates read; an empty date is no date and never becomes the first data
// day. A fetch that fails stops the loader at once (readFailed), so a row
// is never read twice and a broken table never passes for a short one.
#include "studbook/veksparks.h"

#include "base/vekanimals.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "studbook/veksparks_internal.h"
#include "udf/jx_strings.h"
#include "udf/progress_bar.h"

#include <algorithm>
#include <utility>

namespace vek {

using sparks_internal::dayOf;
using sparks_internal::ResultColumns;

namespace {

// The columns each table's reader takes, in the order ResultColumns names them.
enum master_column { kMasterId, kMasterSire, kMasterDam, kMasterOrigin, kMasterRearing, kMasterBirth,
                     kMasterBirthEstimate, kMasterSex };
enum event_column { kEventCode, kEventId, kEventDate, kEventEstimate, kEventLocation, kEventFollowUp };

ResultColumns masterColumns(const jx_lib::TableFields& row)
{
    return ResultColumns(row, {"stud_id", "sire_id", "dam_id", "birth_type", "rearing", "bdate", "birth_est", "sex"});
}

ResultColumns eventColumns(const jx_lib::TableFields& row)
{
    return ResultColumns(row, {"tran_code", "stud_id", "tran_date", "tdate_est", "location", "rdate_est"});
}

// Widens Book's span of data days by a dated record.
void noteDataDay(std::uint32_t day)
{
    if (day == 0)
        return;
    Book.initDate = std::min(Book.initDate, day);
    Book.lastDate = std::max(Book.lastDate, day);
}

} // namespace

std::uint64_t SPARKS::loadMasterData()
{
    const std::int64_t rows = database.getRecords("master");
    if (rows <= 0)
        return 0;
    if (!query("SELECT * FROM master;"))
        return 0;
    (void)Animals.initialize(static_cast<unsigned long>(rows) + 50);
    jx_lib::ProgressBar bar(static_cast<unsigned long long>(rows), "");
    const ResultColumns columns = masterColumns(database.QueryFields);
    while (nextRow()) {
        bar.progress();
        readMasterRecord(columns);
    }
    endRows();
    bar.end();
    if (readFailed())
        return 0;
    (void)Animals.createIndex(SORT_ID);
    return Animals.records.size();
}

bool SPARKS::readMasterRecord(const ResultColumns& row)
{
    master_data record;
    initializeMaster(record);
    record.id = jx_lib::allTrim(row[kMasterId]);
    record.sire = jx_lib::allTrim(row[kMasterSire]);
    record.dam = jx_lib::allTrim(row[kMasterDam]);
    record.origin = convertOrigin(row[kMasterOrigin]);
    record.rearing = convertRearing(row[kMasterRearing]);
    record.birth.date = dayOf(row[kMasterBirth]);
    const std::string& estimate = row[kMasterBirthEstimate];
    record.birth.accuracy = convertAccuracy(estimate);
    record.birth.range = convertDateRange(estimate);
    record.birth.location = 0;
    record.sex = convertSexText(row[kMasterSex]);
    if (record.sire.empty())
        record.sire = UNKNOWN_SIRE;
    if (record.dam.empty())
        record.dam = UNKNOWN_DAM;
    (void)Animals.checkPseudoFounder(record);
    if (isSameLitterParent(record.sire))
        (void)Animals.addPseudoFounder(record.sire, SEX_MALE);
    if (isSameLitterParent(record.dam))
        (void)Animals.addPseudoFounder(record.dam, SEX_FEMALE);
    Animals.addMaster(record);
    if (!isPseudoIndividual(record.id))
        noteDataDay(record.birth.date);
    return true;
}

std::uint64_t SPARKS::loadMovesData()
{
    const std::int64_t rows = database.getRecords("transfer");
    if (rows <= 0 || Animals.records.empty())
        return 0;
    if (!query("SELECT * FROM transfer;"))
        return 0;
    jx_lib::ProgressBar bar(static_cast<unsigned long long>(rows), "");
    // The sites are all read by now: one table of their ids serves every row.
    const std::uint32_t level = MetaPop.getLevel("SUBREGION");
    if (level < MetaPop.levels.size())
        for (const deme_member& member : MetaPop.levels[level].members)
            siteIds_.emplace(member.name, member.id);
    std::uint64_t count = 0;
    const ResultColumns columns = eventColumns(database.QueryFields);
    eventAnimal_ = nullptr;
    nearAnimal_ = 0;
    while (nextRow()) {
        bar.progress();
        readMovesRecord(columns);
        ++count;
    }
    siteIds_.clear();
    endRows();
    bar.end();
    if (readFailed())
        return 0;
    (void)Animals.sortList(SORT_MOVES);
    return count;
}

bool SPARKS::readMovesRecord(const ResultColumns& row)
{
    move_data move;
    initializeMove(move);
    move.type = convertEvent(row[kEventCode]);
    if (move.type == MOVE_NONE)
        return false;
    std::string id = jx_lib::allTrim(row[kEventId]);
    master_data* animal = eventAnimal(id);
    if (!animal)
        return false;
    move.id = std::move(id);
    move.date = dayOf(row[kEventDate]);
    const std::string& estimate = row[kEventEstimate];
    move.accuracy = convertAccuracy(estimate);
    move.range = convertDateRange(estimate);
    noteDataDay(move.date);
    move.location = siteId(jx_lib::allTrim(row[kEventLocation]));

    const std::string& followUp = row[kEventFollowUp];
    if (!followUp.empty() && followUp[0] == 'U')
        move.type = MOVE_LOST;
    if (move.type != MOVE_LOST && move.type != MOVE_DEATH) {
        if (move.type == MOVE_BIRTH || move.type == MOVE_FROM_WILD)
            animal->birth.location = move.location;
        if (move.type == MOVE_BIRTH || !loadLocation)
            return true;
        animal->moves.push_back(move);
        return true;
    }
    // An end event without a date would make the animal look alive; it says
    // nothing the record can hold.
    if (move.date == 0)
        return true;
    move.accuracy = ACCURACY_ACCURATE;
    move.range = 0;
    animal->death = move;
    return true;
}

std::uint64_t SPARKS::loadManagementData()
{
    if (Animals.records.empty())
        return 0;
    if (!query("SELECT * FROM management;"))
        return 0;
    std::uint64_t count = 0;
    const ResultColumns columns = eventColumns(database.QueryFields);
    eventAnimal_ = nullptr;
    nearAnimal_ = 0;
    while (nextRow()) {
        readManagedRecord(columns);
        ++count;
    }
    endRows();
    if (readFailed())
        return 0;
    (void)Animals.sortList(SORT_MANAGED);
    return count;
}

bool SPARKS::readManagedRecord(const ResultColumns& row)
{
    managed_data managed;
    initializeManaged(managed);
    managed.type = convertEvent(row[kEventCode]);
    if (managed.type != MOVE_MANAGEMENT_IN && managed.type != MOVE_MANAGEMENT_OUT)
        return false;
    master_data* animal = eventAnimal(jx_lib::allTrim(row[kEventId]));
    if (!animal)
        return false;
    managed.date = dayOf(row[kEventDate]);
    const std::string& estimate = row[kEventEstimate];
    managed.accuracy = convertAccuracy(estimate);
    managed.range = convertDateRange(estimate);
    managed.program = Management.getProgramID(jx_lib::allTrim(row[kEventLocation]));
    animal->managed.push_back(managed);
    return true;
}

master_data* SPARKS::eventAnimal(const std::string& id)
{
    if (eventAnimal_ == nullptr || id != eventId_) {
        eventAnimal_ = Animals.findMaster(id, nearAnimal_);
        eventId_ = id;
    }
    return eventAnimal_;
}

std::int64_t SPARKS::siteId(const std::string& mnemonic) const
{
    if (siteIds_.empty())
        return MetaPop.getMemberID("SUBREGION", mnemonic);
    const auto found = siteIds_.find(mnemonic);
    return found == siteIds_.end() ? -1 : found->second;
}

} // namespace vek
