/*
 * Draws a full-screen effect from a captured scene in up to five quad passes: two colour
 * reductions, the composition and two depth reductions. Init reads the screen size first, since
 * the shared targets, quads and viewports are all derived from it; Reinit repeats this after a
 * size change. Per frame, BeginCapture pushes the capture target, the scene is drawn, and Render
 * pops the target and runs the passes, a later pass reading an earlier one's result through the
 * static textures. Effects have these textures in common and count their holders. Pieces that
 * could not be made stay null, and their pass is skipped.
 */
#include "render/DecimatedEffect.h"

#include <cstdio>
#include <cstring>

#include "Memory/CustomAlloc.h"
#include "render/CustomColladaFactory.h"
#include "render/QuadStrip.h"
#include "render/RgbaTextureDesc.h"
#include "records/PerformanceProfile.h"
#include "graphics/PostEffects.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/core/SSharedString.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

using zanith::video::CMaterial;
using zanith::video::CMaterialRenderer;
using zanith::video::IRenderTarget;
using zanith::video::ITexture;
using zanith::video::IVideoDriver;

// Index 0 is the half-size level, index 1 the quarter-size one. The getters hand these out as
// plain pointers, which may dangle after a Reinit or the last release, so fetch them anew for each
// use.
boost::intrusive_ptr<IRenderTarget> DecimatedEffect::s_resizedTarget[2];
boost::intrusive_ptr<ITexture> DecimatedEffect::s_resizedColorTexture[2];
boost::intrusive_ptr<IRenderTarget> DecimatedEffect::s_resizedDepthTarget[2];
boost::intrusive_ptr<ITexture> DecimatedEffect::s_resizedDepthTexture[2];
// These count effects, not textures: each effect adds at most one, in step with its
// m_holdsTargets. The depth count covers only the effects with a depth chain.
std::int32_t DecimatedEffect::s_colorRefCount = 0;
std::int32_t DecimatedEffect::s_depthRefCount = 0;

namespace {

// Driver feature bits: bit 0 is switched off while the shared targets are
// made, bit 1 is 2D batching.
constexpr std::uint32_t kDecimatedEffectCreationFeature = 1;
constexpr std::uint32_t kDecimatedEffectBatchingFeature = 2;
constexpr std::uint32_t kDecimatedEffectClearDepth = 2;
constexpr std::uint32_t kDecimatedEffectMapWrite = 1;
constexpr std::uint32_t kDecimatedEffectBindUpload = 3;

// One shared level: a texture registered under the name, marked as freshly
// made, with linear filters, attached to a new render target.
bool CreateLevel(IVideoDriver& driver, const char* format, std::uint32_t stamp, std::uint32_t level,
                 std::uint32_t width, std::uint32_t height, bool clear, boost::intrusive_ptr<ITexture>& texture,
                 boost::intrusive_ptr<IRenderTarget>& target)
{
    zanith::video::CTextureManager* textures = driver.getTextureManager();
    if (!textures)
        return false;
    char name[96];
    std::snprintf(name, sizeof name, format, stamp, level);
    // Drawn into through the render target.
    texture = textures->addTexture(name, RgbaTextureDesc(width, height, true), false).first;
    // The caller has emptied both pointers through ReleaseLevel, so after this failure the level
    // is wholly empty.
    if (!texture) {
        zanith::os::Printer::logf(3, "Cannot create the post-effect target %s", name);
        return false;
    }
    texture->getState().ResidentTime = zanith::os::Timer::TickCount;
    texture->getState().Flags |= ITexture::ETF_RESIDENT;
    texture->setMinFilter(zanith::video::ETF_LINEAR);
    texture->setMagFilter(zanith::video::ETF_LINEAR);
    if (clear)
        DecimatedEffect::ClearTexture(*texture);
    target = driver.createRenderTarget(zanith::video::EAAS_NONE);
    // The cast gives null both for a target that was not created and for one that takes no
    // attachments, so one test covers both. On failure only the target is dropped; Render looks at
    // the target, so it leaves that level out.
    auto* attachable = dynamic_cast<zanith::video::IMultipleRenderTarget*>(target.get());
    if (!attachable || !attachable->setTarget(zanith::video::EAT_COLOR, texture, 0, 0)) {
        zanith::os::Printer::logf(3, "Cannot attach the post-effect target %s", name);
        target.reset();
        return false;
    }
    return true;
}

void ReleaseLevel(IVideoDriver* driver, boost::intrusive_ptr<ITexture>& texture,
                  boost::intrusive_ptr<IRenderTarget>& target)
{
    // The target goes first because the texture is attached to it. Without a driver there is no
    // manager to hand the texture to, and only the reference held here is given up.
    target.reset();
    if (!texture)
        return;
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    if (textures)
        textures->releaseTexture(texture);
    texture.reset();
}

} // namespace

