// GL render targets: the screen, frame buffer objects with texture and render
// buffer attachments, multisampled targets with their resolve, the
// completeness check, discards, and the release of GL names from any thread.

#include "zanith/video/gl/CCommonGLDriver.h"

#include "zanith/os/Printer.h"
#include "zanith/video/EAntialiasingSetting.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/App.h"
#include "brum/Task.h"
#include "brum/Thread.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zanith {
namespace video {

namespace {

// The separate read and draw binding points let a resolve read from the multisampled frame buffer
// while it writes to a second one. Binding GL_FRAMEBUFFER sets both at once.
constexpr GLenum ReadFramebuffer = 0x8CA8;
constexpr GLenum DrawFramebuffer = 0x8CA9;

// Asks the application object when there is one and EGL otherwise. The delete helpers below use
// the answer to choose between calling GL at once and queueing a task.
bool renderTargetHasGLContext()
{
    if (brum::App* app = brum::App::GetInstance())
        return app->HasGraphicsContext();
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// Indexed by colour attachment. bindFramebuffer passes the first m_colorCount entries, so the
// table covers targets with up to four colour attachments.
const GLenum DrawBuffersTable[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2,
                                    GL_COLOR_ATTACHMENT0 + 3};
const GLenum NoDrawBuffersTable[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
const GLenum ResolveDiscardList[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};

// Values from EPF_UNKNOWN upwards are folded into EPF_UNKNOWN before the lookup, so the log calls
// below can pass an out-of-range format.
const char* formatName(std::uint32_t format)
{
    return pixel_format::getName(format < EPF_UNKNOWN ? E_PIXEL_FORMAT(format) : EPF_UNKNOWN);
}

// Returns null for a complete frame buffer and also for a status code that has no case here. The
// caller logs only when it gets a text.
const char* framebufferStatusText(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "Some attachments are incomplete";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "Some attachments are missing";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "Dimensions are not the same";
    case 0x8CDA: // GL_FRAMEBUFFER_INCOMPLETE_FORMATS
        return "Some attachments formats are not legal";
    case 0x8CDB: // GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER
        return "Draw buffer is not set";
    case 0x8CDC: // GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER
        return "Read buffer is not set";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "Unsupported framebuffer configuration";
    case 0x8D56: // GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE
        return "The number of samples is not the same for all attachments";
    default:
        return nullptr;
    }
}

// Frame buffer and render buffer names deleted on the main thread.
struct CDeleteFramebufferTask
{
    // The name is held by value, so the task does not depend on the render target, which may be
    // destroyed before the task runs.
    GLuint Name;
    void operator()() const { glsl().deleteFramebuffers(1, &Name); }
};

// Carries up to six names by value. Only the first Count entries are passed to GL.
struct CDeleteRenderbuffersTask
{
    GLuint Names[6];
    GLsizei Count;
    void operator()() const { glsl().deleteRenderbuffers(Count, Names); }
};

// Frame buffer objects are not shared between contexts: only the main
// thread's context can delete the main thread's names.
void deleteFramebuffer(GLuint name)
{
    // Zero means that no frame buffer object was generated, so there is nothing to delete or
    // queue.
    if (!name)
        return;
    if (brum::IsMainThread() && renderTargetHasGLContext())
        glsl().deleteFramebuffers(1, &name);
    else
        CCommonGLDriverBase::submitGraphicsTask(
            new brum::Task(new brum::task_detail::TRunnable<CDeleteFramebufferTask>(CDeleteFramebufferTask{name}), true));
}

// Render buffers, unlike frame buffer objects, can be shared between contexts, so this asks only
// for a context and not for the main thread. Without one the names travel in a task.
void deleteRenderbuffers(const GLuint* names, GLsizei count)
{
    CDeleteRenderbuffersTask body{{0, 0, 0, 0, 0, 0}, 0};
    // Packs the non-zero names to the front and stops at the six slots of the task. For example
    // {5, 0, 7} becomes {5, 7} with Count 2, and a list of zeros ends in the early return below.
    for (GLsizei i = 0; i < count && body.Count < 6; ++i)
        if (names[i])
            body.Names[body.Count++] = names[i];
    if (!body.Count)
        return;
    if (renderTargetHasGLContext())
        body();
    else
        CCommonGLDriverBase::submitGraphicsTask(
            new brum::Task(new brum::task_detail::TRunnable<CDeleteRenderbuffersTask>(body), true));
}

} // namespace

// The screen ---------------------------------------------------------------------

boost::intrusive_ptr<IVideoDriver::IFramebuffer> CCommonGLDriver::createScreenRenderTarget(
    const core::dimension2di& size, std::int32_t screenHandle)
{
    // A negative handle means there is no frame buffer to wrap. Zero is valid: it is GL's name for
    // the default frame buffer.
    if (screenHandle < 0)
        return nullptr;
    boost::intrusive_ptr<CFramebuffer> screen(new CFramebuffer(this, size.Width, size.Height, 0));
    screen->setGLName(static_cast<std::uint32_t>(screenHandle));
    return screen;
}

// Capability 40 guards the frame buffer object calls throughout the render target code. Without it
// no name is bound and only the viewport and the flip are set. The screen is drawn unflipped, so
// the flip left by a texture target is undone here, and only if it is on, to avoid sending the
// projection again for nothing.
void CCommonGLDriver::CFramebuffer::bind()
{
    auto* driver = static_cast<CCommonGLDriver*>(m_driver);
    if (driver->hasCapability(40))
        glsl().bindFramebuffer(GL_FRAMEBUFFER, m_glName);
    driver->setViewPortImpl(m_viewport);
    if (driver->getFlipY())
        driver->applyFlipY(false);
    m_dirty = 0;
}

// Changes the flip together with the two things that depend on it, the winding and the projection.
// Callers test getFlipY() first, so this runs only on a real change.
void CCommonGLDriver::applyFlipY(bool flip)
{
    setFlipY(flip);
    // Works as an exclusive or: issued front face 0 with the flip on gives GL_CW, while face 1
    // with the flip on gives GL_CCW. Without this, culling would remove the wrong side after a
    // flip.
    const bool clockwise = (getIssuedFrontFace() != 0) != flip;
    glsl().frontFace(clockwise ? GL_CW : GL_CCW);
    // The matrix itself is unchanged. It is set again because the flip it is combined with has
    // just changed.
    setTransformImpl(ETS_PROJECTION, m_matrices[ETS_PROJECTION], m_sceneBounds, 0);
}

// Render buffers -------------------------------------------------------------------

boost::intrusive_ptr<IRenderBuffer> CCommonGLDriver::createRenderBuffer(const core::dimension2di& size,
                                                                        std::uint32_t pixelFormat)
{
    if (!hasCapability(40))
        return nullptr;
    // An out-of-range format becomes PixelFormatCount, which then yields PixelFormatCount as its
    // substitute without indexing the table, and so ends in the rejection below.
    const std::uint32_t requested = pixelFormat < PixelFormatCount ? pixelFormat : PixelFormatCount;
    const std::uint32_t substitute =
        requested < PixelFormatCount ? m_pixelFormats[requested].RenderTargetSubstitute : PixelFormatCount;
    if (substitute >= PixelFormatCount) {
        os::Printer::log("Render buffer format not supported", formatName(requested), 3);
        return nullptr;
    }
    // A differing substitute is not a failure: the buffer is created in the substitute format, so
    // a caller that cares must ask the buffer for its format.
    if (substitute != requested) {
        char hint[128];
        std::snprintf(hint, sizeof hint, "using %s instead of %s", formatName(substitute), formatName(requested));
        os::Printer::log("Render buffer format not supported", hint, 3);
    }
    // Only the description is stored here. The GL name and its storage come from createGLObject
    // when the buffer is first attached.
    return new CRenderBuffer(this, substitute, size.Width, size.Height);
}

CCommonGLDriver::CRenderBuffer::CRenderBuffer(CCommonGLDriver* driver, std::uint32_t pixelFormat, std::int32_t width,
                                              std::int32_t height)
    : CRenderBufferBase(driver, pixelFormat, width, height)
{
    // The driver keeps a plain pointer, not a reference, so the list does not keep the buffer
    // alive and the destructor has to take it out again.
    driver->addRenderBuffer(this);
}

CCommonGLDriver::CRenderBuffer::~CRenderBuffer()
{
    // Releasing the GL name does not need the driver, so it also works for a buffer that was
    // detached. The list entry is removed only while the driver pointer is still set.
    releaseGLObject();
    if (m_driver)
        static_cast<CCommonGLDriver*>(m_driver)->removeRenderBuffer(this);
}

// Creates the GL object on first use and returns the existing name afterwards. Once the driver is
// detached no new object is made and the result is 0. A creation leaves the new buffer bound to
// GL_RENDERBUFFER.
std::uint32_t CCommonGLDriver::CRenderBuffer::createGLObject()
{
    if (!m_glName && m_driver) {
        glsl().genRenderbuffers(1, &m_glName);
        glsl().bindRenderbuffer(GL_RENDERBUFFER, m_glName);
        glsl().renderbufferStorage(GL_RENDERBUFFER, m_driver->getPixelFormatRecord(m_pixelFormat).RenderBufferFormat,
                                   m_width, m_height);
    }
    return m_glName;
}

void CCommonGLDriver::CRenderBuffer::releaseGLObject()
{
    // The member is cleared before the delete is issued or queued. A zero name is what makes
    // lacksGLObjects force a rebuild at the next bind, where attach creates fresh storage; the old
    // contents are gone.
    const GLuint name = m_glName;
    m_glName = 0;
    deleteRenderbuffers(&name, 1);
}

void CCommonGLDriver::addRenderBuffer(CRenderBuffer* buffer)
{
    std::lock_guard<std::mutex> locked(m_renderBufferLock);
    m_renderBuffers.push_back(buffer);
}

void CCommonGLDriver::removeRenderBuffer(CRenderBuffer* buffer)
{
    std::lock_guard<std::mutex> locked(m_renderBufferLock);
    m_renderBuffers.erase(std::remove(m_renderBuffers.begin(), m_renderBuffers.end(), buffer), m_renderBuffers.end());
}

void CCommonGLDriver::releaseRenderBuffers()
{
    // The lock is held across the loop. That works because releaseGLObject never calls
    // addRenderBuffer or removeRenderBuffer, which would take the same non-recursive mutex again.
    std::lock_guard<std::mutex> locked(m_renderBufferLock);
    for (CRenderBuffer* buffer : m_renderBuffers)
        buffer->releaseGLObject();
}

std::size_t CCommonGLDriver::getRenderBufferCount()
{
    std::lock_guard<std::mutex> locked(m_renderBufferLock);
    return m_renderBuffers.size();
}

CCommonGLDriver::~CCommonGLDriver()
{
    // Targets still on the stack let their textures and render buffers go
    // while this driver can still release their GL objects.
    m_boundTarget.reset();
    // This has to finish before the lock below is taken: dropping a target can destroy its render
    // buffers, and their destructor locks the same mutex in removeRenderBuffer.
    for (SStackEntry& entry : m_stack)
        entry.target.reset();
    m_top = -1;
    // Render buffers may outlive the driver: they lose their GL names and
    // their way back to the list now.
    std::lock_guard<std::mutex> locked(m_renderBufferLock);
    for (CRenderBuffer* buffer : m_renderBuffers) {
        buffer->releaseGLObject();
        // After this the buffer's destructor no longer calls removeRenderBuffer on a driver that
        // is gone, and createGLObject makes no new name.
        buffer->detachDriver();
    }
    m_renderBuffers.clear();
}

// Frame buffer object targets ------------------------------------------------------

boost::intrusive_ptr<IRenderTarget> CCommonGLDriver::createRenderTargetImpl(E_ANTIALIASING_SETTING setting)
{
    if (setting != EAAS_NONE)
        return new CRenderTargetMSAA(this, setting);
    return new CRenderTarget(this, setting);
}

boost::intrusive_ptr<IRenderTarget> CCommonGLDriver::createTextureRenderTargetImpl(
    const boost::intrusive_ptr<ITexture>& texture, std::uint32_t level, E_ANTIALIASING_SETTING setting)
{
    if (!texture)
        return nullptr;
    const std::uint32_t format = texture->getPixelFormat();
    const std::uint32_t substitute = getPixelFormatRecord(format).RenderTargetSubstitute;
    // The texture's storage format is already fixed, so unlike createRenderBuffer this cannot
    // switch to the substitute. Only a format that is its own substitute is accepted; otherwise
    // the suggestion is logged and null is returned.
    if (format >= PixelFormatCount || substitute != format) {
        os::Printer::logf(3, "Texture has an unsupported render target pixel format: %s (%s is suggested instead)",
                          formatName(format), formatName(format < PixelFormatCount ? substitute : PixelFormatCount));
        return nullptr;
    }
    boost::intrusive_ptr<CRenderTarget> target(new CRenderTarget(this, setting));
    // The level is capped before it is narrowed to eight bits. A level of 300 becomes 255, where a
    // bare cast would wrap it to 44.
    target->setTarget(EAT_COLOR, texture, 0, static_cast<std::uint8_t>(std::min<std::uint32_t>(level, 255)),
                      IMultipleRenderTarget::Append);
    return target;
}

CCommonGLDriver::CRenderTarget::CRenderTarget(CCommonGLDriver* driver, std::uint16_t antialiasing)
    : CRenderTargetBase(driver, antialiasing)
{
}

CCommonGLDriver::CRenderTarget::~CRenderTarget()
{
    // The helper copes with a name of 0 and with destruction on a thread other than the main one.
    deleteFramebuffer(m_glName);
    m_glName = 0;
}

// Tells bind() whether the frame buffer must be rebuilt although no attachment was changed, for
// instance after releaseRenderBuffers cleared the names. An empty colour slot or a texture of
// another class also counts as lacking, while an absent depth or stencil attachment does not.
bool CCommonGLDriver::CRenderTarget::lacksGLObjects() const
{
    auto lacks = [](const SAttachment& a) {
        if (a.RenderBuffer)
            return static_cast<const CRenderBuffer*>(a.RenderBuffer.get())->getGLName() == 0;
        if (a.Texture) {
            const auto* gl = dynamic_cast<const CTexture*>(a.Texture.get());
            return !gl || gl->getGLName() == 0;
        }
        return false;
    };
    for (std::uint32_t i = 0; i < m_colorCount; ++i)
        if (!m_color[i].hasObject() || lacks(m_color[i]))
            return true;
    return lacks(m_depth) || lacks(m_stencil);
}

void CCommonGLDriver::CRenderTarget::attach(std::uint32_t target, std::uint32_t point, const SAttachment& a,
                                            std::uint32_t)
{
    CCommonGLDriver* driver = glDriver();
    // A render buffer is created on demand, so attaching is what brings back a name that was
    // released.
    if (a.RenderBuffer) {
        auto* buffer = static_cast<CRenderBuffer*>(a.RenderBuffer.get());
        glsl().framebufferRenderbuffer(target, point, GL_RENDERBUFFER, buffer->createGLObject());
        return;
    }
    auto* texture = dynamic_cast<CTexture*>(a.Texture.get());
    if (!texture)
        return;
    // A texture without a GL name or with pending changes is bound to a unit first, so that its
    // name is read and attached only after the driver has handled it.
    if (!texture->getGLName() || (texture->getDirtyMask() & (ITexture::ETD_DATA | 0xFFE0))) {
        // Uses the highest unit index, counting at most eight units: 16 units give index 7 and 4
        // units give index 3.
        const std::uint32_t last = std::min<std::uint32_t>(driver->getLimits().TextureUnits, 8) - 1;
        driver->bindTextureUnit(last, texture, texture->getType());
    }
    // The cube face enums are consecutive, so Face is simply an offset: face 2 selects
    // GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
    const GLenum textureTarget =
        texture->getType() == ETT_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + a.Face : texture->getTarget();
    glsl().framebufferTexture2D(target, point, textureTarget, texture->getGLName(), a.MipLevel);
}

// Binds the frame buffer, and when the target is dirty also generates a missing name and attaches
// everything again. It returns the name for the caller to store and leaves m_dirty alone, because
// a multisampled target calls it twice for one change. The flags are only handed on to attach.
std::uint32_t CCommonGLDriver::CRenderTarget::bindFramebuffer(std::uint32_t target, std::uint32_t name,
                                                             std::uint32_t flags)
{
    SGLSLFunctions& gl = glsl();
    if (!m_dirty) {
        gl.bindFramebuffer(target, name);
        return name;
    }
    CCommonGLDriver* driver = glDriver();
    // Attaching binds textures, which must not end up in a batch, nor draw
    // their forced commit: that draw binds the current render target and the
    // later attachments would go to it instead of this frame buffer.
    const std::uint32_t batching =
        driver->getFeatures() & (EVDF_BATCHING | EVDF_BATCH_SURVIVES | EVDF_FORCE_COMMIT);
    // The mask holds just those of the three features that were enabled, so the call at the end
    // turns on exactly what was turned off here.
    if (batching)
        driver->setFeatureEnabled(batching, false);
    if (!name)
        gl.genFramebuffers(1, &name);
    gl.bindFramebuffer(target, name);
    for (std::uint32_t i = 0; i < m_colorCount; ++i)
        attach(target, GL_COLOR_ATTACHMENT0 + i, m_color[i], flags);
    const auto& f = driver->getFunctions();
    // The buffer selection is sent only when both extensions and the entry point are present;
    // otherwise GL keeps its default.
    if (driver->hasExtension("GL_NV_draw_buffers") && driver->hasExtension("GL_NV_read_buffer") && f.DrawBuffers) {
        if (m_colorCount) {
            f.DrawBuffers(m_colorCount, DrawBuffersTable);
        } else {
            // A target without colour attachments draws into no colour buffer and, where the call
            // exists, reads from none.
            f.DrawBuffers(4, NoDrawBuffersTable);
            if (f.ReadBuffer)
                f.ReadBuffer(GL_NONE);
        }
    }
    if (m_depth.hasObject())
        attach(target, GL_DEPTH_ATTACHMENT, m_depth, flags);
    if (m_stencil.hasObject())
        attach(target, GL_STENCIL_ATTACHMENT, m_stencil, flags);
    // The check comes after the last attachment, since a half-built frame buffer may be
    // incomplete. A failure is only logged: the name is still returned and the bind carries on.
    if (const char* text = framebufferStatusText(gl.checkFramebufferStatus(target)))
        os::Printer::logf(3, "error binding render target: %s", text);
    if (batching)
        driver->setFeatureEnabled(batching, true);
    return name;
}

void CCommonGLDriver::CRenderTarget::bind()
{
    CCommonGLDriver* driver = glDriver();
    driver->setViewPortImpl(m_viewport);
    if (driver->hasCapability(40)) {
        // Marks the target dirty so that bindFramebuffer takes the full path, which recreates the
        // missing objects and attaches them under their new names.
        if (lacksGLObjects())
            m_dirty = 1;
        m_glName = bindFramebuffer(GL_FRAMEBUFFER, m_glName, 0);
        m_dirty = 0;
    }
    if (!driver->getFlipY())
        driver->applyFlipY(true);
}

// Tells GL which attachments need not be kept. It must run while this target is still bound,
// because the discard acts on the bound frame buffer.
void CCommonGLDriver::CRenderTarget::discardAttachments()
{
    CCommonGLDriver* driver = glDriver();
    const auto& f = driver->getFunctions();
    if (!driver->hasExtension("GL_EXT_discard_framebuffer") || !f.DiscardFramebuffer)
        return;
    // Room for four colour attachments plus depth and stencil. With two colours of which only the
    // second is discardable, and a discardable depth, the list is colour 1 and depth with a count
    // of 2.
    GLenum list[6];
    GLsizei count = 0;
    for (std::uint32_t i = 0; i < m_colorCount; ++i)
        if (m_color[i].Discardable)
            list[count++] = GL_COLOR_ATTACHMENT0 + i;
    if (m_depth.Discardable)
        list[count++] = GL_DEPTH_ATTACHMENT;
    if (m_stencil.Discardable)
        list[count++] = GL_STENCIL_ATTACHMENT;
    // bind() used GL_FRAMEBUFFER, which also set the read binding, so the read target names this
    // frame buffer.
    if (count)
        f.DiscardFramebuffer(ReadFramebuffer, count, list);
}

void CCommonGLDriver::CRenderTarget::unbind(std::uint32_t, std::uint32_t)
{
    CCommonGLDriver* driver = glDriver();
    if (driver->hasCapability(40)) {
        discardAttachments();
        return;
    }
    // Without frame buffer objects the image was drawn into the screen:
    // copy it into the colour texture.
    auto* texture = dynamic_cast<CTexture*>(m_color[0].Texture.get());
    if (!texture)
        return;
    const std::uint32_t last = std::min<std::uint32_t>(driver->getLimits().TextureUnits, 8) - 1;
    // copyTexSubImage2D writes into the texture bound at the active unit, so the texture is bound
    // before the copy. The copy starts at the lower left corner of the screen and takes the
    // texture's full size into level 0.
    driver->bindTextureUnit(last, texture, texture->getType());
    glsl().copyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GLsizei(texture->getWidth()),
                             GLsizei(texture->getHeight()));
}

// Multisampled targets -------------------------------------------------------------

CCommonGLDriver::CRenderTargetMSAA::~CRenderTargetMSAA()
{
    // This class owns a second frame buffer and the sample buffers. The first frame buffer is
    // deleted by the base destructor, which runs afterwards.
    deleteFramebuffer(m_resolveName);
    m_resolveName = 0;
    deleteRenderbuffers(m_sampleBuffers, SlotCount);
    for (std::uint32_t& name : m_sampleBuffers)
        name = 0;
}

// Flag 1 says that a resolve will follow, flag 2 that the resolve frame buffer is being built.
// With 2 set, the real attachments go in; with 1 alone, they are replaced by multisampled render
// buffers; with 0, a texture is attached directly and render buffer attachments still get sample
// buffers.
void CCommonGLDriver::CRenderTargetMSAA::attach(std::uint32_t target, std::uint32_t point, const SAttachment& a,
                                                std::uint32_t flags)
{
    if (flags & 2) {
        // The resolve frame buffer keeps only what is not discarded.
        if (!a.Discardable)
            CRenderTarget::attach(target, point, a, flags);
        return;
    }
    CCommonGLDriver* driver = glDriver();
    const auto& f = driver->getFunctions();
    // The setting's sample count is limited to what the driver reports: a setting of 8 samples
    // with a limit of 4 renders with 4.
    const GLsizei samples = std::min<GLsizei>(getAntialiasingSettingSampleCount(m_antialiasing),
                                              driver->getLimits().MaxSamples);
    auto* texture = dynamic_cast<CTexture*>(a.Texture.get());
    if (!(flags & 1) && texture) {
        // Rendering into the texture directly, multisampled on the way.
        if (!texture->getGLName() || (texture->getDirtyMask() & (ITexture::ETD_DATA | 0xFFE0))) {
            const std::uint32_t last = std::min<std::uint32_t>(driver->getLimits().TextureUnits, 8) - 1;
            driver->bindTextureUnit(last, texture, texture->getType());
        }
        if (f.FramebufferTexture2DMultisample)
            f.FramebufferTexture2DMultisample(target, point, texture->getTarget(), texture->getGLName(), a.MipLevel,
                                              samples);
        return;
    }
    const std::uint32_t format = a.pixelFormat();
    // Slot 0 is depth, slot 1 is stencil and colour i takes slot 2 + i, so colour 1 uses slot 3. A
    // packed depth-stencil format sends the stencil point to slot 0 too, so both points share one
    // buffer.
    std::uint32_t slot = 2 + (point - GL_COLOR_ATTACHMENT0);
    if (point == GL_DEPTH_ATTACHMENT)
        slot = 0;
    else if (point == GL_STENCIL_ATTACHMENT)
        slot = pixel_format::isPackedDepthStencil(format) ? 0 : 1;
    if (slot >= SlotCount)
        return;
    GLuint& name = m_sampleBuffers[slot];
    // Storage is allocated once per slot and reused by later rebuilds, until the destructor
    // deletes it.
    if (!name) {
        const GLenum storage = driver->getPixelFormatRecord(format).RenderBufferFormat;
        glsl().genRenderbuffers(1, &name);
        glsl().bindRenderbuffer(GL_RENDERBUFFER, name);
        if (samples >= 2 && f.RenderbufferStorageMultisample)
            f.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, storage, m_width, m_height);
        else
            glsl().renderbufferStorage(GL_RENDERBUFFER, storage, m_width, m_height);
    }
    glsl().framebufferRenderbuffer(target, point, GL_RENDERBUFFER, name);
}

