/*
 * Declares a stream whose bytes sit in memory and the cursor that walks it. The stream holds the
 * block, while each cursor has just a position and a pointer back to the stream, so several
 * cursors can stand at different places in one block.
 */
#pragma once

#include "tymp_stream_interface.h"

namespace tymp {
// A stream over a block of memory, copied, adopted or borrowed.
class StreamMemoryBuffer : public StreamInterface {
public:
    explicit StreamMemoryBuffer(const MemoryBufferParams* params);
    ~StreamMemoryBuffer() override;
    StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    std::int32_t GetStreamType() override { return 0; }

    const unsigned char* GetData() const { return m_data; }
    bool OwnsData() const { return m_ownsData; }

private:
    unsigned char* m_data = nullptr;
    // Tells the destructor whether to free m_data; false for a borrowed block.
    bool m_ownsData = false;
};

class StreamMemoryBufferCursor : public StreamCursorInterface {
public:
    explicit StreamMemoryBufferCursor(StreamMemoryBuffer* stream) : m_stream(stream) {}
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    bool IsSeekable() override { return true; }
    std::int32_t Tell() override { return m_position; }
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t ReadRef(void** buffer, std::int32_t count) override;
    bool EndOfStream() override;
    bool HasDirectAccess() override { return true; }

private:
    std::int32_t Available(std::int32_t count);

    // Not owned; the stream must outlive the cursor.
    StreamMemoryBuffer* m_stream;
    std::int32_t m_position = 0;
};
}
