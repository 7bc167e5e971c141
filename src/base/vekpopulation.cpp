// The metapopulation's levels and demes, their selection and console
// listings, and the list of breeding programmes.
#include "base/vekpopulation.h"

#include "base/vekerror.h"
#include "base/vekip.h"
#include "udf/jx_strings.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace vek {

using jx_lib::operator<<;

namespace {

// The largest std::uint32_t value, which getLevel returns for a name no level has;
// getMemberID(levelName, ...) tests for it, and getNumberOfMembers(levelName) passes it on so that
// it fails the index range check.
constexpr std::uint32_t kNoLevel = 4294967295u;

// The level an id of deme level `level` is filed under; -1 when there are
// no levels. The all-zero id (level -1) counts as filed under the last.
long long filedLevel(const std::vector<deme_level>& levels, int level)
{
    // With three levels (last = 2), level 1 is filed under 1, level 4 under 2 and level -1 under
    // 2; the result is a valid index whenever there is at least one level.
    if (levels.empty())
        return -1;
    const long long last = static_cast<long long>(levels.size()) - 1;
    if (level < 0)
        return last;
    return std::min<long long>(level, last);
}

// Decodes the binary id through DemeID to read its level, which is -1 for the all-zero id.
int levelOf(long long id)
{
    DemeID deme;
    deme.set(id);
    return deme.getLevel();
}

// The member of that id in the level its id is filed under; nullptr when
// there is none.
const deme_member* findMember(const std::vector<deme_level>& levels, long long id)
{
    // Level -1 is rejected here although filedLevel would map it to the last level, so the
    // all-zero id is never found, while selectMember does treat it as the last level.
    const int level = levelOf(id);
    if (level < 0 || levels.empty())
        return nullptr;
    // Only the filed level is searched, the same level addMember pushes into, so lookups and
    // additions always agree on where an id lives.
    for (const deme_member& m : levels[static_cast<std::size_t>(filedLevel(levels, level))].members)
        if (m.id == id)
            return &m;
    return nullptr;
}

// A site of the deeper levels that lies in no region. The pseudo sites of
// every studbook, the wild and places not known, are never counted as a
// site of the population, so they are not regionless sites either.
bool isRegionless(const std::vector<deme_level>& levels, std::size_t level, const deme_member& member)
{
    // Members of level 0 are the regions themselves; the two pseudo names are compared exactly as
    // stored.
    if (level == 0 || member.name == "WILD" || member.name == "UNKNOWN")
        return false;
    // With no regions on the first level, every deeper member counts as regionless, since none_of
    // over an empty range is true.
    return std::none_of(levels.front().members.begin(), levels.front().members.end(),
                        [&](const deme_member& region) { return isSubMember(region.id, member.id); });
}

} // namespace

void MetaPopulation::addLevel(const std::string& name)
{
    levels.push_back(deme_level{name, {}});
}

long long MetaPopulation::addMember(const std::string& idText, const std::string& name)
{
    return addMember(idText, name, gis_point{});
}

long long MetaPopulation::addMember(const std::string& idText, const std::string& name, gis_point point)
{
    DemeID deme;
    std::string why;
    // Parsing comes first, so a bad text reports the error and adds nothing.
    if (!deme.set(idText, why)) {
        vekError("cannot add deme \"" + name + "\": " + why + " in \"" + idText + "\"");
        return -1;
    }
    const int level = deme.getLevel();
    // A valid all-zero id also returns -1 here, with no error line.
    if (level < 0 || levels.empty())
        return -1;
    const long long id = deme.binary();
    // The duplicate test searches the same filed level the push below uses, so an id is stored at
    // most once; a repeat does not update its name or point.
    if (memberExists(id))
        return id;
    // New members start selected, so a fresh deme is in the view until something deselects it.
    levels[static_cast<std::size_t>(filedLevel(levels, level))].members.push_back(deme_member{id, name, point, true});
    return id;
}

bool MetaPopulation::memberExists(const std::string& idText) const
{
    DemeID deme;
    return deme.set(idText) && memberExists(deme.binary());
}

bool MetaPopulation::memberExists(long long id) const
{
    return findMember(levels, id) != nullptr;
}

bool MetaPopulation::isMemberSelected(long long id) const
{
    const deme_member* member = findMember(levels, id);
    return member != nullptr && member->selected;
}

int MetaPopulation::getDemeLevel(const std::string& idText) const
{
    DemeID deme;
    return deme.set(idText) ? deme.getLevel() : -1;
}

int MetaPopulation::getDemeLevel(long long id) const
{
    return levelOf(id);
}

std::uint32_t MetaPopulation::getLevel(const std::string& levelName) const
{
    // A linear scan by exact name; when level names repeat, the first one wins.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].name == levelName)
            return static_cast<std::uint32_t>(i);
    return kNoLevel;
}

long long MetaPopulation::getMemberID(unsigned long levelIndex, const std::string& demeName) const
{
    if (levelIndex >= levels.size())
        return -1;
    const auto& members = levels[levelIndex].members;
    // Members are searched in their current order, so after sortMembers the first of several equal
    // names is the one with the lowest id.
    const auto it = std::find_if(members.begin(), members.end(), find_name<deme_member>(demeName));
    return it == members.end() ? -1 : it->id;
}

long long MetaPopulation::getMemberID(const std::string& levelName, const std::string& demeName) const
{
    const std::uint32_t level = getLevel(levelName);
    return level == kNoLevel ? -1 : getMemberID(level, demeName);
}

