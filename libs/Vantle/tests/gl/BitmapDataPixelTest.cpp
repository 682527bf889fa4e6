// A bitmap data's drawing pass on a 64 x 32 pbuffer: the queued objects are
// drawn by the test rasteriser and the engine's GL driver captures the
// pixels that "getPixel" then reads, top-down.
#include "support/CapturingHost.h"
#include "support/RecordingDraws.h"
#include "support/TestRasteriser.h"

#include "vantle/display/ASBitmapData.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ClassId.h"

#include "EGLTestContext.h"
#include "GLTestDriver.h"

#include <gtest/gtest.h>

namespace {

// A rectangle of one colour from its origin, width by height pixels.
class SolidRectangle : public vantle::Character
{
public:
    SolidRectangle(vantle::Player* player, vantle::RGBA color, float width, float height)
        : vantle::Character(player, nullptr, 0)
        , m_color(color)
    {
        const float corners[8] = {0, 0, width, 0, 0, height, width, height};
        for (int i = 0; i < 8; ++i)
            m_corners[i] = corners[i];
        m_bounds.xMax = width;
        m_bounds.yMax = height;
    }
    void display() override
    {
        vantle::RenderHandler* handler = vantle::s_render_handler;
        handler->currentMatrix = getWorldMatrix();
        handler->currentColor = m_color;
        handler->currentBitmap = nullptr;
        handler->drawIndexed(vantle::DrawRecord::quad(m_corners, m_bounds));
    }

private:
    vantle::RGBA m_color;
    float m_corners[8];
    vantle::Rect m_bounds;
};

// Draws each record at once with the test rasteriser; a display into the
// target starts from transparent black.
class RasterisingHandler : public vantle_test::DrawRecordingHandler
{
public:
    RasterisingHandler(vantle_test::CallLog& log, vantle_test::TestRasteriser& rasteriser)
        : vantle_test::DrawRecordingHandler(log)
        , m_rasteriser(rasteriser)
    {
    }
    void drawIndexed(const vantle::DrawRecord& record) override
    {
        vantle_test::DrawRecordingHandler::drawIndexed(record);
        m_rasteriser.draw(draws.back());
    }
    void beginDisplay(const vantle::RGBA& bg, int x, int y, int w, int h, float x0, float x1, float y0,
        float y1) override
    {
        vantle_test::DrawRecordingHandler::beginDisplay(bg, x, y, w, h, x0, x1, y0, y1);
        m_rasteriser.clear();
    }

private:
    vantle_test::TestRasteriser& m_rasteriser;
};

TEST(BitmapDataPixels, ThePassCapturesWhatWasDrawnAndGetPixelReadsItTopDown)
{
    zanith::core::SSharedString::poolHook(true);
    platform::test::EGLTestContext egl;
    const char* why = "";
    ASSERT_TRUE(egl.make(why, 64, 32)) << why;
    brum::ThreadRegistry registry;
    registry.StartThread();
    zanith::test::RecordingLogger engineLog;
    boost::intrusive_ptr<zanith::video::COpenGLES2Driver> driver = zanith::test::startGLDriver(egl, {64, 32});
    ASSERT_NE(driver, nullptr);
    {
        vantle_test::PlayerSession session;
        vantle::SmartPtr<vantle::PlayerContext> context(new vantle::PlayerContext());
        context->setVideoDriver(driver.get());
        vantle::SmartPtr<vantle::Player> player(new vantle::Player(context.get()));
        player->setAS3(true);
        vantle::SmartPtr<vantle::Root> root(new vantle::Root(player, nullptr));
        root->setMovieSize(64, 32);
        player->setRoot(root);

        vantle_test::TestRasteriser rasteriser(64);
        ASSERT_TRUE(rasteriser.ok);
        vantle_test::CallLog log;
        RasterisingHandler handler(log, rasteriser);

        vantle::SmartPtr<vantle::ASObject> made(
            player->getAS3Engine().createObject(vantle::String("flash.display"), vantle::String("BitmapData")));
        ASSERT_TRUE(made && made->is(vantle::CLASS_BITMAP_DATA));
        auto* data = static_cast<vantle::ASBitmapData*>(made.get());
        data->create(64, 32);
        EXPECT_EQ(data->pixelAt(0, 0), 0);

        // White over the left half, then red in the corner over it; red's own
        // translation does not count in the pass.
        vantle::SmartPtr<SolidRectangle> white(new SolidRectangle(player, vantle::RGBA{255, 255, 255, 255}, 32, 32));
        vantle::SmartPtr<SolidRectangle> red(new SolidRectangle(player, vantle::RGBA{255, 0, 0, 255}, 16, 8));
        vantle::Matrix moved;
        moved.m[0][2] = 40;
        red->setMatrix(moved);
        data->queueDraw(white.get());
        data->queueDraw(red.get());
        data->renderPendingDraws();
        ASSERT_NE(data->getImage(), nullptr);

        const struct
        {
            int x, y;
            std::int32_t expected;
        } cases[] = {
            {2, 2, -65536}, // opaque red
            {20, 20, -1}, // opaque white
            {2, 30, -1}, // white: rows count from the top
            {44, 4, 0}, // transparent black
            {64, 0, 0}, // outside
            {0, 32, 0},
            {-1, 0, 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(data->pixelAt(c.x, c.y), c.expected) << c.x << ", " << c.y;

        // The capture is a copy: the target may change, the pixels stay.
        rasteriser.clear();
        EXPECT_EQ(data->pixelAt(2, 2), -65536);
        made = nullptr;
        white = nullptr;
        red = nullptr;
        root = nullptr;
        player = nullptr;
        context = nullptr;
        zanith::test::drainGraphicsQueue();
    }
    driver.reset();
    zanith::core::SSharedString::poolHook(false);
}

} // namespace
