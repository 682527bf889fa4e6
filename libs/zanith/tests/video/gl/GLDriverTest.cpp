// The OpenGL ES 2.0 driver on Mesa's software rasteriser through a headless
// EGL pbuffer: start-up, what it derives from the GL implementation (real, or
// answered by FakeGL where Mesa lacks something), the common GL base and the
// GL buffers. Pixels are read back and probed.

#include "FakeGL.h"
#include "GLCallRecorder.h"
#include "GLTestDriver.h"
#include "RecordingLogger.h"

#include "brum/ThreadRegistry.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/gl/COpenGLES2Driver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/IQuery.h"
#include "zanith/video/gl/createOpenGLES2Driver.h"
#include "zanith/video/image/pixelFormat.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

using test::readPixel;
namespace {

// Drivers are locals of the test bodies, so they are released before TearDown and before these
// members. The members go in reverse order of declaration: the logger first, then the EGL context,
// then the registry. Keep that order when adding a member that depends on another.
class GLDriverTest : public ::testing::Test
{
protected:
    // A failed ASSERT here leaves SetUp before the thread is registered, and gtest then skips the
    // test body, so the tests can take a current context for granted.
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        registry.StartThread();
    }

    // Assigns a default-constructed table, because glsl() is reached without a driver object and
    // its contents would otherwise carry over into the next test.
    void TearDown() override { glsl() = SGLSLFunctions(); }

    // Gives a new driver on the fixture's one context with each call, so a test may hold several.
    // The result is null when start-up fails, which callers must check. The size is only what the
    // driver is told: the surface stays 64 by 64.
    boost::intrusive_ptr<COpenGLES2Driver> start(core::dimension2di size = {64, 64})
    {
        return test::startGLDriver(egl, size);
    }

    // Matches the whole line and its level, anywhere in the log, so neither order nor repetition
    // is checked. Most callers rely on the default level 1; the fallback and reallocation messages
    // pass 2.
    bool logged(const std::string& line, std::int32_t level = 1) const
    {
        return std::find(logger.lines.begin(), logger.lines.end(), std::make_pair(line, level)) != logger.lines.end();
    }
    // Ignores the level and whatever follows the prefix, which suits checks that a kind of line is
    // absent. A logged line shorter than the prefix does not match, as compare() stops at its end.
    bool loggedStarting(const std::string& prefix) const
    {
        return std::any_of(logger.lines.begin(), logger.lines.end(),
                           [&](const auto& l) { return l.first.compare(0, prefix.size(), prefix) == 0; });
    }

    brum::ThreadRegistry registry;
    platform::test::EGLTestContext egl;
    test::RecordingLogger logger;
};

// A texture whose slot-20 map can be called directly.
class MappableTexture : public CCommonGLDriverBase::CTextureBase
{
public:
    using CTextureBase::CTextureBase;
    // Calls the mapping step alone. No unmap follows in the test, so it puts MapState back to 0 by
    // hand before mapping again.
    void* callMapImpl(std::uint32_t access, std::uint32_t face, std::uint32_t level)
    {
        return mapImpl(access, face, level);
    }
};

// An off-screen target: only its size and viewport matter here.
class OffscreenTarget : public IRenderTarget
{
public:
    using IRenderTarget::IRenderTarget;
    // Clears the dirty bits as a finished bind would, but makes no framebuffer and calls no GL.
    void bind() override { m_dirty = 0; }
    void unbind(std::uint32_t, std::uint32_t) override {}
};

} // namespace

