/*
 * Routes the heap storage of the snapshot class through CustomAlloc and CustomFree and leaves its
 * behaviour to the engine's base class.
 */
#include "level/CustomSceneNodeAnimatorSnapShot.h"

#include <new>

#include "Memory/CustomAlloc.h"

CustomSceneNodeAnimatorSnapShot::CustomSceneNodeAnimatorSnapShot(
    const boost::intrusive_ptr<zanith::collada::CAnimationSet>& set)
    : CSceneNodeAnimatorSnapShot(set)
{
}

CustomSceneNodeAnimatorSnapShot::~CustomSceneNodeAnimatorSnapShot() = default;

void* CustomSceneNodeAnimatorSnapShot::operator new(std::size_t size)
{
    if (void* block = CustomAlloc(size))
        return block;
    // A throwing operator new may not return null, so a failed allocation has to leave as an
    // exception.
    throw std::bad_alloc();
}

void CustomSceneNodeAnimatorSnapShot::operator delete(void* pointer) { CustomFree(pointer); }
