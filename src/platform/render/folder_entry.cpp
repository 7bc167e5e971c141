// An entry of one folder opened for reading without ever leaving that
// folder. A check of a path followed by an open of the same path reads
// whatever the path names at the open, which a rename or a new link can
// change in between, and a link through /proc reaches files no path names
// at all. So nothing here is opened by a path: the folder is opened once,
// each name is opened through its descriptor without following a link, and
// a link is read from the descriptor it was looked at through and followed
// by hand, one link at a time, only to an entry of that same folder (the
// folder it names compared by identity with the one held). What is opened
// is thus always an entry of the folder held, whatever happens meanwhile,
// and only where the system, following the name itself, reaches it too.
// The kernel's openat2 with RESOLVE_BENEATH would refuse a link such as
// "/the/folder/x.xml" or "../folder/x.xml" that leads back into the folder
// and let one reach a folder below it, unlike the reach's rule; the walk
// here keeps that rule and needs no kernel of a given age.
#include "platform/render/folder_entry_internal.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jx_lib {
namespace {

// The links followed before the walk gives up, as the system's own
// resolution does (SYMLOOP_MAX on Linux).
constexpr int kMostLinks = 40;

// A descriptor closed when it goes, errno kept.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            const int error = errno;
            ::close(fd_);
            errno = error;
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Hands the descriptor over; this one then closes nothing.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;  // -1 for none
};

bool isOneEntry(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The text of the link open (O_PATH) at `link`: the link looked at, not
// whatever bears its name by now.
bool linkText(int link, std::string& text)
{
    for (std::size_t size = 256;; size *= 2) {
        text.resize(size);
        const ssize_t length = ::readlinkat(link, "", text.data(), size);
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < size) {
            text.resize(static_cast<std::size_t>(length));
            return true;
        }
    }
}

// The entry of the folder (its descriptor `folder`, `home` its identity)
// that a link reading `target` leads to: false when it leads to no entry
// directly in that folder, or to where nothing resolves. A target's folder
// is opened as the system resolves it, links and all, since only its
// identity is used.
bool linkedEntry(int folder, const struct stat& home, const std::string& target, std::string& entry)
{
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        entry = target;
        return isOneEntry(entry);
    }
    entry = target.substr(slash + 1);
    if (!isOneEntry(entry))
        return false;
    const std::string path = slash == 0 ? "/" : target.substr(0, slash);
    const Descriptor named(::openat(folder, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    return named.get() >= 0 && ::fstat(named.get(), &info) == 0 && sameFile(info, home);
}

} // namespace

entry_open openFolderEntry(const std::string& folder, const std::string& name, int& fd)
{
    fd = -1;
    if (!isOneEntry(name))
        return entry_open::outside;
    const Descriptor held(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat home {};
    if (held.get() < 0 || ::fstat(held.get(), &home) != 0)
        return entry_open::outside;
    std::string entry = name;
    for (int links = 0;;) {
        // Looked at before it is opened: opening a pipe lets a writer
        // waiting on it through, and opening a device runs its driver's open.
        const Descriptor looked(::openat(held.get(), entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat seen {};
        if (looked.get() < 0 || ::fstat(looked.get(), &seen) != 0)
            return entry_open::failed;
        if (S_ISLNK(seen.st_mode)) {
            if (++links > kMostLinks) {
                errno = ELOOP;
                return entry_open::failed;
            }
            std::string target;
            if (!linkText(looked.get(), target))
                return entry_open::failed;
            if (!linkedEntry(held.get(), home, target, entry))
                return entry_open::outside;
            continue;
        }
        if (!S_ISREG(seen.st_mode)) {
            errno = S_ISDIR(seen.st_mode) ? EISDIR : ENODEV;
            return entry_open::failed;
        }
        Descriptor opened(
            ::openat(held.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (opened.get() < 0 && errno == ELOOP && ++links <= kMostLinks)
            continue;  // a link took the entry's place since the look: it is looked at afresh
        if (opened.get() < 0)
            return entry_open::failed;
        // Without waiting still: what took the entry's place since the look
        // is read only if it is a regular file too, as openInput reads it.
        struct stat info {};
        if (::fstat(opened.get(), &info) != 0)
            return entry_open::failed;
        if (!S_ISREG(info.st_mode)) {
            errno = ENODEV;
            return entry_open::failed;
        }
        const int flags = ::fcntl(opened.get(), F_GETFL);
        if (flags == -1 || ::fcntl(opened.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            return entry_open::failed;
        // The walk kept the reach's rule; the system's own rules for
        // following a link (a file system mounted nosymfollow, a link in a
        // sticky folder that fs.protected_symlinks keeps from this reader)
        // are the system's to apply: the name is followed by it too, and what
        // it refuses is refused, what it reaches elsewhere is no entry here.
        if (links > 0) {
            const Descriptor followed(::openat(held.get(), name.c_str(), O_PATH | O_CLOEXEC));
            struct stat reached {};
            if (followed.get() < 0 || ::fstat(followed.get(), &reached) != 0)
                return entry_open::failed;
            if (!sameFile(reached, info))
                return entry_open::outside;
        }
        fd = opened.release();
        return entry_open::opened;
    }
}

} // namespace jx_lib
