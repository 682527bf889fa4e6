// GL textures: the pixel-format table, the check of a description before a
// texture is made, the texture-unit binding cache, sampling values, uploads,
// mipmap generation and the release of texture names from any thread.

#include "zanith/video/gl/CCommonGLDriver.h"

#include "zanith/IDevice.h"
#include "zanith/os/Printer.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/image/pixelFormat.h"

#include "brum/App.h"
#include "brum/Task.h"
#include "brum/Thread.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>

namespace zanith {
namespace video {

namespace {

// With a running app its own answer decides; EGL is asked, for the calling thread, only when there
// is no app instance.
bool textureHasGLContext()
{
    if (brum::App* app = brum::App::GetInstance())
        return app->HasGraphicsContext();
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// Subtracting one flips the lowest set bit and the bits below it, so 8 & 7 is 0 but 6 & 5 is 4.
// Zero would pass that test and is ruled out first.
bool glTextureIsPowerOfTwo(std::uint32_t v) { return v && !(v & (v - 1)); }

// Indexed by the engine's filter value. The two filters without mipmaps come first and the two
// that blend between levels last; comparisons further down depend on this order.
const GLint FilterTable[6] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                              GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
// Three engine wrap modes fall together on clamp-to-edge. Callers test the value against 5 before
// they index.
const GLint WrapTable[5] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
const GLint CompareTable[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Descriptions hold raw integers, so the index is bounded here and a bad value can still be
// logged.
const char* layoutName(std::uint32_t layout) { return layout < 5 ? getTextureLayoutNames()[layout] : "unknown"; }
const char* glTextureTypeName(std::uint32_t type) { return type < 8 ? getTextureTypeNames()[type] : "unknown"; }
const char* textureFormatName(std::uint32_t format)
{
    return pixel_format::getName(format < EPF_UNKNOWN ? E_PIXEL_FORMAT(format) : EPF_UNKNOWN);
}

// A range test, so it depends on the PVRTC enumerators staying next to each other, from the first
// PVRTC one to the last PVRTCII one.
bool isPVRTC(std::uint32_t format)
{
    return format >= EPF_COMPRESSED_RGB_PVRTC_2BPP && format <= EPF_COMPRESSED_RGBA_PVRTCII_4BPP;
}

// The GL texture behind what a sampler names: a window into a texture samples
// its parent's storage.
CCommonGLDriver::CTexture* glTextureOf(ITexture* texture)
{
    // Windows may be nested, so the climb goes on until a texture without a parent is reached.
    while (texture && texture->getParent())
        texture = texture->getParent().get();
    // Gives null for a null texture and for one of another class; bindTextureUnit then only
    // records the texture and makes no GL call.
    return dynamic_cast<CCommonGLDriver::CTexture*>(texture);
}

// Deletes a texture name on the main thread and drops the texture from the
// unit cache there. The texture itself may be gone by then: it is only
// compared by address.
struct CGLDeleteTextureTask
{
    // Keeps the driver alive until the task has run. It is null when no reference could be taken,
    // and then only the name is deleted.
    boost::intrusive_ptr<CCommonGLDriver> Driver;
    GLuint Name;
    // Must not be dereferenced: the destructor also queues this task, so the object may be freed
    // before the task runs.
    const void* Texture;

    void operator()() const
    {
        // The slots are cleared before the name is deleted, so the cache does not go on claiming
        // that a deleted texture is bound.
        if (Driver)
            Driver->forgetBoundTexture(Texture);
        glsl().deleteTextures(1, &Name);
    }
};

} // namespace

// Pixel-format table -------------------------------------------------------------

void CCommonGLDriver::fillPixelFormatTable()
{
    auto ext = [this](const char* name) { return hasExtension(name); };
    // Kept apart from the ARM extension because only this one also provides RGB8 renderbuffers.
    // Either one gives RGBA8 renderbuffers.
    const bool oesRgb8 = ext("GL_OES_rgb8_rgba8");
    const bool arm = ext("GL_ARM_rgba8");
    const bool rgba8 = oesRgb8 || arm;
    // Pixel formats, so that every choice between them below is of one type.
    const auto Self = static_cast<E_PIXEL_FORMAT>(0xFFFF); // stands for the row's own format
    // One past the last valid row. validateTextureDescription refuses a substitute at or above
    // this value, so None means the format cannot be used that way.
    const auto None = static_cast<E_PIXEL_FORMAT>(PixelFormatCount);

    // Writes one row: the format to use instead for textures, the one for render targets, the
    // three values for glTexImage2D, and the renderbuffer format. EPF_L16, for example, names
    // EPF_L8 as its texture substitute and has no GL values of its own. Validation looks up a
    // substitute once and does not follow a chain.
    auto set = [this](std::uint32_t f, std::uint16_t texture, std::uint16_t target, std::uint32_t internal,
                      std::uint32_t format, std::uint32_t type, std::uint32_t buffer) {
        // A substitute of 0xFFFF is replaced by the row's own index, which validation reads as
        // supported as it is.
        SPixelFormatRecord& r = m_pixelFormats[f];
        r.TextureSubstitute = texture == 0xFFFF ? std::uint16_t(f) : texture;
        r.RenderTargetSubstitute = target == 0xFFFF ? std::uint16_t(f) : target;
        r.InternalFormat = internal;
        r.Format = format;
        r.Type = type;
        r.RenderBufferFormat = buffer;
    };
    // Rows start as unsupported, so a format that gets no row below, such as the PVRTCII ones, is
    // refused at creation.
    for (std::uint32_t f = 0; f < PixelFormatCount; ++f)
        set(f, None, None, 0, 0, 0, 0);

    // Target for formats with alpha: without 8-bit renderbuffers the choice drops to four bits a
    // channel, which keeps an alpha channel.
    const std::uint16_t rgbaOr4444 = rgba8 ? EPF_R8G8B8A8 : EPF_R4G4B4A4;
    set(EPF_L8, Self, rgba8 ? EPF_R8G8B8A8 : EPF_R5G6B5, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0);
    set(EPF_L16, EPF_L8, rgba8 ? EPF_R8G8B8A8 : EPF_R5G6B5, 0, 0, 0, 0);
    set(EPF_A8, Self, EPF_R8G8B8A8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0);
    set(EPF_A8L8, EPF_L8A8, rgbaOr4444, 0, 0, 0, 0);
    set(EPF_L8A8, Self, rgbaOr4444, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0);
    set(EPF_R5G6B5, Self, Self, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565);
    set(EPF_A4R4G4B4, EPF_R4G4B4A4, EPF_R4G4B4A4, 0, 0, 0, 0);
    set(EPF_R4G4B4A4, Self, Self, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA4);
    set(EPF_A1R5G5B5, EPF_R5G5B5A1, EPF_R5G5B5A1, 0, 0, 0, 0);
    set(EPF_R5G5B5A1, Self, Self, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1);
    // Three steps: RGB8 where OES offers it, RGBA8 with an unused alpha where only ARM does, and
    // otherwise 565, which needs no extension.
    const std::uint16_t rgbTarget = oesRgb8 ? EPF_R8G8B8 : arm ? EPF_R8G8B8A8 : EPF_R5G6B5;
    set(EPF_R8G8B8, Self, rgbTarget, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, oesRgb8 ? GL_RGB8_OES : 0);
    set(EPF_B8G8R8, EPF_R8G8B8, rgbTarget, 0, 0, 0, 0);
    set(EPF_A8R8G8B8, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0);
    // Apple's extension takes GL_RGBA as the internal format with BGRA data, while the other two
    // take BGRA for both. Passing the wrong internal format makes the upload fail with a GL error.
    const bool apple = ext("GL_APPLE_texture_format_BGRA8888");
    if (ext("GL_EXT_texture_format_BGRA8888") || apple || ext("GL_IMG_texture_format_BGRA8888"))
        set(EPF_B8G8R8A8, Self, rgba8 ? EPF_R8G8B8A8 : EPF_A4R4G4B4, apple ? GL_RGBA : GL_BGRA_EXT, GL_BGRA_EXT,
            GL_UNSIGNED_BYTE, 0);
    else
        set(EPF_B8G8R8A8, EPF_R8G8B8A8, rgba8 ? EPF_R8G8B8A8 : EPF_A4R4G4B4, 0, 0, 0, 0);
    set(EPF_R8G8B8A8, Self, rgba8 ? Self : EPF_R4G4B4A4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE,
        rgba8 ? GL_RGBA8_OES : 0);
    set(EPF_A8B8G8R8, EPF_R8G8B8A8, rgbaOr4444, 0, 0, 0, 0);
    // Falls back to 5551 instead of 4444, so the colour channels keep five bits where 8-bit
    // targets are missing.
    const std::uint16_t rgbaOr5551 = rgba8 ? EPF_R8G8B8A8 : EPF_R5G5B5A1;
    if (ext("GL_EXT_texture_type_2_10_10_10_REV"))
        set(EPF_A2B10G10R10, Self, rgbaOr5551, GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV_EXT, 0);
    else
        set(EPF_A2B10G10R10, EPF_R8G8B8A8, rgbaOr5551, 0, 0, 0, 0);

    const bool s3tc = ext("GL_EXT_texture_compression_s3tc");
    // DXT1 can be offered without DXT3 and DXT5, so it has its own flag. Without it the fallbacks
    // are 16-bit formats: 565 for the opaque kind, and 5551 for the other because its alpha is a
    // single bit.
    const bool dxt1 = s3tc || ext("GL_EXT_texture_compression_dxt1");
    set(EPF_COMPRESSED_RGB_S3TC_DXT1, dxt1 ? Self : EPF_R5G6B5, EPF_R5G6B5,
        dxt1 ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGBA_S3TC_DXT1, dxt1 ? Self : EPF_R5G5B5A1, EPF_R5G5B5A1,
        dxt1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGBA_S3TC_DXT3, s3tc ? Self : EPF_R8G8B8A8, rgbaOr4444,
        s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT : 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGBA_S3TC_DXT5, s3tc ? Self : EPF_R8G8B8A8, rgbaOr4444,
        s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : 0, 0, 0, 0);

    const bool pvr = ext("GL_IMG_texture_compression_pvrtc");
    // Without the extension the four formats below become RGBA8, and validateTextureDescription
    // then also changes the layout to linear.
    const std::uint16_t pvrTexture = pvr ? Self : EPF_R8G8B8A8;
    set(EPF_COMPRESSED_RGB_PVRTC_2BPP, pvrTexture, EPF_R5G6B5, pvr ? GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG : 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGBA_PVRTC_2BPP, pvrTexture, EPF_R4G4B4A4, pvr ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : 0, 0,
        0, 0);
    set(EPF_COMPRESSED_RGB_PVRTC_4BPP, pvrTexture, EPF_R5G6B5, pvr ? GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG : 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGBA_PVRTC_4BPP, pvrTexture, EPF_R4G4B4A4, pvr ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : 0, 0,
        0, 0);

    // ETC1 carries no alpha, so the RGB8 fallback loses no channel.
    const bool etc = ext("GL_OES_compressed_ETC1_RGB8_texture");
    set(EPF_COMPRESSED_RGB8_ETC, etc ? Self : EPF_R8G8B8, EPF_R4G4B4A4, etc ? GL_ETC1_RGB8_OES : 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGB8_ETC_ALT, None, EPF_R5G6B5, 0, 0, 0, 0);
    set(EPF_COMPRESSED_RGB8_A4_ETC, None, EPF_R4G4B4A4, 0, 0, 0, 0);

    // ATC, like 3DC below, has no uncompressed substitute: without the extension a plain texture
    // in these formats is refused, not converted.
    const bool atc = ext("GL_AMD_compressed_ATC_texture");
    set(EPF_COMPRESSED_ATC_RGB, atc ? Self : None, EPF_R5G6B5, atc ? 0x8C92 : 0, 0, 0, 0);
    set(EPF_COMPRESSED_ATC_RGBA_EXPLICIT_ALPHA, atc ? Self : None, EPF_R4G4B4A4, atc ? 0x8C93 : 0, 0, 0, 0);
    set(EPF_COMPRESSED_ATC_RGBA_INTERPOLATED_ALPHA, atc ? Self : None, EPF_R4G4B4A4, atc ? 0x87EE : 0, 0, 0, 0);
    const bool amd3dc = ext("GL_AMD_compressed_3DC_texture");
    set(EPF_COMPRESSED_3DC_X, amd3dc ? Self : None, EPF_R5G6B5, amd3dc ? 0x87F9 : 0, 0, 0, 0);
    set(EPF_COMPRESSED_3DC_XY, amd3dc ? Self : None, EPF_R5G6B5, amd3dc ? 0x87FA : 0, 0, 0, 0);

    set(EPF_RGBA32I, EPF_R8G8B8A8, rgbaOr4444, 0, 0, 0, 0);
    const bool oesFloat = ext("GL_OES_texture_float");
    const bool arbFloat = ext("GL_ARB_texture_float");
    // The ARB float extension alone does not bring the half-float data type, so one of the two
    // extensions that define it must be there too.
    const bool half = ext("GL_OES_texture_half_float") ||
                      (arbFloat && (ext("GL_ARB_half_float_pixel") || ext("GL_NV_half_float")));
    const bool floats = arbFloat || oesFloat;
    // Float formats are not offered as render targets; they are replaced by 8-bit or 16-bit ones,
    // whatever the float extensions allow for textures.
    const std::uint16_t rgbFloatTarget = oesRgb8 ? EPF_R8G8B8 : arm ? EPF_R8G8B8A8 : EPF_R5G6B5;
    const std::uint16_t rgbaFloatTarget = oesRgb8 ? EPF_R8G8B8 : arm ? EPF_R8G8B8A8 : EPF_R4G4B4A4;
    set(EPF_RGB16F, half ? Self : oesFloat ? EPF_RGB32F : EPF_R8G8B8A8, rgbFloatTarget, half ? 0x881B : 0,
        half ? GL_RGB : 0, half ? GL_HALF_FLOAT_OES : 0, 0);
    set(EPF_RGBA16F, half ? Self : oesFloat ? EPF_RGBA32F : EPF_R8G8B8A8, rgbaFloatTarget, half ? 0x881A : 0,
        half ? GL_RGBA : 0, half ? GL_HALF_FLOAT_OES : 0, 0);
    // The two precisions stand in for each other. With only half floats RGBA32F becomes RGBA16F,
    // with only full floats RGBA16F becomes RGBA32F, and with neither both become RGBA8.
    const E_PIXEL_FORMAT floatFallback = half ? EPF_RGBA16F : EPF_R8G8B8A8;
    set(EPF_RGB32F, floats ? EPF_RGBA32F : floatFallback, rgbFloatTarget, floats ? 0x8815 : 0,
        floats ? GL_RGB : 0, floats ? GL_FLOAT : 0, 0);
    set(EPF_RGBA32F, floats ? Self : floatFallback, rgbaFloatTarget, floats ? 0x8814 : 0, floats ? GL_RGBA : 0,
        floats ? GL_FLOAT : 0, 0);
    set(EPF_LF, None, None, 0, arbFloat ? GL_LUMINANCE : 0, arbFloat ? GL_FLOAT : 0, 0);

    // Governs only the texture side of the depth rows. As a renderbuffer DEPTH16 needs no
    // extension, which is why the deeper formats end their fallback there: without depth32 and
    // depth24, DEPTH32 becomes DEPTH16.
    const bool depthTexture = ext("GL_OES_depth_texture");
    const bool depth24 = ext("GL_OES_depth24");
    const bool depth32 = ext("GL_OES_depth32");
    set(EPF_DEPTH16, depthTexture ? Self : None, Self, depthTexture ? GL_DEPTH_COMPONENT : 0,
        depthTexture ? GL_DEPTH_COMPONENT : 0, depthTexture ? GL_UNSIGNED_SHORT : 0, GL_DEPTH_COMPONENT16);
    set(EPF_DEPTH16_NONLINEAR, depthTexture ? EPF_DEPTH16 : None,
        ext("GL_NV_depth_nonlinear") ? Self : EPF_DEPTH16, 0, 0, 0, 0x8E2C);
    set(EPF_DEPTH24, depthTexture ? EPF_DEPTH16 : None, depth24 ? Self : EPF_DEPTH16, 0, 0, 0,
        depth24 ? GL_DEPTH_COMPONENT24_OES : 0);
    set(EPF_DEPTH32, depthTexture ? Self : None, depth32 ? Self : depth24 ? EPF_DEPTH24 : EPF_DEPTH16,
        depthTexture ? GL_DEPTH_COMPONENT : 0, depthTexture ? GL_DEPTH_COMPONENT : 0,
        depthTexture ? GL_UNSIGNED_INT : 0, depth32 ? GL_DEPTH_COMPONENT32_OES : 0);
    // Any of the three extension names is enough. Without them the combined format has no
    // substitute, since a plain depth format would lose the stencil.
    const bool packed = ext("GL_EXT_packed_depth_stencil") || ext("GL_NV_packed_depth_stencil") ||
                        ext("GL_OES_packed_depth_stencil");
    set(EPF_DEPTH24_STENCIL8, packed ? Self : None, packed ? Self : None, GL_DEPTH_STENCIL_OES, GL_DEPTH_STENCIL_OES,
        GL_UNSIGNED_INT_24_8_OES, GL_DEPTH24_STENCIL8_OES);
    // A missing stencil size moves to a wider one first: STENCIL1 tries 4 and then 8 bits.
    // STENCIL4 tries 8 and goes down to 1 only after that.
    const bool s1 = ext("GL_OES_stencil1"), s4 = ext("GL_OES_stencil4"), s8 = ext("GL_OES_stencil8");
    set(EPF_STENCIL1, None, s1 ? Self : s4 ? EPF_STENCIL4 : s8 ? EPF_STENCIL8 : None, 0, 0, 0,
        s1 ? GL_STENCIL_INDEX1_OES : 0);
    set(EPF_STENCIL4, None, s4 ? Self : s8 ? EPF_STENCIL8 : s1 ? EPF_STENCIL1 : None, 0, 0, 0,
        s4 ? GL_STENCIL_INDEX4_OES : 0);
    set(EPF_STENCIL8, None, Self, 0, 0, 0, GL_STENCIL_INDEX8);
}

// Creation ------------------------------------------------------------------------

bool CCommonGLDriver::validateTextureDescription(const char* name, STextureDesc& desc) const
{
    // The name goes to %s in the log calls below, where a null pointer would be undefined
    // behaviour.
    const char* n = name ? name : "";
    // Depth counts for 3D textures only, so a 2D texture is not called NPOT because of its depth
    // value.
    const bool pot = glTextureIsPowerOfTwo(desc.Width) && glTextureIsPowerOfTwo(desc.Height) &&
                     (desc.Type != ETT_3D || glTextureIsPowerOfTwo(desc.Depth));
    // Where this extension is present, NPOT sizes are let through for 2D and rectangle textures
    // only. Without it the size is not judged here.
    if (hasExtension("GL_APPLE_texture_2D_limited_npot") && !pot && desc.Type != ETT_2D &&
        desc.Type != ETT_RECTANGLE) {
        os::Printer::logf(3, "creating %s: %s NPOT (%dx%dx%u) texture not supported", n, glTextureTypeName(desc.Type),
                          static_cast<int>(desc.Width), static_cast<int>(desc.Height), desc.Depth);
        return false;
    }
    // The format as asked for. desc.PixelFormat may be overwritten below, while the messages and
    // the PVRTC tests still need the original.
    const std::uint32_t requested = desc.PixelFormat;
    if ((pixel_format::getFlags(requested) & (pixel_format::EPFF_DEPTH | pixel_format::EPFF_STENCIL)) &&
        desc.Type != ETT_2D && desc.Type != ETT_CUBE_MAP) {
        os::Printer::logf(3, "creating %s: %s formats can only be used with 2D textures", n, textureFormatName(requested));
        return false;
    }
    bool substituted = false;
    // Must come before the table access below, since the format is a raw integer used as an index.
    if (requested >= PixelFormatCount) {
        os::Printer::logf(3, "creating %s: pixel format %s not supported", n, textureFormatName(requested));
        return false;
    }
    const SPixelFormatRecord& record = m_pixelFormats[requested];
    // A depth format follows the texture column even when a render target is asked for, because
    // what gets made is a texture. With depth textures and depth24 both present, DEPTH24 thus
    // becomes DEPTH16, though its render-target entry is DEPTH24 itself.
    const bool target = desc.IsRenderTarget && !(pixel_format::getFlags(requested) & pixel_format::EPFF_DEPTH);
    const std::uint32_t substitute = target ? record.RenderTargetSubstitute : record.TextureSubstitute;
    if (substitute != requested) {
        // The row holds None, so there is nothing to fall back on.
        if (substitute >= PixelFormatCount) {
            os::Printer::logf(3, "creating %s: pixel format %s not supported", n, textureFormatName(requested));
            return false;
        }
        os::Printer::logf(2, "creating %s: %s is not a supported %s pixel format; using %s instead", n,
                          textureFormatName(requested), target ? "render target" : "texture", textureFormatName(substitute));
        // Changes the description in place. Both createTexture methods pass a copy, so their
        // callers' description stays as it was.
        desc.PixelFormat = substitute;
        substituted = true;
        // A PVRTC image converted to another format is read as plain rows.
        if (isPVRTC(requested))
            desc.Layout = ETL_LINEAR;
    }
    // A PVRTC image being converted has just had its layout set to linear, so these refusals
    // concern only the other cases.
    if (!(substituted && isPVRTC(requested))) {
        if (desc.Layout == ETL_TILED_32) {
            os::Printer::logf(3, "creating %s: %s layout not supported", n, layoutName(desc.Layout));
            return false;
        }
        // Also catches PVRTC images that keep their format. A 256x256 swizzled image passes, a
        // 256x100 one is refused.
        if (desc.Layout == ETL_SWIZZLED && !pot) {
            os::Printer::logf(3, "creating %s: swizzled textures must have power-of-two size (provided: %dx%dx%u)", n,
                              static_cast<int>(desc.Width), static_cast<int>(desc.Height), desc.Depth);
            return false;
        }
    }
    // The final format settles the layout: swizzled for PVRTC and linear for the rest. A mismatch
    // is only logged and corrected, so a swizzled 256x256 RGBA8 texture is accepted and comes out
    // linear.
    if (!isPVRTC(desc.PixelFormat)) {
        if (desc.Layout != ETL_LINEAR) {
            os::Printer::logf(2, "creating %s: %s layout not supported (will convert to linear)", n,
                              layoutName(desc.Layout));
            desc.Layout = ETL_LINEAR;
        }
    } else if (desc.Layout != ETL_SWIZZLED) {
        os::Printer::logf(2, "creating %s: Compressed PVR texture should be loaded as swizzled (is currently %s)", n,
                          layoutName(desc.Layout));
        desc.Layout = ETL_SWIZZLED;
    }
    return true;
}

// Returns null when the description is refused. No GL name is made yet; that waits for the first
// bind, so no context is needed here.
boost::intrusive_ptr<ITexture> CCommonGLDriver::createTexture(const char* name, const STextureDesc& desc)
{
    STextureDesc checked = desc;
    if (!validateTextureDescription(name, checked))
        return nullptr;
    return new CTexture(name, this, checked);
}

// Gives an existing texture object a new description. The check runs before anything is released,
// so a refused description leaves the texture as it was.
bool CCommonGLDriver::createTexture(ITexture* texture, const STextureDesc& desc)
{
    if (!texture)
        return false;
    STextureDesc checked = desc;
    if (!validateTextureDescription(texture->getName(), checked))
        return false;
    // The old GL texture belongs to the old description.
    if (CTexture* gl = dynamic_cast<CTexture*>(texture))
        if (gl->getGLName())
            gl->releaseGLTexture();
    // Gets the checked copy, so a substituted format or corrected layout is what the texture goes
    // on with.
    texture->reset(checked);
    return true;
}

// Unit binding --------------------------------------------------------------------

std::uint32_t CCommonGLDriver::getTextureTarget(std::uint32_t type)
{
    switch (type) {
    case ETT_1D:
        return 0x0DE0; // no 1D target in OpenGL ES; such textures are never admitted
    case ETT_2D:
        return GL_TEXTURE_2D;
    case ETT_3D:
        return GL_TEXTURE_3D_OES;
    case ETT_CUBE_MAP:
        return GL_TEXTURE_CUBE_MAP;
    case ETT_RECTANGLE:
        return 0x84F5;
    default:
        // Zero means there is no target; commitGL then marks the bind as failed before it makes a
        // GL name.
        return 0;
    }
}

// Skips the GL call when the unit is already active. The cached value describes the main thread's
// context, so bindOnLastUnit does not come here on other threads.
void CCommonGLDriver::activateTextureUnit(std::uint32_t unit)
{
    if (m_activeTextureUnit != unit) {
        glsl().activeTexture(GL_TEXTURE0 + unit);
        m_activeTextureUnit = unit;
    }
}

void CCommonGLDriver::setUnpackAlignment(std::uint32_t alignment, bool main)
{
    // Pixel-store state belongs to a context. Another thread's context must not read or update the
    // main one's cached value, so there the call is made unconditionally.
    if (!main) {
        glsl().pixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(alignment));
        return;
    }
    if (m_unpackAlignment != alignment) {
        glsl().pixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(alignment));
        m_unpackAlignment = alignment;
    }
}

// Clears the texture from every type and unit. Otherwise a new texture allocated at the same
// address could be taken for one already bound. The pointer is only compared, so it may refer to a
// freed object.
void CCommonGLDriver::forgetBoundTexture(const void* texture)
{
    for (auto& units : m_boundTextures)
        for (ITexture*& bound : units)
            if (bound == texture)
                bound = nullptr;
}

// The manager may hand back another texture to bind in place of the one asked for, and the unit
// cache then holds that one.
bool CCommonGLDriver::bindTexture(std::uint32_t unit, ITexture* texture, std::uint32_t type)
{
    if (texture)
        if (CTextureManager* manager = getTextureManager())
            texture = manager->getTextureForBinding(texture);
    return bindTextureUnit(unit, texture, type);
}

bool CCommonGLDriver::bindTextureUnit(std::uint32_t unit, ITexture* texture, std::uint32_t type)
{
    // False is returned only for a unit or type out of range. The later exits return true, even
    // when the GL texture could not be made yet.
    if (unit >= m_limits.TextureUnits || unit >= 8 || type >= 8)
        return false;
    if (texture) {
        // Without a device there is no frame count, so the last stamp is used again.
        const std::uint32_t stamp = m_device ? m_device->getFrameCount() : m_useStamp;
        m_useStamp = stamp;
        texture->getState().UseStamp = stamp;
        if (ITexturePolicy* policy = texture->getPolicy())
            policy->touchTexture(texture, stamp);
    }
    // The slot holds the texture that was asked for, perhaps a window, while the GL calls use the
    // parent found here.
    CTexture* gl = glTextureOf(texture);
    ITexture*& slot = m_boundTextures[type][unit];
    // The work a bound texture may still owe GL: new level data and the sampling bits, which fill
    // bits 5 to 15 of the mask.
    const std::uint16_t pending = ITexture::ETD_DATA | 0xFFE0;
    // The cached case. A released texture has name 0 and one changed in another context asks for a
    // rebind, so both go on to a real bind although the slot matches.
    if (slot == texture && (!gl || (!gl->needsRebind() && gl->getGLName()))) {
        // Already bound, but GL changes the texture on the active unit, so that unit is selected
        // before anything is sent.
        if (gl && (gl->getDirtyMask() & pending)) {
            activateTextureUnit(unit);
            gl->applySamplerStates();
            if (gl->getDirtyMask() & ITexture::ETD_DATA)
                gl->upload(false);
        }
        return true;
    }
    // Only the cache changes; GL keeps its former binding on this unit until another texture is
    // bound there.
    if (!texture || !gl) {
        slot = texture;
        return true;
    }
    // Counts the binds that the cache could not answer.
    ++FrameCounters[3];
    if (!gl->getGLName()) {
        // The texture's own bind makes and fills its GL texture on the last
        // unit; it then belongs on this one. The cache learns of it only then,
        // so that the making binds the new name.
        slot = nullptr;
        // Without a context the bind is only queued and makes nothing: its
        // forced commit would draw with this texture, come back here and
        // queue the bind again, for ever.
        gl->bind(textureHasGLContext() ? 6u : 6u | 8u, 0);
        // The bind was queued or has failed. The slot was left empty, so the next call tries again
        // instead of taking the texture as bound.
        if (!gl->getGLName())
            return true;
        activateTextureUnit(unit);
        ITexture*& now = m_boundTextures[type][unit];
        // If this is the last unit, the making has already bound the texture here and filled the
        // slot, so a second GL call is not needed. A window still differs from its parent in the
        // slot and is bound.
        if (now != texture || gl->needsRebind())
            glsl().bindTexture(gl->getTarget(), gl->getGLName());
        now = texture;
        gl->clearRebind();
        return true;
    }
    slot = texture;
    activateTextureUnit(unit);
    // Comes before the sampling values and the upload, since both act on whatever texture is bound
    // to the active unit.
    glsl().bindTexture(gl->getTarget(), gl->getGLName());
    gl->applySamplerStates();
    if (gl->getDirtyMask() & ITexture::ETD_DATA)
        gl->upload(false);
    gl->clearRebind();
    return true;
}

// The GL texture ------------------------------------------------------------------

CCommonGLDriver::CTexture::CTexture(const char* name, CCommonGLDriver* driver, const STextureDesc& desc)
    : CTextureBase(name, driver, desc)
{
}

CCommonGLDriver::CTexture::~CTexture()
{
    // Data still mapped is committed while the object and its GL texture exist; after the release
    // below it would have no texture to go to.
    if (m_state->Flags & ETF_DRIVER_MAPPED)
        commit();
    if (m_glName)
        releaseGLTexture();
}

std::uint32_t CCommonGLDriver::CTexture::getTarget() const { return getTextureTarget(getType()); }

// Without a context the bind is queued and true is returned, so true does not prove that the GL
// texture exists. bindTextureUnit checks the name for that reason.
bool CCommonGLDriver::CTexture::bindImpl(std::uint32_t options, std::uint32_t waitMilliseconds)
{
    if (!textureHasGLContext()) {
        queueBind(this, options, waitMilliseconds);
        return true;
    }
    return commitGL(options);
}

// Frees the GL texture but keeps the object. The release marks the levels dirty, so a later bind
// makes the texture again from the client data, if that is still held.
bool CCommonGLDriver::CTexture::unbindImpl(std::uint32_t, std::uint32_t)
{
    releaseGLTexture();
    return true;
}

void CCommonGLDriver::CTexture::bindOnLastUnit(bool main)
{
    CCommonGLDriver* driver = glDriver();
    // The highest unit the cache covers: with 16 units it is 7, with 4 it is 3. Making and filling
    // textures here mostly leaves the bindings on lower units alone.
    const std::uint32_t last = std::min<std::uint32_t>(driver->getLimits().TextureUnits, 8) - 1;
    // Another context has its own bindings, so the texture is bound on the unit active there and
    // the main cache stays untouched.
    if (!main) {
        glsl().bindTexture(getTarget(), m_glName);
        return;
    }
    driver->activateTextureUnit(last);
    ITexture*& slot = driver->m_boundTextures[getType()][last];
    // After work in another context the slot may still match, but GL shows changes to a shared
    // object reliably only after it is bound again. The force mark makes that happen.
    if (slot != this || m_forceBind) {
        glsl().bindTexture(getTarget(), m_glName);
        slot = this;
        m_forceBind = 0;
    }
}

// Makes the GL texture on first use and otherwise sends only what is dirty. Needs a current
// context. Returns false if there is no target or name, or if a failure is marked.
bool CCommonGLDriver::CTexture::commitGL(std::uint32_t options)
{
    STextureState& s = *m_state;
    const std::uint32_t target = getTarget();
    if (!target) {
        s.Flags |= ETF_BIND_FAILED;
        return false;
    }
    const bool main = brum::IsMainThread();
    if (!m_glName) {
        // A new name is a new attempt, so an earlier failure must not decide its result.
        s.Flags &= std::uint8_t(~ETF_BIND_FAILED);
        GLuint name = 0;
        glsl().genTextures(1, &name);
        if (!name) {
            s.Flags |= ETF_BIND_FAILED;
            return false;
        }
        // Stored before the bind, because bindOnLastUnit binds m_glName.
        m_glName = name;
        bindOnLastUnit(main);
        if (s.LevelCount <= 1) {
            s.Flags |= ETF_BOUND;
            applySamplerStates();
            upload(true);
        } else {
            // The storage of every level is made under a mipmap filter and the
            // full level range; the texture's own values follow.
            const std::uint32_t filter = getMinFilter();
            const float maxLevel = s.MaxLOD;
            // The last level's index. With 9 levels and a MaxLOD of 4, the limit is raised to 8
            // for the upload and put back to 4 afterwards.
            const float top = float(s.LevelCount - 1);
            const bool filterChanged = filter < ETF_NEAREST_MIPMAP_NEAREST;
            const bool levelChanged = maxLevel != top;
            if (filterChanged)
                setMinFilter(ETF_NEAREST_MIPMAP_NEAREST);
            if (levelChanged)
                setMaxLOD(top);
            s.Flags |= ETF_BOUND;
            applySamplerStates();
            upload(true);
            if (filterChanged)
                setMinFilter(filter);
            if (levelChanged)
                setMaxLOD(maxLevel);
            // Sends the restored values; the earlier call sent the temporary ones and cleared
            // their dirty bits.
            if (filterChanged || levelChanged)
                applySamplerStates();
        }
    } else {
        bindOnLastUnit(main);
        s.Flags |= ETF_BOUND;
        applySamplerStates();
        if (s.DirtyMask & ETD_DATA)
            upload(false);
    }
    if (!main) {
        // Another context did the work: the main thread's cache must bind it again.
        glsl().bindTexture(target, 0);
        // Pushes the commands to GL now, since the main context is to use the result and does not
        // wait for this one's queue.
        glsl().flush();
        m_forceBind = 1;
    }
    // upload reports its errors through this flag. It is cleared above only for a new name, so an
    // earlier failure of an existing texture still counts.
    const bool ok = !(s.Flags & ETF_BIND_FAILED);
    // The client copy is given up only after success, either by option bit 1 or by the texture's
    // own discard mark. After a failure it stays, so the contents are not lost.
    if (ok && s.ClientData && ((options & 1) || (s.DirtyMask & ETD_DISCARD_CLIENT_DATA)))
        setClientData(nullptr, true, (s.Flags & ETF_ONLY_LEVEL0) != 0);
    return ok;
}

// Sends the changed sampling values. The texture must already be bound on the active unit, since
// the GL calls name only the target.
void CCommonGLDriver::CTexture::applySamplerStates()
{
    STextureState& s = *m_state;
    const std::uint16_t dirty = s.DirtyMask;
    if (!(dirty & 0xFFE0))
        return;
    const CCommonGLDriver* driver = glDriver();
    const GLenum target = getTarget();
    SGLSLFunctions& gl = glsl();
    if ((dirty & ETD_MIN_FILTER) && getMinFilter() < 6)
        gl.texParameteri(target, GL_TEXTURE_MIN_FILTER, FilterTable[getMinFilter()]);
    if ((dirty & ETD_MAG_FILTER) && getMagFilter() < 6)
        gl.texParameteri(target, GL_TEXTURE_MAG_FILTER, FilterTable[getMagFilter()]);
    const GLenum wrapNames[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R_OES};
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        // The shift relies on the three wrap bits being next to each other in S, T, R order. An
        // unknown wrap value is skipped.
        if (!(dirty & (ETD_WRAP_S << axis)) || getWrap(axis) >= 5)
            continue;
        // The third axis is not part of core OpenGL ES 2.0, so it is sent only with the matching
        // capability.
        if (axis == 2 && !driver->hasCapability(5))
            continue;
        gl.texParameteri(target, wrapNames[axis], WrapTable[getWrap(axis)]);
    }
    // Limited to what the driver can do: a texture asking for 16 on a driver with a maximum of 4
    // gets 4.
    if ((dirty & ETD_ANISOTROPY) && driver->hasCapability(18))
        gl.texParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(s.Anisotropy, driver->getMaxAnisotropy()));
    if ((dirty & ETD_MAX_LOD) && driver->hasExtension("GL_APPLE_texture_max_level")) {
        // Filters 4 and 5 blend two neighbouring levels, so a limit of 2.3 needs level 3 as well
        // and is rounded up. The other filters read one level, and 2.3 becomes 2.
        const float level = getMinFilter() > 3 ? std::ceil(s.MaxLOD) : std::nearbyint(s.MaxLOD);
        gl.texParameteri(target, GL_TEXTURE_MAX_LEVEL_APPLE, static_cast<GLint>(level));
    }
    if (driver->hasExtension("GL_EXT_shadow_samplers")) {
        if (dirty & ETD_COMPARE_R)
            gl.texParameteri(target, GL_TEXTURE_COMPARE_MODE_EXT,
                             getCompareRToTexture() ? GL_COMPARE_REF_TO_TEXTURE_EXT : GL_NONE);
        if (dirty & ETD_COMPARE_MODE)
            gl.texParameteri(target, GL_TEXTURE_COMPARE_FUNC_EXT, CompareTable[getCompareMode() & 7]);
    }
    // Clears the sampling bits, including those for values the driver cannot take, so they are not
    // tried again on each bind. The lower bits, such as ETD_DATA, stay.
    s.DirtyMask = std::uint16_t(dirty & ~0xFFE0u);
}

