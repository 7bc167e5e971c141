// The flocks this process holds, as /proc/self/fdinfo shows them, with the
// access mode of the descriptor each is held on. No NFS is at hand in a
// test, but its rule is: Linux takes flock there as a byte-range lock, and
// an exclusive one on a descriptor open only for reading fails (EBADF). So
// a test asserts that every exclusive lock is held on a descriptor open for
// writing.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace vek_test {

// One flock of this process: the file it is held on and how.
struct held_lock {
    std::string path;       // the locked file
    bool exclusive = false;  // LOCK_EX; false for LOCK_SH
    bool writable = false;   // the descriptor is open for writing
    dev_t device = 0;        // the locked file's device and inode; 0 when unknown
    ino_t inode = 0;
};

// Every flock held on a descriptor of the process `process` ("self", or a
// process id of this user's).
inline std::vector<held_lock> heldLocks(const std::string& process = "self")
{
    namespace fs = std::filesystem;
    const fs::path proc = fs::path("/proc") / process;
    std::vector<held_lock> locks;
    std::error_code ec;
    for (fs::directory_iterator entry(proc / "fdinfo", ec), end; !ec && entry != end; entry.increment(ec)) {
        std::ifstream info(entry->path());
        std::string line;
        long flags = -1;
        std::vector<bool> exclusive;
        while (std::getline(info, line)) {
            if (line.rfind("flags:", 0) == 0)
                flags = std::stol(line.substr(6), nullptr, 8);
            else if (line.rfind("lock:", 0) == 0 && line.find(" FLOCK ") != std::string::npos)
                exclusive.push_back(line.find(" WRITE ") != std::string::npos);
        }
        std::error_code linkError;
        const fs::path fd = proc / "fd" / entry->path().filename();
        const std::string path = fs::read_symlink(fd, linkError).string();
        // The link's text is the name the file was opened by: a file made
        // without a name and linked under one later is known by its inode.
        struct stat file {};
        if (::stat(fd.c_str(), &file) != 0)
            file = {};
        for (const bool ex : exclusive)
            locks.push_back({path, ex, flags >= 0 && (flags & O_ACCMODE) != O_RDONLY, file.st_dev, file.st_ino});
    }
    return locks;
}

// The exclusive flocks of the process held on `path`, each as "writable"
// or "read-only" by its descriptor, joined by blanks: "writable" for one
// lock that NFS would grant too.
inline std::string exclusiveLocksOn(const std::filesystem::path& path, const std::string& process = "self")
{
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(path);
    struct stat file {};
    const bool known = ::stat(path.c_str(), &file) == 0;
    std::string text;
    for (const held_lock& lock : heldLocks(process))
        if (lock.exclusive && (known ? lock.inode == file.st_ino && lock.device == file.st_dev
                                     : std::filesystem::path(lock.path) == wanted))
            text += std::string(text.empty() ? "" : " ") + (lock.writable ? "writable" : "read-only");
    return text;
}

// The files the process holds an exclusive flock on through a descriptor
// open only for reading, which NFS refuses, one a line; "" when none.
inline std::string readOnlyExclusiveLocks(const std::string& process = "self")
{
    std::string text;
    for (const held_lock& lock : heldLocks(process))
        if (lock.exclusive && !lock.writable)
            text += lock.path + "\n";
    return text;
}

} // namespace vek_test
