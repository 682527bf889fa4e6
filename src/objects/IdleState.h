#pragma once

#include <cstdint>

#include "objects/GameObjectState.h"

// The runtime state of an idle state (type 21): thirteen idle lists chosen
// by the character's posture conditions.
class IdleState : public GameObjectState
{
public:
    static constexpr std::int32_t kCount = 13;

    using GameObjectState::GameObjectState;
    using GameObjectState::PickAnimation;
    void OnRelease() override;
    void BindToModel(GameObject* owner) override;
    // The idle animation for the posture: c7 and c6 pick without variants,
    // the others with oneHanded; idleIndex 0 to 2 names a list of its own.
    std::int32_t PickAnimation(std::int32_t idleIndex, bool c2, bool c3, bool c4, bool c5, bool c6, bool c7,
                               bool oneHanded) const;

    AnimationList m_idleLists[kCount];
};
