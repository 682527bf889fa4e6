// Shapes drawn end to end through the engine render handler: the player's
// tessellator builds their meshes, the front end queues and replays them,
// and the pixels of the pbuffer show the fills and the stroke.
#include "EngineHandlerFixture.h"

#include "support/ShapeBuilder.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/Player.h"

namespace {

using vantle_test::Pixel;

class EngineShapeDrawingTest : public vantle_test::MadeHandlerTest
{
protected:
    void SetUp() override
    {
        MadeHandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        vantle::s_render_handler = handler.get();
    }
    void TearDown() override
    {
        vantle::s_render_handler = nullptr;
        shape = nullptr;
        player = nullptr;
        EngineHandlerTest::TearDown();
    }

    // The shape drawn in one frame of the whole pbuffer on black; without
    // setClip, the frame is drawn as a host that only begins and ends the
    // display draws it.
    void drawFrame(bool setClip = true)
    {
        clear(0xFF000000u);
        begin();
        if (setClip) {
            vantle::Rect frame;
            frame.xMax = float(kWidth);
            frame.yMax = float(kHeight);
            handler->resetClipRects(frame);
        }
        shape->displayWithStyles(vantle::Matrix::identity, vantle::CxForm::identity, 1.0f, shape->getFillStyles(),
            shape->getLineStyles());
        handler->endDisplay();
    }

    // Pixels of the pbuffer that are not black.
    int litPixels()
    {
        const boost::intrusive_ptr<zanith::video::CImage> image = driver->readPixels(zanith::core::recti(0, 0, 0, 0));
        if (!image)
            return -1;
        const auto* bytes = static_cast<const std::uint8_t*>(image->getData());
        int lit = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            lit += (bytes[4 * i] | bytes[4 * i + 1] | bytes[4 * i + 2]) != 0;
        return lit;
    }

    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
    vantle::SmartPtr<vantle::ShapeCharacterDef> shape{new vantle::ShapeCharacterDef(player.get())};
    vantle_test::ShapeBuilder draw{shape.get()};
};

TEST_F(EngineShapeDrawingTest, SquareAndCurvedShapeFillTheirPixelsOnly)
{
    // A red square of 20 pixels at (4, 4) and a blue circle of radius 12
    // pixels at (44, 44), its outline eight quadratic edges.
    draw.fill().fill();
    shape->getFillStyles()[0].color = vantle::RGBA{255, 0, 0, 255};
    shape->getFillStyles()[1].color = vantle::RGBA{0, 0, 255, 255};
    draw.square(80, 80, 400, 0, 1).circle(880, 880, 240, 2);
    drawFrame();

    const struct
    {
        int x, y;
        int r, g, b;
    } probes[] = {
        {6, 6, 255, 0, 0},   // inside the square, near its corner
        {14, 20, 255, 0, 0}, // its middle
        {44, 44, 0, 0, 255}, // the circle's centre
        {44, 34, 0, 0, 255}, // inside its curved edge
        {53, 44, 0, 0, 255},
        {2, 2, 0, 0, 0},     // outside both
        {26, 14, 0, 0, 0},
        {34, 34, 0, 0, 0},   // outside the circle by its bounding box's corner
        {60, 10, 0, 0, 0},
    };
    for (const auto& p : probes) {
        const Pixel got = probe(p.x, p.y);
        EXPECT_TRUE(near(got, p.r, p.g, p.b)) << p.x << "," << p.y << ": " << got.r << " " << got.g << " " << got.b;
    }
}

TEST_F(EngineShapeDrawingTest, StrokedSquareShowsItsOutline)
{
    // A green outline of a 30-pixel square at (16, 16), one pixel wide.
    draw.line(1.0f);
    shape->getLineStyles()[0].color = vantle::RGBA{0, 255, 0, 255};
    draw.square(320, 320, 600, 0, 0, 1);
    drawFrame();

    int lit = 0;
    for (int i = 18; i < 44; i += 4) {
        // Each side of the square has its pixel lit within one of the line.
        for (const auto& at : {std::make_pair(i, 16), std::make_pair(i, 46), std::make_pair(16, i), std::make_pair(46, i)}) {
            bool found = false;
            for (int d = -1; d <= 1 && !found; ++d) {
                const int x = at.second == 16 || at.second == 46 ? at.first : at.first + d;
                const int y = at.second == 16 || at.second == 46 ? at.second + d : at.second;
                found = probe(x, y).g > 128;
            }
            lit += found;
        }
    }
    EXPECT_EQ(lit, 7 * 4);
    // Inside and outside stay black.
    for (const auto& at : {std::make_pair(31, 31), std::make_pair(24, 24), std::make_pair(8, 8), std::make_pair(56, 56)})
        EXPECT_TRUE(near(probe(at.first, at.second), 0, 0, 0)) << at.first << "," << at.second;
}

TEST_F(EngineShapeDrawingTest, ShapesAnywhereInTheFrameDrawWithoutAClipOfTheHost)
{
    // A 20-pixel square at the frame's corner, half outside it, and moved
    // inwards: a handler given no clip by its host culls nothing, so each
    // lights the pixels of its part inside the frame, as the same frame does
    // when the host clips to the whole frame.
    const struct
    {
        float x, y;
        int lit;
    } cases[] = {{0, 0, 400}, {-10, -10, 100}, {22, 22, 400}, {40, 30, 400}, {54, 50, 140}};
    draw.fill();
    shape->getFillStyles()[0].color = vantle::RGBA{255, 0, 0, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "square at " << c.x << "," << c.y);
        shape->getPaths().resize(0);
        shape->clearMeshes();
        draw.square(20.0f * c.x, 20.0f * c.y, 400, 0, 1);
        // A handler fresh from its making, its host having set no clip yet.
        makeHandler();
        vantle::s_render_handler = handler.get();
        drawFrame(false);
        EXPECT_EQ(litPixels(), c.lit);
        drawFrame(true);
        EXPECT_EQ(litPixels(), c.lit);
    }
}

} // namespace