void CCommonGLDriver::CRenderTargetMSAA::bind()
{
    CCommonGLDriver* driver = glDriver();
    driver->setViewPortImpl(m_viewport);
    if (driver->hasCapability(40)) {
        if (lacksGLObjects())
            m_dirty = 1;
        const std::uint32_t resolve = driver->getMultisampleResolve() ? 1 : 0;
        // The resolve flag decides whether attach uses sample buffers or the textures themselves.
        m_glName = bindFramebuffer(GL_FRAMEBUFFER, m_glName, resolve);
        // With a resolve the second frame buffer is still to be built at unbind.
        if (!resolve)
            m_dirty = 0;
    }
    if (!driver->getFlipY())
        driver->applyFlipY(true);
}

// Expects the multisampled frame buffer on the read binding and the resolve one on the draw
// binding. Discardable attachments are left out of the mask, with colour decided by attachment 0
// alone. GL accepts only GL_NEAREST once depth or stencil is in the mask.
void CCommonGLDriver::CRenderTargetMSAA::resolveByBlit()
{
    const auto& f = glDriver()->getFunctions();
    GLbitfield mask = 0;
    if (!m_color[0].Discardable)
        mask |= GL_COLOR_BUFFER_BIT;
    if (!m_depth.Discardable)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (!m_stencil.Discardable)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (f.BlitFramebuffer)
        f.BlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, mask, GL_NEAREST);
}