void DecimatedEffect::ClearTexture(ITexture& texture)
{
    auto* texels = static_cast<std::uint8_t*>(texture.map(kDecimatedEffectMapWrite, 0, 0));
    // Nothing was mapped, so there is nothing to unmap either.
    if (!texels)
        return;
    const std::uint32_t width = texture.getWidth();
    const std::uint32_t height = texture.getHeight();
    // Rounded down to whole 32-bit texels. Rows are cleared one at a time, leaving the padding
    // between them alone, and the last row needs only its texels: 321x181 with a pitch of 1344
    // needs 1344 * 180 + 1284 = 243204 bytes. The test for a height above 0 comes first because
    // height - 1 would wrap around in unsigned arithmetic.
    const std::uint32_t pitch = texture.getPitch() & ~3u;
    // A pitch too small for a row of 32-bit texels would write past the
    // rows; such a texture keeps what it was created with.
    if (height > 0 && pitch >= width * 4 && texture.getLevelSize(0) >= pitch * (height - 1) + width * 4)
        for (std::uint32_t y = 0; y < height; ++y)
            std::memset(texels + static_cast<std::size_t>(y) * pitch, 0, static_cast<std::size_t>(width) * 4);
    texture.unmap();
}

DecimatedEffect::DecimatedEffect(PostEffects* manager, bool usesDepth, bool usesDepthChain)
    : m_manager(manager), m_usesDepth(usesDepth), m_usesDepthChain(usesDepthChain)
{
}

// An effect that still holds targets reaches the driver through m_manager here, so the manager
// must still be alive.
DecimatedEffect::~DecimatedEffect()
{
    ReleaseSharedTargets(false);
}

IVideoDriver* DecimatedEffect::Driver() const
{
    return m_manager ? m_manager->m_driver : nullptr;
}

// Read from the active profile at each call, so the answer can change while targets exist. Giving
// them back therefore goes by m_holdsTargets and not by this switch.
bool DecimatedEffect::UsesSharedTargets()
{
    return CustomColladaFactory::ActiveProfile().Flag(kSharedTargetsFlag);
}

std::int32_t DecimatedEffect::Quality()
{
    return CustomColladaFactory::ActiveProfile().Integer(kPostEffectQualityInteger);
}

IRenderTarget* DecimatedEffect::GetResizedTarget(std::uint32_t level)
{
    return level < 2 ? s_resizedTarget[level].get() : nullptr;
}

ITexture* DecimatedEffect::GetResizedColorTexture(std::uint32_t level)
{
    return level < 2 ? s_resizedColorTexture[level].get() : nullptr;
}

IRenderTarget* DecimatedEffect::GetResizedDepthTarget(std::uint32_t level)
{
    return level < 2 ? s_resizedDepthTarget[level].get() : nullptr;
}

ITexture* DecimatedEffect::GetResizedDepthTexture(std::uint32_t level)
{
    return level < 2 ? s_resizedDepthTexture[level].get() : nullptr;
}

