#include "zanith/io/CXMLWriter.h"

#include <cstdint>
#include <cwchar>

namespace zanith {
namespace io {

namespace {

// Tested in this order, '&' first so that the other replacements are not escaped again.
struct SEscape
{
    wchar_t character;
    const wchar_t* replacement;
};
const SEscape kEscapes[] = {{L'&', L"&amp;"}, {L'<', L"&lt;"},  {L'>', L"&gt;"},
                            {L'"', L"&quot;"}, {L'\n', L"&#10;"}, {L'\r', L"&#13;"}};

} // namespace

// The buffer is handed to the file once it holds this much.
const std::size_t WRITE_PIECE_BYTES = 64 * 1024;

CXMLWriter::CXMLWriter(const boost::intrusive_ptr<IWriteFile>& file, std::int32_t initialCount)
    : IXMLWriter(initialCount), m_file(file)
{
    if (m_file)
        m_pending.reserve(WRITE_PIECE_BYTES + 1024);
}

CXMLWriter::~CXMLWriter()
{
    writePending();
}

void CXMLWriter::settle()
{
    if (m_tabs <= 0)
        writePending();
}

void CXMLWriter::writePending()
{
    if (!m_file || m_pending.empty())
        return;
    m_file->write(m_pending.data(), static_cast<std::uint32_t>(m_pending.size()));
    m_pending.clear();
}

void CXMLWriter::writeUnit(wchar_t c)
{
    appendUnits(&c, 1);
}

void CXMLWriter::appendUnits(const wchar_t* text, std::size_t length)
{
    // Each character as four little-endian bytes, written into the buffer's
    // new end in one step.
    const std::size_t at = m_pending.size();
    m_pending.resize(at + 4 * length);
    char* out = m_pending.data() + at;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t unit = static_cast<std::uint32_t>(text[i]);
        out[4 * i] = static_cast<char>(unit & 0xFFu);
        out[4 * i + 1] = static_cast<char>((unit >> 8) & 0xFFu);
        out[4 * i + 2] = static_cast<char>((unit >> 16) & 0xFFu);
        out[4 * i + 3] = static_cast<char>((unit >> 24) & 0xFFu);
    }
}

void CXMLWriter::writeUnits(const wchar_t* text, std::size_t length)
{
    appendUnits(text, length);
    if (m_pending.size() >= WRITE_PIECE_BYTES)
        writePending();
}

void CXMLWriter::writeUnits(const wchar_t* text)
{
    writeUnits(text, std::wcslen(text));
}

void CXMLWriter::writeTabs(int count)
{
    for (int i = 0; i < count; ++i)
        writeUnit(L'\t');
}

void CXMLWriter::writeXMLHeader()
{
    if (!m_file)
        return;
    const wchar_t mark = static_cast<wchar_t>(0xFEFF);
    writeUnits(&mark, 1);
    writeUnits(L"<?xml version=\"1.0\"?>");
    writeLineBreak();
    m_textWrittenLastTime = false;
    settle();
}

void CXMLWriter::beginElement(const wchar_t* name)
{
    writeTabs(m_tabs);
    writeUnits(L"<");
    writeUnits(name);
}

void CXMLWriter::endElement(bool empty)
{
    if (empty) {
        writeUnits(L" />");
    } else {
        writeUnits(L">");
        ++m_tabs;
    }
    m_textWrittenLastTime = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name, const wchar_t* attr1Value,
                              const wchar_t* attr2Name, const wchar_t* attr2Value, const wchar_t* attr3Name,
                              const wchar_t* attr3Value, const wchar_t* attr4Name, const wchar_t* attr4Value,
                              const wchar_t* attr5Name, const wchar_t* attr5Value)
{
    if (!m_file || !name)
        return;
    beginElement(name);
    writeAttribute(attr1Name, attr1Value);
    writeAttribute(attr2Name, attr2Value);
    writeAttribute(attr3Name, attr3Value);
    writeAttribute(attr4Name, attr4Value);
    writeAttribute(attr5Name, attr5Value);
    endElement(empty);
    settle();
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const std::vector<std::wstring>& names,
                              const std::vector<std::wstring>& values)
{
    if (!m_file || !name)
        return;
    beginElement(name);
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        writeAttribute(names[i].c_str(), values[i].c_str());
    endElement(empty);
    settle();
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name || !value)
        return;
    writeUnits(L" ");
    writeUnits(name);
    writeUnits(L"=\"");
    appendEscaped(value);
    m_textWrittenLastTime = true;
    writeUnits(L"\"");
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
    if (!m_file || !comment)
        return;
    writeUnits(L"<!--");
    appendEscaped(comment);
    m_textWrittenLastTime = true;
    writeUnits(L"-->");
    settle();
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
    if (!m_file || !name)
        return;
    --m_tabs;
    // After text the closing tag follows it on the same line.
    if (!m_textWrittenLastTime)
        writeTabs(m_tabs);
    writeUnits(L"</");
    writeUnits(name);
    writeUnits(L">");
    writePending();
    m_file->flush();
    m_textWrittenLastTime = false;
}

void CXMLWriter::appendEscaped(const wchar_t* text)
{
    // Runs without a character to escape are appended whole.
    const wchar_t* run = text;
    for (const wchar_t* p = text; *p; ++p) {
        const wchar_t* replacement = nullptr;
        for (const SEscape& escape : kEscapes) {
            if (*p == escape.character) {
                replacement = escape.replacement;
                break;
            }
        }
        if (replacement) {
            appendUnits(run, static_cast<std::size_t>(p - run));
            appendUnits(replacement, std::wcslen(replacement));
            run = p + 1;
        }
    }
    appendUnits(run, std::wcslen(run));
    if (m_pending.size() >= WRITE_PIECE_BYTES)
        writePending();
}

void CXMLWriter::writeText(const wchar_t* text)
{
    if (!m_file || !text)
        return;
    appendEscaped(text);
    m_textWrittenLastTime = true;
    settle();
}

void CXMLWriter::writeLineBreak()
{
    if (!m_file)
        return;
    writeUnits(L"\n");
    settle();
}

} // namespace io
} // namespace zanith
