// sparks_generator: writes a generated SPARKS studbook (six dBase tables in a
// folder named after the studbook) and its truth file into a folder.
//
// Usage: sparks_generator [--name NAME] [--seed N] [--first-year Y]
//        [--last-year Y] [--founders N] [--sites N] [--capacity N] FOLDER
// Any other argument starting with '-' (--help, -h) prints the usage and
// ends with 2.
#include "sparks_generator.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

namespace {

bool number(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    const auto [rest, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && rest == end;
}

int usage()
{
    std::cerr << "usage: sparks_generator [--name NAME] [--seed N] [--first-year Y] [--last-year Y]"
                 " [--founders N] [--sites N] [--capacity N] FOLDER"
              << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    sparks_gen::generator_settings settings;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // An option it does not know ("-h", say) is no folder to write into.
        if (option.starts_with("-") && !option.starts_with("--"))
            return usage();
        if (!option.starts_with("--")) {
            if (!folder.empty())
                return usage();
            folder = option;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        int n = 0;
        if (option == "--name")
            settings.studbook = value;
        else if (!number(value, n))
            return usage();
        else if (option == "--seed" && n >= 0)
            settings.seed = static_cast<std::uint32_t>(n);
        else if (option == "--first-year")
            settings.firstYear = n;
        else if (option == "--last-year")
            settings.lastYear = n;
        else if (option == "--founders")
            settings.founders = n;
        else if (option == "--sites")
            settings.sites = n;
        else if (option == "--capacity")
            settings.capacity = n;
        else
            return usage();
    }
    if (folder.empty())
        return usage();
    sparks_gen::generator_totals totals;
    std::string error;
    if (!sparks_gen::generateSparks(settings, folder, totals, error)) {
        std::cerr << error << std::endl;
        return 1;
    }
    std::cout << settings.studbook << ": " << totals.animals << " animals, " << totals.events << " events ("
              << totals.siteEvents << " at sites, " << totals.managementEvents << " of programmes)" << std::endl;
    return 0;
}
