/*
 * Loads a state record with a fixed set of names and two integer options. Shared helpers read and
 * free the names, both using kCount.
 */
#include "records/StructsDirectionalBlendState.h"

#include "records/RecordReader.h"
#include "records/StructsNamedAnimations.h"

namespace Structs {

DirectionalBlendState::~DirectionalBlendState() { FreeAnimationNames(directionAnimation, kCount); }

bool DirectionalBlendState::Read(RecordReader& in)
{
    GameObjectState::Read(in);
    ReadAnimationNames(in, directionAnimation, kCount);
    blendNeighbours = in.ReadInt();
    noCrossBlend = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
