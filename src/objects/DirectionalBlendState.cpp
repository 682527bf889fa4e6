/*
 * Picks the animation for a movement direction, either that of one slot or a blend of the two
 * slots around the move. BindToModel has to run first: it loads a list for each slot and joins
 * neighbouring filled slots into pairs that run round the circle, with their blends made on the
 * model. ChooseDirection then turns a move into an angle, FindPair finds the pair that holds it,
 * and the place between the pair's two slot angles gives the weights. First-person arms get four
 * fixed pairs, which PickArmsBlend reaches by index instead of by angle.
 */
#include "objects/DirectionalBlendState.h"

#include <algorithm>
#include <cmath>

#include "objects/GameObject.h"
#include "records/StructsDirectionalBlendState.h"
#include "level/SceneObject.h"

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
// Both weights at least this much play the blend.
constexpr float kMinBlendWeight = 0.1f;
// A blended direction shorter than this is taken as none: opposite slots
// with equal weights cancel out.
constexpr float kMinBlendLength = 1e-4f;
// The record field (0-based) of slots 1 to 9; slot 0 is the main animation.
constexpr std::int32_t kFieldOfSlot[DirectionalBlendState::kSlots] = {-1, 3, 5, 6, 1, 0, 2, 8, 7, 4};
// Slots 2 and 3 sit one degree either side of 90, and slots 7 and 8 either side of 270, so a set
// that fills both changes over within two degrees. SlotAngle moves slot 2 or 8 onto the exact
// quarter when its twin is empty.
constexpr float kSlotAngles[DirectionalBlendState::kSlots] = {0, 45, 89, 91, 135, 180, 225, 269, 271, 315};

// The first-person arms' four pairs: slots, then the picks (one-handed,
// grip, grip offset) of the plain and the one-handed blend, each a blend of
// the first slot's pick with the second slot's.
struct ArmsPair
{
    std::int32_t slotA, slotB;
    std::int32_t firstSlot, secondSlot;
    bool plain[3];
    bool oneHanded[3];
};
// The order matters, since PickArmsBlend indexes these rows: 0 and 1 for amounts from 0 up, 2 and
// 3 below 0. Rows 1 and 2 name slot 5 as a side but blend slot 0 in its place.
constexpr ArmsPair kArmsPairs[4] = {
    {0, 2, 0, 2, {false, false, false}, {true, false, false}},
    {2, 5, 2, 0, {false, true, false}, {false, false, true}},
    {5, 8, 0, 8, {false, true, false}, {false, false, true}},
    {8, 0, 8, 0, {false, false, false}, {true, false, false}},
};

// Across 0 degrees (start above end) the end, and a value below the start,
// go round once more, so that start <= value < end can be tested.
void Unwrap(float start, float& end, float& value)
{
    // From 315 to 45 the end becomes 405, so a value of 10 becomes 370 and passes the test, while
    // 350 stays as it is.
    if (start > end) {
        end += 360.0f;
        if (value < start)
            value += 360.0f;
    }
}

} // namespace

DirectionalBlendState::DirectionalBlendState(StateAutomat* machine, Structs::GameObjectState* record,
                                             GameObject* owner)
    : GameObjectState(machine, record, owner)
{
}

void DirectionalBlendState::OnRelease() { GameObjectState::OnRelease(); }

void DirectionalBlendState::BindToModel(GameObject* owner)
{
    GameObjectState::BindToModel(owner);
    const auto* record = static_cast<Structs::DirectionalBlendState*>(m_record);
    m_noCrossBlend = record->noCrossBlend != 0;
    for (std::int32_t i = 0; i < kSlots; ++i) {
        m_entries[i].slot = i;
        m_entries[i].list.Load(i == 0 ? record->animation : record->directionAnimation[kFieldOfSlot[i]], owner);
    }
    // Pairs are rebuilt from nothing, so binding again does not append to the earlier ones.
    m_pairCount = 0;
    for (Pair& pair : m_pairs)
        pair = Pair();
    if (owner->m_type == GameObject::kTypeFPArms) {
        for (const ArmsPair& arms : kArmsPairs) {
            Pair& pair = m_pairs[m_pairCount++];
            pair.slotA = arms.slotA;
            pair.slotB = arms.slotB;
            SceneObject* model = owner->m_sceneObject;
            const auto blend = [&](const bool* variants) {
                const auto pick = [variants](const AnimationList& list) {
                    return list.Pick(variants[0], variants[1], variants[2], -1);
                };
                const std::int32_t first = pick(m_entries[arms.firstSlot].list);
                const std::int32_t second = pick(m_entries[arms.secondSlot].list);
                return model && first >= 0 && second >= 0 ? model->AddBlend(first, second) : -1;
            };
            pair.blend = blend(arms.plain);
            pair.oneHandedBlend = blend(arms.oneHanded);
        }
        return;
    }
    SceneObject* model = owner->m_sceneObject;
    std::int32_t previous = IsEmpty(0) ? kNoSlot : 0;
    for (std::int32_t slot = 1; slot < kSlots; ++slot) {
        if (IsEmpty(slot))
            continue;
        // Empty slots are skipped, so a pair may span several slot numbers. With no cross blend, a
        // step from slots 0 to 4 straight to slots 6 to 9 makes no pair; slot 5 belongs to neither
        // side and may join both.
        if (previous != kNoSlot && !(m_noCrossBlend && previous < 5 && slot > 5))
            AddPair(model, previous, slot);
        previous = slot;
    }
    if (m_pairCount > 0) {
        // Closes the circle from the last filled slot to the first: slots 0, 2, 5 and 8 give 0-2,
        // 2-5, 5-8 and here 8-0. With no cross blend, a last slot of 5 or lower adds no closing
        // pair.
        const std::int32_t first = m_pairs[0].slotA;
        const bool sameHalf = previous <= first && ((previous < 5 && first < 6) || (previous >= 5 && first >= 6));
        if (!m_noCrossBlend || sameHalf || (previous > first && previous >= 6))
            AddPair(model, previous, first);
    } else if (previous != kNoSlot && previous != 0 && !IsEmpty(0)) {
        // Reached when slot 0 and a single slot above 5 are filled and the loop refused to join
        // them: slots 0 and 8 still get the pair 8-0, which runs through the front.
        AddPair(model, previous, 0);
    }
}

