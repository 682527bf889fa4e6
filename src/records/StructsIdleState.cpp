/*
 * Loads and frees the idle state's thirteen animation names, which follow the game object state's
 * fields in the stream.
 */
#include "records/StructsIdleState.h"

#include "records/RecordReader.h"
#include "records/StructsNamedAnimations.h"

namespace Structs {

IdleState::~IdleState() { FreeAnimationNames(idleAnimation, kCount); }

bool IdleState::Read(RecordReader& in)
{
    GameObjectState::Read(in);
    ReadAnimationNames(in, idleAnimation, kCount);
    return !in.IsBad();
}

} // namespace Structs