// Takes the size of whatever target is current at the call, so Init and Reinit must run while the
// target to compose into is current. Without a driver or target the size is 0, and no targets or
// quads are built.
void DecimatedEffect::ReadSize()
{
    IVideoDriver* driver = Driver();
    const IRenderTarget* current = driver ? driver->getCurrentRenderTarget() : nullptr;
    m_width = current ? current->getWidth() : 0;
    m_height = current ? current->getHeight() : 0;
}

// Not to be called from a base constructor: LoadMaterials reaches the pure virtual GetStageNames.
void DecimatedEffect::Init()
{
    ReadSize();
    CreateSharedTargets(false);
    BuildStageQuads();
    LoadMaterials();
}

// The release clears m_holdsTargets, without which the creation would return at once. The count
// goes down and up again, say 2 to 1 to 2, so other holders stay counted; they find the new
// targets through the static pointers at their next draw.
void DecimatedEffect::Reinit()
{
    ReleaseSharedTargets(true);
    ReadSize();
    CreateSharedTargets(true);
    BuildStageQuads();
    LoadMaterials();
}

void DecimatedEffect::CreateSharedTargets(bool force)
{
    IVideoDriver* driver = Driver();
    // A screen without size gets no targets (their texel sizes would divide by 0).
    if (!UsesSharedTargets() || !driver || m_width <= 0 || m_height <= 0 || m_holdsTargets)
        return;
    // The former state is remembered and put back at the end, so a caller that had the feature off
    // keeps it off.
    const bool featureWasOn = driver->isFeatureEnabled(kDecimatedEffectCreationFeature);
    driver->setFeatureEnabled(kDecimatedEffectCreationFeature, false);
    // The time goes into the texture names, which keeps a later re-creation from asking for the
    // names of the earlier textures.
    const auto stamp = static_cast<std::uint32_t>(zanith::os::Timer::getRealTime());
    const auto w = static_cast<std::uint32_t>(m_width);
    const auto h = static_cast<std::uint32_t>(m_height);
    // Whole-number division plus 1: 1280x720 gives 641x361 and 321x181. The extra texel keeps a
    // side from becoming 0 on a tiny screen and leaves room for a size that does not divide
    // evenly.
    const std::uint32_t sizes[2][2] = {{w / 2 + 1, h / 2 + 1}, {w / 4 + 1, h / 4 + 1}};

    // Only the first holder or a forced call makes the textures; the others just add themselves to
    // the count below.
    if (s_colorRefCount == 0 || force) {
        for (std::uint32_t level = 0; level < 2; ++level) {
            ReleaseLevel(driver, s_resizedColorTexture[level], s_resizedTarget[level]);
            CreateLevel(*driver, "PostEffectDecimatedRenderTarget%u-%u", stamp, level, sizes[level][0],
                        sizes[level][1], true, s_resizedColorTexture[level], s_resizedTarget[level]);
        }
        if (s_resizedColorTexture[0])
            s_resizedColorTexture[0]->setAnisotropy(static_cast<float>(m_maxAnisotropy));
    }
    // Counted even if a level could not be made, so that the release, which goes by
    // m_holdsTargets, always finds a matching count.
    ++s_colorRefCount;
    if (m_usesDepthChain) {
        if (s_depthRefCount == 0 || force)
            for (std::uint32_t level = 0; level < 2; ++level) {
                ReleaseLevel(driver, s_resizedDepthTexture[level], s_resizedDepthTarget[level]);
                CreateLevel(*driver, "PostEffectDecimatedDepthRenderTarget%u-%u", stamp, level, sizes[level][0],
                            sizes[level][1], false, s_resizedDepthTexture[level], s_resizedDepthTarget[level]);
            }
        ++s_depthRefCount;
    }
    m_holdsTargets = true;
    driver->setFeatureEnabled(kDecimatedEffectCreationFeature, featureWasOn);
}

