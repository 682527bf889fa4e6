// The driver-neutral front of resource creation: texture admission, the
// antialiasing and query fallbacks, the frame-buffer copy checks and the
// forced commit of a texture.

#include "zanith/video/IVideoDriver.h"

#include "brum/App.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "zanith/TaskKinds.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IQuery.h"
#include "zanith/video/texture/SForceCommitTexture.h"
#include "zanith/video/IRenderBuffer.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/image/pixelFormat.h"

#include "Memory/CustomAlloc.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace video {

namespace {

// The bound check lets a value straight from a caller go into a log line: with a count of 8, value
// 9 gives "unknown" instead of a read past the table. The count must not exceed the table's
// length.
const char* nameOf(const char* const* table, std::uint32_t count, std::uint32_t value)
{
    return value < count ? table[value] : "unknown";
}

// Zero needs its own test, since 0 & (0 - 1) is 0 and would pass as a power. 8 & 7 is 0 and
// passes, 6 & 5 is 4 and fails.
bool isPowerOfTwo(std::uint32_t v) { return v && !(v & (v - 1)); }

// The built-in material kind "Force Commit Texture".
constexpr std::uint32_t ForceCommitMaterialKind = 17;

} // namespace

// The task goes back through forceCommitTexture, so the feature switch and the texture type are
// tested again when it runs. On the main thread that second call goes on to commitTextureNow.
void SForceCommitTexture::operator()() const
{
    if (Texture && Texture->getDriver())
        Texture->getDriver()->forceCommitTexture(Texture.get());
}

// The tests stop at the first failure, log it and return false; nothing is created or changed.
// Later tests lean on earlier ones, such as the type being in range and the sizes being at least
// 1.
bool IVideoDriver::isTextureSupported(const char* name, const STextureDesc& d) const
{
    const char* textureName = name ? name : "";
    const char* typeName = nameOf(getTextureTypeNames(), 8, d.Type);
    // The range test comes first and keeps the capability number within 3 to 10: type 0 asks for
    // capability 3, type 7 for capability 10.
    if (d.Type > 7 || !hasCapability(d.Type + 3)) {
        os::Printer::logf(3, "adding texture %s: %s type not supported", textureName, typeName);
        return false;
    }
    const int width = static_cast<int>(d.Width), height = static_cast<int>(d.Height);
    // Sizes must be at least 1 (the fields also carry values that read as
    // negative) and no larger than the driver's textures can be.
    const bool tooLarge = (m_limits.MaxTextureWidth && d.Width > m_limits.MaxTextureWidth) ||
                          (m_limits.MaxTextureHeight && d.Height > m_limits.MaxTextureHeight);
    // A limit of 0 switches that limit off. Depth must be at least 1 for flat textures too, but
    // has no upper limit here.
    if (width < 1 || height < 1 || static_cast<int>(d.Depth) < 1 || tooLarge) {
        os::Printer::logf(3, "adding texture %s: null dimension not supported (provided: %dx%dx%u)", textureName,
                          width, height, d.Depth);
        return false;
    }
    // Rectangle textures need no powers of two.
    const bool checkPowers = d.Type != ETT_RECTANGLE;
    // Cube maps must be square whatever the driver can do; other types only when capability 11 is
    // absent. With it, a 256x128 2D texture passes. A 3D texture also needs its depth to equal its
    // width.
    if (!hasCapability(11) || d.Type == ETT_CUBE_MAP) {
        const bool square = d.Width == d.Height && (d.Type != ETT_3D || d.Depth == d.Width);
        if (!square) {
            os::Printer::logf(3, "adding texture %s: non square dimension for %s type not supported (provided: %dx%dx%u)",
                              textureName, typeName, width, height, d.Depth);
            return false;
        }
    }
    // Depth counts only for 3D textures, so a 2D texture is judged by width and height alone.
    if (checkPowers && !hasCapability(12)) {
        const bool powers =
            isPowerOfTwo(d.Width) && isPowerOfTwo(d.Height) && (d.Type != ETT_3D || isPowerOfTwo(d.Depth));
        if (!powers) {
            os::Printer::logf(3, "adding texture %s: non power-of-two dimension not supported (provided: %dx%dx%u)",
                              textureName, width, height, d.Depth);
            return false;
        }
    }
    // An out-of-range format becomes EPF_UNKNOWN before it is used as an index. The table must
    // have an entry for EPF_UNKNOWN, because its block sizes are read for the log message below.
    const E_PIXEL_FORMAT format = d.PixelFormat < EPF_UNKNOWN ? static_cast<E_PIXEL_FORMAT>(d.PixelFormat) : EPF_UNKNOWN;
    const pixel_format::SPixelFormatDesc& f = pixel_format::detail::PFDTable[format];
    // The zero tests stand before the remainders, which would otherwise divide by zero. With a
    // block width of 4, a width of 10 leaves 2 and is refused, while 12 passes.
    if (format == EPF_UNKNOWN || !f.BlockWidth || !f.BlockHeight || !f.BlockDepth || d.Width % f.BlockWidth ||
        d.Height % f.BlockHeight || d.Depth % f.BlockDepth) {
        os::Printer::logf(3, "adding texture %s: texture size is not a multiple of its pixel format's (%s) block size (%ux%ux%u)",
                          textureName, pixel_format::getName(format), f.BlockWidth, f.BlockHeight, f.BlockDepth);
        return false;
    }
    bool formatSupported = true;
    // Depth formats need capability 21, are refused for 3D textures and need capability 22 as well
    // on cube maps. The float test below can only take support away, so a format with both flags
    // must pass both.
    if (f.Flags & pixel_format::EPFF_DEPTH)
        formatSupported = hasCapability(21) && d.Type != ETT_3D && (d.Type != ETT_CUBE_MAP || hasCapability(22));
    if ((f.Flags & pixel_format::EPFF_FLOAT) && !hasCapability(23))
        formatSupported = false;
    if (!formatSupported) {
        os::Printer::logf(3, "adding texture %s: pixel format %s is not supported", textureName,
                          pixel_format::getName(format));
        return false;
    }
    return true;
}

