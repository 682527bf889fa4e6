/*
 * Looks up, once per material, the parameter ids, technique indices and textures that would
 * otherwise have to be searched by name, and keeps the results for quick reads. The constructor
 * works in a fixed order: the ids come first, because the light-map sets are found through the
 * resolved sampler id, and then a walk over the renderer's parameters sorts the bound textures by
 * name. Materials reach their data through Of, which builds it on first use, or through
 * AttachCustomMaterialUserData, which replaces whatever was there.
 */
#include "render/CustomMaterialUserData.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "render/CollisionMaterialTexture.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

namespace {

using zanith::video::CMaterial;
using zanith::video::CMaterialRenderer;

// Lookup names in the order of the ids; the light-map sampler has two fallbacks.
const char* const s_parameterNames[CustomMaterialUserData::kParameterIdCount] = {
    "lightmapFactor",
    "LightMapSampler",
    "LightMapSampler2",
    "lightMapSetFactor",
    "ShadowMapViewProj",
    "ShadowMapDir",
    "ShadowColor",
    "ShadowDepthFactor",
    "ShadowPosition",
    "irradianceArray",
    "outlineColor",
    "ArmoryLightMatrix",
    "specDirection",
    "specIntensity",
    "pointLightPosition",
    "pointLightIntensity",
    "pointLightPositionImportant",
    "pointLightIntensityImportant",
    "GeneratedWaterNormals",
    "GeneratedWaterNormalsLow",
};

// Indexed by TechniqueId, so the order has to follow the enum.
const char* const s_techniqueNames[CustomMaterialUserData::kTechniqueIdCount] = {
    "_BakedIrradiance", "PointLight", "ImportantPointLight", "Default"};

const char* const s_waterNormalsTexture = "reserved_generatedWaterNormals_tga";
const char* const s_levelCubeTexture = "reserved_level_cube_tga";

// The texture bound to element 0 of a texture parameter; null when none.
zanith::video::ITexture* TextureOf(const CMaterial& material, std::uint16_t id)
{
    zanith::video::ITexture* texture = nullptr;
    if (!material.getParameter(id, 0, texture))
        return nullptr;
    return texture;
}

// The registered texture of that name; null when the texture manager has none.
boost::intrusive_ptr<zanith::video::ITexture> RegisteredTexture(const CMaterialRenderer& renderer,
                                                                const std::string& name)
{
    zanith::video::IVideoDriver* driver = renderer.getVideoDriver();
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    if (!textures)
        return nullptr;
    return textures->getTexture(textures->getTextureId(name.c_str()));
}

} // namespace

CustomMaterialUserData::CustomMaterialUserData(const CMaterial* material)
{
    // The id arrays have no initialisers in the class, so they are filled before the early
    // returns; otherwise a material without a renderer would leave them indeterminate.
    for (std::uint16_t& id : m_parameterIds)
        id = kNoParameter;
    for (std::uint8_t& technique : m_techniques)
        technique = kNoTechnique;
    if (!material)
        return;
    m_initialTechnique = material->getBaseTechnique();
    m_writtenProbeIndex = m_initialTechnique;
    if (!material->getMaterialRenderer())
        return;
    ResolveIds(*material);
    if (m_parameterIds[kLightMapSampler] != kNoParameter)
        CollectLightMapSets(*material);
    CollectTextureParameters(*material);
    // A renderer without a name counts as not common-profile.
    const char* name = material->getMaterialRenderer()->getName();
    m_commonProfile = name && std::strstr(name, "ProfileCOMMON");
}

CustomMaterialUserData::~CustomMaterialUserData() = default;

void CustomMaterialUserData::ResolveIds(const CMaterial& material)
{
    const CMaterialRenderer& renderer = *material.getMaterialRenderer();
    for (int i = 0; i < kParameterIdCount; ++i)
        m_parameterIds[i] = renderer.getParameterID(s_parameterNames[i]);
    // A fallback is tried only while the slot is still empty, so a renderer with both
    // "LightMapSampler" and "LightMap" keeps the first.
    if (m_parameterIds[kLightMapSampler] == kNoParameter)
        m_parameterIds[kLightMapSampler] = renderer.getParameterID("LightMap");
    if (m_parameterIds[kLightMapSampler] == kNoParameter)
        m_parameterIds[kLightMapSampler] = renderer.getParameterID("ambient-sampler");
    for (int i = 0; i < kTechniqueIdCount; ++i)
        m_techniques[i] = renderer.getTechniqueID(zanith::core::SSharedString::acquire(s_techniqueNames[i], false));
}

