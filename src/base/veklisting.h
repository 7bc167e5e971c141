// The studbook listings on the console: one animal in full, or a table of
// one line per animal for the whole list, the animals of the view, the
// living animals of the view, an animal's offspring or its pedigree. The
// tables print the records whose print flag is set, in the order of the
// animal list's index, and pause every 20 lines (counted across listings for
// the whole run). Everything is shown through jx_lib::display, so only when
// output is verbose; the pauses wait for a line whatever the flag.
#pragma once

#include "base/vekanimals.h"

#include <cstddef>
#include <string>

namespace vek {

// The full record: ids, taxon, sex, origin, estimated birth, events and end
// dates with their places, rearing, F, the four generations, breeder and
// selected flags and the user-field values; then a pause.
void listAnimal(master_data& animal);
// The same for the first record of that id. False, after the error line
// "Cannot find animal.", when no record has exactly that id (never the
// "UNK" record in its place).
[[nodiscard]] bool listAnimal(const std::string& id);

// Sets the print flag when the record belongs in the listing of the view
// (no pseudo id; origin, sex, genetic generation, F and date accuracies
// within the view; in its taxa and user conditions; selected), clears it
// otherwise. Returns the flag.
bool inListing(master_data& animal);
// The same for the listing of living animals: as inListing but only the
// birth accuracy is tested, and the animal must be living at the view's
// monitor day at a deme selected in MetaPop.
bool inLiving(master_data& animal);
// print := selected; returns it.
bool inPedigree(master_data& animal);

// The listing line of the record at that position of the list's index, and
// its bar-separated debug form ending with `info`; "" for a position past
// the index.
std::string masterLine(std::size_t position);
std::string masterDebug(std::size_t position, const std::string& info);
// Shows the listing line of the index entry when its print flag is set and
// counts it toward the page pause.
void prnMaster(std::size_t position);
std::string studbookHeader();
std::string studbookFooter();
std::string debugHeader();

// The table listings. Each is false after "No animals in list" for an empty
// list. listStudbookData(true) lists every record, pseudo parents too;
// (false) those inListing accepts. The two that list by the view are also
// false, listing nothing, after the line of viewValuesComputed.
[[nodiscard]] bool listStudbookData(bool all);
[[nodiscard]] bool listLiving();
// Selects exactly the records whose dam id (or else sire id) is the id and
// lists them in birth order; the earlier selection is lost. False after
// "Can not find animal" when no record has that id.
[[nodiscard]] bool listOffspring(const std::string& id);
// Selects the animal's pedigree (AnimalData::individualPedigree) and lists
// it in birth order; false when that fails (it says why).
[[nodiscard]] bool listPedigree(const std::string& id);

} // namespace vek
