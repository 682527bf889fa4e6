/*
 * Drives the drawing methods of a version-3 sprite's graphics object as a script would and reads
 * the outcome from the canvas behind it. The fixture makes the sprite and fetches its graphics
 * object; invoke looks a method up by name, lays its arguments on the environment's stack and
 * calls it. The tests then compare the canvas's fill styles, line styles and paths, and the bounds
 * the sprite reports. Arguments are in pixels and paths in twips, 20 to a pixel, while bounds come
 * back in pixels.
 */
#include "support/ScriptFixtures.h"

#include "vantle/display/ASGraphics.h"
#include "vantle/display/ASMovieClip.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Canvas.h"
#include "vantle/script/ASFunction.h"
#include "vantle/geometry/Rect.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using vantle::ASGraphics;
using vantle::ASObject;
using vantle::ASValue;
using vantle::Canvas;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::stringValue;

namespace {

using Args = std::vector<ASValue>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A version-3 sprite and its "graphics" object, with its natives called as
// a script calls them.
struct VantleGraphics : ::testing::Test
{
    // Uses session.player, so session has to be declared before env.
    VantleGraphics()
        : env(session.player.get())
    {
        // Set before the sprite is created, so the sprite is made under version 3 from the start.
        session.player->setAS3(true);
        // Holds the object until the member sprite has its own reference.
        SmartPtr<ASObject> made(vantle::ASMovieClip::newOp(session.player));
        sprite = static_cast<vantle::SpriteInstance*>(made.get());
        ASValue value;
        // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in
        // a constructor. A test that depends on the object can assert graphics itself.
        EXPECT_TRUE(sprite->getStandardMember(vantle::M_GRAPHICS, &value));
        graphics = static_cast<ASGraphics*>(value.toObject());
    }
    // Runs before the members are destroyed, while the sprite and the player it belongs to still
    // exist.
    ~VantleGraphics() override { sprite->clearDisplayList(); }

    Canvas* canvas() const { return graphics->getCanvas(); }

    // Answers "none" without any style, so a fill that was not made fails the comparison instead
    // of reading the back of an empty array.
    std::string lastFill() const
    {
        const auto& fills = canvas()->getOwnFillStyles();
        return fills.size() ? rgba(fills.back().color) : "none";
    }

    static std::string rgba(const vantle::RGBA& c)
    {
        // to_string promotes each byte to int, so the channels appear as decimal numbers.
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    }

    // The path being drawn: its start, then each edge's anchor, in twips.
    std::vector<float> currentPath() const
    {
        std::vector<float> points;
        const auto& paths = canvas()->getOwnPaths();
        // The index may be negative or past the end when no path is open. The result is then
        // empty.
        std::int32_t index = canvas()->getCurrentPath();
        if (index < 0 || index >= paths.size())
            return points;
        points = {paths[index].startX, paths[index].startY};
        // Curve control points are left out, so the list has two numbers for the start and two per
        // edge. The control point has to be checked on the edge itself.
        for (const auto& edge : paths[index].edges) {
            points.push_back(edge.ax);
            points.push_back(edge.ay);
        }
        return points;
    }

    // Asks the sprite, not the canvas, so the answer can be one the sprite cached before the
    // latest drawing.
    vantle::Rect spriteBounds()
    {
        vantle::Rect r;
        sprite->getLocalBounds(&r);
        return r;
    }

    // Members are destroyed in reverse order: graphics and sprite are released first, then env,
    // and the session with its player goes last.
    vantle_test::ScriptSession session;
    vantle::ASEnvironment env;
    SmartPtr<vantle::SpriteInstance> sprite;
    SmartPtr<ASGraphics> graphics;
};

// Calls the native that the graphics object holds under name.
void invoke(VantleGraphics& t, const char* name, const Args& args)
{
    ASValue function;
    // On failure this leaves invoke but not the test that called it.
    ASSERT_TRUE(t.graphics->getOwnMember(String(name), &function)) << name;
    ASValue self;
    self.setObject(t.graphics.get());
    // Pushes the last argument first, so the first one ends on top of the stack. Testing before
    // decrementing keeps the unsigned index valid and skips an empty list.
    for (std::size_t i = args.size(); i-- > 0;)
        t.env.push(args[i]);
    ASValue result;
    vantle::FunctionCall fn;
    fn.result = &result;
    fn.thisPtr = t.graphics.get();
    fn.thisValue = &self;
    fn.env = &t.env;
    fn.nargs = std::int32_t(args.size());
    // Read after the pushes: the first argument is at the top and the others lie below it.
    fn.firstArgBottomIndex = t.env.getTopIndex();
    function.toFunction()->call(fn);
    // The caller removes the arguments, which leaves the stack as it was for the next call.
    t.env.drop(fn.nargs);
    EXPECT_TRUE(result.isUndefined()) << name;
}

} // namespace

