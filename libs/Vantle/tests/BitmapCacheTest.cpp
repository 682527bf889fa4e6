// Characters cached as bitmaps: the size of the cache bitmap, rendering into
// it, when it is rendered again, and drawing it (through a cached mask too).

#include "support/BitmapTags.h"
#include "support/DisplayFixtures.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Character.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/StandardMembers.h"

#include "RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vantle::Character;
using vantle::CxForm;
using vantle::Matrix;
using vantle::Rect;
using vantle::Root;
using vantle::SmartPtr;
using vantle_test::CallLog;
using vantle_test::DrawRecordingHandler;
using vantle_test::MovieSession;
using vantle_test::RecordedBitmap;
using vantle_test::TestClip;

namespace {

std::string number(double value)
{
    return vantle_test::RecordingRenderHandler::number(value);
}

// A character with a box of its own that logs the world matrix it is drawn
// with: "draw <label> <x scale> <y scale> <x move> <y move>".
class Probe : public Character
{
public:
    Probe(vantle::Player* player, Character* parent, CallLog* log, const char* label, Rect box)
        : Character(player, parent, 1)
        , box(box)
        , m_log(log)
        , m_label(label)
    {
    }
    void display() override
    {
        const Matrix& m = getWorldMatrix();
        m_log->push_back("draw " + m_label + " " + number(m.m[0][0]) + " " + number(m.m[1][1]) + " "
            + number(m.m[0][2]) + " " + number(m.m[1][2]));
    }
    void getLocalBounds(Rect* bounds) override
    {
        if (box.xMax < box.xMin)
            return;
        *bounds = box;
        getMatrix().transform(bounds);
    }

    Rect box;

private:
    CallLog* m_log;
    std::string m_label;
};

Rect box(float xMin, float yMin, float xMax, float yMax)
{
    Rect r;
    r.xMin = xMin;
    r.yMin = yMin;
    r.xMax = xMax;
    r.yMax = yMax;
    return r;
}

// A 400 x 300 movie shown at a pixel scale (the root's viewport is the frame
// times the scale), with a top clip, a cached clip in it at (50, 60) and a
// 100 x 30 probe in the cached clip at (10, 20).
struct CacheFixture
{
    // With a video driver, the player's context holds it.
    explicit CacheFixture(int pixelScale = 1, zanith::video::IVideoDriver* driver = nullptr)
        : handler(log)
    {
        if (driver) {
            context = new vantle::PlayerContext();
            context->setVideoDriver(driver);
            session.player = new vantle::Player(context.get());
        }
        vantle_test::BitWriter out;
        vantle_test::writeMovieHeader(out, 400 * 20, 300 * 20, 0x1800, 1);
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        root = session.loadRoot(vantle_test::movieFile(out.bytes(), false, 8));
        root->setDisplayViewport(0, 0, 400 * pixelScale, 300 * pixelScale, Root::EXACT_FIT);
        top = new TestClip(session.player, nullptr, &log, "top");
        cached = add(new TestClip(session.player, top, &log, "cached"), top, 1);
        cached->setMatrix(vantle_test::translation(50, 60));
        cached->setCacheAsBitmap(true);
        probe = add(new Probe(session.player, cached, &log, "p", box(10, 20, 110, 50)), cached, 1);
    }

    ~CacheFixture()
    {
        // The player leaves its context before the context goes.
        top = nullptr;
        root = nullptr;
        session.player = nullptr;
    }

    template <class T> T* add(T* child, TestClip* parent, int depth)
    {
        SmartPtr<Character> held(child);
        parent->getDisplayList().addDisplayObject(child, depth, false, nullptr, nullptr, nullptr, 0, 0);
        return child;
    }

    // The bitmap draws of the last display.
    std::vector<vantle_test::RecordedDraw> displayTop()
    {
        log.clear();
        handler.draws.clear();
        top->display();
        return handler.draws;
    }

