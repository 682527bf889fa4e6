#pragma once

#include "vantle/geometry/Matrix.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A script flash.geom.Matrix, as far as display objects read and write one:
// the 2x3 matrix it holds. Its script members are not built yet.
class ASMatrix : public ASObject
{
public:
    ASMatrix(Player* player, const Matrix& value)
        : ASObject(player)
        , matrix(value)
    {
    }
    bool is(int classId) const override { return classId == CLASS_MATRIX || ASObject::is(classId); }

    Matrix matrix;
};

} // namespace vantle
