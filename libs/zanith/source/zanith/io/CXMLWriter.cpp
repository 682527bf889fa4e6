#include "zanith/io/CXMLWriter.h"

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

CXMLWriter::CXMLWriter(const boost::intrusive_ptr<IWriteFile>& file, std::int32_t initialCount)
    : IXMLWriter(initialCount), m_file(file)
{
}

void CXMLWriter::writeUnits(const wchar_t* text, std::size_t length)
{
    std::string bytes;
    bytes.reserve(length * 4);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t unit = static_cast<std::uint32_t>(text[i]);
        bytes.push_back(static_cast<char>(unit & 0xFFu));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFFu));
        bytes.push_back(static_cast<char>((unit >> 16) & 0xFFu));
        bytes.push_back(static_cast<char>((unit >> 24) & 0xFFu));
    }
    m_file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void CXMLWriter::writeUnits(const wchar_t* text)
{
    writeUnits(text, std::wcslen(text));
}

void CXMLWriter::writeTabs(int count)
{
    if (count <= 0)
        return;
    const std::wstring tabs(static_cast<std::size_t>(count), L'\t');
    writeUnits(tabs.data(), tabs.size());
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
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name || !value)
        return;
    writeUnits(L" ");
    writeUnits(name);
    writeUnits(L"=\"");
    writeText(value);
    writeUnits(L"\"");
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
    if (!m_file || !comment)
        return;
    writeUnits(L"<!--");
    writeText(comment);
    writeUnits(L"-->");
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
    m_file->flush();
    m_textWrittenLastTime = false;
}

void CXMLWriter::writeText(const wchar_t* text)
{
    if (!m_file || !text)
        return;
    std::wstring escaped;
    for (const wchar_t* p = text; *p; ++p) {
        const wchar_t* replacement = nullptr;
        for (const SEscape& escape : kEscapes) {
            if (*p == escape.character) {
                replacement = escape.replacement;
                break;
            }
        }
        if (replacement)
            escaped += replacement;
        else
            escaped.push_back(*p);
    }
    writeUnits(escaped.data(), escaped.size());
    m_textWrittenLastTime = true;
}

void CXMLWriter::writeLineBreak()
{
    if (!m_file)
        return;
    writeUnits(L"\n");
}

} // namespace io
} // namespace zanith
