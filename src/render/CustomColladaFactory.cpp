/*
 * Turns records of a Collada database into the game's textures, materials, meshes and scene nodes,
 * steering the engine's base factory by the loading mode and the active performance profile. Some
 * steps rewrite the loaded records or set member flags first and then call the base class, so the
 * base builds from the changed data. Flags raised for a particle emitter wait for the next
 * createMaterial call, which uses and clears them; the alpha-test flag lasts only for the base
 * call inside createMaterial, where getShaderHeader can see it. Names of nodes, materials and
 * textures carry much of the control: prefixes and substrings decide what is dropped, which
 * technique is chosen and which depth offset applies.
 */
#include "render/CustomColladaFactory.h"

#include <cmath>
#include <cstring>

#include "level/CustomSceneManager.h"
#include "records/PerformanceProfile.h"
#include "render/CustomMaterialUserData.h"
#include "render/DelayedSceneNode.h"
#include "render/FlareBillboardSceneNode.h"
#include "render/LoadedRecordWrites.h"
#include "render/RemappableBoneSceneNode.h"
#include "services/GameServices.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CMesh.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/collada/addEffects.h"
#include "zanith/video/gl/CCommonGLDriverBase.h"
#include "zanith/IDevice.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/texture/ITexture.h"

namespace {

// Defined ahead of CustomColladaFactory::factory, which is set to its address further down.
CustomColladaFactory s_gameFactory;

// Null text counts as no match, so strings read from records can be passed in unchecked. The match
// is case-sensitive and may lie anywhere in the text; part must not be null.
bool CustomColladaFactoryContains(const char* text, const char* part)
{
    return text && std::strstr(text, part) != nullptr;
}

// Compares only as many characters as the prefix has: "l0_" tests three, so "l0_rock" matches and
// "l0" does not. Null text never matches.
bool CustomColladaFactoryStartsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Asks for the profile on each call instead of keeping the answer, so a changed profile counts
// from the next test on.
bool CustomColladaFactoryFlag(int flag) { return CustomColladaFactory::ActiveProfile().Flag(flag); }

// A common-profile effect's first pass: the first pass record of its first
// technique (the effect's block at 56 holds the technique table, each entry
// leading to its pass records of 116 bytes).
zanith::res::SRecord FirstPass(const zanith::res::SRecord& effect)
{
    const zanith::res::SRecordTable techniques = effect.advance(56).table(0, 12);
    const zanith::res::SRecord technique = techniques[0];
    // Without a technique, or with a pass count of zero, the answer is an empty record; callers
    // must cope with one.
    if (!technique || technique.u32(4) == 0)
        return zanith::res::SRecord();
    return technique.relative(8, 116);
}

// Blending is on (bit 19 of the render-state word at block offset 12) with
// factors other than source ONE and destination ZERO for colour and alpha.
bool BlendsTransparently(const zanith::res::SRecord& pass)
{
    const zanith::res::SRecord states = pass.advance(28, 16);
    // An empty pass ends up here too and counts as not blending, which gives such an effect the
    // opaque name.
    if (!states || !(states.u32(12) & (1u << 19)))
        return false;
    // Four factors of four bits each. With blending on, 0x0101 still counts as opaque, since
    // source times one plus destination times zero is just the source; 0x0111 differs in one
    // factor and counts as transparent.
    const std::uint32_t factors = states.u32(0) & 0xFFFFu;
    // Source colour ONE, destination colour ZERO, source alpha ONE, destination alpha ZERO.
    return factors != 0x0101u;
}

// Database value type of a 2D sampler parameter.
constexpr std::uint32_t kSamplerValueType = 13;
// A first-profile technique record embeds its first pass this far in; a
// pass's render states start at 28 (the word before them opens with a 4-bit
// field), their blend and depth word 12 further.
constexpr std::uint32_t kEmbeddedPass = 112;
constexpr std::uint32_t kPassStates = 28;
// 28 + 12 = 40 bytes from the start of a pass; inside a first-profile technique record the same
// word lies at 112 + 40 = 152.
constexpr std::uint32_t kPassStatesWord = kPassStates + 12;
// Parameter semantic of the alpha reference.
constexpr std::uint8_t kAlphaReferenceSemantic = 12;

// The render-state word of an alpha-tested opaque pass: blending (bit 19)
// off, depth function (bits 12 to 14) 3, depth writes (bit 23) on; the other
// bits stay.
void MakeOpaqueAlphaTested(const zanith::res::SRecord& pass, std::uint32_t word)
{
    // Reads, changes and writes back one word. A word of 0x00080000 (blending only) loses bit 19,
    // gains 0x3000 for the depth function and 0x800000 for depth writes, and ends as 0x00803000. A
    // second run gives the same word, so an effect shared by several materials may pass through
    // here repeatedly.
    std::uint32_t value = pass.u32(word);
    value &= ~(1u << 19);
    // The old three bits go first; setting 3 over an old 4 without clearing would give 7.
    value = (value & ~(7u << 12)) | (3u << 12);
    value |= 1u << 23;
    WriteRecordU32(pass, word, value);
}

// Returns a copy of the name, or an empty string when the technique has no entry or no name, so
// callers can search the result without a null test.
std::string CustomColladaFactoryTechniqueName(const zanith::video::CMaterialRenderer& renderer, std::uint8_t technique)
{
    const zanith::video::STechnique* entry = renderer.getTechnique(technique);
    const char* name = entry ? entry->Name.c_str() : nullptr;
    return name ? name : "";
}

std::uint8_t TechniqueId(const zanith::video::CMaterialRenderer& renderer, const char* name)
{
    return renderer.getTechniqueID(zanith::core::SSharedString::acquire(name, false));
}

// A renderer answers InvalidTechnique for a name it does not have; callers use this to try one
// name after another.
bool HasTechnique(const zanith::video::CMaterialRenderer& renderer, const char* name)
{
    return TechniqueId(renderer, name) != zanith::video::CMaterialRenderer::InvalidTechnique;
}

// The float parameter of the first name (else the second) times scale.
void ScaleDistance(zanith::video::CMaterial& material, const char* name, const char* fallback, float scale)
{
    // The renderer is used without a null test: ApplyMaterialRules has already returned when there
    // is none.
    const zanith::video::CMaterialRenderer& renderer = *material.getMaterialRenderer();
    std::uint16_t id = renderer.getParameterID(name);
    if (id == zanith::video::CMaterialRenderer::InvalidParameter)
        id = renderer.getParameterID(fallback);
    // Scales the value the material holds now, so the step must run once per material: 10 at a
    // scale of 0.5 becomes 5, and a second run would make it 2.5. If neither name exists, or the
    // value cannot be read as a float, nothing is written.
    float value = 0.0f;
    if (id != zanith::video::CMaterialRenderer::InvalidParameter && material.getParameterCvt(id, 0u, value))
        material.setParameterCvt(id, 0u, value * scale);
}

// The level scene manager of the application's engine device; null without one.
CustomSceneManager* DeviceSceneManager()
{
    // The cast also gives null when the device runs a scene manager of another type, so callers
    // must test the result even when a device exists.
    zanith::IDevice* device = GameServices::CurrentDevice();
    return device ? dynamic_cast<CustomSceneManager*>(device->getSceneManager()) : nullptr;
}

// Keeps the vertex and fragment headers in step. The lines passed in begin with a line break,
// because a preprocessor directive must start on a line of its own whatever the header ended with.
void AppendToBoth(std::string& vertexHeader, std::string& fragmentHeader, const char* line)
{
    vertexHeader += line;
    fragmentHeader += line;
}

bool DriverHasShadowSamplers()
{
    zanith::video::IVideoDriver* driver = GameServices::CurrentDriver();
    if (!driver || driver->getDriverTypeCode() == 0)
        return false;
    // A driver that is not built on the common GL base fails the cast and is reported as having no
    // shadow samplers.
    const auto* gl = dynamic_cast<const zanith::video::CCommonGLDriverBase*>(driver);
    return gl && gl->hasExtension("GL_EXT_shadow_samplers");
}

} // namespace

