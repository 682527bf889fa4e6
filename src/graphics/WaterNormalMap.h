#pragma once

#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "graphics/WaterGenerator.h"
#include "zanith/video/texture/ITexture.h"

class CustomSceneManager;

namespace zanith {
namespace video {
class CTextureManager;
}
} // namespace zanith

// One water normal-map texture and the wave field behind it: each step
// advances the waves and writes the field's normals into the texture (in
// split mode one refresh takes two steps: spectrum and row transforms, then
// column transforms and texels).
class WaterNormalMap
{
public:
    using TexturePtr = boost::intrusive_ptr<zanith::video::ITexture>;

    // Time a step adds per millisecond.
    static constexpr float k_timeScale = 0.0002f;

    // n: the field size (64 or 128); the owner's driver makes the texture.
    WaterNormalMap(CustomSceneManager* owner, std::int32_t n, bool split);
    ~WaterNormalMap();
    WaterNormalMap(const WaterNormalMap&) = delete;
    WaterNormalMap& operator=(const WaterNormalMap&) = delete;

    // "GeneratedWaterNormals-%u": N x N R8G8B8A8 with mip levels, stamped
    // as just uploaded.
    void CreateTexture();
    void Step(std::int32_t dtMs);

    // The texture manager of the owner's video driver; null without one.
    static zanith::video::CTextureManager* GetTextureManager(CustomSceneManager* owner);

    const TexturePtr& GetTexture() const { return m_texture; }
    WaterGenerator& GetGenerator() { return *m_generator; }
    float GetTime() const { return m_time; }
    std::int32_t GetPhase() const { return m_phase; }

private:
    void FillField();
    void WriteTexels();

    CustomSceneManager* m_owner;
    std::unique_ptr<WaterGenerator> m_generator;
    TexturePtr m_texture;
    float m_time = 0.0f;
    std::int32_t m_phase = 0;
    bool m_split;
    bool m_mapFailureLogged = false;
};
