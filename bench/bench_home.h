// The home a timing program sets up for the whole program: the project
// "bench" on the studbook bench.studbook, opened as the last project.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

inline void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Writes the project "bench" with its views folder and makes it the last
// project; `keys` are further TEXT keys of the project (EXPORT_PATH and the
// like), each with its value.
inline void writeBenchProject(const std::filesystem::path& home,
                              const std::initializer_list<std::pair<const char*, std::string>>& keys = {})
{
    const std::string key = "data_type='TEXT' describe='x'";
    std::string more;
    for (const auto& [name, value] : keys)
        more += std::string("<") + name + " " + key + ">" + value + "</" + name + ">\n";
    writeText(home / "vek/projects/bench/bench.project",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='PROJECT'>\n"
              "<DB_SYSTEM " + key + ">SQLITE3</DB_SYSTEM>\n<STUDBOOK " + key + ">bench.studbook</STUDBOOK>\n"
              "<STUDBOOK_FORMAT " + key + ">SPARKS</STUDBOOK_FORMAT>\n"
              "<STUDBOOK_PATH " + key + ">" + (home / "vek/studbooks").string() + "</STUDBOOK_PATH>\n"
              "<LOAD_LOCATION data_type='BOOLEAN' describe='x'>TRUE</LOAD_LOCATION>\n"
              "<VIEW_PATH " + key + ">" + (home / "vek/projects/bench/views").string() + "</VIEW_PATH>\n" + more +
              "</CONFIGURATION>\n");
    std::filesystem::create_directories(home / "vek/projects/bench/views");
    writeText(home / "Library/Application Support/vek/config.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION type='SYSTEM'>\n"
              "<PROJECT " + key + ">bench</PROJECT>\n</CONFIGURATION>\n");
}
