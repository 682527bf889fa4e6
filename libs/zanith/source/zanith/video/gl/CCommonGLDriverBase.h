#pragma once

#include "zanith/video/IBuffer.h"
#include "zanith/video/IFramebuffer.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IQuery.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

#include <bitset>
#include <cstdint>

namespace brum {
class Task;
}

namespace zanith {
namespace video {

// What every OpenGL driver shares: the GL state caches, the support bits of
// the known extensions, the 2D quad and projection, the conversion of engine
// rectangles to GL window rectangles, and the bases of the GL objects with the
// tasks that move their binds and uploads onto the thread owning the context.
class CCommonGLDriverBase : public IVideoDriver
{
public:
    static constexpr std::uint32_t ExtensionCount = 543;
    static constexpr std::uint32_t PixelFormatCount = 52;

    // One vertex of the 2D quad, as the driver's 2D vertex streams read it.
    struct S2DVertex
    {
        float U, V;
        std::uint32_t Color;
        float X, Y, Z;
    };
    static_assert(sizeof(S2DVertex) == 24, "the 2D streams read 24-byte vertices");

    // GL formats of one engine pixel format; 52 = no substitute.
    struct SPixelFormatRecord
    {
        std::uint16_t TextureSubstitute = PixelFormatCount;
        std::uint16_t RenderTargetSubstitute = PixelFormatCount;
        std::uint32_t InternalFormat = 0;
        std::uint32_t Format = 0;
        std::uint32_t Type = 0;
        std::uint32_t RenderBufferFormat = 0;
    };

    // Bind flags shared by buffers and textures: 2 waits for the bind.
    enum E_QUEUE_FLAG : std::uint32_t
    {
        EQF_WAIT = 2,
        // Updates: 16 returns at once, 32 hands the block over, 64 copies it.
        EQF_NO_WAIT = 16,
        EQF_HAND_OVER = 32,
        EQF_COPY = 64
    };

    // GL buffer objects of a hardware buffer, one per host buffer, and the
    // dirty ranges each host buffer still has to catch up with.
    class CBufferBase : public IBuffer
    {
    public:
        CBufferBase(IVideoDriver* driver, const SCreationParameters& parameters);
        ~CBufferBase() override;

        // Runs the buffer's bind on the thread owning the context.
        static void queueBind(CBufferBase* buffer, std::uint32_t flags, std::uint32_t timeout);
        // Runs the buffer's subDataImpl there.
        static void queueSubData(CBufferBase* buffer, std::uint32_t offset, std::uint32_t size, const void* data,
                                 std::uint32_t flags, std::uint32_t timeout);

        // Brings a byte range to GL now (the graphics thread's side of queueSubData).
        void runSubData(std::uint32_t offset, std::uint32_t size, const void* data);
        // Moves on to the next host buffer (the one receiving writes), so an
        // update after a draw does not write the host buffer the draw reads;
        // answers its GL name.
        std::uint32_t advanceHostBuffer();

        std::uint32_t getGLName(std::uint32_t index) const { return index < 3 ? m_names[index] : 0; }
        std::uint8_t getCurrentIndex() const { return m_current; }
        std::uint8_t getWriteIndex() const { return m_write; }
        std::uint16_t getGLState() const { return m_glState; }

        enum E_GL_STATE : std::uint16_t
        {
            EGS_CACHE_UNKNOWN = 1,
            EGS_TEMPORARY_COPY = 2,
            EGS_COPY_FROM_HEAP = 4,
            EGS_USED_BY_DRAW = 8
        };
        void markUsedByDraw() { m_glState |= EGS_USED_BY_DRAW; }

    protected:
        CDirtyRangeSet m_ranges[3];
        std::uint32_t m_names[3] = {0, 0, 0};
        std::uint8_t m_current = 0;
        std::uint8_t m_write = 0;
        std::uint16_t m_glState = 0;
    };

    // A GL texture: its name, and whether its next bind must reach GL.
    class CTextureBase : public ITexture
    {
    public:
        using ITexture::ITexture;

        // Runs the texture's bind on the thread owning the context; bind
        // flags 1 and 4 show in the texture's state at once.
        static void queueBind(CTextureBase* texture, std::uint32_t flags, std::uint32_t timeout);

        std::uint32_t getGLName() const { return m_glName; }

    protected:
        // Maps client data, making it when the texture has none.
        void* mapImpl(std::uint32_t access, std::uint32_t face, std::uint32_t level) override;
        // GL textures upload their dirty levels when bound.
        void commit() override {}

        std::uint32_t m_glName = 0;
        std::uint8_t m_forceBind = 0;
    };

    // An off-screen target in a GL frame buffer object (0 until first bound).
    class CRenderTargetBase : public IMultipleRenderTarget
    {
    public:
        using IMultipleRenderTarget::IMultipleRenderTarget;
        std::uint32_t getGLName() const { return m_glName; }

    protected:
        std::uint32_t m_glName = 0;
    };

    // What a multisampled target adds: the frame buffer that receives the
    // resolved image and one multisampled render buffer per attachment slot
    // (depth, stencil, colour 0 to 3).
    class CRenderTargetMSAABase
    {
    public:
        static constexpr std::uint32_t SlotCount = 6;
        std::uint32_t getResolveName() const { return m_resolveName; }
        std::uint32_t getSampleBufferName(std::uint32_t slot) const
        {
            return slot < SlotCount ? m_sampleBuffers[slot] : 0;
        }

