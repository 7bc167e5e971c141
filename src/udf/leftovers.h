// What a run leaves beside its work, and the sweep that removes what runs
// that are gone left. A run marks its temporary files and folders either by
// its process id in their names (the part files) or by an flock it holds on
// each of them while it lives. The system drops a process's locks however
// it ends, so an entry that no process holds, like one whose named process
// no longer exists, is a leftover; a sweep removes only such entries, never
// a live run's.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace jx_lib {

// Whether no process has the id `pid` any more (the system answers ESRCH).
// False for this process, for an id no process can have, and for a process
// we may not ask about.
[[nodiscard]] bool processGone(pid_t pid);

// Whether no process holds an flock on the file or folder at `path`. False
// when it cannot be opened or is a symbolic link: no run of ours made it.
[[nodiscard]] bool unheld(const std::string& path);

// Whether `name` is one that mkstemps or mkdtemp makes of the template
// head + "XXXXXX" + tail.
[[nodiscard]] bool isTemplateName(const std::string& name, const std::string& head,
                                  const std::string& tail = std::string());

// Removes, with all it holds, every entry of `folder` that `isLeftover`
// (given the entry's path) calls a leftover. Prints nothing; an entry that
// cannot be removed stays for a later sweep.
void removeLeftovers(const std::string& folder, const std::function<bool(const std::string& path)>& isLeftover);

// An flock held on one file or folder while this object lives: the mark
// by which a sweep knows it for a live run's.
class HeldEntry {
public:
    HeldEntry() = default;
    ~HeldEntry() { release(); }
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;

    // Opens and locks the entry without waiting, giving up an entry held
    // before; false with errno set when it cannot be opened or another
    // holds it.
    [[nodiscard]] bool hold(const std::string& path);
    // Gives the lock up; nothing when none is held.
    void release();

private:
    int fd_ = -1;  // the locked descriptor; -1 while none
};

// A new entry of a folder whose entries are held (HeldEntry) is made and
// held under this lock taken shared, and a sweep of the folder takes it
// alone: so no sweep finds an entry between its making and its hold. The
// lock is an flock on the folder itself, which leaves no file behind.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits for the shared lock of `folder`; false when it cannot be opened
    // or the wait was cut short by a signal.
    [[nodiscard]] bool share(const std::string& folder);
    // Takes `folder` alone without waiting; false when a run is making an
    // entry there or sweeping it now.
    [[nodiscard]] bool takeAlone(const std::string& folder);

private:
    [[nodiscard]] bool take(const std::string& folder, int operation);
    int fd_ = -1;  // the locked folder; -1 while none
};

// Removes the entries of `folder` that `isKind` (given the entry's name)
// picks and no process holds, with the folder taken alone. Does nothing
// while another run makes or sweeps there: what is left waits for the next
// sweep.
void removeUnheldEntries(const std::string& folder, const std::function<bool(const std::string& name)>& isKind);

} // namespace jx_lib
