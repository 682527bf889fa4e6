/*
 * Packs typed values into a growable byte buffer and unpacks them again, with one cursor shared by
 * reads and writes. Bytes 0 and 1 are kept for the length, so the cursor starts at 2. A sender
 * writes its values and then calls Finalize, which stamps the length. A receiver passes the bytes
 * to SetData, which checks that length and rewinds the cursor for the reads. Floats go through the
 * int functions, shorts through the ushort ones and strings through the data ones, so a change to
 * byte order or framing belongs in those.
 */
#include "multiplayer/CDefaultMessage.h"

#include <cstring>

bool CDefaultMessage::sm_bIsHostBigEndian = false;

bool CDefaultMessage::IsHostBigEndian()
{
    // The value 1 lies in memory as 01 00 on a little-endian host and as 00 01 on a big-endian
    // one, so a first byte of 0 means big-endian.
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

CDefaultMessage::CDefaultMessage()
{
    sm_bIsHostBigEndian = IsHostBigEndian();
    m_buffer = new std::uint8_t[kInitialCapacity]();
}

CDefaultMessage::CDefaultMessage(CMessage& other) : CDefaultMessage()
{
    SetData(other.GetBuffer(), other.GetSize());
}

CDefaultMessage::~CDefaultMessage() { delete[] m_buffer; }

std::uint16_t CDefaultMessage::Header() const
{
    return static_cast<std::uint16_t>((m_buffer[0] << 8) | m_buffer[1]);
}

bool CDefaultMessage::IsFull(std::int16_t count) { return m_capacity < m_position + count; }

bool CDefaultMessage::Grow()
{
    if (m_capacity >= m_maxCapacity)
        return false;
    // The capacity goes 1024, 2048, 4096, 8192, and then 10240 in place of 16384.
    const std::int32_t doubled = m_capacity * 2;
    return Reserve(static_cast<std::int16_t>(doubled < m_maxCapacity ? doubled : m_maxCapacity));
}

bool CDefaultMessage::Reserve(std::int16_t size)
{
    if (size <= m_capacity)
        return true;
    if (size > m_maxCapacity)
        return false;
    auto* buffer = new std::uint8_t[static_cast<std::size_t>(size)]();
    std::memcpy(buffer, m_buffer, static_cast<std::size_t>(m_capacity));
    delete[] m_buffer;
    m_buffer = buffer;
    m_capacity = size;
    return true;
}

bool CDefaultMessage::MakeRoom(std::int32_t count)
{
    if (m_capacity >= m_position + count)
        return true;
    // One growth step is tried per call, so count has to fit after a single doubling: at position
    // 2 of 1024 bytes that is up to 2046 more.
    return Grow() && m_capacity >= m_position + count;
}

void CDefaultMessage::WriteByte(std::uint8_t value)
{
    if (!MakeRoom(1))
        return;
    m_buffer[m_position++] = value;
}

std::uint8_t CDefaultMessage::ReadByte(std::uint8_t* out)
{
    // m_length moves only in Finalize and SetData, so bytes just written read as 0 until the
    // message is finalised.
    const std::uint8_t value = m_position < m_length ? m_buffer[m_position++] : 0;
    if (out)
        *out = value;
    return value;
}

bool CDefaultMessage::WriteUShort(std::uint16_t value)
{
    if (!MakeRoom(2))
        return false;
    m_buffer[m_position++] = static_cast<std::uint8_t>(value >> 8);
    m_buffer[m_position++] = static_cast<std::uint8_t>(value);
    return true;
}

bool CDefaultMessage::ReadUShort(std::uint16_t* out)
{
    if (out)
        *out = 0;
    // Two bytes must be left; if not, the cursor stays where it was and out holds 0.
    if (!(m_position < m_length - 1))
        return false;
    const auto value = static_cast<std::uint16_t>((m_buffer[m_position] << 8) | m_buffer[m_position + 1]);
    m_position = static_cast<std::int16_t>(m_position + 2);
    if (out)
        *out = value;
    return true;
}

bool CDefaultMessage::WriteInt(std::int32_t value)
{
    if (!MakeRoom(4))
        return false;
    const auto bits = static_cast<std::uint32_t>(value);
    // Highest byte first: 0x01020304 is stored as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_buffer[m_position++] = static_cast<std::uint8_t>(bits >> shift);
    return true;
}

bool CDefaultMessage::ReadInt(std::int32_t* out)
{
    if (out)
        *out = 0;
    if (!(m_position < m_length - 3))
        return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = (bits << 8) | m_buffer[m_position++];
    if (out)
        *out = static_cast<std::int32_t>(bits);
    return true;
}

bool CDefaultMessage::WriteFloat(float value)
{
    std::uint32_t bits = 0;
    // The bit pattern travels, not a converted number: 1.0f is 0x3F800000 and is written as 3F 80
    // 00 00.
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteInt(static_cast<std::int32_t>(bits));
}

bool CDefaultMessage::ReadFloat(float* out)
{
    if (out)
        *out = 0.0f;
    std::int32_t bits = 0;
    if (!ReadInt(&bits))
        return false;
    if (out)
        std::memcpy(out, &bits, sizeof(*out));
    return true;
}

bool CDefaultMessage::WriteShort(std::int16_t value) { return WriteUShort(static_cast<std::uint16_t>(value)); }

bool CDefaultMessage::ReadShort(std::int16_t* out)
{
    std::uint16_t value = 0;
    if (!ReadUShort(&value))
        return false;
    if (out)
        *out = static_cast<std::int16_t>(value);
    return true;
}

bool CDefaultMessage::WriteString(const char* data, std::int16_t length) { return WriteData(data, length); }

bool CDefaultMessage::ReadString(char** out, std::int16_t* length) { return ReadData(out, length); }

bool CDefaultMessage::WriteData(const void* data, std::int16_t length)
{
    if (!data || length < 0)
        length = 0;
    // Room for the prefix and the bytes is asked for together, so a block that does not fit leaves
    // no lone length behind.
    if (!MakeRoom(length + 2) || !WriteUShort(static_cast<std::uint16_t>(length)))
        return false;
    if (length > 0)
        std::memcpy(m_buffer + m_position, data, static_cast<std::size_t>(length));
    m_position = static_cast<std::int16_t>(m_position + length);
    return true;
}

bool CDefaultMessage::ReadData(char** out, std::int16_t* length)
{
    std::int16_t size = 0;
    // A prefix above 32767 turns negative as a short and is refused, as is one larger than the
    // bytes left. The cursor then stays behind the prefix.
    if (ReadShort(&size) && size >= 0 && m_length - m_position >= size) {
        char* copy = new char[static_cast<std::size_t>(size) + 1];
        if (size > 0)
            std::memcpy(copy, m_buffer + m_position, static_cast<std::size_t>(size));
        copy[size] = '\0';
        m_position = static_cast<std::int16_t>(m_position + size);
        if (out)
            *out = copy;
        else
            delete[] copy;
        if (length)
            *length = size;
        return true;
    }
    if (out)
        *out = nullptr;
    if (length)
        *length = 0;
    return false;
}

void CDefaultMessage::Finalize()
{
    if (m_position < 2)
        return;
    m_length = m_position;
    // The stamp leaves out its own two bytes: a cursor at 12 gives 10.
    const auto header = static_cast<std::uint16_t>(m_position - 2);
    m_buffer[0] = static_cast<std::uint8_t>(header >> 8);
    m_buffer[1] = static_cast<std::uint8_t>(header);
}

std::int16_t CDefaultMessage::GetSize()
{
    // An unfinished message and one without payload both give 0, which SetData refuses.
    return m_length >= 3 && Header() == m_length - 2 ? m_length : 0;
}

void CDefaultMessage::SetData(const std::uint8_t* data, std::int16_t length)
{
    if (!data || length <= 0 || length > m_maxCapacity || length < 2)
        return;
    // The sum below is done in int, so a header of 65535 does not wrap round to a small length.
    const auto header = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
    if (length != header + 2 || !Reserve(length))
        return;
    std::memcpy(m_buffer, data, static_cast<std::size_t>(length));
    m_length = length;
    m_position = 2;
}