CustomColladaFactory* CustomColladaFactory::factory = &s_gameFactory;

// The mode stack starts with 0, which holds until another mode is pushed.
CustomColladaFactory::CustomColladaFactory() { m_modes.push_back(0); }

CustomColladaFactory::~CustomColladaFactory() = default;

void CustomColladaFactory::PopLoadingMode()
{
    // Popping an empty stack does nothing. Once the last mode is gone, a new deque takes the place
    // of the old one.
    if (!m_modes.empty())
        m_modes.pop_back();
    if (m_modes.empty())
        m_modes = std::deque<std::int32_t>();
}

const Structs::PerformanceProfile& CustomColladaFactory::ActiveProfile()
{
    // The fallback is static so that the returned reference stays valid after the call; without a
    // profile the flags and values come from a default-built one.
    static const Structs::PerformanceProfile s_none;
    const Structs::PerformanceProfile* profile = GameServices::Profile();
    return profile ? *profile : s_none;
}

bool CustomColladaFactory::IsMatchHost()
{
    const GameServices* services = GameServices::Get();
    return services && services->IsMatchHost();
}

boost::intrusive_ptr<zanith::video::ITexture>
CustomColladaFactory::loadTexture(const zanith::collada::CColladaDatabase& database,
                                  zanith::video::IVideoDriver* driver, const zanith::res::SRecord& image)
{
    if (GameServices* services = GameServices::Get())
        services->PumpWhileLoading();
    // Must come before the base call, which reads the image record: the name at offset 8 is
    // changed in the record itself, so the base sees it in lower case.
    LowerCaseRecordString(image, 8);
    boost::intrusive_ptr<zanith::video::ITexture> texture = CColladaFactory::loadTexture(database, driver, image);
    SetupLoadedTexture(texture.get());
    return texture;
}

