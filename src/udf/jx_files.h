// The two file classes of the system: a FileName that owns one file stream
// (for writing a WriteStream, std::ofstream's match), opened by the composed
// name in the mode its flags ask for, or, for a file written from empty, on
// the descriptor of its part file (openFromEmpty).
// Callers and derived classes read and write the stream member directly;
// the write shortcuts here never flush, fileClose does. Beside them the
// part file, by which every file the system writes anew (reports, exports,
// indexes, settings, compressed twins) appears whole or not at all.
#pragma once

#include "udf/file_name.h"
#include "udf/leftovers.h"
#include "udf/write_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace jx_lib {

// A file written whole or not at all. The bytes go to a hidden part file of
// this writer's own (see createPartName) in the target's folder, and commit
// puts it on the disk and renames it over the target in one step, then puts
// the folder on the disk; until then an earlier file of the target's name
// stays as it was. Two writers of one target never share a part: the last
// to commit wins with its whole file. The writer holds a lock on its part
// from before the part has its name until it is renamed or removed. A
// process killed on the way leaves only its hidden part, which no listing
// of visible files shows and the next writer into the same folder, of any
// target, removes, the system having dropped the dead process's lock; a
// held part is never touched. A part file neither committed nor discarded
// is removed by the destructor, quietly: whoever gave up on it has said
// why.
class PartFile {
public:
    // Makes the part file of `target` (a full name), empty and held, after
    // removing the parts in its folder, of any target, that nobody holds:
    // those writers no longer running left behind.
    // name() is "" when the folder refuses a new file, or the part cannot
    // be given the access of the file it replaces (see createPartName);
    // error() then holds the system's reason. Prints nothing.
    explicit PartFile(const std::string& target);
    // The same, the part made with the owner, group, access ACL and
    // permission bits of the regular file `model` instead of the target's (see
    // createPartName): for a copy of `model` that must be no more readable
    // than it, even before it is complete.
    PartFile(const std::string& target, const std::string& model);
    // The same, for a `target` that the name `named` leads to (a link a
    // writer was given): the part, made after `model`, lies beside `target`
    // and is renamed over it, and its lines name `named`.
    // Where `target` lies in another folder than `named` (its links lead
    // out of the writer's folder), only the dead parts of `target` itself
    // are removed there: the folder is not the writer's.
    PartFile(const std::string& target, const std::string& model, const std::string& named);
    // The same, the folder judged by `given`, the name the writer was given,
    // while the lines name `named`.
    PartFile(const std::string& target, const std::string& model, const std::string& named, const std::string& given);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::string& name() const { return part_; }      // where the bytes go; "" when none could be made
    const std::string& target() const { return target_; }  // the final name
    int error() const { return error_; }                    // why no part was made; 0 when one was
    // The part, open for reading and writing as it was made; -1 when none
    // could be made. Every writer writes its bytes through it (or a
    // duplicate of its own), never by opening name() again: the owner and
    // bits the part took from its target, or the umask, need not let the
    // writer in by name. It stays the part's, closed once the part is
    // committed, placed or discarded.
    int descriptor() const { return held_.descriptor(); }

    // Puts the complete part file on the disk and renames it over the
    // target (renameDurably), with the permissions of the file it replaces.
    // False, after the line
    // `cannot write "<target>": <reason>`, when that fails, those
    // permissions refused to the part included; the part file is then
    // removed and an earlier target kept.
    [[nodiscard]] bool commit();
    // As commit, for a name that must not be replaced: the complete part
    // takes the target's name only where nothing has it (placeDurably), so
    // whatever took the name since is kept, and the part removed without a
    // word. True when the target is in place, this part or what took the
    // name; false, after the line `cannot write "<target>": <reason>`, when
    // the part cannot be placed (it is then removed).
    [[nodiscard]] bool place();
    // Whether place put this part under the target's name; false before
    // place, and where whatever had the name first was kept.
    bool placed() const { return placed_; }
    // Gives up on the part file: removes it and says
    // `cannot write "<target>": <reason>`. The target is left as it was.
    void discard(const std::string& reason);

private:
    std::string target_;  // the final name, as given
    std::string named_;   // the name the lines say: target_, or the link a writer was given that leads to it
    std::string part_;    // ".<name>.<pid>.<n>.part" (createPartName) in the target's folder; "" when none could be made
    int error_ = 0;       // errno of the failed making; 0 when made
    bool done_ = false;   // committed or discarded; false until then
    bool placed_ = false; // place gave this part the target's name
    HeldEntry held_;      // the lock on the part while it has its part name
};

