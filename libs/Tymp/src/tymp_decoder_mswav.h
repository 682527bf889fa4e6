#pragma once

#include "tymp_decoder_interface.h"

#include <cstdint>
#include <vector>

namespace tymp {
class TympMSWavSubDecoder;

// One "data" chunk of a wave file: where its 8-byte header starts and how many
// body bytes the stream really holds.
struct WaveDataChunk {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// What the RIFF reader learnt of a wave file; shared by every cursor of a decoder
// and written only while its first cursor is made.
struct WaveHeaderInfo {
    char riffId[4] = {};
    std::uint32_t riffSize = 0;
    char formType[4] = {};
    char fmtId[4] = {};
    std::uint32_t fmtSize = 0;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t avgBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    char dataId[4] = {};
    std::uint32_t dataSize = 0;
    char factId[4] = {};
    std::uint32_t factSize = 0;
    std::uint32_t factFrames = 0;
    std::vector<WaveDataChunk> dataChunks;
    // Where the "fmt " body starts (-1: no complete "fmt " chunk of 16 bytes or more).
    std::int64_t fmtBodyPosition = -1;

    bool IsWave() const;
};

// Reads the chunk structure through a stream cursor and puts the cursor back
// where it stood. False when there is no cursor.
bool ParseWaveHeader(StreamCursorInterface* cursor, WaveHeaderInfo& header);

// The most "data" chunks a header records.
constexpr std::size_t kMaxWaveDataChunks = 4096;

class DecoderMSWav : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* streamCursor) override;
    void DestroyCursor(DecoderCursorInterface* cursor) override;
    std::int32_t GetDecoderType() override { return 1; }
    void* GetDecoderParams() override { return nullptr; }

    WaveHeaderInfo& GetHeader() { return m_header; }
    bool IsHeaderPending() const { return m_headerPending; }
    void SetHeaderPending(bool pending) { m_headerPending = pending; }

private:
    WaveHeaderInfo m_header;
    bool m_headerPending = true;
};

class DecoderMSWavCursor : public DecoderCursorInterface {
public:
    DecoderMSWavCursor(DecoderMSWav* decoder, StreamCursorInterface* streamCursor);
    ~DecoderMSWavCursor() override;
    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    bool HasData() override;
    std::int32_t Seek(std::int32_t frame) override;
    void SetLoop(bool loop) override;

private:
    const WaveHeaderInfo* m_header;
    TympMSWavSubDecoder* m_subDecoder = nullptr;
};
}
