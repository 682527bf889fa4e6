#pragma once

#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/gl/CProgrammableGLDriver.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace zanith {
namespace video {

namespace detail {

// Extension entry points of the GL driver, resolved at start-up; null where
// the implementation has none. Capability bits decide which are used, and
// every call checks its pointer.
struct CProgrammableGLFunctionPointerSet
{
    using Proc = void (*)();

    void*(GL_APIENTRY* MapBuffer)(GLenum target, GLenum access) = nullptr;
    GLboolean(GL_APIENTRY* UnmapBuffer)(GLenum target) = nullptr;
    void(GL_APIENTRY* GetBufferPointerv)(GLenum target, GLenum name, void** pointer) = nullptr;
    void*(GL_APIENTRY* MapBufferRange)(GLenum target, GLintptr offset, GLsizeiptr length,
                                       GLbitfield access) = nullptr;
    void(GL_APIENTRY* RenderbufferStorageMultisample)(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                                      GLsizei height) = nullptr;
    void(GL_APIENTRY* FramebufferTexture2DMultisample)(GLenum target, GLenum attachment, GLenum textarget,
                                                       GLuint texture, GLint level, GLsizei samples) = nullptr;
    void(GL_APIENTRY* ResolveMultisampleFramebuffer)() = nullptr;
    void(GL_APIENTRY* BlitFramebuffer)(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                                       GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) = nullptr;
    void(GL_APIENTRY* DiscardFramebuffer)(GLenum target, GLsizei count, const GLenum* attachments) = nullptr;
    void(GL_APIENTRY* TexImage3D)(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                  GLsizei depth, GLint border, GLenum format, GLenum type,
                                  const void* pixels) = nullptr;
    void(GL_APIENTRY* TexSubImage3D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                                     GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                                     const void* pixels) = nullptr;
    void(GL_APIENTRY* CompressedTexImage3D)(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                            GLsizei height, GLsizei depth, GLint border, GLsizei imageSize,
                                            const void* data) = nullptr;
    void(GL_APIENTRY* CompressedTexSubImage3D)(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                               GLint zoffset, GLsizei width, GLsizei height, GLsizei depth,
                                               GLenum format, GLsizei imageSize, const void* data) = nullptr;
    void(GL_APIENTRY* DrawBuffers)(GLsizei count, const GLenum* buffers) = nullptr;
    void(GL_APIENTRY* ReadBuffer)(GLenum mode) = nullptr;
    std::uint32_t TexStorageWord = 0;
    void(GL_APIENTRY* TexStorage2D)(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width,
                                    GLsizei height) = nullptr;
    void(GL_APIENTRY* TexStorage3D)(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width,
                                    GLsizei height, GLsizei depth) = nullptr;
    void(GL_APIENTRY* GenQueries)(GLsizei count, GLuint* names) = nullptr;
    void(GL_APIENTRY* DeleteQueries)(GLsizei count, const GLuint* names) = nullptr;
    void(GL_APIENTRY* BeginQuery)(GLenum target, GLuint name) = nullptr;
    void(GL_APIENTRY* EndQuery)(GLenum target) = nullptr;
    void(GL_APIENTRY* GetQueryObjectuiv)(GLuint name, GLenum parameter, GLuint* value) = nullptr;

    // Which multisample entry points were taken (0 none; rows of the table in order).
    std::uint32_t MultisamplePath = 0;

    // Resolves every pointer in the specified order for a driver of the given
    // kind and GL version with the extensions of driver.
    void load(const CCommonGLDriverBase& driver, std::uint32_t driverKind, std::uint32_t glVersion);
};

} // namespace detail

// The GL driver over the function set: start-up against the context's version
// and extensions, the capability bits and limits it derives, the driver
// information log, GL error reports, buffers and occlusion queries.
class CCommonGLDriver : public CProgrammableGLDriver
{
public:
    // A hardware buffer in one to three GL buffer objects.
    class CBuffer : public CBufferBase
    {
    public:
        CBuffer(CCommonGLDriver* driver, const SCreationParameters& parameters);
        ~CBuffer() override;

        // Binds the name in use for a draw, uploading what is dirty first.
        bool bindForDraw();