// Where the links of `file` lead, as a writer of it follows them. A fault
// goes on a line after the target's name: ", whose folder does not exist",
// ", which is not a regular file", or ": " and the system's reason.
struct link_end {
    std::string target;  // the file a writer writes (the file itself, or where its links end), or the last link reached
    std::string fault;   // what stands in the way of writing at target; "" when nothing does
    bool atLink;         // the fault is in following the links: they loop, cannot be read, or the system refuses one
    int error;           // the system's number of a fault that leaves nowhere to make a file (a loop, a missing folder); 0 otherwise
};

// Where `file`, when it is a symbolic link, leads: the system follows its
// links (an open of the name), with every rule it has for following one,
// and the file it reached is named as the links name it (a relative one
// from its own folder), or by the path the system keeps for it. No fault for
// a file that is no link (whatever it is, or missing) nor for links that end
// at a regular file or at a missing name in a folder that is there (a
// writer makes the file there). A fault when the system refuses to follow
// a link (a file system mounted nosymfollow, a link in a sticky folder that
// fs.protected_symlinks keeps from its follower: atLink, the system's
// reason and error, the end the links name as target), when the links loop, lead into a
// folder that is not there or cannot be searched (each with its error), or
// end at something that is no regular file (no error: such an end is
// written in place). Prints nothing.
[[nodiscard]] link_end followLinks(const std::string& file);

// Opens `target` for a writer that writes it from empty, as every such
// writer opens it: a part file of the writer's own, made in `part`, that its
// commit renames over the target; where the target is a symbolic link, the
// part lies beside the file its links finally lead to (followLinks) and is
// renamed over that file, so the links stay links and the file they lead to
// holds its earlier bytes or the whole new file, while the part's lines
// name `target` as given. Only where that end is there and is no regular
// file (a device, a pipe) is it written in place, by the name `target`,
// since renaming a part over it would replace it rather than write into it.
// The descriptor the writer writes through, and through it alone, open for
// writing at the start of the empty file: the part's own
// (PartFile::descriptor, closed with the part) where `part` holds one, else
// the writer's to close. -1, with errno set and `part` empty, when neither
// can be opened, and where the links lead nowhere a file can be made (a
// loop: ELOOP, a folder that is not there: ENOENT). Prints nothing.
[[nodiscard]] int openFromEmpty(const std::string& target, std::optional<PartFile>& part);

// A new hidden file beside `target` that belongs to this writer alone:
// ".<name>.<pid>.<n>.part" (the id and the counter in decimal, as
// std::to_string writes them), made empty, so two writers of one target (two
// programs, or two writers in one) never share their bytes, and held by
// `held` from before it has that name (makeHeldFile), so no sweep takes it
// while the writer lives: keep `held` until the part is renamed or removed.
// Where `target` names a regular file (through its links) the part has,
// before it has its name or a byte, that file's group wherever this process
// may set it (root any, anyone else a group it belongs to), then, while the
// part is still this process's own, its access ACL (accessAclOf), or none
// where the file has none (a default ACL of the folder is taken away
// again), and its permission bits, read and write for the part's owner
// added, and only then its owner wherever this process may set it (root):
// once the part is another's, its ACL and bits are for that owner, or a
// process that may act as any, to change. Where the group cannot stay, the group
// bits give no more than the others' (a 0640 file's part is 0600 then;
// with an ACL its owning-group entry does, the mask staying for the
// entries it names), and where the part cannot take the ACL, the group
// bits give no more than the ACL's owning-group entry: a private file's
// bytes are never readable wider while written. Where there is none, it
// is made with 0666 less the umask (and a default ACL of the folder, where
// it has one). Set-id bits wait for the commit.
// Where any of that is refused that this process may do (root the owner
// or the group, anyone the ACL or the bits), no part is left: the file is
// kept rather than replaced by one of other access.
// Where that name, with `room` bytes more (for files a caller keeps beside
// the part under its name and an ending, as SQLite its journal), would be
// longer than the folder takes, <name> is shortened to its longest prefix
// that fits followed by "~" and eight hex digits of a hash of the whole
// name: still a part of `target` to isPartNameOf, and of the form the
// sweeps take. Empty, with errno set, when the folder refuses it or the
// file's access is refused to it, and with ENAMETOOLONG when `target`'s own
// name is longer than the folder takes.
[[nodiscard]] std::string createPartName(const std::string& target, HeldEntry& held, std::size_t room = 0);
// The longest file name, in bytes, that the folder of `target` takes
// (pathconf's _PC_NAME_MAX); 255 where the folder does not say (one that is
// not there, for one).
[[nodiscard]] std::size_t nameLimitOf(const std::string& target);
// Whether `part` is a part name createPartName made for `target` (in any
// process), shortened or not; a leftover of a killed writer is such a name.
// Only the exact form a writer writes counts, as in every sweep of parts:
// an id or a counter with a leading zero, an id 0 or one no process can
// have is a user's name.
[[nodiscard]] bool isPartNameOf(const std::string& part, const std::string& target);
// Puts the file's bytes on the disk (fsync). False with errno set.
[[nodiscard]] bool syncFile(const std::string& path);
// The same for the file open as `fd`, which its name may not let this
// process open again (a part made as another's file).
[[nodiscard]] bool syncFile(int fd);
// Puts the folder holding `path` on the disk, so a rename into it survives
// a power cut. False with errno set.
[[nodiscard]] bool syncFolderOf(const std::string& path);
// Gives `to` the access ACL of the regular file `from` (its links
// followed; giveAccessAcl), or takes away its own where `from` has none,
// then its permission bits, the set-user and set-group bits only where `to`
// has both `from`'s owner and its group (as cp -p), and, where `to` has
// another group, no more for that group than `from` gives others (by the
// ACL's owning-group entry where there is an ACL, else by the group bits);
// where `to`'s file system takes no ACL, group bits no wider than its
// owning-group entry (bitsWithoutAcl). Only what `to` has not yet is
// changed, so a file that has it all needs no right to change it (a part
// root made for another user's file is that user's). True when `to` has
// it all, and when `from` is no regular file; false, with errno set, where
// a change it needs is refused.
[[nodiscard]] bool copyPermissions(const std::string& from, const std::string& to);
// The durable replace: gives `part` the access ACL and permission bits of
// the regular file it replaces (copyPermissions, through the target's
// links: its set-id bits too, where they may stay; a new file keeps the
// mode the part was made with, 0666 less the umask), syncs it, renames it over
// `target` and syncs the folder. False with the system's reason in `reason` when the part cannot be
// given those permissions, synced or renamed; the part is then left where it is for the caller to
// remove. A part still open, `fd`, is synced through that descriptor, not
// opened by its name again.
[[nodiscard]] bool renameDurably(const std::string& part, const std::string& target, std::string& reason,
                                 int fd = -1);