TEST_F(GLDriverTest, StartsOnMesaAndClearsTheScreen)
{
    auto driver = start();
    ASSERT_NE(driver, nullptr);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The expected number comes from the live version string, so the test holds for whichever Mesa
    // is installed; the next check only sets the floor, 200 for version 2.0.
    EXPECT_EQ(driver->getGLVersion(), COpenGLES2Driver::parseGLVersion(version));
    EXPECT_GE(driver->getGLVersion(), 200u);
    EXPECT_EQ(driver->getDriverTypeCode(), 8u);
    EXPECT_EQ(driver->getMaxPrimitiveCount(), -1);
    EXPECT_EQ(driver->getDriverQueryValue(), 11u);
    EXPECT_EQ(driver->getConcreteDriverValue(), 6u);

    EXPECT_TRUE(logged("    OpenGL|ES driver version is 1.1 or better."));
    EXPECT_TRUE(logged("Available OpenGL extensions:"));
    EXPECT_TRUE(logged("Driver informations:"));
    EXPECT_TRUE(logged(std::string("    Driver : ") + version)); // Mesa's text already says "OpenGL "
    EXPECT_EQ(driver->getName(), version);
    EXPECT_TRUE(logged(std::string("    Renderer : ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    // This line has two spaces and no colon after the label, unlike the renderer line. The match
    // is exact, so the text here has to follow the driver's.
    EXPECT_TRUE(logged(std::string("    Vendor  ") + reinterpret_cast<const char*>(glGetString(GL_VENDOR))));

    for (std::uint32_t bit : {0u, 1u, 6u, 11u, 12u, 20u, 24u, 26u, 27u, 28u, 29u, 31u, 34u, 40u})
        EXPECT_TRUE(driver->hasCapability(bit)) << bit;
    EXPECT_TRUE(driver->isFeatureEnabled(IVideoDriver::EVDF_FORCE_COMMIT)); // capability 34
    const SDriverLimits& limits = driver->getLimits();
    // Only the range is fixed, since the unit count depends on the implementation; the driver
    // reports at most 8.
    EXPECT_GE(limits.TextureUnits, 1u);
    EXPECT_LE(limits.TextureUnits, 8u);
    EXPECT_EQ(limits.MaxDynamicLights, 8u);
    EXPECT_EQ(limits.DriverValue, 8u);
    EXPECT_EQ(limits.FramebufferParameterPairs, limits.TextureUnits);
    EXPECT_EQ(limits.StencilBits, 8u);
    GLint alignment = 0;
    // GL starts with a pack alignment of 4, so reading 1 shows that start-up changed it. Rows read
    // back then have no padding.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    // The screen is cleared through the driver: probes in the corners and the middle.
    driver->setClearColor(0xFF2080F0u); // red in the low byte
    // The order matters: clearBuffers only records the clear, applyRenderTarget carries it out,
    // and the pixels can be read once glFinish returns.
    ASSERT_TRUE(driver->beginScene(0));
    driver->clearBuffers(ECF_COLOR | ECF_DEPTH | ECF_STENCIL);
    driver->applyRenderTarget(0); // recorded clears run before the target is drawn into
    ASSERT_TRUE(driver->endScene());
    glFinish();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{32, 20}})
        EXPECT_EQ(readPixel(x, y), 0xFF2080F0u) << x << "," << y;
    // GL keeps an error until somebody fetches it, so this one check at the end also covers
    // earlier calls whose error was not read.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLDriverTest, OcclusionQueriesOfMesaFallBackFromSamplesToAnySamples)
{
    auto driver = start();
    ASSERT_NE(driver, nullptr);
    if (!driver->hasExtension("GL_EXT_occlusion_query_boolean"))
        GTEST_SKIP() << "no occlusion queries";
    // Of the four query bits only 45 is clear here, and the samples-passed query requested below
    // is the one that has to fall back.
    EXPECT_TRUE(driver->hasCapability(44));
    EXPECT_FALSE(driver->hasCapability(45));
    EXPECT_TRUE(driver->hasCapability(46));
    EXPECT_TRUE(driver->hasCapability(47));

    logger.lines.clear();
    // An unsupported kind is replaced rather than refused, so a caller that cares which counter it
    // got must ask getKind() afterwards.
    boost::intrusive_ptr<IQuery> query = driver->createQueryChecked(EQT_SAMPLES_PASSED);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->getKind(), EQT_ANY_SAMPLES_PASSED);
    EXPECT_TRUE(logged("Query of type \"Samples Passed\" not supported; falling back to \"Any Samples Passed\"", 2));
    auto* glQuery = static_cast<CCommonGLDriver::CQuery*>(query.get());
    EXPECT_NE(glQuery->getGLName(), 0u);
    EXPECT_EQ(glQuery->getTarget(), 0x8C2Fu);

    // applyRenderTarget has to stand between begin and end, because that is where the recorded
    // clear reaches GL. After endQuery the clear would fall outside the query and the zero result
    // would prove nothing.
    driver->beginQuery(query.get());
    driver->clearBuffers(ECF_COLOR);
    driver->applyRenderTarget(0);
    driver->endQuery(query.get());
    glFinish();
    // The wait is bounded at 1000 polls, so a result that never arrives fails the next check
    // instead of hanging the test run.
    for (int i = 0; i < 1000 && !query->isResultAvailable(); ++i)
        glFinish();
    EXPECT_TRUE(query->isResultAvailable());
    EXPECT_EQ(query->getResult(), 0u); // a clear draws no samples
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLDriverTest, IncompleteContextRecordsAreRefused)
{
    COpenGLES2Driver* raw = new COpenGLES2Driver(nullptr);
    boost::intrusive_ptr<COpenGLES2Driver> driver(raw);
    for (int missing = 0; missing < 3; ++missing) {
        // The record is rebuilt on every turn so that exactly one handle is missing. The
        // conditional expression below names the field itself, not a copy, which is why it can be
        // assigned to: 0 clears the display, 1 the surface, 2 the context.
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        (missing == 0 ? record.display : missing == 1 ? record.surface : record.context) = nullptr;
        EXPECT_FALSE(driver->setContext(record)) << missing;
    }
    // The factory answers a null record with a null driver, so its callers need only one check.
    EXPECT_EQ(createOpenGLES2Driver(nullptr), nullptr);
}

TEST(GLVersionText, ReadsMajorAndMinorFromTheFirstDigit)
{
    // The number is major times 100 plus minor, so 3.2 gives 302 and a lone 3 gives 300. Reading
    // begins at the first digit and ends after the minor number, so the 1.12 in the build text has
    // no effect. Null, empty and digitless texts give 0.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", 302}, {"OpenGL ES 2.0 build 1.12@2774", 200}, {"2.0", 200}, {"3", 300},
        {"OpenGL ES-CM 1.1", 101}, {"", 0}, {"no digits", 0}, {nullptr, 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(CCommonGLDriver::parseGLVersion(text), number) << (text ? text : "(null)");
}

// The code is passed in rather than fetched with glGetError, so neither a context nor the fixture
// is needed, only a logger to catch the lines.
TEST(GLErrorNames, EveryCodeIsReportedByNameAtLevelThree)
{
    test::RecordingLogger logger;
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x0500, "GL_INVALID_ENUM"},    {0x0501, "GL_INVALID_VALUE"},   {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},  {0x0504, "GL_STACK_UNDERFLOW"}, {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"}, {0x1234, "GL Unknown error 0x1234"}};
    for (const auto& [code, name] : cases) {
        logger.lines.clear();
        // The return value says whether there was an error at all: true even for an unknown code,
        // which is logged in hexadecimal, and false for 0, which logs nothing.
        EXPECT_TRUE(CCommonGLDriver::reportGLError(code));
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0], std::make_pair(std::string(name), 3));
    }
    logger.lines.clear();
    EXPECT_FALSE(CCommonGLDriver::reportGLError(0));
    EXPECT_TRUE(logger.lines.empty());
}

