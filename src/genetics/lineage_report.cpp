// The lineage report lineages.xml: the reproductive age ranges of the
// species, then one block per living animal with its founder lines and the
// animals it could be paired with. The report has no footer.
#include "genetics/lineage.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "base/vekusefilter.h"
#include "genetics/genetics_internal.h"
#include "udf/interrupt.h"
#include "udf/jx_strings.h"

namespace vek {

namespace {

// Age at the monitor date in days; the callers only ask about the living.
double ageAtMonitor(const master_data& animal)
{
    return static_cast<double>(View.monitorDate) - static_cast<double>(animal.birth.date);
}

} // namespace

bool Lineage::openFile()
{
    writer.styleSheet = "lineages.xsl";
    if (!openReport(writer, reportPath, reportName, title))
        return false;
    writer.writeView(false, false);
    writer.writeUserView();
    const jx_lib::DataRange<double> male = LifeHistory.getReproductiveAge(SEX_MALE);
    const jx_lib::DataRange<double> female = LifeHistory.getReproductiveAge(SEX_FEMALE);
    writer.openTag("REPRODUCTIVE", "describe", "Reproductive life-span (in days)");
    writer.createTag("MALE_LOWER", "describe", "Lower ranges", jx_lib::realToString(male.getLower(), 2));
    writer.createTag("MALE_UPPER", "describe", "Upper range", jx_lib::realToString(male.getUpper(), 2));
    writer.createTag("FEMALE_LOWER", "describe", "Lower ranges", jx_lib::realToString(female.getLower(), 2));
    writer.createTag("FEMALE_UPPER", "describe", "Upper range", jx_lib::realToString(female.getUpper(), 2));
    writer.closeTag("REPRODUCTIVE");
    writer.createTag("POPULATION", "describe", "Selected population(s)", "ZOO");
    return true;
}

bool Lineage::closeFile()
{
    writer.closeTag(writer.root);
    (void)writer.fileClose();
    return true;
}

void Lineage::findPartner(const master_data& focal)
{
    // Read once: the biology settings answer from the configuration store.
    const jx_lib::DataRange<double> male = LifeHistory.getReproductiveAge(SEX_MALE);
    const jx_lib::DataRange<double> female = LifeHistory.getReproductiveAge(SEX_FEMALE);
    for (const master_data& candidate : Animals.records) {
        if (!isOppositeSex(focal.sex, candidate.sex) || !isLiving(candidate, View.monitorDate) ||
            !isInTaxonView(candidate) || isPseudoIndividual(candidate.id) || candidate.lineage == focal.lineage)
            continue;
        const jx_lib::DataRange<double> range = candidate.sex == SEX_MALE     ? male
                                                : candidate.sex == SEX_FEMALE ? female
                                                                              : LifeHistory.getReproductiveAge(candidate.sex);
        if (!range.isInRange(ageAtMonitor(candidate), "[]"))
            continue;
        writer.createTag("PARTNER", "Sex", getEnumName(candidate.sex), candidate.id);
    }
}

void Lineage::reportXml()
{
    (void)Animals.sortList(SORT_ID);
    if (!openFile())
        return;
    for (const master_data& animal : Animals.records) {
        // Each animal reads the whole list for its partners. Left open, the
        // cut report is given up and never takes the name.
        if (jx_lib::interrupted())
            return;
        if (isPseudoIndividual(animal.id) || !isLiving(animal, View.monitorDate))
            continue;
        writer.openTag("ANIMAL");
        writer.createTag("ID", "describe", "Studbook ID", animal.id);
        writer.createTag("SEX", "describe", "Sex", getEnumName(animal.sex));
        if (isFounder(animal))
            writer.createTag("FOUNDER", "describe", "Founder", "yes");
        writer.createTag("LINEAGE", "describe", "Blood lineages", getCharLineage(animal));
        // Every living animal gets its partners, whatever its own age: the
        // list is meant for each living animal.
        writer.openTag("PARTNERS", "describe", "Unrelated partners");
        findPartner(animal);
        writer.closeTag("PARTNERS");
        writer.closeTag("ANIMAL");
    }
    (void)closeFile();
}

} // namespace vek
