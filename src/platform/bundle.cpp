// The bundle and SQL folders: the build's choice unless the environment
// names another one.
#include "platform/bundle.h"

#include <cstdlib>

namespace jx_lib {
namespace {

std::string folderSetting(const char* variable, const char* built)
{
    const char* value = std::getenv(variable);
    std::string folder = (value && *value) ? value : built;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string bundleFolder() { return folderSetting("VEK_APP_DIR", VEK_APP_FOLDER); }

std::string reportOpener() { return bundleFolder() + "/bin/vekopen"; }

std::string sqlFolder() { return folderSetting("VEK_SQL_DIR", VEK_SQL_FOLDER); }

} // namespace jx_lib
