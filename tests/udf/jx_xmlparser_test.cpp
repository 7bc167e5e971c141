// Tests of the expat wrapper, the handler switches, and of reading whole
// files through ReadXml: what reaches a reader, in which runs, and how
// missing, empty, broken and block-sized files are handled.
#include "udf/jx_xmlparser.h"

#include "udf/jx_console.h"

#include "support/test_home.h"
#include "support/xml_blocks.h"
#include "udf_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace jx_lib;
using udf_test::VerboseGuard;
using vek_test::capture;

namespace {

// Records every event it receives as one short line.
class Recorder : public XmlEvent<std::vector<std::string>> {
public:
    // expat passes attributes as alternating name and value pointers ended by a null pointer,
    // hence the step of two. Values keep their written order.
    void OnStartElement(const char* name, const char** attributes) override
    {
        std::string line = "S:" + std::string(name);
        for (int i = 0; attributes[i] != nullptr; i += 2)
            line += std::string(" ") + attributes[i] + "=" + attributes[i + 1];
        data.push_back(line);
    }
    void OnEndElement(const char* name) override { data.push_back("E:" + std::string(name)); }
    // The text is not NUL-terminated, so its length bounds the copy.
    void OnCharacterData(const char* text, int length) override
    {
        data.push_back("C:" + std::string(text, static_cast<std::size_t>(length)));
    }
    // One "create" is recorded for each Create on the parser, which is why every expected list
    // starts with it and a second reading adds another.
    void OnPostCreate() override { data.push_back("create"); }
    void OnProcessingInstruction(const char* target, const char* text) override
    {
        data.push_back("P:" + std::string(target) + "," + text);
    }
    void OnComment(const char* text) override { data.push_back("M:" + std::string(text)); }
    void OnStartCdataSection() override { data.push_back("CDATA["); }
    void OnEndCdataSection() override { data.push_back("]CDATA"); }
    void OnDefault(const char* text, int length) override
    {
        data.push_back("D:" + std::string(text, static_cast<std::size_t>(length)));
    }
    void OnStartNamespaceDecl(const char* prefix, const char* uri) override
    {
        // For a default namespace the prefix is null, so it is written as empty.
        data.push_back("NS:" + std::string(prefix != nullptr ? prefix : "") + "=" + uri);
    }
    void OnEndNamespaceDecl(const char* prefix) override
    {
        data.push_back("/NS:" + std::string(prefix != nullptr ? prefix : ""));
    }
    void OnXmlDecl(const char* version, const char* encoding, bool standalone) override
    {
        // expat passes a null encoding when the declaration names none, as the "X:1.0,,yes"
        // expectations show. The standalone flag prints as yes or no.
        data.push_back("X:" + std::string(version != nullptr ? version : "") + "," +
                       (encoding != nullptr ? encoding : "") + "," + (standalone ? "yes" : "no"));
    }
    void OnStartDoctypeDecl(const char* name, const char*, const char*, bool internal) override
    {
        // The internal flag marks a doctype with an internal subset, as in the switch test's
        // entity declaration.
        data.push_back("DT:" + std::string(name) + (internal ? ",internal" : ""));
    }
    void OnEndDoctypeDecl() override { data.push_back("/DT"); }
};

// Accepts any encoding it is asked for as a one-byte identity map.
class Latin1Recorder : public Recorder {
public:
    // Byte i is mapped to code point i for every one of the 256 values. With every byte a single
    // character, no convert function, data or release is needed. Returning true accepts the
    // encoding, so byte 0xE9 reaches the handler as the UTF-8 pair C3 A9.
    bool OnUnknownEncoding(const char* name, XML_Encoding* info) override
    {
        data.push_back("U:" + std::string(name));
        for (int i = 0; i < 256; ++i)
            info->map[i] = i;
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return true;
    }
};

// A handler that overrides nothing.
class Silent : public XMLEvtHandler {};

// Writes the text to a file in a temporary folder, reads it through ReadXml<Recorder>, and returns
// the recorded events. parseFile is expected to be true even for a broken document, since a parse
// failure is reported separately by parseFailed.
std::vector<std::string> readDocument(const std::string& text, bool* failed = nullptr)
{
    vek_test::TempDir dir;
    const std::string file = dir.file("doc.xml");
    vek_test::writeFile(file, text);
    ReadXml<Recorder> reader;
    reader.setFileName(file);
    EXPECT_TRUE(reader.parseFile());
    if (failed != nullptr)
        *failed = reader.parseFailed();
    // The events are copied out before the reader and the temporary folder go away at return.
    return reader.event->data;
}

using Events = std::vector<std::string>;

} // namespace

