// GL textures of the OpenGL ES 2.0 driver on Mesa: the pixel-format table, the
// description check, the unit binding cache, sampling values, uploads (read
// back through a frame buffer object), mipmaps and the release of names.
// Extensions Mesa lacks are answered by FakeGL; calls are seen through
// GLCallRecorder.

#include "GLCallRecorder.h"
#include "GLTestDriver.h"

#include "zanith/video/gl/CCommonGLDriver.h"
#include "zanith/video/texture/ITexturePolicy.h"
#include "zanith/video/image/pixelFormat.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using test::GLCallRecorder;

using test::call;
namespace {

using GLTexture = CCommonGLDriver::CTexture;

// Checks how the driver turns texture descriptions, client data and sampling values into GL calls
// and texels. The usual path is make, then client data and sampling values, then a bind, because
// the upload happens inside the bind and not when the data is set. After it a test looks at the
// recorded calls, the flags and dirty mask of the texture, or a texel read back from GL. Tests
// that need other extensions start a second driver on the fixture's context, so both drivers work
// on the same GL state.
class GLTextureTest : public test::GLDriverFixture
{
protected:
    // A second driver started on the context with these extensions in place of Mesa's.
    boost::intrusive_ptr<COpenGLES2Driver> startWith(const char* extensions)
    {
        // The replaced string has to be in place before the driver starts and is taken out
        // straight after. The override therefore covers this one start, and a driver started later
        // sees Mesa's list again.
        fake->strings[GL_EXTENSIONS] = extensions;
        auto other = test::startGLDriver(egl);
        fake->strings.erase(GL_EXTENSIONS);
        return other;
    }

    // Goes through createTextureChecked, so the texture carries the description as the check
    // adjusted it, and a refused description gives null. Callers that expect a substitution or use
    // an unusual type test the result first. The static cast relies on the driver making its
    // textures as CTexture.
    static boost::intrusive_ptr<GLTexture> make(IVideoDriver* d, std::uint32_t type, std::uint32_t format,
                                                std::uint32_t w, std::uint32_t h, bool mipmaps = false,
                                                std::uint32_t depth = 1)
    {
        STextureDesc desc;
        desc.Type = type;
        desc.PixelFormat = format;
        desc.Width = w;
        desc.Height = h;
        desc.Depth = depth;
        desc.HasMipmaps = mipmaps;
        return boost::static_pointer_cast<GLTexture>(d->createTextureChecked("t", desc));
    }

    // Client data of every level, each byte the given value.
    static void fill(ITexture& t, std::uint8_t value)
    {
        // The buffer covers getDataSize bytes, so all levels and faces have data. The second
        // argument of setClientData hands the array over to the texture, which is why nothing here
        // deletes it.
        auto* data = new std::uint8_t[t.getDataSize()];
        std::memset(data, value, t.getDataSize());
        t.setClientData(data, true, false);
    }

    // Needs the exact text and the exact level together. It finds the line anywhere in the log, so
    // further lines beside it do not make it fail.
    bool logged(const std::string& line, std::int32_t level) const
    {
        return std::find(logger.lines.begin(), logger.lines.end(), std::make_pair(line, level)) != logger.lines.end();
    }

    // Also the first unit index that is out of range, since units count from 0.
    std::uint32_t unitCount() const { return driver->getLimits().TextureUnits; }
};

// One texel of a texture level (of a cube face) read through a frame buffer object.
std::uint32_t readTexel(const GLTexture& t, int x, int y, std::uint32_t face = 0, std::uint32_t level = 0)
{
    // The six cube face targets are consecutive GL values, so adding the face index 0 to 5 to the
    // positive X target gives the target of that face. For other types the face is ignored.
    const GLenum target = t.getType() == ETT_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    return test::readTextureTexel(t.getGLName(), target, x, y, level);
}

// Gives fixed answers that hold nothing back: no skipped or reduced levels, mipmaps allowed and
// room granted. The one thing it records is the stamp of each touchTexture call, so the size of
// touches tells how many uses the texture reported.
class CountingPolicy : public ITexturePolicy
{
public:
    std::uint32_t getSkippedLevelCount(const boost::intrusive_ptr<ITexture>&) override { return 0; }
    bool isMipmappingDisabled(const boost::intrusive_ptr<ITexture>&) override { return false; }
    bool isReducedOnly(const boost::intrusive_ptr<ITexture>&) override { return false; }
    bool isLoadedInBackgroundAtOnce(const boost::intrusive_ptr<ITexture>&) override { return false; }
    bool isStreamingAllowed(const boost::intrusive_ptr<ITexture>&) override { return false; }
    std::uint32_t getReducedLevelCount(const boost::intrusive_ptr<ITexture>&) override { return 0; }
    boost::intrusive_ptr<ITexture> getReducedTexture(const boost::intrusive_ptr<ITexture>&) override { return nullptr; }
    bool addResidentTexture(ITexture*) override { return true; }
    bool removeResidentTexture(ITexture*) override { return true; }
    void touchTexture(ITexture*, std::uint32_t stamp) override { touches.push_back(stamp); }
    bool makeRoom(std::uint32_t) override { return true; }
    std::vector<std::uint32_t> touches;
};

} // namespace

