// The post-effect manager's resources: the off-screen targets and their
// textures, the screen quad, the parameter objects and their materials, and
// the named targets the frame render draws into.

#include "graphics/PostEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "render/DecimatedEffect.h"
#include "resources/AKLogger.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/RenderSettings.h"
#include "records/PerformanceProfile.h"
#include "services/GameServices.h"
#include "Memory/CustomAlloc.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/os/Timer.h"
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/IBuffer.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/SColor.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/texture/CTextureManager.h"

using zanith::core::recti;
using zanith::core::vector2df;
using zanith::video::IMultipleRenderTarget;
using zanith::video::IRenderTarget;
using zanith::video::ITexture;
using zanith::video::IVideoDriver;

namespace {

// Driver feature bit switched off while the targets are made.
constexpr std::uint32_t kCreationFeature = 1;
// These three are bit masks for clearBuffers. 7 sets the colour bit (1), the depth bit (2) and bit
// 4, so a pass that must keep the shared depth has to name its bits instead of using kClearAll.
constexpr std::uint32_t kClearColour = 1;
constexpr std::uint32_t kClearDepth = 2;
constexpr std::uint32_t kClearAll = 7;
constexpr std::int32_t kShadowMapSize = 1024;
// Profile flags of the application's two gameplay blur options (motion
// blur, speed blur).
constexpr int kMotionBlurFlag = 24;
constexpr int kSpeedBlurFlag = 38;
// The quad: 4 vertices of position (3 floats) and texture coordinate (2).
constexpr std::uint32_t kQuadStride = 20;
// 4 vertices of 20 bytes make 80 bytes, which is both the buffer size in CreateQuad and the amount
// UpdateQuad copies. The two must stay equal.
constexpr std::uint32_t kQuadBytes = 4 * kQuadStride;
// UpdateQuad binds with kBindScaled when the render scale is below 1.0 and with kBindUpload
// otherwise.
constexpr std::uint32_t kBindUpload = 3;
constexpr std::uint32_t kBindScaled = 2;
constexpr std::uint32_t kScaledQuadUsage = 4;

// The suffix of this build's texture names: the real time in milliseconds,
// moved past the last one used so that two builds within one millisecond
// never meet each other's names.
std::uint32_t UniqueSuffix()
{
    static std::uint32_t s_last = 0;
    static bool s_used = false;
    std::uint32_t suffix = static_cast<std::uint32_t>(zanith::os::Timer::getRealTime());
    // Example: if the last suffix was 5000 and the clock still reads 5000, this build gets 5001,
    // and one more at the same reading gets 5002. A clock that reads lower than before is handled
    // the same way. s_used lets the first call take the clock value as it is, even 0.
    if (s_used && suffix <= s_last)
        suffix = s_last + 1;
    s_last = suffix;
    s_used = true;
    return suffix;
}

// The depth format and the attachment point belong together: a format with stencil has to go to
// the depth-stencil attachment. The shadow map's format is kept apart because it is attached as
// plain depth on every device, so it carries no stencil.
struct DepthFormats
{
    std::uint32_t depth;
    zanith::video::E_ATTACHMENT_TYPE attachment;
    std::uint32_t shadowDepth;
};

DepthFormats ChooseDepthFormats()
{
    // The first match wins, so an NVIDIA GPU gets 16 bits whatever the other flags say. The second
    // case needs both one of the two GPUs and a device generation below 3.0; the same GPU at 3.0
    // or later falls through to depth with stencil.
    if (g_nvidiaGPU)
        return {zanith::video::EPF_DEPTH16, zanith::video::EAT_DEPTH, zanith::video::EPF_DEPTH16};
    if ((g_adrenoGPU || g_powerVR540GPU) && iDeviceGeneration < 3.0f)
        return {zanith::video::EPF_DEPTH24, zanith::video::EAT_DEPTH, zanith::video::EPF_DEPTH24};
    return {zanith::video::EPF_DEPTH24_STENCIL8, zanith::video::EAT_DEPTH_STENCIL, zanith::video::EPF_DEPTH24};
}

// A 2D render-target texture of one level, stamped as just used and marked
// resident, with the given filters and, when clamp is set, clamped to its
// edges on all three axes.
boost::intrusive_ptr<ITexture> MakeTexture(IVideoDriver& driver, const char* name, std::int32_t width,
                                           std::int32_t height, std::uint32_t format, std::uint32_t filter,
                                           bool clamp)
{
    zanith::video::CTextureManager* textures = driver.getTextureManager();
    if (!textures)
        return nullptr;
    zanith::video::STextureDesc desc;
    desc.Type = zanith::video::ETT_2D;
    desc.PixelFormat = format;
    desc.Width = static_cast<std::uint32_t>(width);
    desc.Height = static_cast<std::uint32_t>(height);
    desc.Depth = 1;
    desc.HasMipmaps = false;
    desc.IsRenderTarget = true;
    boost::intrusive_ptr<ITexture> texture = textures->addTexture(name, desc, false).first;
    if (!texture) {
        AKLogger::LogGeneral("ERROR: PostEffects: cannot create the texture %s\n", name);
        return nullptr;
    }
    texture->getState().ResidentTime = zanith::os::Timer::TickCount;
    texture->getState().Flags |= ITexture::ETF_RESIDENT;
    texture->setMinFilter(filter);
    texture->setMagFilter(filter);
    if (clamp)
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            texture->setWrap(axis, zanith::video::ETC_CLAMP_TO_EDGE);
    return texture;
}

// A render target drawing into colour, with the shared depth texture or,
// without one, the depth buffer at the depth attachment type.
boost::intrusive_ptr<IRenderTarget> MakeTarget(IVideoDriver& driver, const boost::intrusive_ptr<ITexture>& colour,
                                               const boost::intrusive_ptr<ITexture>& depthTexture,
                                               const boost::intrusive_ptr<zanith::video::IRenderBuffer>& depthBuffer,
                                               zanith::video::E_ATTACHMENT_TYPE depthType)
{
    boost::intrusive_ptr<IRenderTarget> target = driver.createRenderTarget(zanith::video::EAAS_NONE);
    // Only a multiple render target accepts attachments. The cast also yields null for a target
    // the driver failed to create, so the return below hands back either null or a target without
    // attachments.
    auto* attachable = dynamic_cast<IMultipleRenderTarget*>(target.get());
    if (!attachable)
        return target;
    // Attachment failures are logged by the engine; the target goes on
    // without that attachment.
    if (colour)
        attachable->setTarget(zanith::video::EAT_COLOR, colour);
    // The texture takes precedence over the buffer. CreateEffectParams makes only one of them for
    // the screen-sized targets, and with neither the target is left without depth.
    if (depthTexture)
        attachable->setTarget(depthType, depthTexture);
    else if (depthBuffer)
        attachable->setTarget(depthType, depthBuffer);
    return target;
}

void Release(IVideoDriver* driver, boost::intrusive_ptr<ITexture>& texture)
{
    // The member is passed by reference and ends null even without a driver or texture manager, so
    // releasing the same member twice does nothing the second time.
    zanith::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    if (texture && textures)
        textures->releaseTexture(texture);
    texture.reset();
}

// The parameter object of each effect id, all values zero until Init.
PostEffects::EffectParam* MakeParam(std::uint32_t id)
{
    // The class made for an id must match the class callers name in the GetParam template, which
    // casts without a check. The caller owns the new object; CreateEffectParams keeps it in
    // m_params and deletes it on the next build.
    switch (id) {
    case PostEffects::k_null: return new PostEffects::EffectParamNull();
    case PostEffects::k_freeze: return new PostEffects::EffectParamFreeze();
    case PostEffects::k_photo: return new PostEffects::EffectParamPhoto();
    case PostEffects::k_bloom: return new PostEffects::EffectParamBloom();
    case PostEffects::k_blur: return new PostEffects::EffectParamBlur();
    case PostEffects::k_dofBlur: return new PostEffects::EffectParamDOFBlur();
    case PostEffects::k_filter: return new PostEffects::EffectParamFilter();
    case PostEffects::k_flash: return new PostEffects::EffectParamFlash();
    case PostEffects::k_lens: return new PostEffects::EffectParamLens();
    case PostEffects::k_distortion: return new PostEffects::EffectParamDistortion();
    case PostEffects::k_depthOfField: return new PostEffects::EffectParamDepthOfField();
    case PostEffects::k_radialBlur: return new PostEffects::EffectParamRadialBlur();
    case PostEffects::k_radialCircleBlur: return new PostEffects::EffectParamRadialCircleBlur();
    case PostEffects::k_menuBackground: return new PostEffects::EffectParamMenuBackground();
    case PostEffects::k_motionBlur: return new PostEffects::EffectParamMotionBlur();
    case PostEffects::k_desaturate: return new PostEffects::EffectParamDesaturate();
    // Reached by k_igm (16), as the only caller passes ids 0 to 16. A new id needs its own case
    // above, or it would silently become an EffectParamIGM.
    default: return new PostEffects::EffectParamIGM();
    }
}

void SetTextureParameter(zanith::video::CMaterial* material, const char* name, ITexture* texture)
{
    // A missing material, renderer or parameter is skipped silently. This lets CreateEffectParams
    // offer the same texture name to the material of each effect without knowing which of them use
    // it.
    if (!material || !material->getMaterialRenderer())
        return;
    const std::uint16_t id = material->getMaterialRenderer()->getParameterID(name, 0);
    if (id != PostEffects::EffectParam::k_noParameter)
        material->setParameter(id, 0, texture);
}

} // namespace

