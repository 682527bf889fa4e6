#pragma once

// The byte layout of fuzz_video_frame's input, read by the fuzzer and
// written by its seed maker: one place for both. The input is a run of
// records of kRecordSize bytes, each one frame handed to the handler:
//   byte 0       action: bit 0 clears the handler before the frame, bit 1
//                skips the display after it
//   byte 1       the frame's format (any value)
//   bytes 2-5    width, height (16-bit signed, little-endian)
//   bytes 6-26   per plane Y, Cb, Cr: stride, width, height (16-bit signed)
//                and a byte whose bit 0 leaves the plane without data
//   bytes 27-34  the picture's x-min, x-max, y-min, y-max (16-bit signed)
//   byte 35      the value every plane byte holds
// Each plane's data is a buffer of exactly the bytes its stride, width and
// height describe (stride x (height - 1) + width), so a read past what the
// frame states is an over-read.

#include <cstdint>
#include <vector>

namespace vantle_test {

struct VideoFrameFuzzRecord
{
    static constexpr std::size_t kRecordSize = 36;

    std::uint8_t action = 0;
    std::int32_t format = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    struct Plane
    {
        std::int32_t stride = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool noData = false;
    } planes[3];
    std::int32_t picture[4] = {0, 0, 0, 0};
    std::uint8_t fill = 0;

    // A well-formed frame of the format (0 4:2:0, 1 4:2:2, 2 4:4:4) with rows
    // padding bytes wider than each plane.
    static VideoFrameFuzzRecord wellFormed(int format, int width, int height, int padding)
    {
        VideoFrameFuzzRecord r;
        r.format = format;
        r.width = width;
        r.height = height;
        for (int p = 0; p < 3; ++p) {
            r.planes[p].width = p && format != 2 ? width / 2 : width;
            r.planes[p].height = p && format == 0 ? height / 2 : height;
            r.planes[p].stride = r.planes[p].width + padding;
        }
        r.picture[1] = width;
        r.picture[3] = height;
        r.fill = 0x55;
        return r;
    }

    void write(std::vector<std::uint8_t>& out) const
    {
        out.push_back(action);
        out.push_back(std::uint8_t(format));
        half(out, width);
        half(out, height);
        for (const Plane& p : planes) {
            half(out, p.stride);
            half(out, p.width);
            half(out, p.height);
            out.push_back(p.noData ? 1 : 0);
        }
        for (std::int32_t v : picture)
            half(out, v);
        out.push_back(fill);
    }

    // Reads one record at data (kRecordSize bytes).
    static VideoFrameFuzzRecord read(const std::uint8_t* data)
    {
        VideoFrameFuzzRecord r;
        std::size_t at = 0;
        auto next = [&] { return data[at++]; };
        auto signedHalf = [&] {
            const std::uint16_t low = next();
            const std::uint16_t high = next();
            return std::int32_t(std::int16_t(std::uint16_t(low | high << 8)));
        };
        r.action = next();
        r.format = std::int32_t(std::int8_t(next()));
        r.width = signedHalf();
        r.height = signedHalf();
        for (Plane& p : r.planes) {
            p.stride = signedHalf();
            p.width = signedHalf();
            p.height = signedHalf();
            p.noData = (next() & 1) != 0;
        }
        for (std::int32_t& v : r.picture)
            v = signedHalf();
        r.fill = next();
        return r;
    }

private:
    static void half(std::vector<std::uint8_t>& out, std::int32_t value)
    {
        out.push_back(std::uint8_t(value));
        out.push_back(std::uint8_t(value >> 8));
    }
};

} // namespace vantle_test