// Reads the records of the fixture's driver first, then starts one driver per row with a replaced
// extension string. A record answers separately for use as a texture and as a render target, and
// the two substitutes can differ.
TEST_F(GLTextureTest, PixelFormatTableFollowsTheExtensions)
{
    // Mesa: BGRA8888, OES_rgb8_rgba8, depth24, s3tc and ETC1; no ARM_rgba8, depth32 or PVRTC.
    const auto& bgra = driver->getPixelFormatRecord(EPF_B8G8R8A8);
    EXPECT_EQ(bgra.TextureSubstitute, EPF_B8G8R8A8);
    EXPECT_EQ(bgra.InternalFormat, GLuint(GL_BGRA_EXT));
    // The format is kept for textures, yet a render target of it becomes R8G8B8A8, so the two
    // columns must not be taken from one another.
    EXPECT_EQ(bgra.RenderTargetSubstitute, EPF_R8G8B8A8);
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_R8G8B8).RenderTargetSubstitute, EPF_R8G8B8);
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_R8G8B8).RenderBufferFormat, GLuint(GL_RGB8_OES));
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_R8G8B8A8).RenderBufferFormat, GLuint(GL_RGBA8_OES));
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_DEPTH32).RenderTargetSubstitute, EPF_DEPTH24);
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_COMPRESSED_RGB_S3TC_DXT1).InternalFormat,
              GLuint(GL_COMPRESSED_RGB_S3TC_DXT1_EXT));
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_COMPRESSED_RGB8_ETC).TextureSubstitute, EPF_COMPRESSED_RGB8_ETC);
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_COMPRESSED_RGB_PVRTC_4BPP).TextureSubstitute, EPF_R8G8B8A8);
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_STENCIL1).RenderTargetSubstitute, EPF_STENCIL8);
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_A8L8).TextureSubstitute, EPF_L8A8);
    // The description check further down refuses this same format with an error instead of
    // replacing it.
    EXPECT_EQ(driver->getPixelFormatRecord(EPF_B4G4R4A4).TextureSubstitute, 52);

    struct Row
    {
        const char* extensions;
        std::uint32_t format;
        std::uint16_t texture, target;
        std::uint32_t internal, buffer;
    };
    // In these rows InternalFormat is 0 whenever the texture substitute is another format, and
    // RenderBufferFormat is 0 whenever the target substitute is. With GL_ARM_rgba8, R8G8B8 stays a
    // texture format with GL_RGB, but its target becomes R8G8B8A8, so its buffer is 0. BGRA keeps
    // its own format under the APPLE extension with GL_RGBA as internal format, where Mesa's
    // record above has GL_BGRA_EXT.
    const Row rows[] = {
        {"GL_ARM_rgba8", EPF_R8G8B8, EPF_R8G8B8, EPF_R8G8B8A8, GL_RGB, 0},
        {"GL_ARM_rgba8", EPF_R8G8B8A8, EPF_R8G8B8A8, EPF_R8G8B8A8, GL_RGBA, GL_RGBA8_OES},
        {"", EPF_R8G8B8, EPF_R8G8B8, EPF_R5G6B5, GL_RGB, 0},
        {"", EPF_R8G8B8A8, EPF_R8G8B8A8, EPF_R4G4B4A4, GL_RGBA, 0},
        {"", EPF_B8G8R8A8, EPF_R8G8B8A8, EPF_A4R4G4B4, 0, 0},
        {"", EPF_DEPTH16, 52, EPF_DEPTH16, 0, GL_DEPTH_COMPONENT16},
        {"", EPF_STENCIL4, 52, 52, 0, 0},
        {"GL_APPLE_texture_format_BGRA8888", EPF_B8G8R8A8, EPF_B8G8R8A8, EPF_A4R4G4B4, GL_RGBA, 0},
        {"GL_OES_depth_texture GL_OES_depth32", EPF_DEPTH32, EPF_DEPTH32, EPF_DEPTH32, GL_DEPTH_COMPONENT,
         GL_DEPTH_COMPONENT32_OES},
        {"GL_IMG_texture_compression_pvrtc", EPF_COMPRESSED_RGBA_PVRTC_2BPP, EPF_COMPRESSED_RGBA_PVRTC_2BPP,
         EPF_R4G4B4A4, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0},
        {"GL_OES_texture_float", EPF_RGB16F, EPF_RGB32F, EPF_R5G6B5, 0, 0},
    };
    for (const Row& row : rows) {
        // A fresh driver for each row, as the table depends on the extensions seen at start-up.
        auto other = startWith(row.extensions);
        ASSERT_NE(other, nullptr);
        const auto& r = other->getPixelFormatRecord(row.format);
        EXPECT_EQ(r.TextureSubstitute, row.texture) << row.extensions << " " << row.format;
        EXPECT_EQ(r.RenderTargetSubstitute, row.target) << row.extensions << " " << row.format;
        EXPECT_EQ(r.InternalFormat, row.internal) << row.extensions << " " << row.format;
        EXPECT_EQ(r.RenderBufferFormat, row.buffer) << row.extensions << " " << row.format;
    }
}

