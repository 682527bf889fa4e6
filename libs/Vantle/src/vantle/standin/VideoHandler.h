#pragma once

namespace vantle {

struct Matrix;
struct RGBA;
struct Rect;

// What holds a net stream's current picture and draws it; the video
// decoder proper implements it.
class VideoHandler
{
public:
    virtual ~VideoHandler() = default;

    // Draws the current picture over rect (movie units, before matrix),
    // tinted by color; the base draws nothing.
    virtual void display(const Matrix&, const Rect&, const RGBA&) {}
};

} // namespace vantle