// The expectations show that the file reader passes on only elements and text: comments,
// instructions and declarations reach no handler, while CDATA text does. Each run between tags
// arrives whole, with references decoded inside it, and attributes are normalised, so the tab in c
// becomes a space. Bytes are taken as UTF-8 even when the declaration names ISO-8859-1.
TEST(ReadXml, DeliversElementsAndTextRunsInDocumentOrder)
{
    struct Case {
        const char* label;
        std::string document;
        Events expected;
    } cases[] = {
        {"empty element tag", "<r><e/></r>", {"create", "S:r", "S:e", "E:e", "E:r"}},
        {"a reference stays inside its run", "<r>a &amp; b</r>", {"create", "S:r", "C:a & b", "E:r"}},
        {"layout between elements arrives as text, one run each", "<r>\n  <e>x</e>\n</r>",
         {"create", "S:r", "C:\n  ", "S:e", "C:x", "E:e", "C:\n", "E:r"}},
        {"attributes in written order, decoded and normalised", "<r b='1' a='x&lt;y' c='t\tz'/>",
         {"create", "S:r b=1 a=x<y c=t z", "E:r"}},
        {"comments, instructions and declarations reach no handler; CDATA text does",
         "<?xml version='1.0'?><!DOCTYPE r><r><!--c--><?pi x?><![CDATA[<x>]]></r>",
         {"create", "S:r", "C:<x>", "E:r"}},
        {"character reference decoded", "<r>&#233;</r>", {"create", "S:r", "C:\xC3\xA9", "E:r"}},
        {"declared ISO-8859-1 still read as UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>", {"create", "S:r", "C:\xC3\xA9", "E:r"}},
    };
    for (const auto& c : cases) {
        // failed starts true, so the check fails unless readDocument actually writes false into
        // it.
        bool failed = true;
        EXPECT_EQ(readDocument(c.document, &failed), c.expected) << c.label;
        EXPECT_FALSE(failed) << c.label;
    }
}

TEST(ReadXml, MissingFileIsFalseSilentAndLeavesTheReaderAlone)
{
    // Verbose output is switched on to show that a missing file stays silent even then.
    VerboseGuard verbose(true);
    vek_test::TempDir dir;
    ReadXml<Recorder> reader;
    // The entry is kept because a missing file never reaches Create, unlike an empty file, which
    // records "create".
    reader.event->data.push_back("kept");
    reader.setFileName(dir.file("absent.xml"));
    bool result = true;
    const auto out = capture([&] { result = reader.parseFile(); });
    EXPECT_FALSE(result);
    EXPECT_FALSE(reader.parseFailed());
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(reader.event->data, Events{"kept"});
}

// A folder, a pipe or a device is no document: the reading answers as for a
// missing file, and a pipe without a writer does not hold it.
TEST(ReadXml, NoRegularFileIsFalseSilentAndNeverWaitedOn)
{
    VerboseGuard verbose(true);
    // A fresh folder per kind keeps the same name free for each. The device case is a symbolic
    // link named like the document and pointing at /dev/null.
    for (const std::string kind : {"folder", "pipe", "device"}) {
        vek_test::TempDir dir;
        const std::string file = dir.file("taken.xml");
        if (kind == "folder")
            std::filesystem::create_directory(file);
        else if (kind == "pipe")
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/null", file);
        ReadXml<Recorder> reader;
        reader.event->data.push_back("kept");
        reader.setFileName(file);
        bool result = true;
        // A reader that waits for a writer would hold the suite: the alarm
        // ends the test program instead.
        alarm(20);
        const auto out = capture([&] { result = reader.parseFile(); });
        alarm(0);
        EXPECT_FALSE(result) << kind;
        EXPECT_FALSE(reader.parseFailed()) << kind;
        EXPECT_EQ(out.out + out.err, "") << kind;
        EXPECT_EQ(reader.event->data, Events{"kept"}) << kind;
    }
}