float PostEffects::RenderScale()
{
    // Only a scale strictly between 0 and 1 is used, so the targets are never larger than the
    // screen: 0.5 stays 0.5, while 1.5, 0 and -1 all give 1.0.
    const Structs::PerformanceProfile* profile = GameServices::Profile();
    const float scale = profile ? profile->GetRenderScale() : 1.0f;
    // A scale of 0 or below would make targets without texels: unscaled.
    return scale > 0.0f && scale < 1.0f ? scale : 1.0f;
}

// Builds everything in dependency order: depth first because the targets attach it, then the
// targets, the quad, and last the parameter objects, whose materials refer to the textures. It
// overwrites the members without releasing textures, so on a rebuild ReleaseTargets has to run
// first, as RecreateResources does.
void PostEffects::CreateEffectParams()
{
    IVideoDriver* driver = m_driver;
    GameServices* services = GameServices::Get();
    Structs::PerformanceProfile* profile = services ? services->ActiveProfile() : nullptr;
    const GraphicsSettings* chosen = services ? services->Graphics() : nullptr;
    const GraphicsSettings graphics = chosen ? *chosen : GraphicsSettings();
    // Without a driver nothing is built and the screen size is not updated. On a first build the
    // parameter objects therefore stay null, which GetParam passes on to its callers.
    if (!driver) {
        AKLogger::LogGeneral("ERROR: PostEffects: no video driver, no post effects\n");
        return;
    }

    if (!graphics.highDetailMaterials) {
        std::printf("***Optim*** MaterialHD == false, activating stripBuffersOnLowDevice\n");
        std::fflush(stdout);
        driver->TangentStripping = 1;
    }
    const DepthFormats formats = ChooseDepthFormats();
    // This runs on every build, so on an NVIDIA GPU a rebuild after a resize also puts the quality
    // integer back to 1 and clears both blur flags in the active profile.
    if (g_nvidiaGPU && profile) {
        profile->SetInteger(DecimatedEffect::kPostEffectQualityInteger, 1);
        profile->SetFlag(kMotionBlurFlag, false);
        profile->SetFlag(kSpeedBlurFlag, false);
    }

    const IRenderTarget* screen = driver->getBaseRenderTarget();
    // The unscaled size is kept, since it is what later size checks compare with; only the targets
    // are scaled. Without a base target the size is 0 by 0.
    k_screenSize[0] = screen ? screen->getWidth() : 0;
    k_screenSize[1] = screen ? screen->getHeight() : 0;
    const float scale = RenderScale();
    // Adding 0.5 before the cast rounds to the nearest whole texel: a width of 1366 at scale 0.75
    // is 1024.5 and becomes 1025, where plain truncation would give 1024.
    const std::int32_t width = static_cast<std::int32_t>(static_cast<float>(k_screenSize[0]) * scale + 0.5f);
    const std::int32_t height = static_cast<std::int32_t>(static_cast<float>(k_screenSize[1]) * scale + 0.5f);

    // The feature's former state is put back at the end of this method. A return added between
    // here and there would leave the feature switched off for the rest of the rendering.
    const bool featureWasOn = driver->isFeatureEnabled(kCreationFeature);
    driver->setFeatureEnabled(kCreationFeature, false);
    // One suffix serves the whole build, and the differing prefixes keep its textures apart. The
    // longest name, a ping-pong target with a ten-digit suffix, has 34 characters, well within the
    // array.
    const std::uint32_t suffix = UniqueSuffix();
    char name[96];

    // Exactly one of the two depth members is made. Only the texture can be handed to the depth of
    // field material further down; with the render buffer that material gets no depthTexture
    // parameter.
    if (!graphics.depthTexture) {
        m_depthBuffer = driver->createRenderBuffer(zanith::core::dimension2di(width, height), formats.depth);
    } else {
        std::snprintf(name, sizeof name, "PostEffectDepthTexture-%u", suffix);
        m_depthTexture = MakeTexture(*driver, name, width, height, formats.depth, zanith::video::ETF_NEAREST, false);
    }

    // The two-slot arrays hold at most two ping-pong targets.
    const std::int32_t wanted = services ? services->PostEffectsLevel() : 1;
    // A level of 0 still gives one target and a level of 5 gives two, each with a warning. With
    // one target, slot 1 stays null, because ReleaseTargets empties both slots before a rebuild.
    m_targetCount = std::clamp(wanted, 1, 2);
    if (m_targetCount != wanted)
        AKLogger::LogGeneral("WARNING: PostEffects: %d render targets asked, %d made\n", wanted, m_targetCount);
    const std::uint32_t colourFormat =
        graphics.colourDepth == 32 ? zanith::video::EPF_R8G8B8A8 : zanith::video::EPF_R5G6B5;
    for (std::int32_t i = 0; i < m_targetCount; ++i) {
        std::snprintf(name, sizeof name, "PostEffectRenderTarget%i-%u", i, suffix);
        m_targetTextures[i] = MakeTexture(*driver, name, width, height, colourFormat, zanith::video::ETF_LINEAR, true);
        // Both ping-pong targets attach the same depth object, so depth written while drawing into
        // one is still there after switching to the other. It also means that a depth clear on one
        // affects all targets sharing it.
        m_renderTargets[i] = MakeTarget(*driver, m_targetTextures[i], m_depthTexture, m_depthBuffer, formats.attachment);
    }
    // The screen-sized maps: nearest filters, sharing the ping-pong depth.
    const auto makeMap = [&](const char* format, boost::intrusive_ptr<ITexture>& texture,
                             boost::intrusive_ptr<IRenderTarget>& target) {
        // The format string comes from the caller and must contain exactly one %u, for the suffix.
        std::snprintf(name, sizeof name, format, suffix);
        texture = MakeTexture(*driver, name, width, height, colourFormat, zanith::video::ETF_NEAREST, true);
        target = MakeTarget(*driver, texture, m_depthTexture, m_depthBuffer, formats.attachment);
    };
    if (graphics.distortionMap)
        makeMap("PostEffectDistortionMap-%u", m_distortionTexture, m_distortionTarget);
    if (graphics.planeReflection)
        makeMap("PlaneReflection-%u", m_reflectionTexture, m_reflectionTarget);
    // The shared switch itself is turned off, so other readers of s_shadowMaps also see that there
    // is no shadow map. It has to happen before the test below, which decides whether the textures
    // are made.
    if (!driver->hasCapability(GraphicsSettings::kDepthTextureCapability))
        RenderSettings::s_shadowMaps = false;
    if (RenderSettings::s_shadowMaps) {
        std::snprintf(name, sizeof name, "ShadowMap-%u", suffix);
        m_shadowTexture = MakeTexture(*driver, name, kShadowMapSize, kShadowMapSize, zanith::video::EPF_R5G6B5,
                                      zanith::video::ETF_NEAREST, true);
        // The shadow map is 1024 by 1024 whatever the screen size and render scale, so it cannot
        // use the screen-sized depth and gets a depth texture of its own.
        std::snprintf(name, sizeof name, "ShadowMapDepthTexture-%u", suffix);
        m_shadowDepthTexture = MakeTexture(*driver, name, kShadowMapSize, kShadowMapSize, formats.shadowDepth,
                                           zanith::video::ETF_NEAREST, true);
        m_shadowTarget = MakeTarget(*driver, m_shadowTexture, m_shadowDepthTexture, nullptr, zanith::video::EAT_DEPTH);
    }

    CreateQuad();
    // The quad has to exist before this call fills it. Both rectangles use the unscaled screen
    // size. The centre is kept until the parameter objects exist and is handed to them by
    // SetCentres after the loop.
    const vector2df centre = UpdateQuad(recti(0, 0, k_screenSize[0], k_screenSize[1]),
                                        recti(0, 0, k_screenSize[0], k_screenSize[1]));

    const zanith::collada::CColladaDatabase database("PostEffect.bsdb");
    for (std::uint32_t id = 0; id < k_effectCount; ++id) {
        // A rebuild replaces the parameter objects, so a pointer obtained from GetParam must not
        // be kept across one, and values set on the old object are gone. On the first build the
        // pointer is null and the delete does nothing.
        delete m_params[id];
        m_params[id] = MakeParam(id);
        boost::intrusive_ptr<zanith::video::CMaterial> material;
        const boost::intrusive_ptr<zanith::video::CMaterial> built =
            database.createMaterial(driver, k_effectNames[id], nullptr);
        // The material from the database only supplies its renderer; the effect gets a separate
        // material allocated on that renderer. If either step fails, material stays null.
        if (built && built->getMaterialRenderer())
            material = zanith::video::CMaterial::allocate(built->getMaterialRenderer(), k_effectNames[id], 0);
        if (!material)
            AKLogger::LogGeneral("ERROR: PostEffects: no material %s in PostEffect.bsdb\n", k_effectNames[id]);
        // Init runs even with a null material, so every id ends up with an object and code that
        // uses it has to check GetMaterial, as the lines after the loop do.
        m_params[id]->Init(material);
        // Slot 0 exists at any target count, so it serves as the starting input of each effect.
        SetTextureParameter(material.get(), "texture0", m_targetTextures[0].get());
    }

    SetCentres(centre);
    if (m_distortionTexture)
        SetTextureParameter(m_params[k_distortion]->GetMaterial(), "texture1", m_distortionTexture.get());
    if (zanith::video::CMaterial* dof = m_params[k_depthOfField]->GetMaterial()) {
        if (m_depthTexture)
            SetTextureParameter(dof, "depthTexture", m_depthTexture.get());
        const std::uint16_t id = dof->getMaterialRenderer()->getParameterID("depthInfo", 0);
        // -n·f/(f-n) and f/(f-n) for a near plane of 10 and a far plane of
        // 100000, then the depth range of normal geometry.
        if (id != EffectParam::k_noParameter)
            dof->setParameter(id, 0,
                              zanith::core::vector4df(-10.001f, 1.0001f, RANGE_NORMAL_NEAR,
                                                      1.0f / (RANGE_NORMAL_FAR - RANGE_NORMAL_NEAR)));
    }
    // Restores the saved state instead of simply switching the feature on, as it may have been off
    // before the build.
    driver->setFeatureEnabled(kCreationFeature, featureWasOn);
}

