// Opening, closing and listing of the two file classes, and the part file
// every new file is written through.
//
// Design notes:
// - A write failure is sticky in the stream state, so fileClose can tell
//   the caller that a file is incomplete even when the failing write
//   happened long before; the part file then keeps the incomplete bytes
//   away from the final name.
// - A commit flushes, syncs the part, renames it over the target and syncs
//   the folder, in that order: after a power cut the name holds the earlier
//   file or the whole new one, never a name pointing at unwritten blocks.
// - placeDurably is the same commit for a name that must not be replaced:
//   the system refuses a taken name in the one step that gives the name, so
//   a file that appears under it after any check of ours is still kept.
// - A part file has its writing started a step at a time while it is
//   written (WriteStream), so the sync at the commit of a large file waits
//   for its last step rather than for the whole file.
// - Only fileClose commits. A writer destroyed with its part still open
//   has left by an exception or an early return, and its bytes are not the
//   file it meant to write: they go, and the earlier file stays.
// - Each writer has a part of its own, so concurrent writers of one target
//   (two programs on one project) never mix their bytes; the one to commit
//   last wins whole.
// - A writer holds an flock on its part from before the part has its name
//   until it is renamed over the target or removed, and the sweep of dead
//   writers' parts removes one only while holding that lock itself
//   (makeHeldFile and removeHeld in leftovers.cpp, whose notes say why no
//   moment is left open between the making and the lock). So the lock
//   alone tells a dead writer, and the id in the name tells nothing: a
//   writer in another pid namespace (a container, a second machine sharing
//   the folder over NFS) has an id this process cannot see, and one that
//   this process sees running may be another process of the same id.
// - A part is made with the owner, the group and the permission bits of
//   the file it replaces, before it has a name or a byte: anyone who may
//   list the folder sees its name, and a wider mode until the commit would
//   let them read the new bytes of a private file. A save by rename would
//   otherwise hand the file to whoever saved it (root saving a user's
//   settings makes them root's, and the user's next run cannot read them),
//   and give it the saver's group. The owner is set only by root and the
//   group only to one the saver belongs to, as cp -p sets them; where the
//   group cannot stay, the saver's group gets no more than the others had.
//   The file's access ACL goes with them (access_acl.cpp): its bits alone
//   show the ACL's mask, wider than the owning group's entry, so a part
//   that cannot take the ACL gets group bits no wider than that entry.
//   The group, the ACL and the bits are given while the part is still its
//   writer's, and the owner last: a file's ACL and bits are its owner's to
//   change, so root that may not act as any owner (no CAP_FOWNER) could
//   give another's part neither, and the file would come back private,
//   its ACL lost. Whatever is refused that the writer may do fails the
//   making, and so the write: the old file stays rather than come back
//   with other access. Only the set-id bits wait for the commit, which
//   knows whether owner and group stayed, and it changes only what the
//   part has not yet, so a part given away needs no right to be changed.
// - A part is written, synced and committed through the descriptor it was
//   made with, which the part keeps with its lock; its name is never
//   opened again. The owner and bits it took from the file it replaces may
//   not let its writer in by name (root without the right to override
//   modes, a part of another user's in a sticky folder under
//   fs.protected_regular), nor need a umask that takes the owner's write
//   bit. Every writer of a file from empty opens it in one place
//   (openFromEmpty), so a target behind a link is written through it by
//   every writer alike: its part lies beside the file the links finally
//   lead to (followLinks, as a save of settings follows them) and is renamed
//   over that file, the links staying links, so a failed write, a kill or
//   a full disk leaves that file as it was. Only what is no regular file at
//   the end of the links (a device, a pipe) is written in place: a rename
//   would put a file in its place.
// - A part's name is some 15 bytes longer than its target's, so a target
//   whose name the folder takes may have a part whose name it refuses
//   (ENAMETOOLONG). Such a part carries a prefix of the target's name and a
//   hash of the whole name instead: its writer and the sweeps know it as
//   the target's all the same, and short names keep their parts as they
//   were.
#include "udf/jx_files.h"

