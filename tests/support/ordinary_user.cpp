// The child that drops root's rights for a check, and the folders opened to
// others' search on its way.
#include "support/ordinary_user.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek_test {
namespace {

// The user id of nobody. becomeNobody also uses it as the group id, with no supplementary groups.
constexpr uid_t kNobody = 65534;
// The child's status when it could not become nobody; its answer says why.
constexpr int kCannotDrop = 77;

// Writes the whole text; a reader that went away is no concern of the child.
void writeAll(int fd, const std::string& text)
{
    // Partial writes advance `done`, and EINTR retries. A failed or zero write ends the loop, so a
    // closed pipe cannot make the child spin.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

// Reads until end of file or an error. End of file comes only once every write end is closed, so
// the parent must close its own copy first.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::string becomeUser(const UserIds& user)
{
    const std::string who = std::to_string(user.uid);
    // The order is needed: after setuid the process may no longer change its groups or gid. An
    // empty list passes nullptr with a count of 0.
    if (::setgroups(user.groups.size(), user.groups.empty() ? nullptr : user.groups.data()) != 0 ||
        ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
        return "root cannot become user " + who + " here: " + std::strerror(errno);
    // Checks that the drop is permanent: regaining uid 0 through setuid would mean root's rights
    // were kept.
    if (::getuid() != user.uid || ::geteuid() != user.uid || ::setuid(0) == 0)
        return "root keeps its rights after becoming user " + who + " here";
    return std::string();
}

std::string becomeNobody() { return becomeUser(UserIds{kNobody, kNobody, {}}); }

std::string dropRights(const std::vector<unsigned>& rights)
{
    // Version 3 takes two 32-bit words of sets, and pid 0 names the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // The rights leave the bounding set first, so no program started later can get them back.
    for (const unsigned right : rights)
        if (::prctl(PR_CAPBSET_DROP, right, 0, 0, 0) != 0)
            return std::string("root cannot give up its rights over files here: ") + std::strerror(errno);
    if (::syscall(SYS_capget, &header, data) != 0)
        return std::string("root cannot read its rights here: ") + std::strerror(errno);
    for (const unsigned right : rights) {
        // Capability n sits in word n/32 at bit n%32. For example, 33 gives word 1 and mask 1<<1.
        const std::uint32_t bit = 1U << (right % 32);
        data[right / 32].effective &= ~bit;
        data[right / 32].permitted &= ~bit;
        data[right / 32].inheritable &= ~bit;
    }
    if (::syscall(SYS_capset, &header, data) != 0)
        return std::string("root cannot give up its rights over files here: ") + std::strerror(errno);
    return std::string();
}

std::string dropOverride() { return dropRights({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}); }

UserCheck inChild(const std::function<std::string()>& become, const std::function<std::string()>& check)
{
    UserCheck result;
    int answer[2];
    // The pipe carries the child's answer, or why it could not become what the check needs, back
    // to the parent.
    if (::pipe(answer) != 0) {
        result.why = std::string("no pipe to the child: ") + std::strerror(errno);
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.why = std::string("no child: ") + std::strerror(errno);
        ::close(answer[0]);
        ::close(answer[1]);
        return result;
    }
    // The child exits with `_exit`, so the test program's destructors and exit handlers never run
    // in it. kCannotDrop tells the parent that the check never ran.
    if (child == 0) {
        ::close(answer[0]);
        if (const std::string why = become(); !why.empty()) {
            writeAll(answer[1], why);
            ::_exit(kCannotDrop);
        }
        writeAll(answer[1], check());
        ::_exit(0);
    }
    ::close(answer[1]);
    const std::string said = readAll(answer[0]);
    ::close(answer[0]);
    int status = 0;
    // The wait is retried on EINTR so that the status is the child's real one.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        result.why = said;
        return result;
    }
    result.ran = true;
    result.answer = said;
    // An answer from a child that exited with status 0 is left bare. A signal or any other status
    // is written before it, so the test's comparison fails.
    if (WIFSIGNALED(status))
        result.answer = "<ended by signal " + std::to_string(WTERMSIG(status)) + "> " + said;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.answer = "<ended with status " + std::to_string(WEXITSTATUS(status)) + "> " + said;
    return result;
}

UserCheck asOrdinaryUser(const std::function<std::string()>& check)
{
    // Without root there is nothing to drop, so the check runs directly in this process.
    if (::geteuid() != 0) {
        UserCheck result;
        result.ran = true;
        result.answer = check();
        return result;
    }
    return inChild(becomeNobody, check);
}

std::function<UserCheck(const std::function<std::string()>&)> asOrdinaryUserUnder(mode_t mask)
{
    return [mask](const std::function<std::string()>& check) {
        return asOrdinaryUser([&] {
            // The umask changes only around the check and is restored after it, which matters when
            // the check runs in this process.
            const mode_t was = ::umask(mask);
            const std::string answer = check();
            ::umask(was);
            return answer;
        });
    };
}

UserCheck asUser(const UserIds& user, const std::function<std::string()>& check)
{
    // Changing to another uid needs root, so the check is refused instead of run as the wrong
    // user.
    if (::geteuid() != 0) {
        UserCheck result;
        result.why = "only root can become user " + std::to_string(user.uid);
        return result;
    }
    return inChild([&] { return becomeUser(user); }, check);
}

UserCheck asRootWithoutOverride(const std::function<std::string()>& check)
{
    if (::geteuid() != 0) {
        UserCheck result;
        result.why = "only root has rights over file modes to give up";
        return result;
    }
    return inChild(dropOverride, check);
}

UserCheck asRootWithout(const std::vector<unsigned>& rights, const std::function<std::string()>& check)
{
    if (::geteuid() != 0) {
        UserCheck result;
        result.why = "only root has rights to give up";
        return result;
    }
    return inChild([&] { return dropRights(rights); }, check);
}

OpenToOthers::OpenToOthers(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    // Walks from the absolute folder up to the root. The parent of the root is the root itself, so
    // the explicit break ends the loop.
    for (fs::path up = fs::absolute(folder); !up.empty(); up = up.parent_path()) {
        std::error_code error;
        const fs::perms now = fs::status(up, error).permissions();
        // Only folders that lack others' search are changed, and each is recorded with its earlier
        // mode. Failures are ignored through the error_code overloads.
        if (!error && (now & fs::perms::others_exec) == fs::perms::none) {
            fs::permissions(up, fs::perms::others_exec, fs::perm_options::add, error);
            if (!error)
                changed_.emplace_back(up, now);
        }
        if (up == up.root_path())
            break;
    }
}

// Puts each recorded mode back in full. Errors are swallowed, so the destructor never throws.
OpenToOthers::~OpenToOthers()
{
    std::error_code error;
    for (const auto& [folder, perms] : changed_)
        std::filesystem::permissions(folder, perms, std::filesystem::perm_options::replace, error);
}

} // namespace vek_test
