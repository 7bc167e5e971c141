// vekopen under a limit of its address space (RLIMIT_AS), as a user's
// ulimit -v sets it: a large page renders wherever the page and its copy
// fit, and where they do not, vekopen says so in one line and ends with
// status 1, never aborting. The runs are of vekopen built without the
// sanitizers (VEK_PLAIN_VEKOPEN): a sanitized program cannot start under
// such a limit, and its allocator would end it where memory runs out.
#include "platform/opener_support.h"
#include "platform/report_pages_support.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using vek_test::OpenerStart;
using vek_test::runOpener;
using vek_test::TempDir;

constexpr rlim_t kMegabyte = 1 << 20;

// A page declaring windows-1251 of some `megabytes` MB, Cyrillic words:
// its copy in UTF-8 takes nearly twice its size.
std::string cyrillicPage(std::size_t megabytes)
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1251\"></head><body>\n<p>";
    const std::string words = "\xd1\xec\xee\xf2\xf0\xe8 \xed\xe0 \xe2\xf1\xe5 \xe7\xe2\xe5\xf0\xe8. ";
    while (page.size() < megabytes * kMegabyte)
        page += words;
    return page + "</p></body></html>\n";
}

// Runs the plain vekopen on the page with `space` bytes of address space.
vek_test::OpenerRun runWithin(const TempDir& home, const std::string& page, rlim_t space)
{
    OpenerStart start;
    start.program = VEK_PLAIN_VEKOPEN;
    start.addressSpace = space;
    return runOpener(home.path().string(), "file:" + page, start);
}

// The least address space, to a megabyte, in which vekopen renders a small
// page of the same kind and opens it: its program, libraries and stack,
// which differ from machine to machine, found by halving.
rlim_t leastSpace(const TempDir& home)
{
    const std::string page = home.file("small.html");
    vek_test::writePage(page, cyrillicPage(0));
    rlim_t fits = 4096 * kMegabyte;
    rlim_t short_ = 0;
    if (runWithin(home, page, fits).status != 0)
        return 0;
    while (fits - short_ > kMegabyte) {
        const rlim_t middle = short_ + (fits - short_) / 2;
        (runWithin(home, page, middle).status == 0 ? fits : short_) = middle;
    }
    return fits;
}

// A page of 24 MB renders where it and its copy fit with 12 MB to spare:
// the copy is reserved at about its size, and the page read into room of
// its own size. Where only the page fits, vekopen says it cannot read the
// page, in the system's words, writes nothing, opens nothing and ends
// with status 1. Reserving three bytes a byte, it aborted in both.
TEST(VekopenMemory, ALargePageRendersWhereItFitsAndIsSaidWhereItDoesNot)
{
    TempDir home;
    const rlim_t least = leastSpace(home);
    ASSERT_GT(least, 0U) << "vekopen renders a small page without a limit";
    constexpr std::size_t kPageMegabytes = 24;
    const std::string page = home.file("pages/large.html");
    vek_test::writePage(page, cyrillicPage(kPageMegabytes));
    const rlim_t pageSpace = kPageMegabytes * kMegabyte;
    const struct {
        const char* name;
        rlim_t space;   // beyond the least
        bool renders;
    } cases[] = {
        {"the page and its copy fit", pageSpace * 7 / 2, true},
        {"only the page fits", pageSpace * 3 / 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runWithin(home, page, least + c.space);
        EXPECT_EQ(run.out, "");
        if (c.renders) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.opened, "1\nfile:" + page + "\n") << "a page that links no report opens as it is";
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "cannot read \"" + page + "\": Cannot allocate memory\n");
            EXPECT_EQ(run.opened, "");
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(home.file("pages")), fs::directory_iterator()), 1)
            << "nothing is written beside the page";
    }
}

} // namespace
