/*
 * Each cursor fixes its character width when built, and the length and search loops step by it
 * until a 0 character, so the text must end in one.
 */
#include "resources/TextCursor.h"

namespace {

const std::uint8_t* Bytes(const void* text)
{
    return static_cast<const std::uint8_t*>(text);
}

} // namespace

TextCursor::TextCursor(const void* text, bool forceWide) : m_text(Bytes(text)), m_position(0), m_width(1)
{
    if (TextIsWide(text)) {
        m_width = 2;
        m_position = 2;
    }
    // Forcing changes only the width: text without a mark is still read from byte 0.
    if (forceWide)
        m_width = 2;
}

std::uint32_t TextCursor::Current() const
{
    const std::uint8_t* p = m_text + m_position;
    if (m_width == 1)
        return p[0];
    // Bytes 41 30 give 0x3041, but 41 02 give 0x41.
    if (m_width == 2)
        return p[1] == 2 ? p[0] : static_cast<std::uint32_t>(p[1]) * 256u + p[0];
    return 0;
}

bool TextIsWide(const void* text)
{
    const std::uint8_t* p = Bytes(text);
    // The second byte is read only after the first matched, so an empty 8-bit text is not overrun.
    return p && p[0] == 0xFF && p[1] == 0xFE;
}

std::uint32_t TextLength(const void* text)
{
    if (!text)
        return 0;
    std::uint32_t length = 0;
    for (TextCursor cursor(text, false); cursor.Current() != 0; cursor.Advance())
        ++length;
    return length;
}

const void* TextSkipMark(const void* text)
{
    return TextIsWide(text) ? Bytes(text) + 2 : text;
}

const void* TextFind(const void* text, std::uint32_t character)
{
    if (!text)
        return nullptr;
    for (TextCursor cursor(text, false); cursor.Current() != 0; cursor.Advance()) {
        if (cursor.Current() == character)
            return cursor.GetPointer();
    }
    return nullptr;
}
