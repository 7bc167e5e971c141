// The process-wide objects of the studbook data model. They are defined here,
// in one unit, so they are built in this order when the library is loaded
// (after the header constants above them) and destroyed in reverse order at
// exit; nothing is built on first use. The records reset by initializeMaster
// take their taxon from Subspecies, which every caller reaches only after
// loading has finished.
#include "base/vekglobal.h"

#include "base/vekanimals.h"
#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"

namespace vek {

Studbook Book;
Biology LifeHistory;
AnimalData Animals;
MetaPopulation MetaPop;
BreedingProgram Management;
SubTaxa Subspecies;
// The default view selects every deme, so it comes after MetaPop.
DataFilter View;
std::vector<user_field> user_field_list;

} // namespace vek
