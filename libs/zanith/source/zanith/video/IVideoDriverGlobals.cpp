// The driver's global material parameters: dynamic lights, scene ambient
// light, colour matrix, fog sets and frame-buffer samplers, and the mapping of
// pass parameters onto them.

#include "zanith/video/IVideoDriver.h"

#include "zanith/core/vector3d.h"
#include "zanith/os/Printer.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zanith {
namespace video {

namespace {

// Doubles as the result for a definition that maps to no global and as the mark of an id group
// that is not registered.
constexpr std::uint16_t NoId = 0xFFFF;
// Each fog set takes three parameters, so the fog group spans 12 consecutive ids.
constexpr std::uint32_t FogSets = 4;

// Index 2 with base "FogColor" gives "FogColor2". snprintf cuts a longer result to 63 characters
// instead of overrunning the buffer.
std::string indexedName(const char* base, std::uint32_t index)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%u", base, index);
    return name;
}

} // namespace

// Only the first id of the light, fog and frame-buffer groups is stored. resolveGlobalParameterID
// and releaseGlobalParameters compute the others by offset, so the order and number of add calls
// here must match their arithmetic.
void IVideoDriver::registerGlobalParameters()
{
    CGlobalMaterialParameterManager* g = m_globalParameters;
    if (!g)
        return;
    // Each group relies on consecutive ids for consecutive registrations.
    const auto add = [g](const std::string& name, std::uint8_t semantic, std::uint8_t valueType,
                         std::uint8_t subId = 0xFF) {
        const std::pair<std::uint16_t, bool> added = g->addParameter(name.c_str(), semantic, valueType, 1, subId);
        // Takes a reference on the id, the counterpart of the dropParameter calls in
        // releaseGlobalParameters. A failed add has no id to hold.
        if (added.first != NoId)
            g->grabParameter(added.first);
        return added;
    };

    for (std::uint32_t i = 0; i < m_limits.MaxDynamicLights; ++i) {
        const auto light = add(indexedName("DynamicLight", i), ESPT_LIGHT, ESPVT_LIGHT, static_cast<std::uint8_t>(i));
        if (i == 0)
            m_firstDynamicLightId = light.first;
        // The default is written only when addParameter reports true in its second result;
        // otherwise the parameter's value is left as it is.
        if (light.second)
            g->setParameter(light.first, 0, m_defaultLight);
    }
    m_sceneAmbientLightId = add("SceneAmbientLight", ESPT_SCENE_AMBIENT_LIGHT, ESPVT_COLORF).first;
    m_colorMatrixId = add("ColorMatrix", ESPT_COLOR_MATRIX, ESPVT_FLOAT4X4).first;
    // Colour, density and start/end are registered set by set, so set k begins at m_firstFogId +
    // 3k. The density of set 2 is therefore m_firstFogId + 7.
    for (std::uint32_t k = 0; k < FogSets; ++k) {
        const auto color = add(indexedName("FogColor", k), ESPT_FOG_COLOR, ESPVT_COLOR);
        if (k == 0)
            m_firstFogId = color.first;
        if (color.second)
            g->setParameter(color.first, 0, SColor(255, 0, 128, 255));
        const auto density = add(indexedName("FogDensity", k), ESPT_FOG_DENSITY, ESPVT_FLOAT);
        if (density.second)
            g->setParameter(density.first, 0, 1.0f);
        const auto startEnd = add(indexedName("FogStartEnd", k), ESPT_FOG_START_END, ESPVT_FLOAT3);
        if (startEnd.second)
            g->setParameter(startEnd.first, 0, core::vector3df(0.0f, 1.0f, 1.0f));
    }
    // Colour and depth alternate: pair k has its colour at m_firstFramebufferId + 2k and its depth
    // one id later.
    for (std::uint32_t k = 0; k < m_limits.FramebufferParameterPairs; ++k) {
        const auto color = add(indexedName("FramebufferColor", k), ESPT_FRAMEBUFFER_COLOR, ESPVT_SAMPLER2D);
        if (k == 0)
            m_firstFramebufferId = color.first;
        add(indexedName("FramebufferDepth", k), ESPT_FRAMEBUFFER_DEPTH, ESPVT_SAMPLER2D);
    }
}