void PostEffects::CreateQuad()
{
    // The old pair is dropped first and the new one stored only at the very end, so after a
    // failure both members are null. UpdateQuad relies on this and then leaves the quad alone.
    m_quad.reset();
    m_quadBuffer.reset();
    zanith::video::IBuffer::SCreationParameters parameters;
    parameters.Type = zanith::video::EBT_VERTEX;
    // UpdateQuad makes the same comparison to choose its bind flag, so the usage here and the flag
    // there must be changed together.
    parameters.Usage = RenderScale() < 1.0f ? kScaledQuadUsage : std::uint32_t{zanith::video::EBU_STATIC};
    parameters.InitialState = 1;
    parameters.HostBufferCount = 1;
    const boost::intrusive_ptr<zanith::video::IBuffer> buffer = m_driver->createBuffer(parameters);
    boost::intrusive_ptr<zanith::video::CVertexStreams> streams = zanith::video::CVertexStreams::allocate(
        (1u << zanith::video::EVA_POSITION) | (1u << zanith::video::EVA_TEXCOORD0));
    if (!buffer || !streams) {
        AKLogger::LogGeneral("ERROR: PostEffects: the driver made no vertex buffer for the screen quad\n");
        return;
    }
    // The vertices themselves are written by UpdateQuad, which CreateEffectParams calls right
    // after this method.
    buffer->reset(kQuadBytes, ZanithAlloc(kQuadBytes, 0), true);
    zanith::video::SVertexStreamDesc d[2];
    d[0].buffer = buffer;
    d[0].offset = 0;
    d[0].valueType = zanith::video::EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = kQuadStride;
    d[1] = d[0];
    // The texture coordinate shares the position's buffer, value type and stride. It starts at
    // byte 12, after three 4-byte floats, and its two floats fill the vertex up to the 20-byte
    // stride.
    d[1].offset = 12;
    d[1].componentCount = 2;
    streams->setStreams(d, streams->attributeMask, false);
    streams->vertexCount = 4;
    m_quad = streams;
    m_quadBuffer = buffer;
}

