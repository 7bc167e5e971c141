// The taxon set and its console listing.
#include "base/vektaxon.h"

#include "base/vekerror.h"
#include "udf/jx_console.h"

namespace vek {

namespace {

// One constant serves both the insert in the constructor and the lookup in getGeneric, so the two
// cannot drift apart.
const std::string kGeneric = "generic";

} // namespace

SubTaxa::SubTaxa()
{
    taxa.insert(kGeneric);
}

SubTaxa::handle SubTaxa::getGeneric() const
{
    return taxa.find(kGeneric);
}

std::string SubTaxa::getName(handle taxon) const
{
    if (taxa.empty() || taxon == taxa.end())
        return "";
    return *taxon;
}

bool SubTaxa::listTaxa() const
{
    if (taxa.empty())
        return !vekError("No taxa have been defined");
    std::string text = "Taxa defined:\n";
    // Positions count from 0 in the set's sorted order, so a newly inserted taxon can shift the
    // numbers of those after it.
    unsigned long position = 0;
    for (const std::string& name : taxa)
        text += "\t[" + std::to_string(position++) + "] " + name + "\n";
    jx_lib::display(text + "\n");
    return true;
}

} // namespace vek
