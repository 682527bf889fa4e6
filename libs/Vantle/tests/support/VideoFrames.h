#pragma once

#include "vantle/render/VideoHandler.h"

#include <cstdint>
#include <vector>

namespace vantle_test {

// A decoded frame over planes of its own, as a decoder hands it over: chroma
// planes of the format's size, rows `padding` bytes wider than each plane
// (the padding holds 0xEE), the picture the whole frame. Plane bytes are a
// pattern ((row * 7 + column) & 0xFF plus 50 per plane) unless solid values
// are given.
struct TestVideoFrame
{
    TestVideoFrame(int format, int width, int height, int padding = 0, const std::uint8_t* solid = nullptr)
    {
        frame.format = format;
        frame.width = width;
        frame.height = height;
        const int xShift = format == vantle::VideoFrame::FORMAT_444 ? 0 : 1;
        const int yShift = format == vantle::VideoFrame::FORMAT_420 ? 1 : 0;
        for (int p = 0; p < 3; ++p) {
            const int w = p ? width >> xShift : width;
            const int h = p ? height >> yShift : height;
            const int stride = w + padding;
            bytes[p].assign(std::size_t(stride) * std::size_t(h), 0xEE);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bytes[p][std::size_t(y * stride + x)] =
                        solid ? solid[p] : std::uint8_t(((y * 7 + x) & 0xFF) + 50 * p);
            frame.planes[p] = {stride, w, h, bytes[p].data()};
        }
        frame.xMax = float(width);
        frame.yMax = float(height);
    }
    // The frame points into its own bytes: never copied.
    TestVideoFrame(const TestVideoFrame&) = delete;
    TestVideoFrame& operator=(const TestVideoFrame&) = delete;
    // A 4:2:0 frame whose planes hold y, cb and cr.
    static TestVideoFrame solid(int width, int height, int padding, std::uint8_t y, std::uint8_t cb, std::uint8_t cr)
    {
        const std::uint8_t values[3] = {y, cb, cr};
        return TestVideoFrame(vantle::VideoFrame::FORMAT_420, width, height, padding, values);
    }
    std::uint8_t at(int plane, int x, int y) const
    {
        return bytes[plane][std::size_t(y * frame.planes[plane].stride + x)];
    }

    vantle::VideoFrame frame;
    std::vector<std::uint8_t> bytes[3];
};

} // namespace vantle_test
