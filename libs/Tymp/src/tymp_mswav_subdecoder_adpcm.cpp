/*
 * Decodes the ADPCM blocks of a wave file's first data chunk to 16-bit samples, one block at a
 * time. The constructor of each format checks the header and calls Start, which sizes the buffers
 * and settles the frame count. Decode copies out of the decoded block and reads another when it is
 * used up, while Seek finds a block by division and skips frames inside it. The overall frame, the
 * index in the decoded block and the bytes consumed describe one position and must change
 * together.
 */
#include "tymp_mswav_subdecoder_adpcm.h"

#include "tymp_adpcm.h"
#include "tymp_decoder_mswav.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace tymp {
TympMSWavSubDecoderADPCM::TympMSWavSubDecoderADPCM(StreamCursorInterface* cursor, const WaveHeaderInfo* header)
    : TympMSWavSubDecoder(cursor, header)
{
}

// Called from the constructors of the derived classes, because it uses the virtual FramesInBlock,
// which would not reach the format's own version from this class's constructor. Those callers have
// also checked that the block size is above zero, which the divisions below need.
void TympMSWavSubDecoderADPCM::Start(std::int32_t framesPerBlock)
{
    const std::int32_t channels = m_header->channels;
    m_trackParams.channels = channels;
    m_trackParams.sampleRate = std::int32_t(std::min<std::uint32_t>(m_header->sampleRate, INT32_MAX));
    m_trackParams.bitsPerSample = 16;
    m_trackParams.sampleFrames = 0;
    GoToNextDataChunk();
    m_bodyPosition = HasCurrentChunk() ? m_streamCursor->Tell() : -1;
    if (m_bodyPosition < 0)
        return; // no data: nothing to play
    m_blockAlign = m_header->blockAlign;
    m_framesPerBlock = framesPerBlock;
    m_block.assign(std::size_t(m_blockAlign), 0);
    m_pcm.assign(std::size_t(framesPerBlock) * std::size_t(channels), 0);
    // The "fact" count holds frames (samples per channel); it trims the padding
    // of the last block. A count the blocks cannot match, above what they hold
    // or not reaching into the last block, is the writer's mistake (one common
    // tool writes frames divided by the channel count): the data decides then.
    const std::uint32_t blocks = m_chunkSize / std::uint32_t(m_blockAlign);
    const std::int32_t rest = std::int32_t(m_chunkSize % std::uint32_t(m_blockAlign));
    const std::int32_t restFrames = FramesInBlock(rest);
    const std::int64_t capacity = std::int64_t(blocks) * framesPerBlock + restFrames;
    // With three full blocks of 505 frames and a short one of 100, the capacity is 1615 and the
    // last block holds 100. Counts from 1516 to 1615 are then accepted, and any other plays all
    // 1615 frames.
    const std::int64_t lastBlock = restFrames > 0 ? restFrames : framesPerBlock;
    const std::int64_t fact = m_header->factFrames;
    std::int64_t frames = std::min<std::int64_t>(fact, capacity);
    if (std::memcmp(m_header->factId, "fact", 4) == 0 && capacity > 0 &&
        (fact > capacity || fact <= capacity - lastBlock)) {
        std::fprintf(stderr, "WAV: \"fact\" count of %lld frames does not match the %lld frames of the data; "
                             "playing the data\n",
                     static_cast<long long>(fact), static_cast<long long>(capacity));
        frames = capacity;
    }
    m_trackParams.sampleFrames = std::int32_t(std::min<std::int64_t>(frames, INT32_MAX));
}

// Decodes the block at the stream position and returns its playable frames, or 0 at the end of the
// chunk or on a failed read. The current frame must already be the first frame of that block,
// because the trimming in TakeDecodedBlock is measured from it.
std::int32_t TympMSWavSubDecoderADPCM::ReadBlock()
{
    m_framesDecoded = 0;
    if (m_blockAlign < 1 || !HasCurrentChunk() || m_chunkConsumed >= m_chunkSize)
        return 0;
    // The last block may be short; the limit keeps bytes behind the chunk from being decoded as
    // audio.
    const std::uint32_t want = std::min<std::uint32_t>(std::uint32_t(m_blockAlign), m_chunkSize - m_chunkConsumed);
    // Only a block that starts on a block boundary is known by its index.
    const std::int32_t block = m_chunkConsumed % std::uint32_t(m_blockAlign) == 0
                                   ? std::int32_t(m_chunkConsumed / std::uint32_t(m_blockAlign))
                                   : -1;
    // Set again only after decoding, so that after a failed read Seek does not take the buffer for
    // a known block.
    m_pcmBlock = -1;
    const std::int32_t got = m_streamCursor->Read(m_block.data(), std::int32_t(want));
    if (got < 1)
        return 0;
    // A short read advances by what arrived. The next block then starts off a boundary and gets
    // index -1, which no seek target matches.
    m_chunkConsumed += std::uint32_t(got);
    m_pcmFrames = DecodeBlock(m_block.data(), got, m_pcm.data());
    m_pcmBlock = block;
    m_pcmEnd = m_chunkConsumed;
    return TakeDecodedBlock();
}