#include "udf/access_acl.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/leftovers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jx_lib {
namespace {

std::atomic<std::size_t> failedWriteCount{0};

// The system's text for the last error, or a plain one when the library
// left no number behind.
std::string lastError(int error)
{
    return error != 0 ? std::strerror(error) : "not every byte reached the file";
}

// Whether the stream is open; a file that could not be made counts as lost
// (its caller says why).
bool opened(const WriteStream& stream)
{
    if (!stream.is_open())
        ++failedWriteCount;
    return stream.is_open();
}

} // namespace

int openInput(const std::string& path)
{
    // Looked at before it is opened: opening a pipe lets a writer waiting
    // on it through, and opening a device runs its driver's open.
    struct stat looked {};
    if (::stat(path.c_str(), &looked) != 0)
        return -1;
    if (!S_ISREG(looked.st_mode)) {
        errno = S_ISDIR(looked.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // Still without waiting: something put in the file's place since the
    // look must not hold the run up either. A regular file that took the
    // name meanwhile is a writer's whole new file (a part renamed over it)
    // and is read as such.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = ENODEV;
    else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error == 0)
        return fd;
    ::close(fd);
    errno = error;
    return -1;
}

std::string inputFault(int error)
{
    if (error == EISDIR)
        return "it is a folder";
    if (error == ENODEV)
        return "it is not a regular file";
    return std::strerror(error);
}

std::size_t failedWrites() { return failedWriteCount.load(); }

void countFailedWrite() { ++failedWriteCount; }

void reportFailedWrite(const std::string& file, const std::string& reason)
{
    ++failedWriteCount;
    errorMessage("cannot write \"" + file + "\": " + reason);
}

namespace {

// Follows `file`, a symbolic link, link by link as the system would, to name
// where it leads; followLinks has the system follow them first, and this
// walk only names the end the system reached or says why none was.
link_end walkLinks(const std::string& file)
{
    namespace fs = std::filesystem;
    // The system's own limit on the links of one path.
    constexpr int kMostLinks = 40;
    link_end end{file, "", false, 0};
    std::string& target = end.target;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            const int error = errno;
            struct stat folder {};
            const std::string parent = fs::path(target).parent_path().string();
            if (error == ENOENT && ::stat(parent.empty() ? "." : parent.c_str(), &folder) == 0 &&
                S_ISDIR(folder.st_mode))
                return end;
            end.fault = error == ENOENT ? ", whose folder does not exist" : ": " + std::string(std::strerror(error));
            end.error = error;
            return end;
        }
        if (!S_ISLNK(info.st_mode)) {
            // One a link leads to is the user's: only a regular file there
            // is replaced.
            if (!S_ISREG(info.st_mode))
                end.fault = ", which is not a regular file";
            return end;
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(target, error);
        if (links == kMostLinks || error) {
            end.fault = ": " + (error ? error.message() : std::string(std::strerror(ELOOP)));
            end.atLink = true;
            end.error = error ? error.value() : ELOOP;
            return end;
        }
        target = next.is_absolute() ? next.string() : (fs::path(target).parent_path() / next).string();
    }
}

// Whether `path` names the file `opened` is, without a link at its end.
bool namesFile(const std::string& path, const struct stat& opened)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && info.st_dev == opened.st_dev &&
           info.st_ino == opened.st_ino;
}

// The path the system keeps for the open descriptor `fd`: where the links
// it was opened through led. "" where the system does not say (no /proc).
std::string pathOf(int fd)
{
    char path[PATH_MAX + 1];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, PATH_MAX);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

