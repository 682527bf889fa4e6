/*
 * Drives a FeedbackOverlay with events, status calls and hand-made shapes, then checks the shapes
 * it keeps and the primitives it hands to a renderer. The event and status tests stop at the shape
 * list, while the render tests call Render and read the recorded draw calls, the swap count and
 * the time each shape has left. Positions run from -1 to 1 with y pointing up, and the window size
 * set by the fixture decides how pixels and round shapes map onto them. Shapes are added before
 * Render, since a render both draws and ages the list.
 */
#include "brum/remote/FeedbackOverlay.h"

#include "TestApp.h"
#include "brum/CoreEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using brum::remote::FeedbackOverlay;
using Shape = FeedbackOverlay::Shape;

// Keeps every primitive it is asked to draw.
class RecordingRenderer : public FeedbackOverlay::Renderer
{
public:
    // One Draw call, with the vertices copied into a vector so that a test can still read them
    // after Render has returned.
    struct Primitive
    {
        std::int32_t type;
        std::vector<FeedbackOverlay::Vertex> vertices;
        float colour[4];
        float rotation;
    };

    void Begin(std::int32_t width, std::int32_t height) override
    {
        ++begins;
        beginWidth = width;
        beginHeight = height;
    }
    void Draw(std::int32_t type, const FeedbackOverlay::Vertex* vertices, std::uint32_t count,
              const float colour[4], float rotation) override
    {
        // The colour is copied element by element because an array parameter is really a pointer
        // and cannot initialise an array member.
        Primitive primitive{type, std::vector<FeedbackOverlay::Vertex>(vertices, vertices + count),
                            {colour[0], colour[1], colour[2], colour[3]}, rotation};
        primitives.push_back(primitive);
    }
    void End() override { ++ends; }

    // Begin and End are counted apart, so a frame that is opened but not closed shows up, as does
    // a frame that should not have started.
    int begins = 0;
    int ends = 0;
    std::int32_t beginWidth = 0;
    std::int32_t beginHeight = 0;
    std::vector<Primitive> primitives;
};

class FeedbackOverlayTest : public ::testing::Test
{
protected:
    // The assignment inside the initialiser keeps a pointer to the implementation the framework is
    // built on, through which tests read the swap count. The pointer is declared before framework
    // and has no initialiser of its own, so nothing overwrites it afterwards.
    FeedbackOverlayTest() : framework(impl = new brumtest::RecordingImpl()) {}

    // The expected numbers depend on this size: pixel (320, 240) is the centre, and 480 / 640
    // gives the 0.75 that widths are multiplied by.
    void SetUp() override { framework.app.SetWindowSize(640, 480); }

    static brum::KeyEvent Key(std::uint16_t type, std::uint32_t code, std::uint16_t flags = 0)
    {
        brum::KeyEvent event;
        event.type = type;
        event.flags = flags;
        event.keyCode = code;
        return event;
    }

    static brum::TouchEvent Touch(std::uint16_t type, std::int16_t x, std::int16_t y)
    {
        brum::TouchEvent event;
        event.type = type;
        event.position.x = x;
        event.position.y = y;
        return event;
    }

    // Button -1 is passed for moves and wheel turns, which concern no button.
    static brum::MouseEvent Mouse(std::uint16_t type, std::int32_t button, std::int16_t x, std::int16_t y)
    {
        brum::MouseEvent event;
        event.type = type;
        event.button = button;
        event.position.x = x;
        event.position.y = y;
        return event;
    }

    static brum::AppEvent Application(std::uint16_t type, std::int32_t value)
    {
        brum::AppEvent event;
        event.type = type;
        event.value = value;
        return event;
    }

    // Members are built in this order and destroyed in reverse, so the framework exists for the
    // whole life of the overlay.
    brumtest::RecordingImpl* impl;
    brumtest::Framework framework;
    FeedbackOverlay overlay;
};

