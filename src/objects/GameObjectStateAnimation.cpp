// Which animation a game object's state starts on entry, with what blend and
// speed: by state type, and for characters, their arms and weapons by
// posture, weapon and direction.

#include <algorithm>
#include <cmath>

#include "resources/AKLogger.h"
#include "objects/CharacterWeaponState.h"
#include "objects/CoverZone.h"
#include "objects/DirectionalBlendState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "objects/IdleState.h"
#include "objects/RotateState.h"
#include "random/GameRandom.h"
#include "records/StructsCharacterWeaponState.h"
#include "records/StructsGameObjectState.h"
#include "settings/GameSettings.h"
#include "progression/MultiplayerManager.h"
#include "characters/Character.h"
#include "shell/Gameplay.h"
#include "world/World.h"
#include "profile/PlayerProfileLocal.h"
#include "level/SceneObject.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"

namespace {

constexpr std::int32_t kStateTurnToLinked = 15;
constexpr std::int32_t kStateDirectionalUpdate = 17;
constexpr std::int32_t kStateDirectionalNetwork = 18;
constexpr std::int32_t kStateTurnToTarget = 19;
constexpr std::int32_t kStateIdle = 21;
constexpr std::int32_t kStateHit = 22;
constexpr std::int32_t kStateMove = 23;
constexpr std::int32_t kStateVariant = 24;
constexpr std::int32_t kStateWeapon = 26;

// A pick of 1 is not played as such: PlayStateAnimation swaps it for the object's base animation.
constexpr std::int32_t kBaseAnimationIndex = 1;
constexpr std::int32_t kGameObjectStateAnimationAttachAnimation = 2;
// The entry action whose state hands the attach option on.
constexpr std::int32_t kActionAttachOption = 142;
// Multiplayer perk that quickens weapon handling by its value in percent.
constexpr std::int32_t kPerkWeaponSpeed = 39;
// Single-player armour upgrade that quickens weapon handling.
constexpr std::int32_t kUpgradeWeaponSpeed = 6;
// Applied once for the armour item and once for a timed boost, so both together give 2.25.
constexpr float kWeaponSpeedBoost = 1.5f;
// Weapons of this class stop their animation in states without one.
constexpr std::int32_t kWeaponClassStopped = 8;
// Metatype that crouches while switching weapons.
constexpr std::int32_t kMetatypeCrouchOnSwitch = 1375;

constexpr float kGameObjectStateAnimationDegreesPerRadian = 57.29578f;
// How far beside its cover zone a character in it turns from.
constexpr float kCoverTurnOffset = 100.0f;

const Structs::Weapon* WeaponRecord(Weapon* weapon)
{
    return weapon ? dynamic_cast<const Structs::Weapon*>(weapon->GetDescriptor()) : nullptr;
}

} // namespace