void DecimatedEffect::ReleaseSharedTargets(bool force)
{
    // Only what this effect counted is given back, so an effect that made no
    // targets (no size, or the switch was off) leaves the others' count alone.
    if (!m_holdsTargets)
        return;
    // Cleared before anything else, so a second call, such as the destructor's after a release,
    // takes nothing off the counts again.
    m_holdsTargets = false;
    IVideoDriver* driver = Driver();
    --s_colorRefCount;
    // Force frees the targets while other effects are still counted. Their counts stay, and until
    // someone re-creates the targets they find null pointers and draw without the reductions.
    if (force || s_colorRefCount <= 0)
        for (std::uint32_t level = 0; level < 2; ++level)
            ReleaseLevel(driver, s_resizedColorTexture[level], s_resizedTarget[level]);
    if (m_usesDepthChain) {
        --s_depthRefCount;
        if (force || s_depthRefCount <= 0)
            for (std::uint32_t level = 0; level < 2; ++level)
                ReleaseLevel(driver, s_resizedDepthTexture[level], s_resizedDepthTarget[level]);
    }
}

void DecimatedEffect::BuildStageQuads()
{
    // Dropped before the size test, so a screen without size keeps no quads of the old size, and
    // Render stops when it finds the last one missing.
    for (auto& quad : m_stageQuads)
        quad.reset();
    m_fullViewport = zanith::core::recti(0, 0, m_width, m_height);
    IVideoDriver* driver = Driver();
    if (!driver || m_width <= 0 || m_height <= 0)
        return;
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    // Stage 0 is the half-size pass, stage 1 the quarter-size pass and stage 2 the full-size
    // composition. The quads are in pixels: at 800x600 they measure 400x300, 200x150 and 800x600.
    const float sizes[kStageCount][2] = {{w * 0.5f, h * 0.5f}, {w * 0.25f, h * 0.25f}, {w, h}};
    // The far edge of the second texture coordinate set, before the shift below is taken off. At a
    // width of 800 stage 1 ends at 1 - 0.5 / 800 = 0.999375.
    const float limits[kStageCount][2] = {{1.0f, 1.0f}, {1.0f - 0.5f / w, 1.0f - 0.5f / h},
                                          {1.0f - 0.25f / w, 1.0f - 0.25f / h}};
    // Moves the whole second set by a fraction of a screen texel. At a width of 800 stage 0 shifts
    // by 0.25 / 800 = 0.0003125, so its set runs from -0.0003125 to 0.9996875; the first set stays
    // at exactly 0 to 1.
    const float shifts[kStageCount][2] = {{0.25f / w, 0.25f / h}, {0.125f / w, 0.125f / h},
                                          {0.0625f / w, 0.0625f / h}};
    for (std::uint32_t i = 0; i < kStageCount; ++i) {
        zanith::video::IBuffer::SCreationParameters parameters;
        parameters.Type = zanith::video::EBT_VERTEX;
        parameters.Usage = zanith::video::EBU_STATIC;
        parameters.InitialState = 1;
        parameters.HostBufferCount = 1;
        const boost::intrusive_ptr<zanith::video::IBuffer> buffer = driver->createBuffer(parameters);
        boost::intrusive_ptr<zanith::video::CVertexStreams> streams = zanith::video::CVertexStreams::allocate(
            (1u << zanith::video::EVA_POSITION) | (1u << zanith::video::EVA_TEXCOORD0) |
            (1u << (zanith::video::EVA_TEXCOORD0 + 1)));
        // The stage's quad stays null and DrawStage passes over it; the other stages are still
        // built.
        if (!buffer || !streams) {
            zanith::os::Printer::log("Cannot build a post-effect stage quad: the driver made no buffer", 3);
            continue;
        }
        buffer->reset(kQuadBytes, ZanithAlloc(kQuadBytes, 0), true);
        zanith::video::SVertexStreamDesc d[3];
        // Each descriptor starts as a copy of the one before, so buffer, float type and stride
        // carry over. Three floats at 0, two at 12 and two at 20 make up the 28 bytes of a vertex.
        d[0].buffer = buffer;
        d[0].offset = 0;
        d[0].valueType = zanith::video::EVAVT_FLOAT;
        d[0].componentCount = 3;
        d[0].stride = kQuadStride;
        d[1] = d[0];
        d[1].offset = 12;
        d[1].componentCount = 2;
        d[2] = d[1];
        d[2].offset = 20;
        streams->setStreams(d, streams->attributeMask, false);
        streams->vertexCount = 4;

        const float W = sizes[i][0], H = sizes[i][1];
        const float U = limits[i][0], V = limits[i][1];
        const float du = shifts[i][0], dv = shifts[i][1];
        // The corners run right top, right bottom, left top, left bottom, the zigzag a four-vertex
        // strip needs; another order would fold the quad. Seven floats for each of four vertices
        // fill exactly the 112 bytes of kQuadBytes.
        const float vertices[4][7] = {{W, 0, 0, 1, 0, U - du, 0 - dv},
                                      {W, H, 0, 1, 1, U - du, V - dv},
                                      {0, 0, 0, 0, 0, 0 - du, 0 - dv},
                                      {0, H, 0, 0, 1, 0 - du, V - dv}};
        if (void* data = buffer->map(zanith::video::EBU_WRITE, 0, kQuadBytes)) {
            std::memcpy(data, vertices, kQuadBytes);
            buffer->unmap();
        }
        buffer->bind(kDecimatedEffectBindUpload, 0);
        streams->updateFlags(false);
        m_stageQuads[i] = streams;
        // The viewport is cut to whole pixels while the quad keeps the fraction: a width of 801
        // gives a quad of 400.5 and a viewport of 400.
        m_stageViewports[i] = zanith::core::recti(0, 0, static_cast<std::int32_t>(W), static_cast<std::int32_t>(H));
    }
}

