// The character's presentation and body points: the combat-state reset of
// a new life, the wounded last stand, lip-sync phonemes, standing up, the
// eye, sight and body points, line of sight, the legs' screen box, blood
// and impact effects, gore, the spine rotation and the scene-node refresh.

#include "characters/Character.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "level/CustomSceneManager.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace {

constexpr float kCharacterBodyHalfPi = 1.5707963f;
// The player's looping state sounds that a new life silences.
constexpr std::int32_t kSoundStateLoopA = 903;
constexpr std::int32_t kSoundStateLoopB = 904;
constexpr std::int32_t kStateSoundFadeMs = 1000;

// Gives null for a missing world, so callers test one pointer instead of two.
CustomSceneManager* SceneManagerOf(const World* world)
{
    return world ? world->m_sceneManager : nullptr;
}

} // namespace

// The position in this list is the phoneme index that PlayPhoneme receives, and index 0 has to
// stay the neutral mouth. LoadPhonemeAnimations adds the prefix and suffix to these names and
// turns them to lower case.
const char* const Character::kPhonemeNames[kPhonemeCount] = {
    "Additive_Phoneme-TP_Additive_Phoneme_Neutral", "Additive_Phoneme-TP_Additive_Phoneme_A",
    "Additive_Phoneme-TP_Additive_Phoneme_M",       "Additive_Phoneme-TP_Additive_Phoneme_S",
    "Additive_Phoneme-TP_Additive_Phoneme_N",       "Additive_Phoneme-TP_Additive_Phoneme_I",
    "Additive_Phoneme-TP_Additive_Phoneme_E",       "Additive_Phoneme-TP_Additive_Phoneme_F",
    "Additive_Phoneme-TP_Additive_Phoneme_O",       "Additive_Phoneme-TP_Additive_Phoneme_L",
};

// Leaves the character with health 0, so it counts as dead until the caller gives it health. It
// drops what the old life held, aimed at or had in flight.
void Character::ResetCombatState()
{
    // Actions: a readied grenade is let go of and the held object dropped.
    if (pendingAction == 1)
        pendingAction = 0;
    if (pendingAction == kActionGrenadeReady) {
        // The HUD lets go of its grenade before the object is taken out of the hand.
        if (IsPlayer())
            if (Hud* hud = Gameplay::CurrentHud())
                hud->ReleaseGrenade();
        DropHeldObjectAndEndAction();
        heldObject = nullptr;
    }
    pendingAction = 0;

    // Targets.
    ClearTarget();
    scriptTarget = nullptr;
    lostTarget = nullptr;
    meleeTarget = nullptr;
    lastMeleeTarget = nullptr;
    recentAttackerCount = 0;

    // Body and fall; the caller sets the new health.
    fallStartHeight = 0.0f;
    health = 0.0f;
    airborne = 0;
    landed = 0;
    slowMotionTime = 0;
    lastDamageSource = nullptr;
    lastDamagePosition = vector3df();
    hitThisFrame = 0;
    killerKnown = 0;
    killer = nullptr;
    moveSourceObject = nullptr;

    // Only the yaw survives a new life.
    m_rotation.X = m_activationRotation.X;
    // The previous rotation gets the same pitch and roll, so the two do not differ by the old
    // body's tilt.
    m_rotation.Z = m_activationRotation.Z;
    m_previousRotation.X = m_activationRotation.X;
    m_previousRotation.Z = m_activationRotation.Z;

    // Cover and behaviour.
    requestedCoverZone = spawnCoverZone;
    // -1 means none for the slots and the exit code, since 0 is a valid cover slot.
    coverMoveLockTimer = -1;
    coverExitCode = -1;
    coverSlot = -1;
    coverPeekMode = 0;
    previousCoverSlot = -1;
    seatedOnMount = 0;
    enemiesNear = 0;
    aiMode = 0;
    lastStandTimer = 0;
    moveOrderDone = 0;
    movingAnimation = 0;
    scriptAimFlag = 0;

    // Firing.
    burstTimer = Field(Structs::Character::kBurstMax);
    // Read from the record again in case it was changed in the old life; at 0 AlertAlliesOfAttack
    // would ignore this character as an attacker.
    threatWeight = Field(Structs::Character::kThreatWeight);

    stamina = 10000.0f;
    staminaCooldown = 0;

    // A rocket still in flight is taken out of the world, and the pointer is cleared so that the
    // new life does not steer or release it again.
    if (rocketInFlight) {
        rocketInFlight->Detach();
        rocketInFlight->Deactivate(0);
        rocketInFlight = nullptr;
    }

    if (IsPlayer()) {
        if (SoundManager* sounds = SoundManager::s_instance) {
            sounds->StopSound(kSoundStateLoopA, kStateSoundFadeMs);
            sounds->StopSound(kSoundStateLoopB, kStateSoundFadeMs);
        }
        // The view returns to the arms camera, unless the main character is using an item. If the
        // arms have no camera the cast gives null and the active camera stays.
        if (m_world && !m_world->IsMainCharacterItemInUse())
            if (CustomSceneManager* scene = SceneManagerOf(m_world))
                if (auto* camera = dynamic_cast<zanith::scene::ICameraSceneNode*>(GetArmsCamera()))
                    scene->SetActiveCamera(CustomSceneManager::CameraPtr(camera));
    }
    if (!fpArms)
        if (Weapon* weapon = GetCurrentWeapon())
            weapon->PlayIdleAnimation();
    pendingAction = 0;
}

