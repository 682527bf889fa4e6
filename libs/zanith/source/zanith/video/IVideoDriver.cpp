/*
 * Keeps the driver state that does not depend on a graphics API: the stack of render targets,
 * queued clears, statistics for two screens, capability bits and cached output state. Pushing a
 * target binds nothing; applyRenderTarget later compares the top of the stack with the bound
 * target, rebinds if needed and runs the clears queued on that entry. A frame goes through
 * beginScene, endScene and endFrame in this order, since endFrame sets the current screen back to
 * 0. Setters mark the output state dirty on a change. releaseDriverResources has to run while the
 * concrete driver still exists.
 */
#include "zanith/video/IVideoDriver.h"

#include "brum/App.h"
#include "brum/FreelistAllocator.h"
#include "zanith/IDevice.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/IDriverObject.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CLookupTableManager.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/irradiance/CIrradianceManager.h"
#include "zanith/scene/CAppendMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/IBatchBaker.h"
#include "zanith/video/IFramebuffer.h"
#include "zanith/video/shader/IShaderManager.h"
#include "zanith/video/texture/ITexture.h"

#include <algorithm>
#include <cmath>

namespace zanith {
namespace video {

bool g_isLGP920 = false;

IVideoDriver::IVideoDriver(IDevice* device, IShaderManager* shaderManager,
                           CMaterialRendererManager* materialRendererManager, CTextureManager* textureManager,
                           CLookupTableManager* lookupTableManager, CGlobalMaterialParameterManager* globalParameters,
                           const boost::intrusive_ptr<CLight>& defaultLight)
    : m_defaultLight(defaultLight), m_device(device), m_shaderManager(shaderManager),
      m_materialRendererManager(materialRendererManager), m_textureManager(textureManager),
      m_lookupTableManager(lookupTableManager), m_globalParameters(globalParameters)
{
    resetLimits(m_limits);
    enableCapability(4);
    // This call and the manager constructors below receive a driver whose concrete part is not
    // built yet, so a virtual call made from them would not reach the concrete driver's override.
    if (m_shaderManager)
        m_shaderManager->init(this, true);
    if (!m_defaultLight) {
        m_defaultLight = new CLight();
        initDefaultLight();
    }
    // A manager passed in stays the caller's. One created here is recorded in m_flags, and the
    // destructor deletes only those recorded. The shader manager has no such flag: it is deleted
    // in every case, so the driver takes it over.
    if (!m_materialRendererManager) {
        m_materialRendererManager = new CMaterialRendererManager(this);
        m_flags |= EF_OWNS_MATERIAL_RENDERER_MANAGER;
    }
    if (!m_textureManager) {
        m_textureManager = new CTextureManager(this);
        m_flags |= EF_OWNS_TEXTURE_MANAGER;
    }
    if (!m_lookupTableManager) {
        m_lookupTableManager = new CLookupTableManager(this);
        m_flags |= EF_OWNS_LOOKUP_TABLE_MANAGER;
    }
    if (!m_globalParameters) {
        m_globalParameters = new CGlobalMaterialParameterManager(this);
        m_flags |= EF_OWNS_GLOBAL_PARAMETER_MANAGER;
    }
}

IVideoDriver::~IVideoDriver()
{
    // Materials and batch buffers go before the managers they come from.
    releaseMaterialState();
    if (m_flags & EF_OWNS_MATERIAL_RENDERER_MANAGER)
        delete m_materialRendererManager;
    if (m_flags & EF_OWNS_TEXTURE_MANAGER) {
        delete m_textureManager;
        // Textures released later (held by global parameters) find no manager.
        m_textureManager = nullptr;
    }
    if (m_flags & EF_OWNS_LOOKUP_TABLE_MANAGER)
        delete m_lookupTableManager;
    if (m_flags & EF_OWNS_GLOBAL_PARAMETER_MANAGER) {
        // Values may still hold textures, lights and matrices.
        m_globalParameters->releaseValueResources();
        delete m_globalParameters;
    }
    delete m_shaderManager;
}

// Restores the defaults but carries MaxSamples over, which replacing the whole structure would
// otherwise lose.
void IVideoDriver::resetLimits(SDriverLimits& limits)
{
    const std::uint8_t samples = limits.MaxSamples;
    limits = SDriverLimits();
    limits.MaxSamples = samples;
}

// Takes the screen target as the bottom of the stack and as screen 0. Both must hold the same
// object, because getBaseFramebuffer recognises a screen by comparing them. Capability 34 has to
// be set before this call to have an effect here.
void IVideoDriver::initialize(const boost::intrusive_ptr<IFramebuffer>& screenTarget, const SDriverLimits& limits)
{
    m_limits = limits;
    if (hasCapability(34))
        setFeatureEnabled(EVDF_FORCE_COMMIT, true);
    registerGlobalParameters();
    pushRenderTarget(screenTarget);
    m_screenTargets[0] = screenTarget;
    m_flags |= EF_INITIALISED;
}

// Can run twice, from releaseDriverResources and again from the destructor; the second pass finds
// the pointers null and the lists empty.
void IVideoDriver::releaseMaterialState()
{
    m_batchHandler.reset();
    m_batchMaterial.reset();
    m_sharedMaterial.reset();
    m_sharedIsSnapshot = false;
    m_sharedTechnique = 0xFF;
    m_batchLastMaterial.reset();
    m_batchLastAttributeMap.reset();
    m_currentBatch = nullptr;
    m_batchRing.clear();
    m_requestedMaterial.reset();
    m_requestedAttributeMap.reset();
    m_requestedTechnique = 0xFF;
    m_appliedMaterial.reset();
    m_appliedPass = 0xFF;
    m_currentShader.reset();
    m_irradianceManager.reset();
    m_compileDataStack.clear();
    // Streams still holding a loan keep their buffer; the pool forgets it.
    m_lentStreamBuffers.clear();
}

void IVideoDriver::releaseDriverResources()
{
    // Materials and batches go first, as they may refer to the streams, parameters, textures and
    // shaders released below.
    releaseMaterialState();
    // The manager is deleted with this base, after the concrete driver is
    // gone: the materials it keeps let their textures go now, while the
    // concrete driver can still release them.
    if ((m_flags & EF_OWNS_MATERIAL_RENDERER_MANAGER) && m_materialRendererManager)
        m_materialRendererManager->releaseMaterials();
    m_screenTargets[0].reset();
    m_screenTargets[1].reset();
    m_pointStreams.reset();
    m_indexedStreams.reset();
    m_quadStreams.reset();
    m_scratchVertices.reset();
    m_scratchColors.reset();
    m_scratchIndices.reset();
    m_commitAttributeMap.reset();
    m_commitStreams.reset();
    m_commitBuffer.reset();
    releaseGlobalParameters();
    if ((m_flags & EF_OWNS_GLOBAL_PARAMETER_MANAGER) && m_globalParameters)
        m_globalParameters->releaseValueResources();
    // The textures' hardware storage goes while the concrete driver can still release it.
    if ((m_flags & EF_OWNS_TEXTURE_MANAGER) && m_textureManager)
        m_textureManager->unbindAllTextures();
    if (m_shaderManager)
        m_shaderManager->unloadShaders();
}

void IVideoDriver::releaseUnusedResources()
{
    // Comes first so that the material in use does not keep its resources from being counted as
    // unused.
    setMaterial(nullptr, nullptr);
    if (m_device)
        if (C2DDriver* driver2D = m_device->get2DDriver())
            driver2D->releaseTextures();
    if (m_shaderManager)
        m_shaderManager->releaseUnusedBatchBakers();
    if (m_materialRendererManager) {
        m_materialRendererManager->releaseUnusedMaterialSnapshots();
        m_materialRendererManager->releaseUnusedDefaultMaterials();
    }
    // Follows the snapshots and default materials, so that shaders they let go of can be dropped
    // in the same pass.
    if (m_shaderManager)
        m_shaderManager->removeUnusedShaders();
    if (m_lookupTableManager)
        m_lookupTableManager->removeAll(false);
    brum::g_TaskAllocator.Purge();
}

void IVideoDriver::addDriverObject(IDriverObject* object)
{
    // Null and repeated objects are ignored, so an object added twice is still told once. The list
    // holds plain pointers: an object must remove itself before it dies.
    if (object && std::find(m_driverObjects.begin(), m_driverObjects.end(), object) == m_driverObjects.end())
        m_driverObjects.push_back(object);
}

void IVideoDriver::removeDriverObject(IDriverObject* object)
{
    m_driverObjects.erase(std::remove(m_driverObjects.begin(), m_driverObjects.end(), object), m_driverObjects.end());
}

void IVideoDriver::notifyDriverObjects()
{
    // Walked over a copy: an object told may change the list. One removed
    // meanwhile is not told any more.
    const std::vector<IDriverObject*> objects = m_driverObjects;
    for (IDriverObject* object : objects)
        if (std::find(m_driverObjects.begin(), m_driverObjects.end(), object) != m_driverObjects.end())
            object->onDriverObjectsNotified();
}

io::IFileSystem* IVideoDriver::getFileSystem() const { return m_device ? m_device->getFileSystem() : nullptr; }

std::uint64_t IVideoDriver::getRealTime() const { return os::Timer::getRealTime(); }

void IVideoDriver::presentScreen(std::int32_t screen)
{
    if (brum::App* app = brum::App::GetInstance())
        app->SwapBuffers(screen);
}

// This base version reads nothing and answers null, so callers must expect an empty image pointer.
boost::intrusive_ptr<CImage> IVideoDriver::readPixels(const core::recti&) { return nullptr; }

// The base version offers no second screen, and beginScene(1) then logs a line and fails.
boost::intrusive_ptr<IVideoDriver::IFramebuffer> IVideoDriver::createScreenRenderTarget(const core::dimension2di&,
                                                                                      std::int32_t)
{
    return nullptr;
}

// Starts a frame for screen 0 or 1. The refusals come before any flag or stack change, so a failed
// call leaves the current screen and the counters alone.
bool IVideoDriver::beginScene(std::int32_t screen)
{
    if (screen < 0 || screen > 1)
        return false;
    if (screen == 1) {
        if (m_screen1Size.Width == 0 && m_screen1Size.Height == 0)
            return false;
        // The target of screen 1 is created on its first frame and kept until releaseScreen.
        if (!m_screenTargets[1]) {
            m_screenTargets[1] = createScreenRenderTarget(m_screen1Size, -1);
            if (!m_screenTargets[1]) {
                os::Printer::log("no render target for screen 1", 3);
                return false;
            }
        }
        m_flags |= EF_IN_SCENE;
        // Entry 0 is about to be filled, so an empty stack has to count as one entry deep.
        if (m_top < 0)
            m_top = 0;
        // Screen 1 borrows the bottom of the stack; endFrame gives it back to screen 0. The branch
        // for screen 0 relies on that and leaves the target alone.
        m_stack[0].target = m_screenTargets[1];
        m_currentScreen = 1;
    } else {
        m_flags |= EF_IN_SCENE;
    }
    // Runs by reference to zero the counters themselves; updateStatistics reads them at endScene.
    for (std::uint32_t& counter : FrameCounters)
        counter = 0;
    return true;
}

bool IVideoDriver::endScene()
{
    // Must happen before endFrame, which resets m_currentScreen; afterwards a frame of screen 1
    // would be booked to screen 0.
    updateStatistics(m_statistics[m_currentScreen]);
    m_flags &= ~EF_IN_SCENE;
    return true;
}

void IVideoDriver::updateStatistics(SFrameStatistics& s)
{
    const std::uint64_t now = getRealTime();
    // Subtracting the low 32 bits stays right across a wrap: from 0xFFFFFF00 to 0x00000100 gives
    // 0x200, or 512.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(s.StartTime);
    s.PrimitivesLastFrame = FrameCounters[0];
    s.PrimitivesTotal += FrameCounters[0];
    s.DrawCalls3D = FrameCounters[1];
    s.DrawCalls2D = FrameCounters[2];
    s.TextureActivations = FrameCounters[3];
    s.PrimitivesCounted += FrameCounters[0];
    s.FramesCounted += 1;
    // Rates are renewed once at least 1500 time units have passed, and the factor 1000 turns them
    // into values per second for a clock in milliseconds. 100 frames in 1500 give 66.7, rounded up
    // to 67. Until then the previous rates stay readable while frames and primitives add up.
    if (elapsed > 1499) {
        const float inverse = 1.0f / static_cast<float>(elapsed);
        s.FPS = static_cast<std::uint32_t>(std::ceil(inverse * 1000.0f * static_cast<float>(s.FramesCounted)));
        s.PrimitivesPerSecond =
            static_cast<std::uint32_t>(std::ceil(inverse * 1000.0f * static_cast<float>(s.PrimitivesCounted)));
        s.StartTime = now;
        s.FramesCounted = 0;
        s.PrimitivesCounted = 0;
    }
}

void IVideoDriver::endFrame(std::uint32_t clearFlags)
{
    // Clears queued without a later draw would otherwise miss the frame, so they are carried out
    // before the buffers are swapped.
    if (m_top >= 0 && m_stack[m_top].firstClear != -1) {
        m_flags |= EF_DRAWING;
        applyRenderTarget(clearFlags);
        m_flags &= ~EF_DRAWING;
    }
    swapBuffers(clearFlags);
    m_lastPresentedScreen = m_currentScreen;
    // The base entry returns to screen 0 only after swapBuffers, which still needs the number of
    // the screen to present.
    if (m_currentScreen != 0) {
        if (m_top >= 0)
            m_stack[0].target = m_screenTargets[0];
        m_currentScreen = 0;
    }
}

void IVideoDriver::swapBuffers(std::uint32_t clearFlags)
{
    presentScreen(m_currentScreen);
    // The clear comes after presenting and is only queued here; it runs the next time the target
    // is applied.
    if (clearFlags)
        clearBuffers(clearFlags);
}

bool IVideoDriver::setScreenSize(std::int32_t screen, const core::dimension2di& size)
{
    if (screen != 1)
        return false;
    // The 64-bit product avoids overflow: 100000 x 100000 is 10000000000, too large for 32 bits.
    // An area below 1 is refused, and so is a second size while one is set; releaseScreen sets it
    // back to zero.
    const std::int64_t area = static_cast<std::int64_t>(size.Width) * size.Height;
    if (area < 1 || m_screen1Size.Width != 0 || m_screen1Size.Height != 0)
        return false;
    m_screen1Size = size;
    return true;
}

bool IVideoDriver::releaseScreen(std::int32_t screen)
{
    if (screen != 1)
        return false;
    m_screen1Size = core::dimension2di(0, 0);
    // The stack entry has to be handed back before m_screenTargets[1] is reset. Afterwards the
    // comparison could not match, and the entry would keep the released target alive and in use.
    if (m_top >= 0 && m_screenTargets[1] && m_stack[0].target == m_screenTargets[1])
        m_stack[0].target = m_screenTargets[0];
    m_screenTargets[1].reset();
    m_statistics[1] = SFrameStatistics();
    return false;
}

std::uint32_t IVideoDriver::getFPS(std::int32_t screen) const
{
    return screen == 0 || screen == 1 ? m_statistics[screen].FPS : 0;
}

std::uint32_t IVideoDriver::getPrimitiveCountDrawn(std::uint32_t mode, std::int32_t screen) const
{
    if (screen != 0 && screen != 1)
        return 0;
    const SFrameStatistics& s = m_statistics[screen];
    // Mode 0 is the last frame, 1 the rate per second, and any other value the running total.
    return mode == 0 ? s.PrimitivesLastFrame : mode == 1 ? s.PrimitivesPerSecond : s.PrimitivesTotal;
}

std::uint32_t IVideoDriver::getDrawCallCount3D(std::int32_t screen) const
{
    return screen == 0 || screen == 1 ? m_statistics[screen].DrawCalls3D : 0;
}

std::uint32_t IVideoDriver::getDrawCallCount2D(std::int32_t screen) const
{
    return screen == 0 || screen == 1 ? m_statistics[screen].DrawCalls2D : 0;
}

std::uint32_t IVideoDriver::getTextureActivationCount(std::int32_t screen) const
{
    return screen == 0 || screen == 1 ? m_statistics[screen].TextureActivations : 0;
}

bool IVideoDriver::pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target)
{
    // Batched draws were meant for the present top, so they go out before the stack changes, even
    // if the push is then refused.
    flushBatch();
    if (m_top + 1 >= static_cast<std::int32_t>(RenderTargetStackSize)) {
        os::Printer::log("render target stack is full; push refused", 3);
        return false;
    }
    ++m_top;
    m_stack[m_top].target = target;
    return true;
}

boost::intrusive_ptr<IRenderTarget> IVideoDriver::popRenderTarget()
{
    flushBatch();
    if (m_top < 0)
        return nullptr;
    // Queued clears hang on the stack entry, not on the target. They must run while the entry is
    // still on top, or they would be left behind for the next target pushed there.
    if (m_stack[m_top].firstClear != -1) {
        m_flags |= EF_DRAWING;
        applyRenderTarget(0);
        m_flags &= ~EF_DRAWING;
    }
    boost::intrusive_ptr<IRenderTarget> target;
    // Swapping moves the reference to the caller and leaves the entry empty, so the stack does not
    // keep the popped target alive.
    target.swap(m_stack[m_top].target);
    --m_top;
    return target;
}

IRenderTarget* IVideoDriver::getCurrentRenderTarget() const { return m_top >= 0 ? m_stack[m_top].target.get() : nullptr; }

IVideoDriver::IFramebuffer* IVideoDriver::getScreenRenderTarget(std::int32_t screen) const
{
    return screen == 0 || screen == 1 ? m_screenTargets[screen].get() : nullptr;
}

IRenderTarget* IVideoDriver::getBaseRenderTarget() const { return m_top >= 0 ? m_stack[0].target.get() : nullptr; }

// The stack knows its targets only as IRenderTarget, so the bottom one is matched by address
// against the screens. Null means an empty stack or a bottom entry that is no screen.
IVideoDriver::IFramebuffer* IVideoDriver::getBaseFramebuffer() const
{
    if (m_top < 0)
        return nullptr;
    IRenderTarget* base = m_stack[0].target.get();
    for (const auto& screen : m_screenTargets) {
        if (screen && screen.get() == base)
            return screen.get();
    }
    return nullptr;
}

void IVideoDriver::restoreGLState() { restoreStates(); }

// Queues a clear on the top stack entry instead of performing it. The flush comes first, so
// earlier draws stay ahead of the clear; it happens even when flags is 0.
void IVideoDriver::clearBuffers(std::uint32_t flags)
{
    flushBatch();
    if (!flags)
        return;
    if (m_top < 0) {
        os::Printer::log("clearBuffers without a render target ignored", 2);
        return;
    }
    std::int32_t index;
    // Records are linked by index, with -1 as the end. A freed record is reused before m_clears
    // grows, and indices stay valid when the vector moves its storage, which pointers would not.
    if (m_freeClear != -1) {
        index = m_freeClear;
        m_freeClear = m_clears[index].Next;
    } else {
        index = static_cast<std::int32_t>(m_clears.size());
        m_clears.emplace_back();
    }
    // Appending at the tail keeps the clears in the order in which they were asked for.
    SStackEntry& entry = m_stack[m_top];
    if (entry.lastClear != -1)
        m_clears[entry.lastClear].Next = index;
    else
        entry.firstClear = index;
    entry.lastClear = index;

    SClearRecord& r = m_clears[index];
    // The state is captured now, because it may change before the clear runs: a clear asked for in
    // red stays red after a later setClearColor.
    r.Flags = flags;
    r.ClearColor = m_outputState.ClearColor;
    r.ClearDepth = m_outputState.ClearDepth;
    r.Scissor = m_outputState.Scissor;
    for (std::uint32_t c = 0; c < 4; ++c)
        r.ColorMasks[c] = m_outputState.getColorMask(c) ? 1 : 0;
    r.ClearStencil = static_cast<std::uint8_t>(m_outputState.getClearStencil());
    r.ScissorEnable = m_outputState.getScissorEnable() ? 1 : 0;
    r.Next = -1;
}

namespace {

// Puts the captured stencil value into bits 8-15, the colour masks into bits 16-19 and the scissor
// switch into bit 21, leaving the other bits alone. Word 0xFF with stencil 0x80, all four masks
// and no scissor becomes 0xF80FF.
std::uint32_t withRecord(std::uint32_t word, const SClearRecord& r)
{
    word &= ~(0xFFu << 8) & ~(0xFu << 16) & ~(1u << 21);
    word |= static_cast<std::uint32_t>(r.ClearStencil) << 8;
    for (std::uint32_t c = 0; c < 4; ++c)
        word |= static_cast<std::uint32_t>(r.ColorMasks[c] & 1) << (16 + c);
    word |= static_cast<std::uint32_t>(r.ScissorEnable & 1) << 21;
    return word;
}

} // namespace

// Runs the entry's clears in order, each under the state recorded for it, and puts the current
// state back after each one.
void IVideoDriver::runClears(SStackEntry& entry)
{
    for (std::int32_t i = entry.firstClear; i != -1; i = m_clears[i].Next) {
        // Copied, so the values hold even if m_clears is reallocated during the clear.
        const SClearRecord record = m_clears[i];
        const detail::driver::SRenderState saved = m_outputState;
        const detail::driver::SRenderState before = m_outputState;
        m_outputState.ClearColor = record.ClearColor;
        m_outputState.ClearDepth = record.ClearDepth;
        m_outputState.Scissor = record.Scissor;
        m_outputState.Word = withRecord(m_outputState.Word, record);
        // The dirty mark is raised only when the record differs from the current state, which
        // spares a needless update for clears with unchanged settings.
        if (m_outputState.ClearColor != before.ClearColor || m_outputState.ClearDepth != before.ClearDepth ||
            !(m_outputState.Scissor == before.Scissor) || m_outputState.Word != before.Word)
            m_outputStateDirty = 1;
        clearBuffersImpl(record.Flags);
        // Taken after the clear, so the comparison below sees the state as clearBuffersImpl left
        // it. If it differs from the saved one, the restored values have to be applied again.
        const detail::driver::SRenderState used = m_outputState;
        m_outputState.ClearColor = saved.ClearColor;
        m_outputState.ClearDepth = saved.ClearDepth;
        m_outputState.Scissor = saved.Scissor;
        m_outputState.Word = saved.Word;
        if (used.ClearColor != saved.ClearColor || used.ClearDepth != saved.ClearDepth ||
            !(used.Scissor == saved.Scissor) || used.Word != saved.Word)
            m_outputStateDirty = 1;
    }
    if (entry.firstClear != -1) {
        // The whole chain goes back at once: its tail is linked to the old free list and its head
        // becomes the new one. With records 2, 5 and free head 1, the free list becomes 2, 5, 1.
        m_clears[entry.lastClear].Next = m_freeClear;
        m_freeClear = entry.firstClear;
    }
    entry.firstClear = -1;
    entry.lastClear = -1;
}

void IVideoDriver::applyRenderTarget(std::uint32_t flags)
{
    if (m_top < 0)
        return;
    IRenderTarget* top = m_stack[m_top].target.get();
    IRenderTarget* bound = m_boundTarget.get();
    IRenderTarget* base = m_stack[0].target.get();
    // A change of target unbinds the old one unless it is the base, which is simply replaced.
    // m_boundTarget is assigned last, because its reference keeps the old target alive during
    // unbind.
    if (top != bound) {
        if (bound && bound != base)
            bound->unbind(flags, 0);
        if (top)
            top->bind();
        // The same target is bound again when its dirty value is set, for example after an
        // attachment was added. The value is passed to unbind, so that it can tell this from a
        // real change of target.
        m_boundTarget = top;
    } else if (top && top->getDirty()) {
        if (bound != base)
            bound->unbind(flags, top->getDirty());
        top->bind();
    }
    // Clears wait until the right target is bound, and they run even if no binding was needed.
    runClears(m_stack[m_top]);
}

void IVideoDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix, std::uint32_t index)
{
    if (state >= ETS_COUNT)
        return;
    // Batched geometry depends on the other matrices, so it must be drawn before they change; a
    // change of the world matrix does not force a flush.
    if (state != ETS_WORLD)
        flushBatch();
    // Elements 12 to 14 hold the translation, so the bounds shrink to the single point where the
    // matrix places the origin.
    const core::aabbox3df bounds(core::vector3df(matrix[12], matrix[13], matrix[14]));
    setTransformImpl(state, matrix, bounds, index);
    m_matrices[state] = matrix;
}

