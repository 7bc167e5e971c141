// What follows the open project: the view folder and the biology settings
// are bound to a project that is opened or created, and bound to none when
// the user starts afresh.
#include "app/vek_engine.h"

#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "support/project_files.h"
#include "support/test_home.h"
#include "support/verbose_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each test runs with HOME pointed at its own temporary folder, so projects are made under that
// folder's vek/projects and real user settings are never read or written.
class ProjectBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::getenv("HOME");
        setenv("HOME", home_.path().c_str(), 1);
        engine_ = std::make_unique<vek::VekEngine>();
        engine_->defaultSettings();
        // Defaults are loaded and the modified flag is cleared, so each test starts from unchanged
        // program settings.
        engine_->config.modified = false;
    }
    void TearDown() override
    {
        // vek::View and vek::LifeHistory outlive the engine, so starting afresh before the engine
        // is destroyed keeps the last project's paths from leaking into the next test.
        engine_->startFreshProject();
        engine_.reset();
        setenv("HOME", saved_.c_str(), 1);
    }

    std::string projects() const { return home_.path().string() + "/vek/projects"; }

    // Checks all three bindings together; label names the step in any failure message.
    void expectBoundTo(const std::string& name, const std::string& label)
    {
        EXPECT_EQ(vek::View.viewPath, projects() + "/" + name + "/views") << label;
        EXPECT_EQ(vek::LifeHistory.path, projects() + "/" + name) << label;
        EXPECT_EQ(vek::LifeHistory.name, name) << label;
    }

    vek_test::TempDir home_;
    std::unique_ptr<vek::VekEngine> engine_;
    std::string saved_;
    vek_test::VerboseGuard quiet_{false};
};

TEST_F(ProjectBinding, OpenCreateAndStartAfresh)
{
    // The written project names its own view folder, so opening it can be checked against that
    // VIEW_PATH.
    vek_test::writeProject(home_.path().string(), "tiger",
                           "<VIEW_PATH data_type='TEXT' describe='View path'>" + projects() +
                               "/tiger/views</VIEW_PATH>\n");
    ASSERT_TRUE(engine_->openProject("tiger"));
    expectBoundTo("tiger", "opened");
    EXPECT_EQ(engine_->config.get("PROJECT").value, "tiger");

    // Creating a project while tiger is open must rebind everything to the new project.
    ASSERT_TRUE(engine_->createProject("lion"));
    expectBoundTo("lion", "created");
    EXPECT_EQ(engine_->projectName(), "lion");

    engine_->startFreshProject();
    EXPECT_EQ(vek::View.viewPath, "");
    EXPECT_EQ(vek::LifeHistory.path, "");
    EXPECT_EQ(engine_->projectName(), "");
    EXPECT_TRUE(engine_->project.elements.empty());
    EXPECT_FALSE(engine_->project.modified);
}

// A project that cannot be made or opened leaves no project bound, so
// nothing set afterwards lands in the project open before.
TEST_F(ProjectBinding, AProjectThatCannotBeMadeOrOpenedLeavesNoneBound)
{
    vek_test::writeProject(home_.path().string(), "tiger",
                           "<VIEW_PATH data_type='TEXT' describe='View path'>" + projects() +
                               "/tiger/views</VIEW_PATH>\n");
    // Each round starts with tiger bound, so a failure that kept the old binding would show. tiger
    // already exists, a/b is not a single folder name, and no lion project was written.
    for (const char* failing : {"create tiger", "create a/b", "open lion"}) {
        ASSERT_TRUE(engine_->openProject("tiger"));
        const std::string what = failing;
        // substr(7) drops "create ", so "create a/b" passes "a/b" as the project name.
        if (what == "open lion")
            EXPECT_FALSE(engine_->openProject("lion"));
        else
            EXPECT_FALSE(engine_->createProject(what.substr(7)));
        EXPECT_EQ(engine_->projectName(), "") << failing;
        EXPECT_TRUE(engine_->project.elements.empty()) << failing;
        EXPECT_EQ(vek::View.viewPath, "") << failing;
        EXPECT_EQ(vek::LifeHistory.path, "") << failing;
    }
}

} // namespace
