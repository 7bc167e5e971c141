// Validation of a freshly loaded animal list: duplicate ids, parents of the
// wrong sex, parents not born before their offspring, the parent id "UNK",
// missing parents (pseudo founders stand in) and taxa inferred from the
// parents. Findings go, one a line, into the validation log
// "~/vek/projects/studbook-errors.txt", rewritten by every run.
//
// The walk visits the records present when it starts, by position:
// findParent appends pseudo founders on the way, which are not visited but
// count in the duplicate test. Taxon inference reads parents' taxa as they
// stand at that moment, so a parent earlier in the list may already carry
// an inferred taxon.
#include "base/vekanimals.h"

#include "base/vekerror.h"
#include "base/veknames.h"
#include "udf/file_name.h"
#include "udf/jx_files.h"
#include "udf/progress_bar.h"

#include <cerrno>
#include <cstring>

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
    (void)jx_lib::createDir(work);
    (void)jx_lib::createDir(work + "/projects");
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

} // namespace

bool AnimalData::validate()
{
    if (records.empty())
        return !vekError("No animals in list");
    jx_lib::WriteFile log;
    const bool logOpen = openLog(log);
    const SubTaxa::handle generic = Subspecies.getGeneric();
    const bool oneTaxon = Subspecies.taxa.size() == 1;
    const std::size_t present = records.size();
    jx_lib::ProgressBar bar(present, "");
    for (std::size_t i = 0; i < present; ++i) {
        (void)bar.progress();
        master_data& record = records[i];
        if (isPseudoIndividual(record.id)) {
            record.taxon = generic;
            continue;
        }
        const id_entry* same = findId(record.id);
        if (same != nullptr && same->count > 1)
            log.writeLine("Multiple master records of " + record.id);

        SubTaxa::handle sireTaxon = generic;
        SubTaxa::handle damTaxon = generic;
        if (const master_data* sire = findParent(record.sire, SEX_MALE)) {
            if (sire->id == UNKNOWN_PARENT)
                record.sire = UNKNOWN_SIRE;
            else if (!isPseudoIndividual(sire->id)) {
                sireTaxon = sire->taxon;
                checkParent(log, record, *sire, SEX_MALE);
            }
        }
        if (const master_data* dam = findParent(record.dam, SEX_FEMALE)) {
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
    if (logOpen)
        (void)log.fileClose();
    bar.end();
    return true;
}

} // namespace vek
