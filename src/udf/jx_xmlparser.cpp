// The expat wrapper: plain callback functions that turn expat's user data
// back into the relay and, after handing on the text it gathered, call the
// handler's virtual operation; the handler switches that install them; and
// the block-wise file feeding that every ReadXml<T> uses.
#include "udf/jx_xmlparser.h"

#include "udf/jx_console.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

XMLEvtHandler* handlerOf(void* userData)
{
    return static_cast<XMLEvtHandler*>(userData);
}

// Every event but character data first hands on the text gathered before
// it, so the handler sees the events in document order.
XMLEvtHandler* after(void* userData)
{
    auto* relay = static_cast<XmlRelay*>(userData);
    relay->flush();
    return relay->handler;
}

void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    after(userData)->OnStartElement(name, attributes);
}

void XMLCALL endElement(void* userData, const XML_Char* name)
{
    after(userData)->OnEndElement(name);
}

void XMLCALL characterData(void* userData, const XML_Char* text, int length)
{
    if (length > 0)
        static_cast<XmlRelay*>(userData)->text.append(text, static_cast<std::size_t>(length));
}

void XMLCALL processingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    after(userData)->OnProcessingInstruction(target, data);
}

void XMLCALL comment(void* userData, const XML_Char* data)
{
    after(userData)->OnComment(data);
}

void XMLCALL startCdataSection(void* userData)
{
    after(userData)->OnStartCdataSection();
}

void XMLCALL endCdataSection(void* userData)
{
    after(userData)->OnEndCdataSection();
}

void XMLCALL defaultText(void* userData, const XML_Char* text, int length)
{
    after(userData)->OnDefault(text, length);
}

int XMLCALL unknownEncoding(void* encodingData, const XML_Char* name, XML_Encoding* info)
{
    return handlerOf(encodingData)->OnUnknownEncoding(name, info) ? XML_STATUS_OK : XML_STATUS_ERROR;
}

void XMLCALL startNamespaceDecl(void* userData, const XML_Char* prefix, const XML_Char* uri)
{
    after(userData)->OnStartNamespaceDecl(prefix, uri);
}

void XMLCALL endNamespaceDecl(void* userData, const XML_Char* prefix)
{
    after(userData)->OnEndNamespaceDecl(prefix);
}

void XMLCALL xmlDecl(void* userData, const XML_Char* version, const XML_Char* encoding, int standalone)
{
    // expat gives -1 for an absent standalone declaration; only "no" is 0.
    after(userData)->OnXmlDecl(version, encoding, standalone != 0);
}

void XMLCALL startDoctypeDecl(void* userData, const XML_Char* name, const XML_Char* systemId,
                              const XML_Char* publicId, int hasInternalSubset)
{
    after(userData)->OnStartDoctypeDecl(name, systemId, publicId, hasInternalSubset != 0);
}

void XMLCALL endDoctypeDecl(void* userData)
{
    after(userData)->OnEndDoctypeDecl();
}

bool isXmlWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The block size of the file reader.
constexpr std::size_t defaultBlockSize = 8192;
std::size_t blockSize = defaultBlockSize;

} // namespace

void XmlRelay::flush()
{
    if (text.empty())
        return;
    // Taken out first: the handler may parse on, and must not see it twice.
    const std::string run = std::move(text);
    text.clear();
    // A handler counts in int; a longer run goes in pieces of that size.
    for (std::size_t at = 0; at < run.size(); at += static_cast<std::size_t>(INT_MAX))
        handler->OnCharacterData(run.data() + at,
                                 static_cast<int>(std::min(run.size() - at, static_cast<std::size_t>(INT_MAX))));
}

XMLParser::XMLParser(XMLEvtHandler* handler) : m_handler(handler)
{
    assert(handler != NULL);
    m_relay.handler = handler;
}

XMLParser::~XMLParser()
{
    Destroy();
}

bool XMLParser::Create(const char* encoding, const char* separator)
{
    Destroy();
    const char* enc = (encoding != nullptr && *encoding != '\0') ? encoding : nullptr;
    const char* sep = (separator != nullptr && *separator != '\0') ? separator : nullptr;
    m_parser = XML_ParserCreate_MM(enc, nullptr, sep);
    if (m_parser == nullptr)
        return false;
    m_handler->OnPostCreate();
    m_relay.text.clear();
    XML_SetUserData(m_parser, &m_relay);
    return true;
}

