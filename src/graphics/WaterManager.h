#pragma once

#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "zanith/video/texture/ITexture.h"

class CustomSceneManager;
class WaterNormalMap;

// The normal maps of the level's water: a ring of precomputed images shown
// one after another, or generated maps (64 x 64, and 128 x 128 with high
// quality) refreshed in the update after each frame that used them. Without
// high quality the generated map is computed once and stays still.
class WaterManager
{
public:
    using TexturePtr = boost::intrusive_ptr<zanith::video::ITexture>;

    static constexpr std::int32_t k_maxPrecomputed = 64;
    static constexpr std::int32_t k_lowSize = 64;
    static constexpr std::int32_t k_highSize = 128;

    WaterManager(CustomSceneManager* owner, bool highQuality, bool split, bool precomputed);
    virtual ~WaterManager();
    WaterManager(const WaterManager&) = delete;
    WaterManager& operator=(const WaterManager&) = delete;

    void Update(std::int32_t dtMs);
    // The textures of the water materials; handing out a generated map asks
    // for its next refresh.
    TexturePtr GetNormalMap();
    TexturePtr GetHighNormalMap();
    TexturePtr GetPrecomputedNormalMap() const;

    bool IsPrecomputed() const { return m_precomputed; }
    bool IsFrozen() const { return m_frozen; }
    std::int32_t GetPrecomputedCount() const { return m_precomputedCount; }
    std::int32_t GetPrecomputedFrameTime() const { return m_precomputedFrameTime; }
    std::uint32_t GetElapsed() const { return m_elapsed; }
    WaterNormalMap* GetLowMap() const { return m_lowMap.get(); }
    WaterNormalMap* GetHighMap() const { return m_highMap.get(); }

private:
    std::unique_ptr<WaterNormalMap> m_lowMap;
    std::unique_ptr<WaterNormalMap> m_highMap;
    CustomSceneManager* m_owner;
    bool m_lowRequested = true;
    bool m_highRequested = true;
    bool m_frozen;
    TexturePtr m_precomputedTextures[k_maxPrecomputed];
    bool m_precomputed;
    std::int32_t m_precomputedCount = 0;
    std::int32_t m_precomputedFrameTime = 0;
    std::uint32_t m_elapsed = 0;
};