vector2df PostEffects::UpdateQuad(const recti& s, const recti& d)
{
    const std::int32_t w = s.getWidth();
    const std::int32_t h = s.getHeight();
    zanith::video::IBuffer* buffer = m_quad ? m_quadBuffer.get() : nullptr;
    // Besides preventing a division by zero below, this covers a quad that could not be created;
    // callers still get a usable centre.
    if (w == 0 || h == 0 || !buffer)
        return vector2df(0.5f, 0.5f);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Example: a source from 0 to 200 gives 0.5 / 200 = 0.0025 on the left and 200.5 / 200 =
    // 1.0025 on the right, so the returned centre is 0.5025 and not 0.5.
    const float ua = (static_cast<float>(s.UpperLeftCorner.X) + 0.5f) / fw;
    const float ub = (static_cast<float>(s.LowerRightCorner.X) + 0.5f) / fw;
    const float ta = (static_cast<float>(s.UpperLeftCorner.Y) + 0.5f) / fh;
    const float tb = (static_cast<float>(s.LowerRightCorner.Y) + 0.5f) / fh;
    const float x0 = static_cast<float>(d.UpperLeftCorner.X);
    const float y0 = static_cast<float>(d.UpperLeftCorner.Y);
    const float x1 = static_cast<float>(d.LowerRightCorner.X);
    const float y1 = static_cast<float>(d.LowerRightCorner.Y);
    // The corners run lower right, upper right, lower left, upper left, the order in which a
    // triangle strip covers the rectangle. Each row is position then texture coordinate, matching
    // the offsets set in CreateQuad.
    const float vertices[4][5] = {
        {x1, y1, 0.0f, ub, tb}, {x1, y0, 0.0f, ub, ta}, {x0, y1, 0.0f, ua, tb}, {x0, y0, 0.0f, ua, ta}};
    if (void* data = buffer->map(zanith::video::EBU_WRITE, 0, kQuadBytes)) {
        std::memcpy(data, vertices, kQuadBytes);
        buffer->unmap();
    }
    buffer->bind(RenderScale() < 1.0f ? kBindScaled : kBindUpload, 0);
    m_quad->updateFlags(false);
    return vector2df((ua + ub) * 0.5f, (ta + tb) * 0.5f);
}

