// Checks that need an ordinary user: file permissions do not bind root, and
// the test command runs as root on a fresh machine. As root such a check
// runs in a forked child that has become nobody first; it is skipped only
// where root cannot give up its rights.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace vek_test {

// What a check run as an ordinary user saw.
struct UserCheck {
    bool ran = false;    // false when no ordinary user could be had; why tells
    std::string answer;  // what the check answered
    std::string why;     // why the check could not run; "" when it ran
};

// Runs check as an ordinary user and hands back its answer, a text that
// says what it saw, for the test to compare with what it expects. Not
// root: in this process. Root: in a forked child that leaves its
// supplementary groups and becomes nobody (uid and gid 65534) before the
// check and sends the answer back through a pipe; the child then ends at
// once, running no other code of the test program. A check must not use the
// test framework's assertions (their failure would stay in the child). A
// child that ends without answering answers "<ended by ...>" and what it
// sent.
UserCheck asOrdinaryUser(const std::function<std::string()>& check);
// The way of running a check asOrdinaryUser does, under the umask `mask`
// for the check's length.
std::function<UserCheck(const std::function<std::string()>&)> asOrdinaryUserUnder(mode_t mask);

// Leaves root's supplementary groups and becomes nobody (uid and gid
// 65534) for good: "" when done, else why not. Only for a child process
// that root forked.
std::string becomeNobody();

// A user a check runs as: its ids and the groups it belongs to besides its
// own.
struct UserIds {
    uid_t uid = 65534;
    gid_t gid = 65534;          // its primary group
    std::vector<gid_t> groups;  // its supplementary groups; none when empty
};

// Runs check as asOrdinaryUser does as root, the child becoming `user`
// (with its supplementary groups) instead of nobody. Only root can: for
// anyone else the check does not run, and why says so.
UserCheck asUser(const UserIds& user, const std::function<std::string()>& check);

// Runs check in a forked child, as asUser runs it, once `become` has made
// the child what the check needs (another user, a mount of its own): ""
// when done, else why not, and the check then does not run (ran false,
// why said).
UserCheck inChild(const std::function<std::string()>& become, const std::function<std::string()>& check);

// Leaves root's supplementary groups for the user's and becomes the user
// for good: "" when done, else why not. Only for a child process that root
// forked.
std::string becomeUser(const UserIds& user);

// Runs check as asOrdinaryUser does as root, the child staying root but
// giving up the rights to pass by file modes first (dropOverride): a file
// of another user's then lets it in by its bits alone. Only root can: for
// anyone else the check does not run, and why says so.
UserCheck asRootWithoutOverride(const std::function<std::string()>& check);

// Gives up, for good, root's rights to read, write and search past a
// file's mode (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH): from the bounding
// set, so a program started after has them no more, and from the permitted,
// effective and inheritable ones. "" when done, else why not. Only for a
// child process that root forked.
std::string dropOverride();

// Gives up, for good and as dropOverride gives up its two, root's
// `rights` (the system's capability numbers, CAP_FOWNER for one). "" when
// done, else why not. Only for a child process that root forked.
std::string dropRights(const std::vector<unsigned>& rights);

// Runs check as asRootWithoutOverride does, the child giving up `rights`
// (dropRights) instead: root that may not act as any file's owner, say.
UserCheck asRootWithout(const std::vector<unsigned>& rights, const std::function<std::string()>& check);

// Lets others search (not read) the folder and every folder above it, so an
// ordinary user reaches what lies below as far as its own permissions let
// it; gives each folder its permissions back when the object goes.
class OpenToOthers {
public:
    explicit OpenToOthers(const std::filesystem::path& folder);
    ~OpenToOthers();
    OpenToOthers(const OpenToOthers&) = delete;
    OpenToOthers& operator=(const OpenToOthers&) = delete;

private:
    std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> changed_;
};

} // namespace vek_test