// Sets filtering and wrapping on the texture itself; overrideSamplerState later copies these
// values into the samplers. A null texture, from a failed load, is ignored.
void CustomColladaFactory::SetupLoadedTexture(zanith::video::ITexture* texture)
{
    if (!texture)
        return;
    texture->setMagFilter(zanith::video::ETF_LINEAR);
    const bool cube = texture->getType() == zanith::video::ETT_CUBE_MAP;
    // Clamping all three axes keeps filtering at a face's border from taking texels from the
    // opposite edge, which would show as seams between the faces.
    if (cube)
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            texture->setWrap(axis, zanith::video::ETC_CLAMP_TO_EDGE);
    // A mipmap filter is set only where there is more than one level; in OpenGL a texture whose
    // filter expects missing levels can count as incomplete.
    if (texture->getLevelCount() > 1) {
        texture->setMinFilter(zanith::video::ETF_LINEAR_MIPMAP_LINEAR);
        // An anisotropy of 1 means none. Cube maps and textures of a single level keep the value
        // they had.
        if (!cube && CustomColladaFactoryFlag(kAnisotropyOffFlag))
            texture->setAnisotropy(1.0f);
    } else {
        texture->setMinFilter(zanith::video::ETF_LINEAR);
    }
}

void CustomColladaFactory::getEffectLibraries(const zanith::collada::CColladaDatabase&,
                                              const zanith::res::SRecord& effect,
                                              zanith::collada::SEffectSourceList& sources)
{
    zanith::collada::addEffects(sources, "ShadowMap.bsdb");
    if (CustomColladaFactoryContains(effect.string(4), "ProfileCOMMON"))
        zanith::collada::addEffects(sources, "ProfileCommonAdditionals.bsdb");
}

// Builds the name under which a renderer is known, so that variants of one common-profile effect
// get different names. In mode 1, with a light map and real blending, "Rock-ProfileCOMMON" becomes
// "Rock-ProfileCOMMON_Static__Lightmap__Transparent_". Other effects keep their plain name, and a
// null name gives an empty string.
std::string CustomColladaFactory::getMaterialRendererName(const zanith::collada::CColladaDatabase& database,
                                                          const char* effectName, const char*)
{
    std::string name = effectName ? effectName : "";
    if (!CustomColladaFactoryContains(effectName, "ProfileCOMMON"))
        return name;
    if (GetLoadingMode() == 1)
        name += "_Static_";
    // An effect without passes has no shader text and no blending: opaque.
    const zanith::res::SRecord pass = FirstPass(database.findEffect(effectName));
    if (CustomColladaFactoryContains(pass.string(12), "#define LIGHTMAP"))
        name += "_Lightmap_";
    name += BlendsTransparently(pass) ? "_Transparent_" : "_Opaque_";
    return name;
}

// Fills the sampler from the texture: wrapping for the three axes, then the minifying and the
// magnifying filter, in that order. What SetupLoadedTexture chose thus replaces the values handed
// in; without a texture the sampler stays as it came.
void CustomColladaFactory::overrideSamplerState(const zanith::collada::CColladaDatabase&,
                                                zanith::video::ITexture* texture, SSamplerOverride& sampler)
{
    if (!texture)
        return;
    sampler.Values[0] = texture->getWrap(0);
    sampler.Values[1] = texture->getWrap(1);
    sampler.Values[2] = texture->getWrap(2);
    sampler.Values[3] = texture->getMinFilter();
    sampler.Values[4] = texture->getMagFilter();
}

