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

#include <vector>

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
        drawFrame(
            [this] {
                shape->displayWithStyles(vantle::Matrix::identity, vantle::CxForm::identity, 1.0f,
                    shape->getFillStyles(), shape->getLineStyles());
            },
            setClip);
    }
    template <class Draws> void drawFrame(const Draws& draws, bool setClip = true)
    {
        clear(0xFF000000u);
        begin();
        if (setClip) {
            vantle::Rect frame;
            frame.xMax = float(kWidth);
            frame.yMax = float(kHeight);
            handler->resetClipRects(frame);
        }
        draws();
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

// What the display path hands the renderer, kept: each record's vertices and
// indices with the matrix and colour it is drawn with.
struct RecordedDraw
{
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::uint8_t kind = vantle::DrawRecord::INDEXED_TRIANGLES;
    vantle::Matrix matrix;
    vantle::RGBA color;
};

struct RecordingHandler : vantle::RenderHandler
{
    void flush() override {}
    void beginSubmitMask() override {}
    void endSubmitMask() override {}
    void disableMask() override {}
    void drawIndexed(const vantle::DrawRecord& record) override
    {
        RecordedDraw draw;
        draw.vertices.assign(record.vertices, record.vertices + 2 * record.vertexCount);
        if (record.indices)
            draw.indices.assign(record.indices, record.indices + record.indexCount);
        draw.kind = record.kind;
        draw.matrix = currentMatrix;
        draw.color = currentColor;
        draws.push_back(draw);
    }
    std::vector<RecordedDraw> draws;
};

TEST_F(EngineShapeDrawingTest, MovieFrameLightsThePixelsOfItsMeshesDrawnDirectly)
{
    // A frame as a movie's display list draws it: five columns and rows of
    // circles of radius 5 pixels placed by their matrices across the
    // 64-pixel frame, the outer ones half outside it, then the same shapes
    // moved inwards. Through the display path (culled against the host's
    // clip of the whole frame, or against none when the host sets none,
    // queued, replayed) each frame lights the pixels its meshes light when
    // handed to drawMesh one by one.
    draw.fill();
    shape->getFillStyles()[0].color = vantle::RGBA{0, 200, 100, 255};
    draw.circle(0, 0, 100, 1);
    auto place = [](int i, float inwards) {
        vantle::Matrix m;
        m.m[0][2] = float(i % 5) * 16.0f + inwards;
        m.m[1][2] = float(i / 5) * 16.0f + inwards;
        return m;
    };
    for (const float inwards : {0.0f, 3.0f, 7.5f, 12.0f}) {
        SCOPED_TRACE(testing::Message() << "moved inwards by " << inwards);
        // With the host's clip, and from a handler whose host set none.
        int displayed[2];
        for (const bool setClip : {true, false}) {
            if (!setClip) {
                makeHandler();
                vantle::s_render_handler = handler.get();
            }
            drawFrame(
                [&] {
                    for (int i = 0; i < 25; ++i)
                        shape->displayWithStyles(place(i, inwards), vantle::CxForm::identity, 1.0f,
                            shape->getFillStyles(), shape->getLineStyles());
                },
                setClip);
            displayed[setClip] = litPixels();
        }

        RecordingHandler recorder;
        vantle::s_render_handler = &recorder;
        for (int i = 0; i < 25; ++i)
            shape->displayWithStyles(place(i, inwards), vantle::CxForm::identity, 1.0f, shape->getFillStyles(),
                shape->getLineStyles());
        vantle::s_render_handler = handler.get();
        ASSERT_FALSE(recorder.draws.empty());
        clear(0xFF000000u);
        begin();
        for (const RecordedDraw& d : recorder.draws) {
            vantle::DrawRecord record;
            record.kind = d.kind;
            record.vertices = d.vertices.data();
            record.vertexCount = std::uint16_t(d.vertices.size() / 2);
            record.indices = d.indices.empty() ? nullptr : d.indices.data();
            record.indexCount = std::uint16_t(d.indices.size());
            handler->setMatrix(d.matrix);
            handler->setCxForm(vantle::CxForm::identity);
            handler->fillStyleColor(0, d.color);
            handler->drawMesh(record);
        }
        handler->endDisplay();
        const int direct = litPixels();
        EXPECT_GT(direct, 500);
        EXPECT_EQ(displayed[1], direct);
        EXPECT_EQ(displayed[0], direct);
    }
}

} // namespace
