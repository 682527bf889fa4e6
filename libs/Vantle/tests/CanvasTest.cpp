// The drawing canvas: paths started and closed by the pen commands, the
// working copy a mesh-set build takes, outline mode, and a sprite's canvas
// drawn above its children.
#include "support/MovieSession.h"
#include "support/RecordingDraws.h"
#include "support/CountingTessellator.h"

#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Canvas.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

namespace {

using vantle::Canvas;
using vantle::Edge;
using vantle::Path;

// Only the three colour channels are set; alpha keeps the value a new RGBA starts with, so tests
// that compare colours look at r, g or b.
vantle::RGBA colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    vantle::RGBA c;
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
}

::testing::AssertionResult edgesAre(const Path& path, std::vector<std::array<float, 2>> anchors)
{
    // The count is compared first, so the loop below never indexes past the end of the path's
    // edges.
    if (path.edges.size() != int(anchors.size()))
        return ::testing::AssertionFailure() << path.edges.size() << " edges";
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const Edge& e = path.edges[int(i)];
        // Exact float comparison works here because the tests use small whole coordinates. A
        // curved edge fails even when its anchor matches.
        if (e.ax != anchors[i][0] || e.ay != anchors[i][1] || !e.isStraight())
            return ::testing::AssertionFailure() << "edge " << i << " at " << e.ax << "," << e.ay;
    }
    return ::testing::AssertionSuccess();
}

// Gives each test a fresh session and an empty canvas made for that session's player.
class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest()
        : canvas(new Canvas(session.player.get()))
    {
    }

    // Declared before the canvas because members are built in this order and destroyed in reverse:
    // the canvas needs the player when it is made, and is released while the session still exists.
    vantle_test::MovieSession session;
    vantle::SmartPtr<Canvas> canvas;
};

