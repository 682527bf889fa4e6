// The per-frame handling of a directional-blend state (state kind 14) for
// characters driven by the AI and by scripts: the move order and path
// follower stepped, the way the body faces, the firing while moving, and
// the directional clip played with its blend weights.

#include <cmath>

#include "ai/AIController.h"
#include "automat/SA_State.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "objects/CoverZone.h"
#include "objects/DirectionalBlendState.h"
#include "records/StructsGameObjectState.h"
#include "records/Weapon.h"
#include "shell/Application.h"
#include "weapons/Weapon.h"

namespace {

constexpr float kCharacterSteeringPi = 3.14159265f;
constexpr float kCharacterSteeringHalfPi = 1.5707964f;
// The record's fire-while-moving value; AI mode 3 never fires on the move.
constexpr std::int32_t kRecordFireWhileMoving = 62;
constexpr std::int32_t kAiModeNoMovingFire = 3;
// Path points nearer than 40 units (squared) are passed over when facing
// along the path.
constexpr float kPathLookAheadSquared = 1600.0f;
// How far in front of a cover zone its facing point lies.
constexpr float kCoverFacingReach = 1000.0f;
// A cover slot taken facing away from the zone.
constexpr std::int32_t kCoverSlotBackwards = 1;

bool IsTurretKind(std::int32_t metatype)
{
    return metatype == Character::kMetatypeGroundDrone || metatype == Character::kMetatypeHoverDrone;
}

float YawTo(const zanith::core::vector3df& from, const zanith::core::vector3df& to)
{
    return std::atan2(to.Z - from.Z, to.X - from.X) - kCharacterSteeringHalfPi;
}

} // namespace

bool Character::IsDirectionalBlendState(const StateAutomat::State* state)
{
    return state && state->m_record && state->m_record->type == kStateDirectionalBlend;
}

void Character::UpdateState(StateAutomat::State* state, std::int32_t dt)
{
    if (IsDirectionalBlendState(state))
        UpdateDirectionalBlendState(state, dt);
    GameObject::UpdateState(state, dt);
}

bool Character::ChooseFacingPoint(vector3df& point)
{
    if ((target && pendingReaction == kReactionLastStand) || m_metatype == kMetatypeGroundDrone)
        return false;
    if (m_posture == kPostureFollowingPath && aiController && !IsTurretKind(m_metatype)) {
        point = aiController->GetCurrentPathPoint();
        if (!AIController::IsInvalid(point))
            return true;
    }
    GameObject* linked = GetLinkedObject();
    if (target && !IsTurretKind(m_metatype) &&
        (IsAwareOf(target) || (enemiesNear && coverZone && linked == coverZone))) {
        point = target->m_position;
        return true;
    }
    if (aiController && !AIController::IsInvalid(aiController->GetCurrentPathPoint())) {
        // The first point well ahead along the path, not yet passed.
        for (std::int32_t i = aiController->GetCurrentIndex(); i >= 0 && i < aiController->GetWayPointCount(); ++i) {
            const vector3df candidate = aiController->GetPathPoint(i);
            if (m_position.getDistanceFromSQ(candidate) > kPathLookAheadSquared &&
                (candidate - m_position).dotProduct(candidate - aiController->GetSegmentStart()) > 0.0f) {
                point = candidate;
                return true;
            }
        }
        return false;
    }
    if (!linked)
        return false;
    point = linked->m_type == kTypeCoverZone ? linked->m_position + linked->GetForwardVector() * kCoverFacingReach
                                             : linked->m_position;
    return true;
}

void Character::UpdateDirectionalBlendState(StateAutomat::State* state, std::int32_t dt)
{
    if (pendingReaction != kReactionLastStand) {
        RefreshMoveOrder();
    } else {
        EnterLastStand();
        moveOrderRotation.Y = YawTo(m_position, moveTarget);
    }
    if (aiController)
        aiController->Update(dt);
    moveOrderDone = UpdateMoveOrder(true) ? 1 : 0;
    if (moveOrderDone && moveOrderState == 0)
        moveOrderState = -1;
    // A soldier whose model has no root motion (no animation carries it) is
    // walked by the controller's steering over the navigation mesh, at the
    // walking pace, until its move order is done.
    if (!(m_sceneObject && m_sceneObject->ProducesRootMotion()) && !IsPlayer() && aiController &&
        aiController->IsMoving() && !moveOrderDone && dt > 0)
        MoveBy(steeringVelocity * (kWalkSpeed[1] * static_cast<float>(dt)));

    if (!IsPlayer()) {
        vector3df point;
        if (coverZone && seatedOnMount)
            m_rotation.Y =
                coverZone->GetRotation().Y - (coverSlot == kCoverSlotBackwards ? kCharacterSteeringPi : 0.0f);
        else if (ChooseFacingPoint(point))
            m_rotation.Y = YawTo(m_position, point);
    }

    const Structs::Character* record = GetCharacterRecord();
    const bool holdsCover = coverZone && GetLinkedObject() == coverZone;
    if (record && record->Word(kRecordFireWhileMoving) > 0 && aiMode != kAiModeNoMovingFire &&
        !(holdsCover && !engaging))
        UpdateAiFiring(dt);

    vector3df direction = desiredMove;
    if (target && pendingReaction == kReactionLastStand) {
        const float e = Application::GetAngleDelta(bodyYaw, YawTo(m_position, target->m_position));
        direction = vector3df(-std::sin(e), 0.0f, std::cos(e));
    }
    if (seatedOnMount)
        direction.Z = 0.0f;

    auto* directional = dynamic_cast<DirectionalBlendState*>(state);
    SceneObject* model = m_sceneObject;
    if (!directional || !model || m_scriptAnimation >= 0)
        return;
    const Weapon* weapon = GetCurrentWeapon();
    const auto* weaponRecord = weapon ? dynamic_cast<const Structs::Weapon*>(weapon->m_record) : nullptr;
    const float move[3] = {direction.X, direction.Y, direction.Z};
    float rate = 1.0f;
    float weightA = 1.0f;
    float weightB = 0.0f;
    const std::int32_t clip =
        directional->ChooseDirection(move, weaponRecord && weaponRecord->oneHanded, &rate, &weightA, &weightB);
    const std::int32_t current = model->GetCurrentAnimation();
    if (clip == current || clip == -1) {
        model->SetBlendWeights(current, weightA, weightB);
        return;
    }
    const Structs::GameObjectState* stateRecord = directional->GetRecord();
    const auto blend = stateRecord ? static_cast<std::int32_t>(static_cast<float>(stateRecord->animationSpeed) *
                                                               static_cast<float>(stateRecord->blendTime) * 0.01f)
                                   : 0;
    SetAnimation(clip, false, blend);
    model->SetLoop(true);
    model->SetBlendWeights(clip, weightA, weightB);
}