// A refused description gives null, and the reason is already in the log. Calling createTexture
// directly skips these checks.
boost::intrusive_ptr<ITexture> IVideoDriver::createTextureChecked(const char* name, const STextureDesc& desc)
{
    if (!isTextureSupported(name, desc))
        return nullptr;
    return createTexture(name, desc);
}

// The new description is checked before the texture is touched, so a refusal leaves the texture as
// it was.
bool IVideoDriver::resetTexture(ITexture* texture, const STextureDesc& desc)
{
    if (!texture || !isTextureSupported(texture->getName(), desc))
        return false;
    return createTexture(texture, desc);
}

boost::intrusive_ptr<ITexture> IVideoDriver::createTexture(const char* name, const STextureDesc& desc)
{
    return new ITexture(name, this, desc);
}

// The same object is reset in place, so pointers to it stay valid. The texture must not be null;
// resetTexture tests that before it calls here.
bool IVideoDriver::createTexture(ITexture* texture, const STextureDesc& desc)
{
    texture->reset(desc);
    return true;
}

// Turns a requested setting into one the driver can use: the inherited setting is looked up first,
// then the result falls back to EAAS_NONE if capability 41 is absent.
E_ANTIALIASING_SETTING IVideoDriver::getValidAntialiasing(E_ANTIALIASING_SETTING setting) const
{
    // This must come before the capability test, so that an inherited setting that resolves to
    // EAAS_NONE returns without a warning. Without an application the sample count is taken as 0.
    if (setting == EAAS_INHERITED) {
        brum::App* app = brum::App::GetInstance();
        setting = toAntialiasingSetting(app ? app->GetCreationSettings().multisampling : 0);
    }
    if (hasCapability(41) || setting == EAAS_NONE)
        return setting;
    // The exchange sets the flag and returns its old value in one step, so only a call that finds
    // it clear logs. Later calls fall back silently.
    if (!m_toldNoMultisampling.exchange(true))
        os::Printer::logf(2, "render target multisampling not supported, using %s instead of %s",
                          getAntialiasingSettingNames()[EAAS_NONE], nameOf(getAntialiasingSettingNames(), 7, setting));
    return EAAS_NONE;
}

