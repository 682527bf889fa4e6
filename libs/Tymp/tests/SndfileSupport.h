#pragma once

// libsndfile as the reference: it encodes the ADPCM fixtures in-process and
// decodes the same bytes that our decoders read.

#include "DecoderTestSupport.h"
#include "TympTestSupport.h"

#include <sndfile.h>

// A WAV file of the given libsndfile subtype (SF_FORMAT_PCM_16, _IMA_ADPCM,
// _MS_ADPCM) holding the samples; empty when libsndfile refuses.
inline Bytes EncodeWithSndfile(const std::vector<std::int16_t>& samples, int channels, int rate, int subtype)
{
    TempFolder folder;
    std::string path = folder.Path("encoded.wav");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return {};
    sf_writef_short(file, samples.data(), sf_count_t(samples.size() / std::size_t(channels)));
    sf_close(file);
    std::string bytes = folder.Read("encoded.wav");
    return Bytes(bytes.begin(), bytes.end());
}

// Every frame libsndfile decodes from the bytes, from the given frame on.
inline std::vector<std::int16_t> DecodeWithSndfile(const Bytes& wav, int& channels, sf_count_t fromFrame = 0)
{
    TempFolder folder;
    folder.Write("decode.wav", std::string(wav.begin(), wav.end()));
    SF_INFO info{};
    SNDFILE* file = sf_open(folder.Path("decode.wav").c_str(), SFM_READ, &info);
    if (!file)
        return {};
    channels = info.channels;
    if (fromFrame > 0)
        sf_seek(file, fromFrame, SEEK_SET);
    std::vector<std::int16_t> samples(std::size_t(info.frames) * std::size_t(info.channels));
    sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
    samples.resize(std::size_t(got) * std::size_t(info.channels));
    sf_close(file);
    return samples;
}


// A little-endian field of the first chunk with that id (0 without it).
inline std::uint32_t ChunkField(const Bytes& wav, const char* id, std::size_t offset, std::size_t size)
{
    for (const RiffChunk& c : SplitRiff(wav))
        if (c.id == id && c.body.size() >= offset + size) {
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < size; ++i)
                value |= std::uint32_t(c.body[offset + i]) << (8 * i);
            return value;
        }
    return 0;
}

// What a wave file plays: libsndfile decodes every frame of every block; the
// "fact" count (frames) trims the padding of the last block when it falls
// inside that block. libsndfile's own IMA ADPCM counts do not (mono ones are
// block-padded, stereo ones halved), so those files play all their blocks.
inline std::vector<std::int16_t> ReferenceSamples(const Bytes& wav)
{
    int channels = 0;
    std::vector<std::int16_t> samples = DecodeWithSndfile(wav, channels);
    const std::size_t frames = channels > 0 ? samples.size() / std::size_t(channels) : 0;
    const std::size_t fact = ChunkField(wav, "fact", 0, 4);
    const std::size_t framesPerBlock = ChunkField(wav, "fmt ", 18, 2); // ADPCM extension
    if (fact < frames && frames - fact < framesPerBlock)
        samples.resize(fact * std::size_t(channels));
    return samples;
}
