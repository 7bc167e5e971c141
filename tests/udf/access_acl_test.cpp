// A file's access ACL through a rewrite: kept by every writer of the part
// layer, from the part's making, none added to a file without one, a
// folder's default applied to a new file as the system applies it, and the
// group bits of a file that cannot take the ACL no wider than the ACL's
// owning-group entry. ACLs are written as getfacl's short text. Users 5100
// and 5104, groups 5101 to 5103, none of them known to the system.
#include "udf/access_acl.h"
#include "udf/jx_files.h"

#include "support/access_acls.h"
#include "support/console_checks.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace jx_lib;
using vek_test::aclOf;
using vek_test::AclKind;
using vek_test::readFile;
using vek_test::setAcl;
using vek_test::TempDir;
using vek_test::writeFile;

namespace {

// "<owner>:<group> <mode in octal> [<access ACL>]" of the file at `path`.
std::string shown(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return "<none>";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 07777));
    return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " + mode + " [" + aclOf(path) + "]";
}

// Why ACLs cannot be tested in `folder`; "" where its file system takes
// them.
std::string noAclsIn(const TempDir& dir)
{
    const std::string probe = dir.file(".acl-probe");
    writeFile(probe, "");
    const int refused = setAcl(probe, "user::rw-,group::---,group:5103:r--,mask::r--,other::---");
    std::remove(probe.c_str());
    return refused == 0 ? ""
                        : "the temporary folder's file system takes no ACLs: " + std::string(std::strerror(refused));
}

// Makes this child's mounts its own and mounts at `folder` a file system
// that keeps no ACLs (ramfs): "" when done, else why not. Root needs only a
// mount namespace; anyone else, or root without the right to mount, gets a
// user namespace where it is root.
std::string mountWithoutAcls(const std::string& folder)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own here: ") + std::strerror(errno);
        writeFile("/proc/self/setgroups", "deny");
        writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", folder.c_str(), "ramfs", 0, "mode=0755") != 0)
        return std::string("no file system without ACLs can be mounted here: ") + std::strerror(errno);
    return "";
}

} // namespace

