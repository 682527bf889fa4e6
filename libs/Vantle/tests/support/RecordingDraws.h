#pragma once

#include "support/DisplayFixtures.h"
#include "support/MemoryFileHost.h"

#include "vantle/core/ImageRGB.h"
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/MemBuf.h"
#include "vantle/display/DrawRecord.h"

#include <cstring>
#include <string>
#include <vector>

namespace vantle_test {

// A bitmap of the recording handler: a copy of its pixels (rows
// of width * 4 bytes for RGBA, width * 3 for RGB, the bytes of a memory
// buffer).
class RecordedBitmap : public vantle::BitmapInfo
{
public:
    RecordedBitmap(const vantle::BitmapInfo::Params& params)
        : vantle::BitmapInfo(params)
        , texture(params.texture)
    {
        if (params.format == vantle::BitmapInfo::Params::RGBA && params.rgba) {
            const vantle::ImageRGBA& image = *params.rgba;
            pixels.resize(std::size_t(image.width()) * std::size_t(image.height()) * 4);
            for (int y = 0; !pixels.empty() && y < image.height(); ++y)
                std::memcpy(pixels.data() + std::size_t(y) * image.width() * 4, image.scanline(y), std::size_t(image.width()) * 4);
        }
        if (params.format == vantle::BitmapInfo::Params::RGB && params.rgb) {
            const vantle::ImageRGB& image = *params.rgb;
            pixels.resize(std::size_t(image.width()) * std::size_t(image.height()) * 3);
            for (int y = 0; !pixels.empty() && y < image.height(); ++y)
                std::memcpy(pixels.data() + std::size_t(y) * image.width() * 3, image.scanline(y), std::size_t(image.width()) * 3);
        }
        // A memory buffer is handed over: its bytes are kept, the buffer freed.
        if (params.format == vantle::BitmapInfo::Params::MEMORY && params.buffer) {
            pixels.assign(params.buffer->data(), params.buffer->data() + params.buffer->size());
            delete params.buffer;
        }
    }
    // A texture is shown at its own size.
    void setTexture(const boost::intrusive_ptr<zanith::video::ITexture>& shown) override { texture = shown; }
    std::int32_t getTextureWidth() const override { return texture ? std::int32_t(texture->getWidth()) : width; }
    std::int32_t getTextureHeight() const override { return texture ? std::int32_t(texture->getHeight()) : height; }
    void getTextureScale(float* s, float* t) const override
    {
        *s = scale[0];
        *t = scale[1];
    }
    void setTextureScale(float s, float t) override
    {
        scale[0] = s;
        scale[1] = t;
    }

    // The pixel at (x, y) as 0xAABBGGRR.
    std::uint32_t pixel(int x, int y) const
    {
        const std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }

    std::vector<std::uint8_t> pixels;
    boost::intrusive_ptr<zanith::video::ITexture> texture;
    float scale[2] = {1.0f, 1.0f};
};

// One draw record with copies of its lists and the drawing state it was
// queued with.
struct RecordedDraw
{
    int kind = 0;
    int flags = 0;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint8_t> coverage;
    vantle::Rect bounds;
    std::uint32_t reserved = 0;
    vantle::Matrix matrix;
    vantle::CxForm cxForm;
    vantle::BitmapInfo* bitmap = nullptr;
    vantle::Matrix bitmapMatrix;
    vantle::RGBA color;
    float lineWidth = 0.0f;
    int wrap = 0;
};

// The recording render handler that also keeps every draw record and makes
// recorded bitmaps (so gradient pixels can be read back).
class DrawRecordingHandler : public RecordingRenderHandler
{
public:
    explicit DrawRecordingHandler(CallLog& log)
        : RecordingRenderHandler(log)
    {
    }
    void drawIndexed(const vantle::DrawRecord& record) override
    {
        RecordedDraw d;
        d.kind = record.kind;
        d.flags = record.flags;
        d.vertices.assign(record.vertices, record.vertices + 2 * record.vertexCount);
        if (record.indices)
            d.indices.assign(record.indices, record.indices + record.indexCount);
        if (record.coverage)
            d.coverage.assign(record.coverage, record.coverage + record.vertexCount);
        d.bounds = record.bounds;
        d.reserved = record.reserved;
        d.matrix = currentMatrix;
        d.cxForm = currentCxForm;
        d.bitmap = currentBitmap;
        d.bitmapMatrix = currentBitmapMatrix;
        d.color = currentColor;
        d.lineWidth = currentLineWidth;
        d.wrap = bitmapWrap;
        draws.push_back(d);
    }
    vantle::BitmapInfo* createBitmapInfo(const vantle::BitmapInfo::Params& params) override
    {
        auto* bitmap = new RecordedBitmap(params);
        bitmaps.push_back(bitmap->name.c_str());
        return bitmap;
    }

    // A texture shown at its size.
    vantle::BitmapInfo::Params createBitmapParams(const boost::intrusive_ptr<zanith::video::ITexture>& texture) override
    {
        vantle::BitmapInfo::Params params;
        if (!texture)
            return params;
        params.format = vantle::BitmapInfo::Params::TEXTURE;
        params.width = std::int32_t(texture->getWidth());
        params.height = std::int32_t(texture->getHeight());
        params.name = "texture";
        params.texture = texture;
        return params;
    }

    // A draw through a masking bitmap: recorded as a draw, with what it was
    // masked by.
    void drawMaskedMesh(const vantle::DrawRecord& record, vantle::BitmapInfo* maskBitmap,
        const vantle::Rect& maskBounds, const vantle::Rect& ownBounds, const vantle::Matrix& maskWorld,
        const vantle::Matrix& ownWorld) override
    {
        drawIndexed(record);
        MaskedDraw m;
        m.draw = draws.size() - 1;
        m.maskBitmap = maskBitmap;
        m.maskBounds = maskBounds;
        m.ownBounds = ownBounds;
        m.maskWorld = maskWorld;
        m.ownWorld = ownWorld;
        masked.push_back(m);
    }

    struct MaskedDraw
    {
        std::size_t draw = 0; // index into draws
        vantle::BitmapInfo* maskBitmap = nullptr;
        vantle::Rect maskBounds;
        vantle::Rect ownBounds;
        vantle::Matrix maskWorld;
        vantle::Matrix ownWorld;
    };

    std::vector<RecordedDraw> draws;
    std::vector<MaskedDraw> masked;
    // Names of the bitmaps made, in order.
    std::vector<std::string> bitmaps;
};

} // namespace vantle_test
