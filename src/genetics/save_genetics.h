// Saving the genetic results that live in the animal records, the four
// generation numbers and the inbreeding coefficient, into table genetic of
// the studbook database.
#pragma once

#include <string>

namespace vek {

// Writes one row per animal of Animals that is not a pseudo individual into
// table genetic of the database `name` in `folder` (INSERT OR REPLACE, one
// transaction; a value never computed is NULL) and names the studbook in
// Book. False after the database's error text when the database cannot be
// opened, the table or statement is missing, or a row cannot be written
// (nothing is kept then); false without a line, keeping nothing, when an
// interrupt stopped it; true otherwise, also for an empty animal list.
[[nodiscard]] bool saveGenetics(std::string folder, std::string name);

} // namespace vek
