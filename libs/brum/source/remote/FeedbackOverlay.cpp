#include "brum/remote/FeedbackOverlay.h"

#include "brum/App.h"
#include "brum/Clock.h"
#include "brum/CoreEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brum {
namespace remote {

namespace {

constexpr float kPi = 3.14159265358979323846f;

void WindowSize(std::int32_t& width, std::int32_t& height)
{
    width = 0;
    height = 0;
    if (App* app = App::GetInstance())
        app->GetWindowSize(width, height);
}

// A size of s along the shorter window side and the matching size along the
// longer one, so circles stay round on screen.
void SetAspectSize(FeedbackOverlay::Shape& shape, float s)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    WindowSize(width, height);
    shape.w = s;
    shape.h = s;
    if (width <= 0 || height <= 0)
        return;
    if (width > height)
        shape.w = s * static_cast<float>(height) / static_cast<float>(width);
    else
        shape.h = s * static_cast<float>(width) / static_cast<float>(height);
}

// A packed event position to device coordinates (y up).
void SetNormalisedPosition(FeedbackOverlay::Shape& shape, const EventPosition& position)
{
    const std::uint32_t packed = static_cast<std::uint16_t>(position.x) |
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(position.y)) << 16);
    App::Point fraction;
    if (App* app = App::GetInstance())
        fraction = app->EventToNormalizedWindowPosition(packed);
    shape.x = 2.0f * fraction.x - 1.0f;
    shape.y = 1.0f - 2.0f * fraction.y;
}

template <typename Record>
const Record& FeedbackOverlayAs(const CoreEvent& event)
{
    return static_cast<const Record&>(event);
}

} // namespace

void FeedbackOverlay::AddShape(const Shape& shape)
{
    mShapes.push_back(shape);
}

void FeedbackOverlay::AddStatus(std::int32_t colour, bool thin)
{
    Shape shape;
    shape.kind = SHAPE_RECTANGLE;
    shape.solid = 1;
    shape.x = -1.0f;
    shape.y = -1.0f;
    shape.w = 2.0f;
    shape.h = thin ? 0.1f : 2.0f;
    shape.rotation = 0;
    shape.colour = colour;
    shape.timeLeft = thin ? 100.0f : 1000.0f;
    shape.alpha = 1.0f;
    AddShape(shape);
}

void FeedbackOverlay::ShowEvent(const CoreEvent& event)
{
    Shape shape;
    shape.solid = (event.flags & EVENT_FLAG_EXTERNAL) ? 0 : 1;
    shape.rotation = 0;
    shape.colour = COLOUR_GREY;
    shape.timeLeft = 1000.0f;
    shape.alpha = 1.0f;

    switch (event.type) {
    case IET_KEY_PRESSED:
    case IET_KEY_RELEASED: {
        const std::uint32_t key = FeedbackOverlayAs<KeyEvent>(event).keyCode;
        shape.kind = SHAPE_CIRCLE;
        shape.x = -1.0f + static_cast<float>((key % 18) + 1) * 0.1f;
        shape.y = -0.6f + static_cast<float>(key / 18) * 0.2f;
        SetAspectSize(shape, 0.1f);
        shape.timeLeft = 500.0f;
        shape.colour = event.type == IET_KEY_PRESSED ? COLOUR_RED : COLOUR_BLUE;
        break;
    }
    case IET_TOUCHPAD_BEGAN:
    case IET_TOUCHPAD_MOVED:
    case IET_TOUCHPAD_ENDED:
        shape.kind = SHAPE_CIRCLE;
        SetNormalisedPosition(shape, FeedbackOverlayAs<TouchEvent>(event).position);
        SetAspectSize(shape, 0.03f);
        shape.timeLeft = 250.0f;
        shape.colour = event.type == IET_TOUCHPAD_BEGAN ? COLOUR_RED
            : event.type == IET_TOUCHPAD_MOVED          ? COLOUR_GREEN
                                                        : COLOUR_BLUE;
        break;
    case IET_MOUSE_BTN_DOWN:
    case IET_MOUSE_BTN_UP:
    case IET_MOUSE_MOVED:
    case IET_MOUSE_WHEEL: {
        const MouseEvent& mouse = FeedbackOverlayAs<MouseEvent>(event);
        shape.kind = SHAPE_CROSS;
        SetNormalisedPosition(shape, mouse.position);
        SetAspectSize(shape, 0.03f);
        shape.timeLeft = 250.0f;
        const bool sideButton = mouse.button == 3 || mouse.button == 4;
        if (event.type == IET_MOUSE_BTN_DOWN)
            shape.colour = sideButton ? COLOUR_GREY : COLOUR_RED;
        else if (event.type == IET_MOUSE_BTN_UP)
            shape.colour = sideButton ? COLOUR_GREY : COLOUR_BLUE;
        else if (event.type == IET_MOUSE_MOVED)
            shape.colour = COLOUR_GREEN;
        break;
    }
    case AET_ORIENTATION: {
        const std::int32_t value = FeedbackOverlayAs<AppEvent>(event).value;
        shape.kind = SHAPE_TRIANGLE;
        shape.x = 0.0f;
        shape.y = 0.7f;
        shape.w = 0.2f;
        shape.h = 0.2f;
        shape.rotation = value == 2 ? 1 : value == 3 ? 3 : value == 1 ? 2 : 0;
        break;
    }
    case AET_SYSTEM: {
        const std::int32_t value = FeedbackOverlayAs<AppEvent>(event).value;
        shape.kind = SHAPE_RECTANGLE;
        shape.x = -1.0f + static_cast<float>(value + 1) * 0.2f;
        shape.y = -0.8f;
        SetAspectSize(shape, 0.1f);
        shape.colour = value % 5;
        break;
    }
    default:
        return;
    }
    AddShape(shape);
}

