/*
 * Supplies MS ADPCM frame counts and decoding to the shared block player, with the coefficients
 * taken from the container's extended info. That info is borrowed through a raw pointer, so the
 * container data must outlive this object.
 */
#include "tymp_native_subdecoder_ms_adpcm.h"

#include "tymp_adpcm.h"

namespace tymp {
TympNativeSubDecoderMSADPCM::TympNativeSubDecoderMSADPCM(StreamCursorInterface* cursor, const NativeFormat& format,
                                                         std::int32_t dataPosition, const DecoderNative* containers,
                                                         NativePlaylistsManager* playlists)
    : TympNativeSubDecoderADPCM(cursor, format, dataPosition, containers, playlists),
      m_extension(containers ? containers->extendedInfos.get() : nullptr)
{
    // A missing extension clears the format here because DecodeBlock reads its coefficients
    // without a check.
    if (m_format.channels > 2 || !m_extension)
        ClearFormat();
    Prepare(FramesInBlock(m_format.blockSize));
}

std::int32_t TympNativeSubDecoderMSADPCM::FramesInBlock(std::int32_t bytes) const
{
    return AdpcmDecoder::MsFramesInBlock(bytes, m_format.channels);
}

std::int32_t TympNativeSubDecoderMSADPCM::DecodeBlock(const std::uint8_t* block, std::int32_t bytes, std::int16_t* out)
{
    return AdpcmDecoder::DecodeMsBlock(block, bytes, m_format.channels, m_extension->coefficients, out);
}
}