// Returns the index of the row whose name is exactly "HighEnd" or "LowEnd", as the profile asks.
// Without such a row, or with an empty table, the first technique is used.
std::uint32_t CustomColladaFactory::selectTechnique(const zanith::collada::CColladaDatabase&,
                                                    const zanith::res::SRecord&, const zanith::res::SRecord& selection)
{
    const char* wanted = CustomColladaFactoryFlag(kHighEndFlag) ? "HighEnd" : "LowEnd";
    const zanith::res::SRecordTable rows = selection.table(0x18, 4);
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        const char* name = rows[i].string(0);
        if (name && std::strcmp(name, wanted) == 0)
            return i;
    }
    return 0;
}

boost::intrusive_ptr<zanith::video::CMaterial>
CustomColladaFactory::createMaterial(const zanith::collada::CColladaDatabase& database,
                                     zanith::video::IVideoDriver* driver, const zanith::res::SRecord& material,
                                     zanith::collada::CRootSceneNode* root)
{
    // A material the scene already made had its rules and user data then:
    // running them again would re-choose its technique from the one they
    // chose and drop what its user data has gathered since.
    if (root && material)
        if (boost::intrusive_ptr<zanith::video::CMaterial> made = root->findMaterial(material.string(0))) {
            // The flags describe one material only, so they are cleared on this way out as well;
            // left set, they would change the next material created.
            m_softMaterial = m_facingMaterial = m_alphaTest = m_adjust = false;
            return made;
        }
    // Runs before the base call because it rewrites the effect's pass records, from which the base
    // then builds the material.
    const bool oneBit = ApplyOneBitAlphaTest(database, material);
    if (oneBit)
        m_alphaTest = true;
    // With soft particles off in the profile the request is dropped here, before the rules look at
    // it; a facing request stays in force.
    if (!CustomColladaFactoryFlag(kSoftParticlesFlag))
        m_softMaterial = false;
    boost::intrusive_ptr<zanith::video::CMaterial> result =
        CColladaFactory::createMaterial(database, driver, material, root);
    // Must run before the flags are cleared below, since the rules read the soft and facing flags.
    if (result)
        ApplyMaterialRules(*result, oneBit);
    m_softMaterial = m_facingMaterial = m_alphaTest = m_adjust = false;
    if (!result)
        return result;
    // Attached after the rules, when the technique is settled. The water manager, if the material
    // needs one, is ensured before the scene prepares the material.
    const CustomMaterialUserData* data = AttachCustomMaterialUserData(*result);
    if (CustomSceneManager* scene = DeviceSceneManager()) {
        if (data->UsesGeneratedWaterNormals())
            scene->EnsureWaterManager();
        scene->PrepareMaterial(result, nullptr);
    }
    return result;
}

// Looks for a sampler whose image name contains "1bit" and, if there is one, turns the effect's
// passes into opaque alpha-tested ones. The writes go into the effect's record, so they are not
// confined to this material. The result tells createMaterial to define ALPHATEST and to set the
// alpha reference.
bool CustomColladaFactory::ApplyOneBitAlphaTest(const zanith::collada::CColladaDatabase& database,
                                                const zanith::res::SRecord& material)
{
    if (!material)
        return false;
    const zanith::res::SRecordTable parameters = material.table(16, 24);
    bool found = false;
    for (std::uint32_t i = 0; i < parameters.size() && !found; ++i) {
        const zanith::res::SRecord parameter = parameters[i];
        // The type is tested first, because only a sampler parameter's value may be followed to an
        // image.
        if (parameter.u32(8) != kSamplerValueType)
            continue;
        const zanith::res::SRecord image = database.getSamplerImage(parameter.relative(20, 4));
        found = CustomColladaFactoryContains(image.string(8), "1bit");
    }
    if (!found)
        return false;
    const zanith::res::SRecord effect = database.getMaterialEffect(material);
    // The first profile: the pass embedded in each technique record.
    const zanith::res::SRecordTable techniques = effect.table(8, 12);
    for (std::uint32_t i = 0; i < techniques.size(); ++i) {
        // Asks for 112 + 40 + 4 = 156 bytes, enough to cover the last word written below, at
        // offset 152.
        const zanith::res::SRecord pass = techniques[i].relative(8, kEmbeddedPass + kPassStatesWord + 4);
        if (!pass)
            continue;
        const std::uint32_t field = kEmbeddedPass + kPassStates - 4;
        // Replaces only the low four bits, at offset 112 + 28 - 4 = 136: a word of 0x125 becomes
        // 0x129.
        WriteRecordU32(pass, field, (pass.u32(field) & ~0xFu) | 9u);
        MakeOpaqueAlphaTested(pass, kEmbeddedPass + kPassStatesWord);
    }
    // The programmable profile: each technique's first pass.
    const zanith::res::SRecordTable passes = effect.table(56, 12);
    for (std::uint32_t i = 0; i < passes.size(); ++i)
        if (const zanith::res::SRecord pass = passes[i].relative(8, kPassStatesWord + 4))
            MakeOpaqueAlphaTested(pass, kPassStatesWord);
    return true;
}

