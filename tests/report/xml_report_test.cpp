// Tests of the XML writer: the exact lines of small documents, indentation,
// and escaping. Documents with hostile texts must pass xmllint and read back,
// through the system's own XML reader, to exactly the texts written.
#include "report/xml_report.h"

#include "report_fixture.h"
#include "support/test_home.h"
#include "udf/jx_xmlparser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes a document through fn into doc.xml of the folder and returns its bytes.
std::string writeXml(const vek_test::TempDir& dir, const std::function<void(jx_lib::XmlReport&)>& fn)
{
    // Every call writes doc.xml in the given folder, so a second call in the same folder
    // overwrites the first document.
    return report_test::writtenThrough(dir.file("doc.xml"), fn);
}

// The declaration and the stylesheet line come first, then each nesting level indents by two
// spaces. An empty text makes a self-closing tag, with its attribute if one is given. The
// four-argument createTag takes name, attribute, attribute value and text.
TEST(XmlReport, SmallDocumentExactBytes)
{
    vek_test::TempDir dir;
    const std::string doc = writeXml(dir, [](jx_lib::XmlReport& r) {
        r.declaration("UTF-8", "yes");
        r.styleSheet("~/vek/report/xsl/census.xsl");
        r.openTag("R");
        r.createTag("S", "5");
        r.createTag("T", "k", "v", "");
        r.createTag("U", "describe", "Number", "12");
        r.openTag("V", "group_name", "Census date");
        r.createTag("W", "");
        r.closeTag("V");
        r.closeTag("R");
    });
    EXPECT_EQ(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                   "<?xml-stylesheet type=\"text/xsl\" href=\"~/vek/report/xsl/census.xsl\"?>\n"
                   "<R>\n"
                   "  <S>5</S>\n"
                   "  <T k=\"v\"/>\n"
                   "  <U describe=\"Number\">12</U>\n"
                   "  <V group_name=\"Census date\">\n"
                   "    <W/>\n"
                   "  </V>\n"
                   "</R>\n");
}

TEST(XmlReport, IndentationFollowsNesting)
{
    vek_test::TempDir dir;
    std::vector<unsigned> levels;
    const std::string doc = writeXml(dir, [&](jx_lib::XmlReport& r) {
        r.openTag("A");
        r.openTag("B");
        r.openTag("C");
        // nestingLevel counts open tags: 3 inside C, and back to 0 after the three closes.
        levels.push_back(r.nestingLevel());
        // The two processing instructions are never indented.
        r.declaration("UTF-8", "no");
        r.styleSheet("s.xsl");
        r.closeTag("C");
        r.closeTag("B");
        r.closeTag("A");
        levels.push_back(r.nestingLevel());
    });
    EXPECT_EQ(doc, "<A>\n  <B>\n    <C>\n"
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                   "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n"
                   "    </C>\n  </B>\n</A>\n");
    // The level moves only with openTag and closeTag; the processing instructions written at level
    // 3 leave it unchanged.
    EXPECT_EQ(levels, (std::vector<unsigned>{3, 0}));
}

// A closeTag with nothing open still writes its end tag at column zero. The level stays at 0 and
// does not wrap below zero, so the next openTag starts at the left margin again.
TEST(XmlReport, CloseTagWithoutOpenTagStaysAtLevelZero)
{
    vek_test::TempDir dir;
    unsigned level = 99;
    const std::string doc = writeXml(dir, [&](jx_lib::XmlReport& r) {
        r.closeTag("X");
        r.closeTag("Y");
        level = r.nestingLevel();
        r.openTag("Z");
        r.createTag("Q", "1");
    });
    EXPECT_EQ(level, 0u);
    EXPECT_EQ(doc, "</X>\n</Y>\n<Z>\n  <Q>1</Q>\n");
}