void DecimatedEffect::LoadMaterials()
{
    IVideoDriver* driver = Driver();
    if (!driver)
        return;
    const zanith::collada::CColladaDatabase database(kEffectFile);
    const std::int32_t quality = Quality();
    // Any quality other than 1 or 2 leaves the materials at the technique they were allocated
    // with.
    const char* technique = quality == 1 ? "Low" : quality == 2 ? "VeryLow" : nullptr;
    const char* const* names = GetStageNames();
    for (std::uint32_t i = 0; i < kStageCount; ++i) {
        // The old material goes first, so an effect missing from the file leaves null, which
        // SetupStage and DrawStage both accept.
        m_stageMaterials[i].reset();
        const boost::intrusive_ptr<CMaterial> built = database.createMaterial(driver, names[i], nullptr);
        if (!built || !built->getMaterialRenderer())
            continue;
        // The database's material serves only to get at its renderer; the effect draws with a
        // material of its own allocated from that renderer. Only materials with a renderer are
        // kept, which the parameter setters rely on.
        m_stageMaterials[i] = CMaterial::allocate(built->getMaterialRenderer(), names[i], 0);
        if (!m_stageMaterials[i] || !technique)
            continue;
        const std::uint8_t id =
            m_stageMaterials[i]->getMaterialRenderer()->getTechniqueID(zanith::core::SSharedString::acquire(technique, false));
        // An effect without the reduced technique keeps its default one.
        if (id != CMaterialRenderer::InvalidTechnique)
            m_stageMaterials[i]->setTechnique(id);
    }
    const char* const* depthNames = GetDepthStageNames();
    // The depth materials are emptied in any case but filled only for a depth chain whose names
    // are given. The quality technique is not applied to them.
    for (std::uint32_t i = 0; i < kDepthStageCount; ++i) {
        m_depthStageMaterials[i].reset();
        if (!m_usesDepthChain || !depthNames)
            continue;
        const boost::intrusive_ptr<CMaterial> built = database.createMaterial(driver, depthNames[i], nullptr);
        if (built && built->getMaterialRenderer())
            m_depthStageMaterials[i] = CMaterial::allocate(built->getMaterialRenderer(), depthNames[i], 0);
    }
}

