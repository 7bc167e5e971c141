// The application base's console chores and its folder list.
#include "platform/application.h"

#include "udf/file_name.h"
#include "udf/jx_console.h"

#include <iostream>

#include <unistd.h>

namespace jx_lib {

void PathList::set(const std::string& name, const std::string& folder)
{
    // The copy lets addEndSlash change the folder, so set("WORK", "/tmp/w") stores "/tmp/w/".
    std::string value = folder;
    addEndSlash(value);
    folders[name] = value;
}

void Application::clearScreen() const
{
    // Only a terminal gets the escape sequence, so redirected output contains no control bytes.
    if (!isatty(STDOUT_FILENO))
        return;
    // ESC[H moves the cursor to the top left, then ESC[2J erases the whole screen.
    std::cout << "\033[H\033[2J";
    std::cout.flush();
}

void Application::showBanner()
{
    std::string text = "\n" + appName + " " + version + "\n";
    if (!years.empty() || !author.empty())
        text += "Copyright (c) " + years + " " + author + "\n";
    text += "Built " + buildDate + " " + buildTime + "\n\n";
    display(text);
}

void Application::showVersion(bool)
{
    display(appName + " version " + version + "\n");
}

void Application::showScriptInfo()
{
    display("Type commands at the prompt; a command may span lines. End the input (Ctrl-D) to leave.\n");
}

void Application::createMenu() {}

void Application::doMenuOption(int) {}

bool Application::defaultSettings() { return true; }

} // namespace jx_lib
