/*
 * Reads a sound's format, its raw bytes or its decoded samples through temporary cursors. The
 * decoding paths open their cursor pair through one scope guard, so each early return gives both
 * back. The two functions that fill a MemoryImage write to it only on success, and from then on
 * the caller has the block to free.
 */
#include "tymp_data_source_io.h"

#include "tymp_decoder_interface.h"
#include "tymp_memory.h"
#include "tymp_stream_interface.h"

#include <climits>

namespace tymp {
namespace {
// A stream cursor and a decoding cursor on it, given back on scope exit.
class Cursors {
public:
    // The stream cursor comes first because the decoding cursor is opened on it. If a pointer is
    // null or either cursor fails to open, Get returns null, which is the one test callers need.
    Cursors(StreamInterface* stream, DecoderInterface* decoder) : m_stream(stream), m_decoder(decoder)
    {
        if (!stream || !decoder)
            return;
        m_streamCursor = stream->CreateNewCursor();
        if (m_streamCursor)
            m_cursor = decoder->CreateNewCursor(m_streamCursor);
    }
    ~Cursors()
    {
        // The decoding cursor goes first, since it was opened on the stream cursor.
        if (m_cursor)
            m_decoder->DestroyCursor(m_cursor);
        if (m_streamCursor)
            m_stream->DestroyCursor(m_streamCursor);
    }
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;

    DecoderCursorInterface* Get() const { return m_cursor; }

private:
    StreamInterface* m_stream;
    DecoderInterface* m_decoder;
    StreamCursorInterface* m_streamCursor = nullptr;
    DecoderCursorInterface* m_cursor = nullptr;
};

// Bits are rounded down to whole bytes: 16-bit stereo gives 4 bytes a frame, and a 12-bit sample
// counts as 1 byte.
std::int64_t FrameBytes(const TrackParams& format)
{
    if (format.channels < 1 || format.bitsPerSample < 8)
        return -1;
    return std::int64_t(format.channels) * (format.bitsPerSample / 8);
}
}

bool ReadTrackParams(StreamInterface* stream, DecoderInterface* decoder, TrackParams* format)
{
    Cursors cursors(stream, decoder);
    if (!cursors.Get())
        return false;
    *format = cursors.Get()->GetTrackParams();
    return true;
}

std::int64_t DecodedSize(const TrackParams& format)
{
    std::int64_t frameBytes = FrameBytes(format);
    std::int64_t size = 0;
    // A sound of zero frames passes these tests and yields 0, which DecodeToMemory then refuses as
    // smaller than one byte.
    if (frameBytes < 1 || format.sampleFrames < 0 || __builtin_mul_overflow(frameBytes, format.sampleFrames, &size))
        return -1;
    return size;
}

bool ReadStreamToMemory(StreamInterface* stream, const char* tag, MemoryImage* image)
{
    if (!stream)
        return false;
    std::int32_t size = stream->GetSize();
    if (size < 1)
        return false;
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    if (!cursor)
        return false;
    unsigned char* bytes = static_cast<unsigned char*>(TympAlloc(std::size_t(size), 0, __FILE__, tag, __LINE__));
    std::int32_t read = 0;
    if (bytes && cursor->Seek(0, 0) == 0) {
        // A file may hand its bytes over in several reads; a read of nothing ends it.
        while (read < size) {
            std::int32_t n = cursor->Read(bytes + read, size - read);
            // A count larger than the space asked for is treated as a failure too, so read cannot
            // pass size.
            if (n < 1 || n > size - read)
                break;
            read += n;
        }
    }
    stream->DestroyCursor(cursor);
    // Unlike decoding, a raw copy must be complete: one missing byte drops the whole block.
    if (!bytes || read < size) {
        TympFree(bytes);
        return false;
    }
    image->bytes = bytes;
    image->size = size;
    return true;
}

bool DecodeToMemory(StreamInterface* stream, DecoderInterface* decoder, std::int64_t limit, bool rewind,
                    const char* tag, MemoryImage* image)
{
    Cursors cursors(stream, decoder);
    DecoderCursorInterface* cursor = cursors.Get();
    if (!cursor)
        return false;
    TrackParams format = cursor->GetTrackParams();
    // The format comes from the file: sized in 64 bits and held to the limit
    // before anything is allocated.
    std::int64_t size = DecodedSize(format);
    // The INT32_MAX bound holds whatever limit the caller gives, because the image size and the
    // decode counts are 32-bit.
    if (size < 1 || size > limit || size > INT32_MAX)
        return false;
    unsigned char* samples = static_cast<unsigned char*>(TympAlloc(std::size_t(size), 0, __FILE__, tag, __LINE__));
    if (!samples)
        return false;
    if (rewind)
        cursor->Seek(0);
    std::int32_t decoded = 0;
    while (decoded < size) {
        std::int32_t n = cursor->Decode(samples + decoded, std::int32_t(size) - decoded);
        // Ending early is not an error by itself; the frames decoded so far are still used below.
        if (n < 1 || n > std::int32_t(size) - decoded)
            break;
        decoded += n;
    }
    // Only the whole frames that were decoded are kept and counted.
    std::int64_t frameBytes = FrameBytes(format);
    // With 4-byte frames, 4002 decoded bytes give 1000 frames and an image size of 4000. The
    // divisor is at least 1, because DecodedSize has already accepted this format.
    std::int64_t frames = decoded / frameBytes;
    if (frames < 1) {
        TympFree(samples);
        return false;
    }
    format.sampleFrames = std::int32_t(frames);
    image->bytes = samples;
    image->size = std::int32_t(frames * frameBytes);
    image->format = format;
    return true;
}
}
