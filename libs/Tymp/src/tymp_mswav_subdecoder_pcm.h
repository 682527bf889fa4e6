#pragma once

#include "tymp_mswav_subdecoder.h"

namespace tymp {
// Uncompressed PCM, delivered as stored, from every "data" chunk in file order.
class TympMSWavSubDecoderPCM : public TympMSWavSubDecoder {
public:
    TympMSWavSubDecoderPCM(StreamCursorInterface* cursor, const WaveHeaderInfo* header);
    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    std::int32_t Seek(std::int32_t frame) override;
    bool HasData() override;

private:
    bool ChunkUsedUp() const { return m_chunkConsumed >= m_chunkSize; }
    // The whole frames of a read of got bytes; a partial frame at its end is
    // given back to the stream.
    std::int32_t WholeFrames(std::int32_t got);

    std::int32_t m_blockAlign = 0;
    std::int32_t m_currentFrame = 0;
};
}