// Runs in three steps: work out the speed, start the state's own animation on this object, then
// bring the weapon in hand into line. The casts are unchecked, so the state must be a
// GameObjectState, and of the subclass that its type number implies.
void GameObject::PlayStateAnimation(StateAutomat::State* state)
{
    auto* record = static_cast<Structs::GameObjectState*>(state->m_record);
    auto* objectState = static_cast<GameObjectState*>(state);
    const std::int32_t type = record->type;
    // The record holds percent and milliseconds: 150 becomes a speed of 1.5, and a blend time of
    // 250 becomes 0.25 seconds.
    float speed = static_cast<float>(record->animationSpeed) * 0.01f;
    const float blendSeconds = static_cast<float>(record->blendTime) * 0.001f;

    // The character whose weapon this object animates with: itself, or the
    // owner of first-person arms.
    Character* character = AsCharacter();
    const bool arms = m_type == kTypeFPArms;
    if (arms && m_owner)
        character = m_owner->AsCharacter();
    Weapon* weapon = character ? character->GetCurrentWeapon() : nullptr;

    // Weapon handling speed of the local player.
    if (type == kStateWeapon && character && (IsCharacterOrVehicle() || arms) &&
        character->m_controlMode == Character::kControlLocalPlayer) {
        if (Gameplay::IsMultiplayerGame(m_world)) {
            const Structs::Weapon* weaponRecord = WeaponRecord(weapon);
            // field77 is a percentage that divides the speed, so 80 turns 1.0 into 1.25; the test
            // for a positive value also keeps out a division by zero.
            if (weaponRecord && weaponRecord->field77 > 0)
                speed /= static_cast<float>(weaponRecord->field77) * 0.01f;
            // The perk adds to the already divided speed: with a value of 20, 1.25 becomes 1.5.
            if (character->perks.HasPerk(kPerkWeaponSpeed))
                speed += speed * static_cast<float>(character->GetPerkValue(kPerkWeaponSpeed, 0)) * 0.01f;
        } else if (GameSettings* settings = GameSettings::GetInstance()) {
            if (const PlayerProfileLocal* profile = settings->GetLocalProfile()) {
                if (profile->HasItem(MultiplayerManager::GetArmorUpgradeItem(kUpgradeWeaponSpeed)))
                    speed *= kWeaponSpeedBoost;
                if (profile->IsTimedBoostActive())
                    speed *= kWeaponSpeedBoost;
            }
        }
    }

    const bool rotate = type == kStateTurnToLinked || type == kStateTurnToTarget;
    // Turn states count as animated even with both lists empty, since RotateState picks for them.
    // Types 17 and 18 are kept out and go to the branch for human players below.
    const bool animated = m_sceneObject && (objectState->HasAnimation() || rotate) &&
                          type != kStateDirectionalUpdate && type != kStateDirectionalNetwork;
    bool started = false;
    if (animated) {
        std::int32_t blendMs = record->blendTime;
        // A negative blend time lets arms blend over the weapon's switch time instead.
        if (arms && blendMs < 0 && weapon)
            blendMs = weapon->GetSwitchTime();
        float weightA = 1.0f;
        float weightB = 0.0f;
        // Cleared first because -1 is how the picks below say that nothing was chosen, which sends
        // control to the general choice.
        m_scriptAnimation = -1;
        if (type == kStateWeapon) {
            if (IsCharacterOrVehicle())
                m_scriptAnimation = ChooseStateAnimation(state, weapon, &weightA, &weightB);
        } else if (rotate) {
            // The target is copied before the last known position is cleared for type 19, so that
            // position serves one turn only. A linked object takes precedence over it.
            vector3df target = m_linkedObject ? m_linkedObject->m_position : m_lastKnownPosition;
            if (type == kStateTurnToTarget)
                m_lastKnownPosition = {kInvalidPosition, kInvalidPosition, kInvalidPosition};
            // A type-15 turn with no linked object has nothing to face and falls through to the
            // general choice.
            if (type == kStateTurnToTarget || m_linkedObject) {
                vector3df d = target - TurnReferencePoint();
                // Height is dropped so that a target above or below does not widen the turn.
                d.Y = 0.0f;
                d.normalize();
                // Rounding can push the product of two unit vectors just past 1, where acos has no
                // result, hence the clamp. A product of 0.5 gives 60 degrees.
                float angle = std::acos(std::clamp(d.dotProduct(GetForwardAxis()), -1.0f, 1.0f)) *
                    kGameObjectStateAnimationDegreesPerRadian;
                // A target exactly ahead or behind gives 0 and so counts as side 1.
                const std::int32_t side = d.dotProduct(GetSideAxis()) >= 0.0f ? 1 : 0;
                auto* rotateState = static_cast<RotateState*>(state);
                angle = RotateState::StretchTurnAngle(angle, rotateState->GetTurnLength(), blendSeconds);
                m_scriptAnimation = rotateState->PickTurnAnimation(side, angle, &weightA, &weightB);
            }
        }
        if (m_scriptAnimation == -1)
            m_scriptAnimation = ChooseStateAnimation(state, nullptr, &weightA, &weightB);
        if (m_scriptAnimation == kBaseAnimationIndex)
            m_scriptAnimation = GetBaseAnimation();

        // Already playing: an animation at its end counts as none, and the
        // attach animation only while still hung on the linked object.
        std::int32_t current = m_sceneObject->GetCurrentAnimation();
        // Without this a finished animation would still match the chosen one and would not be
        // started again.
        if (m_sceneObject->IsAnimationAtEnd(g_slotMixed))
            current = -1;
        bool playing = current == m_scriptAnimation;
        if (playing && current == kGameObjectStateAnimationAttachAnimation)
            playing = m_linkedObject == m_attachParent;
        // Third-person models of non-humanoids take a variant state's
        // animation as a pose.
        Character* self = IsCharacterOrVehicle() ? AsCharacter() : nullptr;
        if (!playing && m_scriptAnimation != -1 && type == kStateVariant && self && !self->IsHumanoid() &&
            self->m_modelName.compare(0, 3, "TP_") == 0) {
            m_sceneObject->SetPose(m_scriptAnimation, 1.0f, 1.0f);
        } else if (!playing && m_scriptAnimation != -1) {
            m_updateLink = type;
            // The blend is scaled by the speed: 200 at a speed of 1.5 is passed as 300.
            SetAnimation(m_scriptAnimation, true, static_cast<std::int32_t>(static_cast<float>(blendMs) * speed), 0,
                         record->action == kActionAttachOption);
            m_animSpeed = speed;
            m_rootMotionScale = 1.0f;
            if (m_sceneObject->HasBlender())
                m_sceneObject->SetBlendWeights(m_scriptAnimation, weightA, weightB);
        }
        // Also set when the animation was already running, so that a repeated entry still updates
        // the weapon below.
        started = true;
    } else if (IsHumanPlayerHere()) {
        // Directional states of human players are driven by their update;
        // a state animation left from before stops. It stops first, so that
        // it does not stop the direction animation a networked player starts
        // here in a type-18 state (which no update starts again).
        if (m_scriptAnimation != -1 && !IsFirstPersonModel(m_metatype)) {
            m_scriptAnimation = -1;
            SetAnimation(-1, true, 0);
        }
        vector3df towards;
        if (type == kStateDirectionalNetwork && GetNetworkPosition(towards.X, towards.Z)) {
            // Makes the networked position an offset from here; Y needs no care because
            // ToDirectionFrame clears it.
            towards.X -= m_position.X;
            towards.Z -= m_position.Z;
            StartDirectionAnimation(state, ToDirectionFrame(towards));
        }
    }

    // The weapon in hand follows the state: a weapon state's own weapon
    // animation, else the weapon's idle animation.
    if (!IsCharacterOrVehicle() && !arms)
        return;
    const auto* weaponStateRecord =
        type == kStateWeapon ? static_cast<Structs::CharacterWeaponState*>(state->m_record) : nullptr;
    if (weaponStateRecord && weaponStateRecord->weaponAnimation) {
        // If nothing was started and no earlier animation is set, the weapon keeps what it plays.
        if (!started && m_scriptAnimation == -1)
            return;
        if (!weapon) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "GameObject::SA_AnimOnFocusGain - Weapon null\n");
            return;
        }
        const std::int32_t animation = static_cast<CharacterWeaponState*>(state)->PickWeaponAnimation(weapon);
        weapon->m_scriptAnimation = animation;
        SceneObject* weaponModel = weapon->m_sceneObject;
        // Re-entering the state does not cut the same weapon animation while it is still running;
        // it restarts only once at its end.
        if (animation != -1 && weaponModel &&
            (weaponModel->GetCurrentAnimation() != animation || weaponModel->IsAnimationAtEnd(g_slotMixed))) {
            weapon->SetAnimation(animation, true, static_cast<std::int32_t>(static_cast<float>(record->blendTime) * speed));
            weapon->m_animSpeed = speed;
        }
    } else if (weapon && (arms || !IsPlayer())) {
        // A player object skips this branch, so here its weapon is set to idle only when the arms
        // run the method.
        weapon->PlayIdleAnimation();
    }
    const Structs::Weapon* weaponRecord = WeaponRecord(weapon);
    if (weaponRecord && weaponRecord->weaponClass == kWeaponClassStopped && weapon->m_sceneObject &&
        weapon->m_sceneObject->GetCurrentAnimation() != -1 && !objectState->HasAnimation())
        weapon->SetAnimation(-1, false, 0);
}

