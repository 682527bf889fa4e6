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

    // The shape drawn in one frame of the whole pbuffer on black.
    void drawFrame()
    {
        clear(0xFF000000u);
        begin();
        vantle::Rect frame;
        frame.xMax = float(kWidth);
        frame.yMax = float(kHeight);
        handler->resetClipRects(frame);
        shape->displayWithStyles(vantle::Matrix::identity, vantle::CxForm::identity, 1.0f, shape->getFillStyles(),
            shape->getLineStyles());
        handler->endDisplay();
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

} // namespace
