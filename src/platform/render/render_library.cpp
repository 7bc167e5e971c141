// The renderer's hold on libxml2 and libxslt while a page is worked on.
//
// Design notes:
// - libxml2 keeps its error handlers per thread, so the collector is per
//   thread too; the external entity loader is one for the process, which is
//   why one guard lives at a time.
// - libxml2 tells a parser error in three lines (the message, the source
//   line, a caret) of which only the first names the file. Its errors are
//   therefore taken whole through the structured handler and made one line
//   each, in libxml2's own form "<file>:<line>: <domain> <level> : <text>",
//   the file read back from the URI the document carries (an ordinary path
//   reads as it is). libxslt tells its messages through the generic handler
//   in pieces; a line is complete at its line end and is prefixed with the
//   file at work, so no line goes out without one.
// - HTML pages are read leniently (HTML_PARSE_NOERROR). That option only
//   silences the parser's own handlers; a structured handler would hear the
//   HTML parser all the same, so its complaints are dropped here, and so
//   are those of the XML parser's code it runs on (a nesting too deep): a
//   fault that stops a page is said by the renderer in its own line.
// - Both libraries load a file by name through the external entity loader
//   (libxslt's document loader, behind xsl:import, xsl:include and
//   document(), goes through it too). Replaced for the guard's life, it
//   opens the literal file the URI names itself and hands libxml2 the
//   descriptor, so no name is decoded by the library, no file is opened
//   by name after its check, no pipe is waited on, and nothing is fetched
//   from the network.
// - A report names its stylesheet, and the stylesheet could otherwise read
//   every file the user can (its imports, document(), the entities of its
//   DTD) into a page the browser opens with the network at hand, and write
//   any file through xsl:document. So the loader reads only files of the
//   reach, the folders the page and its stylesheet are named in, and
//   libxslt's security preferences, for the transformation and as the
//   defaults its compiler checks imports with, forbid every write, every
//   folder made and the network, and read files through the same check.
//   A file is of the reach when it is named directly in one of them, with
//   no "..", and is opened there as an entry of that folder's descriptor
//   (openFolderEntry), a symbolic link followed only to another entry of
//   the same folder; so neither a ".." nor a link leads out, not through
//   /proc either, nor a link put in the entry's place after its check, and
//   a link that resolves nowhere is refused like one leading out. The
//   first refusal is the run's last line: libxslt's own complaints about it
//   would only repeat it.
// - The libraries call back into C++ code that allocates; no exception may
//   cross their C frames, so each callback answers as refused or silent
//   when memory runs out, and notes it. Memory that runs out in the
//   libraries themselves is noted from their error alike; the renderer then
//   says it for the page at work (memoryRanOut) and writes nothing of it.
#include "platform/render/render_library_internal.h"

#include "platform/render/folder_entry_internal.h"
#include "platform/render/render_files_internal.h"
#include "udf/jx_files.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace jx_lib {
namespace {

namespace fs = std::filesystem;

thread_local std::vector<std::string>* collector = nullptr;
thread_local std::string pending;  // a message's pieces until its line end
thread_local std::string atWork;   // the file named in messages that name none; "" for none
// The folders files may be read from, absolute and normal; none: no file.
thread_local std::vector<std::string> reach;
thread_local bool refused = false;  // a file, a folder or the network was refused since the guard began
thread_local bool starved = false;  // memory ran out in the libraries or in a callback since the guard began
// The guard's security preferences; null when libxslt could make none.
thread_local xsltSecurityPrefsPtr rules = nullptr;

xmlExternalEntityLoader previousLoader = nullptr;
xsltSecurityPrefsPtr previousRules = nullptr;

void say(const std::string& line)
{
    if (collector && !refused && !starved)
        collector->push_back(line);
}

// What a callback of the libraries does, kept from letting an exception
// into their C frames: memory that runs out on the way is noted, and the
// callback answers `failed`.
template <typename Result, typename Body>
Result shielded(Result failed, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        starved = true;
        return failed;
    }
}

// Says the refusal, the last line said while the guard lives.
void refuse(const std::string& line)
{
    say(line);
    refused = true;
}

// The folder the path is named in, absolute and normal; "" when the path
// names none.
std::string namedFolder(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    if (error || path.empty())
        return "";
    return absolute.lexically_normal().parent_path().string();
}

