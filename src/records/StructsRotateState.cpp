/*
 * Loads and frees the rotation state's ten animation names; the blendPairs word is read after
 * them, as the stream stores it.
 */
#include "records/StructsRotateState.h"

#include "records/RecordReader.h"
#include "records/StructsNamedAnimations.h"

namespace Structs {

RotateState::~RotateState() { FreeAnimationNames(rotateAnimation, kCount); }

bool RotateState::Read(RecordReader& in)
{
    GameObjectState::Read(in);
    ReadAnimationNames(in, rotateAnimation, kCount);
    blendPairs = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
