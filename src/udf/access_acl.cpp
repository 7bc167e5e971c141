// A file's access ACL read, given to another file, and the bits it allows
// a file that cannot take it.
//
// Design notes:
// - The ACL is handed on as the attribute's bytes, the kernel's own form
//   (a little-endian version word, 2, then entries of tag, permissions and
//   id in 16, 16 and 32 bits, in the kernel's order), which the C library's
//   attribute calls read and set as they are. An ACL library would add a
//   dependency to turn those bytes into objects and back, where two small
//   edits (the owning-group entry, read once) are all the file layer makes.
// - The attribute is set through the descriptor the part was made with,
//   before the part has a byte, so nobody reads its bytes with rights the
//   file it replaces did not give; the system then sets the part's bits
//   from the ACL (the group bits to its mask), and a later chmod changes
//   only the owning user's, the mask's and the others' entries.
// - The group bits of a file with an ACL show its mask, the bound of every
//   named entry and of the owning group's, not the owning group's own
//   entry: copied alone onto a file without the ACL they let the owning
//   group read what the ACL kept from it. So a file that cannot take the
//   ACL gets group bits no wider than that entry.
// - A part is made in its target's folder, and a folder with a default ACL
//   gives it that ACL: a file that had none would come back readable by
//   every user and group the default names. So the part of such a file has
//   its inherited ACL taken away (removeAccessAcl) before its bits are set;
//   only a new file keeps what the folder gives.
#include "udf/access_acl.h"

#include <cerrno>

#include <sys/stat.h>

#if defined(__linux__)
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>
#endif

namespace jx_lib {

#if defined(__linux__)

namespace {

constexpr const char* kAccessAclName = "system.posix_acl_access";
constexpr std::size_t kHeaderSize = 4;  // the version word
constexpr std::size_t kEntrySize = 8;   // tag, permissions, id

unsigned readLittle(const std::string& bytes, std::size_t at, std::size_t width)
{
    unsigned value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether `acl` has the kernel's form: the version this code knows, then
// whole entries.
bool wellFormed(const std::string& acl)
{
    return acl.size() >= kHeaderSize && (acl.size() - kHeaderSize) % kEntrySize == 0 &&
           readLittle(acl, 0, 4) == POSIX_ACL_XATTR_VERSION;
}

// Where the permissions of the first entry tagged `tag` lie in `acl`; 0
// when it has none.
std::size_t permissionsAt(const std::string& acl, unsigned tag)
{
    for (std::size_t at = kHeaderSize; at + kEntrySize <= acl.size(); at += kEntrySize)
        if (readLittle(acl, at, 2) == tag)
            return at + 2;
    return 0;
}

// `acl` as a file of another group may take it: the owning-group entry no
// wider than the others' entry, as the bits of such a file are (keptBits
// in jx_files.cpp). "" when `acl` has not the kernel's form.
std::string forGroup(const std::string& acl, bool sameGroup)
{
    if (!wellFormed(acl))
        return "";
    if (sameGroup)
        return acl;
    std::string changed = acl;
    const std::size_t group = permissionsAt(acl, ACL_GROUP_OBJ);
    const std::size_t others = permissionsAt(acl, ACL_OTHER);
    if (group != 0)
        changed[group] = static_cast<char>(changed[group] & (others != 0 ? changed[others] : 0));
    return changed;
}

} // namespace

std::string accessAclOf(const std::string& path)
{
    const int error = errno;
    std::string acl;
    // The ACL may change between asking its size and reading it: ask again.
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = ::getxattr(path.c_str(), kAccessAclName, nullptr, 0);
        if (size <= 0)
            break;
        acl.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::getxattr(path.c_str(), kAccessAclName, acl.data(), acl.size());
        if (read >= 0) {
            acl.resize(static_cast<std::size_t>(read));
            errno = error;
            return acl;
        }
        if (errno != ERANGE)
            break;
    }
    errno = error;
    return "";
}

bool giveAccessAcl(int fd, const std::string& acl, bool sameGroup)
{
    const std::string given = forGroup(acl, sameGroup);
    if (given.empty()) {
        errno = EINVAL;
        return false;
    }
    return ::fsetxattr(fd, kAccessAclName, given.data(), given.size(), 0) == 0;
}

bool giveAccessAcl(const std::string& path, const std::string& acl, bool sameGroup)
{
    const std::string given = forGroup(acl, sameGroup);
    if (given.empty()) {
        errno = EINVAL;
        return false;
    }
    return ::setxattr(path.c_str(), kAccessAclName, given.data(), given.size(), 0) == 0;
}

bool takesNoAcl(int error) { return error == EOPNOTSUPP; }

bool hasAccessAcl(const std::string& path, const std::string& acl, bool sameGroup)
{
    const std::string given = forGroup(acl, sameGroup);
    return !given.empty() && accessAclOf(path) == given;
}

bool removeAccessAcl(int fd)
{
    return ::fremovexattr(fd, kAccessAclName) == 0 || errno == ENODATA || takesNoAcl(errno);
}

bool removeAccessAcl(const std::string& path)
{
    return ::removexattr(path.c_str(), kAccessAclName) == 0 || errno == ENODATA || takesNoAcl(errno);
}

mode_t bitsWithoutAcl(mode_t mode, const std::string& acl)
{
    if (acl.empty())
        return mode;
    const std::size_t group = wellFormed(acl) ? permissionsAt(acl, ACL_GROUP_OBJ) : 0;
    const mode_t allowed = group != 0 ? static_cast<mode_t>((static_cast<unsigned char>(acl[group]) & 07) << 3) : 0;
    return mode & ~static_cast<mode_t>(S_IRWXG & ~allowed);
}

#else

// Elsewhere the file layer knows no ACLs: the bits alone are handed on.
std::string accessAclOf(const std::string&) { return ""; }

bool giveAccessAcl(int, const std::string&, bool)
{
    errno = ENOTSUP;
    return false;
}

bool giveAccessAcl(const std::string&, const std::string&, bool)
{
    errno = ENOTSUP;
    return false;
}

bool takesNoAcl(int error) { return error == ENOTSUP; }

bool hasAccessAcl(const std::string&, const std::string& acl, bool) { return acl.empty(); }

bool removeAccessAcl(int) { return true; }

bool removeAccessAcl(const std::string&) { return true; }

mode_t bitsWithoutAcl(mode_t mode, const std::string&) { return mode; }

#endif

} // namespace jx_lib