// A report frame that finds its file closed (never opened, or closed during
// the run) opens it again for appending to write its footer. Lines written
// while the file was closed are lost, but the nesting level they moved is
// kept, so the appended footer sits at its level and the root closes at 0.
TEST(XmlReport, AppendingAfterTheFileWasClosedKeepsTheNestingLevel)
{
    // Both cases end in this same footer at level 1, because ANALYSIS is still counted as open
    // when the footer is written.
    const std::string footer = "  <FOOTER>\n"
                               "    <TIMEUSED>0.5000</TIMEUSED>\n"
                               "  </FOOTER>\n"
                               "</ANALYSIS>\n";
    const struct {
        const char* label;
        bool openedAtStart;
        std::string expected;
    } cases[] = {
        {"closed during the run", true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
         "<ANALYSIS>\n"
         "  <TITLE>Census</TITLE>\n" + footer},
        {"never opened until the footer", false, footer},
    };
    for (const auto& c : cases) {
        vek_test::TempDir dir;
        const std::filesystem::path folder = dir.path() / "reports";
        // The folder exists only in the first case. In the second, the first fileOpen fails, and
        // everything before the footer is lost.
        if (c.openedAtStart)
            std::filesystem::create_directory(folder);
        jx_lib::XmlReport r;
        r.setFileName((folder / "census-female.xml").string());
        bool closed = false;
        const auto out = vek_test::capture([&] {
            // The whole run happens inside capture, which proves that neither the failed open nor
            // the writes to a closed file print anything.
            EXPECT_EQ(r.fileOpen(), c.openedAtStart) << c.label;
            r.declaration("UTF-8", "yes");
            r.openTag("ANALYSIS");
            r.createTag("TITLE", "Census");
            (void)r.fileClose();
            r.openTag("VIEW", "system", "system");
            r.createTag("FILTER", "set", "Sex", "female");
            r.closeTag("VIEW");
            r.createTag("RECORDS", "12");

            // The folder is created here so that the reopen for appending succeeds in both cases.
            std::filesystem::create_directories(folder);
            // Append mode keeps the header lines written before the close in the first case.
            r.setAppend(true);
            EXPECT_TRUE(r.fileOpen()) << c.label;
            r.openTag("FOOTER");
            r.createTag("TIMEUSED", "0.5000");
            r.closeTag("FOOTER");
            r.closeTag("ANALYSIS");
            closed = r.fileClose();
        });
        EXPECT_TRUE(closed) << c.label;
        EXPECT_EQ(r.nestingLevel(), 0u) << c.label;
        EXPECT_EQ(out.out, "") << c.label;
        EXPECT_EQ(out.err, "") << c.label;
        EXPECT_EQ(vek_test::readFile((folder / "census-female.xml").string()), c.expected) << c.label;
    }
}

