#pragma once

// Angle arithmetic that every floor shares: wrapping an angle into one turn
// and the shortest signed turn from one angle to another.
class Angles
{
public:
    // v in [0, full): a negative value goes up by whole turns, a value of a
    // turn or more down by whole turns. A whole negative turn lands on full
    // itself, which the deltas still handle.
    static float Wrap(float v, float full);
    // The shortest signed turn from a to b, in a turn of `full` whose half is
    // `half`.
    static float Delta(float a, float b, float full, float half);
    // The same in radians and in degrees.
    static float DeltaRadians(float a, float b);
    static float DeltaDegrees(float a, float b);
};