// Unlike setTransform, this does not flush the batch for any state.
void IVideoDriver::setTransformWithBounds(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix,
                                          const core::aabbox3df& bounds, std::uint32_t index)
{
    if (state >= ETS_COUNT)
        return;
    setTransformImpl(state, matrix, bounds, index);
    m_matrices[state] = matrix;
}

void IVideoDriver::setTransformAt(E_TRANSFORMATION_STATE state, const core::CMatrix4& matrix,
                                  const core::vector3df& point, std::uint32_t index)
{
    setTransformWithBounds(state, matrix, core::aabbox3df(point), index);
}

// Turns a matrix for a rotated screen by changing the rows that produce x and y. Orientation 1
// makes (x, y) into (-y, x), 2 into (-x, -y) and 3 into (y, -x). The swap must come before the
// sign changes, or the minus would end up on the wrong axis. Off-screen targets, with m_top above
// 0, are left unrotated.
void IVideoDriver::applyScreenOrientation(core::CMatrix4& m) const
{
    if (m_top != 0)
        return;
    const IFramebuffer* screen = getBaseFramebuffer();
    const std::int32_t orientation = screen ? screen->getOrientation() : 0;
    if (orientation == 0)
        return;
    if (orientation == 1 || orientation == 3) {
        for (unsigned i = 0; i < 16; i += 4)
            std::swap(m[i], m[i + 1]);
    }
    if (orientation == 2 || orientation == 3) {
        for (unsigned i = 1; i < 16; i += 4)
            m[i] = -m[i];
    }
    if (orientation == 1 || orientation == 2) {
        for (unsigned i = 0; i < 16; i += 4)
            m[i] = -m[i];
    }
}

