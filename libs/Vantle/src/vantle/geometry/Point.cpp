/*
 * Computes a point's distance from the origin by Pythagoras: (3, 4) gives 5.
 */
#include "vantle/geometry/Point.h"

#include <cmath>

namespace vantle {

float Point::length() const
{
    return std::sqrt(x * x + y * y);
}

} // namespace vantle
