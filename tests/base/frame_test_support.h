// Guards for the settings and report tests of the studbook model: a pinned
// "now" in UTC (so dates written into files are known), the working folder
// given back after code that changes it, and settings files read back as a
// key map.
#pragma once

#include "udf/jx_datetime.h"
#include "udf/jx_setcfg.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace frame_test {

// 2019-03-05 14:07:09 UTC, day number 2458548.
inline constexpr std::time_t kPinnedNow = 1551794829;
inline std::time_t pinnedNow() { return kPinnedNow; }

// Pins the clock and the zone (UTC) and keeps the date format and time flag;
// all come back at the end of the scope.
class PinnedToday {
public:
    PinnedToday()
    {
        if (const char* tz = std::getenv("TZ")) {
            hadTz_ = true;
            savedTz_ = tz;
        }
        setenv("TZ", "UTC0", 1);
        tzset();
        jx_lib::setTodayClock(pinnedNow);
    }
    ~PinnedToday()
    {
        jx_lib::setTodayClock(nullptr);
        jx_lib::setDateTimeFormat(saved_.dateFormat, saved_.monthFormat, saved_.dateSeparator,
                                  saved_.dateTimeSeparator, saved_.timeSeparator, saved_.useTime);
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    PinnedToday(const PinnedToday&) = delete;
    PinnedToday& operator=(const PinnedToday&) = delete;

private:
    jx_lib::date_time_set saved_ = jx_lib::getDateTimeFormat();
    bool hadTz_ = false;
    std::string savedTz_;
};

// Gives the working folder back at the end of the scope.
class WorkingFolder {
public:
    WorkingFolder() = default;
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path saved_ = std::filesystem::current_path();
};

// The keys of a settings file as a fresh store reads them.
inline jx_lib::config_map readSettings(const std::string& file)
{
    jx_lib::Configuration reader;
    std::string copy = file;
    reader.path = std::filesystem::path(copy).parent_path().string();
    reader.name = std::filesystem::path(copy).stem().string();
    reader.extension = std::filesystem::path(copy).extension().string().substr(1);
    (void)reader.load();
    reader.modified = false;
    return reader.elements;
}

} // namespace frame_test
