// The small shared pieces of the model: the taxon set and its listing, the
// user-field listing, the domain's error output and the studbook
// description as the library builds it.
#include "base/vekerror.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"

#include "base_test_support.h"

using namespace vek;
using namespace base_test;
using vek_test::expectConsole;
using vek_test::expectRefusal;

namespace {

// Adds nothing to ModelTest; the tests use its setup as it stands.
class SharedObjectsTest : public ModelTest {};

} // namespace

TEST_F(SharedObjectsTest, TaxaListInSetOrderWithGenericAlwaysThere)
{
    // An untouched set already holds "generic", listed at index 0. After inserting b, then a, the
    // listing runs a, b, generic, which is the set's sorted order, with indexes counted from 0.
    expectConsole([] { EXPECT_TRUE(Subspecies.listTaxa()); }, "Taxa defined:\n\t[0] generic\n\n");
    Subspecies.taxa.insert("b");
    Subspecies.taxa.insert("a");
    expectConsole([] { EXPECT_TRUE(Subspecies.listTaxa()); },
                  "Taxa defined:\n\t[0] a\n\t[1] b\n\t[2] generic\n\n");
    EXPECT_EQ(Subspecies.getName(Subspecies.getGeneric()), "generic");

    // Clearing the set removes generic as well. getGeneric then gives end(), getName of end()
    // gives an empty name, and listing is refused.
    Subspecies.taxa.clear();
    EXPECT_EQ(Subspecies.getGeneric(), Subspecies.taxa.end());
    EXPECT_EQ(Subspecies.getName(Subspecies.getGeneric()), "");
    expectRefusal([] { return Subspecies.listTaxa(); }, "ERROR: No taxa have been defined\n");
}

TEST_F(SharedObjectsTest, UserFieldsListWithTheirTypeNames)
{
    expectRefusal([] { return showUserFields(); }, "ERROR: No user fields defined\n");
    // Fields are listed in the order they were pushed, each with its type name in lower case.
    user_field_list.push_back(user_field{"weight", jx_lib::FIELD_INTEGER});
    user_field_list.push_back(user_field{"tag", jx_lib::FIELD_VARCHAR});
    expectConsole([] { EXPECT_TRUE(showUserFields()); },
                  "User defined fields:\n\tweight (integer)\n\ttag (varchar)\n");
}

TEST_F(SharedObjectsTest, ErrorsShowWhetherOrNotVerbose)
{
    {
        // When verbose, errors go to the error stream and nothing goes to standard output. An
        // empty message prints nothing yet still returns true.
        VerboseGuard verbose(true);
        const Captured got = capture([] {
            EXPECT_TRUE(vekError(42));
            EXPECT_TRUE(vekError("Animal does not exist"));
            EXPECT_TRUE(vekError(""));
        });
        EXPECT_EQ(got.err, "ERROR: #42\nERROR: Animal does not exist\n");
        EXPECT_EQ(got.out, "");
    }
    // With verbose off, the numbered error still prints.
    VerboseGuard quiet(false);
    const Captured got = capture([] { EXPECT_TRUE(vekError(42)); });
    EXPECT_EQ(got.err, "ERROR: #42\n");
    EXPECT_TRUE(vekErrorFile("en"));
}

TEST_F(SharedObjectsTest, StudbookDescriptionStartsEmpty)
{
    // A fresh Studbook has zero dates, empty strings and id -1.
    const Studbook book;
    EXPECT_EQ(book.initDate, 0u);
    EXPECT_EQ(book.lastDate, 0u);
    EXPECT_EQ(book.name, "");
    EXPECT_EQ(book.dbSystem, "");
    EXPECT_EQ(book.format, "");
    EXPECT_EQ(book.id, -1);
}