link_end followLinks(const std::string& file)
{
    link_end end{file, "", false, 0};
    // Something other than a link in the place of the file itself (or no
    // file yet) is replaced, as a file would be; the part beside it says
    // what stands in the way.
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return end;
    // The system follows the links, with every rule it has for following
    // one (a file system mounted nosymfollow, fs.protected_symlinks in a
    // sticky folder, a security module's): what it refuses, a writer
    // refuses too. The walk by hand only names the end it reached, in the
    // words a user's links are written in.
    const link_end walked = walkLinks(file);
    const int fd = ::open(file.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Missing at the end, or on the way, after the system followed
        // every link it met: the walk says which, and where a file is made.
        if (error == ENOENT || !walked.fault.empty())
            return walked;
        end.target = walked.target;
        end.fault = ": " + std::string(std::strerror(error));
        end.atLink = true;
        end.error = error;
        return end;
    }
    struct stat opened {};
    int error = ::fstat(fd, &opened) == 0 ? 0 : errno;
    std::string at = walked.target;
    // Moved while it was looked up: no name is known to lead there.
    if (error == 0 && !namesFile(at, opened) && !namesFile(at = pathOf(fd), opened))
        error = ESTALE;
    ::close(fd);
    if (error != 0) {
        end.fault = ": " + std::string(std::strerror(error));
        end.atLink = true;
        end.error = error;
        return end;
    }
    end.target = at;
    if (!S_ISREG(opened.st_mode))
        end.fault = ", which is not a regular file";
    return end;
}

