#include "vantle/io/zlib_adapter.h"

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/io/File.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace vantle::zlib_adapter {

constexpr int kChunkSize = 4096;

struct InflaterState : HeapAllocated
{
    File* in = nullptr; // not owned
    z_stream zstream{};
    // Where the compressed data starts in in, and how many inflated bytes
    // were handed out.
    std::int32_t initialPosition = 0;
    std::int32_t logicalPosition = 0;
    // zlib reported the end of the compressed stream.
    std::uint8_t atEnd = 0;
    std::uint8_t input[kChunkSize];
    // Any zlib failure: nothing more is delivered.
    std::int32_t error = 0;
};

namespace {

InflaterState* state(const void* data)
{
    return static_cast<InflaterState*>(const_cast<void*>(data));
}

voidpf zlibAlloc(voidpf, uInt items, uInt size)
{
    std::uint64_t bytes = std::uint64_t(items) * size;
    return bytes > 0xFFFFFFFFu ? Z_NULL : heapAlloc(std::size_t(bytes));
}

void zlibFree(voidpf, voidpf block)
{
    heapFree(block, 0);
}

// Inflates up to bytes into dst; answers the count delivered. The logical
// position is the caller's to move.
int inflateInto(InflaterState* s, void* dst, int bytes)
{
    if (s->error || s->atEnd || bytes < 1)
        return 0;
    z_stream& z = s->zstream;
    z.next_out = static_cast<Bytef*>(dst);
    z.avail_out = uInt(bytes);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            int got = s->in->read(s->input, kChunkSize);
            if (got <= 0)
                break; // the compressed data ends early
            z.next_in = s->input;
            z.avail_in = uInt(got);
        }
        int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            s->atEnd = 1;
            break;
        }
        if (result != Z_OK) {
            s->error = 1;
            break;
        }
    }
    int delivered = bytes - int(z.avail_out);
    z.next_out = Z_NULL;
    z.avail_out = 0;
    return delivered;
}

// Inflates and drops bytes until the logical position reaches target (or the
// data ends, or fails).
void skipTo(InflaterState* s, std::int64_t target)
{
    std::uint8_t scratch[kChunkSize];
    while (!s->error && s->logicalPosition < target) {
        int got = inflateInto(s, scratch, int(std::min<std::int64_t>(target - s->logicalPosition, kChunkSize)));
        if (got == 0)
            break;
        s->logicalPosition += got;
    }
}

} // namespace

File* make_inflater(File* in)
{
    auto* s = new InflaterState;
    s->in = in;
    s->initialPosition = in->tell();
    s->zstream.zalloc = zlibAlloc;
    s->zstream.zfree = zlibFree;
    // The macro passes the library's own version and record size.
    if (inflateInit(&s->zstream) != Z_OK)
        s->error = 1;
    return new File(s, inflate_read, inflate_write, inflate_seek, inflate_seek_to_end, inflate_tell, inflate_get_eof,
                    inflate_close);
}

int inflate_read(void* dst, int bytes, void* data)
{
    InflaterState* s = state(data);
    int got = inflateInto(s, dst, bytes);
    s->logicalPosition += got;
    return got;
}

int inflate_write(const void*, int, void*)
{
    return 0;
}

int inflate_seek(int position, void* data)
{
    InflaterState* s = state(data);
    if (s->error)
        return s->logicalPosition;
    if (position < s->logicalPosition) {
        s->atEnd = 0;
        if (inflateReset(&s->zstream) != Z_OK) {
            s->error = 1;
            return s->logicalPosition;
        }
        s->zstream.next_in = Z_NULL;
        s->zstream.avail_in = 0;
        s->zstream.next_out = Z_NULL;
        s->zstream.avail_out = 0;
        s->in->seek(s->initialPosition);
        s->logicalPosition = 0;
    }
    skipTo(s, position);
    return s->logicalPosition;
}

int inflate_seek_to_end(void* data)
{
    InflaterState* s = state(data);
    skipTo(s, INT32_MAX);
    return s->logicalPosition;
}

int inflate_tell(const void* data)
{
    return state(data)->logicalPosition;
}

bool inflate_get_eof(void* data)
{
    return state(data)->atEnd != 0;
}

int inflate_close(void* data)
{
    InflaterState* s = state(data);
    // Give back the input zlib has not taken, so in stands just after the
    // compressed bytes that were used.
    if (s->zstream.avail_in > 0)
        s->in->seek(s->in->tell() - int(s->zstream.avail_in));
    int result = inflateEnd(&s->zstream) == Z_OK ? 0 : File::kCloseError;
    delete s;
    return result;
}

} // namespace vantle::zlib_adapter