TEST(ReadXml, BrokenDocumentsKeepEarlierEventsAndReportFileAndLine)
{
    vek_test::TempDir dir;
    struct Case {
        const char* label;
        std::string document;
        Events expected;
        unsigned long line;
        std::string error;  // after ERROR: cannot read "<file>":
    } cases[] = {
        {"empty file", "", {"create"}, 1, " no element found at line 1, column 1"},
        {"mismatched tag", "<r>\n<a>x</b>\n<c/></r>", {"create", "S:r", "C:\n", "S:a", "C:x"}, 2,
         " mismatched tag at line 2, column 7"},
        {"second root", "<r/>\n<s/>", {"create", "S:r", "E:r"}, 2,
         " junk after document element at line 2, column 1"},
        {"bad UTF-8", "<r>\xFF</r>", {"create", "S:r"}, 1, " not well-formed (invalid token) at line 1, column 4"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.file("broken.xml");
        vek_test::writeFile(file, c.document);
        // Each document is read once with verbose output and once without, to show the error
        // message does not depend on it.
        for (const bool verbose : {true, false}) {
            VerboseGuard guard(verbose);
            ReadXml<Recorder> reader;
            reader.setFileName(file);
            bool result = false;
            const auto out = capture([&] { result = reader.parseFile(); });
            EXPECT_TRUE(result) << c.label;
            EXPECT_TRUE(reader.parseFailed()) << c.label;
            EXPECT_EQ(reader.errorLine(), c.line) << c.label;
            EXPECT_EQ(reader.event->data, c.expected) << c.label;
            EXPECT_EQ(out.out, "") << c.label;
            EXPECT_EQ(out.err, "ERROR: cannot read \"" + file + "\":" + c.error + "\n") << c.label;
        }
    }
}

TEST(ReadXml, TextAcrossTheBlockBoundariesArrivesWhole)
{
    // Documents of 8191, 8192, 8193 and 20000 bytes whose one text crosses
    // every 8,192-byte block boundary arrive as one run.
    for (const std::size_t size : {8191U, 8192U, 8193U, 20000U}) {
        const std::string head = "<r>";
        const std::string tail = "</r>";
        std::string text;
        // The loop stops when the text reaches size minus the 7 bytes of tags, so the whole
        // document is exactly size bytes long. For 8192 that is 8185 letters cycling through a to
        // z.
        for (std::size_t i = 0; text.size() < size - head.size() - tail.size(); ++i)
            text += static_cast<char>('a' + i % 26);
        bool failed = true;
        const Events events = readDocument(head + text + tail, &failed);
        EXPECT_FALSE(failed) << size;
        EXPECT_EQ(events, (Events{"create", "S:r", "C:" + text, "E:r"})) << size;
    }
}

// Whatever the size of the blocks the file is read in, down to one byte, a
// reader gets the same events: each run of text whole, references, line
// ends, CDATA and comments inside it included.
TEST(ReadXml, EveryRunArrivesWholeFromBlocksOfAnySize)
{
    // The document mixes CRLF and LF line ends and breaks runs with a comment, CDATA sections, and
    // decimal and hex references. With block sizes of 1, 2, 3 and 7, multi-byte letters and
    // references are cut across reads.
    const std::string document = "<?xml version=\"1.0\"?>\r\n<r>\r\n  <n>Cub &amp; juvenile</n>\n"
                                 "  <a>1<!-- c -->2</a><b>&#233;t&#xE9; &lt;3&gt;</b>"
                                 "<c><![CDATA[x]]>y<![CDATA[<z>]]></c><d>  12 \n 34  </d>\n</r>\n";
    // Each CRLF reaches the handler as a single \n. The comment between 1 and 2 leaves one run,
    // "12", and the CDATA pieces join their neighbours into "xy<z>". Text before the root element
    // produces no event.
    const Events expected = {"create", "S:r", "C:\n  ", "S:n", "C:Cub & juvenile", "E:n", "C:\n  ",
                             "S:a", "C:12", "E:a", "S:b", "C:\xC3\xA9t\xC3\xA9 <3>", "E:b",
                             "S:c", "C:xy<z>", "E:c", "S:d", "C:  12 \n 34  ", "E:d", "C:\n", "E:r"};
    for (const std::size_t block : {1U, 2U, 3U, 7U, 8192U}) {
        const vek_test::XmlBlocks blocks(block);
        bool failed = true;
        EXPECT_EQ(readDocument(document, &failed), expected) << block;
        EXPECT_FALSE(failed) << block;
    }
}

// A broken document still hands over the text read before the error.
TEST(ReadXml, TextBeforeAnErrorIsHandedOver)
{
    for (const std::size_t block : {1U, 8192U}) {
        // The XmlBlocks object lives for the loop body, so its block size holds for the whole
        // reading.
        const vek_test::XmlBlocks blocks(block);
        bool failed = false;
        Events events;
        const auto out = capture([&] { events = readDocument("<r><a>12 &amp; 3</b></r>", &failed); });
        EXPECT_NE(out.err.find("mismatched tag"), std::string::npos) << out.err;
        // "12 & 3" is handed over even though a's end tag never arrives, so there is no "E:a".
        EXPECT_EQ(events, (Events{"create", "S:r", "S:a", "C:12 & 3"})) << block;
        EXPECT_TRUE(failed) << block;
    }
}

TEST(ReadXml, SecondRunAddsToTheSameReader)
{
    vek_test::TempDir dir;
    const std::string first = dir.file("a.xml");
    const std::string second = dir.file("b.xml");
    vek_test::writeFile(first, "<a/>");
    vek_test::writeFile(second, "<b/>");
    // The same reader keeps its handler across runs. The second parseFile calls Create again and
    // appends its events rather than clearing the earlier ones.
    ReadXml<Recorder> reader;
    reader.setFileName(first);
    EXPECT_TRUE(reader.parseFile());
    reader.setFileName(second);
    EXPECT_TRUE(reader.parseFile());
    EXPECT_EQ(reader.event->data, (Events{"create", "S:a", "E:a", "create", "S:b", "E:b"}));
}

TEST(ReadXml, HomeMarkerInTheFileNameIsExpanded)
{
    // The file goes into vek_test::homeDir(), and reading "~/home.xml" finds it there, so the
    // tilde is expanded to that folder.
    vek_test::writeFile((vek_test::homeDir() / "home.xml").string(), "<h/>");
    ReadXml<Recorder> reader;
    reader.setFileName(std::string("~/home.xml"));
    EXPECT_TRUE(reader.parseFile());
    EXPECT_EQ(reader.event->data, (Events{"create", "S:h", "E:h"}));
}

TEST(XmlEvent, SkipWhiteSpaceDropsLeadingWhiteSpaceOnly)
{
    // skipWhiteSpace looks only at the first length bytes. It drops white space from the front and
    // keeps inner and trailing white space. A zero or negative length gives empty text. Bytes
    // above 127 such as 0xA0 are never white space. Example: "  abcdef" with length 4 keeps "ab".
    Recorder r;
    struct Case {
        const char* label;
        std::string text;
        int length;
        std::string expected;
    } cases[] = {
        {"every white space kind", " \t\n\v\f\rabc  ", 11, "abc  "},
        {"length shorter than the text", "  abcdef", 4, "ab"},
        {"white space only", " \n ", 3, ""},
        {"zero length", "abc", 0, ""},
        {"negative length", "abc", -1, ""},
        {"bytes above 127 are not white space", "\xA0x", 2, "\xA0x"},
        {"inner white space kept", "  a b", 5, "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.skipWhiteSpace(c.text.c_str(), c.length), c.expected) << c.label;
}

TEST(XmlEvent, TagIndentRepeatsTheIndentTwicePerLevel)
{
    // tagIndent repeats the indent character twice per level, so level 3 with the default space
    // gives six spaces and level 1 with '.' gives "..". A fresh handler starts with level 0, empty
    // data, and an empty element and previous.
    Recorder r;
    EXPECT_EQ(r.tagIndent(), "");
    r.level = 3;
    EXPECT_EQ(r.tagIndent(), "      ");
    r.indent = '.';
    r.level = 1;
    EXPECT_EQ(r.tagIndent(), "..");
    EXPECT_TRUE(r.data.empty());
    EXPECT_EQ(r.element, "");
    EXPECT_EQ(r.previous, "");
}

TEST(XMLParser, SwitchesInstallAndRemoveTheirCallbacks)
{
    // The document has one event of each kind. With no namespace separator, xmlns:p is reported as
    // an ordinary attribute and p:e keeps its prefix. The only text is the CDATA content "t".
    const std::string document =
        "<?xml version='1.0' standalone='no'?><!DOCTYPE r [<!ENTITY e 'xyz'>]>"
        "<r xmlns:p='urn:p'><!--c--><?pi d?><![CDATA[t]]><p:e/></r>";
    struct Case {
        const char* label;
        void (XMLParser::*enable)(bool);
        Events expected;
    } cases[] = {
        {"element", &XMLParser::EnableElementHandler, {"create", "S:r xmlns:p=urn:p", "S:p:e", "E:p:e", "E:r"}},
        {"start element", &XMLParser::EnableStartElementHandler, {"create", "S:r xmlns:p=urn:p", "S:p:e"}},
        {"end element", &XMLParser::EnableEndElementHandler, {"create", "E:p:e", "E:r"}},
        {"character data", &XMLParser::EnableCharacterDataHandler, {"create", "C:t"}},
        {"processing instruction", &XMLParser::EnableProcessingInstructionHandler, {"create", "P:pi,d"}},
        {"comment", &XMLParser::EnableCommentHandler, {"create", "M:c"}},
        {"CDATA", &XMLParser::EnableCdataSectionHandler, {"create", "CDATA[", "]CDATA"}},
        {"CDATA start", &XMLParser::EnableStartCdataSectionHandler, {"create", "CDATA["}},
        {"CDATA end", &XMLParser::EnableEndCdataSectionHandler, {"create", "]CDATA"}},
        {"XML declaration", &XMLParser::EnableXmlDeclHandler, {"create", "X:1.0,,no"}},
        {"doctype", &XMLParser::EnableDoctypeDeclHandler, {"create", "DT:r,internal", "/DT"}},
        {"doctype start", &XMLParser::EnableStartDoctypeDeclHandler, {"create", "DT:r,internal"}},
        {"doctype end", &XMLParser::EnableEndDoctypeDeclHandler, {"create", "/DT"}},
    };
    for (const auto& c : cases) {
        for (const bool on : {true, false}) {
            Recorder handler;
            XMLParser parser(&handler);
            ASSERT_TRUE(parser.Create("UTF-8", nullptr));
            (parser.*c.enable)(true);
            if (!on)
                (parser.*c.enable)(false);
            EXPECT_TRUE(parser.Parse(document.c_str(), true)) << c.label;
            EXPECT_EQ(handler.data, on ? c.expected : Events{"create"}) << c.label << (on ? " on" : " off");
        }
    }
}

TEST(XMLParser, AHandlerThatOverridesNothingTakesEveryEventWithoutEffect)
{
    const std::string document =
        "<?xml version='1.0' standalone='no'?><!DOCTYPE r [<!ENTITY e 'xyz'>]>"
        "<r xmlns:p='urn:p'><!--c--><?pi d?><![CDATA[t]]>&e;<p:e a='1'>x</p:e></r>";
    // Every switch is enabled on a handler with no overrides. Parse still succeeds, so each
    // default callback accepts its event.
    Silent handler;
    XMLParser parser(&handler);
    ASSERT_TRUE(parser.Create("UTF-8", "|"));
    parser.EnableElementHandler(true);
    parser.EnableCharacterDataHandler(true);
    parser.EnableProcessingInstructionHandler(true);
    parser.EnableCommentHandler(true);
    parser.EnableCdataSectionHandler(true);
    parser.EnableDefaultHandler(true, false);
    parser.EnableUnknownEncodingHandler(true);
    parser.EnableNamespaceDeclHandler(true);
    parser.EnableXmlDeclHandler(true);
    parser.EnableDoctypeDeclHandler(true);
    EXPECT_TRUE(parser.Parse(document.c_str(), true));

    // Through the file reader, the base template's result stays as built.
    vek_test::TempDir dir;
    const std::string file = dir.file("plain.xml");
    vek_test::writeFile(file, document);
    // With the bare XmlEvent<int> template, the int result, level and element after a complete
    // reading are the same as a fresh one holds.
    ReadXml<XmlEvent<int>> reader;
    reader.setFileName(file);
    EXPECT_TRUE(reader.parseFile());
    EXPECT_FALSE(reader.parseFailed());
    EXPECT_EQ(reader.event->data, 0);
    EXPECT_EQ(reader.event->level, 0);
    EXPECT_EQ(reader.event->element, "");
}

TEST(XMLParser, StandaloneIsFalseOnlyWhenTheDeclarationSaysNo)
{
    // standalone reads false only when the declaration says no. A missing attribute counts as yes,
    // and an undeclared encoding shows as empty.
    struct Case {
        const char* declaration;
        const char* expected;
    } cases[] = {
        {"<?xml version='1.0'?>", "X:1.0,,yes"},
        {"<?xml version='1.0' standalone='yes'?>", "X:1.0,,yes"},
        {"<?xml version='1.0' standalone='no'?>", "X:1.0,,no"},
        {"<?xml version='1.0' encoding='UTF-8'?>", "X:1.0,UTF-8,yes"},
    };
    for (const auto& c : cases) {
        Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        parser.EnableXmlDeclHandler(true);
        EXPECT_TRUE(parser.Parse((std::string(c.declaration) + "<r/>").c_str(), true));
        EXPECT_EQ(handler.data, (Events{"create", c.expected})) << c.declaration;
    }
}

TEST(XMLParser, DefaultHandlerSeesReferencesExpandedOrNot)
{
    const std::string document = "<!DOCTYPE r [<!ENTITY e 'xyz'>]><r>&e;</r>";
    for (const bool expand : {true, false}) {
        Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        // The second argument chooses between the default handler that expands internal entities
        // and the one that does not. Expanded, the entity's text arrives as character data "xyz".
        // Not expanded, the reference "&e;" goes to the default handler instead.
        parser.EnableDefaultHandler(true, expand);
        parser.EnableCharacterDataHandler(true);
        EXPECT_TRUE(parser.Parse(document.c_str(), true));
        bool sawReference = false;
        bool sawText = false;
        for (const auto& e : handler.data) {
            sawReference = sawReference || e == "D:&e;";
            sawText = sawText || e == "C:xyz";
        }
        EXPECT_EQ(sawReference, !expand) << expand;
        EXPECT_EQ(sawText, expand) << expand;
    }
}

TEST(XMLParser, NamespaceSeparatorMakesTheParserNamespaceAware)
{
    const std::string document = "<p:r xmlns:p='urn:x'><p:e/></p:r>";
    // Only a non-empty separator turns namespace processing on. Names then arrive as the URI, the
    // separator and the local name, with declaration start and end events around the element. An
    // empty or null separator gives the plain, prefixed names and no declaration events.
    for (const char* separator : {"|", "", static_cast<const char*>(nullptr)}) {
        Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create(nullptr, separator));
        parser.EnableElementHandler(true);
        parser.EnableNamespaceDeclHandler(true);
        EXPECT_TRUE(parser.Parse(document.c_str(), true));
        const Events aware = {"create", "NS:p=urn:x", "S:urn:x|r", "S:urn:x|e", "E:urn:x|e", "E:urn:x|r", "/NS:p"};
        const Events plain = {"create", "S:p:r xmlns:p=urn:x", "S:p:e", "E:p:e", "E:p:r"};
        const bool namespaced = separator != nullptr && *separator != '\0';
        EXPECT_EQ(handler.data, namespaced ? aware : plain) << (separator ? separator : "null");
    }
}

TEST(XMLParser, UnknownEncodingIsRefusedUnlessTheHandlerMapsIt)
{
    // Three parsers read the same document with an encoding expat does not know. Silent inherits a
    // handler that refuses it, so the parse fails with XML_ERROR_UNKNOWN_ENCODING. Latin1Recorder
    // maps it, so 0xE9 arrives as UTF-8. Switched off again, Latin1Recorder is never asked and
    // only "create" is recorded.
    const std::string document = "<?xml version='1.0' encoding='x-mine'?><r>\xE9</r>";
    {
        Silent handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        parser.EnableUnknownEncodingHandler(true);
        EXPECT_FALSE(parser.Parse(document.c_str(), true));
        EXPECT_EQ(parser.GetErrorCode(), XML_ERROR_UNKNOWN_ENCODING);
    }
    {
        Latin1Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        parser.EnableUnknownEncodingHandler(true);
        parser.EnableCharacterDataHandler(true);
        EXPECT_TRUE(parser.Parse(document.c_str(), true));
        EXPECT_EQ(handler.data, (Events{"create", "U:x-mine", "C:\xC3\xA9"}));
    }
    {
        // Switched off again: expat's own refusal.
        Latin1Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        parser.EnableUnknownEncodingHandler(true);
        parser.EnableUnknownEncodingHandler(false);
        EXPECT_FALSE(parser.Parse(document.c_str(), true));
        EXPECT_EQ(handler.data, Events{"create"});
    }
}

TEST(XMLParser, ErrorsAndPositionsComeFromExpat)
{
    Silent handler;
    XMLParser parser(&handler);
    ASSERT_TRUE(parser.Create());
    // A freshly created parser reports no error.
    EXPECT_EQ(parser.GetErrorCode(), XML_ERROR_NONE);
    EXPECT_FALSE(parser.Parse("<r>\n  <a></r>", true));
    EXPECT_EQ(parser.GetErrorCode(), XML_ERROR_TAG_MISMATCH);
    EXPECT_STREQ(parser.GetErrorString(), "mismatched tag");
    EXPECT_STREQ(XMLParser::GetErrorString(XML_ERROR_NO_ELEMENTS), "no element found");
    EXPECT_EQ(parser.GetCurrentLineNumber(), 2U);
    // expat points at the name of the offending end tag.
    EXPECT_EQ(parser.GetCurrentColumnNumber(), 7U);
    EXPECT_EQ(parser.GetCurrentByteIndex(), 11);
    // The version text is expected to begin with "expat_".
    EXPECT_EQ(std::string(XMLParser::GetExpatVersion()).rfind("expat_", 0), 0U);
}

TEST(XMLParser, BlocksCanBeFedInPiecesOrThroughExpatsBuffer)
{
    const std::string document = "<r>abc</r>";
    {
        Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        parser.EnableCharacterDataHandler(true);
        // The first call feeds "<r>ab" as not final, and the second feeds the rest as final. Text
        // may arrive in several runs across the two calls, so the runs are joined before
        // comparing.
        EXPECT_TRUE(parser.Parse(document.c_str(), 5, false));
        EXPECT_TRUE(parser.Parse(document.c_str() + 5, document.size() - 5, true));
        std::string joined;
        for (const auto& e : handler.data)
            if (e.rfind("C:", 0) == 0)
                joined += e.substr(2);
        EXPECT_EQ(joined, "abc");
    }
    {
        Recorder handler;
        XMLParser parser(&handler);
        ASSERT_TRUE(parser.Create());
        parser.EnableElementHandler(true);
        // GetBuffer returns expat's own buffer. The length-only Parse overload, chosen here by the
        // 64-bit cast, parses what was copied into it.
        void* buffer = parser.GetBuffer(document.size());
        ASSERT_NE(buffer, nullptr);
        document.copy(static_cast<char*>(buffer), document.size());
        EXPECT_TRUE(parser.Parse(static_cast<std::uint64_t>(document.size()), true));
        EXPECT_EQ(handler.data, (Events{"create", "S:r", "E:r"}));
    }
}

TEST(XMLParser, CreateAgainStartsAFreshParser)
{
    Recorder handler;
    XMLParser parser(&handler);
    ASSERT_TRUE(parser.Create());
    // The unclosed root fails the first parse. The second Create gives a fresh parser and records
    // a second "create", and the earlier error does not carry over.
    EXPECT_FALSE(parser.Parse("<r>", true));
    ASSERT_TRUE(parser.Create());
    parser.EnableElementHandler(true);
    EXPECT_TRUE(parser.Parse("<s/>", true));
    EXPECT_EQ(handler.data, (Events{"create", "create", "S:s", "E:s"}));
    parser.Destroy();
    parser.Destroy();  // a second Destroy is harmless
}

TEST(XMLParserDeathTest, UsingItWithoutAParserIsAProgrammingError)
{
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    // The threadsafe style runs each death statement in a newly started test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Silent handler;
    XMLParser parser(&handler);
    // In builds with assertions, Parse before any Create, and a switch after Destroy, both stop
    // the program on the m_parser != NULL assertion.
    EXPECT_DEATH((void)parser.Parse("<r/>", true), "m_parser != NULL");
    ASSERT_TRUE(parser.Create());
    parser.Destroy();
    EXPECT_DEATH(parser.EnableElementHandler(true), "m_parser != NULL");
}
