/*
 * Appends fields to one growing byte vector, each call returning the writer so that calls can be
 * chained. Real, String and Words go through Word, so its byte order also governs floats, lengths
 * and counts.
 */
#include "contentkit/RecordWriter.h"

#include <cstring>

namespace contentkit {

RecordWriter& RecordWriter::Word(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // Shifting sends the low byte first whatever the host's byte order: 0x01020304 becomes 04 03
    // 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    return *this;
}

RecordWriter& RecordWriter::Half(std::uint16_t value)
{
    m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

RecordWriter& RecordWriter::Flag(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

RecordWriter& RecordWriter::Real(float value)
{
    std::uint32_t bits = 0;
    // Copies the bit pattern, where a cast would convert the number: 1.0f is stored as 0x3F800000,
    // not as 1.
    std::memcpy(&bits, &value, sizeof bits);
    return Word(static_cast<std::int32_t>(bits));
}

RecordWriter& RecordWriter::String(const std::string& text)
{
    Word(static_cast<std::int32_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

RecordWriter& RecordWriter::Words(const std::vector<std::int32_t>& words)
{
    Word(static_cast<std::int32_t>(words.size()));
    for (std::int32_t word : words)
        Word(word);
    return *this;
}

// Adds no length, so a caller whose reader needs one writes it first.
RecordWriter& RecordWriter::Raw(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

} // namespace contentkit
