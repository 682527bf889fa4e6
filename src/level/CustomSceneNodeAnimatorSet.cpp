/*
 * Pairs CustomAlloc with CustomFree for animators made by new and released by delete.
 */
#include "level/CustomSceneNodeAnimatorSet.h"

#include <new>

#include "Memory/CustomAlloc.h"

CustomSceneNodeAnimatorSet::CustomSceneNodeAnimatorSet(
    const boost::intrusive_ptr<zanith::collada::CAnimationSet>& set)
    : CSceneNodeAnimatorSet(set)
{
}

CustomSceneNodeAnimatorSet::~CustomSceneNodeAnimatorSet() = default;

void* CustomSceneNodeAnimatorSet::operator new(std::size_t size)
{
    if (void* block = CustomAlloc(size))
        return block;
    // This form of operator new may not return null, as the constructor would then run on it.
    throw std::bad_alloc();
}

void CustomSceneNodeAnimatorSet::operator delete(void* pointer) { CustomFree(pointer); }