    protected:
        void bindImpl(std::uint32_t flags, std::uint32_t timeout) override;
        void resetHostImpl(std::uint32_t a, std::uint32_t b) override;
        void* mapImpl(std::uint32_t access, std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override;
        void unmapImpl() override;
        boost::intrusive_ptr<IBuffer> cloneImpl(const SCreationParameters& parameters) override;
        void subDataImpl(std::uint32_t offset, std::uint32_t size, const void* data, std::uint32_t flags,
                         std::uint32_t timeout) override;
        void commitRangesImpl(CDirtyRangeSet& ranges, std::uint32_t mergeDistance, std::uint32_t flags) override;

    private:
        std::uint32_t target() const;
        CCommonGLDriver* glDriver() const { return static_cast<CCommonGLDriver*>(m_driver); }
        // The binding rule: the main thread goes through the driver's cache,
        // other threads bind directly and are undone by endBinding.
        void bindName(std::uint32_t name);
        void endBinding(bool succeeded);
        std::uint32_t nameInUse();
        void create();
        void upload(std::uint32_t flags);
        void uploadRanges(std::uint32_t flags, bool advanced);
        void freeTemporaryCopy();

        void* m_temporary = nullptr;
    };

    // A texture in one GL texture object: created on the first bind on a
    // thread with a context (deferred to the graphics queue elsewhere), its
    // dirty sampling values and levels sent at each bind, released from any
    // thread.
    class CTexture : public CTextureBase
    {
    public:
        CTexture(const char* name, CCommonGLDriver* driver, const STextureDesc& desc);
        ~CTexture() override;

        bool bindImpl(std::uint32_t options, std::uint32_t waitMilliseconds) override;
        bool unbindImpl(std::uint32_t options, std::uint32_t extra) override;
        void generateMipmapsImpl() override;

        // Sends the dirty sampling values of the texture bound on the active unit.
        void applySamplerStates();
        // Sends the dirty levels of the texture bound on the active unit;
        // allocate makes the level storage, else the contents are replaced.
        void upload(bool allocate);
        // Gives up the GL texture (flags cleared, everything dirty again).
        void releaseGLTexture();
        // The GL target of the texture's type; 0 for types without one.
        std::uint32_t getTarget() const;
        bool needsRebind() const { return m_forceBind != 0; }
        void clearRebind() { m_forceBind = 0; }

    private:
        CCommonGLDriver* glDriver() const { return static_cast<CCommonGLDriver*>(getDriver()); }
        // Creates the GL texture or sends what is dirty; needs a context.
        bool commitGL(std::uint32_t options);
        // Binds the name on the last unit: through the cache on the main
        // thread, directly elsewhere.
        void bindOnLastUnit(bool main);
        // Generates the lower levels of the texture bound on the active unit.
        void generateBoundMipmaps();
    };

    // A render target in a GL frame buffer object with up to four colour
    // attachments.
    class CRenderTarget : public CRenderTargetBase
    {
    public:
        CRenderTarget(CCommonGLDriver* driver, std::uint16_t antialiasing);
        ~CRenderTarget() override;

        void bind() override;
        void unbind(std::uint32_t flags, std::uint32_t dirty) override;

        // Binds the frame buffer name to target (generating it when 0), attaching
        // everything first while the target is dirty; answers the name.
        std::uint32_t bindFramebuffer(std::uint32_t target, std::uint32_t name, std::uint32_t flags);
        // Attaches one attachment at a GL attachment point.
        virtual void attach(std::uint32_t target, std::uint32_t point, const SAttachment& attachment,
                            std::uint32_t flags);

    protected:
        CCommonGLDriver* glDriver() const { return static_cast<CCommonGLDriver*>(m_driver); }
        // Whether an attachment in use has no GL object yet.
        bool lacksGLObjects() const;
        // glDiscardFramebufferEXT of the discardable attachments (with the extension).
        void discardAttachments();
    };

    // A multisampled render target: the samples go to multisampled render
    // buffers (or, on drivers that render to textures directly, to the
    // attached textures), resolved into a second frame buffer at unbind.
    class CRenderTargetMSAA : public CRenderTarget, public CRenderTargetMSAABase
    {
    public:
        using CRenderTarget::CRenderTarget;
        ~CRenderTargetMSAA() override;

        void bind() override;
        void unbind(std::uint32_t flags, std::uint32_t dirty) override;
        void attach(std::uint32_t target, std::uint32_t point, const SAttachment& attachment,
                    std::uint32_t flags) override;

    private:
        void resolveByBlit();
    };

    // A render buffer of the driver; listed with the driver until destroyed.
    class CRenderBuffer : public CRenderBufferBase
    {
    public:
        CRenderBuffer(CCommonGLDriver* driver, std::uint32_t pixelFormat, std::int32_t width, std::int32_t height);
        ~CRenderBuffer() override;

        // Makes the GL render buffer when it has none; the currently bound
        // render buffer changes.
        std::uint32_t createGLObject();
        // Deletes the GL name (at once with a context, else by a task).
        void releaseGLObject();
        // The driver goes away first: no list to leave any more.
        void detachDriver() { m_driver = nullptr; }
    };