bool IVideoDriver::hasCapability(std::uint32_t bit) const
{
    // The range test comes first, as shifting a 64-bit value by 64 or more is undefined.
    return bit < CapabilityCount && ((m_capabilities >> bit) & 1u);
}

void IVideoDriver::enableCapability(std::uint32_t bit)
{
    if (bit < CapabilityCount)
        m_capabilities |= std::uint64_t(1) << bit;
}

// Takes the dependent capabilities away too, so that none remains without its basis. Bit 40
// removes 41, which removes 42, and also 43; turning 40 on again does not bring them back.
void IVideoDriver::disableCapability(std::uint32_t bit)
{
    if (bit >= CapabilityCount)
        return;
    m_capabilities &= ~(std::uint64_t(1) << bit);
    auto clear = [this](std::uint32_t b) { m_capabilities &= ~(std::uint64_t(1) << b); };
    switch (bit) {
    case 12:
        clear(13);
        break;
    case 24:
        setFeatureEnabled(EVDF_AUTOMATIC_MIPMAPS, false);
        // Taking the feature out of the allowed mask makes later attempts to enable it have no
        // effect.
        m_allowedFeatures &= ~EVDF_AUTOMATIC_MIPMAPS;
        clear(25);
        break;
    case 21:
        clear(22);
        break;
    case 35:
        clear(36);
        clear(37);
        clear(38);
        break;
    case 40:
        disableCapability(41);
        clear(43);
        break;
    case 41:
        clear(42);
        break;
    case 44:
        clear(45);
        clear(46);
        clear(47);
        break;
    default:
        break;
    }
}

