/*
 * Copies PCM bytes from the stream cursor straight into the caller's buffer, chunk after chunk, in
 * whole frames. The constructor checks the format, derives the frame count from the chunk sizes
 * and moves to the first chunk; Decode reads on from there and rewinds through Seek(0) when
 * looping. The stream position, m_chunkConsumed and m_currentFrame describe the same place, so
 * code that moves one has to move the others.
 */
#include "tymp_mswav_subdecoder_pcm.h"

#include "tymp_decoder_mswav.h"
#include "tymp_stream_interface.h"

#include <climits>

namespace tymp {
// On a rejected format m_blockAlign keeps its 0, and from then on Decode returns 0 and Seek
// returns -1.
TympMSWavSubDecoderPCM::TympMSWavSubDecoderPCM(StreamCursorInterface* cursor, const WaveHeaderInfo* header)
    : TympMSWavSubDecoder(cursor, header)
{
    const std::int32_t channels = header->channels;
    const std::int32_t bits = header->bitsPerSample;
    const std::int32_t frameBytes = channels * (bits / 8);
    // The block align is the frame size; anything else cannot be played safely.
    if (header->fmtBodyPosition < 0 || channels < 1 || bits < 8 || frameBytes < 1 ||
        header->blockAlign != frameBytes)
        return;
    std::int64_t total = 0;
    for (const WaveDataChunk& chunk : header->dataChunks)
        total += chunk.size;
    std::int64_t frames = total / frameBytes;
    m_blockAlign = frameBytes;
    m_trackParams.channels = channels;
    m_trackParams.sampleRate = std::int32_t(header->sampleRate > INT32_MAX ? INT32_MAX : header->sampleRate);
    m_trackParams.bitsPerSample = bits;
    m_trackParams.sampleFrames = std::int32_t(frames > INT32_MAX ? INT32_MAX : frames);
    GoToNextDataChunk();
}

std::int32_t TympMSWavSubDecoderPCM::Decode(void* buffer, std::int32_t bytes)
{
    if (!buffer || !m_streamCursor || m_blockAlign < 1 || m_trackParams.sampleFrames < 1)
        return 0;
    if (m_currentFrame >= m_trackParams.sampleFrames) {
        if (!m_loop)
            return 0;
        Seek(0);
    }
    if (ChunkUsedUp())
        GoToNextDataChunk();
    // With 4-byte frames a request for 10 bytes is cut to 8, and one for 3 bytes delivers nothing.
    bytes -= bytes % m_blockAlign;
    if (bytes < 1)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::int32_t written = 0;
    std::int32_t sinceRewind = 0;
    while (written < bytes) {
        if (!HasCurrentChunk())
            break;
        // Whole frames only: a chunk (or a file cut short) that ends inside a
        // frame gives no partial frame, however the requests fall.
        const std::uint32_t wanted = std::uint32_t(bytes - written);
        const std::uint32_t left = m_chunkSize - m_chunkConsumed;
        // With 10 bytes left and 4-byte frames this is 8: a request for 12 reads those 8 and marks
        // the chunk used up, dropping the 2 stray bytes.
        const std::uint32_t leftWhole = left - left % std::uint32_t(m_blockAlign);
        std::int32_t got;
        if (wanted <= leftWhole) {
            got = WholeFrames(m_streamCursor->Read(out + written, std::int32_t(wanted)));
            m_chunkConsumed += std::uint32_t(got);
        } else {
            got = WholeFrames(m_streamCursor->Read(out + written, std::int32_t(leftWhole)));
            m_chunkConsumed = m_chunkSize;
        }
        written += got;
        sinceRewind += got;
        m_currentFrame += got / m_blockAlign;
        const bool framesLeft = m_currentFrame < m_trackParams.sampleFrames;
        if (!ChunkUsedUp() && framesLeft) {
            if (got == 0) {
                // Nothing came although the chunk claims more bytes, so trying again could loop
                // forever; m_error makes HasData return false.
                m_error = true;
                return written;
            }
            continue;
        }
        if (ChunkUsedUp() && framesLeft) {
            GoToNextDataChunk();
            if (HasCurrentChunk())
                continue;
            if (!m_loop) {
                // The frame count comes from the summed sizes, so two 6-byte chunks of 4-byte
                // frames count as 3 frames but deliver 2. Jumping to the end keeps HasData from
                // promising the third.
                m_currentFrame = m_trackParams.sampleFrames;
                return written;
            }
        } else if (!m_loop) {
            return written;
        }
        // Looping: start over, unless a whole pass delivered nothing.
        if (sinceRewind == 0) {
            m_error = true;
            return written;
        }
        sinceRewind = 0;
        Seek(0);
    }
    return written;
}

std::int32_t TympMSWavSubDecoderPCM::WholeFrames(std::int32_t got)
{
    if (got <= 0)
        return 0;
    // A short read that ends inside a frame: the partial frame is read again
    // with the rest of it, if the stream ever has it.
    const std::int32_t partial = got % m_blockAlign;
    if (partial)
        m_streamCursor->Seek(-partial, 1);
    return got - partial;
}

// Walks the chunks from the first. With chunks of 100 and 50 frames, a target of 120 passes the
// first chunk and skips 20 frames into the second.
std::int32_t TympMSWavSubDecoderPCM::Seek(std::int32_t frame)
{
    if (!m_streamCursor || m_blockAlign < 1)
        return -1;
    std::int32_t toSkip = SeekTarget(frame);
    m_currentFrame = 0;
    m_currentChunk = -1;
    m_chunkSize = 0;
    m_chunkConsumed = 0;
    GoToNextDataChunk();
    if (toSkip == 0 || !HasCurrentChunk())
        return 0;
    for (;;) {
        const std::int32_t chunkFrames = std::int32_t(m_chunkSize / std::uint32_t(m_blockAlign));
        // A target at a chunk's very end belongs to the next chunk, so equal counts move on.
        if (chunkFrames > toSkip)
            break;
        m_currentFrame += chunkFrames;
        toSkip -= chunkFrames;
        GoToNextDataChunk();
        if (toSkip == 0 || !HasCurrentChunk())
            return 0;
    }
    const std::int32_t skipBytes = toSkip * m_blockAlign;
    m_streamCursor->Seek(skipBytes, 1);
    m_currentFrame += toSkip;
    m_chunkConsumed = std::uint32_t(skipBytes);
    return 0;
}

bool TympMSWavSubDecoderPCM::HasData()
{
    if (!m_streamCursor || m_error)
        return false;
    if (m_currentFrame < m_trackParams.sampleFrames)
        return true;
    if (!m_loop)
        return false;
    // Asking a looping track at its end rewinds the stream, so this query can change the position.
    Seek(0);
    return m_currentFrame < m_trackParams.sampleFrames;
}
}