TEST_F(VantleGraphics, TheDrawingMethodsAreHiddenMembersOfTheObjectItself)
{
    ASSERT_TRUE(graphics);
    EXPECT_TRUE(graphics->is(vantle::CLASS_GRAPHICS));
    EXPECT_FALSE(graphics->is(vantle::CLASS_EVENT_DISPATCHER));
    // The methods are found by name on the object itself, yet the enumeration below yields no
    // keys.
    for (const char* name :
        {"beginFill", "endFill", "clear", "moveTo", "lineTo", "curveTo", "lineStyle", "drawRect"}) {
        ASValue method;
        EXPECT_TRUE(graphics->getOwnMember(String(name), &method)) << name;
        EXPECT_TRUE(method.isFunction()) << name;
    }
    vantle::array<ASValue> keys;
    graphics->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    // The drawing is shown by a character under the sprite.
    ASSERT_NE(graphics->getDrawing(), nullptr);
    EXPECT_EQ(graphics->getDrawing()->getParent(), sprite.get());
    EXPECT_EQ(graphics->getDrawing()->getCharacterDef(), canvas());
}

TEST_F(VantleGraphics, FillAndLineColoursSaturateAndAlphasClamp)
{
    // Alpha is held to 0..1, scaled by 255 and truncated: 0.5 gives 127.5 and so 127. The colour's
    // low 24 bits are red, green and blue, so 16777217, which is 0x1000001, leaves a blue of 1.
    // Without arguments the fill is opaque black.
    const struct
    {
        Args args;
        const char* rgba;
    } fills[] = {
        {{}, "0,0,0,255"},
        {{numberValue(0xFF8000), numberValue(0.5)}, "255,128,0,127"},
        {{numberValue(0x123456)}, "18,52,86,255"},
        {{numberValue(0x123456), numberValue(2)}, "18,52,86,255"},
        {{numberValue(0x123456), numberValue(-1)}, "18,52,86,0"},
        {{numberValue(0x123456), numberValue(kNaN)}, "18,52,86,0"},
        // From 2^31 on, colours saturate to white; NaN is black.
        {{numberValue(2147483648.0)}, "255,255,255,255"},
        {{numberValue(0xFF000000u)}, "255,255,255,255"},
        {{numberValue(-1)}, "255,255,255,255"},
        {{numberValue(kNaN)}, "0,0,0,255"},
        // Not narrowed to single precision first.
        {{numberValue(16777217)}, "0,0,1,255"},
        {{stringValue(String("0xFF"))}, "0,0,255,255"},
    };
    for (const auto& c : fills) {
        invoke(*this, "beginFill", c.args);
        EXPECT_EQ(lastFill(), c.rgba) << c.rgba;
    }

    // The width is held to 0..255 and loses its fraction, so 2.7 is 2, and NaN is 0. Unlike a
    // fill's colour, a line's colour passes through single precision.
    const struct
    {
        Args args;
        float width;
        const char* rgba;
    } lines[] = {
        {{numberValue(300)}, 255, "0,0,0,255"},
        {{numberValue(2.7)}, 2, "0,0,0,255"},
        {{numberValue(-4)}, 0, "0,0,0,255"},
        {{numberValue(kNaN)}, 0, "0,0,0,255"},
        {{numberValue(1), numberValue(0xFF0000), numberValue(0.5)}, 1, "255,0,0,127"},
        // Narrowed to single precision first: 2^24 + 1 becomes 2^24.
        {{numberValue(1), numberValue(16777217)}, 1, "0,0,0,255"},
        {{numberValue(1), numberValue(4294967295.0)}, 1, "255,255,255,255"},
    };
    for (const auto& c : lines) {
        invoke(*this, "lineStyle", c.args);
        const auto& styles = canvas()->getOwnLineStyles();
        ASSERT_GT(styles.size(), 0);
        EXPECT_EQ(styles.back().width, c.width) << c.rgba;
        EXPECT_EQ(rgba(styles.back().color), c.rgba) << c.width;
        // Line numbers count from 1, so the newest style's number equals the size of the array. 0
        // stands for no line.
        EXPECT_EQ(canvas()->getCurrentLine(), styles.size());
    }
    // No argument: no line, on a new path.
    const std::int32_t paths = canvas()->getOwnPaths().size();
    invoke(*this, "lineStyle", {});
    EXPECT_EQ(canvas()->getCurrentLine(), 0);
    EXPECT_EQ(canvas()->getOwnPaths().size(), paths + 1);
    EXPECT_EQ(canvas()->getOwnPaths()[paths].line, 0);
}