// Runs validateTextureDescription over a table of descriptions. The call changes the description
// in place, so format and layout are compared after it. Refusals are logged at level 3, and
// accepted descriptions that had to be changed at level 2.
TEST_F(GLTextureTest, DescriptionCheckSubstitutesFormatsAndLayoutsWithItsMessages)
{
    // This driver has non-power-of-two sizes in the limited form and PVRTC, both unlike Mesa's.
    // The same 300x200 size is therefore refused as a cube map here, accepted as a 2D texture
    // here, and accepted as a cube map by the fixture's driver. The rows keep plain pointers to
    // it, so it has to outlive the loop.
    auto limited = startWith("GL_APPLE_texture_2D_limited_npot GL_IMG_texture_compression_pvrtc");
    ASSERT_NE(limited, nullptr);
    struct Row
    {
        CCommonGLDriver* driver;
        std::uint32_t type, format, layout, w, h;
        bool renderTarget;
        bool ok;
        // Compared for accepted rows alone; the refused rows fill them with 0. A null message
        // means that nothing at all may be logged.
        std::uint32_t format2, layout2;
        const char* message;
        std::int32_t level;
    };
    CCommonGLDriver* mesa = driver.get();
    // Format and layout can both change in one check. PVRTC with a swizzled layout on Mesa ends as
    // linear R8G8B8A8, while the driver that has PVRTC turns a linear layout into a swizzled one.
    // A swizzled 30x32 texture is refused for its size, but 32x32 is accepted and made linear, and
    // so is the layout value 255, which has no name in the log.
    const Row rows[] = {
        {limited.get(), ETT_CUBE_MAP, EPF_R8G8B8A8, ETL_LINEAR, 300, 200, false, false, 0, 0,
         "creating t: Cube Map NPOT (300x200x1) texture not supported", 3},
        {limited.get(), ETT_2D, EPF_R8G8B8A8, ETL_LINEAR, 300, 200, false, true, EPF_R8G8B8A8, ETL_LINEAR, nullptr, 0},
        {mesa, ETT_CUBE_MAP, EPF_R8G8B8A8, ETL_LINEAR, 300, 200, false, true, EPF_R8G8B8A8, ETL_LINEAR, nullptr, 0},
        {mesa, ETT_3D, EPF_DEPTH16, ETL_LINEAR, 16, 16, false, false, 0, 0,
         "creating t: DEPTH16 formats can only be used with 2D textures", 3},
        {mesa, ETT_2D, EPF_A8L8, ETL_LINEAR, 16, 16, false, true, EPF_L8A8, ETL_LINEAR,
         "creating t: A8L8 is not a supported texture pixel format; using L8A8 instead", 2},
        {mesa, ETT_2D, EPF_L8, ETL_LINEAR, 16, 16, true, true, EPF_R8G8B8A8, ETL_LINEAR,
         "creating t: L8 is not a supported render target pixel format; using R8G8B8A8 instead", 2},
        {mesa, ETT_2D, EPF_DEPTH24, ETL_LINEAR, 16, 16, true, true, EPF_DEPTH16, ETL_LINEAR,
         "creating t: DEPTH24 is not a supported texture pixel format; using DEPTH16 instead", 2},
        {mesa, ETT_2D, EPF_B4G4R4A4, ETL_LINEAR, 16, 16, false, false, 0, 0,
         "creating t: pixel format B4G4R4A4 not supported", 3},
        {mesa, ETT_2D, EPF_COMPRESSED_RGB_PVRTC_4BPP, ETL_SWIZZLED, 16, 16, false, true, EPF_R8G8B8A8, ETL_LINEAR,
         "creating t: COMPRESSED_RGB_PVRTC_4BPP is not a supported texture pixel format; using R8G8B8A8 instead", 2},
        {limited.get(), ETT_2D, EPF_COMPRESSED_RGB_PVRTC_4BPP, ETL_LINEAR, 16, 16, false, true,
         EPF_COMPRESSED_RGB_PVRTC_4BPP, ETL_SWIZZLED,
         "creating t: Compressed PVR texture should be loaded as swizzled (is currently Linear)", 2},
        {mesa, ETT_2D, EPF_R8G8B8A8, ETL_TILED_32, 16, 16, false, false, 0, 0,
         "creating t: Tiled 32 layout not supported", 3},
        {mesa, ETT_2D, EPF_R8G8B8A8, ETL_SWIZZLED, 30, 32, false, false, 0, 0,
         "creating t: swizzled textures must have power-of-two size (provided: 30x32x1)", 3},
        {mesa, ETT_2D, EPF_R8G8B8A8, ETL_SWIZZLED, 32, 32, false, true, EPF_R8G8B8A8, ETL_LINEAR,
         "creating t: Swizzled layout not supported (will convert to linear)", 2},
        {mesa, ETT_2D, EPF_R8G8B8A8, 255, 32, 32, false, true, EPF_R8G8B8A8, ETL_LINEAR,
         "creating t: unknown layout not supported (will convert to linear)", 2},
    };
    for (const Row& row : rows) {
        // Without this the lines of earlier rows would satisfy logged, and the rows that expect
        // silence would fail.
        logger.lines.clear();
        STextureDesc d;
        d.Type = row.type;
        d.PixelFormat = row.format;
        d.Layout = row.layout;
        d.Width = row.w;
        d.Height = row.h;
        d.IsRenderTarget = row.renderTarget;
        EXPECT_EQ(row.driver->validateTextureDescription("t", d), row.ok) << row.format << " " << row.layout;
        if (row.ok) {
            EXPECT_EQ(d.PixelFormat, row.format2) << row.format;
            EXPECT_EQ(d.Layout, row.layout2) << row.format;
        }
        if (row.message)
            EXPECT_TRUE(logged(row.message, row.level)) << row.message;
        else
            EXPECT_TRUE(logger.lines.empty()) << logger.lines.front().first;
    }
    // Refused descriptions make no texture; accepted ones carry the adjusted description.
    STextureDesc tiled;
    tiled.PixelFormat = EPF_R8G8B8A8;
    tiled.Width = tiled.Height = 16;
    tiled.Layout = ETL_TILED_32;
    EXPECT_EQ(driver->createTextureChecked("t", tiled), nullptr);
    // A8R8G8B8 is replaced during the check, and the finished texture reports the substitute, not
    // the format that was asked for.
    auto t = make(driver.get(), ETT_2D, EPF_A8R8G8B8, 16, 16);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelFormat(), EPF_R8G8B8A8);
}

