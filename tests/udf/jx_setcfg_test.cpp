// Tests of the settings store: key handling, the exact file it writes, the
// rules by which it reads hand-written files, the round trip of every kind
// of text, backups, broken files that are never written over, failures
// and the listing.
#include "udf/jx_setcfg.h"

#include "udf/jx_console.h"
#include "udf/jx_datetime.h"
#include "udf/jx_files.h"

#include "support/console_checks.h"
#include "support/file_size_limit.h"
#include "support/folder_state.h"
#include "support/link_rules.h"
#include "support/ordinary_user.h"
#include "support/test_home.h"
#include "support/xml_blocks.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::FileSizeLimit;
using vek_test::capture;
using vek_test::readFile;
using vek_test::writeFile;

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A store whose file is dir/name.xml.
void placeIn(Configuration& config, const vek_test::TempDir& dir, const std::string& name)
{
    config.path = dir.path().string();
    config.name = name;
    config.extension = "xml";
}

// A fixed update stamp, so that saved files do not depend on the clock.
void pinUpdate(Configuration& config)
{
    EXPECT_TRUE(config.set("UPDATE", "DATE", "2019-03-05 14:30:15", "Date of update in ISO9601"));
}

// Saves KEY = "new", with a backup, into dir's settings (dir/name.xml) as
// whoever runs it (in a child: no assertions): "saved" or "not saved", a
// line feed, and what the save said.
std::string saveChangedKey(const vek_test::TempDir& dir, const std::string& name = "settings")
{
    Configuration config;
    placeIn(config, dir, name);
    config.backup = true;
    (void)config.set("UPDATE", "DATE", "2019-03-05 14:30:15", "Date of update in ISO9601");
    (void)config.set("KEY", "TEXT", "new", "k");
    bool saved = false;
    const auto out = capture([&] { saved = config.save(); });
    config.modified = false;
    return std::string(saved ? "saved" : "not saved") + "\n" + out.err;
}

bool sameElement(const ConfigElement& a, const ConfigElement& b)
{
    return a.value == b.value && a.type == b.type && a.description == b.description;
}

// The hidden files of the folder: what a write in progress or given up on
// would leave.
std::vector<std::string> hiddenFiles(const vek_test::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().front() == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(Configuration, AdjustKeyTrimsUpperCasesAndJoinsWords)
{
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"  work path ", "WORK_PATH"}, {"work_path", "WORK_PATH"}, {"a b  c", "A_B__C"},
        {"\t x \n", "X"},             {"", ""},                   {"Zoo-1.2", "ZOO-1.2"},
        {"caf\xC3\xA9", "CAF\xC3\xA9"},
    };
    for (const auto& c : cases) {
        std::string key = c.key;
        Configuration::adjustKey(key);
        EXPECT_EQ(key, c.expected) << '"' << c.key << '"';
    }
}

