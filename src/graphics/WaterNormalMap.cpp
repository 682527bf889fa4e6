/*
 * Animates a height field summed from many waves and stores its slopes as a tiling normal map. A
 * step advances the time, sets each wave's phase, transforms rows and then columns, and encodes
 * the heights as texels. In split mode the half-transformed field waits in the generator's buffers
 * between two steps, so nothing else may write to them meanwhile. Without a texture manager the
 * steps still run but write nothing.
 */
#include "graphics/WaterNormalMap.h"

#include <cmath>
#include <cstdio>

#include "level/CustomSceneManager.h"
#include "resources/AKLogger.h"
#include "zanith/os/Timer.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

zanith::video::CTextureManager* WaterNormalMap::GetTextureManager(CustomSceneManager* owner)
{
    zanith::video::IVideoDriver* driver = owner ? owner->getVideoDriver() : nullptr;
    return driver ? driver->getTextureManager() : nullptr;
}

WaterNormalMap::WaterNormalMap(CustomSceneManager* owner, std::int32_t n, bool split)
    : m_owner(owner), m_generator(std::make_unique<WaterGenerator>(n)), m_split(split)
{
    CreateTexture();
}

WaterNormalMap::~WaterNormalMap()
{
    if (m_texture)
        if (zanith::video::CTextureManager* textures = GetTextureManager(m_owner))
            textures->releaseTexture(m_texture);
    m_texture = nullptr;
    m_generator.reset();
}

void WaterNormalMap::CreateTexture()
{
    zanith::video::CTextureManager* textures = GetTextureManager(m_owner);
    if (!textures)
        return;
    char name[64];
    // The name depends on the size alone, so two maps of one size would ask for the same name.
    std::snprintf(name, sizeof name, "GeneratedWaterNormals-%u", static_cast<unsigned>(m_generator->GetSize()));
    zanith::video::STextureDesc desc;
    desc.Type = zanith::video::ETT_2D;
    desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
    desc.Width = desc.Height = static_cast<std::uint32_t>(m_generator->GetSize());
    desc.Depth = 1;
    desc.HasMipmaps = true;
    m_texture = textures->addTexture(name, desc, false).first;
    if (m_texture) {
        m_texture->getState().ResidentTime = zanith::os::Timer::TickCount;
        m_texture->getState().Flags |= zanith::video::ITexture::ETF_RESIDENT;
    }
}

void WaterNormalMap::Step(std::int32_t dtMs)
{
    // Time also advances on the second half of a split refresh, but the field sees it only at the
    // next FillField; 50 ms add 0.01.
    m_time += static_cast<float>(dtMs) * k_timeScale;
    if (!m_split || m_phase == 0) {
        FillField();
        m_generator->FFT2D(m_generator->GetReal(), m_generator->GetImaginary(), true, false);
        if (m_split) {
            m_phase = 1;
            return;
        }
    }
    m_generator->FFT2D(m_generator->GetReal(), m_generator->GetImaginary(), false, true);
    WriteTexels();
    m_phase = 0;
}

void WaterNormalMap::FillField()
{
    WaterGenerator& g = *m_generator;
    const std::int32_t n = g.GetSize();
    const std::int32_t half = n / 2;
    float* real = g.GetReal();
    float* imaginary = g.GetImaginary();
    for (std::int32_t m = -half; m < half; ++m)
        for (std::int32_t k = -half; k < half; ++k) {
            const float w = g.GetOmega(m, k) * m_time;
            const float c = std::cos(w);
            const float s = std::sin(w);
            const float* h = g.GetH0(m, k);
            // The opposite wave's conjugate, turning the other way, is added so that the heights
            // come out real when both share one omega. For m = -N/2 this reads index +N/2, which
            // is why h0 has N + 1 entries each way.
            const float* opposite = g.GetH0(-m, -k);
            // The transform takes index 0 first and the negative indices in the upper half: with n
            // = 64, m = -1 and k = 2 land at 63 * 64 + 2 = 4034.
            const std::size_t at = static_cast<std::size_t>(m < 0 ? m + n : m) * static_cast<std::size_t>(n) +
                                   static_cast<std::size_t>(k < 0 ? k + n : k);
            real[at] = c * (h[0] + opposite[0]) - s * (h[1] + opposite[1]);
            imaginary[at] = s * (h[0] - opposite[0]) + c * (h[1] - opposite[1]);
        }
}

void WaterNormalMap::WriteTexels()
{
    const auto n = static_cast<std::uint32_t>(m_generator->GetSize());
    auto* texels = m_texture ? static_cast<std::uint8_t*>(m_texture->map(1, 0, 0)) : nullptr;
    const std::uint32_t pitch = texels ? m_texture->getPitch() & ~3u : 0;
    // A texture that does not map (or whose rows cannot hold the field)
    // keeps the waves it has.
    if (!texels || pitch < n * 4 || m_texture->getLevelSize(0) < pitch * (n - 1) + n * 4) {
        if (texels)
            m_texture->unmap();
        if (!m_mapFailureLogged)
            AKLogger::LogGeneral("ERROR: water normal map %s could not be written: its waves stay as they were\n",
                                 m_texture ? m_texture->getName() : "(no texture)");
        m_mapFailureLogged = true;
        return;
    }
    const float* h = m_generator->GetReal();
    for (std::uint32_t y = 0; y < n; ++y) {
        std::uint8_t* row = texels + static_cast<std::size_t>(y) * pitch;
        const float* line = h + static_cast<std::size_t>(y) * n;
        // The last row takes its lower neighbour from row 0, as the last column takes its right
        // one from column 0, so that the normals match across tile edges.
        const float* below = h + static_cast<std::size_t>((y + 1) % n) * n;
        for (std::uint32_t x = 0; x < n; ++x) {
            const float dX = line[x] - line[(x + 1) % n];
            const float dY = line[x] - below[x];
            const float r = 1.0f / std::sqrt(1.0f + dX * dX + dY * dY);
            // Each component lies within -1 to 1 and truncates to at most 127 either way, so these
            // bytes stay in 0 to 254. Flat water gives 127, 127, 254; dX = 1 with dY = 0 gives
            // 217, 127, 217.
            row[x * 4] = static_cast<std::uint8_t>(static_cast<std::int32_t>(dX * r * 127.5f) + 127);
            row[x * 4 + 1] = static_cast<std::uint8_t>(static_cast<std::int32_t>(dY * r * 127.5f) + 127);
            row[x * 4 + 2] = static_cast<std::uint8_t>(static_cast<std::int32_t>(r * 127.5f) + 127);
            row[x * 4 + 3] = 255;
        }
    }
    m_texture->unmap();
    // The lower mip levels follow the new level 0.
    m_texture->generateMipmaps();
}
