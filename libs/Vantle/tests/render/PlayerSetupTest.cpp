// The player's start and stop, its player contexts and the base host
// interface.
#include "support/BitmapFontBuilder.h"
#include "support/CapturingHost.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingRenderHandler.h"
#include "support/SizedTexture.h"

#include "vantle/HostInterface.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/log.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/TextureCache.h"
#include "vantle/text/BitmapGlyphProvider.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/vantle.h"

#include "brum/Console.h"
#include "brum/Stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the handler saw when shutdown destroyed it.
struct Teardown
{
    // Both flags are written by the destructor of WatchedHandler. They live outside the handler
    // because the test reads them after shutdown has deleted it.
    bool destroyed = false;
    bool contextGone = false;
};
Teardown s_teardown;
// Weak, so that watching the context does not keep it alive. A counted pointer here would hold the
// context past shutdown, and contextGone could not become true.
vantle::weak_ptr<vantle::PlayerContext> s_watchedContext;

// Inherits the call log of the recording handler, so tests can cast s_render_handler to this type
// and read what the player sent to the renderer.
class WatchedHandler : public vantle_test::RecordingRenderHandler
{
public:
    ~WatchedHandler() override
    {
        s_teardown.destroyed = true;
        // Two conditions are needed: the watched context object has died, and the player no longer
        // offers a default one. Together they show that shutdown drops its context before it
        // destroys the renderer.
        s_teardown.contextGone = s_watchedContext.get() == nullptr && !vantle::getDefaultPlayerContext();
    }
};

// The player takes over the new handler: tests keep at most a plain pointer to it, and shutdown
// runs its destructor.
vantle::RenderHandler* makeWatched(const vantle::PlayerInitParams&)
{
    return new WatchedHandler();
}

// The player started with a renderer maker installed and stopped after.
struct SetupTest : ::testing::Test
{
    void SetUp() override
    {
        // The record outlives a single test, so it is reset here; otherwise a teardown seen
        // earlier could satisfy a later check.
        s_teardown = Teardown();
        // Must come before init, which is what calls the maker. Each test calls init itself,
        // because the parameters differ.
        vantle::setRenderHandlerMaker(makeWatched);
    }
    void TearDown() override
    {
        // Stops the player a test left running; after the first test below that is the second
        // start. The maker is removed only afterwards, so no later test gets a WatchedHandler by
        // accident.
        vantle::shutdown();
        vantle::setRenderHandlerMaker(nullptr);
    }
    // The player keeps the address of this object, as getHostInterface shows, so it has to live
    // until shutdown. A fixture member does, since it is destroyed after TearDown.
    vantle_test::MemoryFileHost host;
};

// Goes through start, repeated start, stop and new start in one test, because each stage is
// checked against pointers taken in the one before.
TEST_F(SetupTest, InitRunsOnceAndShutdownUndoesItInOrder)
{
    // Nothing may be left from an earlier test: init would then be a repeated start, and the
    // checks below would look at the wrong player.
    EXPECT_EQ(vantle::getDefaultPlayerContext(), nullptr);
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    vantle::init(&params);
    vantle::RenderHandler* handler = vantle::s_render_handler;
    vantle::PlayerContext* context = vantle::getDefaultPlayerContext();
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(vantle::getHostInterface(), &host);
    // Comparing the whole log shows that the start made exactly one recorded call to the renderer.
    EXPECT_EQ(static_cast<WatchedHandler*>(handler)->log(), (vantle_test::CallLog{"init installed"}));

    // A second start changes nothing, whatever it is given.
    vantle_test::CapturingHost other;
    vantle::PlayerInitParams second;
    second.hostInterface = &other;
    // 64 x 64 would give the context an alpha cache if these parameters were used. The first start
    // asked for none, so the null cache below shows that they were ignored.
    second.alphaCacheWidth = second.alphaCacheHeight = 64;
    vantle::init(&second);
    EXPECT_EQ(vantle::s_render_handler, handler);
    EXPECT_EQ(vantle::getDefaultPlayerContext(), context);
    EXPECT_EQ(vantle::getHostInterface(), &host);
    EXPECT_EQ(context->getAlphaGlyphCache(), nullptr);

    // Has to be set while the context is alive. After shutdown the plain pointers handler and
    // context dangle and are not used again.
    s_watchedContext = context;
    vantle::shutdown();
    EXPECT_TRUE(s_teardown.destroyed);
    EXPECT_TRUE(s_teardown.contextGone);
    EXPECT_EQ(vantle::s_render_handler, nullptr);
    EXPECT_EQ(vantle::getDefaultPlayerContext(), nullptr);
    EXPECT_EQ(vantle::getHostInterface(), nullptr);

    // Started again, the player makes everything anew.
    vantle::init(&params);
    // Checked only for being present, not for differing from the old pointer: a new object may get
    // the address of the freed one.
    EXPECT_NE(vantle::getDefaultPlayerContext(), nullptr);
    EXPECT_NE(vantle::s_render_handler, nullptr);
}