// Possible only with at least two weapons and a one-handed one in the last slot; otherwise nothing
// changes, and the caller must not assume that the reaction was raised.
void Character::EnterLastStand()
{
    if (!weapons || weaponCount < 2 || !weapons[weaponCount - 1])
        return;
    const Structs::Weapon* last = weapons[weaponCount - 1]->GetBaseDescriptor();
    if (!last || last->oneHanded == 0)
        return;
    // Folds 1 to 99 into 0 and leaves negative values and those from 100 up, so three cases remain
    // for the health below. With a base of 200, a value of 40 gives health 1, 100 gives 100 and -1
    // gives 200.
    if (lastStandChance >= 1 && lastStandChance <= 99)
        lastStandChance = 0;
    RaiseReaction(kReactionLastStand);
    // How long the stand lasts is drawn anew each time, between the two bounds in the record.
    lastStandTimer = GameRandom::Range(Field(Structs::Character::kRandomRangeMin),
                                       Field(Structs::Character::kRandomRangeMax));
    // lastStandChance was 1..99 (now 0) for the plain wounded stand.
    if (lastStandChance < 0)
        health = static_cast<float>(maxHealthBase);
    else if (lastStandChance > 99)
        health = static_cast<float>(maxHealthBase) * 0.5f;
    else
        health = 1.0f;
}

// Resolves the names once to indices of this model, which PlayPhoneme then uses directly. It must
// therefore run before the first phoneme, and again if the model is replaced.
void Character::LoadPhonemeAnimations()
{
    if (!m_sceneObject)
        return;
    const char* prefix = GetAnimationPrefix();
    SceneAnimationSet* set = m_sceneObject->GetAnimationSet();
    for (std::int32_t i = 0; i < kPhonemeCount; ++i) {
        // With an empty prefix, index 1 becomes "additive_phoneme-tp_additive_phoneme_a_bsdb"
        // after the lower-casing.
        std::string name = std::string(prefix ? prefix : "") + kPhonemeNames[i] + "_bsdb";
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Reset for each name, so a phoneme that is not found, or a model without an animation
        // set, stores -1 and not the previous result.
        std::int32_t id = -1;
        std::int32_t variant = 0;
        if (set)
            set->FindAnimation(name.c_str(), id, variant);
        phonemeAnimations[i] = id != -1 ? m_sceneObject->GetAnimationIndex(id, variant) : -1;
    }
}

// Plays on a track of its own, beside the animations of the body.
void Character::PlayPhoneme(std::int32_t index)
{
    // The index comes from sound-script data.
    if (index < 0 || index >= kPhonemeCount) {
        AKLogger::Log(AKLP_GENERAL, 2, "Character::PlayPhoneme: phoneme %d out of range\n", index);
        return;
    }
    if (!m_sceneObject)
        return;
    // The neutral mouth holds once; the others repeat while the line lasts.
    m_sceneObject->SetLoop(index != 0);
    // The loop setting is made just ahead of this call and depends on the phoneme, so the two
    // belong together.
    m_sceneObject->PlayAnimation(phonemeAnimations[index], 0, 0, kPhonemeTrack);
    m_sceneObject->SetTreeBlendWeights(1.0f, 1.0f);
}

