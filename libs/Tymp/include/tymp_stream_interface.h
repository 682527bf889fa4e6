#pragma once

#include <cstdint>

namespace tymp {
class StreamCursorInterface;

// One body of bytes (a file, a block of memory, a segment of another stream)
// that hands out any number of cursors, each with its own position. Cursors go
// back to the DestroyCursor of the stream that made them.
class StreamInterface {
public:
    virtual ~StreamInterface() = default;
    virtual void Open() {}
    virtual void Close() {}
    virtual std::int32_t GetSize() { return m_size; }
    virtual StreamCursorInterface* CreateNewCursor() = 0;
    virtual void DestroyCursor(StreamCursorInterface* cursor) = 0;
    // 1 for a C file stream, 0 for a memory buffer, -1 for a kind without a factory.
    virtual std::int32_t GetStreamType() = 0;

protected:
    std::int32_t m_size = 0;
};

// A reading position in a stream. Results are -1 (Seek, Tell) or 0 bytes on failure.
class StreamCursorInterface {
public:
    virtual ~StreamCursorInterface() = default;
    virtual void Open() {}
    virtual void Close() {}
    // Origins: 0 from the start, 1 from the current position, 2 from the end.
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
    virtual bool IsSeekable() = 0;
    virtual std::int32_t Tell() = 0;
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    // Reads into *buffer; a cursor with direct access instead points *buffer at
    // its bytes in memory and copies nothing.
    virtual std::int32_t ReadRef(void** buffer, std::int32_t count) { return buffer ? Read(*buffer, count) : 0; }
    virtual bool EndOfStream() = 0;
    // True when ReadRef hands out pointers that stay valid while the stream lives.
    virtual bool HasDirectAccess() { return false; }
};

// How a memory buffer stream gets its bytes: copied (copy), adopted
// (takeOwnership; freed with TympFree when the stream goes) or borrowed.
struct MemoryBufferParams {
    void* data = nullptr;
    std::int32_t size = 0;
    bool copy = false;
    bool takeOwnership = false;
};

// A byte range of another stream cursor: one segment of a segmented file.
struct NativeSegmentRange {
    StreamCursorInterface* parentCursor = nullptr;
    std::int32_t start = 0;
    std::int32_t size = 0;
};

// Stream factories, registered by the engine as stream types 1 and 0. The C file
// factory takes a file name, the memory buffer factory a MemoryBufferParams.
StreamInterface* StreamCFileFactory(void* params);
StreamInterface* StreamMemoryBufferFactory(void* params);
}