// The durable place for a new name: syncs `part`, gives it the name
// `target` only when nothing has that name (renameat2 with
// RENAME_NOREPLACE, or, where the file system refuses that flag, a hard
// link and the part's name removed) and syncs the folder. Whatever is at
// `target`, a file, a folder or a dangling link, is never replaced. False,
// with errno set and the system's reason in `reason`, when the part cannot
// be synced or placed: errno EEXIST when the name is taken. The part is then
// left where it is for the caller to remove. A part name that cannot be
// removed after its link leaves both names on the one file: true all the
// same, the target being in place. A part still open, `fd`, is synced
// through that descriptor.
[[nodiscard]] bool placeDurably(const std::string& part, const std::string& target, std::string& reason,
                                int fd = -1);
// Puts a copy of the regular file `source` at `target` where nothing has
// that name, whole or not at all: the bytes go into a PartFile, which takes
// the name once complete (place), so a run stopped on the way leaves only
// its hidden part, and whatever has the name (a user's edited copy) is left
// as it is. True when the target is in place; false after one line,
// `cannot read "<source>": <reason>` for a source that cannot be read,
// `cannot write "<target>": <reason>` (counted in failedWrites) for a copy
// that cannot be made.
[[nodiscard]] bool placeCopy(const std::string& source, const std::string& target);
// How many syncs (file or folder) this process asked for; lets a test see
// that commits sync without a power cut.
[[nodiscard]] std::size_t syncCount();
// Asks the system to start writing bytes [start, start + length) of the open
// file `fd` to the disk, and returns without waiting for them: a large
// file's sync then finds little left to write. Only a sync makes them sure.
// Where the system or the file system cannot (a pipe, an old kernel), does
// nothing. Leaves errno as it was.
void startWriteback(int fd, std::uint64_t start, std::uint64_t length);
// How many times this process asked for early writing (startWriteback);
// lets a test see that a large file is written as it grows.
[[nodiscard]] std::size_t writebackCount();

// How many files this process failed to make or to write whole since it
// started; each failure has said its line (a file that could not be made,
// by its caller). An operation compares the count before and
// after its run to learn whether any file it wrote, however deep down, was
// lost, so the command fails even where a writer's own answer went unheard.
[[nodiscard]] std::size_t failedWrites();
// Counts one file in failedWrites that its maker, which has said its line,
// could not make.
void countFailedWrite();
// Says `cannot write "<file>": <reason>` and counts the file in
// failedWrites: for a writer that lost a file it wrote in place, with no
// part to discard.
void reportFailedWrite(const std::string& file, const std::string& reason);

