// The state of a folder tree as text, to show that a program only read it:
// a comparison before and after catches any file written, made, removed or
// touched, also as root, where permission bits stop no write. Beside it the
// plain list of a folder's names.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vek_test {

// One line per entry below the folder (the folder itself first), sorted by
// path: the path relative to the folder, the kind ('d' a folder, 'f'
// anything else), the size and the modification time in nanoseconds.
inline std::string folderState(const std::filesystem::path& folder)
{
    const auto line = [&](const std::filesystem::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return path.string() + " missing\n";
        const auto nanoseconds = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        return path.lexically_relative(folder).string() + " " + (S_ISDIR(info.st_mode) ? "d " : "f ") +
               std::to_string(info.st_size) + " " + std::to_string(nanoseconds) + "\n";
    };
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        lines.push_back(line(entry.path()));
    std::sort(lines.begin(), lines.end());
    std::string text = line(folder);
    for (const std::string& entry : lines)
        text += entry;
    return text;
}

// The names in a folder (not below it), sorted, joined by blanks.
inline std::string folderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

} // namespace vek_test
