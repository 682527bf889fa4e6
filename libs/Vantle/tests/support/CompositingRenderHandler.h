#pragma once

#include "support/RecordingDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vantle_test {

// The draw-recording handler that also composites the textured quads it is
// handed (drawBitmap) into an RGBA image on the processor, for pixel checks
// without a GPU: each image pixel whose centre falls inside a quad takes the
// nearest texel of the quad's bitmap (an alpha bitmap's byte as coverage,
// an RGBA bitmap's alpha), times the quad colour's alpha, over what is
// there. Its bitmaps are counting bitmaps, so glyph caches can lock them.
// Coverage is kept per pixel as well.
class CompositingRenderHandler : public DrawRecordingHandler
{
public:
    CompositingRenderHandler(CallLog& log, int width, int height)
        : DrawRecordingHandler(log)
        , width(width)
        , height(height)
        , rgba(std::size_t(width) * std::size_t(height) * 4, 0)
        , coverage(std::size_t(width) * std::size_t(height), 0.0f)
    {
    }
    void drawBitmap(const vantle::Matrix& m, vantle::BitmapInfo* bitmap, const vantle::Rect& coords,
        const vantle::Rect& uv, const vantle::RGBA& c) override
    {
        DrawRecordingHandler::drawBitmap(m, bitmap, coords, uv, c);
        auto* texture = dynamic_cast<CountingBitmapInfo*>(bitmap);
        if (!texture || texture->pixels.empty())
            return;
        auto at = [&m](float x, float y, float* out) {
            out[0] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2];
            out[1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2];
        };
        float p0[2], p1[2], p2[2];
        at(coords.xMin, coords.yMin, p0);
        at(coords.xMax, coords.yMin, p1);
        at(coords.xMin, coords.yMax, p2);
        const float ax = p1[0] - p0[0], ay = p1[1] - p0[1], bx = p2[0] - p0[0], by = p2[1] - p0[1];
        const float det = ax * by - ay * bx;
        if (det == 0.0f)
            return;
        const float xs[4] = {p0[0], p1[0], p2[0], p1[0] + p2[0] - p0[0]};
        const float ys[4] = {p0[1], p1[1], p2[1], p1[1] + p2[1] - p0[1]};
        const int x0 = std::max(0, int(std::floor(*std::min_element(xs, xs + 4))));
        const int x1 = std::min(width, int(std::ceil(*std::max_element(xs, xs + 4))));
        const int y0 = std::max(0, int(std::floor(*std::min_element(ys, ys + 4))));
        const int y1 = std::min(height, int(std::ceil(*std::max_element(ys, ys + 4))));
        const bool alpha = texture->format == vantle::BitmapInfo::Params::ALPHA;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float qx = float(x) + 0.5f - p0[0], qy = float(y) + 0.5f - p0[1];
                const float a = (qx * by - qy * bx) / det;
                const float b = (ax * qy - ay * qx) / det;
                if (a < 0.0f || a >= 1.0f || b < 0.0f || b >= 1.0f)
                    continue;
                const float u = uv.xMin + a * (uv.xMax - uv.xMin);
                const float v = uv.yMin + b * (uv.yMax - uv.yMin);
                const int tx = std::min(texture->imageWidth - 1, std::max(0, int(u * float(texture->imageWidth))));
                const int ty = std::min(texture->imageHeight - 1, std::max(0, int(v * float(texture->imageHeight))));
                const std::size_t texel = std::size_t(ty) * std::size_t(texture->imageWidth) + std::size_t(tx);
                const float texelAlpha = alpha ? texture->pixels[texel] : texture->pixels[texel * 4 + 3];
                const float cover = texelAlpha / 255.0f * float(c.a) / 255.0f;
                std::uint8_t* d = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
                const std::uint8_t src[4] = {c.r, c.g, c.b, 255};
                for (int k = 0; k < 4; ++k)
                    d[k] = std::uint8_t(std::lround(float(src[k]) * cover + float(d[k]) * (1.0f - cover)));
                float& total = coverage[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                total = cover + total * (1.0f - cover);
            }
    }
    vantle::BitmapInfo* createBitmapInfo(const vantle::BitmapInfo::Params& params) override
    {
        return new CountingBitmapInfo(params);
    }
    // Clears the image and the coverage.
    void clear()
    {
        std::fill(rgba.begin(), rgba.end(), std::uint8_t(0));
        std::fill(coverage.begin(), coverage.end(), 0.0f);
    }

    int width;
    int height;
    std::vector<std::uint8_t> rgba;
    std::vector<float> coverage;
};

} // namespace vantle_test
