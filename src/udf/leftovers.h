// What a run leaves beside its work, and the sweeps that remove what runs
// that are gone left. A run marks each private entry it makes in a shared
// folder (~/tmp, or the folder of a file it writes) as its own twice: its
// name carries the run's process id exactly as the run writes it
// (<head>-<pid>-XXXXXX<tail> here, the part files' own form in jx_files),
// and the run holds an flock on it from its making to its removal, on the
// file itself or, for a folder, on the run's lock file inside it. A sweep
// removes only an entry that carries both marks, whose named process is
// gone or is the sweeping process itself, and whose lock it takes itself;
// an entry without the marks is never touched, whatever its name. The lock
// alone decides against a sweeper that cannot see the run's process (another
// pid namespace on the same disk), and against the sweeper's own live
// entries, held on descriptors of their own; the system drops a process's
// locks however it ends, so a killed run's entries go at the next sweep,
// also when that sweep runs with the killed run's id (a container starts
// its program with the same id each time).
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

// Whether the entries whose names carry `pid` may be a gone run's: no
// process has that id (processGone), or it is this process's own, whose
// live entries are held here on descriptors of their own, so that an
// unheld one was left by an earlier run of the same id. Only a sweep that
// takes an entry's lock itself acts on this answer (removeHeld); where the
// file system grants no lock, nothing is removed. False for an id no
// process can have.
[[nodiscard]] bool runMayBeGone(pid_t pid);

// The process id a run wrote into a name: `digits` read as a number, when
// they are written as a run writes its id (digits only, no leading zero)
// and a process could have that id; 0 otherwise.
[[nodiscard]] pid_t processIdOf(std::string_view digits);

// Whether the open descriptor `fd` is still the file that `path` leads to
// (same device and inode), the name itself not followed: a lock taken on a
// file whose name was removed or replaced meanwhile marks nothing.
[[nodiscard]] bool stillNamed(int fd, const std::string& path);

// Whether no process holds an flock on the regular file at `path`. False
// when it cannot be opened for writing, and, without opening it, when it is
// a symbolic link, a folder or anything but a regular file: no run of ours
// holds such an entry. Only a probe: a sweep removes nothing on its answer
// (see removeHeld).
[[nodiscard]] bool unheld(const std::string& path);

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
    // before. False with errno set when it cannot be opened or is no
    // regular file (a link ELOOP, a folder EISDIR, anything else ENODEV:
    // never opened), when another holds it (EWOULDBLOCK), or when the name
    // no longer leads to the file locked once the lock is taken (ENOENT).
    [[nodiscard]] bool hold(const std::string& path);
    // The same for a file this object takes over open: `fd`, open for
    // writing on the file `path` names. It is closed when refused.
    [[nodiscard]] bool hold(int fd, const std::string& path);
    // Gives the lock up; nothing when none is held.
    void release();

private:
    int fd_ = -1;  // the locked descriptor; -1 while none
};

// Holds an entry this process has just made exclusively under a marked
// name: `fd`, open for writing on `lockFile` (the entry itself, or the lock
// file made inside it). Until its lock is taken a sweeper that cannot see
// this process may take the entry for a dead run's, so the lock is taken and
// then the name must still lead to the file locked (see the design notes of
// leftovers.cpp). True when the entry is this process's to use: held, or,
// where the file system grants no lock, marked by its name alone. False when
// a sweep took it first (holds it, or has removed it): make another. `fd` is
// handed to `lock` or closed.
[[nodiscard]] bool holdMade(int fd, const std::string& lockFile, HeldEntry& lock);

// Removes `entry`, with all it holds, while holding the lock on `lockFile`
// (the entry itself, or its lock file inside it): only when no one else
// holds that lock and the name `lockFile` still leads to the file locked
// once the lock is taken, so an entry that its maker locked first, or that
// has been renamed or replaced meanwhile, is never touched. The lock goes
// with the removal. A lock file that is no regular file (a link, a pipe, a
// device) is never opened, and the entry stays. Whether the entry was
// removed; prints nothing.
bool removeHeld(const std::string& entry, const std::string& lockFile);

// Removes, with all it holds (removeHeld), every entry of `folder` for which
// `lockOf`, given the entry's path, names the file whose lock marks it; ""
// keeps the entry. Prints nothing; an entry that cannot be removed stays for
// a later sweep.
void removeLeftovers(const std::string& folder, const std::function<std::string(const std::string& path)>& lockOf);

// The lock file inside a run's private folder, held while the run lives.
inline constexpr const char* kRunLockName = ".lock";

// The template of this run's private entries of one kind in `folder`:
// "<folder>/<head>-<pid>-XXXXXX<tail>".
[[nodiscard]] std::string runTemplate(const std::string& folder, const std::string& head,
                                      const std::string& tail = std::string());

// The process id that `name` carries when it is a name made from
// runTemplate(…, head, tail) by any process (the id as the process writes
// it, the six characters mkdtemp and mkstemps put being letters and
// digits); 0 when it is not.
[[nodiscard]] pid_t runOfName(const std::string& name, const std::string& head,
                              const std::string& tail = std::string());

// Makes a new private folder from runTemplate(folder, head) and its lock
// file, held by `lock` (holdMade: a folder a sweep took first is given up
// for a new one). The folder's path; "" with errno set when no folder can be
// made. A lock file that cannot be made or locked leaves the folder marked
// by its name alone: kept from a sweep that sees this process while it
// lives, and left behind should it be killed.
[[nodiscard]] std::string makeRunFolder(const std::string& folder, const std::string& head, HeldEntry& lock);

// Makes a new empty file from runTemplate(folder, head, tail), exclusively,
// held by `lock` on the descriptor it was made with (holdMade). Its path; ""
// with errno set when it cannot be made. A lock refused by the file system
// leaves the file marked by its name alone.
[[nodiscard]] std::string makeRunFile(const std::string& folder, const std::string& head, const std::string& tail,
                                      HeldEntry& lock);

// Removes, with all they hold, the folders of `folder` that makeRunFolder
// made with `head` for runs that are gone (runMayBeGone), each while
// holding its lock file. A folder whose run was killed before it made its
// lock file is empty; it goes too when no process has its id (a folder is
// removed only when empty, so one whose maker has made its lock file
// meanwhile stays), but one of this process's id stays, and so does a
// folder of such a name that holds anything and no lock file. Prints
// nothing.
void removeDeadRunFolders(const std::string& folder, const std::string& head);

// Removes the files of `folder` that makeRunFile made with `head` and
// `tail` for runs that are gone (runMayBeGone), each while holding its
// lock. Prints nothing.
void removeDeadRunFiles(const std::string& folder, const std::string& head, const std::string& tail);

} // namespace jx_lib
