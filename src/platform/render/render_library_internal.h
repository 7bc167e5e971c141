// How libxml2 and libxslt are let at files and at the terminal while a page
// is rendered, used only inside platform/render: their messages become
// lines each naming its file, every file they would load by name on their
// own is opened by the renderer at its literal path, and a stylesheet
// reads only files in the folders of its report and of itself, writes
// none and reaches no network.
#pragma once

#include <string>
#include <vector>

struct _xsltTransformContext;

namespace jx_lib {

// While it lives (one at a time, on one thread), every message of libxml2
// and libxslt is a line in problems that names its file, and every file the
// libraries load by name (an xsl:import or xsl:include, a document() call,
// an external entity or DTD) is opened by the guard at the literal path
// its URI names (fileOfUri), as an entry of its folder (openFolderEntry),
// and read from that descriptor, never waited on; one that cannot be read
// adds `cannot read "<file>": <why>`. A file outside the reach of the page at
// work (ReadReach), a file or folder a transformation would write, and
// anything on the network are refused instead, in one line: `cannot read
// "<file>": it is outside the folders of the report and its stylesheet`,
// `cannot write "<file>": a stylesheet writes no file`, `cannot read
// "<uri>": it is no file of this machine`; from then on accessRefused()
// holds and the libraries' messages are dropped, so the refusal is the
// last line said. The libraries' own handlers are back afterwards.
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

// The files the libraries may read while it lives: those directly in the
// folder `page` is named in and in the folder `stylesheet` is named in, a
// file counting as in a folder only when its path names no ".." and it
// opens there as an entry of that folder, a symbolic link followed only
// to another entry of it (a link that leads elsewhere, or resolves
// nowhere, is outside). While none lives, nothing may be read. The reach
// set before is back afterwards.
class ReadReach {
public:
    ReadReach(const std::string& page, const std::string& stylesheet);
    ~ReadReach();
    ReadReach(const ReadReach&) = delete;
    ReadReach& operator=(const ReadReach&) = delete;

private:
    std::vector<std::string> before_;  // the folders of the reach until this one
};

// Whether a file, a folder or the network was refused since the guard
// began; the renderer then renders no more and says nothing further.
[[nodiscard]] bool accessRefused();

// Whether memory ran out in the libraries, or in the guard's own handling
// of them, since the guard began or this was last asked (asking starts
// afresh): what they made meanwhile may lack parts, and their lines about
// it were dropped, so the renderer says it, for the page at work, and
// writes nothing from it.
[[nodiscard]] bool memoryRanOut();

// Holds the transformation to the guard's rules: it writes and makes
// nothing and reads only the files of the reach. False, saying nothing,
// when libxslt cannot take them (out of memory); the transformation must
// then not run.
[[nodiscard]] bool confine(_xsltTransformContext* context);

} // namespace jx_lib
