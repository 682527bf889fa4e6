#pragma once

#include <cstdint>

// The game's abstract byte stream, over memory (BufferStream), files
// (FileStream) or another stream (DataStream). Counts and positions are signed
// 32-bit. Seek origins: 0 from the start, 1 from the position, 2 from the end.
// A stream belongs to the thread that made it.
class Stream
{
public:
    Stream() = default;
    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Clears the open flag.
    virtual void Close();
    // The number of bytes read or written; 0 when nothing could be.
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
    virtual void Seek(std::int32_t offset, std::int32_t origin) = 0;
    virtual std::int32_t Tell() = 0;
    // Copies count bytes of source into this stream in chunks of 1024 bytes;
    // stops when the source runs dry or this stream takes no more, and answers
    // the bytes copied.
    virtual std::int32_t CopyFrom(Stream& source, std::int32_t count);
    // Reads without moving: the position is put back afterwards.
    virtual std::int32_t Peek(void* buffer, std::int32_t count);
    // The size in bytes; 0 when the stream does not know it.
    virtual std::int32_t GetSize();
    // True at or past the end of the data.
    virtual bool IsEOF();

    // One byte, sign-extended; 0 when the stream has no byte left.
    std::int32_t ReadByte();
    // Whether the stream is open (a DataStream answers for the stream it wraps).
    virtual bool IsOpen() { return m_isOpen; }

    static constexpr std::int32_t kCopyChunk = 1024;

protected:
    bool m_isOpen = false;
};
