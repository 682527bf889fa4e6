#pragma once

#include "zanith/io/IWriteFile.h"
#include "zanith/io/IXMLWriter.h"

#include <memory>
#include <vector>

namespace zanith {
namespace io {

// Writes XML to an engine write file, one 32-bit little-endian unit per
// character, tracking only the nesting depth for indentation and whether text
// came last. Without a file it accepts every call and writes nothing.
// The output is assembled in a buffer and reaches the file in large pieces:
// at every closing tag (which is then flushed), after every call that leaves
// the writer outside all elements, when the buffer grows large, and when the
// writer goes. What is written inside an element may wait for one of those.
class CXMLWriter : public IXMLWriter
{
public:
    // file may be null; the reference count starts at initialCount.
    explicit CXMLWriter(const boost::intrusive_ptr<IWriteFile>& file, std::int32_t initialCount = 0);
    ~CXMLWriter() override;

    void writeXMLHeader() override;
    void writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
                      const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
                      const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
                      const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
                      const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
                      const wchar_t* attr5Value = nullptr) override;
    void writeElement(const wchar_t* name, bool empty, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& values) override;
    void writeComment(const wchar_t* comment) override;
    void writeClosingTag(const wchar_t* name) override;
    void writeText(const wchar_t* text) override;
    void writeLineBreak() override;

private:
    void beginElement(const wchar_t* name);
    void endElement(bool empty);
    void writeAttribute(const wchar_t* name, const wchar_t* value);
    void writeTabs(int count);
    // Appends the characters as UTF-32LE units to the buffer.
    void writeUnits(const wchar_t* text, std::size_t length);
    void writeUnits(const wchar_t* text);
    template <std::size_t N>
    void writeLiteral(const wchar_t (&text)[N])
    {
        writeUnits(text, N - 1);
    }
    void writeUnit(wchar_t c);
    // Makes room for count more bytes at the buffer's end and answers where they go.
    char* reserveBytes(std::size_t count);
    // Appends to the buffer without handing it on.
    void appendUnits(const wchar_t* text, std::size_t length);
    // Escapes the XML special characters into the buffer.
    void appendEscaped(const wchar_t* text);
    // Hands the buffer to the file.
    void writePending();
    // Hands the buffer to the file when outside every element.
    void settle();

    boost::intrusive_ptr<IWriteFile> m_file;
    // The first m_used bytes of m_pending wait for the file.
    std::unique_ptr<char[]> m_pending;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    int m_tabs = 0;
    bool m_textWrittenLastTime = false;
};

} // namespace io
} // namespace zanith