TEST(Configuration, MapKeyOrdersBytesAsUnsignedAndShorterFirst)
{
    struct Case {
        const char* a;
        const char* b;
    } ordered[] = {
        {"PROJECT", "PROJECT_PATH"}, {"B", "_"}, {"_", "a"}, {"Z", "a"}, {"z", "\xC3\xA9"}, {"", "A"},
    };
    const map_key<std::string> less;
    for (const auto& c : ordered) {
        EXPECT_TRUE(less(c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE(less(c.b, c.a)) << c.b << " < " << c.a;
    }
    EXPECT_FALSE(less("A", "A"));
}

TEST(Configuration, ConstructorsSetTheDocumentedDefaults)
{
    const Configuration system;
    EXPECT_EQ(system.type, "SYSTEM");
    EXPECT_EQ(system.path, "");
    EXPECT_EQ(system.name, "config");
    EXPECT_EQ(system.extension, "xml");
    EXPECT_TRUE(system.elements.empty());
    EXPECT_FALSE(system.modified);
    EXPECT_TRUE(system.backup);
    EXPECT_EQ(system.getConfigurationFile(), "config.xml");

    const Configuration view("VIEW", "males");
    EXPECT_EQ(view.type, "VIEW");
    EXPECT_EQ(view.name, "males");
    EXPECT_EQ(view.extension, "cfg");
    EXPECT_EQ(view.path, "");
    EXPECT_FALSE(view.modified);
    EXPECT_TRUE(view.backup);

    const ConfigElement element;
    EXPECT_TRUE(sameElement(element, ConfigElement{"", "TEXT", ""}));
}

TEST(Configuration, SetAndGetUseTheAdjustedKey)
{
    Configuration config;
    EXPECT_TRUE(config.set("  work path ", "/data"));
    EXPECT_TRUE(config.modified);
    EXPECT_TRUE(sameElement(config.get("work_path"), ConfigElement{"/data", "TEXT", "  work path "}));
    EXPECT_EQ(config.elements.count("WORK_PATH"), 1U);

    // A known key keeps its type and description.
    EXPECT_TRUE(config.set("AGE", "INTEGER", "3", "Age in years"));
    EXPECT_TRUE(config.set("age", "4"));
    EXPECT_TRUE(sameElement(config.get("AGE"), ConfigElement{"4", "INTEGER", "Age in years"}));

    // The whole element replaces the old one.
    EXPECT_TRUE(config.set(" age", ConfigElement{"5", "REAL", "Other"}));
    EXPECT_TRUE(sameElement(config.get("Age"), ConfigElement{"5", "REAL", "Other"}));

    // An absent key reads as the default element and is not added.
    config.modified = false;
    EXPECT_TRUE(sameElement(config.get("missing"), ConfigElement{"", "TEXT", ""}));
    EXPECT_EQ(config.elements.count("MISSING"), 0U);
    EXPECT_FALSE(config.modified);
}

TEST(Configuration, KeysThatCannotNameAnElementAreRefused)
{
    const char* keys[] = {"", "   ", "1st", "a&b", "a<b", "x'y", "configuration", "caf\xC3\xA9", "a/b", "-a"};
    for (const char* key : keys) {
        for (const bool verbose : {true, false}) {
            VerboseGuard guard(verbose);
            Configuration config;
            bool stored = true;
            const auto out = capture([&] {
                stored = config.set(key, "v") || config.set(key, "TEXT", "v", "d") || config.set(key, ConfigElement{});
            });
            EXPECT_FALSE(stored) << key;
            EXPECT_TRUE(config.elements.empty()) << key;
            EXPECT_FALSE(config.modified) << key;
            EXPECT_EQ(out.out, "") << key;
            // The refusal is said whether or not output is verbose.
            std::string adjusted = key;
            Configuration::adjustKey(adjusted);
            const std::string line =
                "ERROR: cannot store setting \"" + adjusted +
                "\": a key starts with a letter or \"_\", holds only letters, digits, \"_\", \"-\", \".\" and "
                "\":\", and is not CONFIGURATION\n";
            EXPECT_EQ(out.err, line + line + line) << key;
        }
    }
    for (const char* key : {"_x", "A", "a.b-c:d_9"})
        EXPECT_TRUE(Configuration::isValidKey(key)) << key;
}

TEST(Configuration, GetConfigurationFileComposesPathNameAndExtension)
{
    const std::string home = vek_test::homeDir().string();
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        std::string expected;
    } cases[] = {
        {"", "config", "xml", "config.xml"},
        {"~/vek", "config", "xml", home + "/vek/config.xml"},
        {"/data/", "lion", "project", "/data/lion.project"},
        {"/data", "lion", "", "/data/lion"},
        {"/data", "", "xml", ""},
        {"  ~\\x", "v", "view", home + "/x/v.view"},
    };
    for (const auto& c : cases) {
        Configuration config;
        config.path = c.path;
        config.name = c.name;
        config.extension = c.extension;
        EXPECT_EQ(config.getConfigurationFile(), c.expected) << c.path << "|" << c.name << "|" << c.extension;
    }
}

TEST(Configuration, SaveWritesOneLinePerKeyInByteOrder)
{
    vek_test::TempDir dir;
    Configuration config;
    placeIn(config, dir, "settings");
    pinUpdate(config);
    EXPECT_TRUE(config.set("b", "TEXT", "2", "Second"));
    EXPECT_TRUE(config.set("a", "INTEGER", "1", "First"));
    EXPECT_TRUE(config.set("PROJECT_PATH", "TEXT", "~/p", "Project folder"));
    EXPECT_TRUE(config.set("PROJECT", "TEXT", "lion", ""));
    EXPECT_TRUE(config.save());
    EXPECT_FALSE(config.modified);
    EXPECT_FALSE(std::filesystem::exists(config.getConfigurationFile() + "~new"));
    EXPECT_EQ(readFile(config.getConfigurationFile()),
              declaration +
                  "<CONFIGURATION type='SYSTEM'>\n"
                  "<A data_type='INTEGER' describe='First'>1</A>\n"
                  "<B data_type='TEXT' describe='Second'>2</B>\n"
                  "<PROJECT data_type='TEXT' describe=''>lion</PROJECT>\n"
                  "<PROJECT_PATH data_type='TEXT' describe='Project folder'>~/p</PROJECT_PATH>\n"
                  "<UPDATE data_type='DATE' describe='Date of update in ISO9601'>2019-03-05 14:30:15</UPDATE>\n"
                  "</CONFIGURATION>\n");
}

TEST(Configuration, FirstSaveStampsTheUpdateWithDateAndTime)
{
    vek_test::TempDir dir;
    const bool savedFlag = isUseTime();
    setUseTime(false);
    Configuration config;
    placeIn(config, dir, "stamp");
    EXPECT_TRUE(config.set("KEY", "v"));
    EXPECT_TRUE(config.save());
    EXPECT_FALSE(isUseTime());  // the time flag is given back
    const ConfigElement update = config.get("UPDATE");
    EXPECT_EQ(update.type, "DATE");
    EXPECT_EQ(update.description, "Date of update in ISO9601");
    EXPECT_TRUE(std::regex_match(update.value, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << update.value;
    setUseTime(savedFlag);

    // A stamp already there is kept by later saves.
    config.elements["UPDATE"].value = "2001-02-03 04:05:06";
    EXPECT_TRUE(config.save());
    EXPECT_EQ(config.get("UPDATE").value, "2001-02-03 04:05:06");
    EXPECT_NE(readFile(config.getConfigurationFile()).find(">2001-02-03 04:05:06</UPDATE>"), std::string::npos);

    // With the flag on before, it is on after, and the stamp is the same form.
    setUseTime(true);
    Configuration timed;
    placeIn(timed, dir, "timed");
    EXPECT_TRUE(timed.set("KEY", "v"));
    EXPECT_TRUE(timed.save());
    EXPECT_TRUE(isUseTime());
    EXPECT_TRUE(std::regex_match(timed.get("UPDATE").value, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    setUseTime(savedFlag);
}

namespace {

bool flagSeenByClock = true;  // the time flag when the stamp read the clock

std::time_t flagWatchingClock()
{
    flagSeenByClock = isUseTime();
    return 1551796215;  // 2019-03-05 14:30:15 UTC
}

} // namespace

// The stamp gets its time without touching the process-wide time flag, not
// even for the moment of reading the clock.
TEST(Configuration, StampingTheUpdateLeavesTheTimeFlagAlone)
{
    vek_test::TempDir dir;
    const bool savedFlag = isUseTime();
    setUseTime(false);
    setTodayClock(flagWatchingClock);
    Configuration config;
    placeIn(config, dir, "watched");
    EXPECT_TRUE(config.set("KEY", "v"));
    EXPECT_TRUE(config.save());
    setTodayClock(nullptr);
    EXPECT_FALSE(flagSeenByClock);
    EXPECT_TRUE(std::regex_match(config.get("UPDATE").value, std::regex(R"(2019-03-0[56] \d{2}:\d{2}:15)")))
        << config.get("UPDATE").value;
    setUseTime(savedFlag);
}

TEST(Configuration, EveryTextComesBackExactlyAndTheRewriteIsByteIdentical)
{
    struct Case {
        const char* label;
        const char* key;
        ConfigElement element;
    } cases[] = {
        {"markup characters", "MARKUP", {"a & b < c > d ]]> e", "TEXT", "Tom's \"best\" <guess> & more"}},
        {"quotes in the type", "QUOTED", {"x", "TE'XT\"", "d"}},
        {"entity look-alikes stay literal", "ENTITY", {"&amp; &#65; &lt;", "TEXT", "&quot;"}},
        {"leading and trailing blanks", "BLANKS", {"   padded   ", "TEXT", "  desc  "}},
        {"white space only", "WHITE", {" \t ", "TEXT", " "}},
        {"line ends and tabs", "LINES", {"one\ntwo\r\nthree\rfour\tfive\n", "TEXT", "a\tb\nc\rd"}},
        {"starts with a line end", "NEWLINE_FIRST", {"\n  indented\n  ", "TEXT", "\nd"}},
        {"only a line end", "NEWLINE_ONLY", {"\n", "TEXT", "\n"}},
        {"line ends at both ends", "NEWLINES_AROUND", {"\n\nx\n\n", "TEXT", ""}},
        {"empty everything", "EMPTY", {"", "", ""}},
        {"non-ASCII UTF-8", "UTF8", {"Z\xC3\xBCrich \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\xA6\x81", "TEXT", "\xC3\xA9t\xC3\xA9"}},
        {"integer", "COUNT", {"-42", "INTEGER", "A count"}},
        {"real", "RATE", {"0.125", "REAL", "A rate"}},
        {"boolean", "FLAG", {"TRUE", "BOOLEAN", "A switch"}},
        {"date", "BORN", {"1999-12-31", "DATE", "Birth date"}},
        {"long text across read blocks", "LONG", {std::string(9000, 'x') + " & " + std::string(9000, 'y'), "TEXT", "long"}},
    };
    vek_test::TempDir dir;
    Configuration first("PROJECT", "first");
    first.path = dir.path().string();
    pinUpdate(first);
    for (const auto& c : cases)
        ASSERT_TRUE(first.set(c.key, c.element)) << c.label;
    ASSERT_TRUE(first.save());

    Configuration second("PROJECT", "first");
    second.path = dir.path().string();
    ASSERT_TRUE(second.load());
    for (const auto& c : cases) {
        const ConfigElement read = second.get(c.key);
        EXPECT_EQ(read.value, c.element.value) << c.label;
        EXPECT_EQ(read.type, c.element.type) << c.label;
        EXPECT_EQ(read.description, c.element.description) << c.label;
    }
    EXPECT_EQ(second.elements.size(), first.elements.size());

    second.name = "second";
    ASSERT_TRUE(second.save());
    EXPECT_EQ(readFile(dir.file("second.cfg")), readFile(dir.file("first.cfg")));
}

TEST(Configuration, TextsXmlCannotCarryAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* label;
        std::string value;
    } cases[] = {
        {"control character", "a\x01" "b"},
        {"NUL byte", std::string("a\0b", 3)},
        {"stray continuation byte", "\x80"},
        {"truncated sequence", "caf\xC3"},
        {"Latin-1 byte", "caf\xE9"},
        {"overlong encoding", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"U+FFFF", "\xEF\xBF\xBF"},
    };
    vek_test::TempDir dir;
    VerboseGuard guard(true);
    for (const auto& c : cases) {
        Configuration config;
        placeIn(config, dir, "bad");
        config.backup = true;
        writeFile(config.getConfigurationFile(), "old");
        EXPECT_TRUE(config.set("GOOD", "fine"));
        EXPECT_TRUE(config.set("BAD", c.value));
        bool saved = true;
        const auto out = capture([&] { saved = config.save(); });
        EXPECT_FALSE(saved) << c.label;
        EXPECT_TRUE(config.modified) << c.label;
        EXPECT_EQ(out.err, "ERROR: cannot save \"" + config.getConfigurationFile() +
                               "\": the value of key \"BAD\" is not UTF-8 text that XML can hold (no control characters)\n")
            << c.label;
        EXPECT_EQ(readFile(config.getConfigurationFile()), "old") << c.label;
        EXPECT_FALSE(std::filesystem::exists(config.getConfigurationFile() + "~")) << c.label;
        config.modified = false;
    }

    // Every field is checked, the store type too.
    Configuration config;
    placeIn(config, dir, "fields");
    EXPECT_TRUE(config.set("K", "T\x02", "v", "d"));
    const auto typeOut = capture([&] { EXPECT_FALSE(config.save()); });
    EXPECT_NE(typeOut.err.find("the type of key \"K\""), std::string::npos);
    EXPECT_TRUE(config.set("K", "T", "v", "d\x02"));
    const auto descriptionOut = capture([&] { EXPECT_FALSE(config.save()); });
    EXPECT_NE(descriptionOut.err.find("the description of key \"K\""), std::string::npos);
    EXPECT_TRUE(config.set("K", "T", "v", "d"));
    config.type = "\xFF";
    const auto rootOut = capture([&] { EXPECT_FALSE(config.save()); });
    EXPECT_NE(rootOut.err.find("the configuration type"), std::string::npos);
    config.elements["1BAD"] = ConfigElement{};
    config.type = "SYSTEM";
    const auto keyOut = capture([&] { EXPECT_FALSE(config.save()); });
    EXPECT_NE(keyOut.err.find("the key \"1BAD\""), std::string::npos);
    config.modified = false;
}

TEST(Configuration, LoadFollowsTheReadingRules)
{
    struct Case {
        const char* label;
        std::string body;  // between the root tags
        std::vector<std::pair<std::string, ConfigElement>> expected;
    } cases[] = {
        {"text without attributes is a TEXT key without description", "<NOTE>hello</NOTE>",
         {{"NOTE", {"hello", "TEXT", ""}}}},
        {"attributes without text give an empty value", "<OLD data_type='INTEGER' describe='Was set'/>",
         {{"OLD", {"", "INTEGER", "Was set"}}}},
        {"first and second attribute whatever their names; a third is ignored",
         "<K one='REAL' two='Desc' three='x'>1.5</K>", {{"K", {"1.5", "REAL", "Desc"}}}},
        {"a single attribute leaves the description empty", "<K t='DATE'>2000-01-01</K>",
         {{"K", {"2000-01-01", "DATE", ""}}}},
        {"keys at any depth; layout around them is ignored",
         "\n  <GROUP>\n    <INNER data_type='TEXT' describe='d'>v</INNER>\n  </GROUP>\n",
         {{"INNER", {"v", "TEXT", "d"}}}},
        {"an element with neither attributes nor text defines no key", "<NOTHING/><NOTHING>\n    \n  </NOTHING>", {}},
        {"the later of two occurrences wins", "<D data_type='TEXT' describe='x'>1</D><D data_type='TEXT' describe='y'>2</D>",
         {{"D", {"2", "TEXT", "y"}}}},
        {"keys are taken as the file spells them", "<work_path data_type='TEXT' describe='w'>/w</work_path>",
         {{"work_path", {"/w", "TEXT", "w"}}}},
        {"references and CDATA are decoded", "<R data_type='TEXT' describe='a&amp;b'>x &lt; y<![CDATA[ & z]]></R>",
         {{"R", {"x < y & z", "TEXT", "a&b"}}}},
        {"a value on a line of its own loses the layout around it",
         "\n  <PATH data_type='TEXT' describe='p'>\n      ~/data &amp; more\n  </PATH>\n",
         {{"PATH", {"~/data & more", "TEXT", "p"}}}},
        {"line ends written as CRLF count as line ends",
         "\r\n<PATH data_type='TEXT' describe='p'>\r\n\t/data\r\n</PATH>\r\n", {{"PATH", {"/data", "TEXT", "p"}}}},
        {"only the outer layout goes; inner lines and trailing blanks stay",
         "<K data_type='TEXT' describe='k'>\n    one\n    two  \n    </K>", {{"K", {"one\n    two  ", "TEXT", "k"}}}},
        {"end tag on the value's line: trailing blanks stay", "<K data_type='TEXT' describe='k'>\n  v  </K>",
         {{"K", {"v  ", "TEXT", "k"}}}},
        {"layout only gives an empty value", "<OLD data_type='INTEGER' describe='Was set'>\n  \n  </OLD>",
         {{"OLD", {"", "INTEGER", "Was set"}}}},
        {"blanks on the tag's own line are value", "<K data_type='TEXT' describe='k'>  v </K>",
         {{"K", {"  v ", "TEXT", "k"}}}},
    };
    vek_test::TempDir dir;
    // Also from blocks of one byte: no value is cut to its last piece.
    for (const std::size_t block : {8192U, 1U})
    for (const auto& c : cases) {
        const vek_test::XmlBlocks blocks(block);
        Configuration config;
        placeIn(config, dir, "rules");
        EXPECT_TRUE(config.set("OLD", "INTEGER", "7", "Default"));
        EXPECT_TRUE(config.set("K", "TEXT", "default", "Kept"));
        EXPECT_TRUE(config.set("STAYS", "TEXT", "here", "Not in the file"));
        writeFile(config.getConfigurationFile(),
                  declaration + "<CONFIGURATION type='OTHER' extra='1'>" + c.body + "</CONFIGURATION>\n");
        EXPECT_TRUE(config.load()) << c.label;
        EXPECT_FALSE(config.modified) << c.label;
        EXPECT_EQ(config.type, "SYSTEM") << c.label;
        EXPECT_TRUE(sameElement(config.get("STAYS"), ConfigElement{"here", "TEXT", "Not in the file"})) << c.label;
        for (const auto& [key, element] : c.expected) {
            const auto found = config.elements.find(key);
            ASSERT_NE(found, config.elements.end()) << c.label << ": " << key;
            EXPECT_TRUE(sameElement(found->second, element))
                << c.label << ": " << found->second.value << "|" << found->second.type << "|" << found->second.description;
        }
        EXPECT_EQ(config.elements.count("CONFIGURATION"), 0U) << c.label;
        EXPECT_EQ(config.elements.count("GROUP"), 0U) << c.label;
        EXPECT_EQ(config.elements.count("NOTHING"), 0U) << c.label;
        // A lower-case key from the file is not found through get, which upper-cases.
        if (config.elements.count("work_path") != 0U) {
            EXPECT_EQ(config.get("work_path").value, "") << c.label;
        }
        config.modified = false;
    }
}

TEST(Configuration, MissingFileLoadsAsEmptyAndDefaultsStayUnsaved)
{
    vek_test::TempDir dir;
    VerboseGuard guard(true);
    const std::string file = dir.file("fresh.xml");
    {
        Configuration config;
        placeIn(config, dir, "fresh");
        EXPECT_TRUE(config.set("DEFAULT", "TEXT", "x", "A default"));
        bool loaded = false;
        const auto out = capture([&] { loaded = config.load(); });
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(config.modified);
        EXPECT_EQ(out.out + out.err, "");
        EXPECT_EQ(config.get("DEFAULT").value, "x");
    }
    EXPECT_FALSE(std::filesystem::exists(file));

    Configuration nameless;
    nameless.name = "";
    EXPECT_TRUE(nameless.set("A", "1"));
    EXPECT_FALSE(nameless.load());
    EXPECT_TRUE(nameless.modified);
    EXPECT_FALSE(nameless.save());
    nameless.modified = false;
}

// Another program replaces the settings file whole, in one rename, again
// and again (as every save does): each load reads one whole file, the old or
// the new, never the defaults of a missing file nor a refusal.
TEST(Configuration, AFileReplacedWhileItIsLoadedReadsWhole)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("shared.xml");
    const std::string text = declaration + "<CONFIGURATION type='SYSTEM'>\n<KEY data_type='TEXT' describe='k'>x</KEY>\n"
                                           "</CONFIGURATION>\n";
    writeFile(file, text);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        const std::string part = dir.file(".shared.xml.part");
        for (;;) {
            writeFile(part, text);
            (void)std::rename(part.c_str(), file.c_str());
        }
    }
    int misread = 0;
    for (int i = 0; i < 2000; ++i) {
        Configuration config;
        placeIn(config, dir, "shared");
        bool loaded = false;
        const auto out = capture([&] { loaded = config.load(); });
        if (!loaded || config.get("KEY").value != "x" || !out.err.empty())
            ++misread;
        config.modified = false;
    }
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    EXPECT_EQ(misread, 0);
}

TEST(Configuration, DestructorSavesAModifiedStore)
{
    vek_test::TempDir dir;
    {
        Configuration config;
        placeIn(config, dir, "auto");
        pinUpdate(config);
        EXPECT_TRUE(config.set("KEY", "TEXT", "v", "d"));
    }
    EXPECT_EQ(readFile(dir.file("auto.xml")),
              declaration +
                  "<CONFIGURATION type='SYSTEM'>\n"
                  "<KEY data_type='TEXT' describe='d'>v</KEY>\n"
                  "<UPDATE data_type='DATE' describe='Date of update in ISO9601'>2019-03-05 14:30:15</UPDATE>\n"
                  "</CONFIGURATION>\n");
}

TEST(Configuration, SaveKeepsThePreviousFileAsBackupWhenAsked)
{
    vek_test::TempDir dir;
    for (const bool backup : {true, false}) {
        Configuration config;
        placeIn(config, dir, backup ? "with" : "without");
        config.backup = backup;
        pinUpdate(config);
        EXPECT_TRUE(config.set("N", "1"));
        ASSERT_TRUE(config.save());
        const std::string firstText = readFile(config.getConfigurationFile());
        EXPECT_TRUE(config.set("N", "2"));
        ASSERT_TRUE(config.save());
        const std::string backupFile = config.getConfigurationFile() + "~";
        EXPECT_EQ(std::filesystem::exists(backupFile), backup);
        if (backup) {
            EXPECT_EQ(readFile(backupFile), firstText);
        }
        EXPECT_NE(readFile(config.getConfigurationFile()).find(">2</N>"), std::string::npos);
    }
}

// saveNew puts the file only where nothing has its name: whatever stands
// there (a file, a folder, a link to a file) stays as it is, nothing is
// said, no backup is made and the store stays modified without its update
// stamp; a link to a file yet to be made is written through and stays.
TEST(Configuration, SaveNewTakesOnlyAFreeName)
{
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        void (*place)(const std::string& file, const std::string& aside);  // what stands at `file`
        bool saved;
        bool link;  // what stands is a link, and stays one
    } cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, true, false},
        {"a file", [](const std::string& file, const std::string&) { writeFile(file, "kept"); }, false, false},
        {"a folder", [](const std::string& file, const std::string&) { fs::create_directory(file); }, false, false},
        {"a link to a file",
         [](const std::string& file, const std::string& aside) {
             writeFile(aside, "kept");
             fs::create_symlink(aside, file);
         },
         false, true},
        {"a link to a file yet to be made",
         [](const std::string& file, const std::string& aside) { fs::create_symlink(aside, file); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const std::string aside = dir.file("aside.xml");
        Configuration config;
        placeIn(config, dir, "new");
        const std::string file = config.getConfigurationFile();
        c.place(file, aside);
        EXPECT_TRUE(config.set("N", "1"));
        VerboseGuard guard(true);
        bool taken = !c.saved;
        bool saved = !c.saved;
        const auto got = capture([&] { saved = config.saveNew(taken); });
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(taken, !c.saved);
        EXPECT_EQ(config.modified, !c.saved);
        EXPECT_EQ(config.elements.count("UPDATE"), c.saved ? 1U : 0U);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file + "~")));
        EXPECT_TRUE(hiddenFiles(dir).empty());
        EXPECT_EQ(fs::is_symlink(file), c.link);
        // Read through the links; a folder holds no text.
        const std::string written = fs::is_regular_file(file) ? readFile(file) : "";
        if (c.saved) {
            EXPECT_NE(written.find(">1</N>"), std::string::npos) << written;
        } else {
            EXPECT_EQ(written, fs::is_directory(file) ? "" : "kept");
        }
        config.modified = false;
    }
}

