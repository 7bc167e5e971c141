// The fixture of the application tests that run on the generated studbook
// LEOPARD: a home holding it imported once per suite, and for each test a
// fresh engine, with no studbook loaded, whose open project (named, never
// saved) names it and sends its reports and exports into folders of its own.
#pragma once

#include "app/vek_engine.h"
#include "studbook/vekspatial.h"

#include "support/leopard_studbook.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vek_test {

class LeopardEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new TempDir;
        std::string why;
        ASSERT_TRUE(importLeopard(home_->path().string(), why)) << why;
    }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }

    void SetUp() override
    {
        saved_ = std::getenv("HOME");
        setenv("HOME", home_->path().c_str(), 1);
        engine_ = std::make_unique<vek::VekEngine>();
        (void)engine_->defaultSettings();  // the bundle folder APP, as main enters it
        vek::resetStudbook("");  // no studbook of an earlier test stays loaded
        useProject("SQLITE3", "SPARKS", "leopard.studbook");
        std::filesystem::create_directories(reports());
        std::filesystem::create_directories(exports());
        (void)engine_->project.set("REPORT_PATH", reports());
        (void)engine_->project.set("EXPORT_PATH", exports());
    }
    void TearDown() override
    {
        engine_->project.modified = false;
        engine_->project.projectName.clear();
        engine_->config.modified = false;
        engine_.reset();
        setenv("HOME", saved_.c_str(), 1);
    }

    void useProject(const std::string& dbSystem, const std::string& format, const std::string& studbook)
    {
        vek::Project& project = engine_->project;
        project.setName("leopard");
        (void)project.set("DB_SYSTEM", dbSystem);
        (void)project.set("STUDBOOK_FORMAT", format);
        (void)project.set("STUDBOOK", studbook);
        (void)project.set("STUDBOOK_PATH", home_->file("vek/studbooks"));
        (void)project.set("LOAD_LOCATION", "TRUE");
    }

    // Loads with verbose output, capturing it.
    bool load(Captured& output)
    {
        VerboseGuard verbose(true);
        bool ok = false;
        output = capture([&] { ok = engine_->loadStudbook(); });
        return ok;
    }

    // Loads quietly; a failure fails the test.
    void loadQuietly()
    {
        Captured output;
        ASSERT_TRUE(load(output)) << output.err;
    }

    // The folders REPORT_PATH and EXPORT_PATH name, new for every test.
    std::string reports() const { return out_.file("reports"); }
    std::string exports() const { return out_.file("export"); }

    static inline TempDir* home_ = nullptr;
    std::unique_ptr<vek::VekEngine> engine_;
    std::string saved_;
    TempDir out_;
};

} // namespace vek_test