    protected:
        std::uint32_t m_resolveName = 0;
        std::uint32_t m_sampleBuffers[SlotCount] = {0, 0, 0, 0, 0, 0};
    };

    // A render buffer of the driver (GL name 0 until first attached).
    class CRenderBufferBase : public IRenderBuffer
    {
    public:
        CRenderBufferBase(CCommonGLDriverBase* driver, std::uint32_t pixelFormat, std::int32_t width,
                          std::int32_t height)
            : IRenderBuffer(pixelFormat, width, height), m_driver(driver)
        {
        }
        std::uint32_t getGLName() const { return m_glName; }

    protected:
        CCommonGLDriverBase* m_driver;
        std::uint32_t m_glName = 0;
    };

    // The screen's frame buffer.
    class CFramebufferBase : public IFramebuffer
    {
    public:
        using IFramebuffer::IFramebuffer;
        void unbind(std::uint32_t, std::uint32_t) override {}
        std::uint32_t getGLName() const { return m_glName; }
        void setGLName(std::uint32_t name) { m_glName = name; }

    protected:
        std::uint32_t m_glName = 0;
    };

    // A GL query of the owning driver.
    class CQueryBase : public IQuery
    {
    public:
        CQueryBase(std::uint8_t kind, CCommonGLDriverBase* driver) : IQuery(kind), m_driver(driver) {}
        std::uint32_t getGLName() const { return m_glName; }

    protected:
        std::uint32_t m_glName = 0;
        CCommonGLDriverBase* m_driver;
    };

    // Sets the support bits of the known names in a space-separated list and
    // logs every name; null does nothing.
    void parseExtensions(const char* extensions);
    bool hasExtension(std::uint32_t index) const { return index < ExtensionCount && m_extensions[index]; }
    // The index of a known extension name; ExtensionCount when unknown.
    static std::uint32_t getExtensionIndex(const char* name);
    bool hasExtension(const char* name) const { return hasExtension(getExtensionIndex(name)); }

    // The GL window rectangle (bottom-left origin) of an engine rectangle;
    // false for an empty one unless allowEmpty. Off-screen targets keep their
    // coordinates unless force.
    bool convertToGLRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height,
                         bool allowEmpty, bool force) const;
    // The pixel projection of the current viewport, shifted by 0.375 pixel.
    void set2DProjection();
    // The off-screen flip and the screen orientation, applied before GL sees a projection.
    void adjustProjection(core::CMatrix4& matrix) const;
    // One rectangle through the driver's draw path; colours of the corners
    // top-left, bottom-left, bottom-right, top-right.
    void draw2DQuad(const float position[4], const float texture[4], const std::uint32_t colors[4]);
    void draw2DQuad(const std::int32_t position[4], const float texture[4], const std::uint32_t colors[4]);

    std::uint32_t getDriverQueryValue() const override { return m_driverQueryValue; }

    std::uint32_t getGLVersion() const { return m_glVersion; }
    float getMaxAnisotropy() const { return m_maxAnisotropy; }
    bool getMultisampleResolve() const { return m_multisampleResolve != 0; }
    bool getFlipY() const { return m_flipY != 0; }
    void setFlipY(bool flip) { m_flipY = flip ? 1 : 0; }
    const S2DVertex* get2DQuad() const { return m_quadVertices; }
    const SPixelFormatRecord& getPixelFormatRecord(std::uint32_t format) const
    {
        return m_pixelFormats[format < PixelFormatCount ? format : 0];
    }

    // The buffer name the cache holds as bound for a buffer type.
    std::uint32_t getBoundBuffer(std::uint32_t type) const { return type < 6 ? m_boundBuffer[type] : 0; }
    void setBoundBuffer(std::uint32_t type, std::uint32_t name)
    {
        if (type < 6)
            m_boundBuffer[type] = name;
    }

    // Runs a task on the graphics queue (at once when the queue runs tasks in place).
    static void submitGraphicsTask(brum::Task* task);

protected:
    using IVideoDriver::IVideoDriver;

    std::uint8_t m_saved2DFeature = 0;
    S2DVertex m_quadVertices[4] = {};
    std::uint32_t m_boundBuffer[6] = {0, 0, 0, 0, 0, 0};
    std::uint32_t m_activeTextureUnit = 0;
    std::uint32_t m_unpackAlignment = 4;
    std::uint32_t m_enabledVertexArrays = 0;
    std::int32_t m_viewportKey[4] = {0, 0, 0, 0};
    std::uint32_t m_viewportOrientation = 0;
    std::uint32_t m_scissorOrientation = 0;
    std::uint32_t m_driverQueryValue = 11;
    core::CMatrix4 m_saved2DTransforms[3];
    ITexture* m_boundTextures[8][8] = {};
    std::uint8_t m_flipY = 0;
    std::uint32_t m_glVersion = 0;
    float m_maxAnisotropy = 0.0f;
    std::uint32_t m_multisampleResolve = 0;
    SPixelFormatRecord m_pixelFormats[PixelFormatCount];
    std::bitset<ExtensionCount> m_extensions;
};

} // namespace video
} // namespace zanith