// A new file that cannot be written is said in one line, as save says it,
// and is not taken.
TEST(Configuration, SaveNewIntoAMissingFolderFailsWithOneLine)
{
    vek_test::TempDir dir;
    VerboseGuard guard(true);
    Configuration config;
    config.path = dir.file("no/such/folder");
    config.name = "x";
    EXPECT_TRUE(config.set("A", "1"));
    bool taken = true;
    vek_test::expectRefusal([&] { return config.saveNew(taken); },
                            "ERROR: cannot write \"" + config.getConfigurationFile() + "\": No such file or directory\n");
    EXPECT_FALSE(taken);
    EXPECT_TRUE(config.modified);
    EXPECT_EQ(config.elements.count("UPDATE"), 0U);
    config.modified = false;
}

TEST(Configuration, ASaveSyncsTheNewFileThenItsFolder)
{
    vek_test::TempDir dir;
    for (const bool backup : {true, false}) {
        Configuration config;
        placeIn(config, dir, backup ? "synced-with" : "synced-without");
        config.backup = backup;
        pinUpdate(config);
        EXPECT_TRUE(config.set("N", "1"));
        ASSERT_TRUE(config.save());
        EXPECT_TRUE(config.set("N", "2"));
        const std::size_t before = syncCount();
        ASSERT_TRUE(config.save());
        EXPECT_EQ(syncCount(), before + 2) << "one sync of the new file, one of the folder; backup " << backup;
        EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>()) << backup;
    }
}

