// The flocks that mark a live run's temporary entries, and the one sweep
// loop behind every removal of what a run that is gone left: the part files
// of killed writers, the studbook parts of cut imports, and the private
// folders and sample files below ~/tmp.
//
// An entry is opened without following a link and without waiting (a pipe
// of that name must not hold the sweep up); a link is never a run's own.
#include "udf/leftovers.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace jx_lib {
namespace {

namespace fs = std::filesystem;

int openEntry(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

bool processGone(pid_t pid)
{
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool unheld(const std::string& path)
{
    const int fd = openEntry(path);
    if (fd < 0)
        return false;
    const bool nobodyHolds = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return nobodyHolds;
}

bool isTemplateName(const std::string& name, const std::string& head, const std::string& tail)
{
    return name.size() == head.size() + 6 + tail.size() && name.starts_with(head) && name.ends_with(tail);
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
    const int fd = openEntry(path);
    if (fd < 0)
        return false;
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

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::share(const std::string& folder) { return take(folder, LOCK_SH); }

bool FolderLock::takeAlone(const std::string& folder) { return take(folder, LOCK_EX | LOCK_NB); }

bool FolderLock::take(const std::string& folder, int operation)
{
    if (fd_ >= 0)
        return false;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, operation) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void removeUnheldEntries(const std::string& folder, const std::function<bool(const std::string& name)>& isKind)
{
    FolderLock alone;
    if (!alone.takeAlone(folder))
        return;
    removeLeftovers(folder, [&](const std::string& path) {
        return isKind(fs::path(path).filename().string()) && unheld(path);
    });
}

} // namespace jx_lib