// Keys lie on a grid of 18 columns: code 40 is 2 * 18 + 4, so it lands in row 2, column 4, at x =
// -1 + 5 * 0.1 and y = -0.6 + 2 * 0.2. Pixels map to x = 2 * px / 640 - 1 and y = 1 - 2 * py /
// 480, so (160, 120) becomes (-0.5, 0.5). Orientation values 0, 1, 2 and 3 turn into rotations 0,
// 2, 1 and 3, which are not in numeric order.
TEST_F(FeedbackOverlayTest, EchoShapesFollowTheEventKind)
{
    // 640 x 480: a size s is s along the shorter (vertical) side and s * 0.75
    // along the longer one, so circles stay round on screen.
    struct Case
    {
        const char* what;
        brum::EventSlot event;
        Shape expected;
    };
    // Copies the raw bytes of a record into a slot, so that events of different types fit in one
    // table. The record must be trivially copyable and no larger than the slot.
    auto slot = [](const auto& record) {
        brum::EventSlot slot;
        std::memcpy(slot.bytes, &record, sizeof(record));
        return slot;
    };
    using O = FeedbackOverlay;
    // The expected shapes list kind, solid, x, y, w, h, rotation, colour, time left and alpha in
    // that order, so a new field in the middle of Shape would shift the values here.
    const Case cases[] = {
        {"key 0 pressed", slot(Key(brum::IET_KEY_PRESSED, 0)),
         {O::SHAPE_CIRCLE, 1, -0.9f, -0.6f, 0.075f, 0.1f, 0, O::COLOUR_RED, 500, 1}},
        {"key 40 released", slot(Key(brum::IET_KEY_RELEASED, 40)),
         {O::SHAPE_CIRCLE, 1, -1.0f + 5 * 0.1f, -0.6f + 2 * 0.2f, 0.075f, 0.1f, 0, O::COLOUR_BLUE, 500, 1}},
        {"external key", slot(Key(brum::IET_KEY_PRESSED, 17, brum::EVENT_FLAG_EXTERNAL)),
         {O::SHAPE_CIRCLE, 0, -1.0f + 18 * 0.1f, -0.6f, 0.075f, 0.1f, 0, O::COLOUR_RED, 500, 1}},
        {"touch began at the centre", slot(Touch(brum::IET_TOUCHPAD_BEGAN, 320, 240)),
         {O::SHAPE_CIRCLE, 1, 0.0f, 0.0f, 0.0225f, 0.03f, 0, O::COLOUR_RED, 250, 1}},
        {"touch moved top left", slot(Touch(brum::IET_TOUCHPAD_MOVED, 0, 0)),
         {O::SHAPE_CIRCLE, 1, -1.0f, 1.0f, 0.0225f, 0.03f, 0, O::COLOUR_GREEN, 250, 1}},
        {"touch ended", slot(Touch(brum::IET_TOUCHPAD_ENDED, 640, 480)),
         {O::SHAPE_CIRCLE, 1, 1.0f, -1.0f, 0.0225f, 0.03f, 0, O::COLOUR_BLUE, 250, 1}},
        {"mouse down", slot(Mouse(brum::IET_MOUSE_BTN_DOWN, 0, 160, 120)),
         {O::SHAPE_CROSS, 1, -0.5f, 0.5f, 0.0225f, 0.03f, 0, O::COLOUR_RED, 250, 1}},
        {"side button down", slot(Mouse(brum::IET_MOUSE_BTN_DOWN, 3, 160, 120)),
         {O::SHAPE_CROSS, 1, -0.5f, 0.5f, 0.0225f, 0.03f, 0, O::COLOUR_GREY, 250, 1}},
        {"mouse up", slot(Mouse(brum::IET_MOUSE_BTN_UP, 1, 160, 120)),
         {O::SHAPE_CROSS, 1, -0.5f, 0.5f, 0.0225f, 0.03f, 0, O::COLOUR_BLUE, 250, 1}},
        {"side button up", slot(Mouse(brum::IET_MOUSE_BTN_UP, 4, 160, 120)),
         {O::SHAPE_CROSS, 1, -0.5f, 0.5f, 0.0225f, 0.03f, 0, O::COLOUR_GREY, 250, 1}},
        {"mouse moved", slot(Mouse(brum::IET_MOUSE_MOVED, -1, 160, 120)),
         {O::SHAPE_CROSS, 1, -0.5f, 0.5f, 0.0225f, 0.03f, 0, O::COLOUR_GREEN, 250, 1}},
        {"mouse wheel", slot(Mouse(brum::IET_MOUSE_WHEEL, -1, 160, 120)),
         {O::SHAPE_CROSS, 1, -0.5f, 0.5f, 0.0225f, 0.03f, 0, O::COLOUR_GREY, 250, 1}},
        {"orientation 2", slot(Application(brum::AET_ORIENTATION, 2)),
         {O::SHAPE_TRIANGLE, 1, 0.0f, 0.7f, 0.2f, 0.2f, 1, O::COLOUR_GREY, 1000, 1}},
        {"orientation 3", slot(Application(brum::AET_ORIENTATION, 3)),
         {O::SHAPE_TRIANGLE, 1, 0.0f, 0.7f, 0.2f, 0.2f, 3, O::COLOUR_GREY, 1000, 1}},
        {"orientation 1", slot(Application(brum::AET_ORIENTATION, 1)),
         {O::SHAPE_TRIANGLE, 1, 0.0f, 0.7f, 0.2f, 0.2f, 2, O::COLOUR_GREY, 1000, 1}},
        {"orientation 0", slot(Application(brum::AET_ORIENTATION, 0)),
         {O::SHAPE_TRIANGLE, 1, 0.0f, 0.7f, 0.2f, 0.2f, 0, O::COLOUR_GREY, 1000, 1}},
        {"system 2", slot(Application(brum::AET_SYSTEM, 2)),
         {O::SHAPE_RECTANGLE, 1, -1.0f + 3 * 0.2f, -0.8f, 0.075f, 0.1f, 0, 2, 1000, 1}},
        {"system 7", slot(Application(brum::AET_SYSTEM, 7)),
         {O::SHAPE_RECTANGLE, 1, -1.0f + 8 * 0.2f, -0.8f, 0.075f, 0.1f, 0, 2, 1000, 1}},
    };
    for (const Case& c : cases) {
        // A new overlay for each case keeps earlier echoes out of the list, so index 0 is the
        // shape of this event.
        FeedbackOverlay fresh;
        fresh.ShowEvent(c.event.Get());
        // This has to be an ASSERT, because the next line would read past the end of an empty
        // list.
        ASSERT_EQ(fresh.GetShapes().size(), 1u) << c.what;
        const Shape& shape = fresh.GetShapes()[0];
        EXPECT_EQ(shape.kind, c.expected.kind) << c.what;
        EXPECT_EQ(shape.solid, c.expected.solid) << c.what;
        // Positions are float sums such as -1.0f + 5 * 0.1f, which need not match to the last bit.
        EXPECT_NEAR(shape.x, c.expected.x, 1e-5) << c.what;
        EXPECT_NEAR(shape.y, c.expected.y, 1e-5) << c.what;
        EXPECT_NEAR(shape.w, c.expected.w, 1e-6) << c.what;
        EXPECT_NEAR(shape.h, c.expected.h, 1e-6) << c.what;
        EXPECT_EQ(shape.rotation, c.expected.rotation) << c.what;
        EXPECT_EQ(shape.colour, c.expected.colour) << c.what;
        EXPECT_EQ(shape.timeLeft, c.expected.timeLeft) << c.what;
        EXPECT_EQ(shape.alpha, 1.0f) << c.what;
    }

    // Kinds without an echo add nothing.
    brum::GamepadButtonEvent button;
    button.type = brum::IET_GAMEPAD_BUTTON_PRESSED;
    overlay.ShowEvent(button);
    brum::CoreEvent user;
    user.type = 1000;
    overlay.ShowEvent(user);
    EXPECT_TRUE(overlay.GetShapes().empty());
}