// Sends client data through a bind and compares single texels read back from GL. The expected
// words have red in the lowest byte and alpha in the highest.
TEST_F(GLTextureTest, UploadsReachEveryFaceOfSeveralFormatsAndSizes)
{
    // R8G8B8A8 4x4: each texel's bytes name its position.
    auto rgba = make(driver.get(), ETT_2D, EPF_R8G8B8A8, 4, 4);
    // 4x4 texels of 4 bytes make 64 bytes. The largest red value is 15 * 10 = 150, so the position
    // fits in a byte without wrapping.
    auto* data = new std::uint8_t[64];
    for (int i = 0; i < 16; ++i) {
        data[4 * i] = std::uint8_t(i * 10);
        data[4 * i + 1] = std::uint8_t(200 - i);
        data[4 * i + 2] = 7;
        data[4 * i + 3] = 255;
    }
    rgba->setClientData(data, true, false);
    ASSERT_TRUE(driver->bindTexture(0, rgba.get(), ETT_2D));
    EXPECT_TRUE(rgba->getFlags() & ITexture::ETF_BOUND);
    // The upload has taken the data, so the data bit must be clear; if it stayed set, the next
    // bind would see work left to do.
    EXPECT_FALSE(rgba->getDirtyMask() & ITexture::ETD_DATA);
    // Texel (1, 2) has index 2 * 4 + 1 = 9, so red is 90, green 200 - 9 = 191, blue 7 and alpha
    // 255, which gives 0xFF07BF5A. Swapped channels or a wrong row pitch would show as another
    // value.
    EXPECT_EQ(readTexel(*rgba, 1, 2), 0xFF000000u | 7u << 16 | std::uint32_t(200 - 9) << 8 | 90u);

    // R5G6B5 3x2 (not a power of two, rows of 6 bytes): pure red.
    auto r565 = make(driver.get(), ETT_2D, EPF_R5G6B5, 3, 2);
    auto* red = new std::uint16_t[6];
    // 0xF800 sets the five red bits alone. They read back as a full 255, and alpha is 255 because
    // the format has none.
    std::fill(red, red + 6, std::uint16_t(0xF800));
    // Here the second argument is false, so the array stays with the test, which must free it.
    r565->setClientData(red, false, false);
    ASSERT_TRUE(driver->bindTexture(0, r565.get(), ETT_2D));
    EXPECT_EQ(readTexel(*r565, 2, 1), 0xFF0000FFu);
    // The texture has to let go of the array before it is deleted, or it would keep a pointer to
    // freed memory.
    r565->setClientData(nullptr, true, false);
    delete[] red;

    // A cube map: each face its own grey.
    auto cube = make(driver.get(), ETT_CUBE_MAP, EPF_R8G8B8A8, 8, 8);
    // The array starts uninitialised and is filled through getFaceLevelData, which needs the
    // client data to be set first. Without mipmaps, level 0 of the six faces is all there is to
    // fill.
    cube->setClientData(new std::uint8_t[cube->getDataSize()], true, false);
    for (std::uint32_t f = 0; f < 6; ++f)
        std::memset(cube->getFaceLevelData(f, 0), int(40 * (f + 1)), cube->getLevelSize(0));
    ASSERT_TRUE(driver->bindTexture(0, cube.get(), ETT_CUBE_MAP));
    for (std::uint32_t f = 0; f < 6; ++f) {
        const std::uint32_t g = 40 * (f + 1);
        // memset gives all four bytes the same value, alpha included: face 0 reads 0x28282828 for
        // 40, and face 5 has 240, still within a byte.
        EXPECT_EQ(readTexel(*cube, 3, 3, f), g | g << 8 | g << 16 | g << 24) << f;
    }

    // L8 and a DEPTH16 texture without client data: storage only, no error.
    auto l8 = make(driver.get(), ETT_2D, EPF_L8, 4, 4);
    fill(*l8, 99);
    auto depth = make(driver.get(), ETT_2D, EPF_DEPTH16, 16, 16);
    for (auto* t : {l8.get(), depth.get()}) {
        ASSERT_TRUE(driver->bindTexture(1, t, ETT_2D));
        EXPECT_TRUE(t->getFlags() & ITexture::ETF_BOUND);
        EXPECT_FALSE(t->getFlags() & ITexture::ETF_BIND_FAILED);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The alignment follows from the bytes in a row of the level. It is GL context state that carries
// over from one texture to the next, so the driver sends it just when the needed value differs
// from the last one.
TEST_F(GLTextureTest, UnpackAlignmentFollowsTheLevelPitchAndIsSetOnlyWhenItChanges)
{
    GLCallRecorder calls;
    struct Row
    {
        std::uint32_t format, width;
        GLint alignment; // 0: no call
    };
    // The order of the rows matters, since each builds on the alignment left by the one before. GL
    // starts at 4, so pitch 6 needs a call for 2, pitch 8 goes back to 4, and pitch 16 finds 4
    // already set. Pitch 3 then needs 1, which also serves pitch 5. Pitch 8 expects 4, not 8.
    const Row rows[] = {
        {EPF_R5G6B5, 3, 2},   // pitch 6
        {EPF_R8G8B8A8, 2, 4}, // pitch 8
        {EPF_R8G8B8A8, 4, 0}, // pitch 16: unchanged
        {EPF_L8, 3, 1},       // pitch 3
        {EPF_L8, 5, 0},       // pitch 5: unchanged
    };
    std::vector<boost::intrusive_ptr<GLTexture>> kept;
    for (const Row& row : rows) {
        auto t = make(driver.get(), ETT_2D, row.format, row.width, 4);
        fill(*t, 1);
        // Drops whatever making and filling the texture recorded, so that the calls counted below
        // come from the bind.
        calls.clear();
        ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
        const auto set = calls.of("glPixelStorei");
        if (row.alignment) {
            ASSERT_EQ(set.size(), 1u) << row.width;
            EXPECT_EQ(set[0], call("glPixelStorei", {GL_UNPACK_ALIGNMENT, GLuint(row.alignment)}));
        } else {
            EXPECT_TRUE(set.empty()) << row.width;
        }
        // Holds a reference to each texture until the end, so no texture is released between two
        // rows.
        kept.push_back(t);
    }
}

// Follows one texture through binds on unit 1: first bind, unchanged, one changed value, taken off
// the unit and bound again. FrameCounters[3] goes up with the binds that send glBindTexture, while
// the policy is also touched when no GL call is needed.
TEST_F(GLTextureTest, TheUnitCacheBindsOnceAndSendsOnlyDirtySamplingValues)
{
    auto t = make(driver.get(), ETT_2D, EPF_R8G8B8A8, 4, 4);
    fill(*t, 5);
    boost::intrusive_ptr<CountingPolicy> policy(new CountingPolicy());
    t->setPolicy(policy);
    t->getState().Flags |= ITexture::ETF_RESIDENT; // loaded: the manager binds it as it is
    GLCallRecorder calls;

    ASSERT_TRUE(driver->bindTexture(1, t.get(), ETT_2D));
    EXPECT_EQ(calls.count("glGenTextures"), 1u);
    // getBoundTexture takes the type first and the unit second, the other way round from
    // bindTexture.
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 1), t.get());
    EXPECT_TRUE(calls.has(call("glBindTexture", {GL_TEXTURE_2D, t->getGLName()})));
    EXPECT_EQ(driver->FrameCounters[3], 1u);
    EXPECT_EQ(policy->touches.size(), 1u);
    EXPECT_EQ(t->getState().UseStamp, driver->getUseStamp());

    // Bound and clean: no GL call at all, but the use is still recorded.
    calls.clear();
    ASSERT_TRUE(driver->bindTexture(1, t.get(), ETT_2D));
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(policy->touches.size(), 2u);
    EXPECT_EQ(driver->FrameCounters[3], 1u);

    // A changed sampling value: sent alone, without a bind.
    t->setWrap(0, ETC_CLAMP_TO_EDGE);
    calls.clear();
    ASSERT_TRUE(driver->bindTexture(1, t.get(), ETT_2D));
    EXPECT_EQ(calls.count("glBindTexture"), 0u);
    ASSERT_EQ(calls.count("glTexParameteri"), 1u);
    EXPECT_TRUE(calls.has(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE})));

    // A unit beyond the driver's is refused; nothing on a unit needs no GL call
    // but makes the next bind of the texture reach GL again.
    calls.clear();
    // Valid units run from 0 to unitCount() - 1, so this is the first one refused. The refusal
    // must come before any GL call.
    EXPECT_FALSE(driver->bindTexture(unitCount(), t.get(), ETT_2D));
    // Clears the driver's own record of the unit and leaves the GL binding alone. That record is
    // what lets a bind be skipped, so the next bind of the same texture has to send glBindTexture
    // again.
    EXPECT_TRUE(driver->bindTexture(1, nullptr, ETT_2D));
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 1), nullptr);
    ASSERT_TRUE(driver->bindTexture(1, t.get(), ETT_2D));
    EXPECT_EQ(calls.count("glBindTexture"), 1u);
    // One for the first bind and one for this one; the sampling change in between did not count.
    EXPECT_EQ(driver->FrameCounters[3], 2u);
}