// Settles what the base factory leaves open: the technique, the fade distances, the polygon offset
// and the alpha reference. Technique, distances and reference are set on this material, but the
// offsets go to the renderer it shares with others.
void CustomColladaFactory::ApplyMaterialRules(zanith::video::CMaterial& material, bool oneBit) const
{
    zanith::video::CMaterialRenderer* renderer = material.getMaterialRenderer().get();
    if (!renderer)
        return;
    const char* materialName = material.getName().c_str();
    // Copied before any technique is set, since the facing names are built from the technique the
    // material came with.
    const std::string current = CustomColladaFactoryTechniqueName(*renderer, material.getBaseTechnique());
    const char* candidate = nullptr;
    std::string facing;
    // For a technique "glow" this tries "glow_Facing", then "_glow_Facing", and falls back to
    // "lighting". The returned pointer may lead into the string facing, which is declared outside
    // the lambda so that it still lives when the name is looked up below.
    auto facingRule = [&]() -> const char* {
        facing = current + "_Facing";
        if (HasTechnique(*renderer, facing.c_str()))
            return facing.c_str();
        facing = "_" + current + "_Facing";
        return HasTechnique(*renderer, facing.c_str()) ? facing.c_str() : "lighting";
    };
    // The first matching case wins, so point-light and hardware-skin techniques go to "Default"
    // whatever the flags say. For soft materials the name must contain "_Soft" too: without it a
    // soft and facing material is treated as merely facing, and a soft one gets "lighting".
    if (CustomColladaFactoryContains(current.c_str(), "PointLight") ||
        CustomColladaFactoryContains(current.c_str(), "HardwareSkin"))
        candidate = "Default";
    else if (m_softMaterial && m_facingMaterial)
        candidate = !CustomColladaFactoryContains(materialName, "_Soft")           ? facingRule()
                    : HasTechnique(*renderer, "SoftFacing") ? "SoftFacing"
                                                            : "Soft";
    else if (m_softMaterial)
        candidate = CustomColladaFactoryContains(materialName, "_Soft") ? "Soft" : "lighting";
    else if (m_facingMaterial)
        candidate = facingRule();
    else
        candidate = "lighting";
    const std::uint8_t technique = TechniqueId(*renderer, candidate);
    // A renderer that lacks the candidate leaves the material on the technique it had.
    if (technique != zanith::video::CMaterialRenderer::InvalidTechnique)
        material.setTechnique(technique);

    // A profile without a usable scale leaves the distances as they are:
    // neither a zero nor its inverse may reach the shaders.
    float scale = ActiveProfile().Value(kFadeScaleValue);
    // The name is read again because setTechnique may have changed it. At a scale of 0.5 a
    // distance of 100 becomes 50, or 200 under an InvertFade technique, where the scale turns into
    // 2. A scale of 0 inverts to infinity and is refused by the test below.
    if (CustomColladaFactoryContains(CustomColladaFactoryTechniqueName(*renderer, material.getBaseTechnique()).c_str(),
                                     "InvertFade"))
        scale = 1.0f / scale;
    if (std::isfinite(scale) && scale > 0.0f) {
        ScaleDistance(material, "minDetailDistance", "minFadeDistance", scale);
        ScaleDistance(material, "maxDetailDistance", "maxFadeDistance", scale);
    }

    // A factor of zero means that no offset name matched, and the renderer is left alone. In
    // OpenGL negative offsets pull a surface towards the viewer, so it wins the depth test against
    // a coplanar one; the three names differ in how strongly.
    float factor = 0.0f;
    float units = 0.0f;
    if (CustomColladaFactoryContains(materialName, "_LowOffset")) {
        factor = -0.5f;
        units = -1.0f;
    } else if (CustomColladaFactoryContains(materialName, "_MediumOffset")) {
        factor = -1.0f;
        units = -2.0f;
    } else if (CustomColladaFactoryContains(materialName, "_HighOffset")) {
        factor = -2.0f;
        units = -4.0f;
    }
    if (factor != 0.0f) {
        // The renderer is shared: the offsets hold for every material of it.
        for (std::uint8_t t = 0; t < renderer->getTechniqueCount(); ++t) {
            const zanith::video::STechnique* entry = renderer->getTechnique(t);
            if (!entry || entry->PassCount == 0 || !entry->Passes)
                continue;
            // Works on a copy, so that setRenderState can compare it with the state in place. Only
            // the first pass of each technique gets the offset.
            zanith::video::detail::renderpass::SRenderState states = entry->Passes[0].RenderStates;
            states.set(zanith::video::detail::renderpass::SRenderState::PolygonOffsetFillEnable, 1);
            states.PolygonOffsetFactor = factor;
            states.PolygonOffsetUnits = units;
            // Marks the pass changed only when something differs.
            renderer->setRenderState(t, 0, states);
        }
    }

    if (oneBit) {
        // Found by semantic, so the parameter's name does not matter. One-bit alpha is either 0 or
        // 1, and 0.5 parts the two; a renderer without the parameter is left as it is.
        const std::uint16_t reference = renderer->getParameterIDBySemantic(kAlphaReferenceSemantic);
        if (reference != zanith::video::CMaterialRenderer::InvalidParameter)
            material.setParameterCvt(reference, 0u, 0.5f);
    }
}