// The folder of the reach that the file is named directly in, and its
// entry there; false when it is named in none, through "..", or with a
// NUL. Only the name is read here: where a link at that entry leads is
// openFolderEntry's to find, on the very file it opens.
bool namedInReach(const std::string& file, std::string& folder, std::string& entry)
{
    const fs::path path(file);
    // The system would read a name holding a NUL cut short: another file's.
    if (file.empty() || file.find('\0') != std::string::npos ||
        std::find(path.begin(), path.end(), fs::path("..")) != path.end())
        return false;
    std::error_code error;
    const fs::path normal = fs::absolute(path, error).lexically_normal();
    if (error)
        return false;
    folder = normal.parent_path().string();
    entry = normal.filename().string();
    return !entry.empty() && std::find(reach.begin(), reach.end(), folder) != reach.end();
}

void refuseOutside(const std::string& file)
{
    refuse("cannot read \"" + file + "\": it is outside the folders of the report and its stylesheet");
}

// Refuses the file named outside the reach; true when its name is within
// it, so that it may be opened there.
bool mayRead(const std::string& file, std::string& folder, std::string& entry)
{
    if (refused)
        return false;
    if (namedInReach(file, folder, entry))
        return true;
    refuseOutside(file);
    return false;
}

int checkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* path)
{
    return shielded(0, [&] {
        std::string folder;
        std::string entry;
        return mayRead(path ? path : "", folder, entry) ? 1 : 0;
    });
}

int forbidNetworkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* url)
{
    return shielded(0, [&] {
        refuse("cannot read \"" + std::string(url ? url : "") + "\": it is no file of this machine");
        return 0;
    });
}

void refuseWrite(const std::string& target)
{
    refuse("cannot write \"" + target + "\": a stylesheet writes no file");
}

int forbidNetworkWrite(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* url)
{
    return shielded(0, [&] {
        refuseWrite(url ? url : "");
        return 0;
    });
}

// A relative name is said as the file in the working folder, where libxslt
// would have written it.
int forbidWrite(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* path)
{
    return shielded(0, [&] {
        const std::string target = path ? path : "";
        std::error_code error;
        const fs::path absolute = fs::absolute(fs::path(target), error);
        refuseWrite(error || target.empty() ? target : absolute.string());
        return 0;
    });
}

// The guard's rules; null when libxslt cannot make them.
xsltSecurityPrefsPtr makeRules()
{
    xsltSecurityPrefsPtr made = xsltNewSecurityPrefs();
    if (!made)
        return nullptr;
    if (xsltSetSecurityPrefs(made, XSLT_SECPREF_READ_FILE, checkRead) != 0 ||
        xsltSetSecurityPrefs(made, XSLT_SECPREF_WRITE_FILE, forbidWrite) != 0 ||
        xsltSetSecurityPrefs(made, XSLT_SECPREF_CREATE_DIRECTORY, forbidWrite) != 0 ||
        xsltSetSecurityPrefs(made, XSLT_SECPREF_READ_NETWORK, forbidNetworkRead) != 0 ||
        xsltSetSecurityPrefs(made, XSLT_SECPREF_WRITE_NETWORK, forbidNetworkWrite) != 0) {
        xsltFreeSecurityPrefs(made);
        return nullptr;
    }
    return made;
}

std::string named(const std::string& text) { return atWork.empty() ? text : atWork + ": " + text; }

void collect(void*, const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    pending += buffer;
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        if (end > 0)
            say(named(pending.substr(0, end)));
        pending.erase(0, end + 1);
    }
}

// libxml2's name of the part that found the error, as its own report has it.
const char* domainName(int domain)
{
    switch (domain) {
    case XML_FROM_PARSER:
    case XML_FROM_XPOINTER:
        return "parser ";
    case XML_FROM_NAMESPACE:
        return "namespace ";
    case XML_FROM_DTD:
    case XML_FROM_VALID:
        return "validity ";
    case XML_FROM_MEMORY:
        return "memory ";
    case XML_FROM_OUTPUT:
        return "output ";
    case XML_FROM_IO:
        return "I/O ";
    case XML_FROM_XINCLUDE:
        return "XInclude ";
    case XML_FROM_XPATH:
        return "XPath ";
    case XML_FROM_REGEXP:
        return "regexp ";
    case XML_FROM_XSLT:
        return "XSLT ";
    case XML_FROM_I18N:
        return "encoding ";
    default:
        return "";
    }
}