void IVideoDriver::setFeatureEnabled(std::uint32_t mask, bool enable)
{
    if (enable) {
        // Features outside m_allowedFeatures are dropped silently, so a caller that must know has
        // to read the features back.
        m_features |= mask & m_allowedFeatures;
        return;
    }
    // The pending batch has to be drawn while batching is still on, before the bit is cleared
    // below.
    if ((mask & EVDF_BATCHING) && (m_features & EVDF_BATCHING))
        flushBatch();
    m_features &= ~mask;
}

void IVideoDriver::setMaxTextureSize(const core::dimension2di& size)
{
    m_limits.MaxTextureWidth = static_cast<std::uint32_t>(size.Width);
    m_limits.MaxTextureHeight = static_cast<std::uint32_t>(size.Height);
}

void IVideoDriver::onResize(const core::dimension2di& size)
{
    // Prefers the screen at the bottom of the stack and falls back to screen 0, for instance when
    // an off-screen target lies there. The second argument of resize tells whether the base is
    // also the top.
    IFramebuffer* screen = getBaseFramebuffer();
    if (!screen)
        screen = m_screenTargets[0].get();
    if (!screen)
        return;
    screen->resize(size, m_top == 0);
    if (m_currentScreen == 1)
        m_screen1Size = core::dimension2di(screen->getWidth(), screen->getHeight());
}

