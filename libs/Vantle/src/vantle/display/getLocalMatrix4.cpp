/*
 * Builds a character's local 4x4 matrix from its 2D one, adding depth and rotation only when its
 * extras hold a 3D placement.
 */
#include "vantle/display/getLocalMatrix4.h"

#include "vantle/display/Character.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/Quaternion.h"

namespace vantle {

void getLocalMatrix4(Character* character, Matrix4* out)
{
    out->setMatrix(character->getMatrix());
    const CharacterExtras* extras = character->findExtras();
    if (!extras || !extras->has3D)
        return;
    out->m[11] = extras->values3D[CharacterExtras::Z];
    Quaternion turn;
    turn.setAxisAngle(extras->values3D[CharacterExtras::X_ROTATION], 1.0f, 0.0f, 0.0f);
    out->rotate(turn);
    turn.setAxisAngle(extras->values3D[CharacterExtras::Y_ROTATION], 0.0f, 1.0f, 0.0f);
    out->rotate(turn);
    // Index row * 4 + 2 is the z column, so the translation in column 3 is not stretched.
    for (int row = 0; row < 3; ++row)
        out->m[row * 4 + 2] *= extras->values3D[CharacterExtras::Z_SCALE];
}

} // namespace vantle
