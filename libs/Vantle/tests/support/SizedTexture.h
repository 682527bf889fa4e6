#pragma once

#include "zanith/video/texture/ITexture.h"

#include <cstdint>

namespace vantle_test {

// An engine texture of a given size, made outside any driver: what a test
// host hands out as its images. Its reference count is the engine's own, so
// tests read who still holds it.
class SizedTexture : public zanith::video::ITexture
{
public:
    SizedTexture(int width, int height)
        : zanith::video::ITexture("host image")
    {
        m_width = std::uint32_t(width);
        m_height = std::uint32_t(height);
    }
};

} // namespace vantle_test