void IVideoDriver::setScreenWindow(const core::recti& window)
{
    IFramebuffer* screen = getBaseFramebuffer();
    if (!screen)
        return;
    // Read before setWindow, so that it can be compared with the old size. A viewport that spanned
    // the old size follows the new one: 800x600 cut to a window of 400x300 gets (0, 0, 400, 300).
    // A viewport of another size is not reset here.
    const core::recti viewport = screen->getViewPort();
    const core::dimension2di old = screen->setWindow(window);
    if (viewport.getWidth() == old.Width && viewport.getHeight() == old.Height)
        screen->setViewPort(core::recti(0, 0, screen->getWidth(), screen->getHeight()));
    m_flags |= EF_SCREEN_WINDOW_SET;
}

std::uint32_t IVideoDriver::getScreenWidth() const
{
    const IFramebuffer* screen = m_screenTargets[0].get();
    // A size of -1 would turn into a huge unsigned number, so values that are not positive give 0.
    return screen && screen->getWidth() > 0 ? static_cast<std::uint32_t>(screen->getWidth()) : 0;
}

std::uint32_t IVideoDriver::getScreenHeight() const
{
    const IFramebuffer* screen = m_screenTargets[0].get();
    return screen && screen->getHeight() > 0 ? static_cast<std::uint32_t>(screen->getHeight()) : 0;
}

