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
// - An entry shows under its marked name only once its lock is held: a file
//   is made without a name (O_TMPFILE), locked, then linked under its name
//   (through /proc/self/fd, which refuses a taken name); a folder is made
//   under a staging name, its lock file made and locked inside, then
//   renamed to its name with RENAME_NOREPLACE. So a sweep that takes an
//   entry's lock has found a gone run's entry, whatever the id in its name
//   says: the id's process may run on (pid 1 of a container seen from its
//   host, or an id given again), and the sweeper's own live entries are held
//   on descriptors of their own, an flock belonging to the open file
//   description, so its own lock on them is refused like anyone's. The id
//   stays in the name as part of the mark: nothing without it is touched.
//   Where the file system grants no lock (ENOLCK) an entry is marked by its
//   name alone and no sweep removes it.
// - A staging folder is seen before its lock file is made, and so is a file
//   where its folder makes no file without a name (EOPNOTSUPP, EISDIR,
//   EINVAL: NFS, some older file systems) or /proc is missing for the link:
//   it is then made exclusively under its marked name and locked there. For
//   that moment a sweep may take the entry, which takes nothing live: its
//   maker checks after locking that the name still leads to its entry
//   (below) and makes another when it does not. An empty staging folder is
//   removed by rmdir alone, which fails once its lock file is made, and a
//   maker whose lock file cannot be made because its folder went (ENOENT)
//   makes a new folder; so a staging folder of a maker killed in that
//   moment goes too.
// - A maker and a sweeper meet at an entry seen before its lock with no
//   timing between them. The maker makes the entry exclusively, takes its
//   lock without waiting, then checks that the name still leads to the file
//   it locked (same device and inode). The sweeper takes the lock without
//   waiting, checks the name the same way, removes the entry and only then
//   lets the lock go. The lock orders them: when the sweeper's comes first,
//   the maker's is refused while the sweeper holds it, or finds the name
//   gone once it has let go, and the maker makes a new entry; when the
//   maker's comes first, the sweeper's is refused and the entry stays. A
//   sweeper that probed the lock and removed after letting it go would
//   remove an entry its maker locked in between.
// - The id in a name counts only in the exact form the program writes
//   (std::to_string: no sign, no leading zero): "000<pid>" is a user's name
//   that happens to read as a number.
// - Only a run's folder is removed with what it holds, and only as the
//   folder its held lock file is in. Every other entry a sweep takes is a
//   file, the one locked or one held by another's lock (a journal by its
//   part's), and goes only as a regular file: a folder of a journal's name
//   is the user's, found beside a dead part or not.
#include "udf/leftovers.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// Six letters and digits for a new name, as mkdtemp puts them.
std::string randomCharacters()
{
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        // No entropy yet: the names need only differ, and a taken one is
        // tried again.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        bits = static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15ULL + counter++ * 0xBF58476D1CE4E5B9ULL +
               static_cast<std::uint64_t>(::getpid());
    }
    std::string text(kRandomLength, 'X');
    for (char& c : text) {
        c = kAlphabet[bits % kAlphabet.size()];
        bits /= kAlphabet.size();
    }
    return text;
}

// This run's entry of one kind in `folder`, `middle` in the place of the
// random characters.
std::string runEntry(const std::string& folder, const std::string& head, const std::string& middle,
                     const std::string& tail)
{
    const std::string name = head + "-" + std::to_string(::getpid()) + "-" + middle + tail;
    return (fs::path(folder) / name).string();
}

// This run's name of one kind in `folder`: runTemplate with its "XXXXXX"
// put in.
std::string runName(const std::string& folder, const std::string& head, const std::string& tail)
{
    return runEntry(folder, head, randomCharacters(), tail);
}

// Renames the folder `from` to `to` only where nothing has that name. Where
// the file system knows no such rename (NFS, older kernels: EINVAL, ENOSYS),
// a plain one after a look: a rename replaces an empty folder, but a name
// with six random characters that nothing had a moment before is this
// run's. False with errno set; EEXIST when the name is taken.
bool renameFolderToFreeName(const std::string& from, const std::string& to)
{
    if (renameNoReplace(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Makes the file `path` without a name in `folder`, held, hands it to
// `prepare` (where given), then gives it the name: the file's path, held by
// `lock`. "" with errno EEXIST when the name is taken (try another), or
// with another errno when no file can be made so here (make it under its
// name instead).
std::string makeAnonymous(const std::string& folder, const std::string& path, mode_t mode, HeldEntry& lock,
                          const std::function<void(int fd)>& prepare)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0)
        return "";
    if (prepare)
        prepare(fd);
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    else if (::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), AT_FDCWD, path.c_str(),
                      AT_SYMLINK_FOLLOW) != 0)
        error = errno;
    else if (!lock.hold(fd, path))
        return "";  // cannot be: it was held before it had its name
    if (error == 0)
        return path;
    ::close(fd);
    errno = error;
    return "";
}

