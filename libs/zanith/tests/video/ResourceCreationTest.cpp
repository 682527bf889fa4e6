// The driver's checks before it creates textures, render targets and
// queries, and its frame-buffer copy checks.

#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include "zanith/video/IQuery.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/image/pixelFormat.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Stands at the end of the driver's checks: its overrides are reached after a request has passed
// them, and they note the arguments that arrive. An entry in a list therefore means the request
// got through, with its values as the checks left them.
class CreatingDriver : public videotest::RecordingDriver
{
public:
    std::vector<std::uint32_t> queries;
    std::vector<E_ANTIALIASING_SETTING> targets;
    std::vector<core::recti> copies;

protected:
    boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc) override
    {
        return new ITexture(name, this, desc);
    }
    boost::intrusive_ptr<IQuery> createQuery(std::uint32_t type) override
    {
        class Query : public IQuery
        {
        public:
            using IQuery::IQuery;
            std::uint32_t getResult() override { return 0; }
            bool isResultAvailable() override { return true; }
        };
        // Notes the kind after any fallback, which may differ from the one the caller asked for.
        queries.push_back(type);
        return new Query(static_cast<std::uint8_t>(type));
    }
    boost::intrusive_ptr<IRenderTarget> createRenderTargetImpl(E_ANTIALIASING_SETTING setting) override
    {
        // The setting arrives already validated. No target is built, so callers get null even for
        // a request that passed, and the list is the way to tell.
        targets.push_back(setting);
        return nullptr;
    }
    bool copyFramebufferToTextureImpl(ITexture*, const core::vector2di&, const core::recti& source, std::uint32_t,
                                      std::uint32_t, std::uint32_t) override
    {
        // Just the source rectangle is kept, since the clipping is visible in it.
        copies.push_back(source);
        return true;
    }
};

// Builds a driver whose 2D textures are off unless the caller lists capability 4. Without that,
// the first case of the texture table could not be refused.
boost::intrusive_ptr<CreatingDriver> makeDriver(std::initializer_list<std::uint32_t> capabilities)
{
    core::SSharedString::poolHook(true);
    boost::intrusive_ptr<CreatingDriver> driver(new CreatingDriver());
    driver->disableCapability(4);
    for (std::uint32_t c : capabilities)
        driver->enableCapability(c);
    SDriverLimits limits;
    // Gives the other limits their defaults before the two texture sizes are set; in the reverse
    // order the 4096s could be overwritten.
    IVideoDriver::resetLimits(limits);
    limits.MaxTextureWidth = 4096;
    limits.MaxTextureHeight = 4096;
    // The 640x480 screen becomes the current render target, which the copy test uses.
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
    return driver;
}

// Sizes are unsigned, so a negative width has to be cast by the caller and is still printed as -64
// in the message. The depth of 1 suits everything but 3D textures.
STextureDesc desc(std::uint32_t type, std::uint32_t format, std::uint32_t w, std::uint32_t h, std::uint32_t d = 1)
{
    STextureDesc t;
    t.Type = type;
    t.PixelFormat = format;
    t.Width = w;
    t.Height = h;
    t.Depth = d;
    return t;
}

} // namespace

