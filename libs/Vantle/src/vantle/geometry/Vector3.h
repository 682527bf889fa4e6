#pragma once

namespace vantle {

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Scales to unit length when the length is above 0; answers the old length.
    float normalize();
};

} // namespace vantle
