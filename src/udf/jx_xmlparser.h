// Event-driven XML reading over expat. XMLParser wraps one expat parser and
// forwards its callbacks to the virtual operations of an XMLEvtHandler;
// jx_lib::XmlEvent<T> is the base of every reader of a concrete format (it
// carries the result and a little parse state), and jx_lib::ReadXml<T> feeds
// a whole file through a fresh parser into one such reader.
//
// Reading a file: construct a ReadXml<Reader>, setFileName(full name),
// parseFile(), copy the result out through `event` (the reader's own
// exportData), then let the ReadXml go. A syntax error ends the reading: the
// reader keeps every event before it, one error line names the file and the
// line, parseFile still answers true (the file was read as far as it goes)
// and parseFailed() tells the caller that the document was broken.
#pragma once

#include "udf/jx_files.h"

#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The virtual operations that expat's callbacks reach; every body is empty
// (the unknown-encoding hook refuses). A derived handler overrides what it
// needs. The destructor is protected and not virtual: a handler is always
// destroyed as its own type, never through this base.
class XMLEvtHandler {
public:
    // Called once by XMLParser::Create after the expat parser exists.
    virtual void OnPostCreate() {}
    // attributes: alternating names and values, ended by a null pointer.
    virtual void OnStartElement(const char* /*name*/, const char** /*attributes*/) {}
    virtual void OnEndElement(const char* /*name*/) {}
    // A run of text, NOT NUL-terminated: only the first length bytes belong to it.
    virtual void OnCharacterData(const char* /*text*/, int /*length*/) {}
    virtual void OnProcessingInstruction(const char* /*target*/, const char* /*data*/) {}
    virtual void OnComment(const char* /*data*/) {}
    virtual void OnStartCdataSection() {}
    virtual void OnEndCdataSection() {}
    virtual void OnDefault(const char* /*text*/, int /*length*/) {}
    // True when the handler filled info for the named encoding.
    virtual bool OnUnknownEncoding(const char* /*name*/, XML_Encoding* /*info*/) { return false; }
    virtual void OnStartNamespaceDecl(const char* /*prefix*/, const char* /*uri*/) {}
    virtual void OnEndNamespaceDecl(const char* /*prefix*/) {}
    // standalone is false only when the declaration says standalone="no".
    virtual void OnXmlDecl(const char* /*version*/, const char* /*encoding*/, bool /*standalone*/) {}
    virtual void OnStartDoctypeDecl(const char* /*name*/, const char* /*systemId*/, const char* /*publicId*/,
                                    bool /*hasInternalSubset*/)
    {
    }
    virtual void OnEndDoctypeDecl() {}

protected:
    ~XMLEvtHandler() = default;
};

// What expat's callbacks reach: the handler, and the character data expat
// has handed over since the last other event. expat cuts a text wherever a
// block of input ends, at every line end and at every entity or character
// reference; the handler gets each run of text whole, in one
// OnCharacterData just before the event that ends it, so what a reader
// makes of a value never depends on where the blocks fell.
struct XmlRelay {
    XMLEvtHandler* handler = nullptr; // not owned
    std::string text;                 // character data not yet handed on

    // Hands the gathered text, if any, to the handler and forgets it.
    void flush();
};

// One expat parser serving one handler (not owned). Every operation that
// reaches expat needs a parser, that is a successful Create; calling one
// without is a programming error (assertion "m_parser != NULL").
class XMLParser {
public:
    explicit XMLParser(XMLEvtHandler* handler);
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Frees any parser held, then creates one. A null or empty encoding lets
    // the document's declaration decide; a non-empty separator makes the
    // parser namespace-aware. False when expat gives no parser; otherwise
    // calls OnPostCreate, makes the relay (XmlRelay, which gathers the text
    // and hands every event on to the handler) expat's user data, with no
    // text in it, and answers true. No callback is switched on.
    [[nodiscard]] bool Create(const char* encoding = nullptr, const char* separator = nullptr);
    // Frees the parser (when there is one).
    void Destroy();

    // Parses a block; false when expat reports an error. Blocks longer than
    // expat takes in one call are passed in pieces. The text of the last
    // block, and of any block ending in an error, is handed on before the
    // answer; otherwise a text running into the next block waits for it.
    [[nodiscard]] bool Parse(const char* buffer, std::uint64_t length, bool isFinal = true);
    // The same for a NUL-terminated text.
    [[nodiscard]] bool Parse(const char* text, bool isFinal = true);
    // Parses length bytes already placed in the buffer from GetBuffer.
    [[nodiscard]] bool Parse(std::uint64_t length, bool isFinal = true);
    // expat's own buffer of at least length bytes (owned by expat, valid
    // until the next Parse); null when expat cannot provide it.
    void* GetBuffer(std::uint64_t length);

    // expat's error code, its message, and its position and context
    // queries, passed through unchanged.
    XML_Error GetErrorCode() const;
    const char* GetErrorString() const;
    XML_Index GetCurrentByteIndex() const;
    XML_Size GetCurrentLineNumber() const;    // 1-based
    XML_Size GetCurrentColumnNumber() const;  // 0-based
    int GetCurrentByteCount() const;
    const char* GetInputContext(int* offset, int* size) const;

