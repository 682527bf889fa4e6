/*
 * Converts typed values and strings to and from bytes on a wrapped stream. The numeric writers go
 * through WriteRaw, which fixes the byte order, and the strings add a length prefix written or
 * read the same way. Without a wrapped stream, reads give zero and writes report zero bytes.
 * Stored lengths are checked before they size a copy or an allocation.
 */
#include "resources/DataStream.h"

#include <cstring>
#include <typeinfo>

#include "Memory/CustomAlloc.h"
#include "resources/AKLogger.h"
#include "resources/ContentLimits.h"

// The typeid test reads the stream's dynamic type, so the stream must be fully constructed by now.
// Only an exact BufferStream gets the direct path; a derived class may override the reads.
DataStream::DataStream(Stream* stream, int byteOrder)
    : m_stream(stream),
      m_memory(stream && typeid(*stream) == typeid(BufferStream) ? static_cast<BufferStream*>(stream) : nullptr),
      m_swap(byteOrder == 1)
{
}

DataStream::DataStream(Stream* stream, int byteOrder, OwnStream)
    : m_stream(stream), m_memory(nullptr), m_swap(byteOrder == 1)
{
}

DataStream::~DataStream() = default;

std::int32_t DataStream::Write(const void* buffer, std::int32_t count)
{
    return m_stream ? m_stream->Write(buffer, count) : 0;
}

void DataStream::Seek(std::int32_t offset, std::int32_t origin)
{
    if (m_stream)
        m_stream->Seek(offset, origin);
}

std::int32_t DataStream::Tell()
{
    return m_stream ? m_stream->Tell() : 0;
}

std::int32_t DataStream::GetSize()
{
    return m_stream ? m_stream->GetSize() : 0;
}

bool DataStream::IsOpen()
{
    return m_stream && m_stream->IsOpen();
}

// Reverses the value by its width if asked, then sends it lowest byte first whatever the host's
// order. WriteInt(0x01020304) stores 04 03 02 01 with byte order 0, and 01 02 03 04 with byte
// order 1.
std::int32_t DataStream::WriteRaw(std::uint32_t value, std::int32_t width)
{
    if (m_swap)
        value = width == 2 ? __builtin_bswap16(static_cast<std::uint16_t>(value)) : width == 4 ? __builtin_bswap32(value) : value;
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return Write(bytes, width);
}

std::uint8_t DataStream::ReadU8()
{
    return m_stream ? static_cast<std::uint8_t>(m_stream->ReadByte()) : 0;
}

std::int8_t DataStream::ReadS8()
{
    return m_stream ? static_cast<std::int8_t>(m_stream->ReadByte()) : 0;
}

bool DataStream::ReadBool()
{
    return m_stream && m_stream->ReadByte() != 0;
}

std::uint8_t DataStream::PeekU8()
{
    return static_cast<std::uint8_t>(ReadRaw(1, true));
}

std::uint16_t DataStream::PeekU16()
{
    return static_cast<std::uint16_t>(ReadRaw(2, true));
}

std::int32_t DataStream::PeekInt()
{
    return static_cast<std::int32_t>(ReadRaw(4, true));
}

void DataStream::Skip(std::int32_t count)
{
    Seek(count, 1);
}

std::int64_t DataStream::BytesLeft()
{
    const std::int32_t size = GetSize();
    // A size of zero also counts as unknown, so callers must not take -1 to mean an empty stream.
    if (size <= 0)
        return -1;
    // A position past the end gives 0, not a negative count that would read as unknown.
    const std::int64_t left = static_cast<std::int64_t>(size) - Tell();
    return left > 0 ? left : 0;
}

char* DataStream::RefuseString(std::int32_t length, char* buffer, std::int32_t capacity, const char* reader)
{
    // Passing over the stored text keeps the next field in step: a length of 300 for a 256-byte
    // buffer moves on 300 bytes. A negative length moves nothing.
    if (length > 0)
        Skip(length);
    if (!buffer || capacity <= 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: DataStream::%s: no buffer for a string of %d bytes\n", reader,
                      length);
        return buffer;
    }
    buffer[0] = 0;
    AKLogger::Log(AKLP_GENERAL, 3, "ERROR: DataStream::%s: stored length %d does not fit a buffer of %d bytes\n",
                  reader, length, capacity);
    return buffer;
}

char* DataStream::ReadStringAlloc()
{
    const std::int32_t length = ReadInt();
    if (length == 0)
        return nullptr;
    const std::int64_t left = BytesLeft();
    // When the bytes left are unknown, only the content limit bounds the length. The largest
    // accepted is 268435455, which with its NUL fills the limit exactly.
    if (length < 0 || (left >= 0 && length > left) || length >= contentlimits::kMaxAllocation) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: DataStream::ReadStringAlloc: stored length %d is more than the %lld bytes left\n",
                      length, static_cast<long long>(left));
        // The position stays just after the length: unlike RefuseString, this does not skip the
        // text.
        return nullptr;
    }
    auto* text = static_cast<char*>(CustomAlloc(static_cast<std::size_t>(length) + 1));
    if (!text) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: DataStream::ReadStringAlloc: no memory for %d bytes\n", length);
        return nullptr;
    }
    const std::int32_t got = Read(text, length);
    // A partial text is freed, not returned; the bytes already read are not given back to the
    // stream.
    if (got != length) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: DataStream::ReadStringAlloc: %d of %d bytes arrived\n",
                      got < 0 ? 0 : got, length);
        CustomFree(text);
        return nullptr;
    }
    text[length] = 0;
    return text;
}

std::int32_t DataStream::WriteU8(std::uint8_t value)
{
    return Write(&value, 1);
}

// Only the low byte is kept, so 256 would store 0 and read back as false.
std::int32_t DataStream::WriteBool(std::int32_t value)
{
    return WriteU8(static_cast<std::uint8_t>(value));
}

std::int32_t DataStream::WriteU16(std::uint16_t value)
{
    return WriteRaw(value, 2);
}

std::int32_t DataStream::WriteInt(std::int32_t value)
{
    return WriteRaw(static_cast<std::uint32_t>(value), 4);
}

std::int32_t DataStream::WriteFloat(float value)
{
    std::uint32_t bits;
    // Copies the float's bits unchanged, so that they are byte-reversed as an integer of the same
    // width.
    std::memcpy(&bits, &value, sizeof bits);
    return WriteRaw(bits, 4);
}

std::int32_t DataStream::WriteString16(const char* text)
{
    std::size_t length = text ? std::strlen(text) : 0;
    // The reader takes the length as signed: 32768 would come back as -32768 and be refused.
    if (length > 0x7FFF) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: DataStream::WriteString16: a string of %lu bytes is cut to 32767\n",
                      length);
        length = 0x7FFF;
    }
    // The answer counts prefix and text: "abc" gives 5 when the stream takes everything.
    std::int32_t written = WriteU16(static_cast<std::uint16_t>(length));
    if (length > 0)
        written += Write(text, static_cast<std::int32_t>(length));
    return written;
}

std::int32_t DataStream::WriteString32(const char* text)
{
    std::size_t length = text ? std::strlen(text) : 0;
    // The length is stored as a signed 32-bit value, so it is capped at the largest one, here
    // without a log line.
    if (length > 0x7FFFFFFF)
        length = 0x7FFFFFFF;
    std::int32_t written = WriteInt(static_cast<std::int32_t>(length));
    // Skipped for an empty string, which also keeps a null text from reaching Write.
    if (length > 0)
        written += Write(text, static_cast<std::int32_t>(length));
    return written;
}