// Sets the same values on a driver with all four extensions and on one with none. Each value must
// reach GL exactly where its extension is present, since GL would answer an unknown parameter name
// with an error.
TEST_F(GLTextureTest, SamplingValuesNeedTheirCapabilitiesAndExtensions)
{
    struct Row
    {
        const char* extensions;
        bool wrapR, anisotropy, maxLevel, compare;
    };
    const Row rows[] = {
        {"GL_OES_texture_3D GL_EXT_texture_filter_anisotropic GL_APPLE_texture_max_level GL_EXT_shadow_samplers", true,
         true, true, true},
        {"", false, false, false, false},
    };
    for (const Row& row : rows) {
        auto other = startWith(row.extensions);
        ASSERT_NE(other, nullptr);
        auto t = make(other.get(), ETT_2D, EPF_R8G8B8A8, 8, 8, true);
        t->setMinFilter(ETF_LINEAR_MIPMAP_LINEAR);
        // With a filter between levels 1.25 is rounded up, so the expected maximum level is 2.
        t->setMaxLOD(1.25f);
        t->setWrap(2, ETC_CLAMP_TO_EDGE);
        t->setAnisotropy(4.0f);
        t->setCompareRToTexture(true);
        t->setCompareMode(3);
        GLCallRecorder calls;
        ASSERT_TRUE(other->bindTexture(0, t.get(), ETT_2D));
        EXPECT_EQ(calls.has(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_OES, GL_CLAMP_TO_EDGE})),
                  row.wrapR);
        EXPECT_EQ(calls.has(call("glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4})),
                  row.anisotropy);
        // A filter between levels takes the ceiling of the maximum level.
        EXPECT_EQ(calls.has(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, 2})), row.maxLevel);
        EXPECT_EQ(calls.has(call("glTexParameteri",
                                 {GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT})),
                  row.compare);
        EXPECT_EQ(calls.has(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL})),
                  row.compare);
        // Bits 5 to 15 must be clear on both drivers. A value that could not be sent is thus
        // marked as handled too, and does not come up again on each later bind.
        EXPECT_FALSE(t->getDirtyMask() & 0xFFE0);
        // Locals are destroyed in reverse order, so without this the recorder would go before the
        // texture. Here the reference is dropped while recorder and driver are both still in
        // place.
        t.reset();
    }
}