// The setting is resolved here, so an overriding implementation receives the result of the
// fallback and not the raw request.
boost::intrusive_ptr<IRenderTarget> IVideoDriver::createRenderTarget(E_ANTIALIASING_SETTING setting)
{
    return createRenderTargetImpl(getValidAntialiasing(setting));
}

boost::intrusive_ptr<IRenderTarget> IVideoDriver::createTextureRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
                                                                            std::uint32_t level,
                                                                            E_ANTIALIASING_SETTING setting)
{
    return createTextureRenderTargetImpl(texture, level, getValidAntialiasing(setting));
}

// The defaults from here on return null for drivers that do not override them, so callers must be
// ready for a null result.
boost::intrusive_ptr<IRenderTarget> IVideoDriver::createRenderTargetImpl(E_ANTIALIASING_SETTING) { return nullptr; }

boost::intrusive_ptr<IRenderTarget> IVideoDriver::createTextureRenderTargetImpl(const boost::intrusive_ptr<ITexture>&,
                                                                                std::uint32_t, E_ANTIALIASING_SETTING)
{
    return nullptr;
}

boost::intrusive_ptr<IRenderBuffer> IVideoDriver::createRenderBuffer(const core::dimension2di&, std::uint32_t)
{
    return nullptr;
}

boost::intrusive_ptr<IQuery> IVideoDriver::createQuery(std::uint32_t) { return nullptr; }

// Capability 44 stands for queries as a whole; the type's own capability then decides between the
// requested type and a near substitute. The caller may therefore get a query of another type than
// it asked for, with a warning in the log.
boost::intrusive_ptr<IQuery> IVideoDriver::createQueryChecked(std::uint32_t type)
{
    if (!hasCapability(44)) {
        os::Printer::log("Hardware Queries not supported", 3);
        return nullptr;
    }
    std::uint32_t fallback;
    switch (type) {
    case EQT_SAMPLES_PASSED:
        if (hasCapability(45))
            return createQuery(type);
        fallback = EQT_ANY_SAMPLES_PASSED;
        break;
    case EQT_ANY_SAMPLES_PASSED:
        if (hasCapability(46))
            return createQuery(type);
        fallback = EQT_SAMPLES_PASSED;
        break;
    case EQT_ANY_SAMPLES_PASSED_CONSERVATIVE:
        if (hasCapability(47))
            return createQuery(type);
        // The closest substitute is tried first: with capability 46 a conservative query becomes
        // EQT_ANY_SAMPLES_PASSED, without it EQT_SAMPLES_PASSED.
        fallback = hasCapability(46) ? EQT_ANY_SAMPLES_PASSED : EQT_SAMPLES_PASSED;
        break;
    // An unknown type has no substitute and returns null without a log line.
    default:
        return nullptr;
    }
    os::Printer::logf(2, "Query of type \"%s\" not supported; falling back to \"%s\"",
                      nameOf(getQueryTypeNames(), EQT_COUNT, type), nameOf(getQueryTypeNames(), EQT_COUNT, fallback));
    return createQuery(fallback);
}

