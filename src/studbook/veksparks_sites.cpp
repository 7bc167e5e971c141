// The metapopulation of a SPARKS studbook and its breeding programmes: a
// fixed tree of world regions and sub-regions, one deme per site of table
// studbook_site, and the programme names of table moves.
//
// A site's deme id comes from its nine-digit institution code, which puts
// every real site below the sub-regions; MetaPopulation files such deep ids
// under the last level, SUBREGION, which is where the events reader looks a
// site up by its mnemonic. A site the reference database does not know gets
// a code of region 9, which is no region: it belongs to the whole population
// (selected while every region is) but to no named region.
#include "studbook/veksparks.h"

#include "base/vekpopulation.h"
#include "studbook/veksparks_internal.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/progress_bar.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vek {

using sparks_internal::columnOf;

std::string convertInstCode(const std::string& code)
{
    if (code.size() <= 8)
        return "0";
    return code.substr(0, 1) + "." + code.substr(1, 1) + "." + code.substr(2, 2) + "." + code.substr(4, 2) + "." +
           code.substr(6, 1) + "." + code.substr(7, 2);
}

bool SPARKS::createMetaPopulation()
{
    static const std::array<std::pair<const char*, const char*>, 15> regions = {{
        {"2", "AFRICAN"},
        {"3", "AMERICAS"},
        {"6", "ANTARCTIC"},
        {"4.3", "SCASIA"},
        {"4.4", "FAR E ASI"},
        {"4.5", "MALAY ARC"},
        {"5", "AUSTRALAS"},
        {"3.2", "CENTRALAM"},
        {"1", "EUROPE"},
        {"4.1", "N ASIA"},
        {"4", "ASIA"},
        {"4.2", "SW ASIA"},
        {"3.1", "N.AMERICA"},
        {"7", "OCEANIC R"},
        {"3.3", "S.AMERICA"},
    }};
    MetaPop.levels.reserve(MetaPop.levels.size() + 1);
    MetaPop.addLevel("REGION");
    MetaPop.addLevel("SUBREGION");
    for (const auto& [id, name] : regions)
        (void)MetaPop.addMember(id, name);
    return true;
}

bool SPARKS::loadLocations()
{
    const std::int64_t rows = database.getRecords("studbook_site");
    if (rows <= 0)
        return false;
    if (!query("SELECT instcode,mnemonic,longitude,latitude FROM studbook_site"))
        return false;
    jx_lib::ProgressBar bar(static_cast<unsigned long long>(rows), "");
    while (nextRow()) {
        bar.progress();
        readLocationRecord(database.QueryFields);
    }
    endRows();
    bar.end();
    return !readFailed();
}

bool SPARKS::readLocationRecord(const jx_lib::TableFields& row)
{
    std::string mnemonic = jx_lib::allTrim(columnOf(row, "mnemonic"));
    if (mnemonic.empty())
        mnemonic = "UNKNOWN";
    std::string code;
    if (mnemonic == "WILD")
        code = "999999998";
    else if (mnemonic == "UNKNOWN")
        code = "999999999";
    else
        code = columnOf(row, "instcode");
    gis_point point;
    point.longitude = jx_lib::String(columnOf(row, "longitude")).real();
    point.latitude = jx_lib::String(columnOf(row, "latitude")).real();
    (void)MetaPop.addMember(convertInstCode(code), mnemonic, point);
    return true;
}

void noteRegionlessSites()
{
    constexpr std::size_t kNamed = 10;
    const std::vector<std::string> names = MetaPop.regionlessNames();
    if (names.empty())
        return;
    std::string line = "- " + std::to_string(names.size()) +
                       (names.size() == 1 ? " institution is" : " institutions are") +
                       " in no region (not in the reference database; counted in the whole population only): ";
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        line += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamed)
        line += ", ...";
    jx_lib::message(line);
}

void SPARKS::createBreedingPrograms()
{
    for (const char* name : {"ASMP", "EEP", "SSCJ", "SSP"})
        Management.addProgram(name);
}

bool SPARKS::loadBreedingPrograms()
{
    const std::string sql = std::string("SELECT DISTINCT location,tran_code") + " FROM moves " +
                            " WHERE tran_code = " + jx_lib::inQuotes(SPARKS_MANAGED_IN, '\'') +
                            " ORDER BY location;";
    if (!query(sql))
        return false;
    while (nextRow())
        readBreedingProgram(database.QueryFields);
    endRows();
    return true;
}

bool SPARKS::readBreedingProgram(const jx_lib::TableFields& row)
{
    if (convertEvent(columnOf(row, "tran_code")) != MOVE_MANAGEMENT_IN)
        return false;
    const std::string name = jx_lib::allTrim(columnOf(row, "location"));
    if (!Management.existProgram(name))
        Management.addProgram(name);
    return false;
}

} // namespace vek
