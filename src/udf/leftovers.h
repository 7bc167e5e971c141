// What a run leaves beside its work, and the sweeps that remove what runs
// that are gone left. A run marks each private entry it makes in a shared
// folder (~/tmp, or the folder of a file it writes) as its own twice: its
// name has the exact form the program writes, the run's process id in it
// (<head>-<pid>-XXXXXX<tail> here, the part files' own form in jx_files),
// and the run holds an flock on it from before the entry shows under that
// name to its removal, on the file itself or, for a folder, on the run's
// lock file inside it. So a marked entry whose lock a sweep can take
// belongs to a run that is gone, whatever its id says: a sweep removes an
// entry that carries the name's mark and whose lock it takes itself, and
// never one without the mark, whatever its name. The id decides nothing:
// a killed run's entries go at the next sweep also when the process of
// that id runs on (the first process of a container, seen from its host),
// and a run's own live entries are held on descriptors of their own, so
// even its own sweeps leave them. Where the file system grants no lock,
// nothing is removed.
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

// Renames `from` to `to` only where nothing has the name `to`, in one step
// (renameat2 with RENAME_NOREPLACE, through the system call itself where the
// C library has no wrapper). -1 with errno set: EEXIST for a taken name,
// EINVAL or ENOSYS where the system or the file system knows no such rename.
[[nodiscard]] int renameNoReplace(const char* from, const char* to);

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
    // Keeps `fd`, open on an entry this process made, locked by holdMade
    // or, where the file system grants no lock on it, marked by its name
    // alone; its maker writes through descriptor().
    void keep(int fd);
    // Gives the lock up, and the descriptor; nothing when none is held.
    void release();
    // The descriptor held: open for reading and writing on an entry
    // makeHeldFile made (its maker writes its bytes through it, never by
    // opening the name again), for writing on one held by name; -1 while
    // none. It stays this object's, closed with the entry.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;  // the held descriptor, locked unless kept without a lock; -1 while none
};

// Holds an entry this process has just made exclusively under its name:
// `fd`, open for writing on `lockFile` (the entry itself, or the lock file
// made inside it). Until its lock is taken a sweep may take the entry for a
// gone run's, so the lock is taken and then the name must still lead to the
// file locked (see the design notes of leftovers.cpp). True when the entry
// is this process's to use: held, or, where the file system grants no
// lock, marked by its name alone. False when a sweep took it first (holds
// it, or has removed it): make another. `fd` is handed to `lock` (kept
// there also where no lock is granted) or closed.
[[nodiscard]] bool holdMade(int fd, const std::string& lockFile, HeldEntry& lock);

// Removes `entry` while holding the lock on `lockFile`: a folder whose lock
// file that is, with all it holds; the locked file itself, or a file that
// goes with it (SQLite's journal with its part), only when it is a regular
// file, so a folder, link or pipe of such a name stays. Only when no one
// else holds that lock and the name `lockFile` still leads to the file
// locked once the lock is taken, so an entry that its maker locked first,
// or that has been renamed or replaced meanwhile, is never touched. The
// lock goes with the removal. A lock file that is no regular file (a link,
// a pipe, a device) is never opened, and the entry stays. Whether the entry
// was removed; prints nothing.
bool removeHeld(const std::string& entry, const std::string& lockFile);

// Removes, as removeHeld removes it, every entry of `folder` for which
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
// it, the six characters in place of "XXXXXX" being letters and digits); 0
// when it is not.
[[nodiscard]] pid_t runOfName(const std::string& name, const std::string& head,
                              const std::string& tail = std::string());

// Makes a new empty file in `folder` under the first name that `nextName`
// gives (a path in `folder`, another at each call) that nothing has, with
// `mode` less the umask, held by `lock` from before it has its name: made
// without a name (O_TMPFILE), locked, then linked under its name, so no
// sweep ever finds it there unheld. Where the folder makes no file without
// a name, or gives it no name, the file is made exclusively under its name
// and then held (holdMade). `prepare`, where given, is handed the new
// file's descriptor while the file is empty, before it has its name (made
// under its name: before it is held), to give it its owner or mode. Its
// path; "" with errno set when no file can be made there. A lock refused by
// the file system leaves the file marked by its name alone. Either way
// `lock` keeps the file open for reading and writing as it was made
// (HeldEntry::descriptor), for its maker's writes: its name need not let
// the maker in again (a umask that takes the owner's write bit, an owner
// `prepare` gave it).
[[nodiscard]] std::string makeHeldFile(const std::string& folder, const std::function<std::string()>& nextName,
                                       mode_t mode, HeldEntry& lock,
                                       const std::function<void(int fd)>& prepare = {});

// Makes a new private folder from runTemplate(folder, head) and its lock
// file, held by `lock`: the folder is made under a staging name of its own
// (runTemplate(folder, head, kStagingTail)), its lock file made and held
// inside, and only then is it renamed to its name, never over anything
// there, so no sweep finds it under its name unheld. The folder's path; ""
// with errno set when no folder can be made. A lock file that cannot be
// made or locked leaves the folder marked by its name alone: no sweep
// removes it, and it is left behind should the run be killed.
[[nodiscard]] std::string makeRunFolder(const std::string& folder, const std::string& head, HeldEntry& lock);

// The tail of a private folder's staging name, until it has its lock file.
inline constexpr const char* kStagingTail = ".new";

// Makes a new empty file from runTemplate(folder, head, tail), mode 0600,
// held by `lock` from before it has its name (makeHeldFile). Its path; ""
// with errno set when it cannot be made.
[[nodiscard]] std::string makeRunFile(const std::string& folder, const std::string& head, const std::string& tail,
                                      HeldEntry& lock);

// Removes, with all they hold, the folders of `folder` that makeRunFolder
// made with `head` and whose lock file nobody holds, each while holding
// that lock itself: a gone run's, whatever its id. So go the staging
// folders of makers killed before their rename, and an empty staging folder
// without its lock file (rmdir: one whose maker made its lock file
// meanwhile stays, and a maker that finds its folder gone makes another). A
// folder of the name without a lock file stays. Prints nothing.
void removeDeadRunFolders(const std::string& folder, const std::string& head);

// Removes the files of `folder` that makeRunFile made with `head` and
// `tail` and that nobody holds, each while holding its lock: a gone run's,
// whatever its id. Prints nothing.
void removeDeadRunFiles(const std::string& folder, const std::string& head, const std::string& tail);

} // namespace jx_lib
