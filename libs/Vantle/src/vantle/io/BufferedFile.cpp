/*
 * Puts a 4096-byte read buffer in front of another File, as a set of callbacks over one
 * BufferedFile state. Reads drain the buffer and refill it from the underlying File; a seek inside
 * the buffered bytes only moves the index, and other seeks go to the File and drop the buffer. The
 * File itself stands past the bytes still unread here, so the position callers see is computed
 * from the state.
 */
#include "vantle/io/BufferedFile.h"

#include "vantle/io/File.h"
#include "vantle/io/copyBytes.h"

#include <algorithm>
#include <cstring>

namespace vantle {

namespace {

BufferedFile* bufferedState(const void* data)
{
    return static_cast<BufferedFile*>(const_cast<void*>(data));
}

// Forgets the buffered bytes and takes the underlying position.
int restart(BufferedFile* b)
{
    b->bufferFilePosition = b->in->tell();
    b->unread = 0;
    b->bufferPosition = 0;
    return b->bufferFilePosition;
}

} // namespace

File* makeBufferedFile(File* in)
{
    return new File(new BufferedFile(in), buffered_read, buffered_write, buffered_seek, buffered_seek_to_end,
                    buffered_tell, buffered_get_eof, buffered_close);
}

int buffered_read(void* dst, int bytes, void* data)
{
    BufferedFile* b = bufferedState(data);
    auto* out = static_cast<std::uint8_t*>(dst);
    // The bit stream's small reads, served whole from the buffer.
    if (bytes > 0 && bytes <= b->unread) {
        copyBytes(out, b->buffer + b->bufferPosition, bytes);
        b->bufferPosition += bytes;
        b->unread -= bytes;
        return bytes;
    }
    int total = 0;
    while (bytes > 0) {
        if (b->unread == 0) {
            // Taken before the read, which moves the File on: this is the position of the buffer's
            // first byte.
            b->bufferFilePosition = b->in->tell();
            int got = b->in->read(b->buffer, BufferedFile::kBufferSize);
            // A failing read may answer below 0; it counts as no bytes and ends the loop with what
            // was gathered so far.
            b->unread = std::max(got, 0);
            b->bufferPosition = 0;
            if (b->unread == 0)
                break;
        }
        int count = std::min(b->unread, bytes);
        std::memcpy(out + total, b->buffer + b->bufferPosition, std::size_t(count));
        b->bufferPosition += count;
        b->unread -= count;
        bytes -= count;
        total += count;
    }
    return total;
}

int buffered_write(const void*, int, void*)
{
    return 0;
}

int buffered_seek(int position, void* data)
{
    BufferedFile* b = bufferedState(data);
    std::int64_t offset = std::int64_t(position) - b->bufferFilePosition;
    bool buffered = b->unread != 0 || b->bufferPosition != 0;
    // Bytes already handed out are still in the buffer, so short seeks back work too. With the
    // buffer starting at 8192, index 100 and 3996 unread, a seek to 8200 gives offset 8 and delta
    // -92: index 8, 4088 unread.
    if (buffered && offset >= 0 && offset <= b->bufferPosition + b->unread && offset < BufferedFile::kBufferSize) {
        int delta = int(offset) - b->bufferPosition;
        b->unread -= delta;
        b->bufferPosition += delta;
        return b->bufferFilePosition + b->bufferPosition;
    }
    b->in->seek(position);
    return restart(b);
}

int buffered_seek_to_end(void* data)
{
    BufferedFile* b = bufferedState(data);
    b->in->seek_to_end();
    restart(b);
    return 0;
}

int buffered_tell(const void* data)
{
    const BufferedFile* b = bufferedState(data);
    return b->bufferFilePosition + b->bufferPosition;
}

bool buffered_get_eof(void* data)
{
    BufferedFile* b = bufferedState(data);
    // The File can be at its end while bytes from it still wait here, so both must have run out.
    return b->in->get_eof() && b->unread == 0;
}

int buffered_close(void* data)
{
    delete bufferedState(data);
    return 0;
}

} // namespace vantle
