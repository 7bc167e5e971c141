// Support of the settings and report tests of the studbook model: a pinned
// "now" in UTC (so dates written into files are known), the working folder
// given back after code that changes it, settings files read back and
// checked key by key, and a tiny analysis reported through the frame.
#pragma once

#include "base/vekanalysis.h"
#include "base/vekreport.h"
#include "udf/jx_datetime.h"
#include "udf/jx_setcfg.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// One key as a settings file holds it.
struct KeyText {
    std::string key;
    std::string type;
    std::string value;
    std::string describe;
};

// Each key is in the map with that type, value and description.
inline void expectKeys(const jx_lib::config_map& keys, const std::vector<KeyText>& expected)
{
    for (const auto& k : expected) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(keys.count(k.key));
        EXPECT_EQ(keys.at(k.key).type, k.type);
        EXPECT_EQ(keys.at(k.key).value, k.value);
        EXPECT_EQ(keys.at(k.key).description, k.describe);
    }
}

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


// A tiny analysis: two records and one frequency group, reported through
// the frame exactly as every analysis does it.
class TinyAnalysis : public vek::Analysis {
public:
    TinyAnalysis()
    {
        title = "Tiny analysis";
        reportName = "tiny";
        writer.styleSheet = "tiny.xsl";
        writer.groupName = "Tiny group";
    }
    bool analyse()
    {
        records = 2;
        return true;
    }
    void reportXml() override
    {
        writer.setFileName(reportPath, reportFileName(), "xml");
        writer.title = title;
        begun = writer.beginReport();
        writer.writeView(atMonitorDate, false);
        writer.writeUserView();
        writer.writeRecords(records);
        writer.openResultTable();
        writer.writeFrequency(1, 3, 0.25);
        writer.closeResultTable();
        ended = writer.endReport(secondsUsed());
    }

    vek::ReportWriter writer;
    bool atMonitorDate = false;  // the view block's form
    bool begun = false;          // what beginReport answered
    bool ended = false;          // what endReport answered
};

// The text with every TIMEUSED value replaced by "#".
inline std::string maskTime(const std::string& text)
{
    static const std::regex timeUsed(R"((<TIMEUSED describe="Time used">)[0-9.]+(</TIMEUSED>))");
    return std::regex_replace(text, timeUsed, "$1#$2");
}

} // namespace frame_test