void DirectionalBlendState::AddPair(SceneObject* model, std::int32_t slotA, std::int32_t slotB)
{
    // Ten filled slots make nine neighbouring pairs and a closing one, which exactly fills the
    // array.
    if (m_pairCount >= kSlots)
        return;
    Pair& pair = m_pairs[m_pairCount++];
    pair.slotA = slotA;
    pair.slotB = slotB;
    for (bool oneHanded : {false, true}) {
        const std::int32_t first = m_entries[slotA].list.Pick(oneHanded, false, false, -1);
        const std::int32_t second = m_entries[slotB].list.Pick(oneHanded, false, false, -1);
        (oneHanded ? pair.oneHandedBlend : pair.blend) =
            model && first >= 0 && second >= 0 ? model->AddBlend(first, second) : -1;
    }
}

// The order of the sides counts: a pair stored as 0-2 is not found as 2-0.
std::int32_t DirectionalBlendState::FindPairIndex(std::int32_t slotA, std::int32_t slotB) const
{
    for (std::int32_t i = 0; i < m_pairCount; ++i)
        if (m_pairs[i].slotA == slotA && m_pairs[i].slotB == slotB)
            return i;
    return -1;
}

float DirectionalBlendState::SlotAngle(std::int32_t slot) const
{
    if (slot < 0 || slot >= kSlots)
        return 0.0f;
    if (slot == 2 && IsEmpty(3))
        return 90.0f;
    if (slot == 8 && IsEmpty(7))
        return 270.0f;
    return kSlotAngles[slot];
}

zanith::core::vector3df DirectionalBlendState::SlotDirection(std::int32_t slot) const
{
    // The inverse of DirectionAngle: 90 degrees gives -x, and 270 gives +x.
    const float angle = SlotAngle(slot) * kRadians;
    return {-std::sin(angle), 0.0f, std::cos(angle)};
}

float DirectionalBlendState::DirectionAngle(const zanith::core::vector3df& direction)
{
    // Rounding can push Z of a unit vector just past 1, where acos has no result. The arc cosine
    // covers 0 to 180 degrees, and the sign of X then picks the side.
    float angle = std::acos(std::clamp(direction.Z, -1.0f, 1.0f)) * kDegrees;
    if (direction.X > 0.0f)
        angle = 360.0f - angle;
    while (angle >= 360.0f)
        angle -= 360.0f;
    return angle;
}

