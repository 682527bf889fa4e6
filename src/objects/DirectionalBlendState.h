#pragma once

#include <cstdint>

#include "objects/GameObjectState.h"
#include "zanith/core/vector3d.h"

class SceneObject;

// The runtime state of a directional state (types 16 to 18; MoveState for
// 14, 22 and 23): up to ten direction animations around the object, slot 0
// straight ahead, and the pairs of neighbouring directions, each with a
// blend of the two (plain and one-handed). A movement vector in the
// object's frame chooses the nearest direction's animation or the blend of
// the two around it, with the speed factor that keeps the blended step as
// long as the move. First-person arms use four fixed pairs instead.
class DirectionalBlendState : public GameObjectState
{
public:
    static constexpr std::int32_t kSlots = 10;
    // The slot number of an empty pair side.
    static constexpr std::int32_t kNoSlot = 10;

    struct Entry
    {
        std::int32_t slot = kNoSlot;
        AnimationList list;
    };
    struct Pair
    {
        std::int32_t slotA = kNoSlot;
        std::int32_t slotB = kNoSlot;
        std::int32_t blend = -1;
        std::int32_t oneHandedBlend = -1;
    };

    DirectionalBlendState(StateAutomat* machine, Structs::GameObjectState* record, GameObject* owner);
    void OnRelease() override;
    void BindToModel(GameObject* owner) override;

    // The animation (plain or blend) for the move, -1 when none; the speed
    // factor and the two weights of the pair used out.
    std::int32_t ChooseDirection(const float move[3], bool oneHanded, float* speedFactor, float* weightA,
                                 float* weightB) const;
    // First-person arms: the blend for a sideways amount (-1 to 1).
    std::int32_t PickArmsBlend(float amount, bool c1, bool c2, bool c3, float* norm, float* weightA,
                               float* weightB) const;

    // Degrees: slot 2 sits at 90 when slot 3 is empty, slot 8 at 270 when
    // slot 7 is; any other slot number at 0.
    float SlotAngle(std::int32_t slot) const;
    zanith::core::vector3df SlotDirection(std::int32_t slot) const;
    // Degrees in [0, 360) of a unit vector: 0 ahead (+z), 90 at -x.
    static float DirectionAngle(const zanith::core::vector3df& direction);
    // The pair that holds the angle (moved onto a gap's edge with no cross
    // blend), its slot angles out; -1 when none.
    std::int32_t FindPair(float& angle, float& angleA, float& angleB) const;
    // A pair of the two slots, its blends made by the model (none without).
    void AddPair(SceneObject* model, std::int32_t slotA, std::int32_t slotB);
    std::int32_t FindPairIndex(std::int32_t slotA, std::int32_t slotB) const;

    Entry m_entries[kSlots];
    Pair m_pairs[kSlots];
    std::int32_t m_pairCount = 0;
    std::uint8_t m_noCrossBlend = 0;

private:
    bool IsEmpty(std::int32_t slot) const { return m_entries[slot].list.IsEmpty(); }
};