std::uint32_t IVideoDriver::getRenderTargetOrientation() const
{
    const IFramebuffer* screen = m_screenTargets[0].get();
    return screen ? static_cast<std::uint32_t>(screen->getOrientation()) : 0;
}

void IVideoDriver::setRenderTargetOrientation(std::uint32_t orientation)
{
    if (IFramebuffer* screen = m_screenTargets[0].get())
        screen->setOrientation(static_cast<std::int32_t>(orientation & 3));
}

// Raises the dirty mark only for a real change. The setters below pass the whole packed Word, so
// each must keep the bits that are not its own.
void IVideoDriver::setOutputStateField(std::uint32_t& field, std::uint32_t value)
{
    if (field != value) {
        field = value;
        m_outputStateDirty = 1;
    }
}

void IVideoDriver::setClearColor(std::uint32_t color) { setOutputStateField(m_outputState.ClearColor, color); }

void IVideoDriver::setClearDepth(float depth)
{
    if (m_outputState.ClearDepth != depth) {
        m_outputState.ClearDepth = depth;
        m_outputStateDirty = 1;
    }
}

void IVideoDriver::setDepthRange(float nearValue, float farValue)
{
    // The two ends are stored together, so one changed value is enough to mark the state.
    if (m_outputState.DepthRangeNear != nearValue || m_outputState.DepthRangeFar != farValue) {
        m_outputState.DepthRangeNear = nearValue;
        m_outputState.DepthRangeFar = farValue;
        m_outputStateDirty = 1;
    }
}

