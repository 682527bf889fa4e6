#include "tymp_vorbis_file_reader.h"

#include "tymp_decoder_stb_vorbis.h"
#include "tymp_fixed_point.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <cstdint>

namespace tymp {
namespace {
// Where a channel of the Vorbis order goes: left or right at full level, a
// centre to both at -3 dB, a surround to its side at -3 dB, a rear centre to
// both at -6 dB; the low-frequency channel is left out.
enum Place { kLeft, kRight, kCentre, kSideLeft, kSideRight, kRearCentre, kLowFrequency };

// The Vorbis channel orders of streams of 3 to 8 channels.
constexpr Place kOrders[6][8] = {
    {kLeft, kCentre, kRight},
    {kLeft, kRight, kSideLeft, kSideRight},
    {kLeft, kCentre, kRight, kSideLeft, kSideRight},
    {kLeft, kCentre, kRight, kSideLeft, kSideRight, kLowFrequency},
    {kLeft, kCentre, kRight, kSideLeft, kSideRight, kRearCentre, kLowFrequency},
    {kLeft, kCentre, kRight, kSideLeft, kSideRight, kSideLeft, kSideRight, kLowFrequency},
};

constexpr std::int32_t kMinChannels = 3;
constexpr std::int32_t kVorbisFileReaderMaxChannels = VorbisFileReader::kMaxChannels;
// Frames decoded into the block at a time.
constexpr std::int32_t kBlockFrames = 1024;

void Levels(Place place, double& left, double& right)
{
    const double minus3 = 0.70710678118654752;
    switch (place) {
    case kLeft: left = 1.0, right = 0.0; break;
    case kRight: left = 0.0, right = 1.0; break;
    case kCentre: left = right = minus3; break;
    case kSideLeft: left = minus3, right = 0.0; break;
    case kSideRight: left = 0.0, right = minus3; break;
    case kRearCentre: left = right = 0.5; break;
    case kLowFrequency: left = right = 0.0; break;
    }
}

// Q14 gains of each channel on the left and the right, scaled so that each
// side's gains add up to one: channels at full scale together do not clip.
void StereoGains(std::int32_t channels, std::int32_t (&gains)[kVorbisFileReaderMaxChannels][2])
{
    const Place* order = kOrders[channels - kMinChannels];
    double levels[kVorbisFileReaderMaxChannels][2] = {};
    double sums[2] = {0.0, 0.0};
    for (std::int32_t c = 0; c < channels; ++c) {
        Levels(order[c], levels[c][0], levels[c][1]);
        sums[0] += levels[c][0];
        sums[1] += levels[c][1];
    }
    for (std::int32_t c = 0; c < channels; ++c)
        for (int side = 0; side < 2; ++side)
            gains[c][side] = fixed::ToInt(levels[c][side] / sums[side] * fixed::kOne + 0.5);
}

std::int16_t Clip16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767));
}

std::size_t Read(void* buffer, std::size_t size, std::size_t count, void* cursor)
{
    return DecoderStbVorbisCursor::ReadBlock(buffer, size, count, static_cast<StreamCursorInterface*>(cursor));
}

int Seek(void* cursor, ogg_int64_t offset, int whence)
{
    if (offset < INT32_MIN || offset > INT32_MAX)
        return -1;
    return DecoderStbVorbisCursor::SeekStream(static_cast<StreamCursorInterface*>(cursor), long(offset), whence);
}

long Tell(void* cursor)
{
    return DecoderStbVorbisCursor::Tell(static_cast<StreamCursorInterface*>(cursor));
}
}

VorbisFileReader::~VorbisFileReader()
{
    if (m_open)
        ov_clear(&m_file);
}

bool VorbisFileReader::Open(StreamCursorInterface* cursor)
{
    if (m_open || !cursor || cursor->Seek(0, 0) != 0)
        return false;
    // The stream cursor belongs to the engine: nothing closes it here.
    const ov_callbacks callbacks{&Read, &Seek, nullptr, &Tell};
    if (ov_open_callbacks(cursor, &m_file, nullptr, 0, callbacks) != 0)
        return false;
    m_open = true;
    const vorbis_info* info = ov_info(&m_file, -1);
    m_channels = info ? info->channels : 0;
    const ogg_int64_t frames = ov_pcm_total(&m_file, -1);
    m_frames = frames > 0 ? frames : 0;
    if (m_channels < kMinChannels || m_channels > kVorbisFileReaderMaxChannels)
        return false;
    StereoGains(m_channels, m_gains);
    m_block.assign(std::size_t(kBlockFrames) * std::size_t(m_channels), 0);
    return true;
}

std::int32_t VorbisFileReader::ReadStereo(std::int16_t* out, std::int32_t frames)
{
    if (!m_open || m_block.empty() || !out || frames < 1)
        return 0;
    const std::int32_t frameBytes = m_channels * 2;
    std::int32_t done = 0;
    while (done < frames) {
        const std::int32_t want = std::min(frames - done, kBlockFrames);
        int section = 0;
        const long got = ov_read(&m_file, reinterpret_cast<char*>(m_block.data()), want * frameBytes, 0, 2, 1,
                                 &section);
        if (got == OV_HOLE)
            continue; // a gap in the data: decoding goes on after it
        if (got <= 0)
            break;
        // A chained stream may change its layout: what follows is not read as this one.
        const vorbis_info* info = ov_info(&m_file, section);
        if (!info || info->channels != m_channels)
            break;
        const std::int32_t count = std::int32_t(got / frameBytes);
        for (std::int32_t f = 0; f < count; ++f) {
            const std::int16_t* in = m_block.data() + std::size_t(f) * std::size_t(m_channels);
            std::int64_t left = 0;
            std::int64_t right = 0;
            for (std::int32_t c = 0; c < m_channels; ++c) {
                left += std::int64_t(in[c]) * m_gains[c][0];
                right += std::int64_t(in[c]) * m_gains[c][1];
            }
            out[2 * std::size_t(done + f)] = Clip16(left >> 14);
            out[2 * std::size_t(done + f) + 1] = Clip16(right >> 14);
        }
        done += count;
    }
    return done;
}

bool VorbisFileReader::Rewind()
{
    return m_open && ov_pcm_seek(&m_file, 0) == 0;
}
}