// Opens `path` for reading as one of the program's own inputs (every file
// it reads but standard input, scripts too), and only
// when it is a regular file: its type is looked at first (through its links,
// a link to a file being an input like any other), so a pipe, a device or a
// folder is never opened, let alone read (no writer waiting on a pipe is let
// through, no device's open is run, no terminal becomes the controlling
// one). The open itself does not wait, and what it opened must be a regular
// file too: a settings file another program replaced meanwhile, whole, in
// one rename, is read as the new file; anything else put in its place is
// refused. The descriptor, blocking for its reads, closed on exec; -1 with
// errno set when it cannot be opened: EISDIR for a folder, ENODEV for
// anything else that is no regular file, the system's number otherwise.
[[nodiscard]] int openInput(const std::string& path);
// What stands in the way of an input that openInput refused, from its
// errno: "it is a folder", "it is not a regular file", or the system's text.
[[nodiscard]] std::string inputFault(int error);

// A C stream (fdopen's `mode`) on `path` opened through openInput, so only
// a regular file looked at first is ever opened; null, with errno set as
// openInput sets it, otherwise.
[[nodiscard]] std::FILE* openInputFile(const std::string& path, const char* mode);

// Opens `stream` for reading (with the extra flags of `mode`, binary for
// one) on `path` through openInput, so only a regular file looked at first
// is ever opened. False, with errno set as openInput sets it, when it
// cannot be. Prints nothing.
[[nodiscard]] bool openInputStream(std::ifstream& stream, const std::string& path, std::ios::openmode mode);

class ReadFile : public FileName {
public:
    ReadFile() = default;
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    ~ReadFile() override;  // closes an open file

    // Opens getFileName() for reading, binary when `binary` is set, through
    // openInput: true when the stream is open; false, with errno set, for a
    // file that is not there or cannot be opened and for anything but a
    // regular file (a folder, a pipe, a device). Prints nothing. An open
    // file is closed first.
    [[nodiscard]] bool fileOpen();
    // Closes the stream when it is open. Prints nothing.
    void fileClose();
    // Writes every remaining line of the open file to standard output, each
    // followed by a newline, whatever the verbose flag; a line of any length
    // is written whole (no line cuts the listing short). False when not open,
    // and after one error line when reading fails on the way.
    [[nodiscard]] bool cat();

    std::ifstream fileStream;  // the input stream; closed when no file is open
};

class WriteFile : public FileName {
public:
    WriteFile() = default;
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;
    // A file written in place is closed as fileClose closes it, a failed
    // write reported. A part file still open is discarded without a word:
    // a writer that leaves before fileClose (an exception, an early return)
    // has not finished its file, and the earlier file of the name stays.
    ~WriteFile() override;

    // Opens getFileName() for writing in text mode: appending when `append` is
    // set, else from empty. From empty, the bytes go into a PartFile that
    // fileClose commits, beside the file a link in the target's place leads
    // to (openFromEmpty); only a target that is, or leads to, something that
    // is no regular file (a device, a pipe) is written in place, as is every
    // appended file.
    // True when the stream is open; a file that cannot be opened prints
    // nothing, leaves the system's reason in errno for its caller's line
    // and counts in failedWrites. With both `append` and `overwrite`
    // off an existing file is left alone: false after the error line "File
    // name exists". An open file is
    // closed first.
    [[nodiscard]] bool fileOpen();
    // Flushes and closes an open file, then commits a part file (see
    // PartFile::commit): the only way a new file takes its final name.
    // False, after one error line naming the file, when any write since
    // fileOpen, the flush, the close, the sync or the rename failed (a full
    // disk, for instance): a part file is then removed and an earlier file
    // of the name kept; a file written in place is incomplete. True when
    // nothing was open.
    [[nodiscard]] bool fileClose();
    // Sets `append`; takes effect at the next fileOpen.
    void setAppend(bool on) { append = on; }
    // Fixed notation with n decimals for all later floating-point output.
    void setPrecision(int n)
    {
        fileStream.setf(std::ios::fixed, std::ios::floatfield);
        fileStream.precision(n);
    }
    // Writes the text up to its first NUL.
    void write(const std::string& text);
    // Writes the whole text and a newline.
    void writeLine(const std::string& text)
    {
        fileStream.write(text.data(), static_cast<std::streamsize>(text.size()));
        fileStream.put('\n');
    }
    void writeEol() { fileStream.put('\n'); }

    WriteStream fileStream;    // the output stream; closed when no file is open
    bool append = false;       // open for appending instead of from empty; false by default
    bool overwrite = true;     // an existing file may be replaced; true by default

private:
    std::optional<PartFile> part_;  // the part file being written; none when writing in place or closed
};

} // namespace jx_lib
