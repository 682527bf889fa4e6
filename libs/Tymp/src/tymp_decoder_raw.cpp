/*
 * Serves raw PCM bytes from a stream cursor without converting them. The decoder keeps a copy of
 * the creator's track parameters, and each cursor copies them again, so Seek can turn frames into
 * byte offsets. Decode copies into the caller's buffer, while DecodeRef borrows stream memory when
 * the stream allows it and otherwise falls back on Decode.
 */
#include "tymp_decoder_raw.h"

#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <climits>

namespace tymp {
DecoderInterface* DecoderRawFactory(void* params)
{
    return TympNew<DecoderRaw>("DecoderRawFactory", static_cast<const TrackParams*>(params));
}

DecoderRaw::DecoderRaw(const TrackParams* params)
{
    if (params)
        m_params = *params;
}

DecoderCursorInterface* DecoderRaw::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return TympNew<DecoderRawCursor>("CreateNewCursor", this, streamCursor);
}

void DecoderRaw::DestroyCursor(DecoderCursorInterface* cursor)
{
    TympDelete(cursor);
}

DecoderRawCursor::DecoderRawCursor(DecoderRaw* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor)
{
    m_trackParams = decoder->GetParams();
}

std::int32_t DecoderRawCursor::Decode(void* buffer, std::int32_t bytes)
{
    if (bytes < 1 || !buffer || !m_streamCursor)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::int32_t delivered = 0;
    while (delivered < bytes) {
        std::int32_t n = m_streamCursor->Read(out + delivered, bytes - delivered);
        if (n < 1)
            break;
        delivered += n;
        // A looping stream is rewound inside the request, so one block can hold the tail and the
        // head of the sound; a failed rewind returns what was gathered.
        if (m_loop && m_streamCursor->EndOfStream() && m_streamCursor->Seek(0, 0) != 0)
            break;
    }
    return delivered;
}

std::int32_t DecoderRawCursor::DecodeRef(void** buffer, std::int32_t bytes)
{
    std::int32_t n = 0;
    if (m_streamCursor && m_streamCursor->HasDirectAccess()) {
        n = m_streamCursor->ReadRef(buffer, bytes);
        // A borrowed block cannot span the loop seam, so it may be short, and the rewind prepares
        // the next call.
        if (m_loop && m_streamCursor->EndOfStream())
            m_streamCursor->Seek(0, 0);
    } else if (buffer) {
        n = Decode(*buffer, bytes);
    }
    if (n != 0)
        return n;
    m_end = true;
    return 0;
}

bool DecoderRawCursor::HasData()
{
    if (m_end || !m_streamCursor)
        return false;
    if (m_loop && m_streamCursor->EndOfStream())
        Seek(0);
    return !m_streamCursor->EndOfStream();
}

std::int32_t DecoderRawCursor::Seek(std::int32_t frame)
{
    // The unsigned comparison also rejects negative frames; a frame equal to sampleFrames is
    // accepted.
    if (!m_streamCursor || std::uint32_t(frame) > std::uint32_t(m_trackParams.sampleFrames))
        return -1;
    // Stereo 16-bit frame 1000 gives 1000 * 2 * 2 = 4000; the 64-bit product lets the range check
    // see an overflow.
    std::int64_t offset = std::int64_t(frame) * m_trackParams.channels * (m_trackParams.bitsPerSample / 8);
    if (offset < 0 || offset > INT32_MAX)
        return -1;
    m_streamCursor->Seek(std::int32_t(offset), 0);
    return 0;
}

bool DecoderRawCursor::HasDirectAccess()
{
    return m_streamCursor && m_streamCursor->HasDirectAccess();
}
}