void IVideoDriver::releaseGlobalParameters()
{
    CGlobalMaterialParameterManager* g = m_globalParameters;
    // Registration stores the first light id and this method resets it to NoId, so a second call
    // returns here and drops nothing twice.
    if (!g || !(m_flags & EF_OWNS_GLOBAL_PARAMETER_MANAGER) || m_firstDynamicLightId == NoId)
        return;
    // The limit must still be the one used at registration, since the ids are recomputed from it
    // and not read from a list.
    for (std::uint32_t i = 0; i < m_limits.MaxDynamicLights; ++i)
        g->dropParameter(static_cast<std::uint16_t>(m_firstDynamicLightId + i));
    m_firstDynamicLightId = NoId;
    m_dynamicLightCount = 0;
    g->dropParameter(m_sceneAmbientLightId);
    g->dropParameter(m_colorMatrixId);
    m_sceneAmbientLightId = NoId;
    m_colorMatrixId = NoId;
    if (m_firstFogId != NoId) {
        for (std::uint32_t i = 0; i < 3 * FogSets; ++i)
            g->dropParameter(static_cast<std::uint16_t>(m_firstFogId + i));
    }
    m_firstFogId = NoId;
    if (m_firstFramebufferId != NoId) {
        for (std::uint32_t i = 0; i < 2u * m_limits.FramebufferParameterPairs; ++i)
            g->dropParameter(static_cast<std::uint16_t>(m_firstFramebufferId + i));
    }
    m_firstFramebufferId = NoId;
}

// Turns a shader's parameter definition into a global id: fixed semantics by arithmetic on the
// stored first ids, other definitions by their name prefix. The result is NoId when neither
// applies.
std::uint16_t IVideoDriver::resolveGlobalParameterID(const SShaderParameterDef& d, std::uint8_t firstLightIndex,
                                                     std::uint32_t lights) const
{
    const std::uint32_t semantic = d.Type;
    if (semantic >= ESPT_LIGHT && semantic <= 47) {
        // Sub ids count from the shader's lowest light index, and the first `lights` of them
        // belong to the material instance. With firstLightIndex 2 and 3 lights, SubID 6 gives k =
        // 4, then 4 - 3 = 1, the second dynamic light. SubID 3 gives k = 1, which is below 3, so
        // it is logged and bound to dynamic light 0.
        std::uint32_t k = static_cast<std::uint8_t>(d.SubID - firstLightIndex);
        if (k < lights) {
            os::Printer::log("binding dynamic light with ID value less than IDs of lights in material instance",
                             d.getName(), 2);
            k = 0;
        } else {
            k -= lights;
        }
        return static_cast<std::uint16_t>(m_firstDynamicLightId + k);
    }
    // Relies on the three fog semantics being consecutive in registration order. Density with
    // SubID 2 gives 1 + 3 * 2 = 7, the offset it was registered at.
    if (semantic >= ESPT_FOG_COLOR && semantic <= ESPT_FOG_START_END)
        return static_cast<std::uint16_t>(m_firstFogId + (semantic - ESPT_FOG_COLOR) + 3u * d.SubID);
    if (semantic == ESPT_SCENE_AMBIENT_LIGHT)
        return m_sceneAmbientLightId;
    if (semantic == ESPT_COLOR_MATRIX)
        return m_colorMatrixId;
    if (semantic == ESPT_FRAMEBUFFER_COLOR || semantic == ESPT_FRAMEBUFFER_DEPTH)
        return static_cast<std::uint16_t>(m_firstFramebufferId + (semantic - ESPT_FRAMEBUFFER_COLOR) + 2u * d.SubID);
    static const char prefix[] = "global_";
    const char* name = d.getName();
    // The seven prefix characters are stripped, so "global_Wind" looks up or adds the global
    // "Wind". Resolving a name can thus add a parameter, and no reference is grabbed for it here.
    if (m_globalParameters && name && std::strncmp(name, prefix, sizeof prefix - 1) == 0)
        return m_globalParameters->addParameter(name + sizeof prefix - 1, d.Type, d.ValueType, d.ArraySize, d.SubID)
            .first;
    return NoId;
}

