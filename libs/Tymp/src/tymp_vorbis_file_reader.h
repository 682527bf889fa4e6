#pragma once

#include <cstdint>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace tymp {
class StreamCursorInterface;

// Ogg Vorbis streams of more than two channels, read through libvorbisfile and
// mixed down to the stereo the mixer plays. stb_vorbis sizes a type-2 residue
// for two channels whatever the number it codes, so a residue that more
// channels share (libvorbisenc codes the five main channels of 5.1 in one) is
// cut short and every channel comes out wrong; libvorbisfile reads it whole.
class VorbisFileReader {
public:
    static constexpr std::int32_t kMaxChannels = 8;

    VorbisFileReader() = default;
    ~VorbisFileReader();
    VorbisFileReader(const VorbisFileReader&) = delete;
    VorbisFileReader& operator=(const VorbisFileReader&) = delete;

    // Opens the stream from the cursor's start; false when libvorbisfile does
    // not take it or it has fewer than 3 or more than 8 channels.
    bool Open(StreamCursorInterface* cursor);
    // Frames of the whole stream (0 when unknown).
    std::int64_t GetFrames() const { return m_frames; }
    // Up to `frames` stereo frames (interleaved 16-bit) from where reading
    // stands; fewer only at the end or where the stream is damaged.
    std::int32_t ReadStereo(std::int16_t* out, std::int32_t frames);
    // Back to the first frame.
    bool Rewind();

private:
    OggVorbis_File m_file{};
    bool m_open = false;
    std::int32_t m_channels = 0;
    std::int64_t m_frames = 0;
    std::int32_t m_gains[kMaxChannels][2] = {}; // Q14, each channel on the left and the right
    std::vector<std::int16_t> m_block; // frames of every channel, interleaved
};
}