void CCommonGLDriver::CRenderTargetMSAA::unbind(std::uint32_t, std::uint32_t)
{
    CCommonGLDriver* driver = glDriver();
    if (!driver->hasCapability(40))
        return;
    const auto& f = driver->getFunctions();
    const std::uint32_t resolve = driver->getMultisampleResolve() ? 1 : 0;
    const bool discard = driver->hasExtension("GL_EXT_discard_framebuffer") && f.DiscardFramebuffer;
    if (!discard) {
        m_resolveName = bindFramebuffer(DrawFramebuffer, m_resolveName, resolve | 2);
        resolveByBlit();
        return;
    }
    if (resolve) {
        // Only the draw binding changes, so the read binding still holds the multisampled frame
        // buffer from bind(). If the target was dirty, this is the second build, after which
        // m_dirty can be cleared.
        m_resolveName = bindFramebuffer(DrawFramebuffer, m_resolveName, resolve | 2);
        m_dirty = 0;
        // The APPLE resolve is loaded only on its own path; every other
        // resolving path resolves by a blit.
        if (f.ResolveMultisampleFramebuffer)
            f.ResolveMultisampleFramebuffer();
        else
            resolveByBlit();
        // This must follow the resolve: the samples have been copied by then, and the read binding
        // still names the multisampled frame buffer whose contents are dropped.
        f.DiscardFramebuffer(ReadFramebuffer, 3, ResolveDiscardList);
        glsl().bindFramebuffer(ReadFramebuffer, 0);
        return;
    }
    // Without a resolve the drawing went straight into the textures, so ending the target is the
    // same as for a plain one.
    discardAttachments();
}

} // namespace video
} // namespace zanith
