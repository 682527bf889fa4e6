#pragma once

#include "tymp_records.h"

#include <cstdint>

namespace tymp {
class StreamCursorInterface;
class DecoderCursorInterface;

// One loaded sound of some encoding, shared by every reading of it. Decoder
// types: 0 raw PCM, 1 MS WAV, 2 Ogg Vorbis, 3 Musepack, 4 native segmented.
class DecoderInterface {
public:
    virtual ~DecoderInterface() = default;
    // A new reading position over the stream cursor, or null when memory runs out.
    // Data that cannot be decoded still gives a cursor, with zero track parameters.
    virtual DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) = 0;
    virtual void DestroyCursor(DecoderCursorInterface* cursor) = 0;
    virtual std::int32_t GetDecoderType() = 0;
    // The parameters the decoder was made with (only the raw decoder keeps them).
    virtual void* GetDecoderParams() = 0;
};

// One reading position in a sound, delivering interleaved PCM in the format of
// its track parameters. A cursor never destroys its stream cursor or decoder.
class DecoderCursorInterface {
public:
    DecoderCursorInterface(DecoderInterface* decoder, StreamCursorInterface* streamCursor)
        : m_decoder(decoder), m_streamCursor(streamCursor)
    {
    }
    virtual ~DecoderCursorInterface() = default;
    DecoderCursorInterface(const DecoderCursorInterface&) = delete;
    DecoderCursorInterface& operator=(const DecoderCursorInterface&) = delete;

    // Writes at most bytes bytes and answers how many; wraps to the start when
    // looping.
    virtual std::int32_t Decode(void* buffer, std::int32_t bytes) = 0;
    // Decodes into *buffer, or points *buffer at PCM the stream holds in memory.
    virtual std::int32_t DecodeRef(void** buffer, std::int32_t bytes) { return buffer ? Decode(*buffer, bytes) : 0; }
    virtual bool HasData() = 0;
    virtual void Rewind() { Seek(0); }
    virtual std::int32_t GetRollbackBytes() { return 0; }
    virtual void RollBack(std::int32_t bytes) {}
    // 0 on success, -1 when the position is refused.
    virtual std::int32_t Seek(std::int32_t frame) = 0;
    virtual void SetLoop(bool loop) { m_loop = loop; }
    StreamCursorInterface* GetStreamCursor() const { return m_streamCursor; }
    virtual bool HasDirectAccess() { return false; }

    const TrackParams& GetTrackParams() const { return m_trackParams; }
    DecoderInterface* GetDecoder() const { return m_decoder; }
    bool IsLooping() const { return m_loop; }

protected:
    TrackParams m_trackParams;
    DecoderInterface* m_decoder;
    StreamCursorInterface* m_streamCursor;
    bool m_loop = false;
};

typedef DecoderInterface* (*DecoderFactory)(void* params);

// Raw PCM: params null or a TrackParams describing the samples.
DecoderInterface* DecoderRawFactory(void* params);
// MS WAV (PCM, IMA ADPCM, Microsoft ADPCM): params ignored.
DecoderInterface* DecoderMSWavFactory(void* params);
}