namespace {

const std::string brokenFile = declaration +
                               "<CONFIGURATION type='SYSTEM'>\n"
                               "<FIRST data_type='TEXT' describe='f'>1</FIRST>\n"
                               "<SECOND data_type='TEXT' describe='s'>a & b</SECOND>\n"
                               "<THIRD data_type='TEXT' describe='t'>3</THIRD>\n"
                               "</CONFIGURATION>\n";

// A store that has loaded brokenFile, written as dir/broken.xml, with
// FIRST set to "in force" before.
std::unique_ptr<Configuration> loadBroken(const vek_test::TempDir& dir, bool backup, const std::string& advice)
{
    writeFile(dir.file("broken.xml"), brokenFile);
    auto config = std::make_unique<Configuration>();
    placeIn(*config, dir, "broken");
    config->backup = backup;
    config->advice = advice;
    pinUpdate(*config);
    EXPECT_TRUE(config->set("FIRST", "TEXT", "in force", "f"));
    const auto out = capture([&] { EXPECT_FALSE(config->load()); });
    // expat points just past the bare ampersand.
    EXPECT_EQ(out.err, "ERROR: cannot read \"" + dir.file("broken.xml") +
                           "\": not well-formed (invalid token) at line 4, column 42" +
                           (advice.empty() ? "" : "; " + advice) + "\n");
    return config;
}

} // namespace