// The texture's own filter and level limit would leave out some of its levels. The bind therefore
// uploads under a mipmap filter and the full range, and sets the texture's own values afterwards.
// The positions of the calls in the record prove that order.
TEST_F(GLTextureTest, TexturesOfSeveralLevelsAreMadeUnderAMipmapFilterAndTheFullLevelRange)
{
    auto t = make(driver.get(), ETT_2D, EPF_R8G8B8A8, 8, 8, true);
    // 8x8 halves to 4x4, 2x2 and 1x1, so there are four levels and the full range ends at level 3.
    ASSERT_EQ(t->getLevelCount(), 4u);
    fill(*t, 200);
    t->setMinFilter(ETF_LINEAR);
    t->setMaxLOD(1.0f);
    GLCallRecorder calls;
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));

    const auto& c = calls.calls;
    // Gives the position of the first matching call, or the size of the record if there is none.
    // As the first match counts, the texture's own values must not have been sent before the
    // upload either.
    auto at = [&](const std::string& s) { return std::find(c.begin(), c.end(), s) - c.begin(); };
    const auto mipFilter = at(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST}));
    const auto fullRange = at(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, 3}));
    const auto firstLevel = at(call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE}));
    const auto lastLevel = at(call("glTexImage2D", {GL_TEXTURE_2D, 3, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE}));
    const auto ownFilter = at(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
    const auto ownRange = at(call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, 1}));
    const auto end = std::ptrdiff_t(c.size());
    // A missing call has the position end, which would pass the later-than checks below. These
    // assertions rule that out before the positions are compared.
    ASSERT_LT(mipFilter, end);
    ASSERT_LT(fullRange, end);
    ASSERT_LT(lastLevel, end);
    ASSERT_LT(ownFilter, end);
    ASSERT_LT(ownRange, end);
    EXPECT_LT(mipFilter, firstLevel);
    EXPECT_LT(fullRange, firstLevel);
    EXPECT_GT(ownFilter, lastLevel);
    EXPECT_GT(ownRange, lastLevel);
    // The values used for the upload go to GL alone; what the texture reports about itself stays
    // as it was set.
    EXPECT_EQ(t->getMinFilter(), ETF_LINEAR);
    EXPECT_EQ(t->getState().MaxLOD, 1.0f);
    // Level 1 holds the fill value 200, which is 0xC8 in each byte, so the levels below the first
    // were really uploaded.
    EXPECT_EQ(readTexel(*t, 0, 0, 0, 1), 0xC8C8C8C8u);
}

