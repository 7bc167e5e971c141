// The string output operator writes the same bytes wherever it is called
// from: inside the foundation's namespace, in another namespace, at global
// scope, and in a namespace with an output operator of its own. Kept apart
// from the other text utility tests because those bring all of jx_lib into
// view with a using-directive, which would hide the difference.
#include "udf/jx_strings.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

namespace {

const std::string kWithNul("a\0b", 3);

} // namespace

// The same writer, compiled in each namespace: which operator<< a string
// finds depends on where the expression stands, so the body must be spelled
// out there, not shared through a function or template.
#define STRING_WRITER(name)                                      \
    std::string name(const std::string& text, int width)        \
    {                                                            \
        std::ostringstream s;                                    \
        s << std::setw(width) << std::setfill('.') << text;      \
        return s.str();                                          \
    }

namespace jx_lib {
STRING_WRITER(writtenInsideFoundation)
} // namespace jx_lib

namespace domain_probe {
STRING_WRITER(writtenInOtherNamespace)
} // namespace domain_probe

namespace own_operator_probe {

struct Tag {};
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, Tag) { return out << 't'; }
// Its own operator hides the global one; the header asks for this line.
using jx_lib::operator<<;

STRING_WRITER(writtenBesideOwnOperator)

} // namespace own_operator_probe

STRING_WRITER(writtenAtGlobalScope)

#undef STRING_WRITER

TEST(StringOutput, StopsAtNulAndHonoursWidthFromEveryNamespace)
{
    struct {
        const char* label;
        std::string (*write)(const std::string&, int);
    } places[] = {
        {"inside jx_lib", jx_lib::writtenInsideFoundation},
        {"another namespace", domain_probe::writtenInOtherNamespace},
        {"global scope", writtenAtGlobalScope},
        {"beside an own operator<<", own_operator_probe::writtenBesideOwnOperator},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.write(kWithNul, 0), "a") << p.label;
        EXPECT_EQ(p.write(kWithNul, 4), "...a") << p.label;
        EXPECT_EQ(p.write("abc", 5), "..abc") << p.label;
    }
}
