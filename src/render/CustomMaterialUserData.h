#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "render/CustomUserData.h"
#include "graphics/TextureSequence.h"

class CollisionMaterialTexture;

namespace zanith {
namespace scene {
class ISceneNode;
}
namespace video {
class CMaterial;
class ITexture;
} // namespace video
} // namespace zanith

// The game's user data on every material it creates: the ids of the
// parameters and techniques that the per-frame render code sets (light maps,
// shadow maps, irradiance, outlines, point lights, water normals), resolved
// by name once when the material is made; the light-map texture of each
// light set; the node at which the material's lighting is evaluated; the
// parameters that show reserved textures the game generates; the texture
// sequences to animate; and the collision material for the physics code.
//
// Counted (CustomUserData): the material holds one reference. It holds
// references on the light-map textures and the sequences' textures, none on
// the material or the irradiance centre; it shares its collision texture
// with the texture's registry and every other material that uses it.
class CustomMaterialUserData : public CustomUserData
{
public:
    using TexturePtr = boost::intrusive_ptr<zanith::video::ITexture>;

    static constexpr std::uint16_t kNoParameter = 0xFFFF;
    static constexpr std::uint8_t kNoTechnique = 0xFF;
    // The object code addresses the irradiance centre by its byte offset in
    // the user data; no other offset holds a node.
    static constexpr std::uint32_t kIrradianceCentreOffset = 100;

    // The parameters looked up by name, in lookup order.
    enum ParameterId
    {
        kLightmapFactor,
        // "LightMapSampler", else "LightMap", else "ambient-sampler".
        kLightMapSampler,
        kLightMapSampler2,
        kLightMapSetFactor,
        kShadowMapViewProj,
        kShadowMapDir,
        kShadowColor,
        kShadowDepthFactor,
        kShadowPosition,
        kIrradianceArray,
        kOutlineColor,
        kArmoryLightMatrix,
        kSpecDirection,
        kSpecIntensity,
        kPointLightPosition,
        kPointLightIntensity,
        kPointLightPositionImportant,
        kPointLightIntensityImportant,
        kGeneratedWaterNormals,
        kGeneratedWaterNormalsLow,
        kParameterIdCount
    };
    // The techniques looked up by name.
    enum TechniqueId
    {
        kBakedIrradianceTechnique,
        kPointLightTechnique,
        kImportantPointLightTechnique,
        kDefaultTechnique,
        kTechniqueIdCount
    };

    // Resolves everything through the material's renderer (a null material
    // or one without renderer resolves nothing: every id absent).
    explicit CustomMaterialUserData(const zanith::video::CMaterial* material);
    ~CustomMaterialUserData() override;

    std::uint16_t GetParameterId(ParameterId which) const { return m_parameterIds[which]; }
    std::uint8_t GetTechniqueIndex(TechniqueId which) const { return m_techniques[which]; }
    // The material's technique when the user data was built.
    std::uint8_t GetInitialTechnique() const { return m_initialTechnique; }
    // The renderer's name contains "ProfileCOMMON".
    bool IsCommonProfile() const { return m_commonProfile; }

    // Entry 0 for the first light set, 1 for the second; empty without a
    // light-map sampler.
    const std::vector<TexturePtr>& GetLightMapTextures() const { return m_lightMapTextures; }
    const std::vector<TextureSequence>& GetSequences() const { return m_sequences; }
    // Parameters whose texture is "reserved_generatedWaterNormals_tga" and
    // "reserved_level_cube_tga".
    const std::vector<std::uint16_t>& GetWaterNormalParameters() const { return m_waterNormalParameters; }
    const std::vector<std::uint16_t>& GetLevelCubeParameters() const { return m_levelCubeParameters; }
    bool HasReservedTextures() const { return m_hasReservedTextures; }
    // Water-normal parameters, or either generated-water-normals id.
    bool UsesGeneratedWaterNormals() const;

    // The node whose position lights the material; null for the material's own.
    zanith::scene::ISceneNode* GetIrradianceCentre() const { return m_irradianceCentre; }
    void SetIrradianceCentre(zanith::scene::ISceneNode* node) { m_irradianceCentre = node; }
    // The irradiance centre stored by its byte offset; false, storing
    // nothing, for any other offset.
    bool SetNodeAt(std::uint32_t byteOffset, zanith::scene::ISceneNode* node);

    // The material's light probe (kNoProbe: none) and its second probe byte.
    static constexpr std::uint8_t kNoProbe = 0xFF;
    std::uint8_t GetProbeIndex() const { return m_probeIndex; }
    std::uint8_t GetSecondProbeByte() const { return m_secondProbeByte; }
    void SetProbeBytes(std::uint8_t index, std::uint8_t second)
    {
        m_probeIndex = index;
        m_secondProbeByte = second;
    }
    // The probe index whose lighting was last written into the material, so
    // that a batched static mesh is lit once and not every frame; it starts
    // as the material's technique when the user data was built.
    std::uint8_t GetWrittenProbeIndex() const { return m_writtenProbeIndex; }
    void SetWrittenProbeIndex(std::uint8_t index) { m_writtenProbeIndex = index; }

    // -1 when none.
    std::int32_t GetCollisionMaterialId() const { return m_collisionMaterialId; }
    void SetCollisionMaterialId(std::int32_t id) { m_collisionMaterialId = id; }
    CollisionMaterialTexture* GetCollisionMaterialTexture() const { return m_collisionMaterialTexture.get(); }
    // The shared map of the resource (none when it cannot be read).
    void LoadCollisionMaterialTexture(std::int32_t resourceIndex);
    // An id, or a collision texture.
    bool HasCollisionMaterial() const;

    // The material's game user data; a material without user data gets a
    // fresh one first. Null when the material carries user data of another kind.
    static CustomMaterialUserData* Of(zanith::video::CMaterial& material);

private:
    void ResolveIds(const zanith::video::CMaterial& material);
    // The light-map textures of both light sets from the light map's name.
    void CollectLightMapSets(const zanith::video::CMaterial& material);
    void CollectTextureParameters(const zanith::video::CMaterial& material);

    std::int32_t m_collisionMaterialId = -1;
    std::shared_ptr<CollisionMaterialTexture> m_collisionMaterialTexture;
    std::uint16_t m_parameterIds[kParameterIdCount];
    std::uint8_t m_techniques[kTechniqueIdCount];
    std::vector<std::uint16_t> m_waterNormalParameters;
    std::vector<std::uint16_t> m_levelCubeParameters;
    bool m_hasReservedTextures = false;
    zanith::scene::ISceneNode* m_irradianceCentre = nullptr;
    std::vector<TexturePtr> m_lightMapTextures;
    std::vector<TextureSequence> m_sequences;
    bool m_commonProfile = false;
    std::uint8_t m_initialTechnique = 0;
    std::uint8_t m_probeIndex = kNoProbe;
    std::uint8_t m_secondProbeByte = 0;
    std::uint8_t m_writtenProbeIndex = 0;
};

// Gives the material a fresh user data (one reference, the material's) and
// releases the one it had; answers the new one.
CustomMaterialUserData* AttachCustomMaterialUserData(zanith::video::CMaterial& material);
