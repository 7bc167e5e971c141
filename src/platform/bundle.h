// Where the program finds the data files shipped beside it: the bundle
// folder (APP, holding Resources/ with the help pages, the syntax file, the
// report template and the import's setup scripts) and the folder of the
// studbook setup script. Both come from the build and can be moved by the
// environment, so a test or an installed copy needs no fixed system folder.
#pragma once

#include <string>

namespace jx_lib {

// VEK_APP_DIR from the environment when set and not empty, else the folder
// the build was configured with (the build tree by default). No final "/".
std::string bundleFolder();

// VEK_SQL_DIR from the environment when set and not empty, else the folder
// the build was configured with (Resources/sql of the bundle by default).
// No final "/".
std::string sqlFolder();

// The program's default browser: vekopen in bin/ of the bundle folder, which
// renders report pages before the desktop's opener shows them.
std::string reportOpener();

} // namespace jx_lib