// The second argument picks the thin bar. The flash starts at (-1, -1) and is 2 by 2, so it covers
// the whole window for 1000 ms, while the bar keeps the full width but is only 0.1 high, lies
// along the bottom edge and lasts 100 ms.
TEST_F(FeedbackOverlayTest, StatusIsAFlashOrAThinBar)
{
    overlay.AddStatus(FeedbackOverlay::COLOUR_GREEN, false);
    overlay.AddStatus(FeedbackOverlay::COLOUR_BLUE, true);
    ASSERT_EQ(overlay.GetShapes().size(), 2u);
    const Shape& flash = overlay.GetShapes()[0];
    const Shape& bar = overlay.GetShapes()[1];
    EXPECT_EQ(flash.kind, FeedbackOverlay::SHAPE_RECTANGLE);
    EXPECT_EQ((std::vector<float>{flash.x, flash.y, flash.w, flash.h, flash.timeLeft}),
              (std::vector<float>{-1, -1, 2, 2, 1000}));
    EXPECT_EQ((std::vector<float>{bar.x, bar.y, bar.w, bar.h, bar.timeLeft}),
              (std::vector<float>{-1, -1, 2, 0.1f, 100}));
    EXPECT_EQ(bar.solid, 1);
    EXPECT_EQ(bar.colour, FeedbackOverlay::COLOUR_BLUE);
}

