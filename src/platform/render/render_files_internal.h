// The renderer's own way to its files, used only inside platform/render.
// libxml2 and libxslt open a file by a name they read as a URI (percent-
// decoded, the decoded name tried first, on output too) and open a pipe as
// readily as a file; so the renderer opens every file itself at its literal
// path and hands the libraries a descriptor or memory, never a name. A
// document handed over carries the base URI documentUri makes, which the
// libraries resolve relative references against and fileOfUri reads back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace jx_lib {

// The text with every %XX of two hex digits as its byte; a "%" without
// them stays as it is. "" for a text with %00: a name holds no NUL, and the
// system would read the name cut short there, as another's, so a name that
// would hold one names no file.
std::string percentDecode(const std::string& text);

// The URI reference a document read from the literal `path` carries as its
// base: the path as pathReference writes it (an ordinary path stays as it
// is), so a reference resolved against it and read by fileOfUri names the
// file beside the document that the reference means.
std::string documentUri(const std::string& path);

// The literal file a URI or URI reference names: a "file:" URL's path
// (urlPath), else the path of a reference without a scheme, up to its query
// or fragment, percent-decoded; "" for any other scheme (nothing is loaded
// from the network), for a "file:" URL of another host, and for a path
// that would hold a NUL (percentDecode).
std::string fileOfUri(const std::string& uri);

// Opens the page at its literal path for reading through openInput: the
// descriptor, which the caller closes; -1 after the line
// `cannot render "<page>": <why>` in problems ("no such file" for a file
// that is not there or a name holding a NUL, else inputFault's text), so a
// pipe, a device or a folder is never read nor waited on.
[[nodiscard]] int openPage(const std::string& page, std::vector<std::string>& problems);

// Reads on from the descriptor of `page` (openPage's), appending to bytes,
// until they hold `upTo` bytes or the file ends, room for the file's size
// reserved at once; false after the line `cannot render "<page>": <the
// system's reason>` in problems. Throws std::bad_alloc when the room
// cannot be had.
[[nodiscard]] bool readPage(int fd, const std::string& page, std::string& bytes, std::size_t upTo,
                            std::vector<std::string>& problems);

// Writes every byte to the descriptor, going on after an interrupted
// write; false with errno set.
[[nodiscard]] bool writeAll(int fd, const char* bytes, std::size_t size);

// Writes the file `target` through the file layer's part file (PartFile):
// fill writes the bytes to the part's descriptor and returns false, with
// errno set, when a write fails; the whole page goes under the name or the
// earlier file is kept. False after one line in problems,
// `cannot write "<target>": <the system's reason>`, when the part cannot
// be made or written; the file layer's own line on standard error when the
// commit fails.
[[nodiscard]] bool writePage(const std::string& target, const std::function<bool(int fd)>& fill,
                             std::vector<std::string>& problems);

} // namespace jx_lib