std::string MetaPopulation::getMemberName(long long id) const
{
    const deme_member* member = findMember(levels, id);
    return member == nullptr ? std::string() : member->name;
}

gis_point MetaPopulation::getMemberGIS(long long id) const
{
    const deme_member* member = findMember(levels, id);
    return member == nullptr ? gis_point{} : member->point;
}

unsigned long MetaPopulation::getNumberOfMembers(unsigned long levelIndex) const
{
    if (levelIndex >= levels.size()) {
        vekError("Level does not exist");
        return 0;
    }
    return levels[levelIndex].members.size();
}

unsigned long MetaPopulation::getNumberOfMembers(const std::string& levelName) const
{
    // An unknown name becomes kNoLevel, which is out of range, so this returns 0 after the error
    // line.
    return getNumberOfMembers(static_cast<unsigned long>(getLevel(levelName)));
}

void MetaPopulation::sortMembers(unsigned long levelIndex)
{
    if (levelIndex >= levels.size())
        return;
    auto& members = levels[levelIndex].members;
    // stable_sort keeps members with equal ids in the order they were added.
    std::stable_sort(members.begin(), members.end(), compare_id<deme_member>());
}

void MetaPopulation::selectMember(long long id, bool on)
{
    // The walk starts at the filed level of the id and covers that level and every deeper one;
    // demes on shallower levels are never changed, even when they contain the id.
    const long long first = filedLevel(levels, levelOf(id));
    if (first < 0)
        return;
    // isSubMember(id, m.id) decides the match, so both the deme itself and every deme inside it
    // change.
    for (std::size_t i = static_cast<std::size_t>(first); i < levels.size(); ++i)
        for (deme_member& m : levels[i].members)
            if (isSubMember(id, m.id))
                m.selected = on;
}

bool MetaPopulation::selectMember(const std::string& idText, bool on)
{
    DemeID deme;
    std::string why;
    if (!deme.set(idText, why))
        return !vekError("cannot select deme \"" + idText + "\": " + why);
    selectMember(deme.binary(), on);
    return true;
}

void MetaPopulation::selectMembers(bool on)
{
    for (deme_level& level : levels)
        for (deme_member& m : level.members)
            m.selected = on;
}

bool MetaPopulation::allRegionsSelected() const
{
    // No levels, or an empty first level, count as not all selected, so an empty population never
    // reads as fully covered.
    if (levels.empty() || levels.front().members.empty())
        return false;
    return std::all_of(levels.front().members.begin(), levels.front().members.end(),
                       [](const deme_member& region) { return region.selected; });
}

void MetaPopulation::selectRegionless(bool on)
{
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (deme_member& m : levels[i].members)
            if (isRegionless(levels, i, m))
                m.selected = on;
}

std::vector<std::string> MetaPopulation::regionlessNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (const deme_member& m : levels[i].members)
            if (isRegionless(levels, i, m))
                names.push_back(m.name);
    // Sorting gives byte order; duplicate names are kept.
    std::sort(names.begin(), names.end());
    return names;
}

void MetaPopulation::clear()
{
    levels.clear();
}

void MetaPopulation::listMembers(unsigned long levelIndex) const
{
    if (levelIndex >= levels.size())
        return;
    const deme_level& level = levels[levelIndex];
    // The column widths 20, 35, 11 and 11 used below must match the heading that
    // listMetapopulation prints.
    std::cout << "Level #" << levelIndex << " " << level.name << "\n" << jx_lib::replicateChar('-', 80) << "\n";
    for (const deme_member& m : level.members) {
        DemeID deme;
        deme.set(m.id);
        std::cout << std::left << std::setw(20) << m.name << std::setw(35) << deme.text() << std::setw(11)
                  << jx_lib::realToString(m.point.longitude, 5) << std::setw(11)
                  << jx_lib::realToString(m.point.latitude, 5) << (m.selected ? "[+]" : "[-]") << "\n";
    }
}

void MetaPopulation::listMetapopulation()
{
    const std::string rule = jx_lib::replicateChar('=', 80);
    std::cout << std::left << "Metapopulation structure\n" << rule << "\n";
    std::cout << std::setw(20) << "Name" << std::setw(35) << "Site IP" << std::setw(11) << "longitude"
              << std::setw(11) << "latitude" << "\n"
              << rule << "\n\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Sorting here reorders each level's members permanently, not only for display, which is
        // why this method is not const.
        sortMembers(i);
        listMembers(i);
        std::cout << "\n";
    }
    std::cout << jx_lib::replicateChar('-', 80) << "\n[+] Means that deme is selected in view.\n";
    std::cout.flush();
}

void BreedingProgram::addProgram(const std::string& name)
{
    programs.push_back(name);
}

long long BreedingProgram::getProgramID(const std::string& name) const
{
    const auto it = std::find(programs.begin(), programs.end(), name);
    // The position in programs is the id that managed_data.program holds; because additions
    // append, existing ids keep their positions, and an absent name gives the same 0 as the first
    // programme.
    return it == programs.end() ? 0 : static_cast<long long>(it - programs.begin());
}

bool BreedingProgram::existProgram(const std::string& name) const
{
    return std::find(programs.begin(), programs.end(), name) != programs.end();
}

void BreedingProgram::listPrograms() const
{
    const std::string rule = jx_lib::replicateChar('=', 70);
    std::cout << rule << "\nBreeding management programmes\n" << rule << "\n\n";
    // Names appear in the order they were added, repeats included.
    for (const std::string& name : programs)
        std::cout << name << "\n";
    std::cout << "\n";
    std::cout.flush();
}

} // namespace vek
