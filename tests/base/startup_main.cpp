// A program that links only the studbook model: loading the library builds
// its process-wide objects, the program touches each of them, and exit
// destroys them in reverse order. Run under the sanitizers, it shows that
// start-up and shut-down are clean.
#include "base/vekanimals.h"
#include "base/veknames.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"

int main()
{
    if (vek::Subspecies.getName(vek::Subspecies.getGeneric()) != "generic")
        return 1;
    if (!vek::Animals.records.empty() || !vek::MetaPop.levels.empty() || !vek::Management.programs.empty() ||
        !vek::user_field_list.empty() || vek::Book.id != -1)
        return 2;
    if (!vek::isPseudoIndividual(vek::WILD_PARENT) || vek::getEnumName(vek::SEX_MALE) != "male")
        return 3;
    (void)vek::Animals.initialize(0);
    if (!vek::Animals.assignIdKeys() || vek::Animals.findMaster("WILD")->key != 0)
        return 4;
    vek::MetaPop.addLevel("REGION");
    return vek::MetaPop.addMember("1", "Europe") == (1LL << 56) ? 0 : 5;
}