std::size_t nameLimitOf(const std::string& target)
{
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

namespace {

// Eight hex digits of a stable hash of `name` (32-bit FNV-1a), the same in
// every process, so a shortened part names its target for any reader.
std::string nameHash(const std::string& name)
{
    std::uint32_t hash = 2166136261U;
    for (const unsigned char byte : name) {
        hash ^= byte;
        hash *= 16777619U;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return text;
}

constexpr char kShortMark = '~';     // between a shortened name's prefix and its hash
constexpr std::size_t kHashLength = 8;

// What stands for the target's name `name` in a part name whose other
// bytes take `others`: the name itself where all fits in `limit`, else its
// longest prefix (cut between UTF-8 characters) that fits with "~<hash>".
std::string partNameOf(const std::string& name, std::size_t others, std::size_t limit)
{
    if (others + name.size() <= limit)
        return name;
    const std::size_t room = others + 1 + kHashLength < limit ? limit - others - 1 - kHashLength : 0;
    std::size_t cut = std::min(room, name.size());
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0U) == 0x80U)
        --cut;
    return name.substr(0, cut) + kShortMark + nameHash(name);
}

// The permission bits a file of owner `owner` and group `group` may take
// from `model`. A set-user or set-group bit lets whoever runs the file act
// as its owner or group: on a file whose owner or group is not the model's
// it would lend rights the model's owner never lent through it, so, as
// cp -p, neither goes unless owner and group both stay. A group that is not
// the model's gets no right its members did not have as others.
mode_t keptBits(const struct stat& model, uid_t owner, gid_t group)
{
    mode_t mode = model.st_mode & 07777;
    if (owner != model.st_uid || group != model.st_gid)
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (group != model.st_gid)
        mode &= ~static_cast<mode_t>(S_IRWXG & ~((mode & S_IRWXO) << 3));
    return mode;
}

// The bits keptBits gives a file of owner `owner` and group `group` from
// `model`, whose access ACL is `acl` ("" for none), where that file took
// the ACL (`given`) or not. Given, the group bits are the model's, its
// mask, for the named entries: the ACL's owning-group entry bounds the
// file's own group instead (giveAccessAcl). Refused, they give no more
// than that entry (bitsWithoutAcl).
mode_t keptBitsWithAcl(const struct stat& model, uid_t owner, gid_t group, const std::string& acl, bool given)
{
    const mode_t bits = keptBits(model, owner, group);
    if (acl.empty())
        return bits;
    if (given)
        return (bits & ~static_cast<mode_t>(S_IRWXG)) | (model.st_mode & S_IRWXG);
    return bitsWithoutAcl(bits, acl);
}

// Gives the new part `fd`, still empty and this process's own, the access
// of `model`, whose access ACL is `acl` (accessAclOf): its group where this
// process may set it, then its ACL, or none where `model` has none (the
// folder's default gave the part one), and its permission bits
// (keptBitsWithAcl), and last its owner where this process may set it: once
// the part is another's, only a process that may act as any owner could
// still change its ACL or bits. Its owner keeps the right to read and write
// it: the run's own files (a bootstrap's samples) are read back by their
// names. The set-id bits wait for the commit (copyPermissions). 0 when the
// part has all this process may give it; else the errno of the refusal,
// the part then left as far as it got.
int takeOwnerAndBits(int fd, const struct stat& model, const std::string& acl)
{
    const int error = errno;
    // Root sets owner and group; anyone else only a group it belongs to,
    // which the system alone knows: it refuses the rest, and the part then
    // stays the saver's, as the saver's group gives no more than others had.
    const bool root = ::geteuid() == 0;
    int refused = 0;
    if (::fchown(fd, static_cast<uid_t>(-1), model.st_gid) != 0 && root)
        refused = errno;
    struct stat made {};
    if (refused == 0 && ::fstat(fd, &made) != 0)
        refused = errno;
    // The ACL first: the bits then set its owning user's, mask's and
    // others' entries as they set them on the file it replaces. A file
    // system that keeps no ACLs takes the bits alone.
    bool given = false;
    if (refused == 0 && !acl.empty()) {
        given = giveAccessAcl(fd, acl, made.st_gid == model.st_gid);
        if (!given && !takesNoAcl(errno))
            refused = errno;
    } else if (refused == 0 && !removeAccessAcl(fd)) {
        refused = errno;
    }
    const mode_t bits = (keptBitsWithAcl(model, made.st_uid, made.st_gid, acl, given) & 0777) | S_IRUSR | S_IWUSR;
    if (refused == 0 && ::fchmod(fd, bits) != 0)
        refused = errno;
    if (refused == 0 && made.st_uid != model.st_uid && ::fchown(fd, model.st_uid, static_cast<uid_t>(-1)) != 0 &&
        root)
        refused = errno;
    errno = error;
    return refused;
}

// Makes the part of `target` as createPartName says, taking the owner,
// group, access ACL and bits of the regular file `model` (through its
// links) where there is one.
std::string makePart(const std::string& target, const std::string& model, HeldEntry& held, std::size_t room)
{
    static std::atomic<unsigned long> counter{0};
    const std::filesystem::path path(target);
    const std::string name = path.filename().string();
    const std::string writer = std::to_string(::getpid());
    const std::size_t limit = nameLimitOf(target);
    const std::string end = ".part";
    // A target the folder cannot name would only fail at the rename, after
    // every byte was written.
    if (name.size() > limit) {
        errno = ENAMETOOLONG;
        return "";
    }
    // A name left by an earlier process of the same id is skipped, never
    // reused.
    const auto nextName = [&] {
        const std::string n = std::to_string(counter++);
        const std::size_t others = 1 + 1 + writer.size() + 1 + n.size() + end.size() + room;
        return (path.parent_path() / ("." + partNameOf(name, others, limit) + "." + writer + "." + n + end)).string();
    };
    struct stat copied {};
    if (::stat(model.c_str(), &copied) != 0 || !S_ISREG(copied.st_mode))
        return makeHeldFile(path.parent_path().string(), nextName, 0666, held);
    // Made private, and only then given the model's owner and bits: a part
    // made under its name (no O_TMPFILE there) could be opened in between,
    // and an open file stays readable whatever its mode becomes.
    const std::string acl = accessAclOf(model);
    int refused = 0;
    const std::string made = makeHeldFile(path.parent_path().string(), nextName, S_IRUSR | S_IWUSR, held,
                                          [&](int fd) { refused = takeOwnerAndBits(fd, copied, acl); });
    if (made.empty() || refused == 0)
        return made;
    // Still empty, and gone before anyone could write it: the file stays.
    std::remove(made.c_str());
    held.release();
    errno = refused;
    return "";
}

} // namespace

