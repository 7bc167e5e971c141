// Headless Chromium for the tests that check a page as a browser shows it:
// the page's document after Chromium loaded it and ran its scripts.
#pragma once

#include "support/test_home.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace vek_test {

inline const char* const kChromium = "/usr/bin/chromium";

inline std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The document of the page at the absolute path page ("" when Chromium did
// not run), loaded with Chromium's further flags, if any. Every load has a
// profile of its own: a Chromium still closing holds its profile, and a
// second one started on it hands the page over and prints nothing.
inline std::string dumpDom(const std::string& page, const std::string& flags = "")
{
    TempDir folder;
    const std::string profile = folder.path().string();
    // The sandbox cannot start as root (CI); it is not a file-access flag.
    const std::string command = std::string(kChromium) + " --headless" + (geteuid() == 0 ? " --no-sandbox" : "") +
                                " --user-data-dir=" + shellQuoted(profile) + (flags.empty() ? "" : " " + flags) +
                                " --dump-dom " + shellQuoted("file://" + page) + " 2>/dev/null";
    std::string dom;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            dom.append(buffer, got);
        pclose(pipe);
    }
    return dom;
}

} // namespace vek_test
