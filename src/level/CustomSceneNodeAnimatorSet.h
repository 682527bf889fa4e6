#pragma once

#include <cstddef>

#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"

// The engine's animator over a scene animation set's engine set, allocated
// through the program-wide allocator like the rest of the characters'
// animator trees.
class CustomSceneNodeAnimatorSet : public zanith::collada::CSceneNodeAnimatorSet
{
public:
    explicit CustomSceneNodeAnimatorSet(const boost::intrusive_ptr<zanith::collada::CAnimationSet>& set);
    ~CustomSceneNodeAnimatorSet() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer);
};