// Trims the block to the frame count: with 1600 frames in all and a block of 100 starting at 1515,
// 85 are playable. The untrimmed count stays in m_pcmFrames, so Seek can take the same block
// again.
std::int32_t TympMSWavSubDecoderADPCM::TakeDecodedBlock()
{
    std::int32_t frames = m_pcmFrames;
    const std::int32_t left = m_trackParams.sampleFrames - m_currentFrame;
    if (frames > left)
        frames = left < 0 ? 0 : left;
    m_framesDecoded = frames;
    return frames;
}

// The second condition covers data that yields fewer frames than the count promises: everything is
// read and handed out, though the count is not reached.
bool TympMSWavSubDecoderADPCM::AtEnd() const
{
    return m_currentFrame >= m_trackParams.sampleFrames ||
           (m_chunkConsumed >= m_chunkSize && m_readIndex >= m_framesDecoded);
}

std::int32_t TympMSWavSubDecoderADPCM::Decode(void* buffer, std::int32_t bytes)
{
    const std::int32_t channels = m_trackParams.channels;
    if (!buffer || !m_streamCursor || channels < 1 || m_blockAlign < 1)
        return 0;
    const std::int32_t frameBytes = channels * 2;
    // Only whole frames are delivered: 10 bytes of stereo hold 2 frames, so 8 bytes are written.
    const std::int32_t wanted = bytes / frameBytes;
    if (wanted < 1)
        return 0;
    // The end can already be reached here, after a seek to it or when looping was switched on
    // after an earlier call had stopped.
    if (AtEnd()) {
        if (!m_loop)
            return 0;
        Seek(0);
    }
    std::int16_t* out = static_cast<std::int16_t*>(buffer);
    std::int32_t delivered = 0;
    while (delivered < wanted) {
        if (m_readIndex >= m_framesDecoded) {
            m_readIndex = 0;
            // A block without frames has to end the loop, which would otherwise make no progress.
            // Frames copied before it are still returned.
            if (ReadBlock() < 1) {
                m_error = true;
                break;
            }
        }
        const std::int32_t take = std::min(m_framesDecoded - m_readIndex, wanted - delivered);
        std::memcpy(out + std::size_t(delivered) * channels, m_pcm.data() + std::size_t(m_readIndex) * channels,
                    std::size_t(take) * std::size_t(frameBytes));
        m_readIndex += take;
        m_currentFrame += take;
        delivered += take;
        // Wrapping inside the loop lets one call run across the loop point and still fill the
        // buffer.
        if (AtEnd()) {
            if (!m_loop)
                break;
            Seek(0);
        }
    }
    return delivered * frameBytes;
}

std::int32_t TympMSWavSubDecoderADPCM::Seek(std::int32_t frame)
{
    if (!m_streamCursor || m_blockAlign < 1 || m_framesPerBlock < 1)
        return -1;
    const std::int32_t target = SeekTarget(frame);
    // With 505 frames per block, target 1200 lies in block 2, which starts at frame 1010, so 190
    // frames are skipped after decoding.
    const std::int32_t block = target / m_framesPerBlock;
    m_readIndex = 0;
    if (block == m_pcmBlock) {
        // The block is decoded already: the stream goes on after it.
        const std::int64_t position = m_bodyPosition + m_pcmEnd;
        if (position > INT32_MAX)
            return -1;
        // A sound that fits in one block thus loops without reading or decoding it again, and the
        // stream is moved only if it is elsewhere.
        if (m_streamCursor->Tell() != std::int32_t(position))
            m_streamCursor->Seek(std::int32_t(position), 0);
        m_chunkConsumed = m_pcmEnd;
        m_currentFrame = block * m_framesPerBlock;
        TakeDecodedBlock();
    } else {
        const std::int64_t consumed = std::int64_t(block) * m_blockAlign;
        // A target at the very end can name a block behind the data. The clamp puts the stream at
        // the end of the chunk, ReadBlock finds nothing, and the position counts as the end.
        const std::int64_t position = m_bodyPosition + std::min<std::int64_t>(consumed, m_chunkSize);
        if (position > INT32_MAX)
            return -1;
        m_streamCursor->Seek(std::int32_t(position), 0);
        m_chunkConsumed = std::uint32_t(std::min<std::int64_t>(consumed, m_chunkSize));
        // Set before ReadBlock, which trims the block by this frame.
        m_currentFrame = block * m_framesPerBlock;
        ReadBlock();
    }
    // A short last block may hold fewer frames than the target asks to skip.
    m_readIndex = std::min(target - m_currentFrame, m_framesDecoded);
    m_currentFrame += m_readIndex;
    return 0;
}