void PostEffects::ReleaseTargets()
{
    // Every texture registered here goes back to the texture manager, so a
    // rebuild after a resize leaves none of the old ones behind.
    for (std::int32_t i = 0; i < 2; ++i) {
        // Both slots are emptied whatever m_targetCount says, because the next build may make
        // fewer targets than the last and would otherwise leave an old one in slot 1.
        Release(m_driver, m_targetTextures[i]);
        m_renderTargets[i].reset();
    }
    Release(m_driver, m_distortionTexture);
    Release(m_driver, m_reflectionTexture);
    Release(m_driver, m_shadowTexture);
    Release(m_driver, m_shadowDepthTexture);
    Release(m_driver, m_depthTexture);
    // Only one of the depth texture and the depth buffer exists at a time, but both are dropped
    // because the graphics settings may choose the other one on the next build.
    m_depthBuffer.reset();
    m_distortionTarget.reset();
    m_reflectionTarget.reset();
    m_shadowTarget.reset();
    // The quad goes too, although it has no size of its own: its buffer usage depends on the
    // render scale. The parameter objects stay until CreateEffectParams replaces them one by one.
    m_quad.reset();
    m_quadBuffer.reset();
}

void PostEffects::RecreateResources()
{
    // The order matters: the targets are released first, then the first decimated effect is
    // reinitialised while the manager holds no targets, and only then are new ones built.
    ReleaseTargets();
    if (!m_decimatedEffects.empty())
        m_decimatedEffects.front()->Reinit();
    CreateEffectParams();
}

