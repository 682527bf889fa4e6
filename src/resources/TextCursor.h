#pragma once

#include <cstdint>

// A cursor over 8-bit text, or over 16-bit little-endian text when the text
// begins with the byte-order mark FF FE (or when wide text is forced). A
// character of 0 ends the text. In 16-bit text a high byte of 2 is ignored:
// the character is its low byte alone.
class TextCursor
{
public:
    TextCursor(const void* text, bool forceWide);

    std::uint32_t Current() const;
    void Advance() { m_position += m_width; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetWidth() const { return m_width; }
    // The address of the current character.
    const std::uint8_t* GetPointer() const { return m_text + m_position; }

private:
    const std::uint8_t* m_text;
    std::uint32_t m_position;
    std::uint32_t m_width;
};

// Whether text begins with the byte-order mark.
bool TextIsWide(const void* text);
// The characters before the ending 0.
std::uint32_t TextLength(const void* text);
// The first character after the mark (text itself when there is none).
const void* TextSkipMark(const void* text);
// The first occurrence of character, null when the text ends first.
const void* TextFind(const void* text, std::uint32_t character);
