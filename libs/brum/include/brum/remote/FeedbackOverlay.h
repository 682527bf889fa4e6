#pragma once

#include <cstdint>
#include <vector>

namespace brum {

struct CoreEvent;

namespace remote {

// Shows, for a short time, a simple shape for each event that passes the remote
// controller and a coloured flash or bar for its connection status. Shapes live
// in normalised device coordinates (x and y from -1 to 1, y up) and are drawn
// through a renderer the application passes in. Main thread only.
class FeedbackOverlay
{
public:
    enum ShapeKind
    {
        SHAPE_CIRCLE = 0,
        SHAPE_CROSS = 1,
        SHAPE_POINT = 2,
        SHAPE_RECTANGLE = 3,
        SHAPE_TRIANGLE = 4,
    };

    // Any other code is white.
    enum Colour
    {
        COLOUR_GREY = 1,
        COLOUR_RED = 2,
        COLOUR_GREEN = 3,
        COLOUR_BLUE = 4,
    };

    enum PrimitiveType
    {
        PRIMITIVE_NONE = -1,
        PRIMITIVE_OUTLINE = 0,      // closed line loop
        PRIMITIVE_LINES = 1,        // separate segments, vertex pairs
        PRIMITIVE_POINTS = 2,
        PRIMITIVE_TRIANGLE_FAN = 3,
        PRIMITIVE_TRIANGLES = 5,
    };

    struct Shape
    {
        std::int32_t kind = SHAPE_CIRCLE;
        std::int32_t solid = 1;  // filled shapes and cross lines; else outlines and cross points
        float x = 0.0f;          // centre, or first corner of a rectangle
        float y = 0.0f;
        float w = 0.0f;          // radii, arm lengths or size
        float h = 0.0f;
        std::int32_t rotation = 0; // 0 to 3: quarter turns
        std::int32_t colour = COLOUR_GREY;
        float timeLeft = 0.0f;   // milliseconds
        float alpha = 1.0f;
    };

    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };

    class Renderer
    {
    public:
        virtual ~Renderer() = default;
        virtual void Begin(std::int32_t width, std::int32_t height) = 0;
        // colour is red, green, blue and alpha.
        virtual void Draw(std::int32_t type, const Vertex* vertices, std::uint32_t count,
                          const float colour[4], float rotationDegrees) = 0;
        virtual void End() = 0;
    };

    FeedbackOverlay() = default;
    FeedbackOverlay(const FeedbackOverlay&) = delete;
    FeedbackOverlay& operator=(const FeedbackOverlay&) = delete;

    void AddShape(const Shape& shape);
    // A full-screen flash (1000 ms) or a thin bar along the bottom (100 ms).
    void AddStatus(std::int32_t colour, bool thin);
    // Adds the echo shape of an event; kinds without one add nothing.
    void ShowEvent(const CoreEvent& event);
    // Draws and ages the pending shapes; without a renderer, or while the
    // window has no size, every pending shape is discarded.
    void Render(Renderer* renderer);

    const std::vector<Shape>& GetShapes() const { return mShapes; }

private:
    void SetColour(std::int32_t colour, float alpha);
    void SetRotation(std::int32_t rotation);
    void BeginPrimitive(std::int32_t type);
    void AddVertex(float x, float y, float u = 0.0f, float v = 0.0f);
    void EndPrimitive();
    void DrawShape(const Shape& shape, float fade);
    void DrawCircle(const Shape& shape);
    void DrawCross(const Shape& shape);
    void DrawPoint(const Shape& shape);
    void DrawRectangle(const Shape& shape);
    void DrawTriangle(const Shape& shape);

    std::vector<Shape> mShapes;
    float mLastRender = 0.0f;
    bool mRendered = false;
    Renderer* mRenderer = nullptr;
    float mColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mRotation = 0.0f;
    std::int32_t mPrimitive = PRIMITIVE_NONE;
    std::vector<Vertex> mVertices;
};

} // namespace remote
} // namespace brum