GameObject::vector3df GameObject::TurnReferencePoint()
{
    // A character in its own cover zone turns from a point beside the zone:
    // 100 units to its right for cover side 1, else to its left (the side
    // axis points left).
    Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr;
    GameObject* zone = character ? static_cast<GameObject*>(character->coverZone) : nullptr;
    // The character must be in its own zone right now; having no zone, or being in a different
    // one, leaves the position itself as reference.
    if (!zone || character->m_currentCoverZone != character->coverZone)
        return m_position;
    const vector3df side = character->m_coverSide == 1 ? zone->GetOppositeSideAxis() : zone->GetSideAxis();
    return zone->m_position + side * kCoverTurnOffset;
}

// Gives a unit direction in the frame of the object, or of its cover zone, for
// StartDirectionAnimation. A zero vector passes through as zero, because both normalisations are
// guarded.
GameObject::vector3df GameObject::ToDirectionFrame(vector3df direction)
{
    direction.Y = 0.0f;
    if (direction.getLengthSQ() > 0.0f)
        direction.normalize();
    // A character in a cover zone measures against the zone's orientation.
    Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr;
    GameObject* reference = this;
    if (character && character->m_currentCoverZone)
        reference = static_cast<GameObject*>(character->m_currentCoverZone);
    vector3df local = GetOrientation(reference->m_rotation) * direction;
    if (local.getLengthSQ() > 0.0f)
        local.normalize();
    local.X = -local.X;
    return local;
}