// A file replaced through a part keeps its access ACL with its owner,
// group and bits, whoever of those who may set them saves it, and the part
// has it from its making, before its first byte: its bits alone show the
// ACL's mask, so a file given them without the ACL lets its group read what
// the ACL kept from it. A file without an ACL gets none. Where the group
// cannot stay, the saver's group gets no right others did not have, by the
// ACL's owning-group entry, and the users and groups it names keep theirs.
// The file is 5100's, of group 5102, in a folder open to all.
TEST(AccessAcl, AReplacedFileKeepsItsAccessAcl)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the file must be another user's";
    constexpr const char* kGroupsAcl = "user::rw-,group::---,group:5103:r--,mask::r--,other::---";
    constexpr const char* kWritersAcl = "user::rw-,user:5104:rw-,group::r--,mask::rw-,other::---";
    constexpr const char* kReadOnlyAcl = "user::r--,group::---,group:5103:r--,mask::r--,other::r--";
    const struct {
        const char* label;
        const char* acl;         // the file's access ACL; "" for none
        mode_t mode;             // its mode, where it has no ACL
        vek_test::UserIds user;  // who saves, when not root
        bool asRoot;
        const char* made;        // the part as made
        const char* saved;       // the file after the save
    } cases[] = {
        {"root saves a file some groups may read", kGroupsAcl, 0, {}, true,
         "5100:5102 640 [user::rw-,group::---,group:5103:r--,mask::r--,other::---]",
         "5100:5102 640 [user::rw-,group::---,group:5103:r--,mask::r--,other::---]"},
        {"its owner saves it", kGroupsAcl, 0, {5100, 5101, {5102}}, false,
         "5100:5102 640 [user::rw-,group::---,group:5103:r--,mask::r--,other::---]",
         "5100:5102 640 [user::rw-,group::---,group:5103:r--,mask::r--,other::---]"},
        {"a user it names saves it", kWritersAcl, 0, {5104, 5102, {}}, false,
         "5104:5102 660 [user::rw-,user:5104:rw-,group::r--,mask::rw-,other::---]",
         "5104:5102 660 [user::rw-,user:5104:rw-,group::r--,mask::rw-,other::---]"},
        {"root saves a read-only file", kReadOnlyAcl, 0, {}, true,
         "5100:5102 644 [user::rw-,group::---,group:5103:r--,mask::r--,other::r--]",
         "5100:5102 444 [user::r--,group::---,group:5103:r--,mask::r--,other::r--]"},
        {"its owner saves it of a group it left", kWritersAcl, 0, {5100, 5101, {}}, false,
         "5100:5101 660 [user::rw-,user:5104:rw-,group::---,mask::rw-,other::---]",
         "5100:5101 660 [user::rw-,user:5104:rw-,group::---,mask::rw-,other::---]"},
        {"root saves a file without an ACL", "", 0640, {}, true, "5100:5102 640 []", "5100:5102 640 []"},
        {"its owner saves a private file without an ACL", "", 0600, {5100, 5101, {5102}}, false,
         "5100:5102 600 []", "5100:5102 600 []"},
    };
    // Two writers: the part itself, and the file class every report and
    // settings file is written with.
    const std::function<std::string(const std::string&)> writers[] = {
        [](const std::string& target) {
            PartFile part(target);
            const std::string made = shown(part.name());
            writeFile(part.name(), "new");
            return made + (part.commit() ? "" : " not saved");
        },
        [](const std::string& target) {
            WriteFile file;
            file.setFileName(target);
            if (!file.fileOpen())
                return std::string("not opened");
            std::string made = "<no part>";
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
                if (isPartNameOf(entry.path().string(), target))
                    made = shown(entry.path().string());
            file.write("new");
            return made + (file.fileClose() ? "" : " not saved");
        },
    };
    for (const auto& c : cases) {
        for (const auto& write : writers) {
            SCOPED_TRACE(c.label);
            TempDir dir;
            if (const std::string why = noAclsIn(dir); !why.empty())
                GTEST_SKIP() << why;
            const vek_test::OpenToOthers reach(dir.path());
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
            const std::string target = dir.file("config.xml");
            writeFile(target, "old");
            ASSERT_EQ(::chown(target.c_str(), 5100, 5102), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            if (*c.acl != '\0') {
                ASSERT_EQ(setAcl(target, c.acl), 0);
            }
            const auto save = [&] { return write(target); };
            std::string made;
            if (c.asRoot) {
                made = save();
            } else {
                const vek_test::UserCheck checked = vek_test::asUser(c.user, save);
                if (!checked.ran)
                    GTEST_SKIP() << checked.why;
                made = checked.answer;
            }
            EXPECT_EQ(made, c.made) << "the part as made";
            EXPECT_EQ(readFile(target), "new");
            EXPECT_EQ(shown(target), c.saved) << "the file saved";
        }
    }
}

