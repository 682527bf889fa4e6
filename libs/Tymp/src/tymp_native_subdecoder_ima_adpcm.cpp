/*
 * Supplies the IMA ADPCM frame count and decoding to the shared block player. The constructor
 * derives the frames per full block from the format's block size and sizes the buffers with it;
 * later the base class calls the two overrides as it skips or decodes blocks.
 */
#include "tymp_native_subdecoder_ima_adpcm.h"

#include "tymp_adpcm.h"

namespace tymp {
TympNativeSubDecoderIMAADPCM::TympNativeSubDecoderIMAADPCM(StreamCursorInterface* cursor, const NativeFormat& format,
                                                           std::int32_t dataPosition, const DecoderNative* containers,
                                                           NativePlaylistsManager* playlists)
    : TympNativeSubDecoderADPCM(cursor, format, dataPosition, containers, playlists)
{
    Prepare(FramesInBlock(m_format.blockSize));
}

std::int32_t TympNativeSubDecoderIMAADPCM::FramesInBlock(std::int32_t bytes) const
{
    return AdpcmDecoder::ImaFramesInBlock(bytes, m_format.channels);
}

std::int32_t TympNativeSubDecoderIMAADPCM::DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out)
{
    return AdpcmDecoder::DecodeImaBlock(block, bytes, m_format.channels, out);
}
}