// The fade is the square root of timeLeft / 500, capped at 1. With 125 left that is sqrt(0.25) =
// 0.5, so a shape with alpha 0.8 is drawn with 0.4, while 600 and 500 both give the full 0.8.
TEST_F(FeedbackOverlayTest, FirstRenderFadesByTimeLeftWithoutAgeing)
{
    const float timesLeft[] = {600, 500, 250, 125};
    const float fades[] = {1.0f, 1.0f, std::sqrt(0.5f), 0.5f};
    for (float timeLeft : timesLeft) {
        Shape shape;
        shape.kind = FeedbackOverlay::SHAPE_POINT;
        shape.colour = FeedbackOverlay::COLOUR_GREEN;
        shape.alpha = 0.8f;
        shape.timeLeft = timeLeft;
        overlay.AddShape(shape);
    }
    RecordingRenderer renderer;
    overlay.Render(&renderer);

    EXPECT_EQ(renderer.begins, 1);
    EXPECT_EQ(renderer.ends, 1);
    EXPECT_EQ(renderer.beginWidth, 640);
    EXPECT_EQ(renderer.beginHeight, 480);
    EXPECT_EQ(impl->swaps, 1);
    ASSERT_EQ(renderer.primitives.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& colour = renderer.primitives[i].colour;
        // Only the alpha fades. Red, green and blue must arrive unchanged, so they are compared
        // exactly.
        EXPECT_EQ((std::vector<float>{colour[0], colour[1], colour[2]}), (std::vector<float>{0, 1, 0}));
        EXPECT_NEAR(colour[3], 0.8f * fades[i], 1e-5) << timesLeft[i];
    }
    ASSERT_EQ(overlay.GetShapes().size(), 4u);
    EXPECT_EQ(overlay.GetShapes()[3].timeLeft, 125.0f) << "the first render ages nothing";
}