// Says a message of libxml2's as one line, in its own form.
void sayError(const _xmlError& error)
{
    std::string text = error.message ? error.message : "";
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    const char* level = error.level == XML_ERR_WARNING ? "warning : " : "error : ";
    text = std::string(domainName(error.domain)) + level + text;
    if (!error.file) {
        say(named(text));
        return;
    }
    const std::string file = fileOfUri(error.file);
    say((file.empty() ? std::string(error.file) : file) + ":" + std::to_string(error.line) + ": " + text);
}

// Memory that runs out in the libraries is the renderer's to say, once,
// for the page at work (memoryRanOut); their lines about it are dropped.
void structured(void*, xmlErrorPtr error)
{
    if (error && error->code == XML_ERR_NO_MEMORY)
        starved = true;
    if (!error || error->domain == XML_FROM_HTML ||
        (error->domain == XML_FROM_PARSER && error->ctxt && static_cast<xmlParserCtxtPtr>(error->ctxt)->html))
        return;
    (void)shielded(0, [&] {
        sayError(*error);
        return 0;
    });
}

xmlParserInputPtr loadWithin(const char* url, xmlParserCtxtPtr context)
{
    const std::string uri = url ? url : "";
    if (uri.empty() || refused)
        return nullptr;  // only a public identifier: nothing this renderer reads
    const std::string file = fileOfUri(uri);
    if (file.empty()) {
        refuse("cannot read \"" + uri + "\": it is no file of this machine");
        return nullptr;
    }
    std::string folder;
    std::string entry;
    if (!mayRead(file, folder, entry))
        return nullptr;
    // Opened once, beneath its folder: what libxml2 reads is the file
    // whose place was checked.
    int fd = -1;
    const entry_open opened = openFolderEntry(folder, entry, fd);
    if (opened == entry_open::outside) {
        refuseOutside(file);
        return nullptr;
    }
    if (opened == entry_open::failed) {
        const int error = errno;
        say("cannot read \"" + file + "\": " + inputFault(error));
        return nullptr;
    }
    // The buffer closes the descriptor when libxml2 is done with it.
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateFd(fd, XML_CHAR_ENCODING_NONE);
    if (!buffer) {
        ::close(fd);
        return nullptr;
    }
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // The URI as given is the document's base, for the references in it.
    input->filename = reinterpret_cast<const char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(uri.c_str())));
    return input;
}

xmlParserInputPtr loadLiteral(const char* url, const char*, xmlParserCtxtPtr context)
{
    return shielded(static_cast<xmlParserInputPtr>(nullptr), [&] { return loadWithin(url, context); });
}

} // namespace

LibraryGuard::LibraryGuard(std::vector<std::string>& problems)
{
    collector = &problems;
    pending.clear();
    atWork.clear();
    reach.clear();
    refused = false;
    starved = false;
    xmlSetGenericErrorFunc(nullptr, collect);
    xsltSetGenericErrorFunc(nullptr, collect);
    xmlSetStructuredErrorFunc(nullptr, structured);
    previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(loadLiteral);
    // libxslt checks an import or include with its default rules only.
    rules = makeRules();
    previousRules = xsltGetDefaultSecurityPrefs();
    xsltSetDefaultSecurityPrefs(rules);
}

LibraryGuard::~LibraryGuard()
{
    if (!pending.empty())
        say(named(pending));
    pending.clear();
    atWork.clear();
    reach.clear();
    collector = nullptr;
    xsltSetDefaultSecurityPrefs(previousRules);
    if (rules)
        xsltFreeSecurityPrefs(rules);
    rules = nullptr;
    xmlSetExternalEntityLoader(previousLoader);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
}

FileAtWork::FileAtWork(const std::string& file) : before_(atWork) { atWork = file; }

FileAtWork::~FileAtWork() { atWork = before_; }

ReadReach::ReadReach(const std::string& page, const std::string& stylesheet) : before_(reach)
{
    reach.clear();
    for (const std::string& folder : {namedFolder(page), namedFolder(stylesheet)})
        if (!folder.empty())
            reach.push_back(folder);
}

ReadReach::~ReadReach() { reach = before_; }

bool accessRefused() { return refused; }

bool memoryRanOut() { return std::exchange(starved, false); }

bool confine(xsltTransformContextPtr context)
{
    return rules && xsltSetCtxtSecurityPrefs(rules, context) == 0;
}

} // namespace jx_lib
