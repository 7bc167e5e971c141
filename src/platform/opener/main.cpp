// vekopen: the program's default browser. Browsers no longer apply XSLT to
// local files, so this renders the page it is handed (and the indexes and
// reports below it) into HTML beside the sources and hands the rendered page
// to the desktop's own opener. A URL that names no file of this machine
// goes to the opener as it came. A page it cannot render (it or its
// stylesheet cannot be read, or is no regular file) opens nothing: the run
// ends with status 1. So does an opener that cannot be started or ends with
// a failing status, the rendered pages left in place. What failed is said
// on standard error, one line each, naming its file or the opener; memory
// that runs out ends the run with status 1 too, said as the page that
// could not be read for it, never as an abort.
#include "platform/render/page_render.h"
#include "report/help_viewer.h"
#include "udf/jx_shell.h"
#include "udf/jx_strings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

// What main does, once its argument is known; any std::bad_alloc is main's.
int openUrl(const std::string& url, const std::string& page)
{
    std::string target = url;
    if (!page.empty()) {
        std::vector<std::string> problems;
        std::string rendered;
        const bool ok = jx_lib::renderPage(page, rendered, problems);
        for (const std::string& problem : problems)
            std::cerr << problem << '\n';
        if (!ok)
            return 1;
        const std::size_t anchor = url.find('#');
        target = jx_lib::fileUrl(rendered, "") + (anchor == std::string::npos ? "" : url.substr(anchor));
    }
    std::string why;
    if (!jx_lib::runToEnd(jx_lib::defaultDocumentOpener(), target, why)) {
        std::cerr << why << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: vekopen URL\n";
        return 2;
    }
    const std::string url = argv[1];
    const std::string page = jx_lib::urlPath(url);
    // Made before anything large is held, so the line can still be said
    // when memory has run out.
    const std::string shortOfMemory =
        "cannot read \"" + jx_lib::escapeControls(page.empty() ? url : page) + "\": " + std::strerror(ENOMEM) + "\n";
    try {
        return openUrl(url, page);
    } catch (const std::bad_alloc&) {
        std::fputs(shortOfMemory.c_str(), stderr);
        return 1;
    }
}
