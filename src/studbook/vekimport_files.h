// The files one SPARKS import keeps to itself: the lock on the studbook's
// name, its own part file, and a private folder for its table scripts. Two
// imports at once, of one name or of one SPARKS folder, never share a file
// and never take each other's work for the leftover of a cut run.
#pragma once

#include "udf/leftovers.h"

#include <string>

namespace vek {

// The lock on one studbook name: an flock on ".<name>.lock" beside the
// studbook, held for the whole import, until its studbook is in place, and
// released by the system when the process ends, however it ends. The lock
// file is removed when released. Only a regular file of that name is ever
// opened: a symbolic link is never followed, and a folder, a pipe or a
// device there is left as it is.
class ImportLock {
public:
    enum class Outcome {
        held,     // this object holds the lock
        busy,     // another import holds it
        link,     // the lock file's name is a symbolic link; nothing was made
        folder,   // the lock file's name is a folder; nothing was opened
        special,  // the lock file's name is no regular file, folder nor link
                  // (a pipe, a device, a socket); nothing was opened
        refused,  // no lock on the lock file can be had: the system grants
                  // none (ENOLCK where the file system keeps none), or the
                  // name kept being replaced (EAGAIN); errno tells why. A lock
                  // file this call made is gone again; one found there stays
        failed,   // the lock file cannot be made or opened; errno tells why
    };
    // The lock file of the studbook `target`: ".<name>.lock" beside it.
    [[nodiscard]] static std::string fileOf(const std::string& target);
    ImportLock() = default;
    ~ImportLock() { release(); }
    ImportLock(const ImportLock&) = delete;
    ImportLock& operator=(const ImportLock&) = delete;

    // Takes the lock of the studbook `target` (a full path) without waiting.
    [[nodiscard]] Outcome take(const std::string& target);
    // Removes the lock file, while it is still the file locked, and gives
    // up the lock; nothing when not held.
    void release();

private:
    std::string path_;  // the lock file; "" while not held
    int fd_ = -1;       // the locked descriptor; -1 while not held
};

// The first of the files an import and every later write make of the
// studbook `target` whose name is longer than the studbook's folder takes
// (jx_lib::nameLimitOf): the studbook itself, its lock file
// (ImportLock::fileOf), and the journal and write-ahead log SQLite makes
// beside it to write to it ("<name>-journal", "<name>-wal"; its "-shm" is
// as long as the latter). Its path; "" when every one fits. The part is not
// among them: its name is shortened to fit (jx_lib::createPartName).
[[nodiscard]] std::string nameTooLongFor(const std::string& target);

// Removes every part file of the studbook `target` that no running import
// holds (jx_lib::HeldEntry), its name of the exact form a writer writes
// (jx_lib::isPartNameOf), with the journal SQLite keeps beside it (each a
// regular file: a folder, link or pipe of such a name stays), and
// the part of the fixed name ".<name>.part" that an older import may have
// left, each while holding its lock (jx_lib::removeHeld). Call it only while
// holding the name's ImportLock.
void removeLeftoverParts(const std::string& target);

// A new private folder ~/tmp/vekengine-<prefix>-<pid>-XXXXXX of this run
// (~/tmp made when missing; jx_lib::makeRunFolder), registered so that an
// interrupt removes it too, and held by its lock file while this run lives;
// removed, with all it holds, when the object goes.
class TemporaryFolder {
public:
    // Removes the folders ~/tmp/vekengine-<prefix>-<pid>-XXXXXX whose run is
    // gone and whose lock file nobody holds: a killed run's, which nothing
    // else would ever remove. No other entry of ~/tmp is touched, and ~/tmp
    // is not made. Prints nothing.
    static void removeDead(const std::string& prefix);

    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Makes the folder. False after "Could not create temporary folder
    // "<path>": <reason>" on the error stream.
    [[nodiscard]] bool make(const std::string& prefix);
    const std::string& path() const { return path_; }  // "" until made

private:
    std::string path_;
    jx_lib::HeldEntry held_;  // the folder's lock file, marking it as this live run's
};

} // namespace vek