void IVideoDriver::setStencilMask(std::uint8_t mask)
{
    // The mask takes the lowest eight bits of Word, next to the clear value in bits 8-15.
    setOutputStateField(m_outputState.Word, (m_outputState.Word & ~0xFFu) | mask);
}

void IVideoDriver::setClearStencil(std::uint8_t value)
{
    setOutputStateField(m_outputState.Word, (m_outputState.Word & ~(0xFFu << 8)) | (std::uint32_t(value) << 8));
}

void IVideoDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    // Red is bit 0 and alpha bit 3 before the shift by 16; red and alpha together give 9, stored
    // as 0x90000. One call sets all four bits.
    const std::uint32_t masks = (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u);
    setOutputStateField(m_outputState.Word, (m_outputState.Word & ~(0xFu << 16)) | (masks << 16));
}

void IVideoDriver::setScissor(const core::recti& scissor, bool enable)
{
    // The rectangle is kept even when the scissor is switched off. It and the switch in bit 21 are
    // compared separately, so a change of either marks the state dirty.
    if (!(m_outputState.Scissor == scissor)) {
        m_outputState.Scissor = scissor;
        m_outputStateDirty = 1;
    }
    setOutputStateField(m_outputState.Word, (m_outputState.Word & ~(1u << 21)) | (enable ? 1u << 21 : 0u));
}

} // namespace video
} // namespace zanith