void FeedbackOverlay::Render(Renderer* renderer)
{
    App* app = App::GetInstance();
    std::int32_t width = 0;
    std::int32_t height = 0;
    WindowSize(width, height);

    if (static_cast<std::int64_t>(width) * height != 0 && renderer) {
        mRenderer = renderer;
        renderer->Begin(width, height);
        const float now = static_cast<float>(static_cast<double>(GetMicroseconds()) * 0.001);
        const float elapsed = mRendered ? now - mLastRender : 0.0f;
        mLastRender = now;
        mRendered = true;

        for (Shape& shape : mShapes) {
            const float fade = std::sqrt(std::min(0.002f * shape.timeLeft, 1.0f));
            DrawShape(shape, fade);
            shape.timeLeft -= elapsed;
        }
        mShapes.erase(std::remove_if(mShapes.begin(), mShapes.end(),
                          [](const Shape& shape) { return shape.timeLeft <= 0.0f; }),
            mShapes.end());

        renderer->End();
        mRenderer = nullptr;
        app->SwapBuffers(0);
    } else {
        mShapes.clear();
    }

    // A second screen shows whether echoes are pending.
    if (app && app->HasScreen(1) && renderer) {
        mRenderer = renderer;
        renderer->Begin(width, height);
        Shape shape;
        shape.kind = SHAPE_RECTANGLE;
        shape.x = -0.25f;
        shape.y = -0.25f;
        shape.w = 0.5f;
        shape.h = 0.5f;
        shape.colour = mShapes.empty() ? COLOUR_GREEN : COLOUR_RED;
        DrawShape(shape, 1.0f);
        renderer->End();
        mRenderer = nullptr;
        app->SwapBuffers(1);
    }
}

void FeedbackOverlay::SetColour(std::int32_t colour, float alpha)
{
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    switch (colour) {
    case COLOUR_GREY:
        red = green = blue = 0.5f;
        break;
    case COLOUR_RED:
        green = blue = 0.0f;
        break;
    case COLOUR_GREEN:
        red = blue = 0.0f;
        break;
    case COLOUR_BLUE:
        red = green = 0.0f;
        break;
    default:
        break;
    }
    mColour[0] = red;
    mColour[1] = green;
    mColour[2] = blue;
    mColour[3] = alpha;
}

