/*
 * Brings the GL driver up on a current context and supplies its error reports, buffers and
 * occlusion queries. Start-up is a chain in which each step feeds the next: the version string and
 * extension list decide which entry points are resolved, these decide the capability bits, and the
 * limits gathered on the way go to the base driver together with the screen's frame buffer.
 * Queries later call through the same function table, so a missing entry point turns them into
 * no-ops with a zero result.
 */
#include "zanith/video/gl/CCommonGLDriver.h"

#include "zanith/os/Printer.h"
#include "zanith/video/gl/SGLSLFunctions.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace zanith {
namespace video {

namespace {

// The cast checks nothing, so the name must belong to a function with exactly the signature the
// member declares. A failed lookup overwrites the member with null, which is what the later
// fallbacks and guards test.
template <class Pointer>
void resolve(Pointer& pointer, const char* name)
{
    pointer = reinterpret_cast<Pointer>(glsl().getProcAddress(name));
}

// GL 3.0 entry points are used only by a driver kind without bits 1 and 3.
bool usesCoreGL3(std::uint32_t driverKind, std::uint32_t glVersion)
{
    // Versions are major times 100 plus minor, so 300 stands for 3.0; the mask 0xA is bits 1 and
    // 3.
    return glVersion >= 300 && (driverKind & 0xA) == 0;
}

GLint getInteger(GLenum name)
{
    // GL writes nothing when it rejects the name, so the zero is what callers get for an
    // unsupported query.
    GLint value = 0;
    glsl().getIntegerv(name, &value);
    return value;
}

} // namespace

// Needs the extension list of driver already parsed, because the choice of multisample and blit
// functions asks hasExtension. The other pointers are looked up without an extension check; a
// non-null pointer alone therefore does not mean that the feature is enabled.
void detail::CProgrammableGLFunctionPointerSet::load(const CCommonGLDriverBase& driver, std::uint32_t driverKind,
                                                     std::uint32_t glVersion)
{
    resolve(MapBuffer, "glMapBufferOES");
    resolve(UnmapBuffer, "glUnmapBufferOES");
    resolve(GetBufferPointerv, "glGetBufferPointervOES");
    resolve(MapBufferRange, "glMapBufferRangeEXT");

    // Multisampling: the first row that applies wins; the other pointers stay null.
    RenderbufferStorageMultisample = nullptr;
    // Cleared first because a row sets only the pointers it needs; a second load could otherwise
    // mix functions from two rows.
    FramebufferTexture2DMultisample = nullptr;
    ResolveMultisampleFramebuffer = nullptr;
    MultisamplePath = 0;
    if (usesCoreGL3(driverKind, glVersion)) {
        resolve(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        MultisamplePath = 1;
    } else if (driver.hasExtension("GL_EXT_framebuffer_multisample")) {
        resolve(RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        MultisamplePath = 2;
    } else if (driver.hasExtension("GL_EXT_multisampled_render_to_texture")) {
        // Same storage function name as in row 2, but this row also attaches textures with a
        // sample count, so the path number is what tells the two apart.
        resolve(RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        resolve(FramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
        MultisamplePath = 3;
    } else if (driver.hasExtension("GL_IMG_multisampled_render_to_texture")) {
        resolve(RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
        resolve(FramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
        MultisamplePath = 4;
    } else if (driver.hasExtension("GL_ANGLE_framebuffer_multisample")) {
        resolve(RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleANGLE");
        MultisamplePath = 5;
    } else if (driver.hasExtension("GL_APPLE_framebuffer_multisample")) {
        resolve(RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        resolve(ResolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
        MultisamplePath = 6;
    }
    // A path whose storage entry point is missing is no path.
    if (!RenderbufferStorageMultisample)
        MultisamplePath = 0;

    if (usesCoreGL3(driverKind, glVersion))
        resolve(BlitFramebuffer, "glBlitFramebuffer");
    else if (driver.hasExtension("GL_ANGLE_framebuffer_blit"))
        resolve(BlitFramebuffer, "glBlitFramebufferANGLE");
    else
        resolve(BlitFramebuffer, "glBlitFramebufferEXT");
    resolve(DiscardFramebuffer, "glDiscardFramebufferEXT");
    resolve(TexImage3D, "glTexImage3DOES");
    resolve(TexSubImage3D, "glTexSubImage3DOES");
    resolve(CompressedTexImage3D, "glCompressedTexImage3DOES");
    resolve(CompressedTexSubImage3D, "glCompressedTexSubImage3DOES");
    resolve(DrawBuffers, "glDrawBuffersNV");
    // The ARB name is tried only when the NV lookup gave null, so the NV function wins where both
    // exist.
    if (!DrawBuffers)
        resolve(DrawBuffers, "glDrawBuffersARB");
    resolve(ReadBuffer, "glReadBufferNV");
    TexStorageWord = 0;
    resolve(TexStorage2D, "glTexStorage2DEXT");
    resolve(TexStorage3D, "glTexStorage3DEXT");
    resolve(GenQueries, "glGenQueriesEXT");
    resolve(DeleteQueries, "glDeleteQueriesEXT");
    resolve(BeginQuery, "glBeginQueryEXT");
    resolve(EndQuery, "glEndQueryEXT");
    resolve(GetQueryObjectuiv, "glGetQueryObjectuivEXT");
}

// Errors ----------------------------------------------------------------------

const char* CCommonGLDriver::getGLErrorName(std::uint32_t error, char (&buffer)[32])
{
    // Known codes return literals; an unknown one returns the caller's buffer, so that result
    // lives only as long as the buffer. The longest text takes 19 characters, 8 hex digits and the
    // terminator, 28 of the 32 bytes.
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case 0x0503:
        return "GL_STACK_OVERFLOW";
    case 0x0504:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        std::snprintf(buffer, sizeof buffer, "GL Unknown error 0x%x", error);
        return buffer;
    }
}

bool CCommonGLDriver::reportGLError(std::uint32_t error)
{
    if (error == GL_NO_ERROR)
        return false;
    char buffer[32];
    os::Printer::log(getGLErrorName(error, buffer), 3);
    return true;
}

// glGetError hands out one recorded error and clears it, so further errors may still be pending
// after a true result.
bool CCommonGLDriver::testGLError() { return reportGLError(glsl().getError()); }

// Skips to the first digit, so "OpenGL ES 3.2" gives 302 and "OpenGL ES-CM 1.1" gives 101. A lone
// major number counts as minor 0; a null text or one without digits gives 0.
std::uint32_t CCommonGLDriver::parseGLVersion(const char* version)
{
    while (version && *version && (*version < '0' || *version > '9'))
        ++version;
    if (!version || !*version)
        return 0;
    unsigned major = 0;
    unsigned minor = 0;
    const int read = std::sscanf(version, "%u.%u", &major, &minor);
    if (read < 1)
        return 0;
    return 100 * major + (read >= 2 ? minor : 0);
}

// Start-up --------------------------------------------------------------------

bool CCommonGLDriver::initialize(const core::dimension2di& screenSize)
{
    SDriverLimits limits;
    resetLimits(limits);

    m_glVersion = parseGLVersion(reinterpret_cast<const char*>(glsl().getString(GL_VERSION)));
    if (!m_shaderHandler.init(m_glVersion))
        return false;
    if (m_glVersion >= 101)
        os::Printer::log("    OpenGL|ES driver version is 1.1 or better.", 1);
    else
        os::Printer::log("    Warning: OpenGL|ES driver version is not 1.1 or better.", 1);

    // Must come before the function table and the capabilities, since both query the extension
    // list.
    parseExtensions(reinterpret_cast<const char*>(glsl().getString(GL_EXTENSIONS)));
    if (hasExtension("GL_EXT_texture_filter_anisotropic"))
        glsl().getFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);

    m_functions.load(*this, getDriverTypeCode(), m_glVersion);

    const GLint units = getInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    // The texture cache has 8 units, so a driver reporting 16 is limited to 8 here. The unclamped
    // count still goes to setCapabilities, which only asks whether there is more than one.
    limits.TextureUnits = static_cast<std::uint32_t>(std::clamp<GLint>(units, 0, 8));
    const GLint maxSize = std::max<GLint>(getInteger(GL_MAX_TEXTURE_SIZE), 0);
    limits.MaxTextureWidth = static_cast<std::uint32_t>(maxSize);
    limits.MaxTextureHeight = static_cast<std::uint32_t>(maxSize);
    limits.StencilBits = static_cast<std::uint8_t>(std::clamp<GLint>(getInteger(GL_STENCIL_BITS), 0, 255));
    // Without the extension the default of the limits stays; with it the count is kept between 1
    // and 4, the number of colour attachments a render target can have.
    if (hasExtension("GL_NV_fbo_color_attachments"))
        limits.DrawBuffers = static_cast<std::uint8_t>(std::clamp<GLint>(getInteger(GL_MAX_COLOR_ATTACHMENTS_NV), 1, 4));
    GLint samples = 0;
    // The IMG extension has its own enumerant for the sample limit, hence the test for path 4.
    if (m_functions.MultisamplePath)
        samples = getInteger(m_functions.MultisamplePath == 4 ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES_EXT);
    if (m_functions.MultisamplePath)
        limits.MaxSamples = static_cast<std::uint8_t>(std::clamp<GLint>(samples, 0, 255));

    // Runs after load because the query capabilities depend on the resolved pointers, and before
    // bit 40 is read for the limits below.
    setCapabilities(units);
    if (m_functions.MultisamplePath) {
        // A multisample path alone is not enough: with a reported maximum of 0 or 1 samples the
        // capability is switched off.
        if (samples >= 2)
            enableCapability(41);
        else
            disableCapability(41);
        // Rendering into a texture directly needs no resolve.
        m_multisampleResolve = !hasExtension("GL_EXT_multisampled_render_to_texture") &&
                               !hasExtension("GL_IMG_multisampled_render_to_texture");
    }

    fillPixelFormatTable();
    logDriverInformation();
    limits.DriverValue = m_handlerLimits[0];
    limits.MaxDynamicLights = std::min<std::uint16_t>(m_handlerLimits[0], 8);
    limits.FramebufferParameterPairs =
        hasCapability(40) ? static_cast<std::uint8_t>(limits.TextureUnits) : static_cast<std::uint8_t>(0);

    boost::intrusive_ptr<IFramebuffer> screen = createScreenRenderTarget(screenSize, 0);
    if (!screen)
        return false;
    // The limits are handed over here, so every field has to be filled in before this call.
    IVideoDriver::initialize(screen, limits);
    // Rows read back are packed without padding. With GL's default of 4, a row of five 3-byte
    // pixels would take 16 bytes instead of 15.
    glsl().pixelStorei(GL_PACK_ALIGNMENT, 1);
    m_shaderHandler.queryMaxVertexAttributes();
    createImmediateResources();
    restoreStates();
    screen->bind();
    setViewPortImpl(screen->getViewPort());
    return true;
}

// Reads the version, the extension list and the function pointers, so all three must be set up
// beforehand. Bits without an else branch are only ever switched on here and otherwise keep their
// earlier value.
void CCommonGLDriver::setCapabilities(std::int32_t textureUnits)
{
    for (std::uint32_t bit : {0u, 1u, 6u, 11u, 12u, 20u, 24u, 26u, 27u, 28u, 29u, 31u, 34u, 40u})
        enableCapability(bit);
    if (textureUnits > 1)
        enableCapability(2);
    if (hasExtension("GL_EXT_texture3D") || hasExtension("GL_OES_texture_3D"))
        enableCapability(5);
    if (hasExtension("GL_ARB_texture_rectangle") || hasExtension("GL_NV_texture_rectangle"))
        enableCapability(7);
    if (hasExtension("GL_OES_texture_npot") || hasExtension("GL_IMG_texture_npot")) {
        enableCapability(13);
        enableCapability(19);
    }
    if (hasExtension("GL_EXT_texture_filter_anisotropic"))
        enableCapability(18);
    if (hasExtension("GL_OES_depth_texture") || hasExtension("GL_ARB_depth_texture"))
        enableCapability(21);
    // Driver kinds with any of bits 0, 2 and 4 to 7 have these with GL 3.0.
    const bool gl3Kind = m_glVersion >= 300 && (getDriverTypeCode() & 0xF5) != 0;
    if (gl3Kind || hasExtension("GL_EXT_gpu_shader4"))
        enableCapability(22);
    if (gl3Kind || hasExtension("GL_OES_texture_float") || hasExtension("GL_OES_texture_half_float") ||
        hasExtension("GL_ARB_texture_float"))
        enableCapability(23);
    // The range extension grants bits 35 to 38, whole-buffer mapping only bit 35; with both
    // present the range extension decides.
    if (hasExtension("GL_EXT_map_buffer_range")) {
        for (std::uint32_t bit = 35; bit <= 38; ++bit)
            enableCapability(bit);
    } else if (hasExtension("GL_OES_mapbuffer")) {
        enableCapability(35);
    }
    if (hasExtension("GL_NV_coverage_sample")) {
        // The product is zero when either the buffers or the samples are zero, so one test covers
        // both.
        if (getInteger(GL_COVERAGE_BUFFERS_NV) * getInteger(GL_COVERAGE_SAMPLES_NV) > 0)
            enableCapability(39);
        else
            disableCapability(39);
    }
    if (hasExtension("GL_OES_fbo_render_mipmap"))
        enableCapability(43);
    const bool arbQuery = hasExtension("GL_ARB_occlusion_query");
    const bool extQuery = hasExtension("GL_EXT_occlusion_query_boolean");
    // Queries are usable only with their entry points.
    const bool queryCalls = m_functions.GenQueries && m_functions.DeleteQueries && m_functions.BeginQuery &&
                            m_functions.EndQuery && m_functions.GetQueryObjectuiv;
    if ((arbQuery || extQuery) && queryCalls)
        enableCapability(44);
    else
        disableCapability(44);
    if (arbQuery)
        enableCapability(45);
    // With the ARB query extension present, only its second version can grant this bit and the EXT
    // extension is not consulted; without it, the EXT extension decides.
    if (arbQuery ? hasExtension("GL_ARB_occlusion_query2") : extQuery)
        enableCapability(46);
    else
        disableCapability(46);
    if (extQuery)
        enableCapability(47);
}

void CCommonGLDriver::logDriverInformation()
{
    os::Printer::log("Driver informations:", 1);
    const char* version = reinterpret_cast<const char*>(glsl().getString(GL_VERSION));
    std::string name = version ? version : "";
    // A text such as "4.1" is logged as "OpenGL 4.1", while one already containing "OpenGL " stays
    // as it is. A null version becomes an empty text first, since std::string cannot be built from
    // null.
    if (name.find("OpenGL ") == std::string::npos)
        name = "OpenGL " + name;
    m_driverName = name;
    os::Printer::logf(1, "    Driver : %s", name.c_str());
    if (const char* renderer = reinterpret_cast<const char*>(glsl().getString(GL_RENDERER))) {
        m_rendererName = renderer;
        os::Printer::logf(1, "    Renderer : %s", renderer);
    }
    if (const char* vendor = reinterpret_cast<const char*>(glsl().getString(GL_VENDOR))) {
        m_vendorName = vendor;
        os::Printer::logf(1, "    Vendor  %s", vendor);
    }
}

bool CCommonGLDriver::beginScene(std::int32_t screen)
{
    IVideoDriver::beginScene(screen);
    return true;
}

bool CCommonGLDriver::endScene()
{
    // Flushed before the base class closes the scene, so that pending batched work still belongs
    // to it.
    flushBatch();
    IVideoDriver::endScene();
    return true;
}

boost::intrusive_ptr<IBuffer> CCommonGLDriver::createBuffer(const IBuffer::SCreationParameters& parameters)
{
    return new CBuffer(this, parameters);
}

// Queries ---------------------------------------------------------------------

CCommonGLDriver::CQuery::CQuery(std::uint8_t kind, CCommonGLDriver* driver) : CQueryBase(kind, driver)
{
    if (driver->m_functions.GenQueries)
        driver->m_functions.GenQueries(1, &m_glName);
}

CCommonGLDriver::CQuery::~CQuery()
{
    // Reaches the function table through the driver, so the driver must outlive its queries. The
    // delete acts on the current GL context, which must be the one the name came from.
    const auto& f = static_cast<CCommonGLDriver*>(m_driver)->m_functions;
    if (m_glName && f.DeleteQueries)
        f.DeleteQueries(1, &m_glName);
}

std::uint32_t CCommonGLDriver::CQuery::getTarget() const
{
    // beginQuery and endQuery both take their target from here, which keeps the pair matched. The
    // first two values are handled by name and the remaining kind falls to the default.
    switch (m_kind) {
    case EQT_SAMPLES_PASSED:
        return 0x8914; // GL_SAMPLES_PASSED
    case EQT_ANY_SAMPLES_PASSED:
        return GL_ANY_SAMPLES_PASSED_EXT;
    default:
        return GL_ANY_SAMPLES_PASSED_CONSERVATIVE_EXT;
    }
}

std::uint32_t CCommonGLDriver::CQuery::getResult()
{
    GLuint value = 0;
    const auto& f = static_cast<CCommonGLDriver*>(m_driver)->m_functions;
    // Asking for the result makes GL wait until it is ready; test isResultAvailable first to avoid
    // the stall. For the two any-samples targets the value is a yes or no, not a count.
    if (m_glName && f.GetQueryObjectuiv)
        f.GetQueryObjectuiv(m_glName, GL_QUERY_RESULT_EXT, &value);
    return value;
}

bool CCommonGLDriver::CQuery::isResultAvailable()
{
    GLuint value = 0;
    const auto& f = static_cast<CCommonGLDriver*>(m_driver)->m_functions;
    // Without a name or entry point the answer stays false, so a loop waiting for true would never
    // end.
    if (m_glName && f.GetQueryObjectuiv)
        f.GetQueryObjectuiv(m_glName, GL_QUERY_RESULT_AVAILABLE_EXT, &value);
    return value != 0;
}

boost::intrusive_ptr<IQuery> CCommonGLDriver::createQuery(std::uint32_t type)
{
    // Checked before the narrowing to 8 bits, where 256 would otherwise turn into kind 0.
    if (type >= EQT_COUNT)
        return nullptr;
    return new CQuery(static_cast<std::uint8_t>(type), this);
}

void CCommonGLDriver::beginQuery(IQuery* query)
{
    // The cast is unchecked: the query must be null or come from this driver class's createQuery.
    auto* q = static_cast<CQuery*>(query);
    if (q && q->getGLName() && m_functions.BeginQuery)
        m_functions.BeginQuery(q->getTarget(), q->getGLName());
}

void CCommonGLDriver::endQuery(IQuery* query)
{
    auto* q = static_cast<CQuery*>(query);
    // GL ends whichever query is active on the target, not a named one, so pass the same query
    // that was begun.
    if (q && m_functions.EndQuery)
        m_functions.EndQuery(q->getTarget());
}

} // namespace video
} // namespace zanith