TEST_F(SetupTest, WithoutAHostInterfaceTheBaseOneAnswers)
{
    // Null parameters are allowed. They name no host, so the player falls back to a base
    // HostInterface.
    vantle::init(nullptr);
    vantle::HostInterface* base = vantle::getHostInterface();
    ASSERT_NE(base, nullptr);
    // Logging goes through it: never a null call.
    vantle::logError("error: %s\n", "nothing to see");
    vantle::HostInterface::FontFile file;
    EXPECT_FALSE(base->getFontFile(vantle::String("Arial"), &file));
    vantle::HostInterface::FontFileInfo info;
    EXPECT_FALSE(base->findFont(vantle::HostInterface::FontRequest(), &info));
}

// The host here overrides only getFontFile, so a successful findFont must have come through the
// base class forwarding the requested name to it.
TEST(HostInterfaceTest, TheFontLookupOfTheBaseAsksForTheFontFile)
{
    struct FontHost : vantle::HostInterface
    {
        bool getFontFile(const vantle::String& name, FontFile* file) override
        {
            asked.push_back(name.c_str());
            file->fileName = "fonts/arial.ttf";
            return true;
        }
        std::vector<std::string> asked;
    } host;
    vantle::HostInterface::FontRequest request;
    request.name = "Arial";
    request.bold = 1;
    vantle::HostInterface::FontFileInfo info;
    ASSERT_TRUE(host.findFont(request, &info));
    EXPECT_STREQ(info.fileName.c_str(), "fonts/arial.ttf");
    // The caller's preset stays: the file is read into memory.
    EXPECT_EQ(info.loadIntoMemory, 1);
    EXPECT_EQ(host.asked, std::vector<std::string>{"Arial"});
}

TEST_F(SetupTest, ContextsGetGlyphCachesOnlyOfPositiveSizes)
{
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    params.alphaCacheWidth = 128;
    params.alphaCacheHeight = 64;
    params.glyphScale = 2.0f;
    vantle::init(&params);

    // A cache needs both of its sides above zero, and the two caches are decided separately. In
    // {64, 32, 0, 16} the alpha cache is made, while the width 0 rules out the rgba one; in {-16,
    // 16, 16, -1} one negative side each rules out both.
    const struct
    {
        std::int32_t alphaW, alphaH, rgbaW, rgbaH;
        bool alpha, rgba;
    } cases[] = {{0, 0, 0, 0, false, false}, {64, 32, 0, 16, true, false}, {0, 32, 32, 32, false, true},
        {-16, 16, 16, -1, false, false}, {1, 1, 1, 1, true, true}};
    for (const auto& c : cases) {
        vantle::PlayerInitParams p;
        p.alphaCacheWidth = c.alphaW;
        p.alphaCacheHeight = c.alphaH;
        p.rgbaCacheWidth = c.rgbaW;
        p.rgbaCacheHeight = c.rgbaH;
        vantle::PlayerContext* context = vantle::createPlayerContext(&p);
        // A created context comes without an owner. The SmartPtr below takes the first reference
        // and frees the context at the end of each pass, so it must be made before the ASSERTs,
        // which can leave the test early.
        EXPECT_EQ(context->getRefCount(), 0);
        vantle::SmartPtr<vantle::PlayerContext> held(context);
        ASSERT_NE(context->getFreeTypeProvider(), nullptr);
        ASSERT_NE(context->getBitmapProvider(), nullptr);
        EXPECT_EQ(context->getAlphaGlyphCache() != nullptr, c.alpha) << c.alphaW << " x " << c.alphaH;
        EXPECT_EQ(context->getBitmapGlyphCache() != nullptr, c.rgba) << c.rgbaW << " x " << c.rgbaH;
        if (c.alpha) {
            EXPECT_EQ(context->getAlphaGlyphCache()->getBytesPerPixel(), 1);
        }
        if (c.rgba) {
            EXPECT_EQ(context->getBitmapGlyphCache()->getBytesPerPixel(), 4);
        }
        // Clearing a context without caches does nothing.
        vantle::clearGlyphCaches(context);
    }

    // A null context means the default one.
    vantle::PlayerContext* context = vantle::getDefaultPlayerContext();
    EXPECT_EQ(context->getFreeTypeProvider()->getGlyphScale(), 2.0f);
    vantle::TextureCache* alpha = context->getAlphaGlyphCache();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getWidth(), 128);
    // Puts one region on the used list, so that the clearing below has something to drop; with an
    // empty list the null check at the end would prove nothing.
    alpha->addUsed(vantle::TextureCache::Key(), alpha->allocate(16, 16));
    const std::uint64_t clock = alpha->clock;
    vantle::clearGlyphCaches(nullptr);
    // Clearing moves the clock by exactly one and empties the used list.
    EXPECT_EQ(alpha->clock, clock + 1);
    EXPECT_EQ(alpha->getUsedRegions(), nullptr);
}