// Removes `entry` while the caller holds the lock on `lockFile`. Only a
// folder whose own lock file that is goes with all it holds; the locked file
// itself, or a file that goes with it (a journal with its part), goes only
// as a regular file: a folder, link or pipe of a file's name is a user's,
// whatever the name.
bool removeLocked(const std::string& entry, const std::string& lockFile)
{
    if (entry != lockFile && fs::path(lockFile).parent_path() == fs::path(entry)) {
        std::error_code ec;
        return fs::remove_all(entry, ec) > 0 && !ec;
    }
    struct stat seen {};
    return ::lstat(entry.c_str(), &seen) == 0 && S_ISREG(seen.st_mode) && ::unlink(entry.c_str()) == 0;
}

} // namespace

int renameNoReplace(const char* from, const char* to)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1U));  // RENAME_NOREPLACE
#else
    errno = EINVAL;
    return -1;
#endif
}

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

void HeldEntry::keep(int fd)
{
    release();
    fd_ = fd;
}

bool holdMade(int fd, const std::string& lockFile, HeldEntry& lock)
{
    // Refused by a sweeper's lock, or the name gone with its removal: the
    // entry is the sweeper's. Where the file system grants no lock at all,
    // the name alone marks the entry, and its maker still needs it open.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if ((!locked && errno == EWOULDBLOCK) || (locked && !stillNamed(fd, lockFile))) {
        ::close(fd);
        return false;
    }
    lock.keep(fd);
    return true;
}

bool removeHeld(const std::string& entry, const std::string& lockFile)
{
    const int fd = openToLock(lockFile);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, lockFile))
        removed = removeLocked(entry, lockFile);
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
    return runEntry(folder, head, std::string(kRandomLength, 'X'), tail);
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

std::string makeHeldFile(const std::string& folder, const std::function<std::string()>& nextName, mode_t mode,
                         HeldEntry& lock, const std::function<void(int fd)>& prepare)
{
    bool anonymous = true;  // until the folder refuses a file without a name
    for (int tries = 0; tries < kMakeTries; ++tries) {
        const std::string path = nextName();
        if (anonymous) {
            const std::string made = makeAnonymous(folder, path, mode, lock, prepare);
            if (!made.empty())
                return made;
            if (errno == EEXIST)
                continue;
            anonymous = false;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return "";
        if (fd >= 0 && prepare)
            prepare(fd);
        if (fd >= 0 && holdMade(fd, path, lock))
            return path;
    }
    errno = EEXIST;
    return "";
}

std::string makeRunFolder(const std::string& folder, const std::string& head, HeldEntry& lock)
{
    for (int tries = 0; tries < kMakeTries; ++tries) {
        const std::string staging = runName(folder, head, kStagingTail);
        if (::mkdir(staging.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return "";
        }
        const std::string stagedLock = (fs::path(staging) / kRunLockName).string();
        const int fd = ::open(stagedLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ENOENT)
            continue;  // a sweep removed the folder while it was empty
        // Without a lock file, or a lock, the folder's name alone marks it.
        if (fd >= 0 && !holdMade(fd, stagedLock, lock))
            continue;  // a sweep took it first, and removes it
        const bool locked = fd >= 0;
        for (int names = 0; names < kMakeTries; ++names) {
            const std::string path = runName(folder, head, "");
            if (renameFolderToFreeName(staging, path))
                return path;
            if (errno != EEXIST)
                break;
        }
        const int error = errno;
        std::error_code ec;
        fs::remove_all(staging, ec);
        if (locked)
            lock.release();
        if (error == ENOENT)
            continue;  // a sweep removed the folder while it had no lock
        errno = error;
        return "";
    }
    errno = EAGAIN;
    return "";
}

std::string makeRunFile(const std::string& folder, const std::string& head, const std::string& tail, HeldEntry& lock)
{
    return makeHeldFile(folder, [&] { return runName(folder, head, tail); }, 0600, lock);
}

void removeDeadRunFolders(const std::string& folder, const std::string& head)
{
    removeLeftovers(folder, [&](const std::string& path) -> std::string {
        std::error_code ec;
        const std::string name = nameOf(path);
        const bool staging = runOfName(name, head, kStagingTail) != 0;
        if ((!staging && runOfName(name, head) == 0) || !fs::is_directory(fs::symlink_status(path, ec)))
            return "";
        const std::string lockFile = (fs::path(path) / kRunLockName).string();
        if (fs::exists(fs::symlink_status(lockFile, ec)))
            return lockFile;
        // A staging folder before its lock file: only an empty one goes,
        // and rmdir fails once its maker has made the lock file.
        if (staging)
            (void)::rmdir(path.c_str());
        return "";
    });
}

void removeDeadRunFiles(const std::string& folder, const std::string& head, const std::string& tail)
{
    removeLeftovers(folder, [&](const std::string& path) {
        return runOfName(nameOf(path), head, tail) != 0 ? path : std::string();
    });
}

} // namespace jx_lib
