#pragma once

#include "vantle/core/MemBuf.h"
#include "vantle/render/BitmapInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantle_test {

// A bitmap in memory that counts its locks and unlocks: lock maps image
// width x height pixels of one byte (alpha) or four. An encoded image handed
// over is kept.
class CountingBitmapInfo : public vantle::BitmapInfo
{
public:
    explicit CountingBitmapInfo(const vantle::BitmapInfo::Params& params)
        : vantle::BitmapInfo(params)
        , imageWidth(params.imageWidth > 0 ? params.imageWidth : params.width)
        , imageHeight(params.imageHeight > 0 ? params.imageHeight : params.height)
        , image(params.format == Params::MEMORY ? params.buffer : nullptr)
    {
    }
    std::uint8_t* lock() override
    {
        ++locks;
        const std::size_t bytes = std::size_t(format == Params::ALPHA ? 1 : 4);
        pixels.resize(std::size_t(imageWidth > 0 ? imageWidth : 0) * std::size_t(imageHeight > 0 ? imageHeight : 0) * bytes);
        return pixels.data();
    }
    void unlock() override { ++unlocks; }
    void enableMipmaps() override { mipmaps = true; }
    bool hasTexture() const override { return true; }

    std::int32_t imageWidth;
    std::int32_t imageHeight;
    std::unique_ptr<vantle::MemBuf> image;
    std::vector<std::uint8_t> pixels;
    int locks = 0;
    int unlocks = 0;
    bool mipmaps = false;
};

} // namespace vantle_test
