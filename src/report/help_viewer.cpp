// The help viewer: composes a file URL for a help page (and anchor) and
// starts the viewer program on it without waiting. The URL is
// percent-encoded because help folders commonly hold blanks ("Application
// Support") and viewers read such a URL up to the first blank only.
#include "report/help_viewer.h"

#include "udf/file_name.h"
#include "udf/jx_shell.h"
#include "udf/jx_strings.h"
#include "udf/uri_text.h"

namespace jx_lib {

std::string fileUrl(const std::string& path, const std::string& anchor)
{
    std::string url = "file:" + percentEncode(path, "/");
    if (!anchor.empty())
        url += "#" + percentEncode(anchor);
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
