#pragma once

namespace brum {

class AnalogicStick
{
public:
    void Set(float x, float y)
    {
        mX = x;
        mY = y;
    }
    float GetX() const { return mX; }
    float GetY() const { return mY; }

    // One of eight directions counted clockwise from positive y (0 up, 2
    // right, 4 down, 6 left), or -1 inside the dead zone of 0.1 per axis.
    int GetDirection() const;

private:
    float mX = 0.0f;
    float mY = 0.0f;
};

} // namespace brum
