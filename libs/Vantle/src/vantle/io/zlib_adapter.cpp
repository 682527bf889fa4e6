#include "vantle/io/zlib_adapter.h"

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/unit_heap/heap.h"
#include "vantle/io/File.h"
#include "vantle/io/copyBytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace vantle::zlib_adapter {

constexpr int kChunkSize = 4096;

struct InflaterState : HeapAllocated
{
    File* in = nullptr; // not owned
    z_stream zstream{};
    // Where the compressed data starts in in, and how many bytes zlib has
    // inflated since (handed out, plus those still buffered below).
    std::int32_t initialPosition = 0;
    std::int32_t inflated = 0;
    // zlib reported the end of the compressed stream.
    std::uint8_t atEnd = 0;
    std::uint8_t input[kChunkSize];
    // Any zlib failure: nothing more is delivered.
    std::int32_t error = 0;
    // Inflated bytes not yet handed out, [next, end) in output. The bit
    // stream reads one or two bytes at a time, and a zlib call per byte
    // costs far more than the inflating; so reads shorter than the buffer
    // inflate a whole buffer ahead and are served from it. This is the
    // File's read window: File::read serves the reads it covers without
    // calling inflate_read, by moving next alone. The reader sees the end
    // and a failure only once these bytes are gone.
    File::ReadWindow* window = nullptr;
    std::uint8_t output[kChunkSize];
};

namespace {

InflaterState* state(const void* data)
{
    return static_cast<InflaterState*>(const_cast<void*>(data));
}

int buffered(const InflaterState* s)
{
    return int(s->window->end - s->window->next);
}

// The position in the inflated stream: the bytes handed out.
std::int32_t position(const InflaterState* s)
{
    return s->inflated - buffered(s);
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

// Inflates up to bytes into dst; answers the count delivered.
int zlibAdapterInflateInto(InflaterState* s, void* dst, int bytes)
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
    s->inflated += delivered;
    return delivered;
}

// Hands out up to bytes of what is buffered (into dst unless null); answers
// the count.
int takeBuffered(InflaterState* s, std::uint8_t* dst, int bytes)
{
    int count = std::min(buffered(s), bytes);
    if (dst)
        copyBytes(dst, s->window->next, count);
    s->window->next += count;
    return count;
}

// Inflates and drops bytes until the position reaches target (or the data
// ends, or fails). Buffered bytes go first; the rest is inflated straight
// into scratch space, never read ahead.
void skipTo(InflaterState* s, std::int64_t target)
{
    if (position(s) < target)
        takeBuffered(s, nullptr, int(std::min<std::int64_t>(target - position(s), buffered(s))));
    std::uint8_t scratch[kChunkSize];
    while (!s->error && position(s) < target) {
        if (zlibAdapterInflateInto(s, scratch, int(std::min<std::int64_t>(target - position(s), kChunkSize))) == 0)
            break;
    }
}

// Starts the inflated stream again from the first compressed byte; answers
// false (and sets the error flag) when zlib cannot reset.
bool rewind(InflaterState* s)
{
    s->atEnd = 0;
    s->error = 0;
    *s->window = File::ReadWindow();
    if (inflateReset(&s->zstream) != Z_OK) {
        s->error = 1;
        return false;
    }
    s->zstream.next_in = Z_NULL;
    s->zstream.avail_in = 0;
    s->zstream.next_out = Z_NULL;
    s->zstream.avail_out = 0;
    s->in->seek(s->initialPosition);
    s->inflated = 0;
    return true;
}

// A read that the buffer cannot serve whole: what is buffered, then either
// zlib straight into the caller's space (a read as long as the buffer gains
// nothing from it) or a new buffer.
[[gnu::noinline]] int readPastBuffer(InflaterState* s, std::uint8_t* out, int bytes)
{
    int total = takeBuffered(s, out, bytes);
    bytes -= total;
    if (bytes >= kChunkSize)
        return total + zlibAdapterInflateInto(s, out + total, bytes);
    int got = zlibAdapterInflateInto(s, s->output, kChunkSize);
    s->window->next = s->output;
    s->window->end = s->output + got;
    return total + takeBuffered(s, out + total, bytes);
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
    auto* file = new File(s, inflate_read, inflate_write, inflate_seek, inflate_seek_to_end, inflate_tell,
                          inflate_get_eof, inflate_close);
    s->window = file->readWindow();
    return file;
}

int inflate_read(void* dst, int bytes, void* data)
{
    InflaterState* s = state(data);
    auto* out = static_cast<std::uint8_t*>(dst);
    if (bytes < 1)
        return 0;
    if (bytes > buffered(s))
        return readPastBuffer(s, out, bytes);
    const std::uint8_t* from = s->window->next;
    s->window->next = from + bytes;
    copyBytes(out, from, bytes);
    return bytes;
}

int inflate_write(const void*, int, void*)
{
    return 0;
}

int inflate_seek(int target, void* data)
{
    InflaterState* s = state(data);
    // A failure behind buffered bytes is not reached yet.
    if (s->error && buffered(s) == 0)
        return position(s);
    if (target < position(s) && !rewind(s))
        return position(s);
    skipTo(s, target);
    return position(s);
}

int inflate_seek_to_end(void* data)
{
    InflaterState* s = state(data);
    skipTo(s, INT32_MAX);
    return position(s);
}

int inflate_tell(const void* data)
{
    return position(state(data));
}

bool inflate_get_eof(void* data)
{
    const InflaterState* s = state(data);
    return s->atEnd != 0 && buffered(s) == 0;
}

int inflate_close(void* data)
{
    InflaterState* s = state(data);
    // Bytes inflated ahead took input that the handed-out ones did not
    // need: inflate again, without reading ahead, to where the reader
    // stopped, so that the input zlib holds is that of the handed-out bytes.
    if (buffered(s) > 0) {
        std::int32_t handedOut = position(s);
        if (rewind(s))
            skipTo(s, handedOut);
    }
    // Give back the input zlib has not taken, so in stands just after the
    // compressed bytes that were used.
    if (s->zstream.avail_in > 0)
        s->in->seek(s->in->tell() - int(s->zstream.avail_in));
    int result = inflateEnd(&s->zstream) == Z_OK ? 0 : File::kCloseError;
    delete s;
    return result;
}

} // namespace vantle::zlib_adapter