// Element text escapes &, < and >, plus carriage returns, but keeps quotes, tabs and line feeds.
// Attribute values also escape both quote kinds, and tab, line feed and carriage return as
// character references. Control characters become '?', and output stops at the first NUL. Each
// expected string is compared byte for byte.
TEST(XmlReport, TextsAndAttributeValuesAreEscaped)
{
    const struct {
        const char* label;
        std::string in;
        std::string text;      // as element content
        std::string attribute; // as attribute value
    } cases[] = {
        {"plain", "Berlin Zoo", "Berlin Zoo", "Berlin Zoo"},
        {"ampersand", "Smith & Sons", "Smith &amp; Sons", "Smith &amp; Sons"},
        {"markup", "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;", "&lt;b&gt;x&lt;/b&gt;"},
        {"quotes", "say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it&#39;s"},
        {"white space", "a\tb\nc\rd", "a\tb\nc&#13;d", "a&#9;b&#10;c&#13;d"},
        {"control characters", "bell\x07 esc\x1b", "bell? esc?", "bell? esc?"},
        {"UTF-8 kept", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x90\x98", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x90\x98",
         "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x90\x98"},
        {"Latin-1 re-encoded", "Z\xfcrich \xe9t\xe9", "Z\xc3\xbcrich \xc3\xa9t\xc3\xa9", "Z\xc3\xbcrich \xc3\xa9t\xc3\xa9"},
        {"truncated sequence", "a\xe2\x82", "a\xc3\xa2\xc2\x82", "a\xc3\xa2\xc2\x82"},
        {"overlong", "\xc0\xaf", "\xc3\x80\xc2\xaf", "\xc3\x80\xc2\xaf"},
        {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"stops at NUL", std::string("ab\0<cd", 6), "ab", "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jx_lib::xmlText(c.in), c.text) << c.label;
        EXPECT_EQ(jx_lib::xmlAttribute(c.in), c.attribute) << c.label;
    }

    vek_test::TempDir dir;
    const std::string doc = writeXml(dir, [](jx_lib::XmlReport& r) {
        r.openTag("ROOT", "name", "Smith & \"Sons\"");
        r.createTag("SITE", "Smith & Sons <Ltd>");
        // The explicit length keeps the NUL inside the std::string, so the writer must stop there
        // and write "x".
        r.createTag("SITE", "describe", "a<b", std::string("x\0y", 3));
        // With the NUL first, the text counts as empty, and the tag is written self-closing.
        r.createTag("EMPTY", std::string("\0y", 2));
        r.closeTag("ROOT");
    });
    EXPECT_EQ(doc, "<ROOT name=\"Smith &amp; &quot;Sons&quot;\">\n"
                   "  <SITE>Smith &amp; Sons &lt;Ltd&gt;</SITE>\n"
                   "  <SITE describe=\"a&lt;b\">x</SITE>\n"
                   "  <EMPTY/>\n"
                   "</ROOT>\n");
}

// Collects, in document order, each element's attributes and its whole text.
class Collector : public jx_lib::XmlEvent<std::vector<std::string>> {
public:
    // Any pending text is settled before a new element starts. The attribute array alternates
    // names and values and ends at a null entry; each pair is recorded as "element@name=value".
    void OnStartElement(const char* name, const char** attributes) override
    {
        flush();
        for (int i = 0; attributes[i]; i += 2)
            data.push_back(std::string(name) + "@" + attributes[i] + "=" + attributes[i + 1]);
        element = name;
    }
    // After a flush the element name is cleared, so when an enclosing element ends there is
    // nothing left to record. Only text that comes directly before a child or end tag is recorded.
    void OnEndElement(const char* /*name*/) override { flush(); }
    // Text may arrive in several calls, so pieces are appended until the next start or end event.
    void OnCharacterData(const char* text, int length) override { pending.append(text, length); }

    std::string pending;

private:
    // A record is written only when some character other than a space or a line feed is pending.
    // The recorded text is the untrimmed pending string, so hostile texts compare whole.
    void flush()
    {
        if (!element.empty() && allTrimmed(pending) != "")
            data.push_back(element + "=" + pending);
        pending.clear();
        element.clear();
    }
    static std::string allTrimmed(const std::string& s)
    {
        // Only leading spaces and line feeds are skipped. Tabs count as content, and an all-blank
        // string yields "".
        const auto b = s.find_first_not_of(" \n");
        return b == std::string::npos ? "" : s.substr(b);
    }
};

TEST(XmlReport, HostileTextsGiveAWellFormedDocumentThatReadsBack)
{
    const std::vector<std::string> hostile = {
        "Smith & Sons",
        "<script>alert('x')</script>",
        "]]> <![CDATA[ x ]]>",
        "\"double\" and 'single' quotes",
        "tab\there",
        "line\nbreak",
        "cr\rlf",
        "&amp; already escaped",
        "Z\xc3\xbcrich, S\xc3\xa3o Paulo, \xe5\x8c\x97\xe4\xba\xac",
        "<!-- not a comment -->",
        "<?pi not an instruction?>",
    };
    vek_test::TempDir dir;
    writeXml(dir, [&](jx_lib::XmlReport& r) {
        r.declaration("UTF-8", "yes");
        r.openTag("ANALYSIS");
        for (const auto& text : hostile) {
            r.openTag("GROUP", "name", text);
            r.createTag("TEXT", text);
            r.createTag("ITEM", "describe", text, text);
            r.closeTag("GROUP");
        }
        r.closeTag("ANALYSIS");
    });

    // Both paths are wrapped in single quotes. xmllint's complaints go to lint.txt and are shown
    // on failure, and the check passes only when the command returns 0.
    const std::string command = "/usr/bin/xmllint --noout '" + dir.file("doc.xml") + "' 2>'" + dir.file("lint.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << vek_test::readFile(dir.file("lint.txt"));

    jx_lib::ReadXml<Collector> reader;
    reader.setFileName(dir.file("doc.xml"));
    ASSERT_TRUE(reader.parseFile());
    EXPECT_FALSE(reader.parseFailed());
    // For each text the reader must yield, in order: the GROUP attribute, the TEXT content, the
    // ITEM attribute and the ITEM content. GROUP's own text is white space only, so it adds no
    // record.
    std::vector<std::string> expected;
    for (const auto& text : hostile) {
        expected.push_back("GROUP@name=" + text);
        expected.push_back("TEXT=" + text);
        expected.push_back("ITEM@describe=" + text);
        expected.push_back("ITEM=" + text);
    }
    EXPECT_EQ(reader.event->data, expected);
}

} // namespace