void PostEffects::PushNamedTarget(const boost::intrusive_ptr<IRenderTarget>& target)
{
    // The current target is read before the push because its viewport is the one to restore later.
    // The viewport is saved only after a successful push, so each entry belongs to a target that
    // really went on the driver's stack.
    IRenderTarget* current = m_driver ? m_driver->getCurrentRenderTarget() : nullptr;
    if (!current || !target || !m_driver->pushRenderTarget(target))
        return;
    m_savedViewports.push_back(current->getViewPort());
}

void PostEffects::PopNamedTarget(const boost::intrusive_ptr<IRenderTarget>& target)
{
    // Only the target its begin pushed: a begin that pushed nothing (no such
    // target) must not take the chain's target off.
    if (!m_driver || !target || m_driver->getCurrentRenderTarget() != target.get() || m_savedViewports.empty())
        return;
    // The pop comes first so that the driver's current target is again the one whose viewport was
    // saved. The entry is removed even if there is no such target, which keeps the list in step
    // with the pushes.
    m_driver->popRenderTarget();
    if (IRenderTarget* restored = m_driver->getCurrentRenderTarget())
        restored->setViewPort(m_savedViewports.back());
    m_savedViewports.pop_back();
}

void PostEffects::BeginShadowMap()
{
    // PushNamedTarget returns nothing, so success is read from the growth of the saved viewports.
    // The early return also protects the lines below from a null target, as nothing is pushed when
    // the shadow map was not made.
    const std::size_t depth = m_savedViewports.size();
    PushNamedTarget(m_shadowTarget);
    if (m_savedViewports.size() == depth)
        return;
    // A border of one texel on the low sides and two on the high sides stays
    // at the clear colour.
    m_shadowTarget->setViewPort(recti(1, 1, m_shadowTarget->getWidth() - 2, m_shadowTarget->getHeight() - 2));
    m_driver->setClearColor(0);
    m_driver->clearBuffers(kClearAll);
}

