// The name lock, the held part file, the sweep of leftovers and the private
// script folder of a SPARKS import.
//
// The lock is an flock on a lock file that its holder removes when it is
// done, so a finished or failed import leaves no file behind. A removed lock
// file can still be open in a second process that locks it once the holder
// lets go; that second process would then hold a lock nobody else can see.
// So a lock counts only when the locked file is still the one the name
// leads to (same device and inode); otherwise the name is tried again.
//
// The lock file is opened without following a link: a link in its place
// would make the import create or lock a file outside the studbooks folder.
// Nor is anything but a regular file opened, or removed: a pipe or a device
// of that name is the user's, and stays as it is.
//
// An import holds its lock until its studbook is in place, and puts it
// there only where nothing has the name (jx_lib::placeDurably): a second
// import of the name is refused all that time, so it can never say done
// over a studbook that the first then replaces. A kill between the two
// steps leaves the lock file beside a finished studbook; nobody holds it,
// so the next import of the name takes it as it would a new one. A part is
// held from its making (jx_lib::createPartName), and only a part that no
// process holds is a leftover: the system drops a dead process's locks. The
// sweep removes it while holding its lock (jx_lib::removeHeld), so an
// import that lost its name to a second one (its lock file removed by hand)
// keeps its part all the same, in this pid namespace or another. The private
// script folders below ~/tmp carry the program's name and the run's id and
// hold the run's lock file (jx_lib::makeRunFolder), so a sweep there
// touches no one else's folder.
#include "studbook/vekimport_files.h"

#include "base/vekerror.h"
#include "base/vekglobal.h"
#include "udf/file_name.h"
#include "udf/interrupt.h"
#include "udf/jx_files.h"
#include "udf/leftovers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek {
namespace {

namespace fs = std::filesystem;

// A name that keeps being replaced under a waiting process cannot hold it
// up for ever.
constexpr int kLockTries = 100;

// A file beside the studbook: ".<name><ending>".
std::string besideTarget(const std::string& target, const std::string& ending)
{
    const fs::path path(target);
    return (path.parent_path() / ("." + path.filename().string() + ending)).string();
}

// The part a name stands for: the name itself, or the part whose journal
// SQLite keeps under it.
std::string partOfEntry(const std::string& path)
{
    const std::string journal = "-journal";
    return path.ends_with(journal) ? path.substr(0, path.size() - journal.size()) : path;
}

// What openLockFile gives in place of a descriptor when it opened nothing.
constexpr int kFailed = -1;       // errno tells why
constexpr int kNameChanged = -2;  // the name changed between the look and the open; look again
constexpr int kLink = -3;
constexpr int kFolder = -4;
constexpr int kSpecial = -5;      // a pipe, a device, a socket

// Opens the lock file at `path` for writing: made anew, exclusively, where
// nothing has the name (`made` set), else opened only when it is a regular
// file, and then only the very file looked at. A pipe opened would be a
// pipe deleted at the end, and a device opened can act on the open itself,
// so the name is looked at first, without following a link; O_NONBLOCK
// keeps an open of something that replaced the file meanwhile from
// waiting, and the check after it refuses that something.
int openLockFile(const std::string& path, bool& made)
{
    made = false;
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0) {
        if (errno != ENOENT)
            return kFailed;
        const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0)
            return errno == EEXIST ? kNameChanged : kFailed;
        made = true;
        return fd;
    }
    if (S_ISLNK(seen.st_mode))
        return kLink;
    if (S_ISDIR(seen.st_mode))
        return kFolder;
    if (!S_ISREG(seen.st_mode))
        return kSpecial;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? kNameChanged : kFailed;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
        ::close(fd);
        return kNameChanged;
    }
    return fd;
}

} // namespace

std::string ImportLock::fileOf(const std::string& target) { return besideTarget(target, ".lock"); }

ImportLock::Outcome ImportLock::take(const std::string& target)
{
    release();
    const std::string path = fileOf(target);
    for (int tries = 0; tries < kLockTries; ++tries) {
        bool made = false;
        const int fd = openLockFile(path, made);
        switch (fd) {
        case kNameChanged:
            continue;
        case kLink:
            return Outcome::link;
        case kFolder:
            return Outcome::folder;
        case kSpecial:
            return Outcome::special;
        case kFailed:
            return Outcome::failed;
        default:
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            // A file made here and never locked is nobody's; one that was
            // there, or that another import has locked meanwhile, is not ours
            // to remove.
            if (made && error != EWOULDBLOCK && jx_lib::stillNamed(fd, path))
                (void)::unlink(path.c_str());
            ::close(fd);
            errno = error;
            return error == EWOULDBLOCK ? Outcome::busy : Outcome::refused;
        }
        if (jx_lib::stillNamed(fd, path)) {
            path_ = path;
            fd_ = fd;
            return Outcome::held;
        }
        ::close(fd);  // its holder removed it meanwhile; the name leads to a newer one
    }
    errno = EAGAIN;
    return Outcome::refused;
}

void ImportLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, so no process can lock this file and
    // believe it holds the name; and only while the name still leads to it,
    // so whatever was put in its place stays.
    if (jx_lib::stillNamed(fd_, path_))
        (void)::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

std::string nameTooLongFor(const std::string& target)
{
    const std::size_t limit = jx_lib::nameLimitOf(target);
    for (const std::string& file : {target, ImportLock::fileOf(target), target + "-journal", target + "-wal"})
        if (fs::path(file).filename().string().size() > limit)
            return file;
    return "";
}

void removeLeftoverParts(const std::string& target)
{
    // A journal goes with its part, held by the part's lock, or by its own
    // when its part is gone already; either way only as a regular file
    // (removeHeld), so a user's folder of a journal's name stays beside a
    // dead part too. SQLite keeps no other file beside the part: the import
    // never leaves its rollback journal for a write-ahead log.
    const std::string fixedPart = besideTarget(target, ".part");
    jx_lib::removeLeftovers(fs::path(target).parent_path().string(), [&](const std::string& path) {
        const std::string part = partOfEntry(path);
        if (part != fixedPart && !jx_lib::isPartNameOf(part, target))
            return std::string();
        std::error_code ec;
        return part != path && !fs::exists(fs::symlink_status(part, ec)) ? path : part;
    });
}

TemporaryFolder::~TemporaryFolder()
{
    if (path_.empty())
        return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    jx_lib::releaseTemporaryFolder(path_);
    held_.release();
}

namespace {

// The folder of the run folders, ~/tmp, expanded.
std::string runFolders()
{
    std::string folder = "~/tmp";
    jx_lib::checkHomePath(folder);
    return folder;
}

// The head of the names of one kind of run folder.
std::string runHead(const std::string& prefix) { return std::string(kProgramName) + "-" + prefix; }

} // namespace

void TemporaryFolder::removeDead(const std::string& prefix)
{
    jx_lib::removeDeadRunFolders(runFolders(), runHead(prefix));
}

bool TemporaryFolder::make(const std::string& prefix)
{
    const std::string folder = runFolders();
    (void)jx_lib::makeFolder(folder);  // the run folder's making says it when this failed
    const std::string head = runHead(prefix);
    const std::string path = jx_lib::makeRunFolder(folder, head, held_);
    if (path.empty())
        return !vekError("Could not create temporary folder \"" + jx_lib::runTemplate(folder, head) +
                         "\": " + std::strerror(errno));
    path_ = path;
    jx_lib::registerTemporaryFolder(path_);
    return true;
}

} // namespace vek
