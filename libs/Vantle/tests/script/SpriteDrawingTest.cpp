// The version-2 movie-clip drawing methods: what each makes of its script
// values in the clip's canvas, read back from the canvas's own records.

#include "support/ClipFixture.h"

#include "vantle/geometry/Canvas.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/LineStyle.h"
#include "vantle/geometry/Path.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/script/ASSprite.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace sprite_drawing_test {

using vantle::ASObject;
using vantle::ASSprite;
using vantle::ASValue;
using vantle::Canvas;
using vantle::Character;
using vantle::NativeFunction;
using vantle::SpriteInstance;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::stringValue;

// NaN as a script argument: lineStyle reads it as width 255 and alpha 255, while beginFill reads a
// NaN alpha as 0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Joins the four channels as decimal text, so one string comparison checks a whole colour and a
// failure prints all of it.
std::string rgba(const vantle::RGBA& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Each test starts with holder, an empty clip under top on which nothing has been drawn. The
// helpers find a canvas by searching the clip's display list, so they show what the script call
// left there and answer null until something has been drawn.
class VantleSpriteDrawing : public vantle_test::ClipFixture
{
protected:
    VantleSpriteDrawing() { holder = clip(top, "holder", 1); }

    // The canvas character of a clip: the child that shows a canvas, or null.
    static Character* canvasChild(SpriteInstance* clip)
    {
        // Takes the first child whose definition is a canvas. The definition is tested for null
        // before its class is asked.
        for (std::int32_t i = 0; i < clip->getDisplayList().size(); ++i) {
            Character* child = clip->getDisplayList().getCharacter(i);
            if (child->getCharacterDef() && child->getCharacterDef()->is(vantle::CLASS_CANVAS))
                return child;
        }
        return nullptr;
    }
    // The downcast is valid because canvasChild accepts a child only after checking for
    // CLASS_CANVAS.
    static Canvas* canvasOf(SpriteInstance* clip)
    {
        Character* child = canvasChild(clip);
        return child ? static_cast<Canvas*>(child->getCharacterDef()) : nullptr;
    }
    // Answers in script depths, which lack the 16384 added to stored depths: an empty clip gives
    // 0, and a canvas stored at 16387 makes the answer 4.
    double nextHighest(SpriteInstance* clip) { return call(ASSprite::getNextHighestDepth, clip).toNumber(); }

    SpriteInstance* holder = nullptr;
};

TEST_F(VantleSpriteDrawing, EveryMethodButClearMakesTheCanvasAtTheNextHighestDepth)
{
    // The coordinate lists are one short or more: one value for moveTo, none for lineTo, three of
    // four for curveTo. The canvas must appear all the same.
    const struct
    {
        const char* name;
        NativeFunction native;
        std::vector<ASValue> args;
    } cases[] = {
        {"moveTo", ASSprite::moveTo, {numberValue(1)}},
        {"lineTo", ASSprite::lineTo, {}},
        {"curveTo", ASSprite::curveTo, {numberValue(1), numberValue(2), numberValue(3)}},
        {"lineStyle", ASSprite::lineStyle, {}},
        {"beginFill", ASSprite::beginFill, {}},
        {"endFill", ASSprite::endFill, {}},
    };
    for (const auto& c : cases) {
        SpriteInstance* drawn = clip(top, c.name, 5);
        // The child at depth 2 makes the next free script depth 3, so the canvas is expected at
        // 16384 + 3 and the answer afterwards is 4.
        clip(drawn, "child", 2);
        EXPECT_EQ(nextHighest(drawn), 3) << c.name;
        EXPECT_TRUE(call(c.native, drawn, c.args).isUndefined()) << c.name;
        Character* canvas = canvasChild(drawn);
        ASSERT_TRUE(canvas) << c.name;
        EXPECT_EQ(canvas->getDepth(), 16384 + 3) << c.name;
        EXPECT_EQ(canvas->getId(), -1) << c.name;
        EXPECT_EQ(nextHighest(drawn), 4) << c.name;
        // Too few coordinates draw nothing.
        EXPECT_EQ(canvasOf(drawn)->getOwnPaths().size() > 0 ? canvasOf(drawn)->getOwnPaths()[0].edges.size() : 0, 0)
            << c.name;
        // Later calls draw into the same canvas.
        call(ASSprite::lineTo, drawn, {numberValue(1), numberValue(1)});
        // Compares the character itself, so a second canvas replacing the first would fail here
        // even at the same depth.
        EXPECT_EQ(canvasChild(drawn), canvas) << c.name;
    }
    // clear never makes one.
    call(ASSprite::clear, holder);
    // holder has not been drawn on before, so a canvas found here could only come from clear.
    EXPECT_EQ(canvasChild(holder), nullptr);
    EXPECT_EQ(nextHighest(holder), 0);
}

TEST_F(VantleSpriteDrawing, LineStyleClampsTheWidthAndTakesTheAlphaAsAPercentage)
{
    // Fractions are cut, not rounded: width 2.7 gives 2, and 50 percent of 255 is 127.5, giving
    // 127. Percentages outside 0 to 100 are held to 0 or 255. The colour is read as 0xRRGGBB, so
    // 0x123456 gives 18, 52, 86, and the text "16" counts as the number 16, which lands in blue.
    const struct
    {
        std::vector<ASValue> args;
        unsigned width;
        const char* color;
    } cases[] = {
        {{numberValue(300)}, 255, "0,0,0,255"},
        {{numberValue(-3)}, 0, "0,0,0,255"},
        {{numberValue(2.7)}, 2, "0,0,0,255"},
        {{numberValue(kNaN)}, 255, "0,0,0,255"},
        {{numberValue(1), numberValue(0xFF8000)}, 1, "255,128,0,255"},
        {{numberValue(1), stringValue(String("16")), numberValue(100)}, 1, "0,0,16,255"},
        {{numberValue(1), numberValue(0x123456), numberValue(50)}, 1, "18,52,86,127"},
        {{numberValue(1), numberValue(0), numberValue(150)}, 1, "0,0,0,255"},
        {{numberValue(1), numberValue(0), numberValue(-20)}, 1, "0,0,0,0"},
        {{numberValue(1), numberValue(0), numberValue(kNaN)}, 1, "0,0,0,255"},
    };
    // The cases share holder, so its canvas gathers one line style per call and count must follow
    // the number of styles.
    std::int32_t count = 0;
    for (const auto& c : cases) {
        call(ASSprite::lineStyle, holder, c.args);
        Canvas* canvas = canvasOf(holder);
        ASSERT_TRUE(canvas);
        ASSERT_EQ(canvas->getOwnLineStyles().size(), ++count);
        const vantle::LineStyle& style = canvas->getOwnLineStyles()[count - 1];
        // Every row needs a width, since args[0] is read for the failure message.
        EXPECT_EQ(style.width, float(c.width)) << vantle_test::text(c.args[0]);
        EXPECT_EQ(rgba(style.color), c.color) << vantle_test::text(c.args.back());
        // The current line counts from 1: the style at index count - 1 is current as count, which
        // leaves 0 free to mean no line.
        EXPECT_EQ(canvas->getCurrentLine(), count);
    }
    // Without an argument no line is current: the edges that follow have
    // no outline.
    call(ASSprite::lineStyle, holder);
    Canvas* canvas = canvasOf(holder);
    EXPECT_EQ(canvas->getCurrentLine(), 0);
    // Dropping the line adds no style and removes none.
    EXPECT_EQ(canvas->getOwnLineStyles().size(), count);
    call(ASSprite::lineTo, holder, {numberValue(4), numberValue(4)});
    EXPECT_EQ(canvas->getOwnPaths()[canvas->getCurrentPath()].line, 0);
}

TEST_F(VantleSpriteDrawing, BeginFillTakesAnIntegerColourAndAlphaPercentage)
{
    // The percentage is cut to an integer before it is scaled: 99.9 becomes 99, and 99 * 255 / 100
    // is 252.45, giving 252. Scaling first would have given 254. A missing alpha means opaque, but
    // a NaN alpha gives 0.
    const struct
    {
        std::vector<ASValue> args;
        const char* color;
    } cases[] = {
        {{}, "0,0,0,255"},
        {{numberValue(0xFF8000)}, "255,128,0,255"},
        {{numberValue(0xFF8000), numberValue(50)}, "255,128,0,127"},
        {{numberValue(0xFF8000), numberValue(150)}, "255,128,0,255"},
        {{numberValue(0xFF8000), numberValue(-5)}, "255,128,0,0"},
        {{numberValue(0xFF8000), numberValue(99.9)}, "255,128,0,252"},
        {{numberValue(kNaN), numberValue(kNaN)}, "0,0,0,0"},
        // Beyond 32 bits the colour saturates.
        {{numberValue(1e12)}, "255,255,255,255"},
    };
    // As with line styles, each call appends a fill to the shared canvas, and the current fill is
    // its index counted from 1.
    std::int32_t count = 0;
    for (const auto& c : cases) {
        call(ASSprite::beginFill, holder, c.args);
        Canvas* canvas = canvasOf(holder);
        ASSERT_EQ(canvas->getOwnFillStyles().size(), ++count);
        EXPECT_EQ(rgba(canvas->getOwnFillStyles()[count - 1].color), c.color) << count;
        EXPECT_EQ(canvas->getCurrentFill(), count);
    }
    // The extra argument is ignored, and 0 means that no fill is current.
    call(ASSprite::endFill, holder, {numberValue(1)});
    EXPECT_EQ(canvasOf(holder)->getCurrentFill(), 0);
}

TEST_F(VantleSpriteDrawing, PenCommandsDrawInTheClipsPixels)
{
    // The canvas records 20 units to a pixel, so (10, 20) is stored as (200, 400). The text "20"
    // is converted like a number.
    call(ASSprite::moveTo, holder, {numberValue(10), stringValue(String("20"))});
    Canvas* canvas = canvasOf(holder);
    EXPECT_EQ(canvas->getPenX(), 200.0f);
    EXPECT_EQ(canvas->getPenY(), 400.0f);
    // The third argument is ignored.
    call(ASSprite::lineTo, holder, {numberValue(30), numberValue(20), numberValue(99)});
    call(ASSprite::curveTo, holder, {numberValue(40), numberValue(0), numberValue(50), numberValue(20.5)});
    const vantle::Path& path = canvas->getOwnPaths()[canvas->getCurrentPath()];
    EXPECT_EQ(path.startX, 200.0f);
    EXPECT_EQ(path.startY, 400.0f);
    // The moveTo and two drawing calls give three edges: the starting one, the line and the curve.
    ASSERT_EQ(path.edges.size(), 3);
    // The first edge is the zero-length one at the start.
    EXPECT_EQ(path.edges[1].ax, 600.0f);
    // cx and cy hold the curve's control point and ax and ay its end: 40 becomes 800, 50 becomes
    // 1000 and 20.5 becomes 410, so half pixels survive.
    EXPECT_EQ(path.edges[2].cx, 800.0f);
    EXPECT_EQ(path.edges[2].cy, 0.0f);
    EXPECT_EQ(path.edges[2].ax, 1000.0f);
    EXPECT_EQ(path.edges[2].ay, 410.0f);
    // The pen rests on the curve's end point, not on its control point.
    EXPECT_EQ(canvas->getPenX(), 1000.0f);
}

TEST_F(VantleSpriteDrawing, TheClipsBoundsFollowItsDrawing)
{
    ASObject* before = call(ASSprite::getBounds, holder).toObject();
    ASSERT_TRUE(before);
    call(ASSprite::moveTo, holder, {numberValue(10), numberValue(20)});
    call(ASSprite::lineTo, holder, {numberValue(30), numberValue(60)});
    ASObject* after = call(ASSprite::getBounds, holder).toObject();
    ASValue xMax;
    after->getMember(-1, String("xMax"), &xMax);
    ASValue yMin;
    after->getMember(-1, String("yMin"), &yMin);
    // The bounds come back in pixels: the line's end is stored as 600 but answered as 30.
    EXPECT_EQ(xMax.toNumber(), 30);
    EXPECT_EQ(yMin.toNumber(), 20);
}

TEST_F(VantleSpriteDrawing, ClearForgetsTheCanvasAndTheNextDrawingStartsAFreshOneOnTop)
{
    call(ASSprite::beginFill, holder, {numberValue(0xFF0000)});
    call(ASSprite::lineTo, holder, {numberValue(5), numberValue(5)});
    Character* first = canvasChild(holder);
    ASSERT_TRUE(first);
    // holder had no children, so the canvas took script depth 0.
    EXPECT_EQ(first->getDepth(), 16384);
    clip(holder, "above", 7);

    // clear ignores its argument. It takes the canvas out of the display list, so first may no
    // longer exist after this call and must not be used.
    call(ASSprite::clear, holder, {numberValue(1)});
    EXPECT_EQ(canvasChild(holder), nullptr);
    // Only the clip at depth 7 is left, so the next drawing lands at 8, above it, and not back at
    // the old depth 0.
    EXPECT_EQ(nextHighest(holder), 8);

    call(ASSprite::moveTo, holder, {numberValue(1), numberValue(1)});
    Character* fresh = canvasChild(holder);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getDepth(), 16384 + 8);
    Canvas* canvas = canvasOf(holder);
    // The red fill from before clear has not been carried over, neither as a record nor as the
    // current fill.
    EXPECT_EQ(canvas->getOwnFillStyles().size(), 0);
    EXPECT_EQ(canvas->getCurrentFill(), 0);
    // A moveTo alone opens a path but adds no edge to it.
    EXPECT_EQ(canvas->getOwnPaths().size(), 1);
    EXPECT_TRUE(canvas->getOwnPaths()[0].isEmpty());
}

