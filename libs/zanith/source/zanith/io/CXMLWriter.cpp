/*
 * Writes an XML document as UTF-32LE text through a file, gathering the bytes in one memory buffer
 * so that small fragments don't each cost a file write. Public calls build tags from fragments
 * that end in appendUnits, which encodes them, while appendEscaped first replaces special
 * characters in values, text and comments. The buffer goes to the file when it passes a size
 * limit, when no element is open, at each closing tag and on destruction. Depth and a "text was
 * last" flag are shared by the calls and decide indentation, so elements must be closed in the
 * reverse order of opening.
 */
#include "zanith/io/CXMLWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace zanith {
namespace io {

namespace {

// The replacement of an XML special character, or null for any other.
const wchar_t* escapeOf(wchar_t c)
{
    // Every special character is below '?': one comparison passes the rest.
    if (c > L'>')
        return nullptr;
    switch (c) {
    case L'&':
        return L"&amp;";
    case L'<':
        return L"&lt;";
    case L'>':
        return L"&gt;";
    case L'"':
        return L"&quot;";
    // Line breaks become character references because an XML parser turns a literal one inside an
    // attribute value into a space.
    case L'\n':
        return L"&#10;";
    case L'\r':
        return L"&#13;";
    default:
        return nullptr;
    }
}

} // namespace

// The buffer is handed to the file once it holds this much.
const std::size_t WRITE_PIECE_BYTES = 64 * 1024;

// Whether a wide character's bytes in memory are already its UTF-32LE unit.
const bool UNITS_ARE_UTF32LE = sizeof(wchar_t) == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

CXMLWriter::CXMLWriter(const boost::intrusive_ptr<IWriteFile>& file, std::int32_t initialCount)
    : IXMLWriter(initialCount), m_file(file)
{
    // Without a file there is no buffer, and the public write calls return before they need one.
    if (m_file) {
        // The extra 1024 bytes let a fragment run past the limit without growing the buffer: with
        // 65532 bytes held, 256 characters (1024 bytes) still fit in 66560.
        m_pending.reset(new char[WRITE_PIECE_BYTES + 1024]);
        m_capacity = WRITE_PIECE_BYTES + 1024;
    }
}

CXMLWriter::~CXMLWriter()
{
    writePending();
}

void CXMLWriter::settle()
{
    // Inside an open element the bytes wait for more; at depth zero no closing tag may follow to
    // push them out.
    if (m_tabs <= 0)
        writePending();
}

void CXMLWriter::writePending()
{
    if (!m_file || m_used == 0)
        return;
    m_file->write(m_pending.get(), static_cast<std::uint32_t>(m_used));
    m_used = 0;
}

void CXMLWriter::writeUnit(wchar_t c)
{
    // Skips the size check of writeUnits; after the indentation of an opening or closing tag,
    // writing the name makes that check.
    appendUnits(&c, 1);
}

char* CXMLWriter::reserveBytes(std::size_t count)
{
    // Grown only for a fragment longer than the buffer holds: it is handed
    // on at a fixed size, so it stays at that size otherwise.
    if (m_capacity - m_used < count) {
        // Doubling keeps repeated growth rare, and the second term covers one huge fragment: with
        // 60000 of 66560 bytes used, 40000 more gives max(133120, 100000) = 133120.
        const std::size_t capacity = std::max(2 * m_capacity, m_used + count);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (m_used)
            std::memcpy(grown.get(), m_pending.get(), m_used);
        m_pending = std::move(grown);
        m_capacity = capacity;
    }
    // The pointer holds only until the next reservation, which may move the buffer. The caller
    // must fill all count bytes, as they already count as used.
    char* out = m_pending.get() + m_used;
    m_used += count;
    return out;
}

void CXMLWriter::appendUnits(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return;
    char* out = reserveBytes(4 * length);
    // Each character as four little-endian bytes.
    if (UNITS_ARE_UTF32LE) {
        // Most fragments are a few characters: copied here rather than by a library call.
        if (length > 16) {
            std::memcpy(out, text, 4 * length);
        } else {
            for (std::size_t i = 0; i < length; ++i)
                std::memcpy(out + 4 * i, text + i, 4);
        }
        return;
    }
    // Shifting gives the same byte order on any machine: '<' (0x3C) becomes 3C 00 00 00.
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
    if (m_used >= WRITE_PIECE_BYTES)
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
    // The byte-order mark comes out as FF FE 00 00 and only works as the first thing in the file,
    // so this call must precede all others.
    const wchar_t mark = static_cast<wchar_t>(0xFEFF);
    writeUnits(&mark, 1);
    writeLiteral(L"<?xml version=\"1.0\"?>");
    writeLineBreak();
    m_textWrittenLastTime = false;
    settle();
}

void CXMLWriter::beginElement(const wchar_t* name)
{
    writeTabs(m_tabs);
    writeLiteral(L"<");
    writeUnits(name);
}

void CXMLWriter::endElement(bool empty)
{
    if (empty) {
        writeLiteral(L" />");
    } else {
        writeLiteral(L">");
        // Only an element left open deepens the indentation; an empty one gets no closing tag to
        // undo it.
        ++m_tabs;
    }
    // Clears the flag that writeAttribute set, so attributes don't pass for text when the closing
    // tag is placed.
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
    // Names and values pair up by index, and the surplus of the longer list is ignored.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        writeAttribute(names[i].c_str(), values[i].c_str());
    endElement(empty);
    settle();
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name || !value)
        return;
    writeLiteral(L" ");
    writeUnits(name);
    writeLiteral(L"=\"");
    appendEscaped(value);
    m_textWrittenLastTime = true;
    writeLiteral(L"\"");
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
    if (!m_file || !comment)
        return;
    writeLiteral(L"<!--");
    appendEscaped(comment);
    m_textWrittenLastTime = true;
    writeLiteral(L"-->");
    settle();
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
    if (!m_file || !name)
        return;
    // Lowered before indenting so that the closing tag lines up with its opening tag: a child
    // opened at depth 1 leaves 2, which drops back to 1 and gives one tab.
    --m_tabs;
    // After text the closing tag follows it on the same line.
    if (!m_textWrittenLastTime)
        writeTabs(m_tabs);
    writeLiteral(L"</");
    writeUnits(name);
    writeLiteral(L">");
    // Handed on at any depth, unlike settle, since flush can only reach bytes the file already
    // has.
    writePending();
    m_file->flush();
    m_textWrittenLastTime = false;
}

void CXMLWriter::appendEscaped(const wchar_t* text)
{
    // Runs without a character to escape are appended whole.
    const wchar_t* run = text;
    const wchar_t* p = text;
    for (; *p; ++p) {
        if (const wchar_t* replacement = escapeOf(*p)) {
            // For "a<b" this appends "a", then "&lt;", and the run restarts at "b", which the
            // append after the loop writes.
            appendUnits(run, static_cast<std::size_t>(p - run));
            appendUnits(replacement, std::wcslen(replacement));
            run = p + 1;
        }
    }
    appendUnits(run, static_cast<std::size_t>(p - run));
    if (m_used >= WRITE_PIECE_BYTES)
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
    writeLiteral(L"\n");
    settle();
}

} // namespace io
} // namespace zanith
