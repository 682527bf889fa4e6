#pragma once

#include "vantle/core/String.h"

#include <cstdint>

namespace vantle {

// A cache of small images packed into one texture, as far as its users are
// built: the size, bytes per pixel, option flag and name it was made with.
// Packing, texture naming and clearing are not built yet.
class TextureCache
{
public:
    TextureCache(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, bool option, const char* name)
        : m_width(width)
        , m_height(height)
        , m_bytesPerPixel(bytesPerPixel)
        , m_option(option)
        , m_name(name)
    {
    }
    virtual ~TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    std::int32_t getBytesPerPixel() const { return m_bytesPerPixel; }
    bool getOption() const { return m_option; }
    const String& getName() const { return m_name; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_bytesPerPixel;
    bool m_option;
    String m_name;
};

} // namespace vantle
