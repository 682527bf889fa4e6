#pragma once

#include <cstdint>
#include <cstring>

#include "resources/BufferStream.h"
#include "resources/Stream.h"

// Typed values and length-prefixed strings over another stream: the byte
// format of every binary file and message of the game. With byte order 0
// values are stored little-endian; with byte order 1 every 16- and 32-bit
// value (floats included) is byte-reversed. Booleans are one byte.
//
// The wrapped stream is not owned: the caller keeps it alive and closes it.
// Reads, writes, seeks, Tell and GetSize go to it unchanged.
//
// Short reads: the numeric readers start from zero, so bytes the stream could
// not deliver read as zero; callers that must know compare Tell with GetSize.
// The string readers refuse lengths that cannot be right (negative, longer
// than the caller's buffer, or longer than what the stream still holds) with
// one level-3 log line.
class DataStream : public Stream
{
public:
    DataStream(Stream* stream, int byteOrder);
    ~DataStream() override;

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        if (m_memory)
            return m_memory->BufferStream::Read(buffer, count);
        return m_stream ? m_stream->Read(buffer, count) : 0;
    }
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    void Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override;
    std::int32_t GetSize() override;
    // The wrapped stream's open flag.
    bool IsOpen() override;
    // The wrapped stream's end test (true without one).
    bool IsEOF() override
    {
        if (m_memory)
            return m_memory->BufferStream::IsEOF();
        return !m_stream || m_stream->IsEOF();
    }

    std::uint8_t ReadU8();
    std::int8_t ReadS8();
    bool ReadBool();
    // Inline, as ReadRaw: a loader reads field after field, and the calls
    // cost more than the reads.
    std::uint16_t ReadU16() { return static_cast<std::uint16_t>(ReadRaw(2, false)); }
    std::int16_t ReadS16() { return static_cast<std::int16_t>(ReadU16()); }
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadRaw(4, false)); }
    float ReadFloat()
    {
        const std::uint32_t bits = ReadRaw(4, false);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A signed 16-bit (ReadString16) or 32-bit (ReadString32) length, then
    // that many bytes, into buffer with a NUL after the bytes that arrived.
    // A length that is negative or does not fit capacity - 1 reads as the
    // empty string: the stored bytes are skipped and a line is logged.
    // Answers buffer.
    char* ReadString16(char* buffer, std::int32_t capacity)
    {
        return ReadStringInto(ReadS16(), buffer, capacity, "ReadString16");
    }
    char* ReadString32(char* buffer, std::int32_t capacity)
    {
        return ReadStringInto(ReadInt(), buffer, capacity, "ReadString32");
    }
    // A 32-bit length, then the text, in a new CustomAlloc block with a NUL
    // (the caller releases it with CustomFree). Null for a length of 0, and
    // with a log line for one that is negative, larger than the bytes left or
    // than the content limit, or whose bytes do not all arrive.
    char* ReadStringAlloc();

    // As the readers, without moving.
    std::uint8_t PeekU8();
    std::uint16_t PeekU16();
    std::int32_t PeekInt();

    // Moves count bytes on from the position.
    void Skip(std::int32_t count);

    // The bytes the wrapped stream took (a string's length and text together).
    std::int32_t WriteU8(std::uint8_t value);
    // The integer's low byte.
    std::int32_t WriteBool(std::int32_t value);
    std::int32_t WriteU16(std::uint16_t value);
    std::int32_t WriteInt(std::int32_t value);
    std::int32_t WriteFloat(float value);
    // The strlen of text as a 16-bit or 32-bit length, then the bytes without
    // a NUL; null writes the empty string. WriteString16 stores at most 32767
    // bytes (the most its reader accepts) and logs when it cuts.
    std::int32_t WriteString16(const char* text);
    std::int32_t WriteString32(const char* text);

protected:
    // For a class that wraps a stream member of its own, not yet constructed
    // when this constructor runs (so its type cannot be asked): its reads go
    // through the stream's table.
    struct OwnStream
    {
    };
    DataStream(Stream* stream, int byteOrder, OwnStream);

private:
    std::uint32_t ReadRaw(std::int32_t width, bool peek)
    {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        if (m_stream) {
            if (peek)
                m_stream->Peek(bytes, width);
            else
                DataStream::Read(bytes, width);
        }
        // Little-endian first, then reversed as a whole: bytes that did not
        // arrive are the zeros above the ones that did, before the swap.
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                    static_cast<std::uint32_t>(bytes[2]) << 16 |
                                    static_cast<std::uint32_t>(bytes[3]) << 24;
        if (!m_swap)
            return value;
        return width == 2   ? __builtin_bswap16(static_cast<std::uint16_t>(value))
               : width == 4 ? __builtin_bswap32(value)
                            : value;
    }
    std::int32_t WriteRaw(std::uint32_t value, std::int32_t width);
    char* ReadStringInto(std::int32_t length, char* buffer, std::int32_t capacity, const char* reader)
    {
        if (!buffer || capacity <= 0 || length < 0 || length > capacity - 1)
            return RefuseString(length, buffer, capacity, reader);
        std::int32_t got = length > 0 ? Read(buffer, length) : 0;
        if (got < 0)
            got = 0;
        buffer[got] = 0;
        return buffer;
    }
    // A length that does not fit: the stored bytes skipped, buffer "" (when
    // there is one) and a line logged.
    char* RefuseString(std::int32_t length, char* buffer, std::int32_t capacity, const char* reader);
    // The bytes left after the position, or -1 when the stream does not know
    // its size.
    std::int64_t BytesLeft();

    Stream* m_stream;
    // The wrapped stream when it is exactly a BufferStream (the common case: a
    // file loaded whole, a message): its reads are then direct calls the
    // compiler inlines instead of calls through the stream's table, which
    // cost more than the reads. A class derived from it keeps the table.
    BufferStream* m_memory;
    bool m_swap;
};
