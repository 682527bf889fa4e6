/*
 * Declares the IMA ADPCM variant of the block-based segment player, which adds a frame count and a
 * block decoder to the buffering and slot handling it inherits.
 */
#pragma once

#include "tymp_native_subdecoder_adpcm.h"

namespace tymp {
// Segments of IMA ADPCM blocks.
class TympNativeSubDecoderIMAADPCM : public TympNativeSubDecoderADPCM {
public:
    TympNativeSubDecoderIMAADPCM(StreamCursorInterface* cursor, const NativeFormat& format, std::int32_t dataPosition,
                                 const DecoderNative* containers, NativePlaylistsManager* playlists);

protected:
    std::int32_t FramesInBlock(std::int32_t bytes) const override;
    std::int32_t DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out) override;
};
}