// Controllers, modular skins and extra buffers all get the same configuration, whatever their
// records say.
CustomColladaFactory::SSkinnedBufferConfig
CustomColladaFactory::getControllerBufferConfig(const zanith::collada::CColladaDatabase&, const zanith::res::SRecord&)
{
    return SSkinnedBufferConfig{4, 1, true};
}

CustomColladaFactory::SSkinnedBufferConfig
CustomColladaFactory::getModularSkinBufferConfig(const zanith::collada::CColladaDatabase&, const zanith::res::SRecord&)
{
    return SSkinnedBufferConfig{4, 1, true};
}

CustomColladaFactory::SSkinnedBufferConfig
CustomColladaFactory::getExtraBufferConfig(const zanith::collada::CColladaDatabase&, const zanith::res::SRecord&)
{
    return SSkinnedBufferConfig{4, 1, true};
}

// False needs both a mode other than 1 and the static buffer flag. getModularSkinBufferSwitch
// applies the same rule.
bool CustomColladaFactory::getControllerBufferSwitch(const zanith::collada::CColladaDatabase&,
                                                     const zanith::res::SRecord&)
{
    return GetLoadingMode() == 1 || !CustomColladaFactoryFlag(kStaticBufferFlag);
}

bool CustomColladaFactory::getModularSkinBufferSwitch(const zanith::collada::CColladaDatabase&,
                                                      const zanith::res::SRecord&)
{
    return GetLoadingMode() == 1 || !CustomColladaFactoryFlag(kStaticBufferFlag);
}

bool CustomColladaFactory::getEmitterBufferSwitch(const zanith::collada::CColladaDatabase&, const zanith::res::SRecord&)
{
    return true;
}

bool CustomColladaFactory::mergeSingleInstanceNodes(const zanith::collada::CColladaDatabase&,
                                                    const zanith::res::SRecord&)
{
    return false;
}

CustomColladaFactory::MeshPtr CustomColladaFactory::createMesh(const zanith::collada::CColladaDatabase& database,
                                                               zanith::video::IVideoDriver* driver,
                                                               const zanith::res::SRecord& geometry)
{
    if (!geometry)
        return nullptr;
    // m_particleMesh is set only while an emitter is being created, so meshes made during that
    // time get no flags and others get kMeshFlags.
    return new zanith::collada::CMesh(database, driver, geometry, getMeshVertexBufferConfig(database, geometry),
                                      getMeshIndexBufferConfig(database, geometry),
                                      useSharedMeshBuffers(database, geometry), m_particleMesh ? 0u : kMeshFlags);
}

