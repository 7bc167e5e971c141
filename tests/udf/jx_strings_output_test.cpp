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

namespace jx_lib {

std::string writtenInsideFoundation(const std::string& text, int width)
{
    std::ostringstream s;
    s << std::setw(width) << std::setfill('.') << text;
    return s.str();
}

} // namespace jx_lib

namespace domain_probe {

std::string writtenInOtherNamespace(const std::string& text, int width)
{
    std::ostringstream s;
    s << std::setw(width) << std::setfill('.') << text;
    return s.str();
}

} // namespace domain_probe

namespace own_operator_probe {

struct Tag {};
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, Tag) { return out << 't'; }
// Its own operator hides the global one; the header asks for this line.
using jx_lib::operator<<;

std::string writtenBesideOwnOperator(const std::string& text, int width)
{
    std::ostringstream s;
    s << std::setw(width) << std::setfill('.') << text;
    return s.str();
}

} // namespace own_operator_probe

std::string writtenAtGlobalScope(const std::string& text, int width)
{
    std::ostringstream s;
    s << std::setw(width) << std::setfill('.') << text;
    return s.str();
}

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