// The last argument of setClientData tells that the array holds level 0 alone. The levels below it
// then come from glGenerateMipmap, both at the first upload and after a change.
TEST_F(GLTextureTest, LevelZeroOnlyTexturesGetTheirOtherLevelsGenerated)
{
    auto t = make(driver.get(), ETT_2D, EPF_R8G8B8A8, 4, 4, true);
    // 16 texels are enough for level 0 of 4x4. Reading further levels from this array would run
    // past its end.
    auto* level0 = new std::uint32_t[16];
    std::fill(level0, level0 + 16, 0xFF3060A0u);
    t->setClientData(level0, true, true);
    t->setMinFilter(ETF_LINEAR);
    GLCallRecorder calls;
    // Made: level 0 alone is sent, the others are generated from it.
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    EXPECT_EQ(calls.count("glTexImage2D"), 1u);
    EXPECT_EQ(calls.count("glGenerateMipmap"), 1u);
    // Level 2 is the single 1x1 texel. As level 0 has one colour throughout, averaging must give
    // exactly that colour, whatever filter GL uses.
    EXPECT_EQ(readTexel(*t, 0, 0, 0, 2), 0xFF3060A0u);

    // Updated under its own (non-mipmap) filter: a mipmap filter only around the generation.
        std::fill(level0, level0 + 16, 0xFF102030u);
    // The array was changed through the pointer kept by the test, which the texture cannot notice,
    // so the level has to be marked by hand.
    t->markLevelDirty(0, 0, false);
    calls.clear();
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    const std::vector<std::string> expected = {
        call("glTexSubImage2D", {GL_TEXTURE_2D, 0, 4, 4}),
        call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST}),
        call("glGenerateMipmap", {GL_TEXTURE_2D}),
        call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}),
    };
    // Compares the whole record, so a repeated bind, a second image or any other extra call fails
    // as well. The storage already exists, which is why the level goes through glTexSubImage2D.
    EXPECT_EQ(calls.calls, expected);
    EXPECT_EQ(readTexel(*t, 0, 0, 0, 2), 0xFF102030u);
}

// The recorder raises an error after glTexImage2D. The bind must then return false, set
// ETF_BIND_FAILED, leave ETF_RESIDENT clear and not generate levels from an image that was not
// accepted.
TEST_F(GLTextureTest, AnUploadErrorMarksTheTextureAndSkipsMipmapGeneration)
{
    auto t = make(driver.get(), ETT_2D, EPF_R8G8B8A8, 4, 4, true);
    auto* level0 = new std::uint32_t[16]();
    t->setClientData(level0, true, true);
    GLCallRecorder calls;
    calls.errorAfter = "glTexImage2D";
    // Calls bind on the texture itself, so the result comes straight from it and not by way of the
    // driver's bindTexture.
    EXPECT_FALSE(t->bind(6, 0));
    EXPECT_TRUE(t->getFlags() & ITexture::ETF_BIND_FAILED);
    EXPECT_EQ(calls.count("glGenerateMipmap"), 0u);
    EXPECT_FALSE(t->getFlags() & ITexture::ETF_RESIDENT);
}