void FeedbackOverlay::SetRotation(std::int32_t rotation)
{
    mRotation = static_cast<float>(rotation) * 90.0f;
}

void FeedbackOverlay::BeginPrimitive(std::int32_t type)
{
    if (mPrimitive != PRIMITIVE_NONE)
        return;
    mPrimitive = type;
    mVertices.clear();
}

void FeedbackOverlay::AddVertex(float x, float y, float u, float v)
{
    if (mPrimitive == PRIMITIVE_NONE)
        return;
    mVertices.push_back(Vertex{x, y, u, v});
}

void FeedbackOverlay::EndPrimitive()
{
    if (mPrimitive == PRIMITIVE_NONE)
        return;
    if (mRenderer)
        mRenderer->Draw(mPrimitive, mVertices.data(), static_cast<std::uint32_t>(mVertices.size()), mColour,
            mRotation);
    mPrimitive = PRIMITIVE_NONE;
}

void FeedbackOverlay::DrawShape(const Shape& shape, float fade)
{
    SetColour(shape.colour, shape.alpha * fade);
    SetRotation(shape.rotation);
    switch (shape.kind) {
    case SHAPE_CIRCLE:
        DrawCircle(shape);
        break;
    case SHAPE_CROSS:
        DrawCross(shape);
        break;
    case SHAPE_POINT:
        DrawPoint(shape);
        break;
    case SHAPE_RECTANGLE:
        DrawRectangle(shape);
        break;
    case SHAPE_TRIANGLE:
        DrawTriangle(shape);
        break;
    default:
        break;
    }
}

void FeedbackOverlay::DrawCircle(const Shape& shape)
{
    int rimPoints = 16;
    if (shape.solid) {
        BeginPrimitive(PRIMITIVE_TRIANGLE_FAN);
        AddVertex(shape.x, shape.y);
        rimPoints = 17;
    } else {
        BeginPrimitive(PRIMITIVE_OUTLINE);
    }
    for (int k = 0; k < rimPoints; ++k) {
        const float angle = static_cast<float>(k) * kPi / 8.0f;
        AddVertex(shape.x + std::cos(angle) * shape.w, shape.y + std::sin(angle) * shape.h);
    }
    EndPrimitive();
}

void FeedbackOverlay::DrawCross(const Shape& shape)
{
    if (shape.solid) {
        BeginPrimitive(PRIMITIVE_LINES);
    } else {
        BeginPrimitive(PRIMITIVE_POINTS);
        AddVertex(shape.x, shape.y);
    }
    AddVertex(shape.x - shape.w, shape.y);
    AddVertex(shape.x + shape.w, shape.y);
    AddVertex(shape.x, shape.y - shape.h);
    AddVertex(shape.x, shape.y + shape.h);
    EndPrimitive();
}

void FeedbackOverlay::DrawPoint(const Shape& shape)
{
    BeginPrimitive(PRIMITIVE_POINTS);
    AddVertex(shape.x, shape.y);
    EndPrimitive();
}

void FeedbackOverlay::DrawRectangle(const Shape& shape)
{
    BeginPrimitive(shape.solid ? PRIMITIVE_TRIANGLE_FAN : PRIMITIVE_OUTLINE);
    AddVertex(shape.x, shape.y, 0.0f, 0.0f);
    AddVertex(shape.x + shape.w, shape.y, 1.0f, 0.0f);
    AddVertex(shape.x + shape.w, shape.y + shape.h, 1.0f, 1.0f);
    AddVertex(shape.x, shape.y + shape.h, 0.0f, 1.0f);
    EndPrimitive();
}

void FeedbackOverlay::DrawTriangle(const Shape& shape)
{
    BeginPrimitive(shape.solid ? PRIMITIVE_TRIANGLES : PRIMITIVE_OUTLINE);
    AddVertex(shape.x - shape.w / 2.0f, shape.y - shape.h / 2.0f);
    AddVertex(shape.x + shape.w / 2.0f, shape.y - shape.h / 2.0f);
    AddVertex(shape.x, shape.y + shape.h / 2.0f);
    EndPrimitive();
}

} // namespace remote
} // namespace brum