std::int32_t DirectionalBlendState::FindPair(float& angle, float& angleA, float& angleB) const
{
    for (std::int32_t i = 0; i < m_pairCount; ++i) {
        float a0 = SlotAngle(m_pairs[i].slotA);
        float a1 = SlotAngle(m_pairs[i].slotB);
        // Each pair tests its own copy, so the caller's angle changes only once a pair is found
        // and is then on the same turn as angleA and angleB.
        float probe = angle;
        Unwrap(a0, a1, probe);
        if (a0 <= probe && probe < a1) {
            angle = probe;
            angleA = a0;
            angleB = a1;
            return i;
        }
    }
    if (!m_noCrossBlend || m_pairCount == 0)
        return -1;
    // The gap between the front and the back half: pair j ends in the front,
    // pair j + 1 begins in the back (one pair stands on both sides).
    std::int32_t before = -1;
    for (std::int32_t j = 0; j < m_pairCount && before < 0; ++j) {
        const std::int32_t after = m_pairCount == 1 ? j : j + 1;
        if (after < m_pairCount && m_pairs[j].slotB < 5 && m_pairs[after].slotA > 5)
            before = j;
    }
    if (before < 0)
        return -1;
    const std::int32_t after = m_pairCount == 1 ? before : before + 1;
    const float edgeBefore = SlotAngle(m_pairs[before].slotB);
    float edgeAfter = SlotAngle(m_pairs[after].slotA);
    float moved = angle;
    Unwrap(edgeBefore, edgeAfter, moved);
    // With pairs 0-2 and 8-0 and slots 3 and 7 empty, the gap runs from 90 to 270. An angle of 200
    // is 110 from the first edge and 70 from the second, so it moves to 270 and uses pair 8-0.
    const std::int32_t chosen = std::fabs(moved - edgeBefore) <= std::fabs(edgeAfter - moved) ? before : after;
    angle = chosen == before ? edgeBefore : edgeAfter;
    while (angle >= 360.0f)
        angle -= 360.0f;
    // These angles need no unwrapping: the moved angle equals one of them, so the caller's
    // division gives a weight of 0 or 1 even for 270 to 0.
    angleA = SlotAngle(m_pairs[chosen].slotA);
    angleB = SlotAngle(m_pairs[chosen].slotB);
    return chosen;
}

std::int32_t DirectionalBlendState::ChooseDirection(const float move[3], bool oneHanded, float* speedFactor,
                                                    float* weightA, float* weightB) const
{
    const zanith::core::vector3df vector(move[0], move[1], move[2]);
    const float length = vector.getLength();
    *speedFactor = length;
    // Without pairs the weights are left unwritten, and the speed factor is the move's length.
    if (m_pairCount == 0)
        return PickAnimation(oneHanded, false, false, -1);
    const zanith::core::vector3df unit = length > 0.0f ? vector / length : vector;
    float angle = DirectionAngle(unit);
    float a0 = 0.0f;
    float a1 = 0.0f;
    const std::int32_t index = FindPair(angle, a0, a1);
    if (index < 0) {
        *weightA = 1.0f;
        *weightB = 0.0f;
        return -1;
    }
    // For slots at 0 and 90 degrees, an angle of 30 gives weights 2/3 and 1/3. The mixed direction
    // is then about 0.745 long, and the speed factor 1.34 makes up for the shortening.
    const Pair& pair = m_pairs[index];
    *weightB = (angle - a0) / (a1 - a0);
    *weightA = 1.0f - *weightB;
    const auto* record = static_cast<Structs::DirectionalBlendState*>(m_record);
    if (*weightA >= kMinBlendWeight && *weightB >= kMinBlendWeight && record->blendNeighbours) {
        const zanith::core::vector3df mixed =
            SlotDirection(pair.slotA) * *weightA + SlotDirection(pair.slotB) * *weightB;
        const float mixedLength = mixed.getLength();
        // Opposite directions cancel out: the step keeps the move's length.
        if (mixedLength > kMinBlendLength)
            *speedFactor = 1.0f / mixedLength;
        return oneHanded && pair.oneHandedBlend >= 0 ? pair.oneHandedBlend : pair.blend;
    }
    // One animation plays alone here, but the weights keep their fractions and the speed factor
    // stays the move's length. Equal weights take slotB.
    const std::int32_t slot = *weightA > *weightB ? pair.slotA : pair.slotB;
    return m_entries[slot].list.Pick(oneHanded, false, false, -1);
}

std::int32_t DirectionalBlendState::PickArmsBlend(float amount, bool c1, bool c2, bool c3, float* norm,
                                                  float* weightA, float* weightB) const
{
    const float x = std::fabs(std::clamp(amount, -1.0f, 1.0f));
    *weightA = 1.0f - x;
    *weightB = x;
    const std::int32_t level = amount >= 0.0f ? 0 : 3;
    const std::int32_t side = amount >= 0.0f ? 1 : 2;
    std::int32_t index;
    bool oneHandedBlend;
    // c1 wins over c3, and c3 over c2. An amount of -0.4 with c1 set takes pair 3, whose weights
    // are swapped to 0.4 and 0.6, and norm becomes about 1.39.
    if (c1) {
        index = level;
        oneHandedBlend = true;
    } else if (c3) {
        index = side;
        oneHandedBlend = false;
    } else if (c2) {
        index = side;
        oneHandedBlend = true;
    } else {
        index = level;
        oneHandedBlend = false;
    }
    // x always weighs slot 2 (or 8): pairs 1 and 3 hold it first.
    if (index == 1 || index == 3)
        std::swap(*weightA, *weightB);
    *norm = 1.0f / std::sqrt(*weightA * *weightA + *weightB * *weightB);
    // Fewer than four pairs can exist when the object is not first-person arms; norm and both
    // weights are already written by then.
    if (index >= m_pairCount)
        return -1;
    return oneHandedBlend ? m_pairs[index].oneHandedBlend : m_pairs[index].blend;
}