void GameObject::StartDirectionAnimation(StateAutomat::State* state, const vector3df& local)
{
    auto* directional = dynamic_cast<DirectionalBlendState*>(state);
    SceneObject* model = m_sceneObject;
    if (!directional || !model)
        return;
    const float move[3] = {local.X, local.Y, local.Z};
    float speedFactor = 1.0f;
    float weightA = 1.0f;
    float weightB = 0.0f;
    const std::int32_t animation = directional->ChooseDirection(move, false, &speedFactor, &weightA, &weightB);
    if (animation == -1)
        return;
    // The animation is set only when it changes, while the weights below are refreshed on each
    // call, so a shift of direction within one animation blends without a restart.
    if (animation != model->GetCurrentAnimation()) {
        const Structs::GameObjectState* record = directional->GetRecord();
        // Percent times milliseconds: 150 and 200 give a blend of 300, the same scaling by speed
        // as in PlayStateAnimation.
        const std::int32_t blend =
            record ? static_cast<std::int32_t>(static_cast<float>(record->animationSpeed) *
                                               static_cast<float>(record->blendTime) * 0.01f)
                   : 0;
        SetAnimation(animation, false, blend);
        model->Update(0);
        model->SetLoop(true);
        m_updateLink = record ? record->type : -1;
    }
    if (model->HasBlender())
        model->SetBlendWeights(animation, weightA, weightB);
}

