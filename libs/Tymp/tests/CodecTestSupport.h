/*
 * Makes Ogg Vorbis and Musepack files from 16-bit samples and decodes such files with the codec
 * libraries, so that tests can compare another decoder with them. Everything passes through memory
 * except Musepack encoding, which runs an external program on a WAV in a temporary folder. The
 * encoders return an empty file on failure and the decoders an empty sample list. In that case the
 * channel count and rate passed by reference may be left unset, so callers should look at the
 * samples first.
 */
#pragma once

// Ogg Vorbis and Musepack fixtures, encoded at test time with Debian's encoders
// (libvorbisenc in-process, mpcenc as a program), and the libraries' own
// decoding of them as the reference.

#include "DecoderTestSupport.h"
#include "TympTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mpc/mpcdec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

// An Ogg Vorbis file of the samples (interleaved 16-bit), quality 0.4.
// A comment count to write in place of the real one (damaged files).
// A setup header to write in place of the real one (hostile files).
inline Bytes EncodeVorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                          std::int64_t forcedCommentCount = -1, const Bytes& forcedSetup = {})
{
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Channel counts or rates that the encoder does not support end here with an empty result.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The second argument is the stream's serial number, fixed so that it does not vary between
    // runs.
    ogg_stream_init(&stream, 12345);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    // The patch is made on a copy because the packet's memory belongs to the encoder. The copy has
    // to live until the packet is handed over below, where libogg takes its own copy.
    Bytes commentBytes(headerComment.packet, headerComment.packet + headerComment.bytes);
    if (forcedCommentCount >= 0) {
        // A comment header starts with a type byte and "vorbis", 7 bytes in all, then a
        // little-endian vendor length, the vendor text and the comment count. With a vendor text
        // of 20 bytes the count is at offsets 31 to 34.
        std::size_t vendor = commentBytes[7] | commentBytes[8] << 8 | commentBytes[9] << 16 | commentBytes[10] << 24;
        for (int i = 0; i < 4; ++i)
            commentBytes[11 + vendor + std::size_t(i)] = std::uint8_t(std::uint64_t(forcedCommentCount) >> (8 * i));
        headerComment.packet = commentBytes.data();
    }
    ogg_stream_packetin(&stream, &headerComment);
    if (!forcedSetup.empty()) {
        // The cast is needed because ogg_packet has no const pointer; libogg only reads from it.
        headerCode.packet = const_cast<unsigned char*>(forcedSetup.data());
        headerCode.bytes = long(forcedSetup.size());
    }
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    auto emit = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    // Flushing ends the page after the headers, as the Vorbis format requires audio to start on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page))
        emit(page);
    const std::size_t frames = samples.size() / std::size_t(channels);
    std::size_t at = 0;
    bool done = false;
    while (!done) {
        const std::size_t chunk = std::min<std::size_t>(1024, frames - at);
        // Writing zero frames tells the encoder that the input has ended. With no samples at all
        // this happens in the first round, so the result is still a complete file.
        if (chunk == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (std::size_t f = 0; f < chunk; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = samples[(at + f) * std::size_t(channels) + std::size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(chunk));
            at += chunk;
        }
        // One chunk may yield no block or several, so the encoder is drained after each write:
        // blocks give packets, and packets give pages once enough data has gathered.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    emit(page);
                    if (ogg_page_eos(&page))
                        done = true;
                }
            }
        }
        // If the end-of-stream page has not come out by itself, what is left is flushed, and the
        // loop ends in either case.
        if (chunk == 0 && !done) {
            while (ogg_stream_flush(&stream, &page))
                emit(page);
            done = true;
        }
    }
    // Cleared in reverse order of setup: the block refers to the dsp state and that to the info,
    // so the info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// stb_vorbis's own decoding of a whole file from memory.
inline std::vector<std::int16_t> DecodeVorbisReference(const Bytes& file, int& channels, int& rate)
{
    short* output = nullptr;
    // The result counts frames, not single values, and is negative on failure, hence the
    // multiplication by channels. The buffer is allocated by the library and released here, where
    // a null pointer does no harm.
    int frames = stb_vorbis_decode_memory(file.data(), int(file.size()), &channels, &rate, &output);
    std::vector<std::int16_t> samples;
    if (frames > 0 && output)
        samples.assign(output, output + std::size_t(frames) * std::size_t(channels));
    std::free(output);
    return samples;
}

// libvorbisfile's decoding of a whole file from memory, interleaved 16-bit.
inline std::vector<std::int16_t> DecodeVorbisWithLibvorbis(const Bytes& file, int& channels)
{
    struct Source {
        const Bytes* bytes;
        std::size_t at;
    } source{&file, 0};
    // Seek, tell and close stay null, so libvorbisfile treats the source as a stream it can only
    // read forwards and leaves it to the caller.
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* out, std::size_t size, std::size_t count, void* from) -> std::size_t {
        Source& s = *static_cast<Source*>(from);
        const std::size_t n = std::min(size * count, s.bytes->size() - s.at);
        std::memcpy(out, s.bytes->data() + s.at, n);
        s.at += n;
        // The return value counts whole items, as fread does, and a zero item size must not reach
        // the division.
        return size ? n / size : 0;
    };
    std::vector<std::int16_t> samples;
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0)
        return samples;
    channels = ov_info(&vf, -1)->channels;
    char buffer[4096];
    int section = 0;
    // The arguments ask for little-endian, 2-byte, signed samples, which fit std::int16_t on a
    // little-endian host. The result is in bytes, so a full buffer of 4096 gives 2048 values. Zero
    // marks the end, and a negative error code stops the loop too.
    for (long got; (got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
        const std::size_t first = samples.size();
        samples.resize(first + std::size_t(got) / 2);
        std::memcpy(samples.data() + first, buffer, std::size_t(got));
    }
    ov_clear(&vf);
    return samples;
}

