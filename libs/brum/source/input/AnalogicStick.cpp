#include "brum/input/AnalogicStick.h"

namespace brum {

namespace {

// -1 low, 0 centred, 1 high; the bounds belong to the dead zone.
int Axis(float value)
{
    if (value > 0.1f)
        return 1;
    if (value < -0.1f)
        return -1;
    return 0;
}

} // namespace

int AnalogicStick::GetDirection() const
{
    // Indexed by [x + 1][y + 1].
    static const int kDirections[3][3] = {
        {5, 6, 7},  // x low: y low, centred, high
        {4, -1, 0}, // x centred
        {3, 2, 1},  // x high
    };
    return kDirections[Axis(mX) + 1][Axis(mY) + 1];
}

} // namespace brum
