#pragma once

#include "tymp_native_subdecoder.h"

#include <vector>

namespace tymp {
// What the two ADPCM codecs share: three block buffers of decoded frames, one per
// playing slot, filled a block at a time.
class TympNativeSubDecoderADPCM : public TympNativeSubDecoder {
public:
    TympNativeSubDecoderADPCM(StreamCursorInterface* cursor, const NativeFormat& format, std::int32_t dataPosition,
                              const DecoderNative* containers, NativePlaylistsManager* playlists);

    void Reset() override;
    std::int32_t DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot) override;
    std::int32_t AcquireBlockBuffer() override;
    void ReleaseBlockBuffer(std::int32_t index) override;
    std::int32_t SeekSegment(std::int32_t frame, NativeSegmentSlot& slot) override;
    void SetMainSegmentPosition(std::int32_t frame) override;
    std::int32_t DecodeSlotBlock(NativeSegmentSlot& slot) override;
    std::int32_t SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot) override;
    // The frame count of the block holding the slot's frame, without decoding it.
    std::int32_t RecountSlotBlock(NativeSegmentSlot& slot);
    void SaveState(NativeSubDecoderState& state) const override;
    void RestoreState(const NativeSubDecoderState& state) override;

    struct BlockBuffer {
        std::vector<std::int16_t> samples;
        std::int32_t framesDecoded = 0;
        std::int32_t readIndex = 0;
        bool inUse = false;
    };
    const BlockBuffer& GetBlockBuffer(std::int32_t index) const { return m_blocks[index]; }
    std::int32_t FramesPerBlock() const { return m_framesPerBlock; }

protected:
    // Frames a block of the given bytes yields, and its decoding into out.
    virtual std::int32_t FramesInBlock(std::int32_t bytes) const = 0;
    virtual std::int32_t DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out) = 0;
    // Sets up the buffers once the subclass knows its frames per block; false
    // clears the format.
    void Prepare(std::int32_t framesPerBlock);
    void AfterSkip() override;

private:
    // Reads the block at the slot's byte offset (decoding it when asked) into the
    // slot's block buffer: its frame count, cut at the segment's frame count.
    std::int32_t LoadBlock(NativeSegmentSlot& slot, std::int32_t firstFrame, bool decode);
    std::int32_t Run(std::uint8_t* buffer, std::int32_t bytes, NativeSegmentSlot& slot);
    bool Usable(const NativeSegmentSlot& slot) const;

    BlockBuffer m_blocks[3];
    std::vector<std::uint8_t> m_readBuffer;
    std::int32_t m_framesPerBlock = 0;
};

class NativeSubDecoderIMAADPCMState : public NativeSubDecoderState {
public:
    using NativeSubDecoderState::NativeSubDecoderState;
};

class NativeSubDecoderMSADPCMState : public NativeSubDecoderState {
public:
    using NativeSubDecoderState::NativeSubDecoderState;
};
}