// A broken file gives none of its keys, not even those before the error:
// the settings in force stay whole. Nothing is written over the file, nor
// kept from it as a backup that a later save would replace: an asked save
// refuses in one line, the destructor says nothing and writes nothing. The
// owner's advice ends the reader's line.
TEST(Configuration, ABrokenFileIsReportedNotMergedAndNeverWrittenOver)
{
    const struct {
        bool backup;
        const char* advice;
    } cases[] = {{true, ""}, {false, ""}, {true, "repair or remove it"}};
    for (const auto& c : cases) {
        const std::string label = std::string(c.backup ? "backup" : "no backup") + ", advice '" + c.advice + "'";
        vek_test::TempDir dir;
        VerboseGuard guard(true);
        const std::string file = dir.file("broken.xml");
        auto config = loadBroken(dir, c.backup, c.advice);
        EXPECT_EQ(config->get("FIRST").value, "in force") << label;
        EXPECT_EQ(config->elements.count("THIRD"), 0U) << label;
        EXPECT_TRUE(config->modified) << label;
        EXPECT_TRUE(config->unreadable()) << label;

        EXPECT_TRUE(config->set("FIRST", "changed"));
        const std::string refusal =
            "ERROR: cannot save \"" + file + "\": the file could not be read; repair or remove it\n";
        vek_test::expectRefusal([&] { return config->save(); }, refusal);
        EXPECT_TRUE(config->modified) << label;
        const auto destroyed = capture([&] { config.reset(); });
        EXPECT_EQ(destroyed.out + destroyed.err, "") << label;
        EXPECT_EQ(readFile(file), brokenFile) << label;
        EXPECT_EQ(vek_test::folderNames(dir.path()), "broken.xml") << label << ": no backup, no part file";
    }
}

// A file that is there but may not be read is no missing file: it is said,
// and the save that would replace it is refused. The same holds for a file
// whose folder may not be searched: it may hold the user's settings as
// well. Root reads every file, so the check runs as an ordinary user.
TEST(Configuration, AFileThatMayNotBeReadIsNeverWrittenOver)
{
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        fs::perms file;
        fs::perms folder;
    } cases[] = {
        {"the file may not be read", fs::perms::none, fs::perms::all},
        {"its folder may not be searched", fs::perms::owner_read | fs::perms::owner_write,
         fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)},
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        const std::string file = dir.file("locked.xml");
        writeFile(file, "<CONFIGURATION type=\"SYSTEM\"><FIRST type=\"TEXT\">kept</FIRST></CONFIGURATION>\n");
        // The folders above open to anyone's search, so only the case's own
        // permission stops a reader and nothing stops a writer.
        vek_test::OpenToOthers reach(dir.path());
        fs::permissions(file, c.file);
        fs::permissions(dir.path(), c.folder);
        const vek_test::UserCheck checked = vek_test::asOrdinaryUser([&] {
            VerboseGuard guard(true);
            Configuration config;
            config.path = dir.path().string();
            config.name = "locked";
            config.extension = "xml";
            (void)config.set("FIRST", "defaults");
            bool loaded = true;
            bool saved = true;
            const auto said = capture([&] {
                loaded = config.load();
                saved = config.save();
            });
            config.modified = false;
            return std::string(loaded ? "read as a missing file\n" : "") + (saved ? "written over\n" : "") + said.err;
        });
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        if (!checked.ran)
            GTEST_SKIP() << checked.why;
        EXPECT_EQ(checked.answer, "ERROR: cannot read \"" + file + "\": Permission denied\nERROR: cannot save \"" + file +
                                      "\": the file could not be read; repair or remove it\n")
            << c.label;
        EXPECT_NE(readFile(file).find(">kept</FIRST>"), std::string::npos) << c.label;
        EXPECT_EQ(vek_test::folderNames(dir.path()), "locked.xml") << c.label << ": no backup, no part file";
    }
}

// Only a file that is not there is missing. A path that cannot be followed
// to the file for another cause is said in one line, the settings in force
// stay, and no save writes in the file's place until a load reads it.
TEST(Configuration, APathThatCannotBeFollowedIsNoMissingFile)
{
    const struct {
        const char* label;
        bool loop;  // the file a link to itself, else a file in the place of its folder
        const char* why;
    } cases[] = {
        {"a link to itself", true, "Too many levels of symbolic links"},
        {"a file in the place of its folder", false, "Not a directory"},
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        VerboseGuard guard(true);
        Configuration config;
        if (c.loop) {
            placeIn(config, dir, "loop");
            std::filesystem::create_symlink("loop.xml", dir.file("loop.xml"));
        } else {
            writeFile(dir.file("plain"), "mine");
            config.path = dir.file("plain");
            config.name = "config";
            config.extension = "xml";
        }
        const std::string file = config.getConfigurationFile();
        EXPECT_TRUE(config.set("FIRST", "TEXT", "in force", "f"));
        const std::string before = vek_test::folderState(dir.path());
        vek_test::expectRefusal([&] { return config.load(); },
                                "ERROR: cannot read \"" + file + "\": " + c.why + "\n");
        EXPECT_TRUE(config.unreadable()) << c.label;
        EXPECT_EQ(config.get("FIRST").value, "in force") << c.label;
        EXPECT_TRUE(config.modified) << c.label;
        vek_test::expectRefusal([&] { return config.save(); }, "ERROR: cannot save \"" + file +
                                                                  "\": the file could not be read; repair or remove it\n");
        EXPECT_EQ(vek_test::folderState(dir.path()), before) << c.label;

        // The way cleared, the file is missing and is written again.
        std::filesystem::remove(c.loop ? file : dir.file("plain"));
        if (!c.loop)
            std::filesystem::create_directory(dir.file("plain"));
        EXPECT_FALSE(config.unreadable()) << c.label;
        EXPECT_TRUE(config.save()) << c.label;
        EXPECT_NE(readFile(file).find(">in force</FIRST>"), std::string::npos) << c.label;
    }
}

// The refusal holds for the file that broke, as long as it is there: the
// store named to another file writes that one, and the broken file is
// written again once a load has read it mended or the user has removed it.
TEST(Configuration, ABrokenFileIsWrittenAgainOnlyOnceReadOrGone)
{
    vek_test::TempDir dir;
    VerboseGuard guard(true);
    const std::string file = dir.file("broken.xml");

    auto config = loadBroken(dir, true, "");
    config->name = "elsewhere";
    EXPECT_FALSE(config->unreadable());
    EXPECT_TRUE(config->save());
    EXPECT_NE(readFile(dir.file("elsewhere.xml")).find(">in force</FIRST>"), std::string::npos);
    config->name = "broken";
    EXPECT_TRUE(config->unreadable());

    // Mended, but not read yet: still refused.
    const std::string mended = declaration + "<CONFIGURATION type='SYSTEM'>\n"
                                             "<SECOND data_type='TEXT' describe='s'>a &amp; b</SECOND>\n"
                                             "</CONFIGURATION>\n";
    writeFile(file, mended);
    EXPECT_TRUE(config->set("FIRST", "changed"));
    const auto refused = capture([&] { EXPECT_FALSE(config->save()); });
    EXPECT_EQ(refused.err, "ERROR: cannot save \"" + file + "\": the file could not be read; repair or remove it\n");
    EXPECT_EQ(readFile(file), mended);
    ASSERT_TRUE(config->load());
    EXPECT_FALSE(config->unreadable());
    EXPECT_EQ(config->get("SECOND").value, "a & b");
    EXPECT_TRUE(config->set("FIRST", "after the mend"));
    EXPECT_TRUE(config->save());
    EXPECT_NE(readFile(file).find(">after the mend</FIRST>"), std::string::npos);
    EXPECT_EQ(readFile(file + "~"), mended) << "an ordinary backup again";

    // Removed by the user: the settings in force are written at the end.
    config = loadBroken(dir, true, "");
    std::filesystem::remove(file);
    EXPECT_FALSE(config->unreadable());
    config.reset();
    EXPECT_NE(readFile(file).find(">in force</FIRST>"), std::string::npos);
}

