// The system's rules for following a symbolic link, put in place for a
// test: a file system mounted to follow none, and the rule that keeps a link
// in a sticky folder open to all from whoever owns neither it nor the folder.
#pragma once

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#ifndef MS_NOSYMFOLLOW
#define MS_NOSYMFOLLOW 256
#endif

namespace vek_test {

// Makes the calling child's mounts its own and mounts at `folder` a memory
// file system on which the system follows no link (nosymfollow): "" when
// done, else why not. Only for a child process (inChild, or one about to
// start the program); root needs only a mount namespace, anyone else a user
// namespace where it is root.
inline std::string mountFollowingNoLinks(const std::string& folder)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own here: ") + std::strerror(errno);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", folder.c_str(), "tmpfs", MS_NOSYMFOLLOW, "mode=0755") != 0)
        return std::string("no file system that follows no link can be mounted here: ") + std::strerror(errno);
    return "";
}

// "" where the system follows a link in a sticky folder open to all only
// for the link's owner or the folder's (fs.protected_symlinks), else why
// that rule cannot be tried here.
inline std::string linksInStickyFoldersProtected()
{
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int value = 0;
    if (!(setting >> value))
        return "the system does not say whether it protects links in sticky folders";
    return value != 0 ? "" : "the system follows every link in a sticky folder here (fs.protected_symlinks is 0)";
}

} // namespace vek_test