// The first failing check decides the message. The order is type, dimensions of zero or out of
// range, squareness, powers of two, block size and then pixel format. Each case meets the earlier
// checks so that it reaches the one it is about: 64x64x24 with capability 11 passes the square
// check and fails because 24 is no power of two. Likewise, 30x32 is given 11 and 12 to get as far
// as the 4x4 blocks, where 30 does not divide by 4.
TEST(TextureAdmission, ChecksRunInOrderWithTheirMessages)
{
    const std::string square = "adding texture t: non square dimension for ";
    struct Case
    {
        const char* what;
        std::vector<std::uint32_t> extraCapabilities;
        STextureDesc d;
        const char* message; // null: accepted
    };
    // Capability 11 lifts the square rule for 2D and 3D textures but not for cube maps, and 12
    // lifts the rule of powers of two. Rectangles need no powers of two at all. A width of 8192 is
    // above the limit of 4096 and gets the same message as a zero. Depth formats need 21, and cube
    // maps 22 as well, while a 3D depth texture is refused even with both.
    const Case cases[] = {
        {"2D without the type's capability", {}, desc(ETT_2D, EPF_R8G8B8A8, 64, 64), "adding texture t: 2D type not supported"},
        {"unknown type", {3, 4}, desc(9, EPF_R8G8B8A8, 64, 64), "adding texture t: unknown type not supported"},
        {"zero height", {4}, desc(ETT_2D, EPF_R8G8B8A8, 64, 0), "adding texture t: null dimension not supported (provided: 64x0x1)"},
        {"negative width", {4}, desc(ETT_2D, EPF_R8G8B8A8, std::uint32_t(-64), 64),
         "adding texture t: null dimension not supported (provided: -64x64x1)"},
        {"wider than the driver's textures", {4, 11, 12}, desc(ETT_2D, EPF_R8G8B8A8, 8192, 64),
         "adding texture t: null dimension not supported (provided: 8192x64x1)"},
        {"256x128 without capability 11", {4}, desc(ETT_2D, EPF_R8G8B8A8, 256, 128),
         "adding texture t: non square dimension for 2D type not supported (provided: 256x128x1)"},
        {"256x128 with capability 11", {4, 11}, desc(ETT_2D, EPF_R8G8B8A8, 256, 128), nullptr},
        {"3D 64x64x32 without capability 11", {5}, desc(ETT_3D, EPF_R8G8B8A8, 64, 64, 32),
         "adding texture t: non square dimension for 3D type not supported (provided: 64x64x32)"},
        {"3D 64x64x24 with capability 11 reaches the powers of two", {5, 11}, desc(ETT_3D, EPF_R8G8B8A8, 64, 64, 24),
         "adding texture t: non power-of-two dimension not supported (provided: 64x64x24)"},
        {"cube 128x64 even with capability 11", {6, 11}, desc(ETT_CUBE_MAP, EPF_R8G8B8A8, 128, 64),
         "adding texture t: non square dimension for Cube Map type not supported (provided: 128x64x1)"},
        {"rectangle 100x100 needs no powers of two", {7}, desc(ETT_RECTANGLE, EPF_R8G8B8A8, 100, 100), nullptr},
        {"2D 100x100 needs them", {4}, desc(ETT_2D, EPF_R8G8B8A8, 100, 100),
         "adding texture t: non power-of-two dimension not supported (provided: 100x100x1)"},
        {"compressed 30x32 in 4x4 blocks", {4, 11, 12}, desc(ETT_2D, EPF_COMPRESSED_RGBA_S3TC_DXT5, 30, 32),
         "adding texture t: texture size is not a multiple of its pixel format's (COMPRESSED_RGBA_S3TC_DXT5) block size (4x4x1)"},
        {"unknown format", {4}, desc(ETT_2D, EPF_UNKNOWN, 64, 64),
         "adding texture t: texture size is not a multiple of its pixel format's (unknown) block size (0x0x0)"},
        {"depth without capability 21", {4}, desc(ETT_2D, EPF_DEPTH16, 64, 64),
         "adding texture t: pixel format DEPTH16 is not supported"},
        {"depth 2D with 21", {4, 21}, desc(ETT_2D, EPF_DEPTH16, 64, 64), nullptr},
        {"depth 3D even with 21 and 22", {5, 21, 22}, desc(ETT_3D, EPF_DEPTH16, 64, 64, 64),
         "adding texture t: pixel format DEPTH16 is not supported"},
        {"depth cube needs 22", {6, 21}, desc(ETT_CUBE_MAP, EPF_DEPTH16, 64, 64),
         "adding texture t: pixel format DEPTH16 is not supported"},
        {"float needs 23", {4}, desc(ETT_2D, EPF_RGBA16F, 64, 64), "adding texture t: pixel format RGBA16F is not supported"},
        {"float with 23", {4, 23}, desc(ETT_2D, EPF_RGBA16F, 64, 64), nullptr},
    };
    for (const Case& c : cases) {
        // A new driver for each case keeps the capabilities of one from reaching the next. They
        // are added after initialisation, so the checks have to look at them at the time of the
        // call.
        auto driver = makeDriver({});
        for (std::uint32_t capability : c.extraCapabilities)
            driver->enableCapability(capability);
        // Created after the driver, so the log starts empty and holds the messages of the check
        // alone.
        test::RecordingLogger logger;
        const bool accepted = driver->isTextureSupported("t", c.d);
        EXPECT_EQ(accepted, c.message == nullptr) << c.what;
        if (c.message) {
            // Has to be checked before the creation below, which runs the same checks again and
            // may add to the log.
            ASSERT_EQ(logger.lines.size(), 1u) << c.what;
            EXPECT_EQ(logger.lines[0].first, c.message) << c.what;
            EXPECT_EQ(logger.lines[0].second, 3) << c.what;
            EXPECT_EQ(driver->createTextureChecked("t", c.d), nullptr) << c.what;
        } else {
            EXPECT_TRUE(logger.lines.empty()) << c.what;
        }
    }
}

