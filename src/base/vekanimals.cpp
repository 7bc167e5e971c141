// Operations on single animal records: the reset every new record goes
// through, generation and lineage setters, where an animal was on a day, and
// the sex helpers of the simulations.
#include "base/vekanimals.h"

#include "stat/random.h"

#include <cmath>

namespace vek {

void initializeMaster(master_data& record)
{
    const float notComputed = std::numeric_limits<float>::quiet_NaN();
    record.key = -1;
    record.sire = UNKNOWN_SIRE;
    record.dam = UNKNOWN_DAM;
    record.sex = SEX_UNKNOWN;
    record.taxon = Subspecies.getGeneric();
    record.contraception.clear();
    initializeMove(record.birth);
    initializeMove(record.death);
    record.moves.clear();
    record.generation.fill(notComputed);
    record.inbreeding = std::numeric_limits<double>::quiet_NaN();
    record.breeder = false;
    record.selected = true;
    record.print = true;
    record.user_data.clear();
    record.lineage.reset();
}

void setAnimalGeneration(master_data& record, double g)
{
    record.generation.fill(static_cast<float>(g));
}

bool setFounderLineage(master_data& record, unsigned long n)
{
    if (n >= record.lineage.size())
        return false;
    record.lineage.set(n);
    return true;
}

void flagParents(pedigree_record& entry)
{
    if (entry.sire != nullptr)
        entry.sire->breeder = true;
    if (entry.dam != nullptr)
        entry.dam->breeder = true;
}

long long currentDeme(const master_data& record, unsigned day)
{
    long long deme = record.birth.location;
    for (const move_data& move : record.moves)
        if (move.date <= day)
            deme = move.location;
    return deme;
}

SEX oppositeSex(SEX sex)
{
    if (sex == SEX_MALE)
        return SEX_FEMALE;
    if (sex == SEX_FEMALE)
        return SEX_MALE;
    return SEX_ALL;
}

namespace {

// The next sex getEqualSex gives is male.
bool nextMale = true;

} // namespace

SEX getEqualSex()
{
    const SEX sex = nextMale ? SEX_MALE : SEX_FEMALE;
    nextMale = !nextMale;
    return sex;
}

void restartEqualSex()
{
    nextMale = true;
}

SEX getRandomSex(double p)
{
    return p > jx_lib::Random.engineFraction() ? SEX_MALE : SEX_FEMALE;
}

} // namespace vek
