/*
 * Builds a native sub-decoder over segments held in memory, so that a test can start slots by hand
 * and compare the decoded frames with samples it knows. NativeRig lays the segments out as one
 * file, fills the records that point into it and picks the sub-decoder class from the format tag.
 * Start and Decode then drive that sub-decoder. PcmSegment and Ramp make segments from plain
 * samples, while EncodeAdpcm gets coded blocks and their expected output from libsndfile. The
 * sub-decoder holds pointers to the rig's containers and playlists, so tests can fill these in
 * after construction.
 */
#pragma once

// Sub-decoders over segments laid out in memory, and a reference mixer written
// from the mixing rules, for the native sub-decoder tests.

#include "DecoderTestSupport.h"
#include "SndfileSupport.h"
#include "tymp_adpcm.h"
#include "tymp_native_subdecoder_ima_adpcm.h"
#include "tymp_native_subdecoder_mpc.h"
#include "tymp_native_subdecoder_ms_adpcm.h"
#include "tymp_native_subdecoder_pcm.h"

#include <memory>

struct SegmentSpec {
    Bytes coded;
    std::uint32_t frames = 0;
    // Index 1 is the entry cue, index 2 the exit cue and the final entry the last cue.
    std::vector<std::int32_t> cues; // completed cue list
};

// The file: 24 bytes of something else, then the segments back to back.
struct NativeRig {
    static constexpr std::int32_t cDataPosition = 24;
    Bytes file;
    tymp::DecoderNative containers;
    tymp::NativePlaylistsManager playlists;
    std::unique_ptr<MemoryStream> stream;
    // Declared last so that it is destroyed first, while the stream, containers and playlists it
    // was built on still exist.
    std::unique_ptr<tymp::TympNativeSubDecoder> sub;

    NativeRig(std::uint16_t tag, std::uint16_t channels, std::uint16_t blockSize, const std::vector<SegmentSpec>& segments,
              const tymp::NativeFmtExtendedInfos* extension = nullptr)
    {
        file.assign(cDataPosition, 0xEE);
        for (const SegmentSpec& s : segments) {
            // Offsets count from cDataPosition, not from the start of the file: after a first
            // segment of 100 bytes the second has offset 100 and begins at file byte 124. Reading
            // without the added position would hit the 0xEE filler.
            containers.segments.push_back({std::uint32_t(file.size() - cDataPosition), std::uint32_t(s.coded.size()),
                                           s.frames});
            // Without cues a segment plays from its first to its last frame: 50 frames give {0, 0,
            // 49, 49}.
            containers.cues.push_back(s.cues.empty() ? std::vector<std::int32_t>{0, 0, std::int32_t(s.frames) - 1,
                                                                                  std::int32_t(s.frames) - 1}
                                                     : s.cues);
            file.insert(file.end(), s.coded.begin(), s.coded.end());
        }
        if (extension)
            containers.extendedInfos = std::make_unique<tymp::NativeFmtExtendedInfos>(*extension);
        containers.format = {tag, channels, 44100, blockSize, 16};
        stream = std::make_unique<MemoryStream>(file);
        tymp::StreamCursorInterface* cursor = stream->NewCursor();
        // Tags 1, 17 and 2048 select PCM, IMA ADPCM and Musepack; any other value, 2 included,
        // ends up as Microsoft ADPCM.
        if (tag == 1)
            sub = std::make_unique<tymp::TympNativeSubDecoderPCM>(cursor, containers.format, cDataPosition, &containers,
                                                                  &playlists);
        else if (tag == 17)
            sub = std::make_unique<tymp::TympNativeSubDecoderIMAADPCM>(cursor, containers.format, cDataPosition,
                                                                       &containers, &playlists);
        else if (tag == 2048)
            sub = std::make_unique<tymp::TympNativeSubDecoderMPC>(cursor, containers.format, cDataPosition, &containers,
                                                                  &playlists);
        else
            sub = std::make_unique<tymp::TympNativeSubDecoderMSADPCM>(cursor, containers.format, cDataPosition,
                                                                      &containers, &playlists);
    }