    // expat's message for a code, and its version text.
    static const char* GetErrorString(XML_Error code);
    static const char* GetExpatVersion();

    // Each switch installs its callback when true and removes it when false.
    void EnableStartElementHandler(bool enable = true);
    void EnableEndElementHandler(bool enable = true);
    void EnableElementHandler(bool enable = true);
    void EnableCharacterDataHandler(bool enable = true);
    void EnableProcessingInstructionHandler(bool enable = true);
    void EnableCommentHandler(bool enable = true);
    void EnableStartCdataSectionHandler(bool enable = true);
    void EnableEndCdataSectionHandler(bool enable = true);
    void EnableCdataSectionHandler(bool enable = true);
    // expand true: internal entity references are expanded before the
    // default handler sees the text; false: they reach it unexpanded.
    void EnableDefaultHandler(bool enable = true, bool expand = true);
    void EnableUnknownEncodingHandler(bool enable = true);
    void EnableStartNamespaceDeclHandler(bool enable = true);
    void EnableEndNamespaceDeclHandler(bool enable = true);
    void EnableNamespaceDeclHandler(bool enable = true);
    void EnableXmlDeclHandler(bool enable = true);
    void EnableStartDoctypeDeclHandler(bool enable = true);
    void EnableEndDoctypeDeclHandler(bool enable = true);
    void EnableDoctypeDeclHandler(bool enable = true);

private:
    // The answer of a parse step; a final or failed one hands on the text.
    bool finish(bool parsed, bool isFinal);

    XML_Parser m_parser = nullptr;  // owned; null before Create and after Destroy
    XMLEvtHandler* const m_handler; // not owned, never replaced
    XmlRelay m_relay;               // expat's user data
};

namespace jx_lib {

// How one file went through the parser.
struct xml_file_status {
    bool opened = false;         // the file could be opened (and a parser created)
    bool failed = false;         // a syntax or read error ended the reading early
    unsigned long errorLine = 0; // line of the syntax error; 0 when none
};

// Feeds the file through a fresh parser (encoding forced to UTF-8, only the
// element and character-data callbacks on) into handler, in blocks of 8,192
// bytes (see setXmlBlockSize). Prints nothing when the file cannot be opened or is no regular
// file (a folder, a pipe, a device; none is waited on). A syntax error or a
// read error ends the reading after one error line naming the file (and the
// line and column of a syntax error), then "; " and the advice when there is
// one.
xml_file_status parseXmlFile(const std::string& fileName, XMLEvtHandler& handler,
                             const std::string& advice = std::string());

// Sets the size of the blocks parseXmlFile reads (at least 1; 0 restores
// 8,192). For tests: a reader must get the same values from blocks of one
// byte as from one block.
void setXmlBlockSize(std::size_t bytes);

// The first length bytes of text without their leading white space (blank,
// tab, line feed, vertical tab, form feed, carriage return); "" for a
// length below 1.
std::string skipXmlWhiteSpace(const char* text, int length);

// Base of the readers of concrete formats. T is the result type.
template <typename T>
class XmlEvent : public XMLEvtHandler {
public:
    T data{};                  // the result being built; empty at construction
    std::uint16_t level = 0;   // nesting depth, for readers that track it; 0 at the root
    std::string element;       // element whose content is being read; "" for none
    std::string previous;      // element that last received text; "" for none
    char indent = ' ';         // the character tagIndent repeats

    // The first length bytes of text without leading white space; trailing
    // white space stays.
    std::string skipWhiteSpace(const char* text, int length) const { return skipXmlWhiteSpace(text, length); }
    // indent repeated 2 x level times.
    std::string tagIndent() const { return std::string(2U * level, indent); }
};

// Reads one XML file into a reader of type T (a class over XmlEvent<U>),
// which it creates at construction and destroys with itself. The caller
// reaches the reader through `event`.
template <typename T>
class ReadXml : public ReadFile {
public:
    ReadXml() : event(std::make_unique<T>()) {}
    ~ReadXml() override = default;
    ReadXml(const ReadXml&) = delete;
    ReadXml& operator=(const ReadXml&) = delete;

    // Reads the file named by the FileName part (a leading "~" expanded)
    // into event; a second run adds to what the first one collected. False,
    // without a message, only when the file cannot be opened or is no
    // regular file (see parseXmlFile); a broken document gives one error
    // line and true (see parseFailed).
    [[nodiscard]] virtual bool parseFile()
    {
        const xml_file_status status = parseXmlFile(getFileName(), *event, advice);
        m_failed = status.failed;
        m_errorLine = status.errorLine;
        return status.opened;
    }

    // Whether the last parseFile stopped at a syntax or read error.
    bool parseFailed() const { return m_failed; }
    // The line of that syntax error; 0 when there was none.
    unsigned long errorLine() const { return m_errorLine; }

    std::unique_ptr<T> event;  // the reader; never null
    std::string advice;        // what the error line of a broken file tells the user to do; "" for nothing

private:
    bool m_failed = false;        // last parseFile ended at an error
    unsigned long m_errorLine = 0; // its line; 0 for none
};

} // namespace jx_lib
