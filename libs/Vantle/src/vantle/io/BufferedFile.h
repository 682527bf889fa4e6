#pragma once

#include "vantle/core/HeapAllocated.h"

#include <cstdint>

namespace vantle {

class File;

// State of the buffered reader: serves small reads from 4096 bytes of the
// underlying File, and seeks that land inside those bytes without touching it.
struct BufferedFile : HeapAllocated
{
    static constexpr int kBufferSize = 4096;

    explicit BufferedFile(File* in)
        : in(in)
    {
    }

    File* in; // not owned
    std::uint8_t buffer[kBufferSize];
    // The underlying position of the buffer's first byte.
    std::int32_t bufferFilePosition = 0;
    // Bytes of the buffer not yet handed out, and the index of the next one.
    std::int32_t unread = 0;
    std::int32_t bufferPosition = 0;
};

// A new File that reads in through a BufferedFile. It does not own in, which
// must stay open until the buffered File is closed.
File* makeBufferedFile(File* in);

int buffered_read(void* dst, int bytes, void* data);
int buffered_write(const void* src, int bytes, void* data);
// Answers the new position.
int buffered_seek(int position, void* data);
int buffered_seek_to_end(void* data);
int buffered_tell(const void* data);
bool buffered_get_eof(void* data);
int buffered_close(void* data);

} // namespace vantle