// Resetting a texture runs the same checks as creating one, and the message carries the texture's
// own name. Here 64x48 fails as not square before its 48 is looked at as a power of two. A null
// texture is refused.
TEST(TextureAdmission, CreationAndResetGoThroughTheCheck)
{
    auto driver = makeDriver({4});
    boost::intrusive_ptr<ITexture> texture = driver->createTextureChecked("grass", desc(ETT_2D, EPF_R8G8B8A8, 64, 64));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->getName(), "grass");
    test::RecordingLogger logger;
    EXPECT_FALSE(driver->resetTexture(texture.get(), desc(ETT_2D, EPF_R8G8B8A8, 64, 48)));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "adding texture grass: non square dimension for 2D type not supported (provided: 64x48x1)");
    EXPECT_FALSE(driver->resetTexture(nullptr, desc(ETT_2D, EPF_R8G8B8A8, 64, 64)));
}

// Capability 41 decides whether a setting is kept. Without it each setting becomes None, and the
// message names the first one that was lowered, 4X; the later 8X is lowered in silence.
TEST(RenderTargetCreation, AntialiasingFallsBackToNoneWithoutMultisampledTargets)
{
    auto driver = makeDriver({});
    test::RecordingLogger logger;
    // None asked for needs no multisampling: nothing to say.
    EXPECT_EQ(driver->getValidAntialiasing(EAAS_NONE), EAAS_NONE);
    EXPECT_TRUE(logger.lines.empty());
    // Multisampling asked for and not had: said once, for the first request.
    EXPECT_EQ(driver->getValidAntialiasing(EAAS_4X), EAAS_NONE);
    EXPECT_EQ(driver->getValidAntialiasing(EAAS_8X), EAAS_NONE);
    EXPECT_EQ(driver->getValidAntialiasing(EAAS_NONE), EAAS_NONE);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "render target multisampling not supported, using None instead of 4X");
    // Level 2, where the refusals in the other tests have level 3: the request is still served,
    // with less than was asked.
    EXPECT_EQ(logger.lines[0].second, 2);

    driver->enableCapability(41);
    // Drops the earlier message, so the check below covers the calls made with the capability on.
    logger.lines.clear();
    EXPECT_EQ(driver->getValidAntialiasing(EAAS_16X), EAAS_16X);
    // Without an application the inherited setting is the framework's default, None.
    EXPECT_EQ(driver->getValidAntialiasing(EAAS_INHERITED), EAAS_NONE);
    EXPECT_TRUE(logger.lines.empty());

    // Null comes from the test driver's own override, not from a refusal; the list below shows
    // that the request arrived.
    EXPECT_EQ(driver->createRenderTarget(EAAS_8X), nullptr);
    driver->disableCapability(41);
    // The same request now arrives as None, which shows that creation validates the setting each
    // time and not just when it is asked for directly.
    driver->createRenderTarget(EAAS_8X);
    EXPECT_EQ(driver->targets, (std::vector<E_ANTIALIASING_SETTING>{EAAS_8X, EAAS_NONE}));
}

