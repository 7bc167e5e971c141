// The access ACL a file carries beyond its permission bits, handed on by
// the file layer as it hands on owner, group and bits: a file rewritten
// through a part keeps who may read it, as cp -p keeps it. The ACL travels
// as the system's own bytes (the "system.posix_acl_access" attribute), read
// and set through the C library's attribute calls.
#pragma once

#include <string>

#include <sys/types.h>

namespace jx_lib {

// The access ACL of the file `path` (its links followed) as the system
// keeps it; "" where the file has none beyond its bits, where its file
// system keeps none, and where it cannot be read. Leaves errno as it was.
[[nodiscard]] std::string accessAclOf(const std::string& path);

// Gives the open file `fd` the access ACL `acl` (accessAclOf's bytes); where
// `sameGroup` is false (the file's group is not the one the ACL was the
// group of), its owning-group entry gives no more than its others' entry. The
// system sets the file's permission bits from it, the group bits showing
// the ACL's mask. False, with errno set, where it is refused (a file system
// without ACLs: EOPNOTSUPP), the file then as it was.
[[nodiscard]] bool giveAccessAcl(int fd, const std::string& acl, bool sameGroup);
// The same for the file `path`, its links followed.
[[nodiscard]] bool giveAccessAcl(const std::string& path, const std::string& acl, bool sameGroup);

// Whether `error`, from giveAccessAcl, says the file's file system keeps no
// ACLs (EOPNOTSUPP): the file then goes without, its group bits bounded as
// bitsWithoutAcl bounds them. Any other is a refusal of the ACL itself.
[[nodiscard]] bool takesNoAcl(int error);

// Whether the file `path` (its links followed) has the access ACL that
// giveAccessAcl(…, `acl`, `sameGroup`) gives it, entry for entry.
[[nodiscard]] bool hasAccessAcl(const std::string& path, const std::string& acl, bool sameGroup);

// Takes away the access ACL of the open file `fd` (one a folder's default
// ACL gave it when it was made), its permission bits staying. True where it
// has none after: also where it had none, and where its file system keeps
// none. False, with errno set, where it is refused.
[[nodiscard]] bool removeAccessAcl(int fd);
// The same for the file `path`, its links followed.
[[nodiscard]] bool removeAccessAcl(const std::string& path);

// The permission bits `mode` of a file with the access ACL `acl`, as a file
// that cannot carry the ACL may have them: its group bits show the ACL's
// mask, which only bounds the entries, and the owning group had no more
// than its own entry, so the group bits give no more than that entry
// (none where `acl` cannot be read). `mode` itself where `acl` is "".
[[nodiscard]] mode_t bitsWithoutAcl(mode_t mode, const std::string& acl);

} // namespace jx_lib
