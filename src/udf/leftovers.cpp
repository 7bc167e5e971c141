// The marks of a live run's private entries, and the one sweep loop behind
// every removal of what a run that is gone left: the part files of killed
// writers, the studbook parts of cut imports, and the private folders and
// sample and run files below ~/tmp.
//
// Design notes:
// - An entry is looked at before it is opened, without following a link,
//   and only a regular file is opened: opening a device can act on it, and
//   a pipe or a device of a run's name is never a run's own, nor is a link.
//   The open follows no link, waits for nothing and takes no terminal (the
//   name may have been replaced in between), and the file opened must be
//   the one looked at (same device and inode). It is opened for writing,
//   which the lock needs on NFS; that changes none of its bytes or times.
// - The id in a name tells a sweep which entries may be a gone run's, and
//   the lock decides. An id that names no process may; so does the
//   sweeper's own: its own live entries are held on descriptors of their
//   own, and an flock belongs to the open file description, so the
//   sweep's lock on them is refused like anyone's. An unheld entry of its
//   own id was left by an earlier run that had the same id, as every run in
//   a container may have. Where the file system grants no lock (ENOLCK) an
//   entry is marked by its name alone and no sweep removes it. An empty
//   folder without its lock file carries no lock either: one of a process
//   that runs, this one included, may be one being made (or kept by its
//   name alone where no lock file could be made), so only one whose id
//   names no process goes.
// - A maker and a sweeper meet at one entry with no timing between them.
//   The maker makes the entry exclusively, takes its lock without waiting,
//   then checks that the name still leads to the file it locked (same
//   device and inode). The sweeper takes the lock without waiting, checks
//   the name the same way, removes the entry and only then lets the lock
//   go. The lock orders them: when the sweeper's comes first, the maker's is
//   refused while the sweeper holds it, or finds the name gone once it has
//   let go, and the maker makes a new entry; when the maker's comes first,
//   the sweeper's is refused and the entry stays. A sweeper that probed the
//   lock and removed after letting it go would remove an entry its maker
//   locked in between.
// - A folder is locked by its lock file, made exclusively inside it after
//   mkdtemp. Before that file exists a sweeper removes a marked folder only
//   by rmdir, which fails once the folder holds anything; a maker whose lock
//   file cannot be made because its folder went meanwhile (ENOENT) makes a
//   new folder.
// - The id in a name counts only in the exact form the program writes
//   (std::to_string: no sign, no leading zero): "000<pid>" is a user's name
//   that happens to read as a number.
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

// A maker whose every new entry a sweep takes first gives up at last.
constexpr int kMakeTries = 100;

// The regular file at `path`, opened for writing to be locked; -1 with
// errno set when it cannot be, and without an open when it is no regular
// file: ELOOP for a link, EISDIR for a folder, ENODEV for anything else,
// ENOENT when the name led to another file by the time it was opened.
int openToLock(const std::string& path)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0)
        return -1;
    if (!S_ISREG(named.st_mode)) {
        errno = S_ISLNK(named.st_mode) ? ELOOP : S_ISDIR(named.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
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

bool runMayBeGone(pid_t pid) { return pid > 0 && (pid == ::getpid() || processGone(pid)); }

pid_t processIdOf(std::string_view digits)
{
    long long pid = 0;
    if (!allDigits(digits) || digits.front() == '0')
        return 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || stop != digits.data() + digits.size() || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max())
        return 0;
    return static_cast<pid_t>(pid);
}

bool stillNamed(int fd, const std::string& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool unheld(const std::string& path)
{
    const int fd = openToLock(path);
    if (fd < 0)
        return false;
    const bool nobodyHolds = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return nobodyHolds;
}

bool HeldEntry::hold(const std::string& path)
{
    const int fd = openToLock(path);
    return fd >= 0 && hold(fd, path);
}

bool HeldEntry::hold(int fd, const std::string& path)
{
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    else if (!stillNamed(fd, path))
        error = ENOENT;
    if (error != 0) {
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

bool holdMade(int fd, const std::string& lockFile, HeldEntry& lock)
{
    if (lock.hold(fd, lockFile))
        return true;
    // Refused by a sweeper's lock, or the name gone with its removal.
    return errno != EWOULDBLOCK && errno != ENOENT;
}

bool removeHeld(const std::string& entry, const std::string& lockFile)
{
    const int fd = openToLock(lockFile);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, lockFile)) {
        std::error_code ec;
        removed = fs::remove_all(entry, ec) > 0 && !ec;
    }
    ::close(fd);
    return removed;
}

void removeLeftovers(const std::string& folder, const std::function<std::string(const std::string& path)>& lockOf)
{
    const fs::path base(folder);
    std::error_code error;
    fs::directory_iterator entry(base.empty() ? fs::path(".") : base, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string path = (base / entry->path().filename()).string();
        const std::string lockFile = lockOf(path);
        if (!lockFile.empty())
            (void)removeHeld(path, lockFile);
    }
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
    for (int tries = 0; tries < kMakeTries; ++tries) {
        std::string path = runTemplate(folder, head);
        if (::mkdtemp(path.data()) == nullptr)
            return "";
        const std::string lockFile = (fs::path(path) / kRunLockName).string();
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ENOENT)
            continue;  // a sweep removed the folder while it was empty
        // Without a lock file the folder's name keeps it this process's
        // from a sweep that sees this process.
        if (fd < 0 || holdMade(fd, lockFile, lock))
            return path;
    }
    errno = EAGAIN;
    return "";
}

std::string makeRunFile(const std::string& folder, const std::string& head, const std::string& tail, HeldEntry& lock)
{
    for (int tries = 0; tries < kMakeTries; ++tries) {
        std::string path = runTemplate(folder, head, tail);
        const int fd = ::mkostemps(path.data(), static_cast<int>(tail.size()), O_CLOEXEC);
        if (fd < 0)
            return "";
        if (holdMade(fd, path, lock))
            return path;
    }
    errno = EAGAIN;
    return "";
}

void removeDeadRunFolders(const std::string& folder, const std::string& head)
{
    removeLeftovers(folder, [&](const std::string& path) -> std::string {
        std::error_code ec;
        const pid_t run = runOfName(nameOf(path), head);
        if (!runMayBeGone(run) || !fs::is_directory(fs::symlink_status(path, ec)))
            return "";
        const std::string lockFile = (fs::path(path) / kRunLockName).string();
        if (fs::exists(fs::symlink_status(lockFile, ec)))
            return lockFile;
        // Killed before it made its lock file: only an empty folder goes,
        // and rmdir fails once its maker has made the lock file. Without a
        // lock the id alone speaks, and this process's own may be making it.
        if (processGone(run))
            (void)::rmdir(path.c_str());
        return "";
    });
}

void removeDeadRunFiles(const std::string& folder, const std::string& head, const std::string& tail)
{
    removeLeftovers(folder, [&](const std::string& path) {
        return runMayBeGone(runOfName(nameOf(path), head, tail)) ? path : std::string();
    });
}

} // namespace jx_lib
