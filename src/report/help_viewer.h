// Opens a page of the HTML help, optionally at an anchor, in an outside
// viewer program started as a child process with a file URL as its one
// argument. The page is named like a report file: folder, page name, "html".
#pragma once

#include "report/html_report.h"

#include <string>

namespace jx_lib {

// "file:" and the path, percent-encoded (everything but letters, digits,
// "-._~/" becomes %XX), then "#" and the encoded anchor when there is one.
std::string fileUrl(const std::string& path, const std::string& anchor);

class ViewHelp : public HtmlReport {
public:
    // Page help.html in the current working folder; the platform's
    // document opener as viewer.
    ViewHelp();

    // viewer := program with a leading "~" expanded; true.
    bool setViewer(std::string program);
    const std::string& viewer() const { return viewer_; }
    // tag := topic with blanks made '_', then trimmed, then lower-cased.
    void setHtmlTag(const std::string& topic);
    const std::string& htmlTag() const { return tag_; }

    // Starts the viewer on the current page (at the tag, when set) and does
    // not wait for it. True when the viewer runs; false, after one error
    // line naming it, when it could not be started (see childProcess).
    [[nodiscard]] bool showHelp();
    // setHtmlTag(topic), then showHelp().
    [[nodiscard]] bool showHelp(const std::string& topic);
    // Opens page.html of the current folder at the topic, then restores the
    // object's own file name; the result of showHelp().
    [[nodiscard]] bool showHelp(const std::string& page, const std::string& topic);

private:
    std::string tag_;    // anchor within the page; "" none
    std::string viewer_; // program that displays pages
};

} // namespace jx_lib