TEST(Configuration, SaveIntoAMissingFolderFailsWithOneLine)
{
    vek_test::TempDir dir;
    VerboseGuard guard(true);
    Configuration config;
    config.path = dir.file("no/such/folder");
    config.name = "x";
    EXPECT_TRUE(config.set("A", "1"));
    vek_test::expectRefusal([&] { return config.save(); },
                            "ERROR: cannot write \"" + config.getConfigurationFile() + "\": No such file or directory\n");
    EXPECT_TRUE(config.modified);
    // A failed save leaves no update stamp behind.
    EXPECT_EQ(config.elements.count("UPDATE"), 0U);
    config.modified = false;
}

TEST(Configuration, AFullDiskLeavesTheOldFileWhole)
{
    vek_test::TempDir dir;
    VerboseGuard guard(true);
    for (const bool backup : {true, false}) {
        Configuration config;
        placeIn(config, dir, backup ? "full-with" : "full-without");
        config.backup = backup;
        pinUpdate(config);
        EXPECT_TRUE(config.set("SMALL", "old value"));
        ASSERT_TRUE(config.save());
        const std::string file = config.getConfigurationFile();
        const std::string oldText = readFile(file);
        std::filesystem::remove(file + "~");

        EXPECT_TRUE(config.set("BIG", std::string(4096, 'x')));
        bool saved = true;
        vek_test::Captured out;
        {
            FileSizeLimit limit(1024);
            out = capture([&] { saved = config.save(); });
        }
        EXPECT_FALSE(saved) << backup;
        EXPECT_TRUE(config.modified) << backup;
        EXPECT_EQ(out.err, "ERROR: cannot write \"" + file + "\": File too large\n") << backup;
        EXPECT_EQ(readFile(file), oldText) << backup;
        EXPECT_FALSE(std::filesystem::exists(file + "~")) << backup;
        EXPECT_EQ(std::vector<std::string>(), hiddenFiles(dir)) << backup;

        // With room again the same save goes through.
        EXPECT_TRUE(config.save()) << backup;
        EXPECT_NE(readFile(file).find(std::string(4096, 'x')), std::string::npos) << backup;
        EXPECT_EQ(std::filesystem::exists(file + "~"), backup) << backup;
    }
}