// Like the other setters, it looks the name up at each call and silently passes over a parameter
// the renderer lacks. That lets one BindParameters serve effects with different parameter sets.
// The material must have a renderer.
void DecimatedEffect::SetFloat(CMaterial& material, const char* name, float value)
{
    const std::uint16_t id = material.getMaterialRenderer()->getParameterID(name);
    if (id != CMaterialRenderer::InvalidParameter)
        material.setParameter(id, 0, value);
}

void DecimatedEffect::SetFloat2(CMaterial& material, const char* name, float x, float y)
{
    const std::uint16_t id = material.getMaterialRenderer()->getParameterID(name);
    if (id != CMaterialRenderer::InvalidParameter)
        material.setParameter(id, 0, zanith::core::vector2df(x, y));
}

void DecimatedEffect::SetFloat3(CMaterial& material, const char* name, float x, float y, float z)
{
    const std::uint16_t id = material.getMaterialRenderer()->getParameterID(name);
    if (id != CMaterialRenderer::InvalidParameter)
        material.setParameter(id, 0, zanith::core::vector3df(x, y, z));
}

void DecimatedEffect::SetTexture(CMaterial& material, const char* name, const boost::intrusive_ptr<ITexture>& texture)
{
    const std::uint16_t id = material.getMaterialRenderer()->getParameterID(name);
    if (id != CMaterialRenderer::InvalidParameter)
        material.setParameter(id, 0, texture);
}

// The stage must be below kStageCount, since stage - 1 indexes the two shared levels; SetupStage
// and SetupDepthStage check this before calling.
void DecimatedEffect::BindParameters(CMaterial& material, std::uint32_t stage)
{
    SetFloat(material, "bloomFactor", 1.0f);
    // A screen without size has no texel size (and draws nothing).
    if (m_width > 0 && m_height > 0) {
        const float w = static_cast<float>(m_width);
        const float h = static_cast<float>(m_height);
        // At 800x600 texelSize is 0.00125 by 0.001667, one screen texel, and decimatedTexelSize is
        // four times that, one texel of the quarter size.
        SetFloat2(material, "texelSize", 1.0f / w, 1.0f / h);
        SetFloat2(material, "decimatedTexelSize", 4.0f / w, 4.0f / h);
    }
    SetTexture(material, "texture0", m_sceneColour);
    // With shared targets texture1 is the result of the stage before: stage 1 reads the half-size
    // level and stage 2 the quarter-size one. Without them it is the captured scene itself, so the
    // composition still has an input.
    const bool shared = UsesSharedTargets() && s_resizedColorTexture[0];
    if (stage >= 1)
        SetTexture(material, "texture1", shared ? s_resizedColorTexture[stage - 1] : m_sceneColour);
    if (m_usesDepth) {
        SetTexture(material, "depth0", m_sceneDepth);
        if (m_usesDepthChain) {
            // The same step back by one level as for colour. Stage 0 has no level before it, so
            // with shared targets its depth1 is not written.
            if (UsesSharedTargets() && s_resizedDepthTexture[0]) {
                if (stage >= 1)
                    SetTexture(material, "depth1", s_resizedDepthTexture[stage - 1]);
            } else {
                SetTexture(material, "depth1", m_sceneDepth);
            }
        }
    }
}

void DecimatedEffect::SetupStage(std::uint32_t stage)
{
    if (stage < kStageCount && m_stageMaterials[stage])
        BindParameters(*m_stageMaterials[stage], stage);
}

void DecimatedEffect::SetupDepthStage(std::uint32_t stage)
{
    if (stage < kDepthStageCount && m_depthStageMaterials[stage])
        BindParameters(*m_depthStageMaterials[stage], stage);
}

void DecimatedEffect::BeginCapture(const boost::intrusive_ptr<IRenderTarget>& target,
                                   const boost::intrusive_ptr<ITexture>& colour,
                                   const boost::intrusive_ptr<ITexture>& depth)
{
    // The target and textures are kept even when the effect is disabled or nothing gets pushed. A
    // second capture before Render replaces them but does not push again, so Render's single pop
    // stays enough.
    m_capturePending = true;
    m_captureTarget = target;
    m_sceneColour = colour;
    m_sceneDepth = depth;
    IVideoDriver* driver = Driver();
    if (!m_enabled || !driver || !target || m_pushed)
        return;
    // The result is kept because Render may pop only a push that succeeded; popping without one
    // would take off somebody else's target.
    m_pushed = driver->pushRenderTarget(target);
    if (!m_pushed)
        return;
    target->setViewPort(m_fullViewport);
    driver->clearBuffers(kDecimatedEffectClearDepth);
}

