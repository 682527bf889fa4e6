/*
 * Hands the water materials their normal map, either from a looped list of loaded images or from
 * wave fields computed on demand. Unless the waves are frozen, asking for a generated map marks it
 * as wanted, and the next Update spends a step on it and clears the mark. In precomputed mode
 * Update just adds up time, and the getters pick the image from that sum. The owner must outlive
 * the manager, since the destructor reaches the texture manager through it.
 */
#include "graphics/WaterManager.h"

#include <cstdio>

#include "graphics/WaterNormalMap.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

// Image count and milliseconds per image: the high set loops in 64 * 55 = 3520 ms, the low one in
// 16 * 75 = 1200 ms. A count must not exceed k_maxPrecomputed, the size of the texture array.
constexpr std::int32_t kHighCount = 64;
constexpr std::int32_t kHighFrameTime = 55;
constexpr std::int32_t kLowCount = 16;
constexpr std::int32_t kLowFrameTime = 75;

} // namespace

WaterManager::WaterManager(CustomSceneManager* owner, bool highQuality, bool split, bool precomputed)
    : m_owner(owner), m_frozen(!highQuality), m_precomputed(precomputed)
{
    if (!precomputed) {
        m_lowMap = std::make_unique<WaterNormalMap>(owner, k_lowSize, split);
        if (highQuality)
            m_highMap = std::make_unique<WaterNormalMap>(owner, k_highSize, split);
        return;
    }
    m_precomputedCount = highQuality ? kHighCount : kLowCount;
    m_precomputedFrameTime = highQuality ? kHighFrameTime : kLowFrameTime;
    const char* format = highQuality ? "generated_water_high_%u_tga" : "generated_water_%u_tga";
    zanith::video::CTextureManager* textures = WaterNormalMap::GetTextureManager(owner);
    if (!textures)
        return;
    for (std::int32_t i = 0; i < m_precomputedCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, static_cast<unsigned>(i));
        m_precomputedTextures[i] = textures->getTexture(name);
    }
}

WaterManager::~WaterManager()
{
    zanith::video::CTextureManager* textures = WaterNormalMap::GetTextureManager(m_owner);
    if (m_precomputed && textures)
        for (TexturePtr& texture : m_precomputedTextures)
            if (texture)
                textures->releaseTexture(texture);
    m_lowMap.reset();
    m_highMap.reset();
    for (TexturePtr& texture : m_precomputedTextures)
        texture = nullptr;
}

void WaterManager::Update(std::int32_t dtMs)
{
    if (m_precomputed) {
        m_elapsed += static_cast<std::uint32_t>(dtMs);
        return;
    }
    if (m_highMap && m_highRequested) {
        m_highMap->Step(dtMs);
        if (m_frozen)
            m_highMap->Step(dtMs);
        m_highRequested = false;
    }
    if (m_lowMap && m_lowRequested) {
        // In split mode a single step leaves the texture unwritten, so a frozen map takes both
        // halves at once.
        m_lowMap->Step(dtMs);
        if (m_frozen)
            m_lowMap->Step(dtMs);
        m_lowRequested = false;
    }
}

WaterManager::TexturePtr WaterManager::GetNormalMap()
{
    if (m_precomputed)
        return GetPrecomputedNormalMap();
    m_lowRequested = !m_frozen;
    return m_lowMap ? m_lowMap->GetTexture() : nullptr;
}

WaterManager::TexturePtr WaterManager::GetHighNormalMap()
{
    if (m_precomputed)
        return GetPrecomputedNormalMap();
    if (!m_highMap)
        return GetNormalMap();
    m_highRequested = !m_frozen;
    return m_highMap->GetTexture();
}

WaterManager::TexturePtr WaterManager::GetPrecomputedNormalMap() const
{
    if (m_precomputedCount <= 0 || m_precomputedFrameTime <= 0)
        return nullptr;
    // With the high set, 3600 ms gives frame 65, which wraps to image 1.
    const std::uint32_t frame = m_elapsed / static_cast<std::uint32_t>(m_precomputedFrameTime);
    return m_precomputedTextures[frame % static_cast<std::uint32_t>(m_precomputedCount)];
}