    MovieSession session;
    SmartPtr<vantle::PlayerContext> context;
    CallLog log;
    DrawRecordingHandler handler;
    SmartPtr<Root> root;
    SmartPtr<TestClip> top;
    TestClip* cached = nullptr;
    Probe* probe = nullptr;
};

int count(const CallLog& log, const std::string& line)
{
    int n = 0;
    for (const std::string& l : log)
        n += l.rfind(line, 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

TEST(VantleBitmapCache, BitmapSidesArePowersOfTwoOfThePixelBox)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int pixelScale;
        Rect probeBox;
        int width, height;
    } cases[] = {
        {1, box(10, 20, 110, 50), 128, 32},
        {2, box(10, 20, 110, 50), 256, 64},
        {1, box(0, 0, 0.5f, 1), 1, 1},
        // No box at all, and boxes beyond what a texture can hold.
        {1, box(1, 1, 0, 0), 1, 1},
        {1, box(0, 0, 1e7f, 20), 4096, 32},
        {1, box(0, 0, inf, 20), 1, 1},
    };
    for (const Case& c : cases) {
        CacheFixture f(c.pixelScale);
        f.probe->box = c.probeBox;
        f.cached->updateBitmapCache();
        const vantle::BitmapInfo* bitmap = f.cached->getCacheBitmap();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, c.width) << c.probeBox.xMax;
        EXPECT_EQ(bitmap->height, c.height) << c.probeBox.yMax;
        EXPECT_EQ(f.handler.bitmaps, (std::vector<std::string>{"BitmapCache"}));
        EXPECT_FALSE(f.cached->isBitmapCacheDirty());
    }
}

TEST(VantleBitmapCache, ADriverWithSmallerTexturesCapsTheSidesBelowItsLimit)
{
    // 1000 x 2048 textures at most: sides stay powers of two within them.
    boost::intrusive_ptr<videotest::RecordingDriver> driver(new videotest::RecordingDriver());
    zanith::video::SDriverLimits limits;
    zanith::video::IVideoDriver::resetLimits(limits);
    limits.MaxTextureWidth = 1000;
    limits.MaxTextureHeight = 2048;
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 64, 64, "screen"), limits);
    {
        CacheFixture f(1, driver.get());
        f.probe->box = box(0, 0, 1e7f, 600);
        f.cached->updateBitmapCache();
        ASSERT_NE(f.cached->getCacheBitmap(), nullptr);
        EXPECT_EQ(f.cached->getCacheBitmap()->width, 512);
        EXPECT_EQ(f.cached->getCacheBitmap()->height, 512);
        EXPECT_EQ(f.context->getLargestTextureSide(4096), 1000);
        EXPECT_EQ(f.context->getLargestTextureSide(256), 256);
    }
}