TEST_F(SetupTest, ClearTextsAndGlyphsEmptiesTheTablesAndResetsTheCaches)
{
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    params.alphaCacheWidth = params.alphaCacheHeight = 32;
    params.rgbaCacheWidth = params.rgbaCacheHeight = 32;
    vantle::init(&params);
    vantle::PlayerContext* context = vantle::getDefaultPlayerContext();
    // A font the host does not know is remembered until the tables empty.
    vantle::FreeTypeGlyphProvider* freeType = context->getFreeTypeProvider();
    // Asked twice on purpose: the failed lookup is stored, so the host sees only one request for
    // the two calls.
    EXPECT_EQ(freeType->getFaceEntity("Nowhere", false, false), nullptr);
    EXPECT_EQ(freeType->getFaceEntity("Nowhere", false, false), nullptr);
    vantle_test::FntFont font;
    font.glyphs.resize(1);
    host.files["digits.fnt"] = vantle_test::buildFnt(font);
    host.fonts["digits"] = {"digits.fnt"};
    vantle::SmartPtr<vantle::bitmap_font_entity> digits(
        context->getBitmapProvider()->getFontEntity("digits", false, false));
    ASSERT_NE(digits.get(), nullptr);
    // One reference belongs to digits and one to the provider's table. Emptying the table drops
    // the second, which leaves the count at 1 and the entity usable by its holder.
    EXPECT_EQ(digits->getRefCount(), 2);
    const std::uint64_t alphaStamp = context->getAlphaGlyphCache()->invalidationStamp;
    const std::uint64_t bitmapStamp = context->getBitmapGlyphCache()->invalidationStamp;

    vantle::clearTextsAndGlyphs(nullptr);
    EXPECT_EQ(digits->getRefCount(), 1);
    // The fonts are asked for anew.
    EXPECT_NE(context->getBitmapProvider()->getFontEntity("digits", false, false), nullptr);
    EXPECT_EQ(freeType->getFaceEntity("Nowhere", false, false), nullptr);
    // Four requests for five lookups: "Nowhere" once for its first two lookups, "digits" once,
    // then each again after the tables were emptied, in the order of the calls above.
    EXPECT_EQ(host.fontRequests, (std::vector<std::string>{"Nowhere", "digits", "digits", "Nowhere"}));
    EXPECT_GT(context->getAlphaGlyphCache()->invalidationStamp, alphaStamp);
    EXPECT_GT(context->getBitmapGlyphCache()->invalidationStamp, bitmapStamp);
}

