// Which of some files were opened, by this process or any other, while a
// test watched them: the system's own record of opens (inotify IN_OPEN), so
// a test learns that a pipe or a device was never opened without opening it
// itself or racing the program that might.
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
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
    ~OpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // "" when the watch is set up, else the system's reason.
    std::string why() const { return fd_ >= 0 ? std::string() : std::strerror(error_); }

    // Starts watching the file at `path` (the entry itself where it is a
    // link's end: the watch follows links) under `label`. "" when watched;
    // else the system's reason.
    std::string watch(const std::string& path, const std::string& label)
    {
        const int watch = fd_ < 0 ? -1 : inotify_add_watch(fd_, path.c_str(), IN_OPEN);
        if (watch < 0)
            return std::strerror(errno);
        labels_[watch] = label;
        return "";
    }

    // The labels of the watched files opened since their watch began; the
    // system has queued every open that returned before this call.
    std::set<std::string> opened()
    {
        alignas(inotify_event) char events[4096];
        for (ssize_t got; fd_ >= 0 && (got = read(fd_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                inotify_event event {};
                std::memcpy(&event, events + at, sizeof event);
                if ((event.mask & IN_OPEN) != 0 && labels_.contains(event.wd))
                    opened_.insert(labels_.at(event.wd));
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
        return opened_;
    }

private:
    int fd_;                             // the inotify descriptor; -1 when the system gave none
    int error_;                          // why there is none; 0 when there is
    std::map<int, std::string> labels_;  // watch descriptor → label
    std::set<std::string> opened_;       // labels seen opened so far
};

} // namespace vek_test
