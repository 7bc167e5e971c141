// The help viewer: composes a file URL for a help page (and anchor) and
// starts the viewer program on it without waiting. The URL is
// percent-encoded because help folders commonly hold blanks ("Application
// Support") and viewers read such a URL up to the first blank only.
#include "report/help_viewer.h"

#include "udf/file_name.h"
#include "udf/jx_shell.h"
#include "udf/jx_strings.h"

namespace jx_lib {
namespace {

bool keptInUrl(unsigned char c, bool slashKept)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || (slashKept && c == '/');
}

std::string percentEncode(const std::string& text, bool slashKept)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (keptInUrl(u, slashKept)) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

} // namespace

std::string fileUrl(const std::string& path, const std::string& anchor)
{
    std::string url = "file:" + percentEncode(path, true);
    if (!anchor.empty())
        url += "#" + percentEncode(anchor, false);
    return url;
}

ViewHelp::ViewHelp()
{
    name = "help";
    setViewer(defaultDocumentOpener());
}

bool ViewHelp::setViewer(std::string program)
{
    checkHomePath(program);
    viewer_ = program;
    return true;
}

void ViewHelp::setHtmlTag(const std::string& topic)
{
    tag_ = topic;
    if (!tag_.empty())
        tag_ = stringToLower(allTrim(replaceChar(tag_, ' ', '_')));
}

bool ViewHelp::showHelp()
{
    return childProcess(viewer_, fileUrl(createReportFile(), tag_), false) == 0;
}

bool ViewHelp::showHelp(const std::string& topic)
{
    setHtmlTag(topic);
    return showHelp();
}

bool ViewHelp::showHelp(const std::string& page, const std::string& topic)
{
    // The parts themselves are kept, not the composed name, so restoring does
    // not depend on how a name with dots in its folder splits again.
    const std::string savedPath = path;
    const std::string savedName = name;
    const std::string savedExtension = extension;

    std::string folder = path;
    addEndSlash(folder);
    setFileName(folder, page, "html");
    setHtmlTag(topic);
    const bool started = showHelp();

    path = savedPath;
    name = savedName;
    extension = savedExtension;
    return started;
}

} // namespace jx_lib