// Does nothing if the character may not crouch, its posture is locked or it already stands, so the
// change mark and the player's sound come only with a real change.
void Character::StandUp()
{
    if (!crouchAllowed || postureLock || !crouched)
        return;
    crouched = 0;
    crouchChanged = 1;
    if (IsPlayer())
        PlaySound(kSoundStandUp, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
}

// With first-person arms the eye is the active camera, whichever camera that is at the moment.
// Otherwise it is the head bone, and without a head bone the character's position.
Character::vector3df Character::GetEyePosition() const
{
    if (fpArms)
        if (CustomSceneManager* scene = SceneManagerOf(m_world))
            if (zanith::scene::ICameraSceneNode* camera = scene->getActiveCamera())
                return camera->getAbsolutePosition();
    if (!headBone)
        return m_position;
    const zanith::core::CMatrix4& head = headBone->getAbsoluteTransformation();
    // The first three matrix entries are the bone's X axis in world space; the eye is moved along
    // it, out of the joint and forward.
    const vector3df axis(head[0], head[1], head[2]);
    return head.getTranslation() + axis * kEyeForward;
}

// A character with a head bone is seen at its position, lowered for a crouching player. One
// without is seen at the centre of its box or, in multiplayer, at the top of it. Null gives a zero
// vector.
Character::vector3df Character::GetSightPoint(Character* c)
{
    if (!c)
        return {};
    vector3df point = c->m_position;
    if (!c->headBone) {
        zanith::core::aabbox3df box(1, 1, 1, -1, -1, -1);
        c->GetBoundingBox(box, false);
        const vector3df centre = box.getCenter();
        point = vector3df(centre.X, IsInMultiplayerGame() ? box.MaxEdge.Y : centre.Y, centre.Z);
    } else if (c->IsPlayer() && c->crouched) {
        point.Y -= kCrouchedSightDrop;
    }
    return point;
}

// The vector is the whole way from the origin to the point, not a unit direction. The line is
// clear when nothing is hit or when the first thing hit is the target itself.
bool Character::HasLineOfSight(GameObject* target, const vector3df& vector, const vector3df& origin,
                               RayCastCache* cache)
{
    if (!m_world)
        return false;
    const float from[3] = {origin.X, origin.Y, origin.Z};
    const float along[3] = {vector.X, vector.Y, vector.Z};
    const RayCastResult hit = m_world->CastRay(from, along, cache, -1, nullptr);
    // A distance of 0 counts as clear here, whereas IsRayBlocked takes it for a hit.
    if (hit.distance <= 0.0f)
        return true;
    return target && hit.kind == RayCastResult::kKindObject && hit.object == target;
}

// Looks from the eye to the object's position without a cache, so each call casts a new ray.
bool Character::HasLineOfSight(GameObject* object)
{
    if (!object)
        return false;
    const vector3df eye = GetEyePosition();
    return HasLineOfSight(object, object->m_position - eye, eye, nullptr);
}

// The samples are tried in order and the first clear one decides: sample 0 gives 2, sample 1 gives
// 1 and sample 2 gives 0, the same as nothing seen. The order of the vectors therefore carries
// meaning.
std::int32_t Character::GetVisibilityLevel(GameObject* target, const vector3df* vectors, std::int32_t n,
                                           const vector3df& origin, RayCastCache* caches)
{
    if (n < 1 || !vectors || !target || (target->m_flags & kFlagFlashBlindable) == 0)
        return 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!HasLineOfSight(target, vectors[i], origin, caches ? &caches[i] : nullptr))
            continue;
        // The later samples start from the clear one's memory.
        for (std::int32_t j = i + 1; caches && j < n; ++j)
            caches[j] = caches[i];
        return 2 - i;
    }
    return 0;
}

