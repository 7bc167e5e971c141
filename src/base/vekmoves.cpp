// Resets and the date order of events and membership events.
#include "base/vekmoves.h"

namespace vek {

bool initializeMove(move_data& move)
{
    move.date = 0;
    move.accuracy = ACCURACY_ACCURATE;
    move.range = 0;
    move.location = 0;
    return true;
}

bool initializeManaged(managed_data& managed)
{
    managed.date = 0;
    managed.accuracy = ACCURACY_ACCURATE;
    managed.range = 0;
    managed.program = 0;
    return true;
}

bool compare_transfer_date(const move_data& a, const move_data& b)
{
    return a.date < b.date;
}

bool compare_transfer_date(const managed_data& a, const managed_data& b)
{
    return a.date < b.date;
}

} // namespace vek
