// The filter test table: a diagnostic that writes the answer of every
// predicate for every animal of the list into filter_test.csv, for checking
// the predicates on a loaded studbook. Nothing in the system calls it.
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vekusefilter.h"
#include "report/csv_report.h"
#include "udf/interrupt.h"

#include <iostream>

namespace vek {

namespace {

const char* const kFileName = "filter_test.csv";

const char* const kHeader =
    "ID|Unknown sex|Pseudo|"
    "Sire|Wild sire|Unkn sire|Multi sire|Same litter sire|"
    "Dam|Wild dam|Unkn dam|Multi dam|Same itter dam|"
    "Breeder|Living breeder|Potential breeder|"
    "Founder|Potential founder|Pseudo founder|Lost founder|Wild litter|"
    "Neonatal death|Stillbirth|Alive|"
    "Deme view|Taxon view|User view|"
    "Print|Selected?";

// The neonatal limit of the table, fixed whatever the biology says.
constexpr double kNeonatalDays = 30;

void truthCell(jx_lib::CsvReport& file, bool on, bool separator = true)
{
    file.cell(std::string(on ? "true" : "false"), separator);
}

// The parent's id and its four pattern tests.
void parentCells(jx_lib::CsvReport& file, const std::string& parent)
{
    file.cell(parent, true);
    truthCell(file, parent.compare(0, 4, "WILD") == 0);
    truthCell(file, parent.compare(0, 3, "UNK") == 0);
    truthCell(file, isMultiParent(parent));
    truthCell(file, isSameLitterParent(parent));
}

} // namespace

void TestFilters()
{
    jx_lib::CsvReport file;
    file.setFileName(std::string(kFileName));
    file.setAppend(false);
    file.setSeparator('\t');
    std::cout << "Writing filter to: " << kFileName << '\n';
    std::cout.flush();
    if (!file.fileOpen())
        return;
    file.writeHeader(kHeader);
    const std::uint32_t monitor = View.monitorDate;
    for (const master_data& animal : Animals.records) {
        // Left open, the cut table is given up and never takes the name.
        if (jx_lib::interrupted())
            return;
        file.cell(animal.id, true);
        truthCell(file, animal.sex == SEX_UNKNOWN);
        truthCell(file, isPseudoIndividual(animal.id));
        parentCells(file, animal.sire);
        parentCells(file, animal.dam);
        truthCell(file, animal.breeder);
        truthCell(file, isLivingBreeder(animal, monitor));
        truthCell(file, isPotentialBreeder(animal, monitor));
        truthCell(file, isFounder(animal));
        truthCell(file, isPotentialFounder(animal, monitor));
        truthCell(file, isPseudoFounder(animal.id));
        truthCell(file, isLostFounder(animal, monitor));
        truthCell(file, isWildLitter(animal));
        truthCell(file, isNeonatalDeath(animal, kNeonatalDays));
        truthCell(file, isStillBirth(animal));
        truthCell(file, isLiving(animal, monitor));
        truthCell(file, MetaPop.isMemberSelected(currentDeme(animal, monitor)));
        truthCell(file, isInTaxonView(animal));
        truthCell(file, isInUserView(animal));
        truthCell(file, animal.print);
        truthCell(file, animal.selected, false);
        file.writeEol();
    }
    (void)file.fileClose();
}

} // namespace vek
