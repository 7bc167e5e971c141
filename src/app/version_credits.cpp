// The credits of the version command. The versions are asked of the
// libraries loaded into this process, so the text names what the program
// actually runs with, not what it was built against.
#include "app/vek_application.h"

#include <expat.h>
#include <sqlite3.h>
#include <zlib.h>

namespace vek {

std::string versionCredits()
{
    const XML_Expat_Version expat = XML_ExpatVersionInfo();
    const std::string expatVersion =
        std::to_string(expat.major) + "." + std::to_string(expat.minor) + "." + std::to_string(expat.micro);
    std::string text = "This program uses the following external software:\n";
    text += "[Expat " + expatVersion + "]\n";
    text += "Copyright (c) 1998-2000 Thai Open Source Software Center Ltd and Clark Cooper\n";
    text += "Copyright (c) 2001 and later the Expat maintainers\n";
    text += "Expat is free software, distributed under the MIT license.\n";
    text += "[XMLParser]\n";
    text += "The event interface of this program's XML reading, written over Expat.\n";
    text += "[SQLite " + std::string(sqlite3_libversion()) + "]\n";
    text += "SQLite is in the public domain (https://www.sqlite.org).\n";
    text += "[ZLIB library " + std::string(zlibVersion()) + "]\n";
    text += "Copyright (C) Jean-loup Gailly and Mark Adler.\n";
    return text;
}

} // namespace vek