void XMLParser::Destroy()
{
    if (m_parser != nullptr) {
        XML_ParserFree(m_parser);
        m_parser = nullptr;
    }
}

bool XMLParser::Parse(const char* buffer, std::uint64_t length, bool isFinal)
{
    assert(m_parser != NULL);
    // expat counts in int; a longer block goes in pieces, the last one final.
    while (length > static_cast<std::uint64_t>(INT_MAX)) {
        if (XML_Parse(m_parser, buffer, INT_MAX, XML_FALSE) == XML_STATUS_ERROR)
            return finish(false, isFinal);
        buffer += INT_MAX;
        length -= INT_MAX;
    }
    return finish(XML_Parse(m_parser, buffer, static_cast<int>(length), isFinal ? XML_TRUE : XML_FALSE) !=
                      XML_STATUS_ERROR,
                  isFinal);
}

bool XMLParser::finish(bool parsed, bool isFinal)
{
    // A reader keeps every event before an error, the text cut by it too.
    if (!parsed || isFinal)
        m_relay.flush();
    return parsed;
}

bool XMLParser::Parse(const char* text, bool isFinal)
{
    return Parse(text, static_cast<std::uint64_t>(text == nullptr ? 0 : std::strlen(text)), isFinal);
}

bool XMLParser::Parse(std::uint64_t length, bool isFinal)
{
    assert(m_parser != NULL);
    // GetBuffer never hands out more than an int can count.
    if (length > static_cast<std::uint64_t>(INT_MAX))
        return false;
    return finish(XML_ParseBuffer(m_parser, static_cast<int>(length), isFinal ? XML_TRUE : XML_FALSE) !=
                      XML_STATUS_ERROR,
                  isFinal);
}

void* XMLParser::GetBuffer(std::uint64_t length)
{
    assert(m_parser != NULL);
    if (length > static_cast<std::uint64_t>(INT_MAX))
        return nullptr;
    return XML_GetBuffer(m_parser, static_cast<int>(length));
}

XML_Error XMLParser::GetErrorCode() const
{
    assert(m_parser != NULL);
    return XML_GetErrorCode(m_parser);
}

const char* XMLParser::GetErrorString() const
{
    return GetErrorString(GetErrorCode());
}

XML_Index XMLParser::GetCurrentByteIndex() const
{
    assert(m_parser != NULL);
    return XML_GetCurrentByteIndex(m_parser);
}

XML_Size XMLParser::GetCurrentLineNumber() const
{
    assert(m_parser != NULL);
    return XML_GetCurrentLineNumber(m_parser);
}

XML_Size XMLParser::GetCurrentColumnNumber() const
{
    assert(m_parser != NULL);
    return XML_GetCurrentColumnNumber(m_parser);
}

int XMLParser::GetCurrentByteCount() const
{
    assert(m_parser != NULL);
    return XML_GetCurrentByteCount(m_parser);
}

const char* XMLParser::GetInputContext(int* offset, int* size) const
{
    assert(m_parser != NULL);
    return XML_GetInputContext(m_parser, offset, size);
}

const char* XMLParser::GetErrorString(XML_Error code)
{
    const char* text = XML_ErrorString(code);
    return text != nullptr ? text : "";
}

const char* XMLParser::GetExpatVersion()
{
    return XML_ExpatVersion();
}

void XMLParser::EnableStartElementHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetStartElementHandler(m_parser, enable ? startElement : nullptr);
}

void XMLParser::EnableEndElementHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetEndElementHandler(m_parser, enable ? endElement : nullptr);
}

void XMLParser::EnableElementHandler(bool enable)
{
    EnableStartElementHandler(enable);
    EnableEndElementHandler(enable);
}

void XMLParser::EnableCharacterDataHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetCharacterDataHandler(m_parser, enable ? characterData : nullptr);
}

void XMLParser::EnableProcessingInstructionHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetProcessingInstructionHandler(m_parser, enable ? processingInstruction : nullptr);
}

void XMLParser::EnableCommentHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetCommentHandler(m_parser, enable ? comment : nullptr);
}

void XMLParser::EnableStartCdataSectionHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetStartCdataSectionHandler(m_parser, enable ? startCdataSection : nullptr);
}

void XMLParser::EnableEndCdataSectionHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetEndCdataSectionHandler(m_parser, enable ? endCdataSection : nullptr);
}

void XMLParser::EnableCdataSectionHandler(bool enable)
{
    EnableStartCdataSectionHandler(enable);
    EnableEndCdataSectionHandler(enable);
}