TEST_F(VantleSpriteDrawing, DuplicateMovieClipCopiesTheDrawingExceptOfAttachedClips)
{
    call(ASSprite::lineStyle, holder, {numberValue(3), numberValue(0x00FF00)});
    call(ASSprite::lineTo, holder, {numberValue(10), numberValue(0)});
    ASValue copy = call(ASSprite::duplicateMovieClip, holder, {stringValue(String("copy")), numberValue(2)});
    SpriteInstance* duplicate = vantle::castToSprite(copy.toObject());
    ASSERT_TRUE(duplicate);
    Canvas* copied = canvasOf(duplicate);
    ASSERT_TRUE(copied);
    // The copy has a canvas of its own with the same styles and pen position; 10 pixels along x is
    // 200.
    EXPECT_NE(copied, canvasOf(holder));
    ASSERT_EQ(copied->getOwnLineStyles().size(), 1);
    EXPECT_EQ(rgba(copied->getOwnLineStyles()[0].color), "0,255,0,255");
    EXPECT_EQ(copied->getPenX(), 200.0f);
    // The copy draws on its own.
    call(ASSprite::lineTo, duplicate, {numberValue(10), numberValue(10)});
    // The duplicate's line ended at y 10, so a shared canvas would have left 200 here.
    EXPECT_EQ(canvasOf(holder)->getPenY(), 0.0f);

    // A clip made by attachMovie from an exported symbol can be drawn on, but its duplicate comes
    // without the canvas.
    SpriteInstance* attached = top->attachMovie(String("Panel"), String("p"), 16384 + 3);
    ASSERT_TRUE(attached);
    call(ASSprite::lineTo, attached, {numberValue(10), numberValue(0)});
    ASValue plain = call(ASSprite::duplicateMovieClip, attached, {stringValue(String("plain")), numberValue(4)});
    // Checked first, so that the null canvas below means a copy without drawing and not a failed
    // copy.
    ASSERT_TRUE(vantle::castToSprite(plain.toObject()));
    EXPECT_EQ(canvasOf(vantle::castToSprite(plain.toObject())), nullptr);
}

} // namespace sprite_drawing_test
