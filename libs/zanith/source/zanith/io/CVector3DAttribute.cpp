/*
 * Builds a translation matrix by writing the three components over elements 12 to 14.
 */
#include "zanith/io/CVector3DAttribute.h"

namespace zanith {
namespace io {

core::CMatrix4 CVector3DAttribute::getMatrix() const
{
    core::CMatrix4 matrix;
    matrix[12] = componentFloat(0);
    matrix[13] = componentFloat(1);
    matrix[14] = componentFloat(2);
    return matrix;
}

} // namespace io
} // namespace zanith