// Lights fill the slots in call order. Once MaxDynamicLights are in use, further lights are
// dropped without a message until resetDynamicLights is called.
void IVideoDriver::addDynamicLight(const boost::intrusive_ptr<CLight>& light)
{
    if (m_dynamicLightCount >= m_limits.MaxDynamicLights || !m_globalParameters)
        return;
    m_globalParameters->setParameter(static_cast<std::uint16_t>(m_firstDynamicLightId + m_dynamicLightCount), 0,
                                     light);
    ++m_dynamicLightCount;
}

boost::intrusive_ptr<CLight> IVideoDriver::getDynamicLight(std::uint32_t i) const
{
    boost::intrusive_ptr<CLight> light;
    // Tested against the lights added, not the limit, so an unused slot yields null and not the
    // default light.
    if (i < m_dynamicLightCount && m_globalParameters)
        m_globalParameters->getParameter(static_cast<std::uint16_t>(m_firstDynamicLightId + i), 0, light);
    return light;
}

void IVideoDriver::resetDynamicLights()
{
    if (m_globalParameters) {
        // Only the slots filled since the last reset need the default light put back.
        for (std::uint16_t i = 0; i < m_dynamicLightCount; ++i)
            m_globalParameters->setParameter(static_cast<std::uint16_t>(m_firstDynamicLightId + i), 0,
                                             m_defaultLight);
    }
    m_dynamicLightCount = 0;
}

// m_defaultLight must already point to a light. Its colours are all zero, so a light slot that
// holds it adds no colour of its own.
void IVideoDriver::initDefaultLight()
{
    CLight& light = *m_defaultLight;
    light.AmbientColor = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
    light.DiffuseColor = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
    light.SpecularColor = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
    light.Attenuation = core::vector3df(1.0f, 0.0f, 0.0f);
    light.InnerConeAngle = 0.0f;
    light.OuterConeAngle = 0.0f;
    light.setFalloff(0.0f);
    light.Type = ELT_AMBIENT;
    light.setCastShadows(false);
    // The attenuation and cone fields were written directly, so both tables are marked stale. The
    // OR keeps the other flags.
    light.setFlags(static_cast<std::uint8_t>(light.getFlags() | CLight::ELF_ATTENUATION_TABLE_STALE |
                                             CLight::ELF_SPOT_TABLE_STALE));
}

bool IVideoDriver::loadTechniqueMap(const char* path)
{
    io::IFileSystem* fileSystem = getFileSystem();
    // A null path or a missing file system ends in the same failure branch as a file that cannot
    // be opened.
    boost::intrusive_ptr<io::IReadFile> file = fileSystem && path ? fileSystem->createAndOpenFile(path) : nullptr;
    if (!file) {
        os::Printer::log("Could not open technique map file", path ? path : "", 3);
        return false;
    }
    return setTechniqueMap(file);
}

bool IVideoDriver::setTechniqueMap(const boost::intrusive_ptr<io::IReadFile>& file)
{
    if (!file || !m_materialRendererManager || !m_materialRendererManager->loadTechniqueMaps(file))
        return false;
    // Reached only after a successful load, so a failed one leaves the current technique map
    // selection alone. unloadTechniqueMaps passes the same value.
    setCurrentTechniqueMap(0xFFFFFFFFu);
    return true;
}

void IVideoDriver::unloadTechniqueMaps()
{
    if (m_materialRendererManager)
        m_materialRendererManager->unloadTechniqueMaps();
    setCurrentTechniqueMap(0xFFFFFFFFu);
}

} // namespace video
} // namespace zanith