std::string createPartName(const std::string& target, HeldEntry& held, std::size_t room)
{
    return makePart(target, target, held, room);
}

namespace {

// Whether `text` is a part counter as createPartName writes it:
// std::to_string of an unsigned long, so "0" or digits without a leading
// zero, and no more than one can hold.
bool isCounter(const std::string& text)
{
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        (text.size() > 1 && text.front() == '0'))
        return false;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Splits a part file's name, ".<target>.<pid>.<n>.part", into the target's
// name (or what stands for it) and the writer's id; false when `name` has
// not that shape, the id and the counter written as a writer writes them
// (processIdOf, isCounter): every sweep of parts takes only that exact form,
// and nothing else is a part of ours, however like one it is named.
bool splitPartName(const std::string& name, std::string& target, std::string& writer)
{
    const std::string end = ".part";
    if (name.size() <= 1 + end.size() || !name.starts_with(".") || !name.ends_with(end))
        return false;
    const std::string rest = name.substr(1, name.size() - 1 - end.size());
    const std::size_t counterDot = rest.rfind('.');
    const std::size_t writerDot = counterDot == std::string::npos || counterDot == 0 ? std::string::npos
                                                                                      : rest.rfind('.', counterDot - 1);
    if (writerDot == std::string::npos || writerDot == 0)
        return false;
    writer = rest.substr(writerDot + 1, counterDot - writerDot - 1);
    target = rest.substr(0, writerDot);
    return processIdOf(writer) != 0 && isCounter(rest.substr(counterDot + 1));
}

// Whether `named`, taken from a part name, stands for the target's name
// `name`: is it, or is a shortened form of it (partNameOf).
bool standsFor(const std::string& named, const std::string& name)
{
    if (named == name)
        return true;
    const std::size_t hashAt = named.size() >= 1 + kHashLength ? named.size() - kHashLength : 0;
    return hashAt > 0 && named[hashAt - 1] == kShortMark && hashAt - 1 < name.size() &&
           named.compare(hashAt, kHashLength, nameHash(name)) == 0 && name.starts_with(named.substr(0, hashAt - 1));
}

} // namespace

bool isPartNameOf(const std::string& part, const std::string& target)
{
    const std::filesystem::path path(target);
    const std::filesystem::path candidate(part);
    std::string named;
    std::string writer;
    return candidate.parent_path() == path.parent_path() &&
           splitPartName(candidate.filename().string(), named, writer) && standsFor(named, path.filename().string());
}

namespace {
std::atomic<std::size_t> syncs{0};

bool syncOpened(const std::string& path, int flags)
{
    ++syncs;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}
} // namespace

bool syncFile(const std::string& path) { return syncOpened(path, O_RDONLY); }

bool syncFile(int fd)
{
    ++syncs;
    return ::fsync(fd) == 0;
}

namespace {

// Syncs a part: through `fd`, where it is still open, for its name need
// not let its writer in again; else by its name.
bool syncPart(const std::string& part, int fd) { return fd >= 0 ? syncFile(fd) : syncFile(part); }

} // namespace

bool syncFolderOf(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    return syncOpened(folder.string(), O_RDONLY | O_DIRECTORY);
}