// What start-up derives from versions, extensions and limits that Mesa does
// not have, answered through FakeGL.
TEST_F(GLDriverTest, StartUpDerivesCapabilitiesLimitsAndEntryPointsFromTheImplementation)
{
    // One row describes a pretended implementation and what start-up must make of it. Capability
    // bits that stand in neither list are not checked, so a row names only those it is about.
    struct Case
    {
        const char* label;
        const char* extensions;
        std::map<GLenum, GLint> integers;
        std::vector<std::uint32_t> set;
        std::vector<std::uint32_t> clear;
        std::vector<const char*> loaded;    // entry points asked for
        std::vector<const char*> notLoaded; // entry points never asked for
        // An int rather than a bool, because it needs a third value for rows that do not concern
        // resolving; 0 and 1 stand for false and true.
        int resolve;                        // -1: not checked
        int drawBuffers;                    // -1: not checked
        int textureUnits;                   // -1: not checked
    };
    // Several rows work in pairs around a limit. Sixteen texture units are cut to 8 and set bit 2,
    // while one unit leaves it clear. Colour attachments of 0 and 6 give 1 and 4 draw buffers.
    // Four samples set bit 41; one sample leaves it clear although the entry point is still
    // loaded.
    const Case cases[] = {
        {"16 units give 8", "", {{GL_MAX_TEXTURE_IMAGE_UNITS, 16}}, {2}, {}, {}, {}, -1, -1, 8},
        {"one unit leaves 2 clear", "", {{GL_MAX_TEXTURE_IMAGE_UNITS, 1}}, {}, {2}, {}, {}, -1, -1, 1},
        {"no colour attachments give one draw buffer", "GL_NV_fbo_color_attachments",
         {{GL_MAX_COLOR_ATTACHMENTS_NV, 0}}, {}, {}, {}, {}, -1, 1, -1},
        {"six colour attachments give four", "GL_NV_fbo_color_attachments", {{GL_MAX_COLOR_ATTACHMENTS_NV, 6}}, {},
         {}, {}, {}, -1, 4, -1},
        {"EXT and IMG render-to-texture take the EXT pair without resolve",
         "GL_EXT_multisampled_render_to_texture GL_IMG_multisampled_render_to_texture", {{GL_MAX_SAMPLES_EXT, 4}},
         {41}, {}, {"glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT"},
         {"glRenderbufferStorageMultisampleIMG", "glFramebufferTexture2DMultisampleIMG"}, 0, -1, -1},
        {"APPLE only resolves", "GL_APPLE_framebuffer_multisample", {{GL_MAX_SAMPLES_APPLE, 4}}, {41}, {},
         {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE"},
         {"glRenderbufferStorageMultisampleEXT"}, 1, -1, -1},
        {"one sample is no multisampling", "GL_EXT_framebuffer_multisample", {{GL_MAX_SAMPLES_EXT, 1}}, {}, {41},
         {"glRenderbufferStorageMultisampleEXT"}, {}, 1, -1, -1},
        {"ARB queries without query2", "GL_ARB_occlusion_query GL_EXT_occlusion_query_boolean", {}, {44, 45, 47},
         {46}, {}, {}, -1, -1, -1},
        {"no queries", "", {}, {}, {44, 46}, {}, {}, -1, -1, -1},
        {"coverage buffers", "GL_NV_coverage_sample", {{GL_COVERAGE_BUFFERS_NV, 1}, {GL_COVERAGE_SAMPLES_NV, 4}},
         {39}, {}, {}, {}, -1, -1, -1},
        {"no coverage buffers", "GL_NV_coverage_sample", {{GL_COVERAGE_BUFFERS_NV, 0}, {GL_COVERAGE_SAMPLES_NV, 4}},
         {}, {39}, {}, {}, -1, -1, -1},
        {"map buffer range gives all four", "GL_EXT_map_buffer_range", {}, {35, 36, 37, 38}, {}, {}, {}, -1, -1, -1},
        {"OES map buffer gives one", "GL_OES_mapbuffer", {}, {35}, {36, 37, 38}, {}, {}, -1, -1, -1},
        {"texture extensions", "GL_OES_texture_3D GL_NV_texture_rectangle GL_IMG_texture_npot "
                               "GL_OES_depth_texture GL_OES_texture_half_float GL_OES_fbo_render_mipmap",
         {}, {5, 7, 13, 19, 21, 23, 43}, {18, 22}, {}, {}, -1, -1, -1},
        {"ANGLE blit", "GL_ANGLE_framebuffer_blit", {}, {}, {}, {"glBlitFramebufferANGLE"},
         {"glBlitFramebufferEXT", "glBlitFramebuffer"}, -1, -1, -1},
        {"draw buffers NV first", "", {}, {}, {}, {"glDrawBuffersNV"}, {"glDrawBuffersARB"}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Has to exist before start(), since start-up is when the strings, limits and entry points
        // are read. A new one per row also starts with an empty record of the names asked for.
        test::FakeGL fake;
        // The same version for every row, so differences come from the row's extensions and
        // integers and not from the installed Mesa.
        fake.strings[GL_VERSION] = "OpenGL ES 2.0 test";
        fake.strings[GL_EXTENSIONS] = c.extensions;
        fake.integers = c.integers;
        fake.allProcs = true;
        auto driver = start();
        ASSERT_NE(driver, nullptr);
        for (std::uint32_t bit : c.set)
            EXPECT_TRUE(driver->hasCapability(bit)) << bit;
        for (std::uint32_t bit : c.clear)
            EXPECT_FALSE(driver->hasCapability(bit)) << bit;
        for (const char* name : c.loaded)
            EXPECT_TRUE(fake.asked(name)) << name;
        // A name that was never requested shows which branch was taken: with both
        // render-to-texture extensions listed, asking for an IMG function would mean the EXT pair
        // had not won.
        for (const char* name : c.notLoaded)
            EXPECT_FALSE(fake.asked(name)) << name;
        if (c.resolve >= 0) {
            EXPECT_EQ(driver->getMultisampleResolve(), c.resolve != 0);
        }
        if (c.drawBuffers >= 0) {
            EXPECT_EQ(driver->getLimits().DrawBuffers, c.drawBuffers);
        }
        // The guard also makes the cast below harmless, since -1 would turn into a huge unsigned
        // number.
        if (c.textureUnits >= 0) {
            EXPECT_EQ(driver->getLimits().TextureUnits, std::uint32_t(c.textureUnits));
        }
        // The driver goes while the fake is still in place, so any GL call made during its release
        // is still answered by the fake.
        driver.reset();
    }
}

TEST_F(GLDriverTest, DriverTextsFollowTheImplementation)
{
    test::FakeGL fake;
    // A bare number lacks the "OpenGL " prefix, so the driver adds it to its name. Mesa's own text
    // already has it and is used unchanged.
    fake.strings[GL_VERSION] = "2.0";
    // A null renderer string must drop the whole log line, not print an empty one; hence the
    // prefix check further down.
    fake.strings[GL_RENDERER] = nullptr;
    fake.strings[GL_VENDOR] = "Test Vendor";
    auto driver = start();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getGLVersion(), 200u);
    EXPECT_EQ(driver->getName(), "OpenGL 2.0");
    EXPECT_TRUE(logged("    Driver : OpenGL 2.0"));
    EXPECT_FALSE(loggedStarting("    Renderer : "));
    EXPECT_TRUE(logged("    Vendor  Test Vendor"));
    driver.reset();

    // Below GL 2.0 the shader handler refuses and start-up fails.
    fake.strings[GL_VERSION] = "OpenGL ES-CM 1.1";
    // This text parses to 101, below the required 200, and start-up returns null instead of a
    // partly working driver.
    EXPECT_EQ(start(), nullptr);
}

TEST_F(GLDriverTest, ExtensionListSetsKnownBitsAndLogsEveryName)
{
    auto driver = start();
    ASSERT_NE(driver, nullptr);
    // An unknown name gives ExtensionCount, one past the last valid index, so the result must be
    // compared with it before it is used as an index.
    const std::uint32_t oes3D = CCommonGLDriverBase::getExtensionIndex("GL_OES_texture_3D");
    const std::uint32_t npot = CCommonGLDriverBase::getExtensionIndex("GL_OES_texture_npot");
    ASSERT_LT(oes3D, CCommonGLDriverBase::ExtensionCount);
    ASSERT_LT(npot, CCommonGLDriverBase::ExtensionCount);
    EXPECT_EQ(CCommonGLDriverBase::getExtensionIndex("GL_not_a_real_one"), CCommonGLDriverBase::ExtensionCount);

    const std::string veryLong(3000, 'x');
    // The first two lists differ only in a trailing space and must log the same three lines. The
    // third covers a doubled space, an unknown name and a name longer than the line buffer.
    const std::string lists[] = {"GL_OES_texture_3D GL_OES_texture_npot", "GL_OES_texture_3D GL_OES_texture_npot ",
                                 "GL_OES_texture_3D  GL_unknown_one GL_OES_texture_npot " + veryLong};
    for (const std::string& list : lists) {
        SCOPED_TRACE(list.substr(0, 60));
        auto fresh = start();
        ASSERT_NE(fresh, nullptr);
        // Start-up logs an extension list of its own; without this the line numbers checked below
        // would refer to that one.
        logger.lines.clear();
        fresh->parseExtensions(list.c_str());
        EXPECT_TRUE(fresh->hasExtension(oes3D));
        EXPECT_TRUE(fresh->hasExtension(npot));
        ASSERT_GE(logger.lines.size(), 3u);
        EXPECT_EQ(logger.lines[0], std::make_pair(std::string("Available OpenGL extensions:"), 1));
        EXPECT_EQ(logger.lines[1], std::make_pair(std::string("\tGL_OES_texture_3D"), 1));
        if (list.find("  ") != std::string::npos) {
            // The six lines are the heading, the four names including the empty one, and the
            // overlong name. That last line is a tab followed by 1022 of the 3000 letters.
            ASSERT_EQ(logger.lines.size(), 6u);
            EXPECT_EQ(logger.lines[2].first, "\t"); // the empty name
            EXPECT_EQ(logger.lines[3].first, "\tGL_unknown_one");
            EXPECT_EQ(logger.lines[4].first, "\tGL_OES_texture_npot");
            EXPECT_EQ(logger.lines[5].first.size(), 1023u); // cut to the line buffer
        } else {
            ASSERT_EQ(logger.lines.size(), 3u);
            EXPECT_EQ(logger.lines[2].first, "\tGL_OES_texture_npot");
        }
    }
    logger.lines.clear();
    // A null list logs nothing, not even the heading.
    driver->parseExtensions(nullptr);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(GLDriverTest, RectanglesProjectionsAndTheQuadOfThe2DOperations)
{
    auto driver = start({480, 320});
    ASSERT_NE(driver, nullptr);

    // Screen 480 wide and 320 high: GL counts rows from the bottom.
    std::int32_t x = -1, y = -1, w = -1, h = -1;
    // The bottom edge becomes the GL origin: 320 - 70 = 250. Width and height are plain
    // differences, 110 - 10 = 100 and 70 - 20 = 50.
    EXPECT_TRUE(driver->convertToGLRect(10, 20, 110, 70, x, y, w, h, false, false));
    EXPECT_EQ((std::vector<std::int32_t>{x, y, w, h}), (std::vector<std::int32_t>{10, 250, 100, 50}));
    x = -1;
    // Left equals right, so the rectangle is empty: the call returns false and leaves the outputs
    // alone, which the -1 put into x shows. The first flag, set in the next call, accepts empty
    // rectangles.
    EXPECT_FALSE(driver->convertToGLRect(10, 20, 10, 70, x, y, w, h, false, false));
    EXPECT_EQ(x, -1);
    EXPECT_TRUE(driver->convertToGLRect(10, 20, 10, 70, x, y, w, h, true, false));
    EXPECT_EQ(w, 0);

    // The projection of the 480 × 320 viewport.
    driver->set2DProjection();
    const core::CMatrix4& p = driver->getTransform(ETS_PROJECTION);
    EXPECT_FLOAT_EQ(p[0], 2.0f / 480.0f);
    // The y scale is negative because 2D coordinates grow downwards while clip space grows
    // upwards: row 0 lands near 1 and row 320 near -1.
    EXPECT_FLOAT_EQ(p[5], -2.0f / 320.0f);
    EXPECT_FLOAT_EQ(p[10], -1.0f);
    // One pixel spans 2/480 in clip space, so 0.75/480 shifts everything right by 0.375 of a
    // pixel. The y entry below shifts it down by the same fraction.
    EXPECT_FLOAT_EQ(p[12], -1.0f + 0.75f / 480.0f);
    EXPECT_FLOAT_EQ(p[13], 1.0f - 0.75f / 320.0f);
    EXPECT_FLOAT_EQ(p[15], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);

    // Off-screen targets keep their coordinates unless forced.
    boost::intrusive_ptr<IRenderTarget> target(new OffscreenTarget(driver.get(), 128, 128, 0));
    ASSERT_TRUE(driver->pushRenderTarget(target));
    EXPECT_TRUE(driver->convertToGLRect(10, 20, 110, 70, x, y, w, h, false, false));
    EXPECT_EQ((std::vector<std::int32_t>{x, y, w, h}), (std::vector<std::int32_t>{10, 20, 100, 50}));
    EXPECT_TRUE(driver->convertToGLRect(10, 20, 110, 70, x, y, w, h, false, true));
    // The forced flip still counts from the screen height, 320 - 70 = 250. With the target's own
    // height of 128 it would be 58.
    EXPECT_EQ(y, 250);
    driver->popRenderTarget();

    // The flip of off-screen projections negates the y row.
    core::CMatrix4 m;
    // Each element holds its index plus one, so a moved or negated value can be traced to its
    // place: element 13 holds 14 and must come back as -14.
    for (unsigned i = 0; i < 16; ++i)
        m[i] = float(i + 1);
    driver->setFlipY(true);
    driver->adjustProjection(m);
    EXPECT_EQ((std::vector<float>{m[1], m[5], m[9], m[13], m[0], m[4]}),
              (std::vector<float>{-2, -6, -10, -14, 1, 5}));
    // The flag stays in the driver until it is changed, so it is cleared before the quad is drawn.
    driver->setFlipY(false);

    // Corners in strip order with their colours.
    const std::int32_t position[4] = {1, 2, 11, 22};
    const float texture[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    const std::uint32_t colors[4] = {0xA, 0xB, 0xC, 0xD}; // top-left, bottom-left, bottom-right, top-right
    // Both arrays run left, top, right, bottom, so the corners are (1, 2) and (11, 22).
    driver->draw2DQuad(position, texture, colors);
    const CCommonGLDriverBase::S2DVertex* q = driver->get2DQuad();
    struct Expected
    {
        float x, y, u, v;
        std::uint32_t color;
    };
    // The strip starts at the bottom right, then top right, bottom left and top left, while the
    // colours arrive anticlockwise from the top left. Vertices 0 to 3 therefore take colours 2, 3,
    // 1 and 0.
    const Expected expected[4] = {{11, 22, 0.5f, 1.0f, 0xC}, {11, 2, 0.5f, 0.25f, 0xD}, {1, 22, 0.0f, 1.0f, 0xB},
                                  {1, 2, 0.0f, 0.25f, 0xA}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Exact comparison is fine here, as small whole numbers and quarters have exact float
        // values.
        EXPECT_EQ(q[i].X, expected[i].x);
        EXPECT_EQ(q[i].Y, expected[i].y);
        EXPECT_EQ(q[i].U, expected[i].u);
        EXPECT_EQ(q[i].V, expected[i].v);
        EXPECT_EQ(q[i].Color, expected[i].color);
        EXPECT_EQ(q[i].Z, 0.0f);
    }
}

TEST_F(GLDriverTest, TextureMapMarksLevelsOrReallocatesZeroedClientData)
{
    auto driver = start();
    ASSERT_NE(driver, nullptr);
    STextureDesc d;
    d.PixelFormat = EPF_R8G8B8A8;
    d.Width = d.Height = 16;
    d.HasMipmaps = true;
    boost::intrusive_ptr<MappableTexture> texture(new MappableTexture("mapped", driver.get(), d));
    // A 16 by 16 texture with a full chain has the sizes 16, 8, 4, 2 and 1; the map below needs
    // level 2 to exist.
    ASSERT_GE(texture->getLevelCount(), 3u);

    // Without client data: a zeroed block of the full size, announced at level 2.
    logger.lines.clear();
    auto* level2 = static_cast<std::uint8_t*>(texture->callMapImpl(1, 0, 2));
    ASSERT_NE(level2, nullptr);
    EXPECT_TRUE(logged("CTexture::mapImpl: reallocating client data", 2));
    // The returned pointer lies inside the block, at the start of level 2, not at the start of the
    // whole allocation.
    EXPECT_EQ(level2, texture->getFaceLevelData(0, 2));
    const auto* all = static_cast<const std::uint8_t*>(texture->getData());
    EXPECT_TRUE(std::all_of(all, all + texture->getDataSize(), [](std::uint8_t b) { return b == 0; }));
    // The face sits in the low three bits and the level above them, so face 0 and level 2 give 16.
    EXPECT_EQ(texture->getState().MappedFaceLevel, 0 | 2 << 3);
    EXPECT_EQ(texture->getState().MapState, 1 << 5 | 1);
    EXPECT_FALSE(texture->getFlags() & ITexture::ETF_LEVEL0_MAPPED);
    texture->getState().MapState = 0;

    // With reload on map the manager is asked first; a texture without a
    // source still gets the zeroed block, and the manager's options are as before.
    CTextureManager& manager = *driver->getTextureManager();
    manager.setOptions(manager.getOptions() | ETMF_RELOAD_ON_MAP);
    // Read after the reload bit is set, so the later comparison shows that mapping left that bit
    // on, whatever the manager did in between.
    const std::uint32_t options = manager.getOptions();
    // Drops the block from the first map; otherwise the texture would have client data and neither
    // the reload nor the allocation would be tried.
    texture->setClientData(nullptr, false, false);
    logger.lines.clear();
    ASSERT_NE(texture->callMapImpl(1, 0, 0), nullptr);
    EXPECT_TRUE(logged("CTexture::mapImpl: reallocating client data", 2));
    EXPECT_EQ(manager.getOptions(), options);
    texture->getState().MapState = 0;
    // Mapping level 0 of face 0 has just set this flag. Left on, it would let the check at the end
    // pass without the last map doing anything.
    texture->getState().Flags &= ~ITexture::ETF_LEVEL0_MAPPED;
    manager.setOptions(options & ~ETMF_RELOAD_ON_MAP);

    // With client data: the level is marked dirty; level 0 of face 0 is flagged.
    logger.lines.clear();
    // A reference, so the zeroes go into the texture itself. The entries up to index
    // getLevelCount() stay as they are; the dirty marks lie behind them, as the ASSERT after the
    // loop confirms.
    std::vector<std::uint32_t>& table = texture->getState().LevelTable;
    for (std::size_t i = texture->getLevelCount() + 1u; i < table.size(); ++i)
        table[i] = 0; // as after an upload: no level dirty
    ASSERT_FALSE(texture->isLevelDirty(0, 0));
    EXPECT_NE(texture->callMapImpl(1, 0, 0), nullptr);
    EXPECT_TRUE(texture->isLevelDirty(0, 0));
    EXPECT_TRUE(texture->getFlags() & ITexture::ETF_LEVEL0_MAPPED);
    // The block from the previous map is still there, so nothing is allocated and no message
    // appears.
    EXPECT_TRUE(logger.lines.empty());
}