// Sends the dirty levels to the texture bound on the active unit. With allocate set it makes the
// storage, otherwise it replaces the contents in place. Errors are left in ETF_BIND_FAILED.
void CCommonGLDriver::CTexture::upload(bool allocate)
{
    STextureState& s = *m_state;
    CCommonGLDriver* driver = glDriver();
    const std::uint32_t format = getPixelFormat();
    const SPixelFormatRecord& record = driver->getPixelFormatRecord(format);
    const bool compressed = pixel_format::getFlags(format) & pixel_format::EPFF_COMPRESSED;
    const bool onlyLevel0 = s.Flags & ETF_ONLY_LEVEL0;
    // Compressed NPOT levels cannot be replaced in place on every driver.
    if (compressed && !allocate && !onlyLevel0 && !isPowerOfTwo())
        allocate = true;
    const bool main = brum::IsMainThread();
    const GLenum target = getTarget();
    const bool is3D = getType() == ETT_3D;
    // The 3D entry points are held as pointers and may be missing, so each is tested before use.
    const auto& f = driver->m_functions;
    SGLSLFunctions& gl = glsl();
    const std::uint32_t levels = s.LevelCount;
    for (std::uint32_t face = 0; face < getFaceCount(); ++face) {
        for (std::uint32_t level = 0; level < levels; ++level) {
            // With ETF_ONLY_LEVEL0 the smaller levels are not read from client data; the mipmap
            // generation at the end can fill them.
            if ((onlyLevel0 && level > 0) || !isLevelDirty(face, level))
                continue;
            // Null is allowed when allocating: GL then reserves the level with undefined contents,
            // as a render target needs.
            const void* data = s.ClientData ? getFaceLevelData(face, level) : nullptr;
            // Nothing to replace the contents with.
            if (!allocate && !data)
                continue;
            if (s.ClientData) {
                const std::uint32_t pitch = getLevelPitch(level);
                // GL pads rows to this alignment, so it must agree with the pitch. A pitch of 256
                // gives 4, a pitch of 6 gives 2, and an odd pitch such as 5 gives 1.
                driver->setUnpackAlignment((pitch & 1) ? 1 : 4 - pitch % 4, main);
            }
            // Sizes halve with each level but stop at 1: a 16x4 texture has 2x1 at level 3, where
            // 4 >> 3 alone would give 0.
            const GLsizei w = GLsizei(std::max(getWidth() >> level, 1u));
            const GLsizei h = GLsizei(std::max(getHeight() >> level, 1u));
            const GLsizei size = GLsizei(getLevelSize(onlyLevel0 ? 0 : level));
            // Turns false when the needed 3D function is missing, which is then treated like a GL
            // error.
            bool called = true;
            if (is3D) {
                const GLsizei d = GLsizei(std::max(getDepth() >> level, 1u));
                if (compressed) {
                    if (allocate && f.CompressedTexImage3D)
                        f.CompressedTexImage3D(target, GLint(level), record.InternalFormat, w, h, d, 0, size, data);
                    else if (!allocate && f.CompressedTexSubImage3D)
                        f.CompressedTexSubImage3D(target, GLint(level), 0, 0, 0, w, h, d, record.InternalFormat, size,
                                                  data);
                    else
                        called = false;
                } else {
                    if (allocate && f.TexImage3D)
                        f.TexImage3D(target, GLint(level), GLenum(record.InternalFormat), w, h, d, 0, record.Format,
                                     record.Type, data);
                    else if (!allocate && f.TexSubImage3D)
                        f.TexSubImage3D(target, GLint(level), 0, 0, 0, w, h, d, record.Format, record.Type, data);
                    else
                        called = false;
                }
            } else {
                // The six cube faces are consecutive GL constants, so face 2 is the positive Y
                // side. Uploads name the face, while binding and sampling values use the cube
                // target.
                const GLenum t = getType() == ETT_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
                if (compressed) {
                    if (allocate)
                        gl.compressedTexImage2D(t, GLint(level), record.InternalFormat, w, h, 0, size, data);
                    else
                        gl.compressedTexSubImage2D(t, GLint(level), 0, 0, w, h, record.InternalFormat, size, data);
                } else {
                    if (allocate)
                        gl.texImage2D(t, GLint(level), GLint(record.InternalFormat), w, h, 0, record.Format,
                                      record.Type, data);
                    else
                        gl.texSubImage2D(t, GLint(level), 0, 0, w, h, record.Format, record.Type, data);
                }
            }
            // A failure is only noted; the remaining levels are still sent.
            if (!called || gl.getError() != GL_NO_ERROR)
                s.Flags |= ETF_BIND_FAILED;
        }
    }
    // Zeroes the entries after the first levels + 1; with 4 levels, entries 0 to 4 keep their
    // values.
    for (std::size_t w = levels + 1u; w < s.LevelTable.size(); ++w)
        s.LevelTable[w] = 0;
    // Cleared after a failure too, so bindTextureUnit does not repeat the same upload on each
    // bind.
    s.DirtyMask &= std::uint16_t(~ETD_DATA);
    // Runs last because the smaller levels are computed from level 0, which must have been filled
    // from client data without an error.
    if (!(s.Flags & ETF_BIND_FAILED) && onlyLevel0 && s.ClientData && driver->hasCapability(24))
        generateBoundMipmaps();
}