// Decides by name, loading mode and profile what becomes of a node. It can be dropped (null), kept
// without its content (skipContent set), or built as a plain, delayed or remappable node. The
// tests run in order and the first that applies decides.
boost::intrusive_ptr<zanith::collada::CSceneNode>
CustomColladaFactory::createSceneNode(const zanith::collada::CColladaDatabase& database,
                                      const zanith::res::SRecord& node, bool* skipContent)
{
    if (GameServices* services = GameServices::Get())
        services->PumpWhileLoading();
    const char* name = node.string(4);
    const char* id = node.string(0);
    const std::int32_t mode = GetLoadingMode();
    const bool fullDetail = CustomColladaFactoryFlag(kFullDetailFlag);
    // Still builds the node itself, so its place in the tree remains, but tells the caller to
    // leave out what it contains.
    auto skipped = [&]() {
        if (skipContent)
            *skipContent = true;
        return CColladaFactory::createSceneNode(database, node, skipContent);
    };

    // The detail prefixes count only outside modes 2 and 4 and below full detail. "l0_rock" is
    // dropped while "l0_skiff_a" stays; a match host also drops "l1_" nodes and, with its filter
    // on, keeps "l2_" nodes without content.
    if (mode != 2 && mode != 4 && !fullDetail) {
        if (CustomColladaFactoryStartsWith(name, "l0_") && !CustomColladaFactoryContains(name, "l0_skiff") &&
            !CustomColladaFactoryContains(name, "l0_civ_truck"))
            return nullptr;
        const bool host = IsMatchHost();
        if (host && CustomColladaFactoryStartsWith(name, "l1_"))
            return nullptr;
        if (host && m_hostDetailFilter && CustomColladaFactoryStartsWith(name, "l2_"))
            return skipped();
    }
    // Stands outside the block above, so it applies in modes 2 and 4 as well. Mode 1 keeps an
    // empty node where the others drop it.
    if (m_highDetailFilter && !fullDetail && CustomColladaFactoryContains(name, "HD"))
        return mode == 1 ? skipped() : nullptr;
    if (CustomColladaFactoryStartsWith(name, "Bone_"))
        return nullptr;
    const std::uint32_t children = node.u32(56);
    const std::uint32_t instances = node.u32(64);
    // Helper nodes go only when they have neither children nor instances; a pivot with children
    // must stay, because they hang from it.
    if (children == 0 && instances == 0 &&
        (CustomColladaFactoryContains(name, "_PIVOT") || CustomColladaFactoryContains(name, "Nub")))
        return nullptr;
    // Tests the id, not the name, and does not look at the instances: a childless box that has
    // some loses them but remains as a node.
    if (children == 0 && CustomColladaFactoryStartsWith(id, "Box"))
        return skipped();
    if (!m_delayedNodes)
        return CColladaFactory::createSceneNode(database, node, skipContent);

    // One instance of kind 2 or 3 is enough to make the whole node a delayed one. This comes
    // before the scope test, so a node that meets both conditions becomes a DelayedSceneNode.
    const zanith::res::SRecordTable entries = node.table(64, 8);
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t kind = entries[i].u32(0);
        if (kind == 2 || kind == 3) {
            if (skipContent)
                *skipContent = true;
            return new DelayedSceneNode(database, node);
        }
    }
    const char* scope = node.string(8);
    if (scope && *scope)
        return new RemappableBoneSceneNode(database, node);
    return CColladaFactory::createSceneNode(database, node, skipContent);
}

// Names containing "_flare_" get a flare node only at full detail and otherwise none at all. The
// sun glow must match its name exactly and is built at any detail; other billboards are left to
// the base factory.
CustomColladaFactory::NodePtr CustomColladaFactory::createBillboardSceneNode(
    const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& node)
{
    const char* name = node.string(4);
    NodePtr result;
    if (CustomColladaFactoryContains(name, "_flare_")) {
        if (!CustomColladaFactoryFlag(kFullDetailFlag))
            return nullptr;
        result = new FlareBillboardSceneNode(database, node, false);
    } else if (name && std::strcmp(name, "sunGlow_PIVOT") == 0) {
        result = new FlareBillboardSceneNode(database, node, true);
    } else {
        result = CColladaFactory::createBillboardSceneNode(database, node);
    }
    m_facingMaterial = false;
    return result;
}

