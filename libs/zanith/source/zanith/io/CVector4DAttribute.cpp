/*
 * Builds a matrix whose elements 12 to 15 are the vector, so W replaces element 15.
 */
#include "zanith/io/CVector4DAttribute.h"

namespace zanith {
namespace io {

core::CMatrix4 CVector4DAttribute::getMatrix() const
{
    core::CMatrix4 matrix;
    for (unsigned i = 0; i < 4; ++i)
        matrix[12 + i] = componentFloat(i);
    return matrix;
}

} // namespace io
} // namespace zanith
