#pragma once

#include "tymp_mswav_subdecoder.h"

#include <vector>

namespace tymp {
// What both ADPCM formats share: blocks of the first "data" chunk decoded one at
// a time into a PCM block buffer, 16-bit output, the "fact" frame count.
class TympMSWavSubDecoderADPCM : public TympMSWavSubDecoder {
public:
    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    std::int32_t Seek(std::int32_t frame) override;
    bool HasData() override;

protected:
    TympMSWavSubDecoderADPCM(StreamCursorInterface* cursor, const WaveHeaderInfo* header);
    // Sets the track parameters and buffers once the format is known to be sound,
    // and moves to the first data chunk.
    void Start(std::int32_t framesPerBlock);
    virtual std::int32_t FramesInBlock(std::int32_t bytes) const = 0;
    virtual std::int32_t DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out) = 0;

private:
    std::int32_t ReadBlock();
    // Makes the frames of the decoded block up to the frame count available.
    std::int32_t TakeDecodedBlock();
    bool AtEnd() const;

    std::int32_t m_blockAlign = 0;
    std::int32_t m_framesPerBlock = 0;
    std::vector<std::uint8_t> m_block;
    std::vector<std::int16_t> m_pcm;
    std::int64_t m_bodyPosition = -1;
    std::int32_t m_framesDecoded = 0;
    std::int32_t m_readIndex = 0;
    std::int32_t m_currentFrame = 0;
    // The block whose frames m_pcm holds (-1: none), every frame it decoded,
    // and where in the chunk it ends: a seek into it, such as a loop's wrap,
    // takes its frames again without reading and decoding it again.
    std::int32_t m_pcmBlock = -1;
    std::int32_t m_pcmFrames = 0;
    std::uint32_t m_pcmEnd = 0;
};

// IMA ADPCM (format tag 17), up to 8 channels.
class TympMSWavSubDecoderIMAADPCM : public TympMSWavSubDecoderADPCM {
public:
    TympMSWavSubDecoderIMAADPCM(StreamCursorInterface* cursor, const WaveHeaderInfo* header);

protected:
    std::int32_t FramesInBlock(std::int32_t bytes) const override;
    std::int32_t DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out) override;
};

// Microsoft ADPCM (format tag 2), mono or stereo, with the coefficient pairs of
// the "fmt " chunk's extension.
class TympMSWavSubDecoderMSADPCM : public TympMSWavSubDecoderADPCM {
public:
    TympMSWavSubDecoderMSADPCM(StreamCursorInterface* cursor, const WaveHeaderInfo* header);

protected:
    std::int32_t FramesInBlock(std::int32_t bytes) const override;
    std::int32_t DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out) override;

private:
    std::uint16_t m_extensionSize = 0;
    std::int16_t m_extensionFramesPerBlock = 0;
    std::uint16_t m_coefficientCount = 0;
    std::int16_t m_coefficients[256][2] = {};
};
}