// Fills exactly two entries on either path, so indices 0 and 1 are both valid once a light-map
// sampler exists, though both are null when no texture is bound to it.
void CustomMaterialUserData::CollectLightMapSets(const CMaterial& material)
{
    zanith::video::ITexture* lightMap = TextureOf(material, m_parameterIds[kLightMapSampler]);
    const char* name = lightMap ? lightMap->getName() : nullptr;
    const char* set = name ? std::strstr(name, "_set") : nullptr;
    // A name that ends with "_set" has no set digit to replace: the light map
    // serves both sets, as a name without "_set" does.
    if (!set || set[4] == '\0') {
        m_lightMapTextures.assign(2, TexturePtr(lightMap));
        return;
    }
    std::string variant(name);
    // Index of the character right after the first "_set". For "hall_set1.tga" the match is at 4,
    // so digit is 8 and the loop asks for "hall_set1.tga" and "hall_set2.tga"; only that one
    // character changes.
    const std::size_t digit = static_cast<std::size_t>(set - name) + 4;
    for (const char which : {'1', '2'}) {
        variant[digit] = which;
        TexturePtr texture = RegisteredTexture(*material.getMaterialRenderer(), variant);
        // A set whose texture is not registered falls back to the bound light map, so neither
        // entry is null here.
        m_lightMapTextures.push_back(texture ? texture : TexturePtr(lightMap));
    }
}

void CustomMaterialUserData::CollectTextureParameters(const CMaterial& material)
{
    const CMaterialRenderer& renderer = *material.getMaterialRenderer();
    for (std::uint16_t id = 0; id < renderer.getParameterCount(); ++id) {
        const zanith::video::SShaderParameterDef* def = renderer.getParameterDef(id);
        // Only samplers can have a texture bound, so other parameter types are passed over before
        // the texture is queried.
        if (!def || !zanith::video::detail::SShaderParameterTypeInspection::isSampler(def->ValueType))
            continue;
        zanith::video::ITexture* texture = TextureOf(material, id);
        const char* name = texture ? texture->getName() : nullptr;
        if (!name || !*name)
            continue;
        // The sequence test comes first, so a name it accepts is not compared with the reserved
        // names. Those comparisons ignore case.
        if (IsTextureSequenceName(name)) {
            m_sequences.emplace_back(id, texture);
        } else if (strcasecmp(name, s_waterNormalsTexture) == 0) {
            m_waterNormalParameters.push_back(id);
            m_hasReservedTextures = true;
        } else if (strcasecmp(name, s_levelCubeTexture) == 0) {
            m_levelCubeParameters.push_back(id);
            m_hasReservedTextures = true;
        }
    }
}

bool CustomMaterialUserData::UsesGeneratedWaterNormals() const
{
    // Either sign is enough: the reserved texture bound to some sampler, whatever its name, or a
    // renderer that has one of the two named parameters.
    return !m_waterNormalParameters.empty() || m_parameterIds[kGeneratedWaterNormals] != kNoParameter ||
           m_parameterIds[kGeneratedWaterNormalsLow] != kNoParameter;
}

bool CustomMaterialUserData::SetNodeAt(std::uint32_t byteOffset, zanith::scene::ISceneNode* node)
{
    if (byteOffset != kIrradianceCentreOffset)
        return false;
    // Stored as a plain pointer without a reference, so it must be cleared or replaced before the
    // node is destroyed.
    m_irradianceCentre = node;
    return true;
}

void CustomMaterialUserData::LoadCollisionMaterialTexture(std::int32_t resourceIndex)
{
    // The assignment lets go of the map held before, even when the new one turns out to be null.
    m_collisionMaterialTexture = CollisionMaterialTexture::Get(resourceIndex);
}

bool CustomMaterialUserData::HasCollisionMaterial() const
{
    // Only -1 means no id, so id 0 counts as a collision material.
    return m_collisionMaterialId != -1 || m_collisionMaterialTexture != nullptr;
}

CustomMaterialUserData* CustomMaterialUserData::Of(CMaterial& material)
{
    // Missing data is tested apart from the cast, since both cases would give null; this way user
    // data of another kind is left in place and not replaced.
    if (!material.getUserData())
        return AttachCustomMaterialUserData(material);
    return dynamic_cast<CustomMaterialUserData*>(material.getUserData());
}

CustomMaterialUserData* AttachCustomMaterialUserData(CMaterial& material)
{
    auto* data = new CustomMaterialUserData(&material);
    // The material grabs the new data (count 1) and drops the one it had.
    material.setUserData(data);
    // The pointer is borrowed: it stays good only while the material, or another holder, keeps its
    // reference.
    return data;
}