// Expects the texture bound on the active unit. The mipmap filter is set directly in GL and taken
// back afterwards, so the stored filter and the dirty bits do not change.
void CCommonGLDriver::CTexture::generateBoundMipmaps()
{
    const GLenum target = getTarget();
    const std::uint32_t filter = getMinFilter();
    if (filter < ETF_NEAREST_MIPMAP_NEAREST) {
        glsl().texParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glsl().generateMipmap(target);
        glsl().texParameteri(target, GL_TEXTURE_MIN_FILTER, FilterTable[filter]);
    } else {
        glsl().generateMipmap(target);
    }
}

void CCommonGLDriver::CTexture::generateMipmapsImpl()
{
    // Without a GL texture there is nothing to generate from, and none is made for it.
    if (!m_glName)
        return;
    if (brum::IsMainThread()) {
        bindOnLastUnit(true);
        generateBoundMipmaps();
        return;
    }
    // Another thread uses its own context: it unbinds and flushes when done, and the force mark
    // makes the main thread bind the texture again before relying on it.
    glsl().bindTexture(getTarget(), m_glName);
    generateBoundMipmaps();
    glsl().bindTexture(getTarget(), 0);
    glsl().flush();
    m_forceBind = 1;
}

void CCommonGLDriver::CTexture::releaseGLTexture()
{
    STextureState& s = *m_state;
    s.Flags &= std::uint8_t(~(ETF_BOUND | ETF_BIND_FAILED));
    const GLuint name = m_glName;
    // Zeroed before the deletion, so the object no longer offers a name that is about to go.
    // bindTextureUnit reads zero as a sign to make the texture again.
    m_glName = 0;
    if (name) {
        CCommonGLDriver* driver = glDriver();
        // Only the main thread touches the unit cache; elsewhere the task
        // clears it when it deletes the name there.
        if (brum::IsMainThread() && textureHasGLContext()) {
            driver->forgetBoundTexture(this);
            glsl().deleteTextures(1, &name);
        } else {
            boost::intrusive_ptr<CCommonGLDriver> held;
            // The destructor can lead here while the driver is going away, so a reference is only
            // tried for. The false argument makes the pointer take over that reference instead of
            // adding a second one, which would never be given back.
            if (driver && driver->tryGrab())
                held = boost::intrusive_ptr<CCommonGLDriver>(driver, false);
            // The name and address are copied into the task, since this object may not outlive the
            // call.
            submitGraphicsTask(new brum::Task(new brum::task_detail::TRunnable<CGLDeleteTextureTask>(
                                                  CGLDeleteTextureTask{held, name, this}),
                                              true));
        }
    }
    // A new GL texture starts with GL's default sampling values and no contents, so the next bind
    // has to send both again.
    s.DirtyMask |= 0xFFE0;
    markAllLevelsDirty(true);
}

} // namespace video
} // namespace zanith