// Capability 44 is needed for queries of any kind. Then 45, 46 and 47 stand for the types 0, 1 and
// 2, and a missing one leads to another type.
TEST(QueryCreation, FallsBackBetweenKinds)
{
    struct Case
    {
        std::vector<std::uint32_t> capabilities;
        std::uint32_t type;
        int created; // -1: none
        const char* message;
    };
    // With 44 alone, type 0 turns into 1 and type 1 into 0. Type 2 prefers 1 when 46 is there and
    // otherwise ends at 0. Type 7 is unknown and gives no query and no message, even with all four
    // capabilities on.
    const Case cases[] = {
        {{}, 0, -1, "Hardware Queries not supported"},
        {{44, 45}, 0, 0, nullptr},
        {{44}, 0, 1, "Query of type \"Samples Passed\" not supported; falling back to \"Any Samples Passed\""},
        {{44}, 1, 0, "Query of type \"Any Samples Passed\" not supported; falling back to \"Samples Passed\""},
        {{44, 46}, 2, 1,
         "Query of type \"Any Samples Passed Conservative\" not supported; falling back to \"Any Samples Passed\""},
        {{44}, 2, 0,
         "Query of type \"Any Samples Passed Conservative\" not supported; falling back to \"Samples Passed\""},
        {{44, 47}, 2, 2, nullptr},
        {{44, 45, 46, 47}, 7, -1, nullptr},
    };
    for (const Case& c : cases) {
        auto driver = makeDriver({});
        for (std::uint32_t capability : c.capabilities)
            driver->enableCapability(capability);
        test::RecordingLogger logger;
        boost::intrusive_ptr<IQuery> query = driver->createQueryChecked(c.type);
        // Negative means that no query is expected, so there is no kind to compare.
        if (c.created < 0) {
            EXPECT_EQ(query, nullptr) << c.type;
        } else {
            ASSERT_NE(query, nullptr) << c.type;
            EXPECT_EQ(query->getKind(), c.created);
        }
        if (c.message) {
            ASSERT_EQ(logger.lines.size(), 1u) << c.message;
            EXPECT_EQ(logger.lines[0].first, c.message);
            // A refused query is logged at level 3, a fallback at level 2.
            EXPECT_EQ(logger.lines[0].second, c.created < 0 ? 3 : 2);
        } else {
            EXPECT_TRUE(logger.lines.empty()) << c.type;
        }
    }
}

// Refused copies must not reach the driver's hook, and an accepted one must arrive with its source
// already clipped.
TEST(FramebufferCopy, ChecksTheTextureAndClipsToTheViewport)
{
    auto driver = makeDriver({4});
    // The clipping works against the current target's viewport, so it is set here to a known size.
    driver->getCurrentRenderTarget()->setViewPort(core::recti(0, 0, 640, 480));
    boost::intrusive_ptr<ITexture> texture = driver->createTextureChecked("copy", desc(ETT_2D, EPF_R8G8B8A8, 64, 64));
    ASSERT_NE(texture, nullptr);
    ITexture* t = texture.get();

    EXPECT_FALSE(driver->copyFramebufferToTexture(nullptr, {0, 0}, {0, 0, 8, 8}, 0, 0, 0));
    EXPECT_FALSE(driver->copyFramebufferToTexture(t, {0, 0}, {0, 0, 8, 8}, 1, 0, 0)); // no level 1
    EXPECT_FALSE(driver->copyFramebufferToTexture(t, {0, 0}, {0, 0, 8, 8}, 0, 1, 0)); // not a cube
    // Valid columns of the 64 wide texture run from 0 to 63, so a copy that starts at 64 has
    // nowhere to go.
    EXPECT_FALSE(driver->copyFramebufferToTexture(t, {64, 0}, {0, 0, 8, 8}, 0, 0, 0));
    EXPECT_FALSE(driver->copyFramebufferToTexture(t, {0, 0}, {700, 0, 800, 8}, 0, 0, 0)); // outside the viewport
    // Shows that all five refusals came from the checks and not from the hook, which would return
    // true.
    EXPECT_TRUE(driver->copies.empty());

    EXPECT_TRUE(driver->copyFramebufferToTexture(t, {-4, -2}, {-10, 0, 700, 500}, 0, 0, 0));
    ASSERT_EQ(driver->copies.size(), 1u);
    // The negative destination cuts the source: a y of 0 moves by 2 to 2. An x of -10 moves by 4
    // to -6, still left of the viewport, and so ends at 0. The far corner goes from 700, 500 to
    // the viewport's 640, 480. It is not cut to the 64x64 of the texture.
    EXPECT_EQ(driver->copies[0], core::recti(0, 2, 640, 480));
}