TEST(VantleBitmapCache, AnUpdateRendersTheContentsAloneAndPutsTheTransformsBack)
{
    CacheFixture f;
    CxForm half;
    half.m[3][0] = 0.5f;
    f.cached->setCxForm(half);
    f.top->setMatrix(vantle_test::translation(5, 7));
    std::vector<vantle_test::RecordedDraw> draws = f.displayTop();

    // Into the bitmap, without the parent's transforms, the box stretched
    // over the 400 x 300 frame:
    // 400 / 100 and 300 / 30, moved by (-10 * 4, -20 * 10).
    EXPECT_EQ(f.log, (CallLog{"flush", "target 128x32", "draw p 4 10 -40 -200", "flush", "target screen"}));
    EXPECT_EQ(f.handler.renderToCache, 0);
    EXPECT_EQ(f.cached->getCacheBounds().xMin, 10);
    EXPECT_EQ(f.cached->getCacheBounds().yMax, 50);

    // The transforms now live in the extras, with their old values, and the
    // contents' world transforms are back on the stage.
    ASSERT_NE(f.cached->findExtras(), nullptr);
    EXPECT_EQ(f.cached->getMatrixPointer(), &f.cached->findExtras()->matrix);
    EXPECT_EQ(f.cached->getMatrix().m[0][2], 50);
    EXPECT_EQ(f.cached->getCxForm().m[3][0], 0.5f);
    EXPECT_EQ(f.cached->getParent(), f.top.get());
    EXPECT_FALSE(f.probe->isWorldMatrixDirty());
    EXPECT_EQ(f.probe->getWorldMatrix().m[0][0], 1);
    EXPECT_EQ(f.probe->getWorldMatrix().m[0][2], 55);
    EXPECT_EQ(f.probe->getWorldMatrix().m[1][2], 67);
    EXPECT_EQ(f.probe->getWorldCxForm().m[3][0], 0.5f);

    // Drawn as one quad of the bitmap, scaled back to the box at its place.
    ASSERT_EQ(draws.size(), 1u);
    const vantle_test::RecordedDraw& d = draws[0];
    auto* bitmap = dynamic_cast<RecordedBitmap*>(d.bitmap);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STREQ(bitmap->name.c_str(), "BitmapCache");
    EXPECT_EQ(d.vertices, (std::vector<float>{0, 0, 128, 0, 0, 32, 128, 32}));
    EXPECT_EQ(d.indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_FLOAT_EQ(d.matrix.m[0][0], 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(d.matrix.m[1][1], 30.0f / 32.0f);
    EXPECT_EQ(d.matrix.m[0][2], 65);
    EXPECT_EQ(d.matrix.m[1][2], 87);
    EXPECT_EQ(d.cxForm.m[3][0], 0.5f);
    EXPECT_EQ(d.bounds.xMin, 10);
}

TEST(VantleBitmapCache, OnlyAChangeInsideRendersAgainAndSizesWithinThePowersKeepTheBitmap)
{
    CacheFixture f;
    f.displayTop();
    vantle::BitmapInfo* first = f.cached->getCacheBitmap();

    // Drawn again, and moved: the bitmap is only drawn.
    f.displayTop();
    EXPECT_EQ(count(f.log, "target"), 0);
    f.cached->setMatrix(vantle_test::translation(70, 60));
    std::vector<vantle_test::RecordedDraw> draws = f.displayTop();
    EXPECT_EQ(count(f.log, "target"), 0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].matrix.m[0][2], 80);

    // A child changes: rendered once, at the next display. Still below 128
    // wide, the bitmap stays.
    f.probe->setMatrix(vantle_test::translation(15, 0));
    f.displayTop();
    EXPECT_EQ(count(f.log, "target 128x32"), 1);
    EXPECT_EQ(count(f.log, "draw p"), 1);
    f.displayTop();
    EXPECT_EQ(count(f.log, "target"), 0);
    EXPECT_EQ(f.cached->getCacheBitmap(), first);

    // Wider than 128: a new bitmap.
    f.probe->box = box(10, 20, 140, 50);
    f.probe->invalidate();
    f.displayTop();
    EXPECT_EQ(count(f.log, "target 256x32"), 1);
    EXPECT_EQ(f.handler.bitmaps.size(), 2u);

    // Setting the member renders again too.
    f.cached->setStandardMember(vantle::M_CACHE_AS_BITMAP, vantle_test::boolValue(true));
    f.displayTop();
    EXPECT_EQ(count(f.log, "target"), 2);
}

TEST(VantleBitmapCache, ACachedMaskMasksInOneCallAnUncachedOneThroughTheMaskPath)
{
    CacheFixture f;
    Probe* mask = f.add(new Probe(f.session.player, f.top, &f.log, "m", box(0, 0, 20, 20)), f.top, 2);
    mask->setCacheAsBitmap(true);
    f.cached->setStandardMember(vantle::M_MASK, vantle_test::objectValue(mask));

    std::vector<vantle_test::RecordedDraw> draws = f.displayTop();
    EXPECT_EQ(count(f.log, "beginMask"), 0);
    ASSERT_EQ(f.handler.masked.size(), 1u);
    const DrawRecordingHandler::MaskedDraw& m = f.handler.masked[0];
    EXPECT_EQ(m.maskBitmap, mask->getCacheBitmap());
    EXPECT_EQ(m.maskBounds.xMax, 20);
    EXPECT_EQ(m.ownBounds.xMax, 110);
    EXPECT_EQ(m.ownWorld.m[0][2], 50);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].bitmap, f.cached->getCacheBitmap());
    // The batch is flushed before the masked draw.
    EXPECT_EQ(f.log.back(), "flush");

    mask->setCacheAsBitmap(false);
    draws = f.displayTop();
    EXPECT_EQ(f.handler.masked.size(), 1u);
    EXPECT_EQ(f.log,
        (CallLog{"flush", "beginMask", "draw m 1 1 0 0", "flush", "endMask", "draw p 1 1 50 60", "flush", "disableMask"}));
    EXPECT_EQ(draws.size(), 0u);
}

