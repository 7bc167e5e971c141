// An entry of a folder is opened only as a regular file directly in that
// folder: a link is followed only to another entry of the same folder,
// however it names it, and one that leads elsewhere, through /proc or to
// where nothing resolves, is outside. What is opened is read as it is.
#include "platform/render/folder_entry_internal.h"
#include "support/link_rules.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using jx_lib::entry_open;
using jx_lib::openFolderEntry;
using vek_test::TempDir;

std::string readAll(int fd)
{
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// The folder f/ holds plain.xml, links to it in every form that stays in
// f/, links that leave it, a folder, a pipe and a link to itself; o/ holds
// the user's secret. A file this process holds open after it was removed
// is reached by nothing but its link in /proc.
TEST(FolderEntry, OnlyARegularFileDirectlyInTheFolderIsOpened)
{
    TempDir root;
    const std::string f = root.file("f");
    const std::string o = root.file("o");
    fs::create_directories(f + "/sub");
    fs::create_directories(o);
    vek_test::writeFile(f + "/plain.xml", "plain");
    vek_test::writeFile(f + "/sub/below.xml", "below");
    vek_test::writeFile(o + "/secret.xml", "secret");
    const int removed = ::open((o + "/removed.xml").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(removed, 0);
    ASSERT_EQ(::write(removed, "removed", 7), 7);
    ASSERT_EQ(::unlink((o + "/removed.xml").c_str()), 0);
    ASSERT_EQ(::mkfifo((f + "/pipe").c_str(), 0600), 0);
    const struct {
        const char* entry;
        std::string link;  // where the entry leads; "" for an entry that is no link
    } links[] = {
        {"sibling.xml", "plain.xml"},
        {"dotted.xml", "./plain.xml"},
        {"chained.xml", "sibling.xml"},
        {"absolute.xml", f + "/plain.xml"},
        {"back.xml", "../f/plain.xml"},
        {"elsewhere.xml", o + "/secret.xml"},
        {"up.xml", "../o/secret.xml"},
        {"below.xml", "sub/below.xml"},
        {"folder-link", "sub"},
        {"proc.xml", "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(removed)},
        {"proc-self.xml", "/proc/self/fd/0"},
        {"nowhere.xml", root.file("none") + "/plain.xml"},
        {"dangling.xml", "missing.xml"},
        {"loop.xml", "loop.xml"},
        {"parent.xml", ".."},
    };
    for (const auto& l : links)
        fs::create_symlink(l.link, f + "/" + l.entry);
    const int any = -1;
    const struct {
        const char* name;
        entry_open expected;
        int error;         // errno for `failed`
        const char* text;  // what the opened file reads
    } cases[] = {
        {"plain.xml", entry_open::opened, 0, "plain"},
        {"sibling.xml", entry_open::opened, 0, "plain"},
        {"dotted.xml", entry_open::opened, 0, "plain"},
        {"chained.xml", entry_open::opened, 0, "plain"},
        {"absolute.xml", entry_open::opened, 0, "plain"},
        {"back.xml", entry_open::opened, 0, "plain"},
        {"elsewhere.xml", entry_open::outside, any, ""},
        {"up.xml", entry_open::outside, any, ""},
        {"below.xml", entry_open::outside, any, ""},
        {"folder-link", entry_open::failed, EISDIR, ""},
        {"proc.xml", entry_open::outside, any, ""},
        {"proc-self.xml", entry_open::outside, any, ""},
        {"nowhere.xml", entry_open::outside, any, ""},
        {"parent.xml", entry_open::outside, any, ""},
        {"sub/below.xml", entry_open::outside, any, ""},
        {"..", entry_open::outside, any, ""},
        {"", entry_open::outside, any, ""},
        {"missing.xml", entry_open::failed, ENOENT, ""},
        {"dangling.xml", entry_open::failed, ENOENT, ""},
        {"loop.xml", entry_open::failed, ELOOP, ""},
        {"sub", entry_open::failed, EISDIR, ""},
        {"pipe", entry_open::failed, ENODEV, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fd = 42;
        errno = 0;
        const entry_open opened = openFolderEntry(f, c.name, fd);
        const int error = errno;
        EXPECT_EQ(opened, c.expected);
        if (opened == entry_open::opened) {
            EXPECT_EQ(readAll(fd), c.text);
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "read as any file is";
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
        }
        if (c.expected == entry_open::failed) {
            EXPECT_EQ(error, c.error);
        }
    }
    ::close(removed);
}

// A link the walk would follow to an entry of the folder is followed only
// where the system follows it too: on a file system mounted to follow no
// link, a link to a sibling fails with the system's reason, and the
// sibling itself is opened as ever.
TEST(FolderEntry, ALinkIsFollowedOnlyWhereTheSystemFollowsIt)
{
    TempDir root;
    const std::string f = root.file("f");
    fs::create_directories(f);
    const vek_test::UserCheck checked = vek_test::inChild([&] { return vek_test::mountFollowingNoLinks(f); }, [&] {
        vek_test::writeFile(f + "/plain.xml", "plain");
        fs::create_symlink("plain.xml", f + "/sibling.xml");
        std::string answer;
        for (const char* name : {"plain.xml", "sibling.xml"}) {
            int fd = -1;
            errno = 0;
            const entry_open opened = openFolderEntry(f, name, fd);
            const int error = errno;
            answer += std::string(name) + ": ";
            if (opened == entry_open::opened) {
                answer += readAll(fd) + "\n";
                ::close(fd);
            } else {
                answer += opened == entry_open::failed ? std::strerror(error) + std::string("\n") : "outside\n";
            }
        }
        return answer;
    });
    if (!checked.ran)
        GTEST_SKIP() << checked.why;
    EXPECT_EQ(checked.answer, "plain.xml: plain\nsibling.xml: " + std::string(std::strerror(ELOOP)) + "\n");
}

} // namespace