// Prepares an emitter before the base factory reads it. A clear bit 0 in byte 92 asks for a soft
// material, and if there is also no text at offset 96, for a facing one; both requests wait in
// member flags until createMaterial takes them up.
void CustomColladaFactory::ApplyEmitterRecord(const zanith::res::SRecord& emitter)
{
    if (!emitter)
        return;
    if (!(emitter.u8(92) & 1)) {
        m_softMaterial = true;
        const char* text = emitter.relative(96).string(0);
        if (emitter.u32(96) == 0 || !text || !*text)
            m_facingMaterial = true;
    }
    // Changes the record itself: 18 is kept, while 19 and above become 9.
    if (emitter.u32(48) > 18)
        WriteRecordU32(emitter, 48, 9);
}

CustomColladaFactory::NodePtr CustomColladaFactory::createParticleSystemEmitterSceneNode(
    const zanith::collada::CColladaDatabase& database, zanith::video::IVideoDriver* driver,
    const zanith::res::SRecord& emitter, const zanith::res::SRecord& instance, zanith::collada::CRootSceneNode* root)
{
    // Must come first, since the base call reads the corrected record and may create materials
    // that depend on the flags set here. m_particleMesh is raised only around that call, for
    // createMesh to see.
    ApplyEmitterRecord(emitter);
    m_particleMesh = true;
    NodePtr node = CColladaFactory::createParticleSystemEmitterSceneNode(database, driver, emitter, instance, root);
    m_particleMesh = false;
    return node;
}

void CustomColladaFactory::getShaderHeader(const zanith::collada::CColladaDatabase& database,
                                           const zanith::res::SRecord& effect, const zanith::res::SRecord& technique,
                                           const zanith::res::SRecord& pass, std::string& vertexHeader,
                                           std::string& fragmentHeader)
{
    // The base text goes first, so that the #undef blocks at the end act on defines already made
    // in it.
    CColladaFactory::getShaderHeader(database, effect, technique, pass, vertexHeader, fragmentHeader);
    if (m_alphaTest)
        AppendToBoth(vertexHeader, fragmentHeader, "\n#define ALPHATEST");
    if (m_adjust)
        AppendToBoth(vertexHeader, fragmentHeader, "\n#define ADJUST");
    AppendToBoth(vertexHeader, fragmentHeader, "\n#define SCREEN_LANDSCAPE");
    AppendToBoth(vertexHeader, fragmentHeader, "\n#define GLOBAL_TONED");
    AppendToBoth(vertexHeader, fragmentHeader, "\n#define GLOBAL_FOG");
    if (DriverHasShadowSamplers())
        AppendToBoth(vertexHeader, fragmentHeader, "\n#define EXT_shadow_samplers");
    // The three refinements are added only together with SHADOWMAP; with shadow maps off their
    // flags have no effect.
    if (CustomColladaFactoryFlag(kShadowMapFlag)) {
        AppendToBoth(vertexHeader, fragmentHeader, "\n#define SHADOWMAP");
        if (CustomColladaFactoryFlag(kLispShadowFlag))
            AppendToBoth(vertexHeader, fragmentHeader, "\n#define SHADOWMAP_LISP");
        if (CustomColladaFactoryFlag(kShadowCullFadeFlag))
            AppendToBoth(vertexHeader, fragmentHeader, "\n#define SHADOWMAP_CULLFADE");
        if (CustomColladaFactoryFlag(kShadowBackClipFlag))
            AppendToBoth(vertexHeader, fragmentHeader, "\n#define SHADOWMAP_BACKCLIP");
    }
    if (CustomColladaFactoryFlag(kNormalMapDiffuseFlag))
        AppendToBoth(vertexHeader, fragmentHeader, "\n#define GLOBAL_NORMALMAPDIFFUSE");
    if (!CustomColladaFactoryFlag(kHighEndFlag)) {
        // The low-end shaders switch off what a material's own defines may have switched on.
        static const char* const s_lowEndOff[] = {"NORMALMAP", "REFLECTIONMAP", "SELFILLUMMAP", "SPECULARMAP",
                                                  "DIRTY",     "CUBE",          "BLENDMAP"};
        AppendToBoth(vertexHeader, fragmentHeader, "\n#define LOWEND");
        for (const char* feature : s_lowEndOff) {
            // For "CUBE" this gives "#ifdef CUBE", "#undef CUBE" and "#endif" on lines of their
            // own.
            const std::string block = std::string("\n#ifdef ") + feature + "\n\t#undef " + feature + "\n#endif";
            AppendToBoth(vertexHeader, fragmentHeader, block.c_str());
        }
    }
}