// A new file in a folder with a default ACL gets what the system gives any
// file made there; a file with an ACL of its own keeps its own, as cp -p
// keeps it.
TEST(AccessAcl, AFolderDefaultAclAppliesToANewFileAsBefore)
{
    constexpr const char* kDefault = "user::rwx,group::r-x,group:5103:rwx,mask::rwx,other::---";
    constexpr const char* kOwn = "user::rw-,group::---,group:5101:r--,mask::r--,other::---";
    struct UmaskKept {
        mode_t saved;
        ~UmaskKept() { ::umask(saved); }
    } const kept{::umask(022)};
    for (const bool hasOwn : {false, true}) {
        SCOPED_TRACE(hasOwn ? "a file with an ACL of its own" : "a new file");
        TempDir dir;
        if (const std::string why = noAclsIn(dir); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(setAcl(dir.path().string(), kDefault, AclKind::DEFAULT), 0);
        const std::string target = dir.file("census.csv");
        // What the system gives a file made in the folder as every writer
        // made one before the part layer.
        const std::string plain = dir.file("plain.csv");
        const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
        std::string expected = shown(plain);
        if (hasOwn) {
            writeFile(target, "old");
            ASSERT_EQ(setAcl(target, kOwn), 0);
            expected = shown(target);
        }
        WriteFile file;
        file.setFileName(target);
        ASSERT_TRUE(file.fileOpen());
        file.write("new");
        ASSERT_TRUE(file.fileClose());
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(shown(target), expected);
    }
}

// Where the part's file system takes no ACL (a backup copied beside a
// settings file that links onto another file system), the copy's group
// bits, which show the ACL's mask, give no more than the ACL gave the
// owning group, from the part's making to the copy in place: nobody reads
// the copy who could not read the file. The file itself lies on a file
// system that takes ACLs; its copy goes onto one mounted without them in a
// child of the test.
TEST(AccessAcl, WhereTheFileSystemRefusesTheAclTheGroupGetsOnlyItsOwnEntry)
{
    const struct {
        const char* label;
        const char* acl;    // the file's
        const char* bits;   // the copy's mode, as made and in place
    } cases[] = {
        {"a group that may not read", "user::rw-,group::---,group:5103:r--,mask::r--,other::---", "600 600"},
        {"a group that may only read", "user::rw-,group::r--,group:5103:rw-,mask::rw-,other::---", "640 640"},
        {"a file others may read", "user::r--,user:5104:rw-,group::---,mask::rw-,other::r--", "604 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        if (const std::string why = noAclsIn(dir); !why.empty())
            GTEST_SKIP() << why;
        const std::string file = dir.file("config.xml");
        writeFile(file, "settings");
        const int refused = setAcl(file, c.acl);
        ASSERT_EQ(refused, 0) << std::strerror(refused);
        const std::string elsewhere = dir.file("elsewhere");
        std::filesystem::create_directory(elsewhere);
        const std::string copy = elsewhere + "/config.xml~";
        const auto modeOf = [](const std::string& path) {
            struct stat info {};
            char mode[8] = "none";
            if (::stat(path.c_str(), &info) == 0)
                std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 0777));
            return std::string(mode);
        };
        // As a settings file's backup copy is made (keepAsBackup).
        const vek_test::UserCheck checked = vek_test::inChild(
            [&] { return mountWithoutAcls(elsewhere); },
            [&] {
                PartFile part(copy, file);
                const std::string made = modeOf(part.name());
                writeFile(part.name(), readFile(file));
                if (!copyPermissions(file, part.name()))
                    return std::string("permissions refused: ") + std::strerror(errno);
                if (!part.commit())
                    return std::string("not saved");
                return made + " " + modeOf(copy) + (readFile(copy) == "settings" ? "" : " <other bytes>") +
                       (aclOf(copy).empty() ? "" : " <an ACL>");
            });
        if (!checked.ran)
            GTEST_SKIP() << checked.why;
        EXPECT_EQ(checked.answer, c.bits);
        EXPECT_EQ(aclOf(file), c.acl) << "the file itself is untouched";
    }
}

