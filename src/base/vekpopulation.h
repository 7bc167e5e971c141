// The metapopulation: named levels (for SPARKS "REGION" and "SUBREGION")
// holding demes, each addressed by its deme id (vekip), with coordinates and
// a selected flag that the view sets; and the list of breeding programmes to
// which membership events refer by position.
//
// A deme is filed under a level by its id: an id of level L goes to level
// min(L, last level), so demes deeper than the last level share the last
// one, and every search by id looks only in that level.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vek {

struct gis_point {
    double latitude = std::numeric_limits<double>::quiet_NaN();   // degrees north; NaN = unknown
    double longitude = std::numeric_limits<double>::quiet_NaN();  // degrees east; NaN = unknown
};

struct deme_member {
    std::int64_t id = 0;    // binary deme id; never 0 in a level
    std::string name;       // display name; "" = none
    gis_point point;        // coordinates; NaN = unknown
    bool selected = false;  // selected in the view (true when added)
};

struct deme_level {
    std::string name;                  // level name such as "REGION"
    std::vector<deme_member> members;  // in the order added, or by id after sortMembers
};

// Compare deme members by id (sortMembers) and find one by name.
template <typename T>
struct compare_id {
    bool operator()(const T& a, const T& b) const { return a.id < b.id; }
};
template <typename T>
struct find_name {
    explicit find_name(const std::string& text) : name(text) {}
    bool operator()(const T& member) const { return member.name == name; }
    std::string name;  // the name looked for
};

class MetaPopulation {
public:
    // Appends an empty level; names are not checked for repeats.
    void addLevel(const std::string& name);
    // Adds the deme under the level its id is filed under, selected, and
    // returns its binary id; an id already there is returned unchanged. -1,
    // adding nothing, for the all-zero id and when there are no levels; -1
    // after the error line `cannot add deme "<name>": ...` when idText is no
    // deme id.
    long long addMember(const std::string& idText, const std::string& name);
    long long addMember(const std::string& idText, const std::string& name, gis_point point);

    // Whether the level the id is filed under holds it (false for the
    // all-zero id, a bad text or no levels).
    bool memberExists(const std::string& idText) const;
    bool memberExists(long long id) const;
    bool isMemberSelected(long long id) const;
    // Level of the id, -1 for the all-zero id and a bad text.
    int getDemeLevel(const std::string& idText) const;
    int getDemeLevel(long long id) const;

    // Index of the first level of that name; 4294967295 when there is none.
    std::uint32_t getLevel(const std::string& levelName) const;
    // Binary id of the first member of that name on the level; -1 when the
    // level or the member does not exist.
    long long getMemberID(unsigned long levelIndex, const std::string& demeName) const;
    long long getMemberID(const std::string& levelName, const std::string& demeName) const;
    // Name and coordinates of a deme; "" and (NaN, NaN) when not found.
    std::string getMemberName(long long id) const;
    gis_point getMemberGIS(long long id) const;
    // Members of a level; 0 after the error "Level does not exist".
    unsigned long getNumberOfMembers(unsigned long levelIndex) const;
    unsigned long getNumberOfMembers(const std::string& levelName) const;

    // Orders a level's members by id; nothing for a level that does not exist.
    void sortMembers(unsigned long levelIndex);
    // Sets `selected` of the deme and of every deme inside it on deeper
    // levels. The all-zero id sets every member of the last level.
    void selectMember(long long id, bool on);
    // The same for a text id; false, changing nothing, after the error line
    // `cannot select deme "<text>": ...` when the text is no deme id.
    [[nodiscard]] bool selectMember(const std::string& idText, bool on);
    void selectMembers(bool on);
    // Whether every member of the first level (the regions) is selected: the
    // view covers the whole population. False without levels or regions.
    bool allRegionsSelected() const;
    // Sets `selected` of every regionless deme (see regionlessNames).
    void selectRegionless(bool on);
    // The names, in byte order, of the demes of the deeper levels that lie in
    // no member of the first level: sites the reference of deme ids does not
    // place. The pseudo sites WILD and UNKNOWN are not among them.
    std::vector<std::string> regionlessNames() const;
    // Removes every level with its members.
    void clear();

    // Console listings on standard output, whatever the verbose flag. The
    // metapopulation listing sorts each level by id on the way and leaves
    // std::cout left-adjusted.
    void listMembers(unsigned long levelIndex) const;
    void listMetapopulation();

    std::vector<deme_level> levels;  // in the order added
};

class BreedingProgram {
public:
    // Appends the name; repeats are not checked.
    void addProgram(const std::string& name);
    // Position of the first equal name; 0 (the first programme's id too)
    // when absent.
    long long getProgramID(const std::string& name) const;
    bool existProgram(const std::string& name) const;
    // "Breeding management programmes" between "=" rules and the names, one
    // a line, on standard output whatever the verbose flag.
    void listPrograms() const;

    std::vector<std::string> programs;  // programme names; a programme's id is its position
};

// The metapopulation and the breeding programmes of the loaded studbook
// (defined in vekglobal.cpp).
extern MetaPopulation MetaPop;
extern BreedingProgram Management;

} // namespace vek
