/*
 * Encodes a short synthetic Theora video in memory and wraps it in Ogg pages, so that tests know
 * the colour of each frame beforehand. A test sets the fields and calls write(), which emits the
 * headers, then the frames, then whatever the Ogg stream still holds. Packets pass from the
 * encoder into the stream, and finished pages are appended to the returned bytes. The static
 * helpers supply a stream of another kind and the length of a first page, for tests of detection
 * and of cut files.
 */
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vantle_test {

// An Ogg Theora clip written with libtheora's encoder: frames of flat
// colours, frame k with luma lumaOf(k) and the fixed chroma below.
struct TheoraClip
{
    // The picture's size and its offset, further down, are in luma pixels; write() derives the
    // larger coded frame from them.
    int width = 64;
    int height = 48;
    // TH_PF_420, TH_PF_422 or TH_PF_444.
    int pixelFormat = TH_PF_420;
    // Ten frames at 10 / 1 per second last one second.
    int frames = 10;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    int pictureX = 0;
    int pictureY = 0;
    std::uint32_t serial = 0x5eed;
    static constexpr std::uint8_t kCb = 100;
    static constexpr std::uint8_t kCr = 160;
    // Header packet index (1 comment, 2 setup) whose body is spoilt after
    // its magic, or -1.
    int spoilHeader = -1;

    // Steps by 16 from 32 to 208 and starts again after twelve frames: frame 11 gives 32 + 176 =
    // 208, frame 12 gives 32. The default ten frames all differ.
    static std::uint8_t lumaOf(int frame) { return std::uint8_t(32 + (frame * 16) % 192); }

    std::vector<std::uint8_t> write() const
    {
        std::vector<std::uint8_t> out;
        th_info info;
        th_info_init(&info);
        // The coded frame covers the picture in whole macroblocks.
        info.frame_width = std::uint32_t((pictureX + width + 15) & ~15);
        // The default 48 rows stay 48, while an offset of 1 gives (1 + 48 + 15) & ~15 = 64.
        info.frame_height = std::uint32_t((pictureY + height + 15) & ~15);
        info.pic_width = std::uint32_t(width);
        info.pic_height = std::uint32_t(height);
        info.pic_x = std::uint32_t(pictureX);
        info.pic_y = std::uint32_t(pictureY);
        info.fps_numerator = std::uint32_t(fpsNumerator);
        info.fps_denominator = std::uint32_t(fpsDenominator);
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.pixel_fmt = th_pixel_fmt(pixelFormat);
        info.quality = 48;
        // The low six bits of a granule position count the frames since the last key frame.
        info.keyframe_granule_shift = 6;
        th_enc_ctx* encoder = th_encode_alloc(&info);
        ogg_stream_state stream;
        ogg_stream_init(&stream, int(serial));
        th_comment comment;
        th_comment_init(&comment);
        ogg_packet packet;
        int index = 0;
        // Lives outside the loop because the packet points into it until ogg_stream_packetin has
        // copied the bytes.
        std::vector<std::uint8_t> spoilt;
        while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
            // The seven bytes kept are the packet type and "theora". The length test keeps the
            // four overwritten ones, 7 to 10, inside the packet.
            if (index == spoilHeader && packet.bytes > 11) {
                spoilt.assign(packet.packet, packet.packet + packet.bytes);
                std::memset(spoilt.data() + 7, 0xFF, 4);
                packet.packet = spoilt.data();
            }
            ogg_stream_packetin(&stream, &packet);
            // The first header has a page of its own.
            if (index++ == 0)
                flush(stream, out);
        }
        // Ends the header pages here, so that the first frame starts on a page of its own.
        flush(stream, out);

        // Holds for the three formats named above: 4:4:4 alone has the low bit set and keeps full
        // chroma width, and 4:2:0 alone halves the height.
        const int xShift = (pixelFormat & 1) ? 0 : 1;
        const int yShift = pixelFormat == TH_PF_420 ? 1 : 0;
        std::vector<std::uint8_t> planes[3];
        th_ycbcr_buffer buffer;
        for (int p = 0; p < 3; ++p) {
            buffer[p].width = int(info.frame_width) >> (p ? xShift : 0);
            buffer[p].height = int(info.frame_height) >> (p ? yShift : 0);
            buffer[p].stride = buffer[p].width;
            // Plane 0 gets a placeholder here and is refilled with luma before each frame is
            // encoded; the chroma planes keep these values for the whole clip.
            planes[p].assign(std::size_t(buffer[p].width * buffer[p].height), p == 1 ? kCb : kCr);
            buffer[p].data = planes[p].data();
        }
        for (int frame = 0; frame < frames; ++frame) {
            std::memset(planes[0].data(), lumaOf(frame), planes[0].size());
            th_encode_ycbcr_in(encoder, buffer);
            // The flag on the last frame lets the encoder mark its final packet as the end of the
            // stream.
            while (th_encode_packetout(encoder, frame == frames - 1, &packet) > 0)
                ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            // Takes just the pages that are full; the flush after the loop writes out the rest.
            while (ogg_stream_pageout(&stream, &page) > 0)
                append(page, out);
        }
        flush(stream, out);
        ogg_stream_clear(&stream);
        th_comment_clear(&comment);
        th_encode_free(encoder);
        th_info_clear(&info);
        return out;
    }

    // An Ogg file whose one logical stream is not Theora.
    static std::vector<std::uint8_t> otherStream()
    {
        std::vector<std::uint8_t> out;
        ogg_stream_state stream;
        ogg_stream_init(&stream, 77);
        unsigned char body[32] = "\x01notheora-but-something-else";
        ogg_packet packet{};
        packet.packet = body;
        // Takes in the zeros that pad the text to 32 bytes.
        packet.bytes = sizeof(body);
        packet.b_o_s = 1;
        ogg_stream_packetin(&stream, &packet);
        flush(stream, out);
        packet.b_o_s = 0;
        packet.packetno = 1;
        packet.e_o_s = 1;
        ogg_stream_packetin(&stream, &packet);
        flush(stream, out);
        ogg_stream_clear(&stream);
        return out;
    }

    // The bytes of the file's first page.
    static std::size_t firstPageLength(const std::vector<std::uint8_t>& file)
    {
        // An Ogg page header has 27 fixed bytes, the last holding the number of segments. A table
        // of segment lengths follows, and their sum is the body's size. A 42-byte packet alone on
        // its page gives 27 + 1 + 42 = 70. A file cut short yields its own size.
        if (file.size() < 27)
            return file.size();
        std::size_t length = 27 + file[26];
        for (int i = 0; i < file[26] && 27 + std::size_t(i) < file.size(); ++i)
            length += file[27 + std::size_t(i)];
        return length < file.size() ? length : file.size();
    }

private:
    static void append(const ogg_page& page, std::vector<std::uint8_t>& out)
    {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    static void flush(ogg_stream_state& stream, std::vector<std::uint8_t>& out)
    {
        ogg_page page;
        // Unlike ogg_stream_pageout, this also emits pages that are not full.
        while (ogg_stream_flush(&stream, &page) > 0)
            append(page, out);
    }
};

} // namespace vantle_test
