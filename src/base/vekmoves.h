// The dated events of an animal: its births, transfers, departures and end
// (`move_data`), its breeding-programme memberships (`managed_data`) and its
// birth-control history (`BirthControl`), with their resets and the date
// order the animal list sorts them by. Dates are day numbers (Julian day,
// 0 = no date); a foundation date value is the day number times MS_PER_DAY.
#pragma once

#include "base/vekglobal.h"

#include <cstdint>
#include <string>

namespace vek {

struct move_data {
    std::uint32_t date = 0;                        // day number of the event; 0 = none
    DATE_ACCURACY accuracy = ACCURACY_ACCURATE;    // how exactly `date` is known
    std::uint64_t range = 0;                       // estimate range in days (ACCURACY_RANGE); 0 = none
    std::int64_t location = 0;                     // binary deme id of the place (vekip); 0 = none
    MOVE_TYPE type = MOVE_BIRTH;                   // kind of event
    std::string id;                                // studbook id of the animal it was read for; "" = none
    std::uint64_t number = 0;                      // event number; always 0 (read only by the Ravlen export)
};

struct managed_data {
    std::uint32_t date = 0;                        // day number of the event; 0 = none
    DATE_ACCURACY accuracy = ACCURACY_ACCURATE;    // how exactly `date` is known
    std::uint64_t range = 0;                       // estimate range in days; 0 = none
    std::int64_t program = 0;                      // position of the programme in Management (vekpopulation)
    MOVE_TYPE type = MOVE_MANAGEMENT_IN;           // MOVE_MANAGEMENT_IN or MOVE_MANAGEMENT_OUT
};

// One entry of an animal's birth-control history. The system copies and
// clears these lists; nothing fills or reads an entry yet.
struct BirthControl {
    std::uint32_t date = 0;                        // day number the method started; 0 = none
    DATE_ACCURACY accuracy = ACCURACY_ACCURATE;    // how exactly `date` is known
    BIRTH_CONTROL method = CONTROL_INTACT;         // the kind of birth control
};

// Sets date, accuracy, range and location to 0; type, id and number stay.
// Always true.
bool initializeMove(move_data& move);
// Sets date, accuracy, range and program to 0; type stays. Always true.
bool initializeManaged(managed_data& managed);

// Strict less-than on the event date, the order of sortList(SORT_MOVES) and
// sortList(SORT_MANAGED).
bool compare_transfer_date(const move_data& a, const move_data& b);
bool compare_transfer_date(const managed_data& a, const managed_data& b);

} // namespace vek
