// What a run leaves beside its work, and the sweeps that remove what runs
// that are gone left. A run marks each private entry it makes in a shared
// folder (~/tmp) as its own twice: its name carries the program and kind
// and the run's process id (<head>-<pid>-XXXXXX<tail>), and the run holds
// an flock on it while it lives, on the file itself or, for a folder, on
// the run's lock file inside it. A sweep removes only an entry that carries
// both marks, whose named process is gone and whose lock nobody holds; an
// entry without the marks is never touched, whatever its name. The id keeps
// an entry from a sweep from its making on, before its lock is taken; the
// lock keeps it from a sweeper that cannot see its run's process (another
// pid namespace on the same disk). The system drops a process's locks
// however it ends, so a killed run's entries go at the next sweep.
//
// Every exclusive flock here is taken on a descriptor open for writing: on
// NFS Linux takes flock as a byte-range lock, and an exclusive one on a
// descriptor open only for reading fails with EBADF.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace jx_lib {

// Whether no process has the id `pid` any more (the system answers ESRCH).
// False for this process, for an id no process can have, and for a process
// we may not ask about.
[[nodiscard]] bool processGone(pid_t pid);

// The process id a run wrote into a name: `digits` read as a number, when
// they are digits only and a process could have that id; 0 otherwise.
[[nodiscard]] pid_t processIdOf(std::string_view digits);

// Whether no process holds an flock on the regular file at `path`. False
// when it cannot be opened for writing or is a symbolic link, a folder or
// anything but a regular file: no run of ours holds such an entry.
[[nodiscard]] bool unheld(const std::string& path);

// Removes, with all it holds, every entry of `folder` that `isLeftover`
// (given the entry's path) calls a leftover. Prints nothing; an entry that
// cannot be removed stays for a later sweep.
void removeLeftovers(const std::string& folder, const std::function<bool(const std::string& path)>& isLeftover);

// An flock held on one file while this object lives: the mark by which a
// sweep knows it for a live run's.
class HeldEntry {
public:
    HeldEntry() = default;
    ~HeldEntry() { release(); }
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;

    // Opens the file for writing (without following a link, without
    // changing a byte) and locks it without waiting, giving up an entry held
    // before; false with errno set when it cannot be opened or another holds
    // it.
    [[nodiscard]] bool hold(const std::string& path);
    // The same for a file this object takes over open: `fd`, open for
    // writing. It is closed when the lock is refused.
    [[nodiscard]] bool hold(int fd);
    // Gives the lock up; nothing when none is held.
    void release();

private:
    int fd_ = -1;  // the locked descriptor; -1 while none
};

// The lock file inside a run's private folder, held while the run lives.
inline constexpr const char* kRunLockName = ".lock";

// The template of this run's private entries of one kind in `folder`:
// "<folder>/<head>-<pid>-XXXXXX<tail>".
[[nodiscard]] std::string runTemplate(const std::string& folder, const std::string& head,
                                      const std::string& tail = std::string());

// The process id that `name` carries when it is a name made from
// runTemplate(…, head, tail) by any process (the six characters mkdtemp and
// mkstemps put being letters and digits); 0 when it is not.
[[nodiscard]] pid_t runOfName(const std::string& name, const std::string& head,
                              const std::string& tail = std::string());

// Makes a new private folder from runTemplate(folder, head) and its lock
// file, held by `lock`. The folder's path; "" with errno set when the folder
// cannot be made. A lock file that cannot be made or locked leaves the
// folder marked by its name alone: kept from a sweep while this process
// lives, and left behind should it be killed.
[[nodiscard]] std::string makeRunFolder(const std::string& folder, const std::string& head, HeldEntry& lock);

// Makes a new empty file from runTemplate(folder, head, tail), exclusively,
// held by `lock` on the descriptor it was made with. Its path; "" with
// errno set when it cannot be made. A lock refused leaves the file marked by
// its name alone.
[[nodiscard]] std::string makeRunFile(const std::string& folder, const std::string& head, const std::string& tail,
                                      HeldEntry& lock);

// Removes, with all they hold, the folders of `folder` that makeRunFolder
// made with `head` for runs that are gone and whose lock file nobody holds.
// A folder whose run was killed before it made its lock file is empty; it
// goes too, but a folder of such a name that holds anything and no lock
// file is left alone. Prints nothing.
void removeDeadRunFolders(const std::string& folder, const std::string& head);

// Removes the files of `folder` that makeRunFile made with `head` and
// `tail` for runs that are gone and that nobody holds. Prints nothing.
void removeDeadRunFiles(const std::string& folder, const std::string& head, const std::string& tail);

} // namespace jx_lib