void PostEffects::EndShadowMap()
{
    PopNamedTarget(m_shadowTarget);
}

void PostEffects::BeginPlaneReflection()
{
    const std::size_t depth = m_savedViewports.size();
    PushNamedTarget(m_reflectionTarget);
    if (m_savedViewports.size() == depth)
        return;
    // GetFullViewport measures the driver's current target, so it must come after the push; before
    // it, the size would be that of the target underneath.
    m_reflectionTarget->setViewPort(GetFullViewport());
    m_driver->setClearColor(0);
    m_driver->clearBuffers(kClearAll);
}

void PostEffects::EndPlaneReflection()
{
    // The reflection shares its depth with the ping-pong targets, so its depth is cleared before
    // leaving; otherwise the mirrored geometry could hide what is drawn next. The check for the
    // current target keeps this from wiping the depth in use when the begin pushed nothing.
    if (m_driver && m_reflectionTarget && m_driver->getCurrentRenderTarget() == m_reflectionTarget.get())
        m_driver->clearBuffers(kClearDepth);
    PopNamedTarget(m_reflectionTarget);
}

void PostEffects::BeginDistortionMap()
{
    // Set before the push, so the flag says that this phase was entered, even when there is no
    // distortion target.
    m_distortionMapDrawn = true;
    const std::size_t depth = m_savedViewports.size();
    PushNamedTarget(m_distortionTarget);
    if (m_savedViewports.size() == depth)
        return;
    m_distortionTarget->setViewPort(GetFullViewport());
    m_driver->setClearColor(zanith::video::SColor(127, 127, 255, 255).color);
    // Only colour is cleared, unlike in BeginPlaneReflection: the depth is shared with the
    // ping-pong targets, and what they have already written there still applies to the map.
    m_driver->clearBuffers(kClearColour);
}

