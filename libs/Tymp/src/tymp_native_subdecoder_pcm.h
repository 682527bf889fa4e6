#pragma once

#include "tymp_native_subdecoder.h"

namespace tymp {
class NativeSubDecoderPCMState : public NativeSubDecoderState {
public:
    using NativeSubDecoderState::NativeSubDecoderState;
};

// Segments of 16-bit PCM: the format's block size is the frame size.
class TympNativeSubDecoderPCM : public TympNativeSubDecoder {
public:
    using TympNativeSubDecoder::TympNativeSubDecoder;
    std::int32_t DecodeSegment(void* buffer, std::int32_t bytes, NativeSegmentSlot& slot) override;
    std::int32_t SeekSegment(std::int32_t frame, NativeSegmentSlot& slot) override;
    void SetMainSegmentPosition(std::int32_t frame) override;
    std::int32_t SkipSegment(std::int32_t bytes, NativeSegmentSlot& slot) override;

private:
    // Reads (or skips, with no buffer) up to bytes of the slot, handling its end frame.
    std::int32_t Run(std::uint8_t* buffer, std::int32_t bytes, NativeSegmentSlot& slot);
};
}