// A Musepack SV8 file made by mpcenc from a WAV of the samples; empty (and the
// test fails) when the encoder is missing.
inline Bytes EncodeMusepack(const std::vector<std::int16_t>& samples, int channels, int rate)
{
    TempFolder folder;
    // Bytes per frame, 4 for stereo.
    std::uint16_t blockAlign = std::uint16_t(channels * 2);
    folder.Write("in.wav", Riff({Chunk("fmt ", FmtBody(1, std::uint16_t(channels), std::uint32_t(rate), blockAlign, 16)),
                                Chunk("data", SamplesToBytes(samples))}));
    std::string command = "mpcenc --silent --overwrite '" + folder.Path("in.wav") + "' '" + folder.Path("out.mpc") +
                          "' > /dev/null 2>&1";
    // The exit code is what shows a missing or failing encoder, since its output is discarded.
    if (std::system(command.c_str()) != 0)
        return {};
    std::string bytes = folder.Read("out.mpc");
    // The folder's Read returns this text for a file that does not exist, so it must not be passed
    // on as Musepack data.
    if (bytes == "<missing>")
        return {};
    return Bytes(bytes.begin(), bytes.end());
}

// libmpcdec's own demux loop over a plain memory reader, with the decoder's
// float-to-16-bit conversion.
struct MemoryReaderData {
    // Only borrowed: the file has to outlive the reader and the demuxer built on it.
    const Bytes* bytes;
    mpc_int32_t position;
};
inline mpc_int32_t MemRead(mpc_reader* r, void* buffer, mpc_int32_t size)
{
    auto* d = static_cast<MemoryReaderData*>(r->data);
    // The request is cut to what is left: at position 8 of a 10-byte file, asking for 4 gives 2.
    // At the end n is 0, which tells libmpcdec that there is no more data.
    mpc_int32_t n = std::min<mpc_int32_t>(size, mpc_int32_t(d->bytes->size()) - d->position);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, d->bytes->data() + d->position, std::size_t(n));
    d->position += n;
    return n;
}
inline mpc_bool_t MemSeek(mpc_reader* r, mpc_int32_t offset)
{
    auto* d = static_cast<MemoryReaderData*>(r->data);
    // An offset equal to the size is allowed; it is the end position, and the next read returns 0.
    if (offset < 0 || offset > mpc_int32_t(d->bytes->size()))
        return 0;
    d->position = offset;
    return 1;
}
inline mpc_int32_t MemTell(mpc_reader* r)
{
    return static_cast<MemoryReaderData*>(r->data)->position;
}
inline mpc_int32_t MemSize(mpc_reader* r)
{
    return mpc_int32_t(static_cast<MemoryReaderData*>(r->data)->bytes->size());
}
inline mpc_bool_t MemCanSeek(mpc_reader*)
{
    return 1;
}
inline std::int16_t MpcToShort(float v)
{
    float s = v * 32768.0f;
    // 1.0 scales to 32768, one more than 16 bits can hold, and is limited to 32767. Values in
    // between lose their fraction towards zero, so 1.6 becomes 1 and -1.6 becomes -1.
    return std::int16_t(s >= 32767.0f ? 32767 : s <= -32768.0f ? -32768 : s);
}
inline std::vector<std::int16_t> DecodeMusepackReference(const Bytes& file, int& channels, int& rate)
{
    MemoryReaderData data{&file, 0};
    mpc_reader reader{&MemRead, &MemSeek, &MemTell, &MemSize, &MemCanSeek, &data};
    std::vector<std::int16_t> samples;
    mpc_demux* demux = mpc_demux_init(&reader);
    // libmpcdec gives null when it cannot read the data as Musepack.
    if (!demux)
        return samples;
    mpc_streaminfo info;
    mpc_demux_get_info(demux, &info);
    channels = int(info.channels);
    rate = int(info.sample_freq);
    std::vector<float> buffer(MPC_DECODER_BUFFER_LENGTH);
    for (;;) {
        mpc_frame_info frame{};
        frame.buffer = buffer.data();
        // Bits of -1 is libmpcdec's mark for the end of the stream, and an error ends the loop
        // too. What was decoded before is kept.
        if (mpc_demux_decode(demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
            break;
        for (std::size_t i = 0; i < std::size_t(frame.samples) * info.channels; ++i)
            samples.push_back(MpcToShort(buffer[i]));
    }
    // Frames are decoded whole and may run past the stated length. With 3000 stereo samples stated
    // and 6912 values collected, 6000 remain; the minimum keeps a stream that broke off early from
    // being padded with zeros.
    samples.resize(std::min<std::size_t>(samples.size(), std::size_t(info.samples) * info.channels));
    mpc_demux_exit(demux);
    return samples;
}