    // The screen's frame buffer: the window's (name 0) or another screen's.
    class CFramebuffer : public CFramebufferBase
    {
    public:
        using CFramebufferBase::CFramebufferBase;
        void bind() override;
    };

    // An occlusion query in one GL query object.
    class CQuery : public CQueryBase
    {
    public:
        CQuery(std::uint8_t kind, CCommonGLDriver* driver);
        ~CQuery() override;
        std::uint32_t getResult() override;
        bool isResultAvailable() override;
        std::uint32_t getTarget() const;
    };

    // Start-up once the context is current; false when the GL version or the
    // shading language is too old.
    bool initialize(const core::dimension2di& screenSize);
    ~CCommonGLDriver() override;

    // Textures. Checks and adjusts a description before creation (substitute
    // formats, layouts); false after a level-3 line when it cannot be made.
    bool validateTextureDescription(const char* name, STextureDesc& desc) const;
    // Sets a texture (or nothing) on a unit for a texture type, through the
    // texture manager's choice of what to bind in its place; false for a unit
    // beyond the driver's.
    bool bindTexture(std::uint32_t unit, ITexture* texture, std::uint32_t type) override;
    // The same without that choice: the texture itself.
    bool bindTextureUnit(std::uint32_t unit, ITexture* texture, std::uint32_t type) override;
    // The texture the unit's cache holds for a type.
    ITexture* getBoundTexture(std::uint32_t type, std::uint32_t unit) const
    {
        return type < 8 && unit < 8 ? m_boundTextures[type][unit] : nullptr;
    }
    // Drops a texture from every unit of the cache (main thread).
    void forgetBoundTexture(const void* texture);
    // Makes a unit active through the cache.
    void activateTextureUnit(std::uint32_t unit);
    // Sets GL_UNPACK_ALIGNMENT (through the cache on the main thread).
    void setUnpackAlignment(std::uint32_t alignment, bool main);
    static std::uint32_t getTextureTarget(std::uint32_t type);
    // Fills the pixel-format table from the extensions (start-up).
    void fillPixelFormatTable();

    // Render targets and render buffers.
    boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2di& size,
                                                           std::uint32_t pixelFormat) override;
    boost::intrusive_ptr<IFramebuffer> createScreenRenderTarget(const core::dimension2di& size,
                                                                std::int32_t screenHandle) override;
    // Sets or clears the off-screen flip: the front face swaps and the
    // projection is applied again.
    void applyFlipY(bool flip);
    // The front face the state cache issued (0 counter-clockwise, 1 clockwise).
    std::uint32_t getIssuedFrontFace() const
    {
        return m_renderStateCache.get(detail::renderpass::SRenderState::FrontFace) & 1u;
    }
    void addRenderBuffer(CRenderBuffer* buffer);
    void removeRenderBuffer(CRenderBuffer* buffer);
    // Deletes the GL names of every render buffer of the driver.
    void releaseRenderBuffers();
    std::size_t getRenderBufferCount();

    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& parameters) override;
    void beginQuery(IQuery* query) override;
    void endQuery(IQuery* query) override;
    bool beginScene(std::int32_t screen) override;
    bool endScene() override;

    // After glGetError gave an error: logs its name at level 3. False for no error.
    static bool reportGLError(std::uint32_t error);
    // Reads the GL error and reports it; true when there was one.
    static bool testGLError();
    // The name of a GL error code; unknown codes are formatted into buffer.
    static const char* getGLErrorName(std::uint32_t error, char (&buffer)[32]);
    // The version number (major × 100 + minor) of a GL_VERSION text; 0 when it has none.
    static std::uint32_t parseGLVersion(const char* version);

    // The state cache: issues what differs from what GL was last given.
    void applyRenderStates(const detail::renderpass::SRenderState& requested);
    void applyOutputStates(const detail::driver::SRenderState& requested);
    // Issues every cached state again.
    void resetGLStates();
    void restoreStates() override;
    void commitRequestedPass() override;
    const detail::renderpass::SRenderState& getRenderStateCache() const { return m_renderStateCache; }
    const detail::driver::SRenderState& getOutputStateCache() const { return m_outputStateCache; }
    std::uint32_t getEnabledVertexArrays() const { return m_enabledVertexArrays; }