// Volumes have to go through glTexImage3DOES and block-compressed levels through the compressed
// calls, which take the byte size of the level as their last value.
TEST_F(GLTextureTest, ThreeDTexturesAndCompressedLevelsUseTheirOwnEntryPoints)
{
    GLCallRecorder calls; // in place before start-up, so the driver resolves its stand-ins
    auto other = test::startGLDriver(egl);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->hasCapability(5));

    auto volume = make(other.get(), ETT_3D, EPF_R8G8B8A8, 4, 4, true, 4);
    ASSERT_NE(volume, nullptr);
    fill(*volume, 3);
    ASSERT_TRUE(other->bindTexture(0, volume.get(), ETT_3D));
    const auto images = calls.of("glTexImage3DOES");
    // All three dimensions are halved together, 4x4x4, 2x2x2 and 1x1x1, which makes three levels.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0], call("glTexImage3DOES", {GL_TEXTURE_3D_OES, 0, 4, 4, 4}));
    EXPECT_EQ(images[2], call("glTexImage3DOES", {GL_TEXTURE_3D_OES, 2, 1, 1, 1}));
    EXPECT_FALSE(volume->getFlags() & ITexture::ETF_BIND_FAILED);

    // DXT1 8x8: 4x4 blocks of 8 bytes, at least one block per level.
    auto dxt = make(other.get(), ETT_2D, EPF_COMPRESSED_RGB_S3TC_DXT1, 8, 8, true);
    fill(*dxt, 0);
    calls.clear();
    ASSERT_TRUE(other->bindTexture(0, dxt.get(), ETT_2D));
    const auto levels = calls.of("glCompressedTexImage2D");
    ASSERT_EQ(levels.size(), 4u);
    const GLuint dxt1 = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    // 8x8 texels are 2x2 blocks, so 4 * 8 = 32 bytes.
    EXPECT_EQ(levels[0], call("glCompressedTexImage2D", {GL_TEXTURE_2D, 0, dxt1, 8, 8, 32}));
    // A 1x1 level still takes one whole block of 8 bytes.
    EXPECT_EQ(levels[3], call("glCompressedTexImage2D", {GL_TEXTURE_2D, 3, dxt1, 1, 1, 8}));
    EXPECT_FALSE(dxt->getFlags() & ITexture::ETF_BIND_FAILED);
    // A changed level of a power-of-two texture is replaced in place ...
    calls.clear();
    dxt->markLevelDirty(0, 0, false);
    ASSERT_TRUE(other->bindTexture(0, dxt.get(), ETT_2D));
    // The list has one entry, so the three unchanged levels are not sent again.
    EXPECT_EQ(calls.of("glCompressedTexSubImage2D"),
              std::vector<std::string>{call("glCompressedTexSubImage2D", {GL_TEXTURE_2D, 0, 8, 8, 32})});
    // ... of one that is not, made again.
    auto npot = make(other.get(), ETT_2D, EPF_COMPRESSED_RGB_S3TC_DXT1, 12, 8, true);
    fill(*npot, 0);
    ASSERT_TRUE(other->bindTexture(0, npot.get(), ETT_2D));
    calls.clear();
    npot->markLevelDirty(0, 0, false);
    ASSERT_TRUE(other->bindTexture(0, npot.get(), ETT_2D));
    EXPECT_EQ(calls.count("glCompressedTexSubImage2D"), 0u);
    // Just the changed level is made again; the count would be 4 if the whole texture were.
    EXPECT_EQ(calls.count("glCompressedTexImage2D"), 1u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Releases a texture through unbind and then through resetTexture. In both cases the GL name is
// deleted during the call and the driver forgets the texture, so no unit record can point at a
// deleted name.
TEST_F(GLTextureTest, ReleaseOnTheMainThreadDeletesAtOnceAndClearsTheCache)
{
    auto t = make(driver.get(), ETT_2D, EPF_R8G8B8A8, 4, 4);
    fill(*t, 1);
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    // On two units at once, so the release has to clear more than the unit of the last bind.
    ASSERT_TRUE(driver->bindTexture(1, t.get(), ETT_2D));
    // Kept now, since getGLName returns 0 after the release. glIsTexture answers true just for
    // names that have been bound before.
    const GLuint name = t->getGLName();
    ASSERT_TRUE(glIsTexture(name));

    GLCallRecorder calls;
    t->unbind(0, 0);
    EXPECT_TRUE(calls.has(call("glDeleteTextures", {1, name})));
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(t->getGLName(), 0u);
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 0), nullptr);
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 1), nullptr);
    EXPECT_FALSE(t->getFlags() & (ITexture::ETF_BOUND | ITexture::ETF_BIND_FAILED));
    // A new GL texture starts with GL's default sampling values, so all of these bits must be set
    // again for the next bind to send the texture's own. The level is dirty for the same reason:
    // its image went with the old name.
    EXPECT_EQ(t->getDirtyMask() & 0xFFE0, 0xFFE0);
    EXPECT_TRUE(t->isLevelDirty(0, 0));
    // Nothing was put on the graphics queue, so the deletion was not put off to a later task.
    EXPECT_EQ(test::graphicsQueue().GetTaskCount(), 0u);

    // Bound again, then given a new description: the old GL texture goes.
    ASSERT_TRUE(driver->bindTexture(0, t.get(), ETT_2D));
    // GL may hand out a freed number again, so this can equal the first name.
    const GLuint second = t->getGLName();
    STextureDesc d;
    d.PixelFormat = EPF_R8G8B8A8;
    d.Width = d.Height = 8;
    // The texture object stays the same and takes over the new description, 8x8 in place of 4x4.
    ASSERT_TRUE(driver->resetTexture(t.get(), d));
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_EQ(t->getWidth(), 8u);
    EXPECT_EQ(driver->getBoundTexture(ETT_2D, 0), nullptr);
}
