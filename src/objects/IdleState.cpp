/*
 * Binding fills the idle lists from the record in the order kFieldOfList gives, and PickAnimation
 * then walks the posture flags in a fixed priority to choose one list. BindToModel must therefore
 * run before a pick can find the record's animations.
 */
#include "objects/IdleState.h"

#include "records/StructsIdleState.h"

namespace {

// The record field (0-based) that fills each runtime list.
constexpr std::int32_t kFieldOfList[IdleState::kCount] = {0, 5, 10, 8, 9, 6, 7, 12, 11, 1, 2, 3, 4};

} // namespace

void IdleState::OnRelease() { GameObjectState::OnRelease(); }

void IdleState::BindToModel(GameObject* owner)
{
    GameObjectState::BindToModel(owner);
    const auto* record = static_cast<Structs::IdleState*>(m_record);
    for (std::int32_t i = 0; i < kCount; ++i)
        m_idleLists[i].Load(record->idleAnimation[kFieldOfList[i]], owner);
}

std::int32_t IdleState::PickAnimation(std::int32_t idleIndex, bool c2, bool c3, bool c4, bool c5, bool c6, bool c7,
                                      bool oneHanded) const
{
    const auto pick = [&](const AnimationList& list, bool withVariant) {
        return list.Pick(withVariant && oneHanded, false, false, -1);
    };
    // The order of the tests is the priority: c7 beats c6, c6 beats c5, and c2 alone decides only
    // after those.
    if (c7)
        return pick(m_idleLists[c2 ? 12 : 11], false);
    if (c6)
        return pick(m_idleLists[c2 ? 10 : 9], false);
    if (c5)
        return pick(m_idleLists[idleIndex < 3 ? 8 : 7], true);
    if (c2) {
        if (c4)
            return pick(m_idleLists[6], true);
        if (c3)
            return pick(m_idleLists[3], true);
        return PickSecondaryAnimation(oneHanded);
    }
    if (idleIndex >= 0 && idleIndex <= 2) {
        // The lists run backwards: idleIndex 0 takes list 2, loaded from record field 10. A result
        // of -1 falls through to the c3 list or the base class's choice.
        const std::int32_t chosen = pick(m_idleLists[2 - idleIndex], true);
        if (chosen != -1)
            return chosen;
    }
    if (c4 && idleIndex > 2)
        return pick(m_idleLists[5], true);
    if (c3)
        return pick(m_idleLists[4], true);
    return GameObjectState::PickAnimation(oneHanded, false, false, -1);
}
