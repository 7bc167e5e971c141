// A generator of SPARKS studbooks for tests, benchmarks and the README: a
// population simulated over decades (founders from the wild, litters,
// deaths, transfers between institutions of several regions, animals lost
// to follow-up, unknown parents, estimated dates), written as the six dBase
// tables the import reads and as a truth file that checks what a loaded
// studbook holds. The same settings always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sparks_gen {

struct generator_settings {
    std::string studbook = "LEOPARD";  // studbook name: the folder of the tables and the truth file's prefix
    std::uint32_t seed = 1;            // seed of the simulation's Mersenne Twister
    int firstYear = 1970;              // first year simulated; founders arrive in its first three years
    int lastYear = 2019;               // last year simulated; the data run to 31 December of it
    int founders = 12;                 // animals taken from the wild at the start
    int sites = 12;                    // institutions taking part, 1 to the length of the site list
    int capacity = 10;                 // animals a site holds before its breeding stops
    // The code page of the tables' text: 0 keeps every text ASCII and byte 29
    // of the headers 0; 437 or 850 writes that page's language-driver byte,
    // names the first two sites ZÜRICH and ZÄRICH (unknown to the reference
    // database) and gives the animals accented house names (accentedHouseNames).
    int codePage = 0;
};

// What a generated studbook holds, as the truth file counts it.
struct generator_totals {
    std::uint64_t animals = 0;  // rows of MASTER.DBF
    std::uint64_t events = 0;   // rows of MOVES.DBF, management events included
    std::uint64_t siteEvents = 0;  // rows of MOVES.DBF at sites (table transfer after the import)
    std::uint64_t managementEvents = 0;  // rows of MOVES.DBF naming a breeding programme
    std::uint64_t udfRows = 0;  // rows of UDF.DBF
};

// The house names of a studbook of that code page (437 or 850), as UTF-8:
// animal i gets name i modulo their number; each page has letters of its own.
// Empty for any other page.
const std::vector<std::string>& accentedHouseNames(int codePage);

// Writes folder/<studbook>/ with MASTER, MOVES, SPECIALS, UDF, MASTMULT and
// METAFILE (.DBF) and the truth file folder/<studbook>.truth.tsv (UTF-8); the
// folders are made when missing. False, with the reason in error, when the settings
// are out of range or a file cannot be written.
[[nodiscard]] bool generateSparks(const generator_settings& settings, const std::string& folder,
                                  generator_totals& totals, std::string& error);

} // namespace sparks_gen
