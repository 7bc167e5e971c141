// Project files written by hand for the tests of the program: a project's
// settings file in its folder below <home>/vek/projects, and the program
// settings naming the last project.
#pragma once

#include "support/test_home.h"

#include <filesystem>
#include <string>

namespace vek_test {

// <home>/vek/projects/<project>/<name>.project holding the keys given as
// XML lines, with the project's views folder; the name is the project
// argument's last part without its extension ("tiger.old" names tiger).
inline void writeProject(const std::string& home, const std::string& project, const std::string& keys)
{
    const std::string folder = home + "/vek/projects/" + project;
    std::filesystem::create_directories(folder + "/views");
    writeFile(folder + "/" + std::filesystem::path(project).stem().string() + ".project",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='PROJECT'>\n" + keys +
                  "</CONFIGURATION>\n");
}

// config.xml in the settings folder, naming the project as the last one.
inline void writeLastProject(const std::string& home, const std::string& name)
{
    const std::string folder = home + "/Library/Application Support/vek";
    std::filesystem::create_directories(folder);
    writeFile(folder + "/config.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
                                      "<PROJECT data_type='TEXT' describe='Name of project'>" +
                                          name + "</PROJECT>\n</CONFIGURATION>\n");
}

} // namespace vek_test
