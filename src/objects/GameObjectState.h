#pragma once

#include <cstdint>

#include "automat/StateAutomat.h"
#include "objects/AnimationList.h"

class GameObject;
namespace Structs {
class GameObjectState;
}

// The runtime state of a game object's state (types 10, 24 and 25, and the
// base of the other object states): its main and second animation lists,
// filled when the object's automaton is bound to its model. Runtime states
// are shared by every object of one automaton name; lists already filled
// are kept at a later binding when the model has an animation set, so the
// objects of one name must share one set (a second set would play the
// first set's indices).
class GameObjectState : public StateAutomat::State
{
public:
    GameObjectState(StateAutomat* machine, Structs::GameObjectState* record, GameObject* owner);
    void OnRelease() override;

    // Once after construction: the sound of a sound-playing entry action is
    // loaded so that it plays at once later.
    virtual void OnCreated(GameObject* owner);
    virtual void BindToModel(GameObject* owner);
    virtual bool HasAnimation();
    bool HasSecondaryAnimation() const { return !m_secondaryList.IsEmpty(); }
    std::int32_t PickAnimation(bool oneHanded, bool grip, bool gripOffset, std::int32_t exclude) const;
    std::int32_t PickSecondaryAnimation(bool oneHanded) const;

    Structs::GameObjectState* GetRecord() const;

    AnimationList m_mainList;
    AnimationList m_secondaryList;
};
