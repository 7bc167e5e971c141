// The application base: the program settings, the named folders and the
// about texts that a program of this kind keeps, and the console chores it
// shares (clearing the screen, the banner, the version and script lines).
// The engine's application class derives from it and fills the texts.
#pragma once

#include "udf/jx_setcfg.h"

#include <map>
#include <string>

namespace jx_lib {

// Named folders, by name in byte-wise order. Every folder set here ends
// in "/".
class PathList {
public:
    // Stores the folder under the name, replacing an earlier one, and
    // appends "/" when it lacks one (an empty folder stays empty).
    void set(const std::string& name, const std::string& folder);
    // The folder of that name; an absent name is added with an empty folder.
    std::string& operator[](const std::string& name) { return folders[name]; }

    std::map<std::string, std::string, map_key<std::string>> folders;  // name -> folder ending in "/"
};

class Application {
public:
    // Empty about texts and folders; program settings as Configuration's
    // default constructor leaves them.
    Application() = default;
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Clears the terminal; writes nothing when standard output is no
    // terminal, so the output of a script can be compared byte for byte.
    void clearScreen() const;

    // The banner: name, version, notice and build time (verbose only).
    virtual void showBanner();
    // The line "<name> version <version>" (verbose only); the base has no
    // credits to add.
    virtual void showVersion(bool credits);
    // How to work at the prompt (verbose only).
    virtual void showScriptInfo();
    // Menus are not used by a command-driven program; both do nothing.
    virtual void createMenu();
    virtual void doMenuOption(int option);
    // Enters the program's default settings; the base has none. True.
    virtual bool defaultSettings();

    // version := the three numbers joined by "." (1, 0, 0 gives "1.0.0").
    void setVersion(int major, int minor, int patch)
    {
        version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    }

    Configuration config;    // the program settings; saved by its destructor when changed
    PathList paths;          // named folders ("APP", "WORK", ...)
    std::string appName;     // the product's name; "" until set
    std::string version;     // version text such as "1.0.2"; "" until set
    std::string years;       // years of the copyright notice; "" until set
    std::string author;      // holder of the copyright notice; "" until set
    std::string buildDate;   // compile date as "Jan 26 2017"; "" until set
    std::string buildTime;   // compile time as "17:05:21"; "" until set
};

} // namespace jx_lib