// Root that may not act as any file's owner (no CAP_FOWNER, nor the rights
// to pass by file modes) saving user 5100's file of group 5102 gives its
// part the ACL and bits while the part is still root's, and only then the
// user as owner: the file keeps exactly its owner, group, bits and ACL.
// Where that cannot be, the save says so in one line naming the file, counts
// the file as lost and leaves the old one as it was: a read-only file,
// whose part the commit must make read-only once it is the user's, and root
// that may not change owners either, which cannot give the part the user's
// group.
TEST(AccessAcl, RootThatMayNotActAsAnyOwnerKeepsTheAccessOrSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the file must be another user's, and root must give up its rights";
    constexpr const char* kReadersAcl = "user::rw-,group::r--,group:5103:r--,mask::r--,other::r--";
    constexpr const char* kReadOnlyAcl = "user::r--,group::---,group:5103:r--,mask::r--,other::r--";
    const std::vector<unsigned> noOwners = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
    const std::vector<unsigned> noOwnersNorChown = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_CHOWN};
    const struct {
        const char* label;
        const char* acl;  // the file's access ACL; "" for none
        mode_t mode;      // its mode, where it has no ACL
        const std::vector<unsigned>& dropped;
        const char* said; // the save's answer, "<file>" standing for the file's name
        bool saved;       // the file holds the new bytes
    } cases[] = {
        {"a file others and a named group read", kReadersAcl, 0, noOwners, "written\n", true},
        {"a file others read, without an ACL", "", 0644, noOwners, "written\n", true},
        {"a read-only file", kReadOnlyAcl, 0, noOwners,
         "not written, 1 lost\nERROR: cannot write \"<file>\": Operation not permitted\n", false},
        {"root that may not change owners", kReadersAcl, 0, noOwnersNorChown,
         "not opened, 1 lost: Operation not permitted\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        if (const std::string why = noAclsIn(dir); !why.empty())
            GTEST_SKIP() << why;
        const vek_test::OpenToOthers reach(dir.path());
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const std::string target = dir.file("census-all.xml");
        writeFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), 5100, 5102), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        if (*c.acl != '\0') {
            ASSERT_EQ(setAcl(target, c.acl), 0);
        }
        const std::string before = shown(target);
        const vek_test::UserCheck checked = vek_test::asRootWithout(c.dropped, [&] {
            const std::size_t failedBefore = failedWrites();
            const auto lost = [&] { return failedWrites() - failedBefore == 1 ? ", 1 lost" : ""; };
            WriteFile file;
            file.setFileName(target);
            if (!file.fileOpen()) {
                const int cause = errno;
                return "not opened" + std::string(lost()) + ": " + std::strerror(cause) + "\n";
            }
            file.write("new");
            bool closed = false;
            const auto out = vek_test::capture([&] { closed = file.fileClose(); });
            return std::string(closed ? "written" : "not written") + lost() + "\n" + out.err;
        });
        if (!checked.ran)
            GTEST_SKIP() << checked.why;
        std::string said = c.said;
        if (const std::size_t at = said.find("<file>"); at != std::string::npos)
            said.replace(at, 6, target);
        EXPECT_EQ(checked.answer, said);
        EXPECT_EQ(readFile(target), c.saved ? "new" : "old");
        EXPECT_EQ(shown(target), before) << "the file's access";
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(isPartNameOf(entry.path().string(), target)) << entry.path();
    }
}

// A file without an ACL, in a folder whose default ACL names users and
// groups, comes back without one: the part the folder gave the default is
// stripped of it before its bits are set, whoever saves it. Else user 5104,
// named by the default, would read the 0640 file of group 5102, and a
// default that gives the owning group nothing would take its read away.
TEST(AccessAcl, AFileWithoutAnAclTakesNoneFromItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the file must be another user's";
    const struct {
        const char* label;
        const char* defaults;  // the folder's default ACL
    } folders[] = {
        {"a default that names a reader", "user::rwx,user:5104:r--,group::r-x,mask::r-x,other::---"},
        {"a default that gives the group nothing", "user::rwx,group::---,group:5103:rwx,mask::rwx,other::---"},
    };
    const struct {
        const char* label;
        bool asRoot;
        vek_test::UserIds user;  // who saves, when not root
    } savers[] = {
        {"root saves it", true, {}},
        {"its owner saves it", false, {5100, 5101, {5102}}},
    };
    for (const auto& folder : folders) {
        for (const auto& saver : savers) {
            SCOPED_TRACE(std::string(folder.label) + ", " + saver.label);
            TempDir dir;
            if (const std::string why = noAclsIn(dir); !why.empty())
                GTEST_SKIP() << why;
            const vek_test::OpenToOthers reach(dir.path());
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
            const std::string target = dir.file("census-all.csv");
            writeFile(target, "old");
            ASSERT_EQ(::chown(target.c_str(), 5100, 5102), 0);
            ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            ASSERT_EQ(setAcl(dir.path().string(), folder.defaults, AclKind::DEFAULT), 0);
            const auto save = [&] {
                WriteFile file;
                file.setFileName(target);
                if (!file.fileOpen())
                    return std::string("not opened");
                file.write("new");
                return std::string(file.fileClose() ? "written" : "not written");
            };
            const vek_test::UserCheck checked =
                saver.asRoot ? vek_test::UserCheck{true, save(), ""} : vek_test::asUser(saver.user, save);
            if (!checked.ran)
                GTEST_SKIP() << checked.why;
            EXPECT_EQ(checked.answer, "written");
            EXPECT_EQ(readFile(target), "new");
            EXPECT_EQ(shown(target), "5100:5102 640 []");
        }
    }
}