    // Starts a slot on a segment from frame 0 to its end frame.
    // False when the slot cannot be positioned there.
    bool Start(tymp::NativeSegmentSlot& slot, std::int32_t segment, std::int32_t state, std::int32_t endFrame,
               std::int32_t playCount = 1, std::int32_t playTail = 0, std::int32_t from = 0)
    {
        slot.segment = segment;
        slot.state = state;
        slot.endFrame = endFrame;
        slot.playCount = slot.playsLeft = playCount;
        slot.playTail = playTail;
        slot.blockBuffer = sub->AcquireBlockBuffer();
        // Raised by hand because a slot that finishes lowers the count again. It goes up even if
        // the seek below fails.
        ++sub->activeSlots;
        return sub->SeekSegment(from, slot) == 0;
    }

    std::vector<std::int16_t> Decode(std::int32_t frames, std::int32_t* delivered = nullptr)
    {
        std::int32_t frameSize = sub->FrameSize();
        // The 0x55 fill makes bytes that were counted but never written stand out in a comparison.
        // Afterwards the buffer is cut to the delivered bytes; a negative result gives an empty
        // vector, and its raw value is still passed out through delivered.
        Bytes out(std::size_t(frames) * std::size_t(frameSize), 0x55);
        std::int32_t n = sub->Decode(out.data(), std::int32_t(out.size()));
        if (delivered)
            *delivered = n;
        out.resize(std::size_t(std::max(0, n)));
        return BytesToSamples(out);
    }
};

inline SegmentSpec PcmSegment(const std::vector<std::int16_t>& samples, int channels,
                              std::vector<std::int32_t> cues = {})
{
    // The frame count is per channel: 800 stereo samples make 400 frames.
    return {SamplesToBytes(samples), std::uint32_t(samples.size() / std::size_t(channels)), std::move(cues)};
}

// Mono ramp: frame f holds base + f.
inline std::vector<std::int16_t> Ramp(int frames, int base = 0)
{
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f)
        s[std::size_t(f)] = std::int16_t(base + f);
    return s;
}

// An ADPCM encoding by libsndfile: its block size, data bytes, what libsndfile
// decodes them to and (Microsoft ADPCM) the coefficient record.
struct AdpcmFixture {
    std::uint16_t blockSize = 0;
    Bytes data;
    std::vector<std::int16_t> decoded;
    tymp::NativeFmtExtendedInfos extension;
};

inline AdpcmFixture EncodeAdpcm(const std::vector<std::int16_t>& samples, int channels, bool ms)
{
    AdpcmFixture fx;
    Bytes wav = EncodeWithSndfile(samples, channels, 44100, ms ? SF_FORMAT_MS_ADPCM : SF_FORMAT_IMA_ADPCM);
    int decodedChannels = 0;
    fx.decoded = DecodeWithSndfile(wav, decodedChannels);
    for (const RiffChunk& c : SplitRiff(wav)) {
        if (c.id == "fmt " && c.body.size() >= 16) {
            // Fields of the fmt chunk are little-endian, so bytes 00 01 read as 256. The block
            // size is at offset 12; for Microsoft ADPCM the frames per block, the coefficient
            // count and the coefficient pairs follow from offset 18.
            fx.blockSize = std::uint16_t(c.body[12] | c.body[13] << 8);
            if (ms && c.body.size() >= 22) {
                fx.extension.samplesPerBlock = std::uint16_t(c.body[18] | c.body[19] << 8);
                fx.extension.coefficientCount = std::uint16_t(c.body[20] | c.body[21] << 8);
                // Pair i takes bytes 22 + 4i to 25 + 4i, and the last of them must lie inside the
                // chunk. Seven pairs therefore need a body of 50 bytes; a shorter one ends the
                // copying early.
                for (std::size_t i = 0; i < fx.extension.coefficientCount && 22 + 4 * i + 3 < c.body.size(); ++i) {
                    fx.extension.coefficients[i][0] = std::int16_t(c.body[22 + 4 * i] | c.body[23 + 4 * i] << 8);
                    fx.extension.coefficients[i][1] = std::int16_t(c.body[24 + 4 * i] | c.body[25 + 4 * i] << 8);
                }
            }
        }
        if (c.id == "data")
            fx.data = c.body;
    }
    return fx;
}
