// Fuzz target of date texts: a valid text converts; a text that converts
// to a date value writes back as an ISO text that converts to the same
// value, and its calendar record converts to it too; any text goes through
// the rearranging and formatting functions without harm.
#include "fuzz/fuzz_support.h"

#include "udf/jx_datetime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietConsole quiet;
    const std::string text = fuzz_support::text(data, size);
    jx_lib::setUseTime(false);
    const auto value = jx_lib::dateToJulian(text);
    // With the time flag off a text with an impossible time still names a
    // day, so only the one direction holds.
    fuzz_support::check(value != 0 || !jx_lib::isValidISOdate(text), "a valid text converts");
    (void)jx_lib::dateToISO(text);
    if (value == 0)
        return 0;
    const std::string iso = jx_lib::julianToISO(value);
    fuzz_support::check(jx_lib::dateToJulian(iso) == value, "a date value written as ISO reads back: " + iso);
    fuzz_support::check(jx_lib::dateToJulian(jx_lib::julianToDate(value)) == value,
                        "a date value's calendar record converts back");
    (void)jx_lib::formatJulianDate(value);
    (void)jx_lib::julianToYYYYMMDD(value);
    return 0;
}