void XMLParser::EnableDefaultHandler(bool enable, bool expand)
{
    assert(m_parser != NULL);
    if (expand)
        XML_SetDefaultHandlerExpand(m_parser, enable ? defaultText : nullptr);
    else
        XML_SetDefaultHandler(m_parser, enable ? defaultText : nullptr);
}

void XMLParser::EnableUnknownEncodingHandler(bool enable)
{
    assert(m_parser != NULL);
    if (enable)
        XML_SetUnknownEncodingHandler(m_parser, unknownEncoding, m_handler);
    else
        XML_SetUnknownEncodingHandler(m_parser, nullptr, nullptr);
}

void XMLParser::EnableStartNamespaceDeclHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetStartNamespaceDeclHandler(m_parser, enable ? startNamespaceDecl : nullptr);
}

void XMLParser::EnableEndNamespaceDeclHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetEndNamespaceDeclHandler(m_parser, enable ? endNamespaceDecl : nullptr);
}

void XMLParser::EnableNamespaceDeclHandler(bool enable)
{
    EnableStartNamespaceDeclHandler(enable);
    EnableEndNamespaceDeclHandler(enable);
}

void XMLParser::EnableXmlDeclHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetXmlDeclHandler(m_parser, enable ? xmlDecl : nullptr);
}

void XMLParser::EnableStartDoctypeDeclHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetStartDoctypeDeclHandler(m_parser, enable ? startDoctypeDecl : nullptr);
}

void XMLParser::EnableEndDoctypeDeclHandler(bool enable)
{
    assert(m_parser != NULL);
    XML_SetEndDoctypeDeclHandler(m_parser, enable ? endDoctypeDecl : nullptr);
}

void XMLParser::EnableDoctypeDeclHandler(bool enable)
{
    EnableStartDoctypeDeclHandler(enable);
    EnableEndDoctypeDeclHandler(enable);
}

namespace jx_lib {

xml_file_status parseXmlFile(const std::string& fileName, XMLEvtHandler& handler, const std::string& advice)
{
    const std::string then = advice.empty() ? std::string() : "; " + advice;
    xml_file_status status;
    // The file is opened first so that a missing file reaches the handler
    // not even through OnPostCreate. Only a regular file is read: a folder,
    // a pipe or a device is no document at all and must not pass for a
    // broken one (whose owner may replace it). Nothing else is opened, and
    // the open never waits, so a pipe put in the file's place meanwhile
    // cannot hold the reader until some writer comes.
    std::unique_ptr<std::FILE, FileCloser> file(openInputFile(fileName, "r"));
    if (!file)
        return status;
    XMLParser parser(&handler);
    // Every file is read as UTF-8, whatever its declaration names.
    if (!parser.Create("UTF-8", nullptr)) {
        errorMessage("cannot read \"" + fileName + "\": no memory for the XML parser");
        return status;
    }
    parser.EnableElementHandler(true);
    parser.EnableCharacterDataHandler(true);
    status.opened = true;

    const std::size_t size = blockSize;
    std::vector<char> buffer(size);
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, size, file.get());
        if (std::ferror(file.get()) != 0) {
            const int error = errno;
            errorMessage("cannot read \"" + fileName + "\": " + std::strerror(error) + then);
            status.failed = true;
            break;
        }
        // A file of exactly n blocks ends with a final empty block.
        const bool atEnd = std::feof(file.get()) != 0;
        if (!parser.Parse(buffer.data(), static_cast<std::uint64_t>(count), atEnd)) {
            status.failed = true;
            status.errorLine = parser.GetCurrentLineNumber();
            errorMessage("cannot read \"" + fileName + "\": " + parser.GetErrorString() + " at line " +
                         std::to_string(status.errorLine) + ", column " +
                         std::to_string(parser.GetCurrentColumnNumber() + 1) + then);
            break;
        }
        if (atEnd)
            break;
    }
    return status;
}

void setXmlBlockSize(std::size_t bytes)
{
    blockSize = bytes == 0 ? defaultBlockSize : bytes;
}

std::string skipXmlWhiteSpace(const char* text, int length)
{
    if (length < 1)
        return std::string();
    assert(text != NULL);
    int start = 0;
    while (start < length && isXmlWhiteSpace(text[start]))
        ++start;
    return std::string(text + start, static_cast<std::size_t>(length - start));
}

} // namespace jx_lib
