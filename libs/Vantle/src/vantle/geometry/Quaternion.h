#pragma once

namespace vantle {

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // True when the squared length is above 1e-5 and the quaternion is now
    // of unit length; otherwise it becomes (0, 0, 0, 1) and answers false.
    bool normalize();
    // A rotation of angle degrees about the axis; a degenerate axis gives
    // (0, 0, 0, 1).
    void setAxisAngle(float degrees, float axisX, float axisY, float axisZ);
};

} // namespace vantle