// Something other than a regular file in the place of the settings file (a
// folder, a pipe, a device) holds no settings and cannot be replaced by a
// save: the load says so in one line, without waiting for a writer to the
// pipe, the settings in force stay, and nothing is written there or moved
// aside. A store that never loaded still does not write into a folder.
TEST(Configuration, NoRegularFileInThePlaceOfTheFileIsNeitherReadNorMovedAside)
{
    const struct {
        const char* label;
        const char* why;
    } cases[] = {
        {"folder", "it is a folder"},
        {"pipe", "it is not a regular file"},
        {"device", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        const std::string label = c.label;
        vek_test::TempDir dir;
        VerboseGuard guard(true);
        Configuration config;
        placeIn(config, dir, "taken");
        const std::string file = config.getConfigurationFile();
        if (label == "folder") {
            std::filesystem::create_directory(file);
            writeFile(file + "/keep.txt", "mine");
        } else if (label == "pipe") {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/null", file);
        }
        EXPECT_TRUE(config.set("A", "in force"));
        const std::string before = vek_test::folderState(dir.path());
        // A reader that waits for a writer to the pipe would hold the suite:
        // the alarm ends the test program instead.
        alarm(20);
        vek_test::expectRefusal([&] { return config.load(); }, "ERROR: cannot read \"" + file + "\": " + c.why + "\n");
        alarm(0);
        EXPECT_TRUE(config.unreadable()) << label;
        EXPECT_EQ(config.get("A").value, "in force") << label;
        vek_test::expectRefusal([&] { return config.save(); }, "ERROR: cannot save \"" + file +
                                                                  "\": the file could not be read; repair or remove it\n");
        EXPECT_EQ(vek_test::folderState(dir.path()), before) << label;

        if (label == "folder") {
            Configuration unloaded;
            placeIn(unloaded, dir, "taken");
            EXPECT_TRUE(unloaded.set("A", "1"));
            vek_test::expectRefusal([&] { return unloaded.save(); },
                                    "ERROR: cannot write \"" + file + "\": it is a folder\n");
            unloaded.modified = false;
            EXPECT_EQ(readFile(file + "/keep.txt"), "mine");
            EXPECT_EQ(vek_test::folderState(dir.path()), before);
        }
    }
}

// A settings file kept as a symbolic link (into a folder of dotfiles, as a
// user keeps them) stays a link through a save: the file its links lead to,
// followed one by one, gets the new settings, made there when missing, and
// the backup beside the link is a file of its own with the old ones. A link
// that leads nowhere a file can be made, or to no regular file, is said in
// one line, and nothing is written anywhere.
TEST(Configuration, ASaveWritesThroughALinkAndKeepsIt)
{
    const std::string oldText = declaration + "<CONFIGURATION type='SYSTEM'>\n"
                                              "<KEY data_type='TEXT' describe='k'>old</KEY>\n"
                                              "</CONFIGURATION>\n";
    // The store's file is app/settings.xml; "@" in a text stands for the
    // test's folder.
    const struct {
        const char* label;
        std::string link;     // what app/settings.xml holds
        std::string between;  // dotfiles/link.xml, a further link, when not ""
        std::string end;      // the file the links lead to; "" when refused
        bool there;           // the end holds the old settings before the save
        std::string refusal;  // the line of a refused save, "" when saved
    } cases[] = {
        {"an absolute link", "@/dotfiles/settings.xml", "", "@/dotfiles/settings.xml", true, ""},
        {"a relative link", "../dotfiles/settings.xml", "", "@/dotfiles/settings.xml", true, ""},
        {"a link to a link", "../dotfiles/link.xml", "settings.xml", "@/dotfiles/settings.xml", true, ""},
        {"a dangling link into a folder that is there", "../dotfiles/new.xml", "", "@/dotfiles/new.xml", false, ""},
        {"a dangling link into a folder that is not", "../gone/settings.xml", "", "", false,
         "it is a link to \"@/app/../gone/settings.xml\", whose folder does not exist"},
        {"a link to a device", "/dev/null", "", "", false,
         "it is a link to \"/dev/null\", which is not a regular file"},
        {"a link to a link that leads back", "../dotfiles/link.xml", "../app/settings.xml", "", false,
         "Too many levels of symbolic links"},
    };
    const auto at = [](const std::string& text, const vek_test::TempDir& dir) {
        return std::regex_replace(text, std::regex("@"), dir.path().string());
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        VerboseGuard guard(true);
        std::filesystem::create_directories(dir.file("app"));
        std::filesystem::create_directories(dir.file("dotfiles"));
        std::filesystem::create_symlink(at(c.link, dir), dir.file("app/settings.xml"));
        if (!c.between.empty())
            std::filesystem::create_symlink(c.between, dir.file("dotfiles/link.xml"));
        if (c.there)
            writeFile(at(c.end, dir), oldText);
        Configuration config;
        placeIn(config, dir, "app/settings");
        const std::string file = config.getConfigurationFile();
        pinUpdate(config);
        EXPECT_TRUE(config.set("KEY", "TEXT", "new", "k"));
        const std::string before = vek_test::folderState(dir.path());

        if (!c.refusal.empty()) {
            vek_test::expectRefusal([&] { return config.save(); },
                                    "ERROR: cannot write \"" + file + "\": " + at(c.refusal, dir) + "\n");
            EXPECT_TRUE(config.modified) << c.label;
            EXPECT_EQ(vek_test::folderState(dir.path()), before) << c.label << ": nothing written";
            config.modified = false;
            continue;
        }
        ASSERT_TRUE(config.save()) << c.label;
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.label;
        std::error_code notLink;
        EXPECT_EQ(std::filesystem::read_symlink(file, notLink).string(), at(c.link, dir)) << c.label;
        EXPECT_NE(readFile(at(c.end, dir)).find(">new</KEY>"), std::string::npos) << c.label;
        EXPECT_EQ(readFile(file), readFile(at(c.end, dir))) << c.label;
        const auto backup = std::filesystem::symlink_status(file + "~");
        EXPECT_EQ(std::filesystem::is_regular_file(backup), c.there) << c.label;
        EXPECT_EQ(std::filesystem::exists(backup), c.there) << c.label;
        if (c.there) {
            EXPECT_EQ(readFile(file + "~"), oldText) << c.label;
        }
        for (const char* folder : {"app", "dotfiles"})
            for (const auto& entry : std::filesystem::directory_iterator(dir.file(folder)))
                EXPECT_NE(entry.path().extension(), ".part") << c.label << ": " << entry.path();
    }
}

// A save follows a link only as the system follows it: a link on a file
// system mounted to follow none is refused in one line with the system's
// reason, naming the settings file, and the file it names stays. A save that
// a link leads into another folder (a folder of dotfiles shared with
// others) removes there only the parts of its own file that nobody holds.
TEST(Configuration, ASaveFollowsALinkOnlyAsTheSystemDoes)
{
    namespace fs = std::filesystem;
    const std::string oldText = declaration + "<CONFIGURATION type='SYSTEM'>\n"
                                              "<KEY data_type='TEXT' describe='k'>old</KEY>\n"
                                              "</CONFIGURATION>\n";
    for (const bool followed : {false, true}) {
        SCOPED_TRACE(followed ? "a link the system follows" : "a link the system refuses to follow");
        vek_test::TempDir dir;
        fs::create_directories(dir.file("app"));
        fs::create_directories(dir.file("dotfiles"));
        const std::string kept = dir.file("dotfiles/settings.xml");
        writeFile(kept, oldText);
        writeFile(dir.file("dotfiles/.thesis.doc.4242.7.part"), "another's thesis, being saved");
        writeFile(dir.file("dotfiles/.settings.xml.4242.8.part"), "a killed save");
        const std::string file = dir.file("app/settings.xml");
        const vek_test::UserCheck checked = vek_test::inChild(
            [&] { return followed ? std::string() : vek_test::mountFollowingNoLinks(dir.file("app")); },
            [&] {
                fs::create_symlink(kept, file);
                return saveChangedKey(dir, "app/settings");
            });
        if (!checked.ran)
            GTEST_SKIP() << checked.why;
        const std::vector<std::string> partsLeft =
            followed ? std::vector<std::string>{".thesis.doc.4242.7.part"}
                     : std::vector<std::string>{".settings.xml.4242.8.part", ".thesis.doc.4242.7.part"};
        if (followed) {
            EXPECT_EQ(checked.answer, "saved\n");
            EXPECT_NE(readFile(kept).find(">new</KEY>"), std::string::npos);
        } else {
            EXPECT_EQ(checked.answer,
                      "not saved\nERROR: cannot write \"" + file + "\": Too many levels of symbolic links\n");
            EXPECT_EQ(readFile(kept), oldText);
        }
        std::vector<std::string> parts;
        for (const auto& entry : fs::directory_iterator(dir.file("dotfiles")))
            if (entry.path().extension() == ".part")
                parts.push_back(entry.path().filename().string());
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(parts, partsLeft);
    }
}

// A folder on the memory file system, removed with the object: where a
// settings file linked there cannot be linked again from the test's folder.
class MemoryFolder {
public:
    explicit MemoryFolder(const vek_test::TempDir& beside)
    {
        std::string folder = "/dev/shm/vek-test-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            why_ = "no memory file system to link into";
            return;
        }
        path_ = folder;
        struct stat here {};
        struct stat there {};
        if (::stat(beside.path().c_str(), &here) != 0 || ::stat(path_.c_str(), &there) != 0 ||
            here.st_dev == there.st_dev)
            why_ = "the memory file system is the test folder's own";
    }
    ~MemoryFolder()
    {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    const std::string& why() const { return why_; }  // "" when the folder is on another file system
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;  // "" when none could be made
    std::string why_;
};

// A settings file linked into another file system (dotfiles on a memory
// file system) cannot get its backup as a second link: the backup is a
// copy, and as private as the file it copies.
TEST(Configuration, ABackupCopyIsAsPrivateAsTheFile)
{
    vek_test::TempDir dir;
    const MemoryFolder elsewhere(dir);
    if (!elsewhere.why().empty())
        GTEST_SKIP() << elsewhere.why();
    const std::string kept = elsewhere.file("settings.xml");
    writeFile(kept, declaration + "<CONFIGURATION type='SYSTEM'>\n</CONFIGURATION>\n");
    for (const mode_t mode : {0600, 0640, 0444}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(kept.c_str(), mode), 0);
        std::filesystem::remove(dir.file("settings.xml"));
        std::filesystem::create_symlink(kept, dir.file("settings.xml"));
        Configuration config;
        placeIn(config, dir, "settings");
        pinUpdate(config);
        EXPECT_TRUE(config.set("KEY", "TEXT", "new", "k"));
        EXPECT_TRUE(config.save());
        struct stat backup {};
        ASSERT_EQ(::lstat(dir.file("settings.xml~").c_str(), &backup), 0);
        EXPECT_EQ(backup.st_mode & 07777, mode) << "the backup";
        struct stat file {};
        ASSERT_EQ(::stat(kept.c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & 07777, mode) << "the file";
    }
}

// The copy's part has the owner, group and bits of the file it copies from
// its making, not those of the backup it replaces nor 0666 less the umask:
// anyone who may list the folder sees its name while the settings go in.
// The save is stopped in the middle of the copy (the file-size limit's
// signal, its default ending the process), so the part stays as it was
// made. The settings file is user 4800's, of group 4801.
TEST(Configuration, ABackupCopysPartIsMadeAsTheFileItCopies)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the settings file must be another user's";
    const std::string oldText = declaration + "<CONFIGURATION type='SYSTEM'>\n  <KEY type='TEXT' description='k'>" +
                                std::string(8192, 'x') + "</KEY>\n</CONFIGURATION>\n";
    // Room for the new settings, which go first, but not for the old ones.
    constexpr rlim_t kRoom = 4096;
    const struct {
        const char* label;
        int backup;  // the mode of the backup there before, root's; -1 for none
    } cases[] = {
        {"no backup before", -1},
        {"a backup others may read", 0644},
        {"a backup others may write", 0666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const MemoryFolder elsewhere(dir);
        if (!elsewhere.why().empty())
            GTEST_SKIP() << elsewhere.why();
        const std::string kept = elsewhere.file("settings.xml");
        writeFile(kept, oldText);
        ASSERT_EQ(::chown(kept.c_str(), 4800, 4801), 0);
        ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
        std::filesystem::create_symlink(kept, dir.file("settings.xml"));
        if (c.backup >= 0) {
            writeFile(dir.file("settings.xml~"), "older");
            ASSERT_EQ(::chmod(dir.file("settings.xml~").c_str(), static_cast<mode_t>(c.backup)), 0);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::umask(022);
            const rlimit noCore{0, 0};
            rlimit room{};
            (void)::getrlimit(RLIMIT_FSIZE, &room);
            room.rlim_cur = kRoom;
            if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &room) != 0)
                ::_exit(2);
            std::signal(SIGXFSZ, SIG_DFL);
            // Never destroyed: the process ends in the save or right after.
            auto* config = new Configuration;
            placeIn(*config, dir, "settings");
            pinUpdate(*config);
            (void)config->set("KEY", "TEXT", "new", "k");
            ::_exit(config->save() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;

        EXPECT_EQ(readFile(kept), oldText) << "the file stays until the backup is made";
        std::vector<std::string> copies;
        for (const std::string& name : hiddenFiles(dir))
            if (name.starts_with(".settings.xml~.") && name.ends_with(".part"))
                copies.push_back(name);
        ASSERT_EQ(copies.size(), 1u);
        struct stat made {};
        ASSERT_EQ(::lstat(dir.file(copies.front()).c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, 4800u);
        EXPECT_EQ(made.st_gid, 4801u);
        EXPECT_EQ(made.st_mode & 07777, 0600u) << std::oct << (made.st_mode & 07777);
    }
}

// A save writes its settings, and a backup copy its bytes, through the
// descriptor each part was made with, never opening a part by its name
// again: root that may not pass by file modes saves a user's settings (user
// 4800's, of group 4801), whose parts have that user's owner and bits, and
// a user whose umask takes the owner's write bit saves new settings. Each
// save goes through whole, the settings keep their owner and bits, the
// backup holds the old settings and no part stays.
TEST(Configuration, ASaveWritesItsPartsThroughTheirDescriptors)
{
    const std::string oldText = declaration + "<CONFIGURATION type='SYSTEM'>\n"
                                              "<KEY data_type='TEXT' describe='k'>old</KEY>\n"
                                              "</CONFIGURATION>\n";
    const struct {
        const char* label;
        int mode;     // of user 4800's settings there before; -1 for none
        bool linked;  // the settings are a link onto another file system, so the backup is a copy
        mode_t saved; // the settings' mode after
        std::function<vek_test::UserCheck(const std::function<std::string()>&)> as;
    } cases[] = {
        {"root that may not pass by modes, a user's settings others read", 0644, false, 0644,
         vek_test::asRootWithoutOverride},
        {"root that may not pass by modes, a user's private settings", 0600, false, 0600,
         vek_test::asRootWithoutOverride},
        {"root that may not pass by modes, a user's settings copied as the backup", 0644, true, 0644,
         vek_test::asRootWithoutOverride},
        {"a user under umask 0277, new settings", -1, false, 0400, vek_test::asOrdinaryUserUnder(0277)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.mode >= 0 && ::geteuid() != 0)
            continue;  // the settings must be another user's
        vek_test::TempDir dir;
        const vek_test::OpenToOthers reach(dir.path());
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const MemoryFolder elsewhere(dir);
        if (c.linked && !elsewhere.why().empty())
            continue;  // no other file system to link onto
        const std::string file = dir.file("settings.xml");
        const std::string kept = c.linked ? elsewhere.file("settings.xml") : file;
        if (c.mode >= 0) {
            writeFile(kept, oldText);
            ASSERT_EQ(::chown(kept.c_str(), 4800, 4801), 0);
            ASSERT_EQ(::chmod(kept.c_str(), static_cast<mode_t>(c.mode)), 0);
        }
        if (c.linked)
            std::filesystem::create_symlink(kept, file);
        const vek_test::UserCheck checked = c.as([&] { return saveChangedKey(dir); });
        if (!checked.ran)
            GTEST_SKIP() << checked.why;
        EXPECT_EQ(checked.answer, "saved\n");
        EXPECT_NE(readFile(kept).find(">new</KEY>"), std::string::npos);
        EXPECT_EQ(std::filesystem::is_symlink(file), c.linked);
        struct stat info {};
        ASSERT_EQ(::stat(kept.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.saved) << std::oct << (info.st_mode & 07777);
        if (c.mode >= 0) {
            EXPECT_EQ(info.st_uid, 4800u);
            EXPECT_EQ(info.st_gid, 4801u);
            EXPECT_EQ(readFile(file + "~"), oldText) << "the backup";
            struct stat backup {};
            ASSERT_EQ(::lstat((file + "~").c_str(), &backup), 0);
            EXPECT_EQ(backup.st_uid, 4800u) << "the backup";
            EXPECT_EQ(backup.st_mode & 07777, static_cast<mode_t>(c.mode)) << "the backup";
        }
        EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>()) << "no part stays";
    }
}

// A backup that cannot take its name is taken away again before the save
// goes on: in a folder anyone may write but only an entry's owner may
// rename or remove from (sticky, as /tmp), a member of the settings' group
// saves the settings of user 4810 (group 4812, 0664). The save itself is
// refused there and says so; the settings stay as they were, the backup is
// a copy of them or the one there before, and no part of either stays.
TEST(Configuration, ABackupThatCannotBePlacedLeavesNoPart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the settings must be another user's";
    const std::string oldText = declaration + "<CONFIGURATION type='SYSTEM'>\n"
                                              "<KEY data_type='TEXT' describe='k'>old</KEY>\n"
                                              "</CONFIGURATION>\n";
    const struct {
        const char* label;
        bool backupThere;  // user 4810's backup there before
    } cases[] = {
        {"no backup there before", false},
        {"the owner's backup there before", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        vek_test::TempDir dir;
        const vek_test::OpenToOthers reach(dir.path());
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        const std::string file = dir.file("settings.xml");
        writeFile(file, oldText);
        if (c.backupThere)
            writeFile(file + "~", "older");
        for (const std::string& made : {file, file + "~"}) {
            if (!std::filesystem::exists(made))
                continue;
            ASSERT_EQ(::chown(made.c_str(), 4810, 4812), 0);
            ASSERT_EQ(::chmod(made.c_str(), 0664), 0);
        }
        const vek_test::UserCheck checked = vek_test::asUser({4811, 4811, {4812}}, [&] { return saveChangedKey(dir); });
        if (!checked.ran)
            GTEST_SKIP() << checked.why;
        EXPECT_EQ(checked.answer, "not saved\nERROR: cannot write \"" + file + "\": Operation not permitted\n");
        EXPECT_EQ(readFile(file), oldText);
        EXPECT_EQ(readFile(file + "~"), c.backupThere ? "older" : oldText);
        EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>()) << "no part stays";
    }
}

TEST(Configuration, ListConfigurationPrintsDescriptionsAndValues)
{
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, ConfigElement>> elements;
        std::string expected;
    } cases[] = {
        {"empty store: width 1, headings written whole", {}, "\n[ SYSTEM ]\nDescriptionValue\n-----------" "-----\n\n"},
        {"short descriptions",
         {{"B", {"2", "TEXT", "Bee"}}, {"A", {"1", "TEXT", "Ay"}}},
         "\n[ SYSTEM ]\nDescriptionValue\n-----------" "-----\nAy  1\nBee 2\n\n"},
        {"long description sets the width",
         {{"PATH", {"/data", "TEXT", "Project folder"}}, {"N", {"x", "TEXT", ""}}},
         "\n[ SYSTEM ]\nDescription    Value\n-----------    -----\n               x\nProject folder /data\n\n"},
    };
    for (const auto& c : cases) {
        for (const bool verbose : {true, false}) {
            VerboseGuard guard(verbose);
            Configuration config;
            for (const auto& [key, element] : c.elements)
                config.elements[key] = element;
            const auto out = capture([&] { config.listConfiguration(); });
            EXPECT_EQ(out.out, c.expected) << c.label;
            EXPECT_EQ(out.err, "") << c.label;
        }
    }
}
