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
// file is removed when released. A symbolic link of that name is never
// followed.
class ImportLock {
public:
    enum class Outcome {
        held,     // this object holds the lock
        busy,     // another import holds it
        link,     // the lock file's name is a symbolic link; nothing was made
        refused,  // the lock file is there but no lock on it can be had: the
                  // system grants none (ENOLCK where the file system keeps
                  // none), or the name kept being replaced (EAGAIN); errno tells why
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
    // Removes the lock file and gives up the lock; nothing when not held.
    void release();

private:
    std::string path_;  // the lock file; "" while not held
    int fd_ = -1;       // the locked descriptor; -1 while not held
};

// Removes every part file of the studbook `target` that no running import
// holds (jx_lib::HeldEntry), with the journal SQLite keeps beside it, and
// the part of the fixed name ".<name>.part" that an older import may have
// left, each while holding its lock (jx_lib::removeHeld). Call it only while
// holding the name's ImportLock.
void removeLeftoverParts(const std::string& target);

// A new private folder ~/tmp/vekengine-<prefix>-<pid>-XXXXXX of this run
// (~/tmp made when missing; jx_lib::makeRunFolder), registered so that an
// interrupt removes it too, and held by its lock file while this run lives;
// removed, with all it holds, when the object goes. Making one first removes
// the folders of that kind whose run is gone and whose lock file nobody
// holds: a killed run's, which nothing else would ever remove. No other
// entry of ~/tmp is touched.
class TemporaryFolder {
public:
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
