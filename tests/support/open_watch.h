// Opens of chosen files as the system reports them (inotify IN_OPEN), made
// by this process or by a program it runs: a test that a pipe or a device is
// never opened sees that it was not, without opening it itself, and without
// racing the program.
#pragma once

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace vek_test {

class OpenWatch {
public:
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // "" when the watch is set up, else why not.
    std::string why() const { return fd_ >= 0 ? std::string() : std::strerror(errno); }

    // Watches the entry at `path` (a link is not followed) under `label`;
    // "" when watched, else why not.
    std::string watch(const std::string& path, const std::string& label)
    {
        const int watched = inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_DONT_FOLLOW);
        if (watched < 0)
            return std::strerror(errno);
        labels_[watched] = label;
        return "";
    }

    // The labels of the watched entries opened since the last call.
    std::set<std::string> opened()
    {
        std::set<std::string> seen;
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = read(fd_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                inotify_event event {};
                std::memcpy(&event, events + at, sizeof event);
                if ((event.mask & IN_OPEN) != 0 && labels_.contains(event.wd))
                    seen.insert(labels_.at(event.wd));
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
        return seen;
    }

private:
    int fd_;                           // the inotify descriptor; -1 when none could be had
    std::map<int, std::string> labels_;  // watch descriptor → label
};

} // namespace vek_test