// beginFill alone opens the path with an edge at the pen, so two lineTo calls give four edges: the
// leading one, the two lines and the closing one back to the start. Style numbers count from 1,
// and 0 means no style.
TEST_F(CanvasTest, FilledPathGetsALeadingZeroEdgeAndIsClosedByEndFill)
{
    canvas->beginFill(colour(255, 0, 0));
    canvas->lineTo(100.0f, 0.0f);
    canvas->lineTo(100.0f, 100.0f);
    canvas->endFill();
    ASSERT_EQ(canvas->getOwnPaths().size(), 1);
    const Path& path = canvas->getOwnPaths()[0];
    EXPECT_EQ(path.fill0, 1);
    EXPECT_EQ(path.fill1, 0);
    EXPECT_EQ(path.line, 0);
    EXPECT_TRUE(path.newShape);
    EXPECT_TRUE(edgesAre(path, {{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    EXPECT_EQ(canvas->getBoundRect().xMin, 0.0f);
    // Commands take twips and the bound is kept in pixels, at 20 twips to the pixel: 100 / 20 = 5.
    EXPECT_EQ(canvas->getBoundRect().xMax, 5.0f);
    EXPECT_EQ(canvas->getBoundRect().yMin, 0.0f);
    EXPECT_EQ(canvas->getBoundRect().yMax, 5.0f);
    // After endFill no path is open (-1) and no fill is selected (0), though the finished path and
    // its style stay in the canvas.
    EXPECT_EQ(canvas->getCurrentPath(), -1);
    EXPECT_EQ(canvas->getCurrentFill(), 0);
    ASSERT_EQ(canvas->getOwnFillStyles().size(), 1);
    EXPECT_EQ(canvas->getOwnFillStyles()[0].color.r, 255);
}

TEST_F(CanvasTest, StartingAPathClosesOnlyAFilledOne)
{
    // A second beginFill closes the open filled path.
    canvas->beginFill(colour(1, 0, 0));
    canvas->lineTo(50.0f, 0.0f);
    canvas->lineTo(50.0f, 50.0f);
    canvas->beginFill(colour(2, 0, 0));
    // The last edge was added by the second beginFill. It does not move the pen: the line-only
    // path further down still starts at (50, 50), not at (0, 0).
    EXPECT_TRUE(edgesAre(canvas->getOwnPaths()[0], {{0, 0}, {50, 0}, {50, 50}, {0, 0}}));
    EXPECT_EQ(canvas->getOwnPaths()[1].fill0, 2);
    canvas->endFill();

    // A line-only path stays open when the next one starts...
    canvas->lineStyle(3, colour(0, 0, 9));
    canvas->lineTo(10.0f, 0.0f);
    canvas->lineTo(10.0f, 10.0f);
    canvas->moveTo(70.0f, 70.0f);
    const auto& paths = canvas->getOwnPaths();
    ASSERT_EQ(paths.size(), 4);
    EXPECT_EQ(paths[2].line, 1);
    EXPECT_TRUE(edgesAre(paths[2], {{50, 50}, {10, 0}, {10, 10}}));
    EXPECT_FLOAT_EQ(canvas->getOwnLineStyles()[0].width, 3.0f);
    // ...but endFill closes the current path whatever its fill.
    canvas->lineTo(80.0f, 70.0f);
    canvas->lineTo(80.0f, 80.0f);
    canvas->endFill();
    EXPECT_TRUE(edgesAre(paths[3], {{70, 70}, {80, 70}, {80, 80}, {70, 70}}));
    // endFill drops the fill but leaves the line style selected, so later lines would still be
    // stroked.
    EXPECT_EQ(canvas->getCurrentLine(), 1);
}

// Four paths come out of six commands: the first lineTo, the moveTo to a new place, lineStyle and
// beginFill each start one, while the moveTo at the pen and the final curveTo add none.
TEST_F(CanvasTest, WhichCommandsStartPathsAndWithWhatFlag)
{
    canvas->lineTo(20.0f, 0.0f); // a first line starts its own path
    canvas->moveTo(20.0f, 0.0f); // at the pen: nothing
    canvas->moveTo(40.0f, 0.0f);
    canvas->lineStyle(1, colour(0, 0, 0));
    canvas->beginFill(colour(0, 0, 0));
    canvas->curveTo(50.0f, 50.0f, 60.0f, 0.0f);
    const auto& paths = canvas->getOwnPaths();
    ASSERT_EQ(paths.size(), 4);
    // Of the four, only the path started by moveTo continues the current shape; the others begin a
    // new one.
    const bool newShape[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(paths[i].newShape, newShape[i]) << i;
    EXPECT_EQ(paths[1].startX, 40.0f);
    // Edge 0 is the leading edge that beginFill put at the pen, so the curve is edge 1. Its
    // control point is (50, 50) and its anchor, where the pen ends up, is (60, 0).
    const Edge& curve = paths[3].edges[1];
    EXPECT_EQ(curve.cx, 50.0f);
    EXPECT_EQ(curve.ay, 0.0f);
    EXPECT_EQ(canvas->getPenX(), 60.0f);
}

// Clearing drops paths and fill styles, deselects the fill and line, and returns the pen to (0,
// 0), as the leading edge of the next path shows.
TEST_F(CanvasTest, ClearStartsAfreshAtTheOrigin)
{
    canvas->beginFill(colour(1, 2, 3));
    canvas->lineStyle(2, colour(1, 2, 3));
    canvas->lineTo(100.0f, 40.0f);
    canvas->clear();
    EXPECT_EQ(canvas->getOwnPaths().size(), 0);
    EXPECT_EQ(canvas->getOwnFillStyles().size(), 0);
    EXPECT_EQ(canvas->getBoundRect().xMax, 5.0f); // the bound stays until the next line
    canvas->lineTo(20.0f, 20.0f);
    ASSERT_EQ(canvas->getOwnPaths().size(), 1);
    const Path& path = canvas->getOwnPaths()[0];
    EXPECT_EQ(path.fill0, 0);
    EXPECT_EQ(path.line, 0);
    EXPECT_TRUE(edgesAre(path, {{0, 0}, {20, 20}}));
    // The first line after clear starts the bound again instead of growing the old one: 20 twips
    // give 1 pixel, where a merged bound would still read 5.
    EXPECT_EQ(canvas->getBoundRect().xMax, 1.0f);
}

TEST_F(CanvasTest, KindTestAnswersCanvasAndCharacterDefinitionOnly)
{
    EXPECT_TRUE(canvas->is(vantle::CLASS_CANVAS));
    EXPECT_TRUE(canvas->is(vantle::CLASS_CHARACTER_DEF));
    EXPECT_FALSE(canvas->is(vantle::CLASS_SPRITE_DEFINITION));
    EXPECT_FALSE(canvas->is(vantle::CLASS_SPRITE_INSTANCE));
    EXPECT_FALSE(canvas->is(vantle::CLASS_OBJECT));
}

// A build works on copies: getPaths and getFillStyles show what the last build used, while
// getOwnPaths shows what the pen commands recorded. Outline mode may therefore rewrite the copy
// without changing the drawing.
TEST_F(CanvasTest, MeshSetBuildTakesAWorkingCopyAndOutlineModeFillsStrokes)
{
    vantle_test::CountingTessellator tessellator;
    // The flag is not part of the canvas or the session, so it is put back to 0 on the last line
    // for the tests that follow.
    vantle::setTessellatorFlagB(1);
    canvas->lineStyle(4, colour(0, 200, 0));
    canvas->lineTo(100.0f, 0.0f);
    canvas->lineTo(100.0f, 100.0f);
    canvas->moveTo(0.0f, 50.0f);
    canvas->lineTo(50.0f, 50.0f);

    std::unique_ptr<vantle::MeshSet> plain(canvas->createMeshSet(1.0f));
    EXPECT_EQ(canvas->getPaths().size(), 2);
    EXPECT_EQ(canvas->getLineStyles().size(), 1);
    EXPECT_EQ(canvas->getPaths()[0].line, 1);
    // With flag B set, a plain build hands the tessellator mode 2. Outline mode makes it 3 for its
    // own build, and flag A reads 0 again afterwards.
    EXPECT_EQ(tessellator.modeFlags(), std::vector<int>{2});
    EXPECT_EQ(tessellator.tolerances(), std::vector<float>{1.0f}); // the set's; a set flag lowers the curve error

    canvas->setOutlineMode(true);
    std::unique_ptr<vantle::MeshSet> outline(canvas->createMeshSet(1.0f));
    EXPECT_EQ(tessellator.modeFlags().back(), 3);
    EXPECT_EQ(vantle::getTessellatorFlagA(), 0);
    EXPECT_EQ(vantle::getTessellatorFlagB(), 1);
    // Stroked paths become fills: a style of the line's colour for the path
    // that started a shape, the latest fill for those after it.
    const auto& paths = canvas->getPaths();
    // The first path started a shape and gets a new style in the stroke's green. The second came
    // from moveTo, so it shares that style, and one entry serves both paths.
    ASSERT_EQ(canvas->getFillStyles().size(), 1);
    EXPECT_EQ(canvas->getFillStyles()[0].color.g, 200);
    for (const Path& path : paths) {
        EXPECT_EQ(path.line, 0);
        EXPECT_EQ(path.fill0, 1);
    }
    // The canvas's own paths are untouched.
    EXPECT_EQ(canvas->getOwnPaths()[1].line, 1);
    vantle::setTessellatorFlagB(0);
}

// The copy receives the open path and the selected fill as well as the finished data, so drawing
// could go on in it from the same pen position.
TEST_F(CanvasTest, CopyTakesTheDrawingAndThePen)
{
    canvas->beginFill(colour(9, 0, 0));
    canvas->lineTo(10.0f, 20.0f);
    vantle::SmartPtr<Canvas> copy(new Canvas(session.player.get()));
    copy->copyFrom(*canvas);
    EXPECT_EQ(copy->getOwnPaths().size(), 1);
    EXPECT_EQ(copy->getOwnFillStyles()[0].color.r, 9);
    EXPECT_EQ(copy->getPenY(), 20.0f);
    EXPECT_EQ(copy->getCurrentFill(), 1);
    EXPECT_EQ(copy->getCurrentPath(), 0);
    EXPECT_EQ(copy->getBoundRect().yMax, 1.0f);
}

// The child is placed first and the canvas is asked for afterwards, because the canvas takes its
// place above the children that are in the list at that moment.
TEST(SpriteCanvas, DrawsAboveTheChildrenPresentWhenItWasMade)
{
    vantle_test::MovieSession session;
    vantle_test::CallLog log;
    vantle_test::DrawRecordingHandler handler(log);
    vantle_test::CountingTessellator tessellator;
    vantle::SmartPtr<vantle::MovieDefImpl> movie(new vantle::MovieDefImpl(session.player.get()));
    vantle::SmartPtr<vantle::SpriteInstance> sprite(static_cast<vantle::SpriteInstance*>(
        session.player->createSpriteInstance(movie.get(), nullptr, nullptr, -1)));
    vantle::SmartPtr<Canvas> childShape(new Canvas(session.player.get()));
    childShape->beginFill(colour(1, 0, 0));
    childShape->lineTo(20.0f, 0.0f);
    childShape->lineTo(20.0f, 20.0f);
    childShape->endFill();
    vantle::Character* child = childShape->createCharacterInstance(sprite.get(), 3);
    sprite->getDisplayList().addDisplayObject(child, 17000, false, nullptr, nullptr, nullptr, 0.0f, 0);

    // The first call makes the canvas and puts it in the display list; later calls return the same
    // object, so the sprite has one canvas to draw into.
    Canvas* drawing = sprite->getCanvas();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(sprite->getCanvas(), drawing);
    drawing->beginFill(colour(2, 0, 0));
    drawing->lineTo(100.0f, 0.0f);
    drawing->lineTo(100.0f, 100.0f);
    drawing->endFill();
    EXPECT_EQ(sprite->getIdAtDepth(17001), -1);
    // One entry is the child at depth 17000 and the other is the canvas.
    EXPECT_EQ(sprite->getDisplayList().size(), 2);

    sprite->display();
    ASSERT_EQ(handler.draws.size(), 2u);
    EXPECT_EQ(handler.draws[0].color.r, 1);
    EXPECT_EQ(handler.draws[1].color.r, 2);
    // The drawing's triangle (0, 0), (100, 0), (100, 100) twips, in pixels.
    ASSERT_GE(handler.draws[1].vertices.size(), 6u);
    for (float v : handler.draws[1].vertices) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 5.0f);
    }

    // The pixel scale of the sprite sets the tolerance of the canvas's set;
    // it is passed in here.
    drawing->displayWithStyles(vantle::Matrix::identity, vantle::CxForm::identity, 4.0f, drawing->getFillStyles(),
        drawing->getLineStyles());
    // Passing a scale of 4 gives 0.25 * 0.75 = 0.1875. The last entry is read because display()
    // above may already have built sets of its own.
    EXPECT_EQ(tessellator.tolerances().back(), 0.25f * 0.75f);
    // The list is emptied while the handler, the tessellator and the session are all still alive.
    sprite->getDisplayList().clear();
}

} // namespace
