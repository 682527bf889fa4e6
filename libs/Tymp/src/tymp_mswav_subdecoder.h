#pragma once

#include "tymp_records.h"

#include <cstdint>

namespace tymp {
class StreamCursorInterface;
struct WaveHeaderInfo;

// Decodes the "data" chunks of one wave format for one cursor. Each sub-decoder
// keeps its own current chunk and position, so cursors of one decoder never
// disturb each other.
class TympMSWavSubDecoder {
public:
    // The sub-decoder of the header's format tag (1 PCM, 17 IMA ADPCM, 2 Microsoft
    // ADPCM), or null for any other tag or when memory runs out.
    static TympMSWavSubDecoder* Create(StreamCursorInterface* cursor, const WaveHeaderInfo* header);

    TympMSWavSubDecoder(StreamCursorInterface* cursor, const WaveHeaderInfo* header);
    virtual ~TympMSWavSubDecoder() = default;
    TympMSWavSubDecoder(const TympMSWavSubDecoder&) = delete;
    TympMSWavSubDecoder& operator=(const TympMSWavSubDecoder&) = delete;

    virtual std::int32_t Decode(void* buffer, std::int32_t bytes) = 0;
    virtual std::int32_t Seek(std::int32_t frame) = 0;
    virtual bool HasData() = 0;

    const TrackParams& GetTrackParams() const { return m_trackParams; }
    void SetLoop(bool loop) { m_loop = loop; }

    // Moves to the next "data" chunk (the first when there is none yet) and puts
    // the stream at its body; at the last chunk there is no current chunk any more.
    void GoToNextDataChunk();

protected:
    // The frame a seek goes to: wrapped when looping, else at most the frame count.
    std::int32_t SeekTarget(std::int32_t frame) const;
    bool HasCurrentChunk() const { return m_currentChunk >= 0; }

    StreamCursorInterface* m_streamCursor;
    const WaveHeaderInfo* m_header;
    std::int32_t m_currentChunk = -1; // index into the header's data chunks
    TrackParams m_trackParams;
    std::uint32_t m_chunkSize = 0;
    std::uint32_t m_chunkConsumed = 0;
    bool m_loop = false;
    bool m_error = false; // a failed read: no more data, for good
};
}