// Expects a driver, which Render has checked, and a quad index below kStageCount. The parameters
// must have been set up beforehand, as this only selects the material and draws.
void DecimatedEffect::DrawStage(std::uint32_t quad, CMaterial* material)
{
    IVideoDriver* driver = Driver();
    if (!material || !m_stageQuads[quad])
        return;
    driver->begin2D();
    driver->setFeatureEnabled(kDecimatedEffectBatchingFeature, false);
    driver->setMaterial(material, nullptr);
    driver->drawPrimitives(*m_stageQuads[quad], QuadStrip());
    driver->end2D();
}

void DecimatedEffect::DrawIntoTarget(IRenderTarget* outer, const boost::intrusive_ptr<IRenderTarget>& target,
                                     std::uint32_t stage, bool depth)
{
    IVideoDriver* driver = Driver();
    // The outer target has the stage's reduced viewport while the pass runs and gets the full one
    // back at the end, even if the push failed, so the next pass starts from a known state.
    outer->setViewPort(m_stageViewports[stage]);
    // Setup, draw and pop all depend on this push; drawing without it would land in the outer
    // target.
    if (driver->pushRenderTarget(target)) {
        target->setViewPort(m_fullViewport);
        if (depth) {
            SetupDepthStage(stage);
            DrawStage(stage, m_depthStageMaterials[stage].get());
        } else {
            SetupStage(stage);
            DrawStage(stage, m_stageMaterials[stage].get());
        }
        driver->popRenderTarget();
    }
    outer->setViewPort(m_fullViewport);
}

void DecimatedEffect::Render()
{
    m_capturePending = false;
    IVideoDriver* driver = Driver();
    // The capture target comes off only when this effect's capture put it on.
    if (m_pushed && driver)
        driver->popRenderTarget();
    // The flag is copied and cleared before the early returns, so a frame that draws nothing, for
    // instance because the effect was disabled after the capture, still leaves the target stack
    // and the flag ready for the next capture.
    const bool pushed = m_pushed;
    m_pushed = false;
    if (!m_enabled || !pushed || !driver || !m_stageQuads[kStageCount - 1])
        return;
    // With the capture target popped, this is the target that was current before the capture, and
    // the composition goes into it.
    IRenderTarget* outer = driver->getCurrentRenderTarget();
    if (!outer)
        return;
    outer->setViewPort(m_fullViewport);
    if (m_sceneColour) {
        m_sceneColour->setMinFilter(zanith::video::ETF_LINEAR);
        m_sceneColour->setMagFilter(zanith::video::ETF_LINEAR);
    }
    // The order matters: stage 1 samples what stage 0 has just drawn. Without shared targets both
    // entries are null and only the composition below runs.
    for (std::uint32_t stage = 0; stage < 2; ++stage)
        if (s_resizedTarget[stage])
            DrawIntoTarget(outer, s_resizedTarget[stage], stage, false);
    if (m_captureTarget) {
        outer->setViewPort(m_fullViewport);
        SetupStage(2);
        DrawStage(2, m_stageMaterials[2].get());
    }
    // The depth passes reuse the quads and viewports of the colour stages with the same index.
    if (m_usesDepthChain)
        for (std::uint32_t stage = 0; stage < 2; ++stage)
            if (s_resizedDepthTarget[stage])
                DrawIntoTarget(outer, s_resizedDepthTarget[stage], stage, true);
    if (m_sceneColour)
        m_sceneColour->setAnisotropy(0.0f);
    outer->setViewPort(m_fullViewport);
}
