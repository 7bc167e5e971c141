// A run that cannot see this process: a child in a pid namespace of its own
// (and a user namespace, so no root is needed where the system allows one),
// doing one thing again and again until the test stops it. Every process id
// of the test's side is gone as that child sees it, as it is for a program
// in a container, or on a second machine sharing the folder over NFS.
// Beside it, a child started as the first process of a pid namespace of its
// own, whose id there is 1 each time, as a container's program has.
#pragma once

#include <functional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek_test {

// Inside a new user namespace the test's user is root, as
// `unshare --map-root-user` makes it, so what it makes is the user's.
inline void mapRootToUser(uid_t uid, gid_t gid)
{
    const auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::write(fd, text.data(), text.size());
            ::close(fd);
        }
    };
    put("/proc/self/setgroups", "deny");
    put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// Starts `body`, which must not return (it execs or _exits), in a child that
// is the first process of a new pid namespace: its id there is 1. Where the
// system makes no pid namespace without one, in a new user namespace too.
// The child's id on the test's side, a child of this process to wait for;
// a signal sent to it there reaches it (SIGKILL ends it and its
// namespace). -1 where no pid namespace can be made: skip then.
inline pid_t startAsFirstOfPidNamespace(const std::function<void()>& body)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    for (const bool ownUsers : {false, true}) {
        const long flags = CLONE_NEWPID | (ownUsers ? CLONE_NEWUSER : 0) | SIGCHLD;
        // As fork does: no stack of its own, the child goes on from here on
        // its copy of this one (the sanitizers know no other stack).
        const long pid = ::syscall(SYS_clone, flags, nullptr, nullptr, nullptr, 0L);
        if (pid == 0) {
            if (ownUsers)
                mapRootToUser(uid, gid);
            body();
            ::_exit(127);
        }
        if (pid > 0)
            return static_cast<pid_t>(pid);
    }
    return -1;
}

class ForeignRun {
public:
    // Starts `body` looping in the other namespace; ready() tells whether
    // it runs (false where no pid namespace can be made: skip then).
    explicit ForeignRun(const std::function<void()>& body)
    {
        int ready[2];
        int stop[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (::pipe2(stop, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) == 0)
                mapRootToUser(uid, gid);
            else if (::unshare(CLONE_NEWPID) != 0)
                ::_exit(1);  // ready reads nothing
            const pid_t inner = ::fork();  // the first process of the new namespace
            if (inner == 0) {
                if (::write(ready[1], "y", 1) != 1)
                    ::_exit(1);
                ::close(ready[1]);
                for (;;) {
                    body();
                    pollfd ended{stop[0], POLLIN, 0};
                    if (::poll(&ended, 1, 0) != 0)
                        ::_exit(0);  // the test closed its end, or ended
                }
            }
            ::close(ready[1]);
            int status = 0;
            ::_exit(inner > 0 && ::waitpid(inner, &status, 0) == inner && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char answer = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~ForeignRun() { (void)finish(); }
    ForeignRun(const ForeignRun&) = delete;
    ForeignRun& operator=(const ForeignRun&) = delete;

    bool ready() const { return ready_; }

    // Stops the loop after its current round and waits for it; true when
    // it ran and ended well.
    bool finish()
    {
        if (stop_ >= 0)
            ::close(stop_);
        stop_ = -1;
        int status = 0;
        const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && ready_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int stop_ = -1;  // closed to stop the loop
    bool ready_ = false;
};

} // namespace vek_test
