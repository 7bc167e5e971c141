// The marks of a live run's private entries, and the one sweep loop behind
// every removal of what a run that is gone left: the part files of killed
// writers, the studbook parts of cut imports, and the private folders and
// sample files below ~/tmp.
//
// An entry is opened to be locked or probed without following a link and
// without waiting (a pipe of that name must not hold the sweep up), and for
// writing, which the lock needs on NFS; opening a file for writing changes
// none of its bytes or times. A link is never a run's own.
#include "udf/leftovers.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jx_lib {
namespace {

namespace fs = std::filesystem;

// The six characters mkdtemp and mkstemps put in place of "XXXXXX".
constexpr std::size_t kRandomLength = 6;

int openToLock(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool isRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool allLettersAndDigits(std::string_view text)
{
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
           std::string_view::npos;
}

std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

} // namespace

bool processGone(pid_t pid)
{
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

pid_t processIdOf(std::string_view digits)
{
    long long pid = 0;
    if (!allDigits(digits))
        return 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || stop != digits.data() + digits.size() || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max())
        return 0;
    return static_cast<pid_t>(pid);
}

bool unheld(const std::string& path)
{
    const int fd = openToLock(path);
    if (fd < 0)
        return false;
    const bool nobodyHolds = isRegularFile(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return nobodyHolds;
}

void removeLeftovers(const std::string& folder, const std::function<bool(const std::string& path)>& isLeftover)
{
    const fs::path base(folder);
    std::error_code error;
    fs::directory_iterator entry(base.empty() ? fs::path(".") : base, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string path = (base / entry->path().filename()).string();
        if (isLeftover(path)) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
}

bool HeldEntry::hold(const std::string& path)
{
    const int fd = openToLock(path);
    return fd >= 0 && hold(fd);
}

bool HeldEntry::hold(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    release();
    fd_ = fd;
    return true;
}

void HeldEntry::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::string runTemplate(const std::string& folder, const std::string& head, const std::string& tail)
{
    const std::string name = head + "-" + std::to_string(::getpid()) + "-" + std::string(kRandomLength, 'X') + tail;
    return (fs::path(folder) / name).string();
}

pid_t runOfName(const std::string& name, const std::string& head, const std::string& tail)
{
    const std::string start = head + "-";
    if (name.size() <= start.size() + kRandomLength + 1 + tail.size() || !name.starts_with(start) ||
        !name.ends_with(tail))
        return 0;
    // Between them: "<pid>-" and the random characters.
    const std::string_view middle =
        std::string_view(name).substr(start.size(), name.size() - start.size() - tail.size());
    const std::string_view id = middle.substr(0, middle.size() - kRandomLength - 1);
    if (middle[id.size()] != '-' || !allLettersAndDigits(middle.substr(id.size() + 1)))
        return 0;
    return processIdOf(id);
}

std::string makeRunFolder(const std::string& folder, const std::string& head, HeldEntry& lock)
{
    std::string path = runTemplate(folder, head);
    if (::mkdtemp(path.data()) == nullptr)
        return "";
    const int fd = ::open((fs::path(path) / kRunLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    // The folder's name keeps it this process's while it lives.
    if (fd >= 0)
        (void)lock.hold(fd);
    return path;
}

std::string makeRunFile(const std::string& folder, const std::string& head, const std::string& tail, HeldEntry& lock)
{
    std::string path = runTemplate(folder, head, tail);
    const int fd = ::mkostemps(path.data(), static_cast<int>(tail.size()), O_CLOEXEC);
    if (fd < 0)
        return "";
    // The file's name keeps it this process's while it lives.
    (void)lock.hold(fd);
    return path;
}

void removeDeadRunFolders(const std::string& folder, const std::string& head)
{
    removeLeftovers(folder, [&](const std::string& path) {
        std::error_code ec;
        if (!processGone(runOfName(nameOf(path), head)) || !fs::is_directory(fs::symlink_status(path, ec)))
            return false;
        const std::string lockFile = (fs::path(path) / kRunLockName).string();
        if (fs::exists(fs::symlink_status(lockFile, ec)))
            return unheld(lockFile);
        // Killed before it made its lock file: only an empty folder goes.
        (void)fs::remove(path, ec);
        return false;
    });
}

void removeDeadRunFiles(const std::string& folder, const std::string& head, const std::string& tail)
{
    removeLeftovers(folder, [&](const std::string& path) {
        return processGone(runOfName(nameOf(path), head, tail)) && unheld(path);
    });
}

} // namespace jx_lib
