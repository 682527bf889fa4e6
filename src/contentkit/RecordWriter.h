#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

using Bytes = std::vector<std::uint8_t>;

// The fields of a game record in the order they are added, as the game's
// record reader takes them: 32-bit little-endian words and floats, 16-bit
// halves, one-byte flags, strings as a 32-bit length and their bytes without
// a terminator, word lists as a 32-bit count and the words.
class RecordWriter
{
public:
    RecordWriter& Word(std::int32_t value);
    RecordWriter& Half(std::uint16_t value);
    RecordWriter& Flag(std::uint8_t value);
    // A 32-bit IEEE float, by its bits.
    RecordWriter& Real(float value);
    RecordWriter& String(const std::string& text);
    RecordWriter& Words(const std::vector<std::int32_t>& words);
    RecordWriter& Raw(const Bytes& bytes);
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

} // namespace contentkit