TEST_F(VantleGraphics, PenCommandsTakePixelsAndNeedAllTheirArguments)
{
    invoke(*this, "moveTo", {numberValue(1), numberValue(2)});
    invoke(*this, "lineTo", {numberValue(3), numberValue(4)});
    invoke(*this, "curveTo", {numberValue(5), numberValue(6), numberValue(7), numberValue(8)});
    // The start (20, 40) comes first, then an edge that ends on that same point, then the line to
    // (60, 80) and the curve's anchor (140, 160).
    EXPECT_EQ(currentPath(), (std::vector<float>{20, 40, 20, 40, 60, 80, 140, 160}));
    // Refers into the canvas's own array, so it is read before further drawing can change that
    // array.
    const auto& edges = canvas()->getOwnPaths()[canvas()->getCurrentPath()].edges;
    EXPECT_EQ(edges.back().cx, 100);
    EXPECT_EQ(edges.back().cy, 120);

    // Too few arguments: nothing moves.
    invoke(*this, "moveTo", {numberValue(50)});
    invoke(*this, "lineTo", {numberValue(50)});
    invoke(*this, "curveTo", {numberValue(1), numberValue(2), numberValue(3)});
    EXPECT_EQ(currentPath().size(), 8u);
    // Still the end of the curve, 7 x 20.
    EXPECT_EQ(canvas()->getPenX(), 140);

    // Coordinates that are not finite draw at 0.
    invoke(*this, "lineTo", {numberValue(kNaN), numberValue(1e300)});
    EXPECT_EQ(canvas()->getPenX(), 0);
    EXPECT_EQ(canvas()->getPenY(), 0);
    // Coordinates are judged one by one: x falls back to 0 while y is still 3 x 20 = 60.
    invoke(*this, "moveTo", {numberValue(-kNaN), numberValue(3)});
    EXPECT_EQ(canvas()->getPenX(), 0);
    EXPECT_EQ(canvas()->getPenY(), 60);
}

TEST_F(VantleGraphics, RectanglesCloseOnTheirStartAndRefreshTheBounds)
{
    invoke(*this, "beginFill", {numberValue(0xFF)});
    invoke(*this, "drawRect", {numberValue(1), numberValue(2), numberValue(3), numberValue(4)});
    // The arguments are x, y, width and height, so the far corner is (4, 6), or (80, 120) in
    // twips. The outline runs down the left side, along the bottom, up the right side and back to
    // the start.
    EXPECT_EQ(currentPath(), (std::vector<float>{20, 40, 20, 40, 20, 120, 80, 120, 80, 40, 20, 40}));
    // The fill's path started at the pen's first place, (0, 0).
    vantle::Rect r = spriteBounds();
    EXPECT_EQ(r.xMin, 0);
    EXPECT_EQ(r.xMax, 4);
    EXPECT_EQ(r.yMin, 0);
    EXPECT_EQ(r.yMax, 6);

    // A line alone leaves the sprite's cached bounds as they were; a
    // rectangle of three arguments draws nothing but takes the new ones.
    invoke(*this, "lineTo", {numberValue(10), numberValue(20)});
    EXPECT_EQ(spriteBounds().xMax, 4);
    const std::int32_t paths = canvas()->getOwnPaths().size();
    invoke(*this, "drawRect", {numberValue(1), numberValue(2), numberValue(3)});
    EXPECT_EQ(canvas()->getOwnPaths().size(), paths);
    r = spriteBounds();
    EXPECT_EQ(r.xMax, 10);
    EXPECT_EQ(r.yMax, 20);

    // Drops the styles as well as the paths.
    invoke(*this, "clear", {});
    EXPECT_EQ(canvas()->getOwnPaths().size(), 0);
    EXPECT_EQ(canvas()->getOwnFillStyles().size(), 0);

    // Another receiver draws nothing.
    SmartPtr<ASObject> plain(new ASObject(session.player));
    // Calls the natives directly on an object that has no canvas. Four numbers satisfy even
    // drawRect, so the call is not turned away for missing arguments.
    for (vantle::NativeFunction native : {ASGraphics::beginFill, ASGraphics::drawRect, ASGraphics::clear,
             ASGraphics::lineStyle, ASGraphics::moveTo})
        vantle_test::callNative(env, native, plain.get(), {numberValue(1), numberValue(1), numberValue(1), numberValue(1)});
    EXPECT_EQ(canvas()->getOwnPaths().size(), 0);
}
