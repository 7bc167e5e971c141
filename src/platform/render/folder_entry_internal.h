// How the renderer opens a file a stylesheet may read, used only inside
// platform/render: as an entry directly in one folder, opened through that
// folder's descriptor, so the file read is the file whose place was
// checked, whatever is renamed or linked meanwhile.
#pragma once

#include <string>

namespace jx_lib {

// What became of opening an entry of a folder.
enum class entry_open {
    opened,   // a regular file directly in the folder is open
    outside,  // a link leads out of the folder, or to where nothing resolves
    failed    // the entry cannot be read: errno says why
};

// Opens `name` (one entry: no "/", not "." or "..") in `folder` (opened as
// named, through any link on its path) for reading: fd := the descriptor,
// blocking, which the caller closes. A symbolic link is followed one link
// at a time, and only where it leads to an entry directly in that folder,
// the folder told by its identity and never by a name; a link that leads
// elsewhere, through /proc or anywhere else, or whose folder does not
// resolve, is `outside`. So nothing is opened that is not directly in the
// folder. A link so followed must be one the system follows too, with its
// rules: one it refuses fails with its reason. Only a regular file is opened, looked at first and never waited
// on; `failed` with errno set as openInput sets it (ENOENT for an entry
// not there, EISDIR for a folder, ENODEV for any other file that is no
// regular one, ELOOP after 40 links, the system's number otherwise).
// Prints nothing.
[[nodiscard]] entry_open openFolderEntry(const std::string& folder, const std::string& name, int& fd);

} // namespace jx_lib
