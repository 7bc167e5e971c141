// The view's settings block on the console: one labelled line per setting,
// built as one text and shown only when output is verbose. Rearing and the
// stillbirth switch are not part of the block.
#include "base/vekfilter.h"

#include "base/vekdate.h"
#include "base/veknames.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"

#include <cmath>

namespace vek {

namespace {

// Flags are written as the fixed words "true" and "false", whatever bool format the stream is set
// to.
const char* truth(bool on)
{
    return on ? "true" : "false";
}

// "low - high" when either bound is set, else "n/a".
void writeBounds(jx_lib::TextStream& out, const char* label, double low, double high)
{
    out << label;
    // Only both bounds unset gives "n/a". With one bound set, the line still shows both, the NaN
    // one written as the stream writes NaN.
    if (std::isnan(low) && std::isnan(high))
        out << "n/a";
    else
        out << low << " - " << high;
    out << '\n';
}

} // namespace

void DataFilter::listView() const
{
    using jx_lib::operator<<;
    // The dashed rule above and below the title is 70 characters wide.
    const std::string rule(70, '-');
    jx_lib::TextStream out;
    out << rule << '\n' << "View and analyses settings\n" << rule << '\n';
    out << "Filter ID         : ";
    // An id below 1, zero or negative, is shown as "n/a" rather than as a number.
    if (filterId < 1)
        out << "n/a";
    else
        out << filterId;
    out << '\n';
    out << "Start date        : " << isoDay(startDate) << '\n';
    out << "End date          : " << isoDay(endDate) << '\n';
    out << "Monitor date      : " << isoDay(monitorDate) << '\n';
    // The enumeration's number follows its name in brackets.
    out << "Census interval   : " << getEnumName(censusInterval) << " ["
        << static_cast<unsigned>(censusInterval) << "]\n";
    out << "Census day        : " << censusDay << '\n';
    // The month is clamped to 65535 before narrowing to unsigned short. Without the clamp a large
    // value would wrap to a small month number: 65537 would become 1.
    out << "Census month      : "
        << jx_lib::getMonthName(static_cast<unsigned short>(std::min<std::uint32_t>(censusMonth, 65535)), false)
        << '\n';
    out << "Class width       : " << classWidth << '\n';
    out << "Number of classes : " << classCount << '\n';
    out << "Left truncated    : " << truth(leftTruncated) << '\n';
    out << "Right censored    : " << truth(rightCensored) << '\n';
    out << "Prorating         : " << truth(prorating) << '\n';
    out << "Same sex          : " << truth(sameSex) << '\n';
    out << "Birth accuracy    : " << getEnumName(birthAccuracy) << '\n';
    out << "Death accuracy    : " << getEnumName(deathAccuracy) << '\n';
    out << "Event accuracy    : " << getEnumName(eventAccuracy) << '\n';
    out << "Origin            : " << getEnumName(origin) << '\n';
    out << "Include neonates? : " << truth(useNeonates) << '\n';
    out << "Use den emerge    : " << truth(useEmerge) << '\n';
    // The three range lines share writeBounds, so each shows "n/a" only when neither bound is set.
    writeBounds(out, "Generations       : ", lowGeneration, highGeneration);
    writeBounds(out, "Inbreeding        : ", lowInbreeding, highInbreeding);
    writeBounds(out, "Age group         : ", lowAge, highAge);
    out << "Generic parents?  : " << truth(genericParents) << '\n';
    out << "Unknown parent    : " << getEnumName(handleUnknownParent) << '\n';
    out << "Sex  group        : " << getEnumName(sex) << '\n';
    out << " - Handle unknown : " << getEnumName(handleUnknownSex) << '\n';
    out << "Contraception     : " << getEnumName(contraception) << '\n';
    // Demes and taxa are each joined into one line with ';' between entries.
    out << "Locations         : " << describeDemes(';') << '\n';
    out << "Subspecies        : " << createTaxonString(';') << '\n';
    // A blank line closes the block, and the whole text is shown in a single display call.
    out << '\n';
    jx_lib::display(out.str());
}

} // namespace vek
