#include "objects/RotateState.h"

#include <algorithm>

#include "objects/GameObject.h"
#include "records/StructsRotateState.h"
#include "level/SceneObject.h"

namespace {

// Both weights at least this much play the band's blend.
constexpr float kRotateStateMinBlendWeight = 0.05f;
// The record field (0-based) of each runtime list, and whether pair mode loads it.
constexpr std::int32_t kRotateStateFieldOfList[RotateState::kLists] = {0, 3, 4, 1, 2, 5, 8, 9, 6, 7};
constexpr bool kLoadedInPairMode[RotateState::kLists] = {true, false, true, false, true,
                                                         true, false, true, false, true};
// The lists each blend mixes, normal and pair mode (-1: not built).
constexpr std::int32_t kBlendLists[RotateState::kBlends][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4},
                                                               {5, 6}, {6, 7}, {7, 8}, {8, 9}};
constexpr std::int32_t kPairBlendLists[RotateState::kBlends][2] = {{0, 2}, {-1, -1}, {2, 4}, {-1, -1},
                                                                   {5, 7}, {-1, -1}, {7, 9}, {-1, -1}};

} // namespace

void RotateState::OnRelease() { GameObjectState::OnRelease(); }

void RotateState::BindToModel(GameObject* owner)
{
    GameObjectState::BindToModel(owner);
    const auto* record = static_cast<Structs::RotateState*>(m_record);
    m_pairMode = record->blendPairs != 0;
    for (std::int32_t i = 0; i < kLists; ++i)
        if (!m_pairMode || kLoadedInPairMode[i])
            m_lists[i].Load(record->rotateAnimation[kRotateStateFieldOfList[i]], owner);
    SceneObject* model = owner->m_sceneObject;
    const auto& lists = m_pairMode ? kPairBlendLists : kBlendLists;
    for (std::int32_t b = 0; b < kBlends; ++b) {
        m_blends[b] = -1;
        const std::int32_t first = lists[b][0];
        const std::int32_t second = lists[b][1];
        if (first < 0 || !model || m_lists[first].IsEmpty() || m_lists[second].IsEmpty())
            continue;
        m_blends[b] = model->AddBlend(m_lists[first].Pick(false, false, false, -1),
                                      m_lists[second].Pick(false, false, false, -1));
    }
    m_turnLength = 0.0f;
    const std::int32_t turn = model ? m_lists[0].Pick(false, false, false, -1) : -1;
    if (turn != -1)
        m_turnLength = model->GetAnimationLength(turn);
}

std::int32_t RotateState::PickTurnAnimation(std::int32_t side, float angleDegrees, float* weightA,
                                            float* weightB) const
{
    if (!(angleDegrees >= 0.0f && angleDegrees <= 180.0f)) {
        *weightA = 1.0f;
        *weightB = 0.0f;
        return -1;
    }
    const std::int32_t firstList = side == 1 ? 5 : 0;
    const std::int32_t firstBlend = side == 1 ? 4 : 0;
    // Bands of 45 degrees (normal) or 90 (pair mode), the last one closed.
    const float width = m_pairMode ? 90.0f : 45.0f;
    const std::int32_t bandCount = m_pairMode ? 2 : 4;
    const std::int32_t band = std::min(static_cast<std::int32_t>(angleDegrees / width), bandCount - 1);
    const std::int32_t step = m_pairMode ? 2 : 1;
    const float lower = width * static_cast<float>(band);
    *weightB = (angleDegrees - lower) / width;
    *weightA = 1.0f - *weightB;
    if (*weightA >= kRotateStateMinBlendWeight && *weightB >= kRotateStateMinBlendWeight)
        return m_blends[firstBlend + band * step];
    const std::int32_t list = firstList + band * step + (*weightB < kRotateStateMinBlendWeight ? 0 : step);
    const std::int32_t chosen = m_lists[list].Pick(false, false, false, -1);
    if (*weightA < kRotateStateMinBlendWeight) {
        *weightA = 0.0f;
        *weightB = 1.0f;
    } else {
        *weightA = 1.0f;
        *weightB = 0.0f;
    }
    return chosen;
}

// The turn angle stretched so that the turn's animation, shortened by half
// the blend, still covers it: a := L a / (L - blend / 2), at most 180. A
// blend of twice the length or more would divide by zero or turn the wrong
// way; the angle stays as it is then.
float RotateState::StretchTurnAngle(float angleDegrees, float lengthMs, float blendSeconds)
{
    if (blendSeconds <= 0.0f)
        return angleDegrees;
    const float length = lengthMs * 0.001f;
    const float divisor = length - 0.5f * blendSeconds;
    if (divisor <= 0.0f)
        return angleDegrees;
    return std::min(180.0f, length * angleDegrees / divisor);
}