// Both bones are needed; if one is missing neither output is written, and the caller has to heed
// the result. GetFootPositions works alike.
bool Character::GetCalfPositions(vector3df& right, vector3df& left) const
{
    if (!rightCalfBone || !leftCalfBone)
        return false;
    right = rightCalfBone->getAbsolutePosition();
    left = leftCalfBone->getAbsolutePosition();
    return true;
}

bool Character::GetFootPositions(vector3df& right, vector3df& left) const
{
    if (!rightFootBone || !leftFootBone)
        return false;
    right = rightFootBone->getAbsolutePosition();
    left = leftFootBone->getAbsolutePosition();
    return true;
}

// The rectangle is cleared first, so after an early failure the caller holds a default one and not
// old data.
bool Character::GetLegsScreenRect(ScreenRect& rect)
{
    rect = ScreenRect();
    CustomSceneManager* scene = SceneManagerOf(m_world);
    if (!IsHumanoid() || !rightFootBone || !leftFootBone || !rightCalfBone || !leftCalfBone || !spineBone || !scene)
        return false;
    const vector3df joints[4] = {leftFootBone->getAbsolutePosition(), rightFootBone->getAbsolutePosition(),
                                 leftCalfBone->getAbsolutePosition(), rightCalfBone->getAbsolutePosition()};
    // Feet at the same spot give a zero vector, which is left as it is; the points on that side
    // then fall together on the joint.
    vector3df across = joints[1] - joints[0];
    if (across.getLengthSQ() > 0.0f)
        across.normalize();
    vector3df along = GetForwardVector();
    if (along.getLengthSQ() > 0.0f)
        along.normalize();
    // One for the spine and four for each of the four joints: two directions with two signs, 1 + 4
    // * 2 * 2 = 17. Another joint or direction needs a larger array.
    vector3df points[17];
    points[0] = spineBone->getAbsolutePosition();
    std::int32_t count = 1;
    for (const vector3df& joint : joints)
        for (const vector3df& side : {across, along}) {
            points[count++] = joint + side * kLegHalfWidth;
            points[count++] = joint - side * kLegHalfWidth;
        }
    return ProjectScreenRect(*scene, points, count, rect);
}

void Character::SpawnBloodSpray(bool headShot)
{
    if ((characterFlags & kCharacterBleeds) == 0 || !m_world)
        return;
    // The object is only looked up here and comes into play with the Reset at the end, so the
    // returns in between show nothing.
    GameObject* spray = m_world->GetFreeObjectOfMetatype(headShot ? kMetatypeBloodHead : kMetatypeBloodBody);
    const GameSettings* settings = GameSettings::GetInstance();
    if (!spray || !settings || !settings->IsBloodEnabled())
        return;
    // A quarter turn from the facing direction: at yaw 0 the sine is 1 and the cosine 0, so
    // offsets run along X, to the side of the body.
    const float side = m_rotation.Y + kCharacterBodyHalfPi;
    vector3df point;
    if (headShot) {
        point = GetEyePosition() + vector3df(std::sin(side), 0.0f, std::cos(side));
    } else {
        // The remainder keeps the offset between -20 and 19 for a non-negative draw, so sprays
        // scatter across the body and do not repeat at one point.
        const float r = static_cast<float>(GameRandom::Next() % 40 - 20);
        const float up = static_cast<float>(GameRandom::Next() % 40 - 20);
        GetAimPoint(point, this);
        point += vector3df(r * std::sin(side), up, r * std::cos(side));
    }
    spray->SetPosition(point);
    // Sprays outside the view are not shown.
    CustomSceneManager* scene = SceneManagerOf(m_world);
    // Without a camera frustum the test is skipped and the spray is shown.
    const zanith::scene::SViewFrustum* frustum = scene ? scene->GetActiveCameraFrustum() : nullptr;
    if (frustum)
        for (std::int32_t i = 0; i < 3; ++i)
            if (frustum->planes[i].getDistanceTo(point) > kFrustumTolerance)
                return;
    spray->Reset();
}

