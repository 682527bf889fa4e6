#pragma once

#include "tymp_stream_interface.h"

namespace tymp {
// One segment of another stream cursor, seen as a whole stream. Its cursors share
// the parent cursor and seek it before every read, so they belong to one thread.
class StreamNativeSegment : public StreamInterface {
public:
    explicit StreamNativeSegment(const NativeSegmentRange& range);
    std::int32_t GetSize() override;
    StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    std::int32_t GetStreamType() override { return -1; }

private:
    NativeSegmentRange m_range;
};

class StreamNativeSegmentCursor : public StreamCursorInterface {
public:
    explicit StreamNativeSegmentCursor(const NativeSegmentRange* range) : m_range(range) {}
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    bool IsSeekable() override { return true; }
    std::int32_t Tell() override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    bool EndOfStream() override;

private:
    bool SeekParent();

    const NativeSegmentRange* m_range;
    std::int32_t m_position = 0; // relative to the segment start; -1 after a failed seek
};
}
