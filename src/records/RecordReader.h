#pragma once

#include <cstdint>

#include "resources/BufferStream.h"
#include "resources/DataStream.h"

namespace Structs {
struct WordArray;
}

// The one reader of game records and content files: a little-endian
// DataStream that knows where its record or file ends. Nothing is read past
// the end: a read that cannot be served in full, a count or length larger
// than the bytes left (or than the content limit), or a negative length marks
// the reader bad, and it stays bad. The reader logs nothing; the loader that
// owns the record refuses it with one log line (GetError says why).
//
// Arrays whose stored count is 0 or negative allocate nothing and keep the
// count as stored.
class RecordReader : public DataStream
{
public:
    // From the stream's position up to the absolute position end; end below 0
    // (or past the stream's size) means the stream's size. The stream is not owned.
    explicit RecordReader(Stream* stream, std::int32_t end = -1);
    // Over a caller's block of memory, which must outlive the reader.
    RecordReader(const void* data, std::int32_t size);
    ~RecordReader() override;

    bool IsBad() const { return m_window.bad; }
    // The first reason the reader went bad, "" while it is good.
    const char* GetError() const { return m_window.error; }
    // Marks the reader bad (the first reason is kept).
    void MarkBad(const char* reason) { m_window.Fail(reason); }
    std::int32_t GetEnd() const { return m_window.end; }
    std::int32_t Remaining();

    // 16.16 fixed point.
    float ReadFixed();
    // count words in a row into out (the record's runs of plain fields).
    void ReadWords(std::int32_t* out, std::int32_t count);
    // A 32-bit length and the bytes, as a CustomAlloc copy with a NUL; null
    // for a length of 0 and when the reader goes bad.
    char* ReadString();
    // A 32-bit count and that many words (as 16.16 for ReadFixedArray),
    // strings or word arrays, in CustomAlloc blocks. On a bad count or
    // element nothing is kept: data is null and count 0.
    void ReadWordArray(std::int32_t*& data, std::int32_t& count);
    void ReadFixedArray(float*& data, std::int32_t& count);
    void ReadStringArray(char**& data, std::int32_t& count);
    void ReadArrayOfArrays(Structs::WordArray*& data, std::int32_t& count);

    // Whether count elements of at least elementBytes stored bytes each can
    // still be there and fit the content limit; marks the reader bad if not.
    bool CheckCount(std::int32_t count, std::int32_t elementBytes);

private:
    // The bounded view the DataStream reads through.
    struct Window : Stream
    {
        std::int32_t Read(void* buffer, std::int32_t count) override;
        std::int32_t Write(const void* buffer, std::int32_t count) override;
        void Seek(std::int32_t offset, std::int32_t origin) override;
        std::int32_t Tell() override;
        std::int32_t Peek(void* buffer, std::int32_t count) override;
        std::int32_t GetSize() override { return end; }
        bool IsOpen() override { return source && source->IsOpen(); }
        void Fail(const char* reason);

        Stream* source = nullptr;
        std::int32_t end = 0;
        bool bad = false;
        const char* error = "";
    };

    void Bind(Stream* stream, std::int32_t end);

    BufferStream m_memory;
    Window m_window;
};