bool copyPermissions(const std::string& from, const std::string& to)
{
    struct stat source {};
    struct stat made {};
    if (::stat(from.c_str(), &source) != 0 || !S_ISREG(source.st_mode))
        return true;
    if (::stat(to.c_str(), &made) != 0)
        return false;
    // The ACL goes with the bits, and before them, as at the part's making.
    // What the part has already is not set again: a part made for another
    // user's file is that user's, and only a process that may act as any
    // owner changes it.
    const std::string acl = accessAclOf(from);
    const bool sameGroup = made.st_gid == source.st_gid;
    bool given = false;
    if (!acl.empty()) {
        given = hasAccessAcl(to, acl, sameGroup) || giveAccessAcl(to, acl, sameGroup);
        if (!given && !takesNoAcl(errno))
            return false;
    } else if (!accessAclOf(to).empty() && !removeAccessAcl(to)) {
        return false;
    }
    const mode_t bits = keptBitsWithAcl(source, made.st_uid, made.st_gid, acl, given);
    struct stat now {};
    if (::stat(to.c_str(), &now) != 0)
        return false;
    return (now.st_mode & 07777) == bits || ::chmod(to.c_str(), bits) == 0;
}

bool renameDurably(const std::string& part, const std::string& target, std::string& reason, int fd)
{
    // The file replaced keeps its permissions: a private one (a 0600
    // settings file in the user's dotfiles) must not become readable by
    // everyone through a save, nor one its ACL opens to some closed to them.
    // A file system that cannot sync (EINVAL) keeps the bytes as well as it can.
    if (!copyPermissions(target, part) || (!syncPart(part, fd) && errno != EINVAL) ||
        std::rename(part.c_str(), target.c_str()) != 0) {
        reason = lastError(errno);
        return false;
    }
    // The target is in place and whole; a folder that cannot be synced only
    // leaves the rename to the system's own schedule.
    (void)syncFolderOf(target);
    return true;
}

bool placeDurably(const std::string& part, const std::string& target, std::string& reason, int fd)
{
    // A file system that cannot sync (EINVAL) keeps the bytes as well as it can.
    bool placed = syncPart(part, fd) || errno == EINVAL;
    if (placed && renameNoReplace(part.c_str(), target.c_str()) != 0) {
        // NFS and older kernels know no flags (EINVAL, ENOSYS); a link
        // refuses a taken name as well, and only then does the part's name go.
        placed = (errno == EINVAL || errno == ENOSYS) && ::link(part.c_str(), target.c_str()) == 0;
        if (placed)
            (void)::unlink(part.c_str());
    }
    if (!placed) {
        const int error = errno;
        reason = lastError(error);
        errno = error;
        return false;
    }
    (void)syncFolderOf(target);
    return true;
}

std::size_t syncCount() { return syncs.load(); }

namespace {
std::atomic<std::size_t> writebacks{0};
} // namespace

