// The command engine: the one object of the program on which every command
// acts. It adds the work folders, the program's defaults, the bootstrap
// settings of the age tables, the start-up displays and the report and
// project indexes written at exit.
#pragma once

#include "app/vek_application.h"

#include <cstdint>
#include <string>

namespace vek {

class VekEngine : public VekApplication {
public:
    // Reads HOME: the work folder HOME/vek/ (created with its folders
    // studbooks, projects, report and scripts only when it is missing) and
    // the settings file config.xml in HOME/Library/Application Support/vek
    // (created with its parents). Without HOME nothing is created and
    // hasHome() is false.
    VekEngine();
    // Rewrites the open project's report index (when a project is named)
    // and the project index, unless HOME was missing.
    ~VekEngine() override;

    void showBanner() override;
    // "Project  : " and the last project, "Studbook : " and the open
    // project's studbook and database system (verbose only).
    void showStudbook();

    // Enters the program's defaults (APP first, then the keys). True.
    bool defaultSettings() override;

    // Rewrites ~/vek/projects/<project>/reports.xml from the XML reports of
    // the project's REPORT_PATH. True when written or when the report folder
    // cannot be listed; false when it holds no report or the index cannot be
    // written (an existing index then stays).
    bool reportList();
    // Rewrites ~/vek/projects/projects.xml from the folders there. True when
    // written or when the folder cannot be listed; false when it holds no
    // folder or the index cannot be written.
    bool projectList();

    // resamples := count. False, after one error line, for a negative count;
    // the setting stays.
    [[nodiscard]] bool setResamples(std::int64_t count);

    // Whether HOME was set when the engine was built; without it the program
    // must not start.
    bool hasHome() const { return !home_.empty(); }

    bool bootstrap = true;          // whether the fecundity and mortality tables resample
    std::uint64_t resamples = 999;  // resamples of those tables

private:
    std::string home_;  // HOME at construction; "" when unset or empty
};

} // namespace vek
