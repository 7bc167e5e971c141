// How libxml2 and libxslt are let at files and at the terminal while a page
// is rendered, used only inside platform/render: their messages become
// lines each naming its file, and every file they would load by name on
// their own is opened by the renderer at its literal path.
#pragma once

#include <string>
#include <vector>

namespace jx_lib {

// While it lives (one at a time, on one thread), every message of libxml2
// and libxslt is a line in problems that names its file, and every file the
// libraries load by name (an xsl:import or xsl:include, a document() call,
// an external entity or DTD) is read through openInput at the literal path
// its URI names (fileOfUri), never waited on; one that cannot be read adds
// `cannot read "<file>": <why>`. The libraries' own handlers are back
// afterwards.
class LibraryGuard {
public:
    explicit LibraryGuard(std::vector<std::string>& problems);
    ~LibraryGuard();
    LibraryGuard(const LibraryGuard&) = delete;
    LibraryGuard& operator=(const LibraryGuard&) = delete;
};

// Names `file` in the libraries' messages that name none of their own, for
// as long as it lives; the file named before is named again afterwards.
class FileAtWork {
public:
    explicit FileAtWork(const std::string& file);
    ~FileAtWork();
    FileAtWork(const FileAtWork&) = delete;
    FileAtWork& operator=(const FileAtWork&) = delete;

private:
    std::string before_;  // the file named until this one; "" for none
};

} // namespace jx_lib