// The first render takes no time off, so the 1 ms shape survives it. The 20 ms sleep then outlasts
// that shape in the second render, which still draws it before dropping it: two shapes in two
// renders make four primitives.
TEST_F(FeedbackOverlayTest, LaterRendersAgeShapesUntilTheyExpire)
{
    Shape brief;
    brief.kind = FeedbackOverlay::SHAPE_POINT;
    brief.timeLeft = 1.0f;
    overlay.AddShape(brief);
    Shape lasting = brief;
    // A minute is far more than the test takes, so this shape remains to show how much time was
    // taken off.
    lasting.timeLeft = 60000.0f;
    overlay.AddShape(lasting);

    RecordingRenderer renderer;
    // The clock starts before the first render and is read again after the second, so the measured
    // time covers the whole interval the overlay can have seen.
    const auto start = std::chrono::steady_clock::now();
    overlay.Render(&renderer);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    overlay.Render(&renderer);
    const float waited =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();

    ASSERT_EQ(overlay.GetShapes().size(), 1u) << "the expired shape is gone";
    const float aged = 60000.0f - overlay.GetShapes()[0].timeLeft;
    // The bounds leave 1 ms below the sleep and 5 ms above the measured time, so a small
    // difference between two clocks does not fail the test.
    EXPECT_GE(aged, 19.0f);
    EXPECT_LE(aged, waited + 5.0f);
    EXPECT_EQ(renderer.primitives.size(), 4u) << "each shape was drawn once per render";
}

// Shapes that cannot be drawn are dropped rather than kept, so they do not pile up and appear all
// at once when drawing becomes possible again.
TEST_F(FeedbackOverlayTest, RenderWithoutRendererOrWindowDiscardsEverything)
{
    overlay.AddStatus(FeedbackOverlay::COLOUR_RED, false);
    overlay.Render(nullptr);
    EXPECT_TRUE(overlay.GetShapes().empty());
    EXPECT_EQ(impl->swaps, 0);

    // A zero width alone is enough to stop drawing, even with a valid height. Each test builds its
    // own framework, so the size need not be put back.
    framework.app.SetWindowSize(0, 480);
    overlay.AddStatus(FeedbackOverlay::COLOUR_RED, false);
    RecordingRenderer renderer;
    overlay.Render(&renderer);
    EXPECT_TRUE(overlay.GetShapes().empty());
    EXPECT_EQ(renderer.begins, 0);
    EXPECT_TRUE(renderer.primitives.empty());
}