// Checks the target level and face, then clips the rectangle before the driver's own copy runs.
// Position and source are passed by value, so the clipping does not reach the caller's variables.
// False also means that nothing was left to copy.
bool IVideoDriver::copyFramebufferToTexture(ITexture* texture, core::vector2di position, core::recti source,
                                            std::uint32_t level, std::uint32_t face, std::uint32_t flag)
{
    if (!texture || level >= texture->getLevelCount())
        return false;
    if ((texture->getFlags() & ITexture::ETF_ONLY_LEVEL0) && level != 0)
        return false;
    // A cube map takes faces 0 to 5; other types take only face 0.
    if (face >= (texture->getType() == ETT_CUBE_MAP ? 6u : 1u))
        return false;
    // The comparison is made in signed 64 bits, so a position of -4 stays below the width and
    // reaches the clipping below instead of reading as a huge unsigned number.
    if (position.X >= static_cast<std::int64_t>(texture->getWidth()) ||
        position.Y >= static_cast<std::int64_t>(texture->getHeight()))
        return false;
    // The part that would land left of the texture is cut from the source by the same amount:
    // position -4 with a source starting at 10 becomes position 0 and a start of 14.
    if (position.X < 0) {
        source.UpperLeftCorner.X -= position.X;
        position.X = 0;
    }
    if (position.Y < 0) {
        source.UpperLeftCorner.Y -= position.Y;
        position.Y = 0;
    }
    // The source is reduced to its overlap with the current target's viewport. Without a current
    // target it stays as it is.
    if (const IRenderTarget* target = getCurrentRenderTarget()) {
        const core::recti& v = target->getViewPort();
        source.LowerRightCorner.X = std::min(source.LowerRightCorner.X, v.LowerRightCorner.X);
        source.LowerRightCorner.Y = std::min(source.LowerRightCorner.Y, v.LowerRightCorner.Y);
        source.UpperLeftCorner.X = std::max(source.UpperLeftCorner.X, v.UpperLeftCorner.X);
        source.UpperLeftCorner.Y = std::max(source.UpperLeftCorner.Y, v.UpperLeftCorner.Y);
    }
    // Clipping can leave the edges crossed. A source from 50 to 60 against a viewport starting at
    // 100 gives left 100 and right 60; right is raised to 100, and the zero width then ends the
    // copy below.
    if (source.LowerRightCorner.X < source.UpperLeftCorner.X)
        source.LowerRightCorner.X = source.UpperLeftCorner.X;
    if (source.LowerRightCorner.Y < source.UpperLeftCorner.Y)
        source.LowerRightCorner.Y = source.UpperLeftCorner.Y;
    if (source.getWidth() == 0 || source.getHeight() == 0)
        return false;
    return copyFramebufferToTextureImpl(texture, position, source, level, face, flag);
}

bool IVideoDriver::copyFramebufferToTextureImpl(ITexture*, const core::vector2di&, const core::recti&, std::uint32_t,
                                                std::uint32_t, std::uint32_t)
{
    return false;
}

// A commit is a real draw, so it runs directly on the main thread and is handed over as a task
// from other threads.
void IVideoDriver::forceCommitTexture(ITexture* texture)
{
    if (!isFeatureEnabled(EVDF_FORCE_COMMIT) || !texture)
        return;
    const std::uint32_t type = texture->getType();
    if (type == ETT_SHADOW_2D || type == ETT_SHADOW_CUBE || type == ETT_PROJECTION)
        return;
    if (!brum::IsMainThread()) {
        // The graphics queue is consumed on the main thread, which owns the
        // context; a general worker would only queue the commit again.
        brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
        // The task body holds the texture in its own smart pointer, since the caller may drop its
        // reference before the task runs.
        SForceCommitTexture body{texture};
        if (queue.m_RunInPlace) {
            body();
            return;
        }
        // The commit may still be pending when this returns, so callers on other threads cannot
        // count on it being done.
        queue.PushTask(new brum::Task(new brum::task_detail::TRunnable<SForceCommitTexture>(std::move(body)), true));
        return;
    }
    commitTextureNow(texture);
}

