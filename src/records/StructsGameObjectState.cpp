/*
 * Loads the fields common to the object states and frees the three strings among them.
 */
#include "records/StructsGameObjectState.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

GameObjectState::~GameObjectState()
{
    CustomFree(actionTarget);
    CustomFree(secondaryAnimation);
    CustomFree(animation);
}

bool GameObjectState::Read(RecordReader& in)
{
    // The base's fields come first in the stream; a failure there still shows in the final check.
    SA_State::Read(in);
    animation = in.ReadString();
    animationSpeed = in.ReadInt();
    blendTime = in.ReadInt();
    actionParam = in.ReadInt();
    action = in.ReadInt();
    secondaryAnimation = in.ReadString();
    actionTarget = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
