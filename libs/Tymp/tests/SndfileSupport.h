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

inline std::vector<std::int16_t> BytesToSamples(const Bytes& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The "fact" frame count of a wave file (0 without one). libsndfile writes block-
// padded or short counts for IMA ADPCM and plays whole blocks whatever it says;
// our decoders play exactly the "fact" count.
inline std::uint32_t FactFrames(const Bytes& wav)
{
    for (const RiffChunk& c : SplitRiff(wav))
        if (c.id == "fact" && c.body.size() >= 4)
            return std::uint32_t(c.body[0]) | std::uint32_t(c.body[1]) << 8 | std::uint32_t(c.body[2]) << 16 |
                   std::uint32_t(c.body[3]) << 24;
    return 0;
}

// libsndfile's samples cut to the frames a wave file declares.
inline std::vector<std::int16_t> ReferenceSamples(const Bytes& wav)
{
    int channels = 0;
    std::vector<std::int16_t> samples = DecodeWithSndfile(wav, channels);
    std::uint32_t fact = FactFrames(wav);
    if (fact > 0 && std::size_t(fact) * std::size_t(channels) < samples.size())
        samples.resize(std::size_t(fact) * std::size_t(channels));
    return samples;
}
