// A settings file that only some groups may read, through their access ACL,
// stays so when the program saves a setting into it.
#include "engine/engine_support.h"

#include "support/access_acls.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vek_test::TempDir;

// Who may read `file`: for each user, "r" where it may open the file for
// reading, "-" where not.
std::string readersOf(const std::string& file, const std::initializer_list<vek_test::UserIds>& users)
{
    std::string readers;
    for (const vek_test::UserIds& user : users) {
        const vek_test::UserCheck checked = vek_test::asUser(user, [&] {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return std::string(errno == EACCES ? "-" : std::strerror(errno));
            ::close(fd);
            return std::string("r");
        });
        readers += checked.ran ? checked.answer : "?";
    }
    return readers;
}

// The program settings of user 5100 (home of group 5101, the user in
// groups 5101 and 5102), config.xml of group 5102 with an access ACL that
// keeps it from its own group and lets group 5103 read it. A setting saved
// by root or by the user leaves the file 5100's, of group 5102, with that
// ACL: user 5105 of group 5102 reads it no more than before, and user
// 5106 of group 5103 still reads it. So does root that may not act as any
// file's owner (without CAP_FOWNER), which gives the new file its ACL and
// bits before it makes it the user's.
TEST(SettingsAcl, ASaveKeepsTheSettingsFilesAccessAcl)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the settings file must be another user's";
    constexpr const char* kAcl = "user::rw-,group::---,group:5103:r--,mask::r--,other::---";
    const vek_test::UserIds user{5100, 5101, {5101, 5102}};
    const vek_test::UserIds groupMember{5105, 5102, {}};
    const vek_test::UserIds namedGroupMember{5106, 5103, {}};
    const struct {
        const char* label;
        std::function<bool()> become;  // what the program's process becomes first; none for root as it is
    } savers[] = {
        {"saved by root", {}},
        {"saved by root that may not act as any file's owner",
         [] { return vek_test::dropRights({CAP_FOWNER}).empty(); }},
        {"saved by the user", [&] { return vek_test::becomeUser(user).empty(); }},
    };
    for (const auto& saver : savers) {
        SCOPED_TRACE(saver.label);
        TempDir home;
        const std::string file = home.file("Library/Application Support/vek/config.xml");
        ASSERT_EQ(vek_test::runScript(home.path(), "set configuration \"NOTE\" \"a\"\n").status, 0);
        const vek_test::OpenToOthers reach(home.path());
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
        ASSERT_EQ(::lchown(home.path().c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(::chown(file.c_str(), user.uid, 5102), 0);
        if (const int refused = vek_test::setAcl(file, kAcl); refused != 0)
            GTEST_SKIP() << "the temporary folder's file system takes no ACLs: " << std::strerror(refused);
        ASSERT_EQ(readersOf(file, {groupMember, namedGroupMember}), "-r") << "before the save";

        const std::string script = "set configuration \"NOTE\" \"b\"\n";
        std::optional<vek_test::ProgramRun> run;
        if (!saver.become) {
            run = vek_test::runScript(home.path(), script);
        } else {
            vek_test::writeFile(home.file("vek/scripts/test.vek"), script);
            run = vek_test::runProgramPrepared(home.path().string(), {"-s", "test.vek"}, saver.become);
        }
        ASSERT_TRUE(run) << "root cannot become the saver here";
        EXPECT_EQ(run->err, "");
        EXPECT_EQ(run->status, 0);
        EXPECT_NE(vek_test::readFile(file).find(">b</NOTE>"), std::string::npos) << vek_test::readFile(file);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, user.uid);
        EXPECT_EQ(info.st_gid, 5102u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(vek_test::aclOf(file), kAcl);
        EXPECT_EQ(readersOf(file, {groupMember, namedGroupMember}), "-r") << "after the save";
    }
}

} // namespace