// Returns the index to play, or -1 for none. Only the directional picks are handed the weights;
// otherwise the caller's values stand, which is why PlayStateAnimation presets 1 and 0.
std::int32_t GameObject::ChooseStateAnimation(StateAutomat::State* state, Weapon* weapon, float* weightA,
                                              float* weightB)
{
    auto* objectState = static_cast<GameObjectState*>(state);
    const std::int32_t type = state->m_record->type;
    const bool arms = m_type == kTypeFPArms;
    Character* character = AsCharacter();
    Character* holder = arms && m_owner ? m_owner->AsCharacter() : character;
    Weapon* current = holder ? holder->GetCurrentWeapon() : nullptr;

    const bool crouch =
        character && (character->IsCrouched() || (m_metatype == kMetatypeCrouchOnSwitch && character->IsSwitchingWeapon()));
    const Structs::Weapon* currentRecord = WeaponRecord(current);
    const bool oneHanded = currentRecord && currentRecord->oneHanded != 0;
    const bool grip = arms && current && current->HasGrip();
    const bool gripOffset = arms && currentRecord && currentRecord->weaponId == 17;

    // A direction in the object's frame for the directional picks.
    auto chooseDirection = [&](const vector3df& move) {
        const float m[3] = {move.X, move.Y, move.Z};
        float speedFactor = 1.0f;
        // The cast is unchecked, so this may be used only for types 22 and 23, whose states must
        // be directional.
        return static_cast<DirectionalBlendState*>(state)->ChooseDirection(m, oneHanded, &speedFactor, weightA,
                                                                             weightB);
    };
    auto toLocal = [&](const vector3df& v) {
        // Undoes the object's yaw: at a quarter turn the world direction 0, 0, 1 becomes -1, 0, 0.
        const float c = std::cos(-m_rotation.Y);
        const float s = std::sin(-m_rotation.Y);
        return vector3df{v.X * c + v.Z * s, v.Y, -v.X * s + v.Z * c};
    };

    switch (type) {
    case kStateWeapon: {
        if (!weapon)
            return -1;
        auto* weaponState = static_cast<CharacterWeaponState*>(state);
        if (crouch) {
            // Crouching prefers the secondary pick, and a negative result falls back to the main
            // one.
            const std::int32_t secondary = weaponState->PickSecondaryForWeapon(weapon);
            if (secondary >= 0)
                return secondary;
        }
        return weaponState->PickForWeapon(weapon, grip);
    }
    case kStateIdle: {
        bool c3 = false, c4 = false, c5 = false, c6 = false, c7 = false;
        std::int32_t idleIndex = 0;
        if (character) {
            idleIndex = character->m_idleVariantMark ? character->m_idleVariant : 0;
            c3 = !oneHanded && (character->m_idleMarks[0] || (crouch && character->m_currentCoverZone));
            c4 = !character->m_idleMarks[1];
            c5 = character->IsHumanoid() && character->m_idleMarks[2];
            // The shift binds before the mask, so these read bits 20 and 21: a word of 0x100000
            // sets c6 and not c7.
            c6 = (character->m_postureWord >> 20 & 1u) != 0;
            c7 = (character->m_postureWord >> 21 & 1u) != 0;
        }
        return static_cast<IdleState*>(state)->PickAnimation(idleIndex, crouch, c3, c4, c5, c6, c7, oneHanded);
    }
    case kStateMove: {
        if (character && character->m_moving) {
            vector3df v = character->GetVelocity();
            v.normalize();
            // Dropping Y shortens the vector, so it is normalised again: a velocity of 3, 4, 0
            // goes through 0.6, 0.8, 0 and 60, 0, 0 to 1, 0, 0.
            v = {v.X * 100.0f, 0.0f, v.Z * 100.0f};
            v.normalize();
            return chooseDirection(toLocal(v));
        }
        return chooseDirection(m_rotation);
    }
    case kStateVariant:
        // The animation now playing is given as the one to exclude, so that variants change from
        // entry to entry.
        return objectState->PickAnimation(false, false, false, m_sceneObject ? m_sceneObject->GetCurrentAnimation() : -1);
    case kStateHit: {
        vector3df direction;
        if (!m_linkedObject) {
            direction = {(GameRandom::Next() & 1) ? 1.0f : -1.0f, 0.0f, 0.0f};
        } else {
            const auto* move = static_cast<DirectionalBlendState*>(state);
            // The draw comes first, so it is used up even when an empty list rules out a direction
            // along Z.
            if ((GameRandom::Next() & 1) && !objectState->m_mainList.IsEmpty() && !move->m_entries[5].list.IsEmpty()) {
                direction = {0.0f, 0.0f, (GameRandom::Next() & 1) ? 1.0f : -1.0f};
            } else {
                const vector3df away = toLocal(m_position - m_linkedObject->m_position);
                // Only the side matters: with no yaw and the linked object 10 units along +X,
                // away.X is -10 and the direction becomes +1; exactly 0 also gives +1.
                direction = {away.X > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};
            }
        }
        return chooseDirection(direction);
    }
    default:
        if (crouch && objectState->HasSecondaryAnimation()) {
            const std::int32_t secondary = objectState->PickSecondaryAnimation(oneHanded);
            // A negative second pick is not final; the main list is tried next.
            if (secondary >= 0)
                return secondary;
        }
        return objectState->PickAnimation(oneHanded, grip, gripOffset, -1);
    }
}
