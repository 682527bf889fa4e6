/*
 * Gets a rotation from the stored matrix through the quaternion's assignment from a matrix.
 */
#include "zanith/io/CMatrixAttribute.h"

namespace zanith {
namespace io {

core::quaternion CMatrixAttribute::getQuaternion() const
{
    core::quaternion q;
    q = getMatrix();
    return q;
}

} // namespace io
} // namespace zanith