    // One primitive stream with the bound program and attributes; polygon mode
    // 0 fill, 1 line, 2 point. base is the client address of the index data
    // (null for a GL index buffer). False when the draw was refused.
    bool drawPrimitiveStream(const CPrimitiveStream& stream, std::uint32_t polygonMode, const std::uint8_t* base);
    // Points the program's attributes at the streams (constant defaults where
    // the map names none) and enables exactly the arrays used.
    void setVertexAttributes(IShader* shader, CVertexStreams& streams, const SAttributeStreamMap& map);
    // GL's attribute state may have changed behind the driver: the next draw
    // sends every attribute again.
    void forgetVertexAttributes();
    // Called where buffer names are deleted (which unbinds them from the
    // attributes that read them): every driver sends its attributes again.
    static void noteBuffersDeleted();

    boost::intrusive_ptr<CImage> readPixels(const core::recti& rectangle) override;
    bool begin2D() override;
    bool end2D() override;
    void draw2DImageImpl(const core::recti& destination, const core::recti& source, const SColor* colors,
                         const core::recti* clip) override;

    const detail::CProgrammableGLFunctionPointerSet& getFunctions() const { return m_functions; }
    const CGLSLShaderHandler& getShaderHandler() const { return m_shaderHandler; }
    std::uint32_t getConcreteDriverValue() const override { return m_handlerLimits[1]; }

protected:
    using CProgrammableGLDriver::CProgrammableGLDriver;

    void drawPrimitivesImpl(CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t flag) override;
    void drawIndexedImpl(CVertexStreams& streams, const CPrimitiveStream& primitives) override;
    // Binds the top render target and runs its clears when due (full), counts
    // the draw, applies dirty states (full) and binds the index buffer; false
    // when the indices have no data. indexBase is their client address.
    bool prepareDraw(const CPrimitiveStream& primitives, bool full, const std::uint8_t*& indexBase);
    // Makes the program of a pass current.
    void useShader(IShader* shader);
    // The technique of a current material whose passes are drawn: the one
    // its request or application named (whose render states applyMaterial
    // copied), else the material's own.
    std::uint8_t currentTechniqueOf(const CMaterial& material) const;
    // A buffer of a stream for a draw: its GL name bound on target, or 0 bound
    // and base set to the client data. False when there is no data.
    bool bindStreamBuffer(IBuffer* buffer, std::uint32_t target, const std::uint8_t*& base);

    boost::intrusive_ptr<IQuery> createQuery(std::uint32_t type) override;
    boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc) override;
    bool createTexture(ITexture* texture, const STextureDesc& desc) override;
    boost::intrusive_ptr<IRenderTarget> createRenderTargetImpl(E_ANTIALIASING_SETTING setting) override;
    boost::intrusive_ptr<IRenderTarget> createTextureRenderTargetImpl(const boost::intrusive_ptr<ITexture>& texture,
                                                                      std::uint32_t level,
                                                                      E_ANTIALIASING_SETTING setting) override;
    bool copyFramebufferToTextureImpl(ITexture*, const core::vector2di&, const core::recti&, std::uint32_t,
                                      std::uint32_t, std::uint32_t) override
    {
        return false;
    }

    detail::CProgrammableGLFunctionPointerSet m_functions;
    CGLSLShaderHandler m_shaderHandler;
    // The 16-bit limit of the concrete driver and its value query.
    std::uint16_t m_handlerLimits[2] = {8, 6};

    std::mutex m_renderBufferLock;
    std::vector<CRenderBuffer*> m_renderBuffers;

private:
    void setCapabilities(std::int32_t textureUnits);
    void logDriverInformation();
    // Sends an attribute's array pointer, or the constant value it reads
    // while its array is off, unless the location holds it already (GL keeps
    // the two apart).
    void pointAttribute(std::uint32_t location, std::uint32_t buffer, const void* pointer, std::int32_t components,
                        std::uint32_t type, bool normalised, std::int32_t stride);
    void setAttributeDefault(std::uint32_t location, std::uint32_t semantic);

    // What each attribute location was last given, valid while the epoch is
    // the current one (buffer deletions and forgets move it).
    struct SAttributeSource
    {
        enum EKnown : std::uint8_t
        {
            EK_ARRAY = 1,
            EK_CONSTANT = 2
        };
        std::uint8_t Known = 0;
        std::uint8_t Normalised = 0;
        std::int32_t Components = 0;
        std::uint32_t Type = 0;
        std::int32_t Stride = 0;
        std::uint32_t Buffer = 0;
        const void* Pointer = nullptr;
        float Constant[4] = {0, 0, 0, 0};
    };
    // The record of a location (null past the table), emptied first when the
    // epoch has moved.
    SAttributeSource* attributeSource(std::uint32_t location);
    SAttributeSource m_attributeSources[32];
    std::uint32_t m_attributeEpoch = 0;
};

} // namespace video
} // namespace zanith