TEST_F(FeedbackOverlayTest, EachShapeKindDrawsOnePrimitive)
{
    // The meaning of w and h depends on the kind. For a cross they are distances from the centre:
    // 1 - 4 = -3 and 1 + 4 = 5. A rectangle starts at (x, y) and ends at (1 + 4, 2 + 6) = (5, 8).
    // A triangle is centred and takes half of each: 1 - 2 = -1 to 1 + 2 = 3 across, and 2 - 3 = -1
    // to 2 + 3 = 5 upwards. An unfilled circle has 16 points, as its outline needs neither centre
    // nor closing point.
    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t solid;
        std::int32_t type;
        std::vector<FeedbackOverlay::Vertex> vertices; // empty: only the count is checked
        std::size_t count;
    };
    using O = FeedbackOverlay;
    // Centre (1, 2), w 4, h 6.
    const Case cases[] = {
        {"filled circle", O::SHAPE_CIRCLE, 1, O::PRIMITIVE_TRIANGLE_FAN, {}, 18},
        {"circle outline", O::SHAPE_CIRCLE, 0, O::PRIMITIVE_OUTLINE, {}, 16},
        {"cross lines", O::SHAPE_CROSS, 1, O::PRIMITIVE_LINES, {{-3, 2}, {5, 2}, {1, -4}, {1, 8}}, 4},
        {"cross points", O::SHAPE_CROSS, 0, O::PRIMITIVE_POINTS, {{1, 2}, {-3, 2}, {5, 2}, {1, -4}, {1, 8}}, 5},
        {"point", O::SHAPE_POINT, 1, O::PRIMITIVE_POINTS, {{1, 2}}, 1},
        {"filled rectangle", O::SHAPE_RECTANGLE, 1, O::PRIMITIVE_TRIANGLE_FAN,
         {{1, 2, 0, 0}, {5, 2, 1, 0}, {5, 8, 1, 1}, {1, 8, 0, 1}}, 4},
        {"rectangle outline", O::SHAPE_RECTANGLE, 0, O::PRIMITIVE_OUTLINE,
         {{1, 2, 0, 0}, {5, 2, 1, 0}, {5, 8, 1, 1}, {1, 8, 0, 1}}, 4},
        {"filled triangle", O::SHAPE_TRIANGLE, 1, O::PRIMITIVE_TRIANGLES, {{-1, -1}, {3, -1}, {1, 5}}, 3},
        {"triangle outline", O::SHAPE_TRIANGLE, 0, O::PRIMITIVE_OUTLINE, {{-1, -1}, {3, -1}, {1, 5}}, 3},
    };
    for (const Case& c : cases) {
        FeedbackOverlay fresh;
        Shape shape;
        shape.kind = c.kind;
        shape.solid = c.solid;
        shape.x = 1;
        shape.y = 2;
        shape.w = 4;
        shape.h = 6;
        // Rotation counts quarter turns, so 3 must reach the renderer as 3 * 90 = 270 degrees. The
        // vertices are passed on unrotated.
        shape.rotation = 3;
        shape.timeLeft = 1000;
        fresh.AddShape(shape);
        RecordingRenderer renderer;
        fresh.Render(&renderer);
        ASSERT_EQ(renderer.primitives.size(), 1u) << c.what;
        const auto& primitive = renderer.primitives[0];
        EXPECT_EQ(primitive.type, c.type) << c.what;
        EXPECT_EQ(primitive.rotation, 270.0f) << c.what;
        // The loop below indexes the drawn vertices by the length of the expected list, so a short
        // primitive has to end the test here.
        ASSERT_EQ(primitive.vertices.size(), c.count) << c.what;
        for (std::size_t i = 0; i < c.vertices.size(); ++i) {
            EXPECT_FLOAT_EQ(primitive.vertices[i].x, c.vertices[i].x) << c.what << ' ' << i;
            EXPECT_FLOAT_EQ(primitive.vertices[i].y, c.vertices[i].y) << c.what << ' ' << i;
            // Only the rectangles list texture coordinates. For the other kinds the drawn vertices
            // must carry the default values of u and v.
            EXPECT_EQ(primitive.vertices[i].u, c.vertices[i].u) << c.what << ' ' << i;
            EXPECT_EQ(primitive.vertices[i].v, c.vertices[i].v) << c.what << ' ' << i;
        }
    }

    // The filled circle is its centre and 17 rim points, the last closing the
    // fan where the first began.
    FeedbackOverlay circle;
    Shape shape;
    shape.kind = FeedbackOverlay::SHAPE_CIRCLE;
    // Different radii show that w is applied to x and h to y. Rim point i lies at (i - 1) * 22.5
    // degrees, so index 1 is at x = 1 and index 5, a quarter turn on, is at y = 2.
    shape.w = 1;
    shape.h = 2;
    shape.timeLeft = 1000;
    circle.AddShape(shape);
    RecordingRenderer renderer;
    circle.Render(&renderer);
    const auto& fan = renderer.primitives.at(0).vertices;
    EXPECT_FLOAT_EQ(fan[0].x, 0.0f);
    EXPECT_FLOAT_EQ(fan[1].x, 1.0f);
    EXPECT_NEAR(fan[5].y, 2.0f, 1e-6) << "a quarter turn is four rim points on";
    EXPECT_NEAR(fan[17].x, fan[1].x, 1e-6);
    // The sine of a full turn is not exactly zero in float, and the error is scaled by h, so the y
    // check allows more than the x check.
    EXPECT_NEAR(fan[17].y, fan[1].y, 1e-5);
}

} // namespace