// Draws a single point with a material that samples the texture, which makes the driver use it at
// once, then puts the earlier material request back. The texture must not be null, and the call
// belongs on the main thread.
void IVideoDriver::commitTextureNow(ITexture* texture)
{
    // The draw below must reach the hardware now, not wait in a batch.
    SScopedDriverFeature batching(this, EVDF_BATCHING, false);
    // Nothing has been requested yet, so leaving here needs no restore.
    CMaterialRendererManager* manager = m_materialRendererManager;
    if (!manager)
        return;
    // The caller's request is remembered before the commit material is made:
    // making it the first time prepares its techniques through setMaterial,
    // which ends with no material requested. A texture first bound while a
    // material is applied (its sampler's texture) would otherwise leave that
    // material unrequested, and the draw after it would draw nothing.
    const boost::intrusive_ptr<CMaterial> requested = m_requestedMaterial;
    // Technique and attribute map are copied along with the material, because applyMaterial below
    // replaces the request and restoring it takes all three.
    const std::uint8_t technique = m_requestedTechnique;
    const boost::intrusive_ptr<CMaterialVertexAttributeMap> map = m_requestedAttributeMap;
    // With no earlier material there is nothing to apply, so only the request itself is set back.
    const auto restore = [&] {
        if (requested)
            applyMaterial(requested, technique, map);
        else
            setRequestedMaterial(nullptr, technique, map);
    };
    // Used by the early exits: the request is restored only if preparing the commit material
    // changed it.
    const auto giveUp = [&] {
        if (m_requestedMaterial != requested)
            restore();
    };
    // 0xFFFF means no ID. The cached one is tried first and the manager is asked for the renderer
    // only when that misses; a second 0xFFFF leaves the renderer null.
    std::uint16_t id = manager->getCachedDefaultRendererID(ForceCommitMaterialKind);
    if (id == 0xFFFF)
        id = manager->getDefaultRendererID(this, ForceCommitMaterialKind, nullptr);
    const boost::intrusive_ptr<CMaterialRenderer> renderer = id != 0xFFFF ? manager->get(id) : nullptr;
    if (!renderer)
        return giveUp();
    boost::intrusive_ptr<CMaterial> material = manager->createMaterial(this, ForceCommitMaterialKind, nullptr, nullptr);
    if (!material)
        return giveUp();

    // The streams double as the mark that this setup has run. If the allocation fails they stay
    // unset, so the next commit tries again.
    if (!m_commitStreams) {
        // The buffer owns its client copy (state flag 1).
        void* zeros = ZanithAlloc(12, 0);
        if (!zeros)
            return giveUp();
        std::memset(zeros, 0, 12);
        IBuffer::SCreationParameters parameters;
        parameters.Type = EBT_VERTEX;
        parameters.Usage = 0;
        parameters.Size = 12;
        parameters.ClientData = zeros;
        parameters.InitialState = IBuffer::EBS_OWNS_CLIENT_DATA;
        parameters.HostBufferCount = 1;
        m_commitBuffer = createBuffer(parameters);
        if (m_commitBuffer)
            m_commitBuffer->bind(1, 0);
        m_commitStreams = new CVertexStreams(1, 0);
        // The map and the parameter IDs are looked up in the renderer once and reused by later
        // commits.
        m_commitAttributeMap = CMaterialVertexAttributeMap::allocate(renderer, m_commitStreams.get());
        static const char* const SamplerNames[5] = {"texture1d", "texture2d", "texture3d", "textureCube",
                                                    "textureRect"};
        // The names must stay in the order of texture type values 0 to 4, because the type is the
        // index into the IDs below.
        for (std::uint32_t type = 0; type < 5; ++type)
            m_commitParameterIds[type] = renderer->getParameterID(SamplerNames[type]);
    }

    const std::uint32_t type = texture->getType();
    const std::uint16_t sampler = type < 5 ? m_commitParameterIds[type] : 0xFFFF;
    if (sampler != 0xFFFF)
        material->setParameter(sampler, 0, boost::intrusive_ptr<ITexture>(texture));

    // The texture type also selects the technique, so type 1 draws with technique 1. The
    // material's techniques must therefore follow the type order.
    applyMaterial(material, static_cast<std::uint8_t>(type), m_commitAttributeMap);
    CPrimitiveStream point;
    // One unindexed point, made of vertex 0 alone; the end value 1 lies just past it.
    point.IndexType = EIT_NONE;
    point.IndexCount = 1;
    point.VertexStart = 0;
    point.VertexEnd = 1;
    point.PrimitiveType = EPT_POINTS;
    drawImmediate(*m_commitStreams, point);
    // The texture is taken out again so that a material that outlives this call does not keep hold
    // of it.
    if (sampler != 0xFFFF)
        material->setParameter(sampler, 0, boost::intrusive_ptr<ITexture>());
    // No comparison is needed here as in giveUp, since applyMaterial has replaced the request by
    // now.
    restore();
}

} // namespace video
} // namespace zanith