// The effect sits on the triangle that was hit and faces along its normal, so the order of the
// triangle's corners decides which way it points.
void Character::SpawnImpactEffect(std::int32_t metatype, SceneRoom* room, const RayCastResult& hit)
{
    if (!m_world)
        return;
    GameObject* effect = m_world->GetFreeObjectOfMetatype(metatype);
    if (!effect) {
        // When no object is free the oldest effect is taken over, so new impacts stay visible at
        // the cost of old ones. It is deactivated and its animations are finished before it starts
        // again.
        effect = m_world->GetOldestObjectOfMetatype(metatype, false);
        if (!effect)
            return;
        effect->Deactivate(0);
        if (SceneObject* model = effect->m_sceneObject)
            model->FinishRootAnimations();
    }
    const vector3df a(hit.triangle[0], hit.triangle[1], hit.triangle[2]);
    const vector3df b(hit.triangle[3], hit.triangle[4], hit.triangle[5]);
    const vector3df c(hit.triangle[6], hit.triangle[7], hit.triangle[8]);
    // The cross product of two edges is perpendicular to the surface. A triangle without area
    // gives zero and is not normalized, which would divide by zero.
    vector3df normal = (b - a).crossProduct(c - a);
    if (normal.getLengthSQ() > 0.0f)
        normal.normalize();
    // One unit off the surface, so the effect does not lie in the same plane as the wall.
    effect->SetPosition(vector3df(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]) + normal);
    effect->SetDirection(normal, 0.0f);
    effect->Reset();
    // The room of the hit wins over the one the effect has after Reset.
    if (room && effect->GetRoom() != room)
        room->AddObject(effect);
}

// Also vouches for the limb table, which HasSeveredLimb indexes without a check of its own.
bool Character::CanShowGore() const
{
    const GameSettings* settings = GameSettings::GetInstance();
    return m_sceneObject && limbTable && settings && settings->IsGoreEnabled();
}

// With gore switched off the answer is no, even if the table has a severed limb.
bool Character::HasSeveredLimb() const
{
    if (!CanShowGore())
        return false;
    for (std::int32_t i = 0; i < kLimbCount; ++i)
        if (limbTable[i].severed)
            return true;
    return false;
}

// One of the two angles above the threshold is enough. Below it the bone is not touched and keeps
// its animated pose.
void Character::ApplySpineRotation()
{
    if (upperSpineBone && (std::fabs(aimPitch) > kSpineAimThreshold || std::fabs(aimYaw) > kSpineAimThreshold))
        upperSpineBone->setRotation(spineRotation);
}

// Applies to the living human player and, on a client, to remote players; for all others it
// returns at once.
void Character::RefreshSceneNode()
{
    if (!m_sceneObject || !(IsLivingHumanPlayer() || IsRemotePlayerOnClient()))
        return;
    m_sceneObject->SetAnimated(true);
    m_pendingAnimation = -1;
    m_pendingAnimationBlend = -1;
    // Hidden as long as no transform has been received.
    SetVisible(transformUpdated != 0);
    // The transform of this frame written to the model.
    PrepareRender();
    // Brings the root's absolute position up to date now, so that later readers do not get the
    // previous one.
    if (zanith::scene::ISceneNode* root = m_sceneObject->GetRootNode())
        root->updateAbsolutePosition();
}

// Turns the bone names of a limb record into nodes of this model. Each node is null if its name or
// the model is missing or no child matches, so users must test every entry.
void Character::ResolveLimbRecord(ResolvedLimbRecord& out, const LimbRecord& limb, zanith::scene::ISceneNode* model)
{
    out = ResolvedLimbRecord();
    out.record = limb;
    const auto resolve = [model](const char* const* names, std::int32_t count, zanith::scene::ISceneNode** nodes) {
        // The count comes from the record and is held to the size of the lists; entries beyond it
        // keep their default.
        for (std::int32_t i = 0; i < std::clamp(count, 0, kLimbListSize); ++i)
            nodes[i] = names[i] && model ? SceneObject::FindChildByName(model, names[i]) : nullptr;
    };
    resolve(limb.cutBones, limb.cutCount, out.cutBones);
    // Uses the cut count as well, so cutParents[i] belongs to cutBones[i]; the kept lists are
    // paired in the same way.
    resolve(limb.cutParents, limb.cutCount, out.cutParents);
    resolve(limb.keptBones, limb.keptCount, out.keptBones);
    resolve(limb.keptParents, limb.keptCount, out.keptParents);
}
