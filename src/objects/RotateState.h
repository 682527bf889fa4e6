#pragma once

#include <cstdint>

#include "objects/GameObjectState.h"

// The runtime state of a rotation state (types 15 and 19): ten turning
// animations, R0 to R4 for one side and R5 to R9 for the other, and the
// blends between neighbours (pair mode: between every second one, the
// others not loaded). A turn angle of 0 to 180 degrees chooses the blend
// around it with the two weights, or one animation near a band's end.
class RotateState : public GameObjectState
{
public:
    static constexpr std::int32_t kLists = 10;
    static constexpr std::int32_t kBlends = 8;

    using GameObjectState::GameObjectState;
    void OnRelease() override;
    void BindToModel(GameObject* owner) override;
    bool HasAnimation() override { return true; }

    // The animation (plain or blend) for the turn on side 1 (else side 0);
    // -1 when none, with weights (1, 0) for an angle outside [0, 180].
    std::int32_t PickTurnAnimation(std::int32_t side, float angleDegrees, float* weightA, float* weightB) const;
    // The length of R0's animation as the model reported it at binding.
    float GetTurnLength() const { return m_turnLength; }
    // The turn angle stretched so that the turn's animation, shortened by
    // half the blend, still covers it: L a / (L - blend / 2), at most 180.
    // A blend of twice the length or more keeps the angle as it is.
    static float StretchTurnAngle(float angleDegrees, float lengthMs, float blendSeconds);

    AnimationList m_lists[kLists];
    std::int32_t m_blends[kBlends] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float m_turnLength = 0.0f;
    std::uint8_t m_pairMode = 0;
};
