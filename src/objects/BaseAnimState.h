#pragma once

#include "objects/GameObjectState.h"

// The runtime state of a base-animation state (type 20): the base list,
// from which the object picks its base animation on entry.
class BaseAnimState : public GameObjectState
{
public:
    using GameObjectState::GameObjectState;
    void OnRelease() override;
    void BindToModel(GameObject* owner) override;

    AnimationList m_baseList;
};
