#pragma once

// Helpers of the decoder tests: wave files built chunk by chunk, streams over
// bytes, and the engine's way of driving a decoder (kept here so that every
// decoder kind is run through the same sequences).

#include "tymp_decoder_interface.h"
#include "tymp_new.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

inline void PutU32(Bytes& b, std::uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// One chunk: id, declared size (the body's size unless given), body and, for an
// odd size, a pad byte.
inline Bytes Chunk(const char* id, const Bytes& body, std::int64_t declaredSize = -1)
{
    Bytes b(id, id + 4);
    PutU32(b, std::uint32_t(declaredSize >= 0 ? declaredSize : std::int64_t(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

inline Bytes FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t blockAlign,
                     std::uint16_t bits, const Bytes& extension = {})
{
    Bytes b;
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    PutU32(b, rate * blockAlign);
    PutU16(b, blockAlign);
    PutU16(b, bits);
    b.insert(b.end(), extension.begin(), extension.end());
    return b;
}

inline Bytes FactBody(std::uint32_t frames)
{
    Bytes b;
    PutU32(b, frames);
    return b;
}

// "RIFF" + size + "WAVE" + the chunks.
inline Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes body;
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b{'R', 'I', 'F', 'F'};
    PutU32(b, std::uint32_t(body.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Bytes from a text of hex digits (regression inputs kept as text).
inline Bytes FromHex(const char* hex)
{
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    Bytes b;
    for (; hex[0] && hex[1]; hex += 2)
        b.push_back(std::uint8_t(digit(hex[0]) << 4 | digit(hex[1])));
    return b;
}

// A looped-sound regression input of the wave fuzz target: IMA ADPCM, mono, one
// 512-byte block of 1017 frames of which the "fact" count plays 1.
inline Bytes ImaOneBlockFactOne()
{
    return FromHex(
        "524946463402000057415645666d7420140000001100010044ac0000b9560000000204000200f9036661637404000000"
        "0100000064617461000200000000000094b9de03284d7297bce1062b50759abfe4092e53789dc2e70c31567ba0c5ea0f"
        "34597ea3c8ed12375c81a6cbf0153a5f84a9cef3183d6287acd1f61b40658aafd4f91e43688db2d7fc21466b90b5daff"
        "24496e93b8dd02274c7196bbe0052a4f7499bee3082d52779cc1e60b30557a9fc4e90e33587da2c7ec11365b80a5caef"
        "14395e83a8cdf2173c6186abd0f51a3f6489aed3f81d42678cb1d6fb20456a8fb4d9fe23486d92b7dc01264b7095badf"
        "04294e7398bde2072c51769bc0e50a2f54799ec3e80d32577ca1c6eb10355a7fa4c9ee13385d82a7ccf1163b6085aacf"
        "f4193e6388add2f71c41668bb0d5fa1f44698eb3d8fd22476c91b6db00254a6f94b9de03284d7297bce1062b50759abf"
        "e4092e53789dc2e70c31567ba0c5ea0f34597ea3c8ed12375c81a6cbf0153a5f84a9cef3183d6287acd1f61b40658aaf"
        "d4f91e43688db2d7fc21466b90b5daff24496e93b8dd02274c7196bbe0052a4f7499bee3082d52779cc1e60b30557a9f"
        "c4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186abd0f51a3f6489aed3f81d42678cb1d6fb20456a8f"
        "b4d9fe23486d92b7dc01264b7095badf04294e7398bde2072c51769bc0e50a2f54799ec3e80d32577ca1c6eb10355a7f"
        "a4c9ee13385d82a7ccf1163b6085aacff4193e6388add2f71c41668bb0d5fa1f44698eb3d8fd22476c91b6db");
}

// The chunks of a RIFF/WAVE file, in order (id + body, pad bytes dropped).
struct RiffChunk {
    std::string id;
    Bytes body;
};
inline std::vector<RiffChunk> SplitRiff(const Bytes& file)
{
    std::vector<RiffChunk> chunks;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        std::uint32_t size = std::uint32_t(file[at + 4]) | std::uint32_t(file[at + 5]) << 8 |
                             std::uint32_t(file[at + 6]) << 16 | std::uint32_t(file[at + 7]) << 24;
        std::size_t end = std::min(file.size(), at + 8 + size);
        chunks.push_back({std::string(file.begin() + long(at), file.begin() + long(at) + 4),
                          Bytes(file.begin() + long(at) + 8, file.begin() + long(end))});
        at = end + (size & 1);
    }
    return chunks;
}

inline Bytes JoinRiff(const std::vector<RiffChunk>& chunks)
{
    std::vector<Bytes> parts;
    for (const RiffChunk& c : chunks)
        parts.push_back(Chunk(c.id.c_str(), c.body));
    return Riff(parts);
}

// 16-bit interleaved samples: a sine per channel (different pitches) with noise.
inline std::vector<std::int16_t> TestSignal(int frames, int channels, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    std::vector<std::int16_t> samples(std::size_t(frames) * std::size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            double v = 20000.0 * std::sin(f * (0.01 + 0.013 * c)) + noise(random);
            samples[std::size_t(f) * std::size_t(channels) + std::size_t(c)] = std::int16_t(v);
        }
    return samples;
}

inline Bytes SamplesToBytes(const std::vector<std::int16_t>& samples)
{
    Bytes b(samples.size() * 2);
    if (!b.empty())
        std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

inline std::vector<std::int16_t> BytesToSamples(const Bytes& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A memory stream borrowing the bytes, destroyed with its cursors.
class MemoryStream {
public:
    explicit MemoryStream(const Bytes& bytes)
    {
        tymp::MemoryBufferParams params{const_cast<std::uint8_t*>(bytes.data()), std::int32_t(bytes.size()), false,
                                        false};
        m_stream = tymp::StreamMemoryBufferFactory(&params);
    }
    ~MemoryStream()
    {
        for (tymp::StreamCursorInterface* c : m_cursors)
            m_stream->DestroyCursor(c);
        tymp::TympDelete(m_stream);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    tymp::StreamInterface* Stream() { return m_stream; }
    tymp::StreamCursorInterface* NewCursor()
    {
        tymp::StreamCursorInterface* c = m_stream->CreateNewCursor();
        if (c)
            m_cursors.push_back(c);
        return c;
    }

private:
    tymp::StreamInterface* m_stream;
    std::vector<tymp::StreamCursorInterface*> m_cursors;
};

// A cursor over bytes that stops delivering after a given number of bytes read,
// as a file that fails part-way.
class FailingCursor : public tymp::StreamCursorInterface {
public:
    FailingCursor(const Bytes& bytes, std::int32_t readLimit) : m_bytes(bytes), m_limit(readLimit) {}
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override
    {
        std::int64_t t = origin == 0 ? offset : origin == 1 ? m_pos + offset : std::int64_t(m_bytes.size()) - offset;
        if (t < 0 || t > std::int64_t(m_bytes.size()))
            return -1;
        m_pos = std::int32_t(t);
        return 0;
    }
    bool IsSeekable() override { return true; }
    std::int32_t Tell() override { return m_pos; }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        std::int32_t n = std::min<std::int32_t>({count, std::int32_t(m_bytes.size()) - m_pos, m_limit - m_read});
        if (n <= 0)
            return 0;
        std::memcpy(buffer, m_bytes.data() + m_pos, std::size_t(n));
        m_pos += n;
        m_read += n;
        return n;
    }
    bool EndOfStream() override { return m_pos >= std::int32_t(m_bytes.size()); }
    void AllowMore(std::int32_t bytes) { m_limit += bytes; }
    std::int32_t BytesRead() const { return m_read; }

private:
    const Bytes& m_bytes;
    std::int32_t m_limit;
    std::int32_t m_pos = 0;
    std::int32_t m_read = 0;
};

// The engine's load: one cursor for the track parameters, then destroyed.
inline TrackParams LoadTrackParams(tymp::DecoderInterface* decoder, tymp::StreamInterface* stream)
{
    TrackParams params;
    tymp::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    if (!streamCursor)
        return params;
    tymp::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
    if (cursor) {
        params = cursor->GetTrackParams();
        decoder->DestroyCursor(cursor);
    }
    stream->DestroyCursor(streamCursor);
    return params;
}

// The engine's "load and decode": one Decode of the whole sound. Empty when the
// sound is refused (fewer than 1 channel, or nothing decoded).
inline Bytes LoadAndDecode(tymp::DecoderInterface* decoder, tymp::StreamInterface* stream)
{
    TrackParams params = LoadTrackParams(decoder, stream);
    if (params.channels < 1)
        return {};
    std::int64_t size = std::int64_t(params.channels) * params.sampleFrames * (params.bitsPerSample / 8);
    if (size < 1 || size > (256 << 20))
        return {};
    tymp::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    tymp::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
    Bytes out(std::size_t(size), 0);
    std::int32_t got = cursor->Decode(out.data(), std::int32_t(size));
    decoder->DestroyCursor(cursor); // the stream cursor outlives it
    stream->DestroyCursor(streamCursor);
    out.resize(got > 0 ? std::size_t(got) : 0);
    return out;
}

// Decodes until the cursor has no data, in requests of varying size.
inline Bytes DecodeAll(tymp::DecoderCursorInterface* cursor, unsigned seed = 1, std::int32_t maxRequest = 5000)
{
    std::mt19937 random(seed);
    Bytes all;
    Bytes buffer(static_cast<std::size_t>(maxRequest));
    int idle = 0;
    while (cursor->HasData() && idle < 4) {
        std::int32_t request = 1 + std::int32_t(random() % std::uint32_t(maxRequest));
        std::int32_t got = cursor->Decode(buffer.data(), request);
        idle = got > 0 ? 0 : idle + 1;
        all.insert(all.end(), buffer.begin(), buffer.begin() + (got > 0 ? got : 0));
    }
    return all;
}
