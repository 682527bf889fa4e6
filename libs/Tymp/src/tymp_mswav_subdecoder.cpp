/*
 * Chooses the sub-decoder for a wave format and gives the formats a common walk over the data
 * chunks and a common rule for seek targets. The cursor and header are kept as plain pointers, so
 * both must outlive the sub-decoder.
 */
#include "tymp_mswav_subdecoder.h"

#include "tymp_decoder_mswav.h"
#include "tymp_mswav_subdecoder_adpcm.h"
#include "tymp_mswav_subdecoder_pcm.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <climits>

namespace tymp {
TympMSWavSubDecoder* TympMSWavSubDecoder::Create(StreamCursorInterface* cursor, const WaveHeaderInfo* header)
{
    switch (header->formatTag) {
    case 1:
        return TympNew<TympMSWavSubDecoderPCM>("TympMSWavSubDecoderPCM", cursor, header);
    case 17:
        return TympNew<TympMSWavSubDecoderIMAADPCM>("TympMSWavSubDecoderIMAADPCM", cursor, header);
    case 2:
        return TympNew<TympMSWavSubDecoderMSADPCM>("TympMSWavSubDecoderMSADPCM", cursor, header);
    default:
        return nullptr;
    }
}

TympMSWavSubDecoder::TympMSWavSubDecoder(StreamCursorInterface* cursor, const WaveHeaderInfo* header)
    : m_streamCursor(cursor), m_header(header)
{
}

void TympMSWavSubDecoder::GoToNextDataChunk()
{
    if (!m_header || !m_streamCursor)
        return;
    std::int32_t next = m_currentChunk >= 0 ? m_currentChunk + 1 : 0;
    if (next >= std::int32_t(m_header->dataChunks.size())) {
        // With the index back at -1, a further call starts again at the first chunk.
        m_currentChunk = -1;
        m_chunkSize = 0;
        m_chunkConsumed = 0;
        return;
    }
    // The offset is that of the chunk's header, whose id and size take the 8 bytes before the
    // body.
    const WaveDataChunk& chunk = m_header->dataChunks[std::size_t(next)];
    // Checked: a body beyond what a stream can address ends the data.
    std::int64_t body = std::int64_t(chunk.offset) + 8;
    if (body > INT32_MAX || m_streamCursor->Seek(std::int32_t(body), 0) != 0) {
        m_currentChunk = -1;
        m_chunkSize = 0;
        m_chunkConsumed = 0;
        return;
    }
    m_currentChunk = next;
    m_chunkSize = chunk.size;
    m_chunkConsumed = 0;
}

std::int32_t TympMSWavSubDecoder::SeekTarget(std::int32_t frame) const
{
    std::int32_t frames = m_trackParams.sampleFrames;
    if (frame < 0)
        frame = 0;
    // The frame count itself is a valid target, the end, even when looping. With 100 frames, 250
    // becomes 50 when looping and 100 otherwise.
    if (frame <= frames)
        return frame;
    return m_loop && frames != 0 ? frame % frames : frames;
}
}