void PostEffects::EndDistortionMap()
{
    PopNamedTarget(m_distortionTarget);
}

bool PostEffects::BeginInGameMenu()
{
    // The kept picture has the size of the screen it was captured on: at
    // another size the targets are made again, and the new background
    // captures the scene anew at that size.
    if (ScreenSizeChanged())
        RecreateResources();
    // The effect is added only if it is not running yet, since this method is called in every
    // frame of the menu.
    if (!IsEffectRunning(k_igm))
        AddEffect(k_igm, 0);
    // Read only after the possible rebuild above, which deletes the old parameter object and makes
    // a new one.
    const EffectParam* igm = m_params[k_igm];
    const bool capture = igm ? igm->NeedsSceneCapture() : true;
    // Called with false as well, so that each begin has its matching PopTarget. EndInGameMenu asks
    // NeedsSceneCapture again, so the answer must not change between the two calls.
    PushTarget(capture);
    // 6 is kClearAll without the colour bit: depth is reset while the colour already in the target
    // stays.
    if (m_driver)
        m_driver->clearBuffers(6);
    return capture;
}

bool PostEffects::HoldsInGameMenuPicture() const
{
    // Uses the same conditions as BeginInGameMenu but changes nothing. A changed screen size
    // answers false because the next begin would rebuild the parameter object and the targets, and
    // the picture with them.
    const EffectParam* igm = m_params[k_igm];
    return IsEffectRunning(k_igm) && igm != nullptr && !igm->NeedsSceneCapture() && !ScreenSizeChanged();
}

void PostEffects::EndInGameMenu()
{
    EffectParam* igm = m_params[k_igm];
    // The pop comes before the pass, so the effect is drawn into the target underneath and not
    // into the one the scene was just captured in. The pass is drawn in each frame, with or
    // without a capture.
    PopTarget(igm ? igm->NeedsSceneCapture() : true);
    RenderEffect(igm);
}