TEST(VantleBitmapCache, CachesInsideACacheAreDrawnDirectlyWhileItRenders)
{
    CacheFixture f;
    TestClip* inner = f.add(new TestClip(f.session.player, f.cached, &f.log, "inner"), f.cached, 2);
    inner->setCacheAsBitmap(true);
    f.add(new Probe(f.session.player, inner, &f.log, "q", box(0, 0, 10, 10)), inner, 1);

    // The inner cache is drawn directly inside the outer one's render.
    f.displayTop();
    EXPECT_EQ(count(f.log, "target"), 2);
    EXPECT_EQ(count(f.log, "draw q"), 1);
    EXPECT_EQ(inner->getCacheBitmap(), nullptr);
    EXPECT_EQ(f.handler.bitmaps.size(), 1u);

}

TEST(VantleBitmapCache, WithoutARendererTheWalkJustDraws)
{
    CacheFixture f;
    vantle::s_render_handler = nullptr;
    f.top->display();
    f.cached->updateBitmapCache();
    vantle::s_render_handler = &f.handler;
    EXPECT_EQ(f.log, (CallLog{"draw p 1 1 50 60"}));
    EXPECT_EQ(f.cached->getCacheBitmap(), nullptr);
    EXPECT_TRUE(f.cached->isBitmapCacheDirty());
}

TEST(VantleBitmapCache, APlaceRecordsCacheFlagCachesTheCharacterItPlaces)
{
    MovieSession session;
    CallLog log;
    DrawRecordingHandler handler(log);
    // A 100 x 30 bitmap placed twice, cached at depth 1 only.
    vantle_test::BitWriter out;
    vantle_test::writeMovieHeader(out, 400 * 20, 300 * 20, 0x1800, 1);
    vantle_test::writeTag(out, 36, vantle_test::losslessBody(1, 5, 100, 30, vantle_test::Bytes(100 * 30 * 4, 255)), true);
    for (std::uint16_t depth : {1, 2}) {
        vantle_test::PlaceRecord place;
        place.type = 70;
        place.depth = depth;
        place.characterId = 1;
        place.cacheAsBitmap = depth == 1;
        vantle_test::writePlaceObject2(out, place);
    }
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    SmartPtr<Root> root = session.loadRoot(vantle_test::movieFile(out.bytes(), false, 8));
    ASSERT_NE(root, nullptr);
    root->setDisplayViewport(0, 0, 400, 300, Root::EXACT_FIT);
    root->advance(0.05f, false);
    auto* movie = static_cast<vantle::SpriteInstance*>(root->getRootMovie());
    Character* cached = movie->getDisplayList().getCharacterAtDepth(1);
    Character* plain = movie->getDisplayList().getCharacterAtDepth(2);
    ASSERT_TRUE(cached && plain);
    EXPECT_TRUE(cached->getCacheAsBitmap());
    EXPECT_FALSE(plain->getCacheAsBitmap());

    root->display();
    ASSERT_NE(cached->getCacheBitmap(), nullptr);
    EXPECT_EQ(cached->getCacheBitmap()->width, 128);
    EXPECT_EQ(cached->getCacheBitmap()->height, 32);
    EXPECT_EQ(plain->getCacheBitmap(), nullptr);
    EXPECT_EQ(count(log, "target 128x32"), 1);
}