// Not a pure query: when looping at the end, it seeks back to the start and so moves the stream.
bool TympMSWavSubDecoderADPCM::HasData()
{
    if (!m_streamCursor || m_error || m_blockAlign < 1)
        return false;
    if (m_loop && AtEnd())
        Seek(0);
    if (m_currentFrame >= m_trackParams.sampleFrames)
        return false;
    return m_chunkConsumed < m_chunkSize || m_readIndex < m_framesDecoded;
}

TympMSWavSubDecoderIMAADPCM::TympMSWavSubDecoderIMAADPCM(StreamCursorInterface* cursor,
                                                         const WaveHeaderInfo* header)
    : TympMSWavSubDecoderADPCM(cursor, header)
{
    const std::int32_t channels = header->channels;
    if (header->fmtBodyPosition < 0 || channels < 1 || channels > 8 || header->blockAlign < 4 * channels)
        return;
    // Each channel has 4 header bytes that hold its first sample, and every further byte holds
    // two: 1024 bytes of stereo give (1024 - 8) * 2 / 2 + 1 = 1017 frames.
    Start((header->blockAlign - 4 * channels) * 2 / channels + 1);
}

std::int32_t TympMSWavSubDecoderIMAADPCM::FramesInBlock(std::int32_t bytes) const
{
    return AdpcmDecoder::ImaFramesInBlock(bytes, m_header->channels);
}

std::int32_t TympMSWavSubDecoderIMAADPCM::DecodeBlock(const std::uint8_t* block, std::int32_t bytes,
                                                      std::int16_t* out)
{
    return AdpcmDecoder::DecodeImaBlock(block, bytes, m_header->channels, out);
}

// Reads the coefficients before calling Start, because Start leaves the stream at the data body,
// where the first ReadBlock expects it. The 7 header bytes of each channel hold two samples, so
// 1024 bytes of stereo give (1024 - 14) * 2 / 2 + 2 = 1012 frames.
TympMSWavSubDecoderMSADPCM::TympMSWavSubDecoderMSADPCM(StreamCursorInterface* cursor,
                                                       const WaveHeaderInfo* header)
    : TympMSWavSubDecoderADPCM(cursor, header)
{
    const std::int32_t channels = header->channels;
    if (header->fmtBodyPosition < 0 || channels < 1 || channels > 2 || header->blockAlign < 7 * channels ||
        !cursor)
        return;
    // The extension follows the 16 format bytes of the "fmt " chunk, wherever
    // that chunk lies in the file.
    unsigned char extension[6 + 256 * 4] = {};
    const std::int64_t start = header->fmtBodyPosition + 16;
    const std::uint32_t length = std::min<std::uint32_t>(header->fmtSize - 16, sizeof extension);
    std::int32_t got = 0;
    if (start <= INT32_MAX && cursor->Seek(std::int32_t(start), 0) == 0)
        got = cursor->Read(extension, std::int32_t(length));
    if (got < 6)
        return;
    m_extensionSize = std::uint16_t(extension[0] | extension[1] << 8);
    m_extensionFramesPerBlock = std::int16_t(std::uint16_t(extension[2] | extension[3] << 8));
    m_coefficientCount = std::uint16_t(extension[4] | extension[5] << 8);
    // Limited by the stated count, the table size and the bytes read: 32 bytes hold (32 - 6) / 4 =
    // 6 whole pairs.
    const std::int32_t pairs = std::min<std::int32_t>({m_coefficientCount, 256, (got - 6) / 4});
    for (std::int32_t i = 0; i < pairs; ++i) {
        const unsigned char* p = extension + 6 + 4 * i;
        // Coefficients are signed and stored low byte first: the bytes 0x00 0xFF make 0xFF00,
        // which is -256.
        m_coefficients[i][0] = std::int16_t(std::uint16_t(p[0] | p[1] << 8));
        m_coefficients[i][1] = std::int16_t(std::uint16_t(p[2] | p[3] << 8));
    }
    // The value serves only as a check here.
    if (m_extensionFramesPerBlock <= 0)
        return;
    // The block size decides the frames per block; a differing extension value
    // would make seeks land in the wrong block.
    Start((header->blockAlign - 7 * channels) * 2 / channels + 2);
}

std::int32_t TympMSWavSubDecoderMSADPCM::FramesInBlock(std::int32_t bytes) const
{
    return AdpcmDecoder::MsFramesInBlock(bytes, m_header->channels);
}

std::int32_t TympMSWavSubDecoderMSADPCM::DecodeBlock(const std::uint8_t* block, std::int32_t bytes,
                                                     std::int16_t* out)
{
    return AdpcmDecoder::DecodeMsBlock(block, bytes, m_header->channels, m_coefficients, out);
}
}