void startWriteback(int fd, std::uint64_t start, std::uint64_t length)
{
    ++writebacks;
#if defined(__linux__)
    // A refusal (EINVAL, ENOSYS, ESPIPE) leaves the bytes to the sync.
    const int error = errno;
    (void)::sync_file_range(fd, static_cast<off64_t>(start), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
    errno = error;
#else
    (void)fd;
    (void)start;
    (void)length;
#endif
}

std::size_t writebackCount() { return writebacks.load(); }

namespace {

// Removes the part files in the folder of `target`, of any target, whose
// lock nobody holds: a killed writer's bytes that nobody will commit, which
// would otherwise stay as long as nothing writes their own target again. A
// part has its name only once its writer holds it (createPartName), so one
// nobody holds is a gone writer's, whatever the id in its name: the id's
// process may run on, or be this one. A cut import's studbook part goes the
// same way once its import is gone; its journal waits for the next import
// of the name. Only a regular file of the exact part form, the writer's id
// and counter written as a writer writes them, is a part (removeHeld): a
// folder or link of such a name is nobody's bytes of ours. Without
// `anyTarget` only the parts of `target` itself go (a killed write of this
// very file, which the next write takes): for a folder that a link leads a
// writer into, which is not the writer's own, where another file's part
// may be another's, of a program of theirs that only names its parts as
// ours do.
void removeDeadParts(const std::string& target, bool anyTarget)
{
    removeLeftovers(std::filesystem::path(target).parent_path().string(), [&](const std::string& part) {
        std::string named;
        std::string writer;
        const bool dead = anyTarget ? splitPartName(std::filesystem::path(part).filename().string(), named, writer)
                                    : isPartNameOf(part, target);
        return dead ? part : std::string();
    });
}

// Whether `file` and `other` lie in one folder, however each names it.
bool inOneFolder(const std::string& file, const std::string& other)
{
    const auto folderOf = [](const std::string& path) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        return folder.empty() ? std::string(".") : folder;
    };
    struct stat one {};
    struct stat two {};
    return ::stat(folderOf(file).c_str(), &one) == 0 && ::stat(folderOf(other).c_str(), &two) == 0 &&
           one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

} // namespace

PartFile::PartFile(const std::string& target) : PartFile(target, target) {}

PartFile::PartFile(const std::string& target, const std::string& model) : PartFile(target, model, target) {}

PartFile::PartFile(const std::string& target, const std::string& model, const std::string& named)
    : PartFile(target, model, named, named)
{
}

PartFile::PartFile(const std::string& target, const std::string& model, const std::string& named,
                   const std::string& given)
    : target_(target), named_(named)
{
    removeDeadParts(target, target == given || inOneFolder(target, given));
    part_ = makePart(target, model, held_, 0);
    if (part_.empty())
        error_ = errno != 0 ? errno : EIO;
}

PartFile::~PartFile()
{
    // Removed while still held; the lock goes after, with held_.
    if (!done_ && !part_.empty())
        std::remove(part_.c_str());
}

int openFromEmpty(const std::string& target, std::optional<PartFile>& part)
{
    part.reset();
    const link_end end = followLinks(target);
    if (end.error != 0) {
        errno = end.error;
        return -1;
    }
    // A device or a pipe stands for something else: renaming over it would
    // replace it rather than write into it.
    struct stat info {};
    if (::lstat(end.target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    part.emplace(end.target, end.target, target);
    const int fd = part->descriptor();
    if (fd < 0) {
        const int error = part->error() != 0 ? part->error() : EBADF;
        part.reset();
        errno = error;
    }
    return fd;
}

bool PartFile::commit()
{
    done_ = true;
    std::string reason;
    const bool renamed = !part_.empty() && renameDurably(part_, target_, reason, held_.descriptor());
    if (!renamed && part_.empty())
        reason = std::strerror(error_);
    else if (!renamed)
        std::remove(part_.c_str());
    // The part has its final name or is gone: nothing is left to hold.
    held_.release();
    if (renamed)
        return true;
    reportFailedWrite(named_, reason);
    return false;
}

bool PartFile::place()
{
    done_ = true;
    std::string reason;
    const bool placed = !part_.empty() && placeDurably(part_, target_, reason, held_.descriptor());
    const bool taken = !placed && !part_.empty() && errno == EEXIST;
    placed_ = placed;
    if (!placed && part_.empty())
        reason = std::strerror(error_);
    else if (!placed)
        std::remove(part_.c_str());
    held_.release();
    if (placed || taken)
        return true;
    reportFailedWrite(named_, reason);
    return false;
}

void PartFile::discard(const std::string& reason)
{
    done_ = true;
    if (!part_.empty())
        std::remove(part_.c_str());
    held_.release();
    reportFailedWrite(named_, reason);
}

bool placeCopy(const std::string& source, const std::string& target)
{
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(target), ec)))
        return true;
    std::ifstream in;
    if (!openInputStream(in, source, std::ios::binary)) {
        const int cause = errno;
        errorMessage("cannot read \"" + source + "\": " + inputFault(cause));
        return false;
    }
    PartFile part(target);
    if (part.name().empty()) {
        part.discard(std::strerror(part.error()));
        return false;
    }
    WriteStream out;
    out.borrow(part.descriptor(), true);
    const int openCause = out.is_open() ? 0 : errno;
    errno = 0;
    char block[8192];
    while (out && in.read(block, sizeof block).gcount() > 0)
        out.write(block, in.gcount());
    out.close();
    const int cause = openCause != 0 ? openCause : errno;
    if (in.bad()) {
        // The part goes with its writer, unnamed.
        errorMessage("cannot read \"" + source + "\": " + lastError(cause));
        return false;
    }
    if (out.fail()) {
        part.discard(lastError(cause));
        return false;
    }
    return part.place();
}