TEST_F(SetupTest, TheGlobalsAnswerWhatNothingWrites)
{
    vantle::init(nullptr);
    EXPECT_STREQ(vantle::getVersionString(), "UNKNOWN");
    vantle::ProfilingData data;
    // Preset to a value other than zero, so that a call that left the record untouched would fail
    // the sum below.
    data.counters[2] = 7;
    vantle::getProfilingData(&data);
    EXPECT_EQ(data.counters[0] + data.counters[1] + data.counters[2] + data.counters[3], 0u);
    vantle::resetProfilingData();
    // The debug mode reaches the renderer.
    vantle::setDebugDrawMode(2);
    EXPECT_EQ(static_cast<WatchedHandler*>(vantle::s_render_handler)->log().back(), "debugDraw 2");
}

TEST(HostInterfaceTest, TheBaseOpensOnlyNamesInsideTheDataFolder)
{
    vantle_test::PlayerSession session;
    vantle::HostInterface base;
    // One name for each way out: an absolute path, a leading parent step, a path that goes down
    // one folder and up two, a drive letter, and an empty name.
    const char* refused[] = {"/etc/passwd", "../outside.swf", "menus/../../outside.swf", "C:menu.swf", ""};
    for (const char* name : refused) {
        // The complaint goes to the session's installed host, not to the base object under test.
        // Clearing first makes the comparison prove exactly one line per name.
        session.host.lines.clear();
        EXPECT_EQ(base.openFile(name), nullptr) << name;
        EXPECT_EQ(session.host.lines,
            (std::vector<vantle_test::CapturingHost::Line>{{1, "error: refused file name '" + std::string(name) + "'\n"}}))
            << name;
    }
    // A name inside the folder gets a framework stream, open or not.
    std::unique_ptr<brum::IOStream> stream(base.openFile("menus/missing_movie.swf"));
    EXPECT_NE(stream, nullptr);
}

TEST(HostInterfaceTest, TheBaseHasNoImagesAndAMovieImageAsksGetImage)
{
    vantle::HostInterface base;
    vantle::HostInterface::ImageRequest request;
    EXPECT_EQ(base.getImage("pic.png", &request), nullptr);
    EXPECT_EQ(base.getMovieImage("pic.png", &request), nullptr);

    // A host that only answers getImage gives movies the same image.
    struct NamedImages : vantle::HostInterface {
        boost::intrusive_ptr<zanith::video::ITexture> getImage(const char* name, ImageRequest* r) override
        {
            asked.push_back(name);
            // Written into the caller's request, so the 7 read at the end shows that getMovieImage
            // passes the same record on instead of a copy.
            r->width = 7;
            return std::string(name) == "pic.png" ? texture : nullptr;
        }
        std::vector<std::string> asked;
        boost::intrusive_ptr<zanith::video::ITexture> texture{new vantle_test::SizedTexture(4, 4)};
    } host;
    EXPECT_EQ(host.getMovieImage("pic.png", &request), host.texture);
    EXPECT_EQ(request.width, 7);
    EXPECT_EQ(host.asked, std::vector<std::string>{"pic.png"});
}

TEST(BitmapParamsTest, TheRecordOwnsItsName)
{
    vantle::BitmapInfo::Params params;
    {
        std::string made = "Cache";
        made += std::to_string(42);
        // The string behind this pointer dies at the end of the block. A record that kept only the
        // pointer would dangle by the time it is copied.
        params.name = made.c_str();
    }
    const vantle::BitmapInfo::Params copy = params;
    EXPECT_STREQ(copy.name.c_str(), "Cache42");
    EXPECT_STREQ(vantle::BitmapInfo(copy).name.c_str(), "Cache42");
    EXPECT_STREQ(vantle::BitmapInfo::Params().name.c_str(), "");
}

TEST(HostInterfaceTest, TheBaseLogPrintsTheTextAsItIs)
{
    vantle::HostInterface base;
    // This switch is global to the program, so the old value is kept and put back before the
    // check.
    const bool was = brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    // The text holds percent signs but no arguments come with it. Used as a format string, "%d"
    // would read an argument that does not exist.
    base.log(1, "100% done %d\n");
    const std::string out = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(was);
    EXPECT_NE(out.find("100% done %d\n"), std::string::npos) << out;
}

} // namespace