ReadFile::~ReadFile() { fileClose(); }

std::FILE* openInputFile(const std::string& path, const char* mode)
{
    const int fd = openInput(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool openInputStream(std::ifstream& stream, const std::string& path, std::ios::openmode mode)
{
    stream.clear();
    const int fd = openInput(path);
    if (fd < 0)
        return false;
    // The stream reopens the file already checked through its descriptor's
    // own name, so a pipe put in the file's place meanwhile is never opened.
    // Without /proc the name is opened again: the check was as good as it
    // can be there.
    stream.open("/proc/self/fd/" + std::to_string(fd), mode | std::ios::in);
    if (!stream.is_open()) {
        stream.clear();
        stream.open(path, mode | std::ios::in);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return stream.is_open();
}

bool ReadFile::fileOpen()
{
    // A failed close of the file before has said its line; the new one is
    // opened all the same.
    if (fileStream.is_open())
        (void)fileClose();
    return openInputStream(fileStream, getFileName(), binary ? std::ios::binary : std::ios::openmode{});
}

void ReadFile::fileClose()
{
    if (fileStream.is_open())
        fileStream.close();
}

bool ReadFile::cat()
{
    if (!fileStream.is_open())
        return false;
    std::string line;
    while (std::getline(fileStream, line)) {
        std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
        std::cout << '\n';
    }
    std::cout.flush();
    if (fileStream.bad()) {
        errorMessage("cannot read \"" + getFileName() + "\": reading stopped before the end of the file");
        return false;
    }
    return true;
}

WriteFile::~WriteFile()
{
    if (part_) {
        fileStream.close();
        part_.reset();
        return;
    }
    // A failed close has said its line; a destructor has no one to tell more.
    (void)fileClose();
}

bool WriteFile::fileOpen()
{
    // A failed close of the file before has said its line; the new one is
    // opened all the same.
    if (fileStream.is_open())
        (void)fileClose();
    fileStream.clear();
    const std::string fileName = getFileName();
    if (!append && !overwrite) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(fileName), ec)) {
            errorMessage("File name exists");  // the system's own text
            ++failedWriteCount;
            return false;
        }
    }
    if (append) {
        fileStream.open(fileName, std::ios::out | std::ios::app);
        return opened(fileStream);
    }
    // Callers that say why read the system's reason from errno, which a
    // failed opening leaves.
    const int fd = openFromEmpty(fileName, part_);
    if (part_)
        fileStream.borrow(fd, true);
    else
        fileStream.adopt(fd);
    return opened(fileStream);
}

bool WriteFile::fileClose()
{
    if (!fileStream.is_open())
        return true;
    bool ok = !fileStream.fail();
    // A write that failed earlier left its reason in errno (a large write
    // goes to the system at once); otherwise the flush gives one.
    if (ok)
        errno = 0;
    fileStream.flush();
    ok = ok && !fileStream.fail();
    fileStream.close();
    ok = ok && !fileStream.fail();
    const int error = errno;
    if (!ok) {
        if (part_)
            part_->discard(lastError(error));
        else
            reportFailedWrite(getFileName(), lastError(error));
        part_.reset();
        return false;
    }
    const bool committed = !part_ || part_->commit();
    part_.reset();
    return committed;
}

void WriteFile::write(const std::string& text) { fileStream << text; }

} // namespace jx_lib
