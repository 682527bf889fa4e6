// The character's directional locomotion: the clip sets sampled from the
// model's clips, the choice of clip and time advance from the motion
// observed, so that the feet travel as far as the body, and the per-frame
// step that drives a network-driven humanoid's model by them.

#include <cmath>
#include <new>
#include <vector>

#include "characters/AnimScript.h"
#include "characters/Character.h"
#include "characters/LocomotionBlendSet.h"
#include "level/SceneObject.h"
#include "records/StructsGameObjectState.h"
#include "records/Weapon.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// Byte 8 of the network state record: the crouched and aiming bits and
// the action code in bits 2 to 4.
constexpr std::int32_t kCharacterLocomotionStateByteStance = 8;
constexpr std::uint8_t kStanceCrouched = 0x40;
constexpr std::uint8_t kStanceAiming = 0x80;
// Both action codes are values of the three-bit field, so they compare with (byte >> 2) & 7 and
// not with the raw byte; 6 is stored there as 0x18.
constexpr std::int32_t kActionSprintOrFall = 6;
constexpr std::int32_t kActionStill = 7;
// Bit 5 lies just above the action field (mask 0x1C), so it can be set together with any action
// code.
constexpr std::uint8_t kStanceMoving = 0x20;
// A state whose entry action is this lets locomotion stop its direct clip.
constexpr std::int32_t kActionLocomotionTakesOver = 392;
// Steps shorter than this (squared: 1.5 units) are summed with the last
// ones for a steady heading.
constexpr float kSmallStepSquared = 2.25f;
// Within this of a quarter turn the forward or backward half chosen last
// stays.
constexpr float kHalfHysteresis = 0.1f;
constexpr std::int32_t kLocomotionBlendMs = 132;
// Added to a set index of 0 to 3, this reaches the matching one-handed set at 4 to 7.
constexpr std::int32_t kOneHandedSets = 4;
constexpr float kCharacterLocomotionDegreesPerRadian = 57.29578f;
constexpr float kCharacterLocomotionPi = 3.14159265f;
// Bit of characterFlags that lets a character without health still push others outside a match.
constexpr std::uint32_t kCharacterAliveAnyway = 0x40;

// The thrown turrets that push others in a match.
bool IsPushingTurret(std::int32_t metatype)
{
    return metatype == 470 || metatype == 471;
}

// The clip of each direction array (forward, backward, left, left-back,
// right, right-back).
constexpr std::int32_t kArrayBands[LocomotionBlendSet::kDistanceArrays] = {
    LocomotionBlendSet::kForward, LocomotionBlendSet::kBackward, LocomotionBlendSet::kLeft,
    LocomotionBlendSet::kLeftBack, LocomotionBlendSet::kRight, LocomotionBlendSet::kRightBack,
};

} // namespace

// Gives 0 to 7, which SelectLocomotionAnimation uses unchecked as an index into locomotionBlends,
// so that array needs eight sets. Without a network state the stance reads as 0, the plain upright
// set.
std::int32_t Character::GetLocomotionSetIndex() const
{
    const std::uint8_t stance = m_networkState ? m_networkState[kCharacterLocomotionStateByteStance] : 0;
    std::int32_t set = 0;
    // Crouching outranks the action code, and the action code outranks aiming. A byte of 0x98 has
    // the aiming bit and action 6, so it gives set 3, or 7 with a one-handed weapon.
    if (stance & kStanceCrouched)
        set = 2;
    else if (((stance >> 2) & 7) == kActionSprintOrFall)
        set = 3;
    else
        set = (stance & kStanceAiming) ? 1 : 0;
    Weapon* weapon = GetCurrentWeapon();
    const auto* record = weapon ? static_cast<const Structs::Weapon*>(weapon->GetDescriptor()) : nullptr;
    if (record && record->oneHanded)
        set += kOneHandedSets;
    return set;
}

// Looks up the directional clips, adds the four diagonal blends, then plays each of the six
// sampled clips on the model itself to record its root travel per frame. The model's animation is
// not put back afterwards, so a caller must start the clip it wants. On running out of memory it
// returns false with no distance arrays and a frame count of 0.
bool Character::FillLocomotionBlendSet(LocomotionBlendSet* set, SceneObject* sceneObject, const char* const* names)
{
    if (!set || !names || !sceneObject)
        return false;
    const SceneAnimationSet* animations = sceneObject->GetAnimationSet();
    // The names must come in the order of kLocomotionClipBands. A missing name or clip is stored
    // as -1 and does not make the fill fail.
    for (std::int32_t d = 0; d < kLocomotionDirections; ++d)
        set->clips[kLocomotionClipBands[d]] =
            animations && names[d] ? animations->FindAnimationIndexByName(names[d], false) : -1;
    // A diagonal needs both of its clips; if either is missing, its band is -1 as well.
    const auto blend = [sceneObject](std::int32_t first, std::int32_t second) {
        return first >= 0 && second >= 0 ? sceneObject->AddBlend(first, second) : -1;
    };
    std::int32_t* clips = set->clips;
    using Band = LocomotionBlendSet;
    clips[Band::kFrontRight] = blend(clips[Band::kForward], clips[Band::kRight]);
    clips[Band::kFrontLeft] = blend(clips[Band::kForward], clips[Band::kLeft]);
    clips[Band::kBackRight] = blend(clips[Band::kBackward], clips[Band::kRightBack]);
    clips[Band::kBackLeft] = blend(clips[Band::kBackward], clips[Band::kLeftBack]);

    // A clip without length still gets one frame; an absurd length is held
    // to what a locomotion cycle can need.
    const float length = sceneObject->GetAnimationLength(clips[Band::kForward]);
    // Adding a half makes the later cast round to the nearest frame. The forward clip's length
    // decides the frame count for all six arrays, whatever the other clips' lengths.
    const float frames = length / SceneObject::k_animExportDT + 0.5f;
    // The comparison is false for NaN, which then gives one frame. The upper bound is the largest
    // float below 2^31, so the cast to int cannot overflow.
    std::int32_t n = frames >= 1.0f ? static_cast<std::int32_t>(std::fmin(frames, 2147483520.0f)) : 1;
    if (n > kMaxLocomotionFrames) {
        AKLogger::Log(AKLP_CHARACTER, 2, "Character::FillLocomotionBlendSet - %s: %d frames held to %d",
                      names[0] ? names[0] : "", n, kMaxLocomotionFrames);
        n = kMaxLocomotionFrames;
    }
    // The set owns its arrays, so a refill frees the old ones first. Nulling the pointers lets the
    // failure path below delete all of them, including those not yet allocated.
    for (float*& distances : set->frameDistances) {
        delete[] distances;
        distances = nullptr;
    }
    set->frameCount = 0;
    for (std::int32_t a = 0; a < LocomotionBlendSet::kDistanceArrays; ++a) {
        // The trailing parentheses zero the array, so a direction whose clip is missing keeps a
        // distance of 0 in every frame.
        set->frameDistances[a] = new (std::nothrow) float[std::size_t(n)]();
        if (!set->frameDistances[a]) {
            AKLogger::Log(AKLP_CHARACTER, 3, "Character::FillLocomotionBlendSet - out of memory for %d frames", n);
            for (float*& distances : set->frameDistances) {
                delete[] distances;
                distances = nullptr;
            }
            return false;
        }
    }
    // Set only once all the arrays exist, so a non-zero count means each one has n entries.
    set->frameCount = n;

    // Each clip played from its start, one export step a frame: 33, 33, 34
    // ms so that three frames take 100 ms.
    const auto step = static_cast<std::int32_t>(SceneObject::k_animExportDT);
    for (std::int32_t a = 0; a < LocomotionBlendSet::kDistanceArrays; ++a) {
        const std::int32_t clip = clips[kArrayBands[a]];
        if (clip < 0)
            continue;
        for (std::int32_t i = 0; i < n; ++i) {
            if (i == 0) {
                // Starting the clip and updating by 0 ms applies its first pose before any time is
                // added.
                sceneObject->PlayAnimation(clip, 0, 3, 0);
                sceneObject->Update(0);
            }
            sceneObject->Update(step + (i % 3 == 2 ? 1 : 0));
            const zanith::core::vector3df offset = sceneObject->GetRootDisplacement();
            // Height is left out, so the rise and fall of the root does not count as travel.
            set->frameDistances[a][i] = std::sqrt(offset.X * offset.X + offset.Z * offset.Z);
        }
    }
    return true;
}

// Picks the clip for a body-relative direction and works out how many milliseconds it must advance
// to cover the given distance. A return of -1 means no clip was chosen. The advance is 0 unless
// the chosen clip is the one already playing.
std::int32_t Character::SelectLocomotionAnimation(const vector3df& direction, float& weightA, float& weightB,
                                                  float distance, float currentFrame, std::int32_t& advanceMs,
                                                  std::int32_t currentClip)
{
    advanceMs = 0;
    const float ax = std::fabs(direction.X);
    const float az = std::fabs(direction.Z);
    if (std::isnan(ax) || std::isnan(az)) {
        weightA = weightB = 0.0f;
        return -1;
    }
    // No direction: nothing to weigh, the clip plays on.
    if (!(ax + az > 0.0f)) {
        weightA = weightB = 0.0f;
        return currentClip;
    }
    // The blend weights sum to 1, while a and b are the same pair scaled to unit length. A
    // direction of (0.6, 0.8) gives weights of about 0.571 and 0.429, and a = 0.8, b = 0.6.
    weightA = az / (ax + az);
    weightB = ax / (ax + az);
    const float norm = std::sqrt(weightA * weightA + weightB * weightB);
    const float a = weightA / norm;
    const float b = weightB / norm;
    if (!locomotionBlends)
        return -1;
    const LocomotionBlendSet& set = locomotionBlends[GetLocomotionSetIndex()];

    // Turns the direction so that +Z is 0 degrees, +X is -90 and -X is 90. The subtraction can
    // reach -270, so values below -180 are wrapped: -269 becomes 91.
    float angle = std::atan2(direction.Z, direction.X) * kCharacterLocomotionDegreesPerRadian - 90.0f;
    if (angle < -180.0f)
        angle += 360.0f;
    const std::int32_t band = LocomotionBlendSet::ChooseBand(angle, set.FindBand(currentClip));
    if (band < 0)
        return -1;
    const std::int32_t clip = set.clips[band];
    // The current frame belongs to the old clip and means nothing on the new clip's curve, so a
    // change of clip returns before any advance is computed.
    if (clip != currentClip)
        return clip;

    std::vector<float> curve;
    if (!set.BuildDistanceCurve(band, a, b, curve))
        return clip;
    bool wrapped = false;
    const float frames = LocomotionBlendSet::AdvanceFrames(curve, currentFrame, distance, wrapped);
    const float ms = frames * SceneObject::k_animExportDT;
    advanceMs = static_cast<std::int32_t>(ms);
    // The fraction lost by the cast is carried over to later calls, so slow movement does not fall
    // behind. Two advances of 20.6 ms give 20, then 21, with 0.2 left over.
    locomotionFrameRemainder += ms - static_cast<float>(advanceMs);
    if (locomotionFrameRemainder >= 1.0f) {
        advanceMs += 1;
        locomotionFrameRemainder -= 1.0f;
    }
    return clip;
}

// True only for a living character on the ground in stance 0. With the moving bit every action
// except 7 counts; without it only action 6 does. So 0x20 and 0x18 move, while 0x3C does not.
bool Character::MovesByLocomotion() const
{
    if (!m_networkState || !(health > 0.0f) || m_stance != 0 || !(m_flags & kFlagKeepOnGround))
        return false;
    const std::uint8_t stance = m_networkState[kCharacterLocomotionStateByteStance];
    const std::int32_t action = (stance >> 2) & 7;
    return (stance & kStanceMoving) ? action != kActionStill : action == kActionSprintOrFall;
}

// Meant to run once a frame, since the distance travelled is the change in position since the
// previous call.
void Character::UpdateLocomotionAnimation()
{
    SceneObject* model = m_sceneObject;
    const vector3df step = m_position - previousPosition;
    if (model)
        model->motionDelta = step;
    // Stored before the early returns, so that time spent standing or without a model does not add
    // up to one huge step later.
    previousPosition = m_position;

    if (!model || !MovesByLocomotion()) {
        // Standing: the state's own clip plays again on the free clock.
        if (!model)
            return;
        model->SetManualClock(false);
        // A tree clip still playing marks the change from moving to standing. Stopping it makes
        // this block run once per stop, and the small steps gathered before the stop are dropped.
        if (model->m_treeAnimation >= 0) {
            model->PlayTreeAnimation(-1, 0);
            if (StateAutomat::State* state = GetCurrentState()) {
                float weightA = 1.0f;
                float weightB = 0.0f;
                const std::int32_t animation = ChooseStateAnimation(state, GetCurrentWeapon(), &weightA, &weightB);
                if (animation >= 0) {
                    SetAnimation(animation, false, kLocomotionBlendMs);
                    model->SetLoop(true);
                }
            }
            recentStepCount = 0;
        }
        return;
    }

    if (StateAutomat::State* state = GetCurrentState()) {
        const auto* record = dynamic_cast<const Structs::GameObjectState*>(state->m_record);
        if (record && record->action == kActionLocomotionTakesOver && model->GetCurrentAnimation() >= 0)
            model->PlayAnimation(-1, 0, 0, 0);
    }

    // The heading of this step, or of the last few small ones together.
    const vector3df flat(step.X, 0.0f, step.Z);
    vector3df heading = flat;
    // The stored steps are summed before this one is added to them, so it is not counted twice. A
    // long enough step gives a steady heading alone and empties the history.
    if (flat.getLengthSQ() < kSmallStepSquared) {
        for (std::int32_t i = 0; i < recentStepCount; ++i)
            heading += recentSteps[i];
        for (std::int32_t i = kRecentSteps - 1; i > 0; --i)
            recentSteps[i] = recentSteps[i - 1];
        recentSteps[0] = flat;
        if (recentStepCount < kRecentSteps)
            ++recentStepCount;
    } else {
        recentStepCount = 0;
    }
    // Subtracting a quarter turn measures the heading from +Z, as m_rotation.Y is. Sine and cosine
    // of the difference then give a unit direction relative to the body, with positive Z meaning
    // forward.
    const float delta =
        Application::GetAngleDelta(m_rotation.Y, std::atan2(heading.Z, heading.X) - kCharacterLocomotionPi / 2);
    vector3df local(std::sin(delta), 0.0f, std::cos(delta));
    if ((locomotionForward == 1 && local.Z >= -kHalfHysteresis && local.Z <= 0.0f) ||
        (locomotionForward == 0 && local.Z >= 0.0f && local.Z <= kHalfHysteresis))
        local.Z = -local.Z;
    // Remembered after the flip above, so the half holds from frame to frame: after moving
    // forward, a local Z of -0.05 becomes 0.05 and stays forward, while -0.2 switches to backward.
    locomotionForward = local.Z > 0.0f ? 1 : 0;

    float weightA = 0.0f;
    float weightB = 0.0f;
    std::int32_t advance = 0;
    const std::int32_t current = model->m_treeAnimation;
    // The distance is this frame's step alone, not the summed heading; passing the sum would count
    // the earlier small steps again and run the feet too fast.
    const std::int32_t clip = SelectLocomotionAnimation(local, weightA, weightB, flat.getLength(),
                                                        model->GetTreeFrame(), advance, current);
    if (clip != -1 && clip != current)
        model->PlayTreeAnimation(clip, kLocomotionBlendMs);
    if (model->HasTreeBlender())
        model->SetTreeBlendWeights(weightA, weightB);
    // With the free clock off, the tree moves only by the advance computed from the distance.
    model->SetManualClock(true);
    const bool wrapped = model->UpdateTree(advance);
    // The events of the blended clip up to its frame, from its start again
    // after a wrap.
    if (m_animScript)
        m_animScript->Update(model->m_treeAnimation, static_cast<std::int32_t>(model->GetTreeFrame()),
                             wrapped);
}

// Returns the horizontal push that moves this character away from the other, or zero when it is
// out of range. Vehicles push by their bounding box, everything else by a circle around its
// position.
GameObject::vector3df Character::ComputeSeparationFrom(GameObject* other)
{
    if (!other || other == this)
        return {};
    const bool vehicle = other->m_type == kTypeVehicle;
    vector3df centre = other->m_position;
    zanith::core::aabbox3df box;
    float radius = kSeparationRadiusSinglePlayer;
    if (vehicle) {
        other->GetBoundingBox(box, false);
        centre = box.getCenter();
        const vector3df extent = box.MaxEdge - box.MinEdge;
        // This is 0.7 of the footprint's full diagonal, so the circle reaches past the corners: a
        // 300 by 400 box gives 350, against 250 from centre to corner.
        radius = 0.7f * std::sqrt(extent.X * extent.X + extent.Z * extent.Z);
    } else if (IsInMultiplayerGame()) {
        radius = IsPushingTurret(other->m_metatype) ? kSeparationRadiusTurret : kSeparationRadiusMatch;
    }
    vector3df offset = m_position - centre;
    // Small height differences count as level ground. Larger ones stay in the distance, so a
    // character far above or below falls outside the radius.
    if (std::fabs(offset.Y) < kSeparationIgnoredHeight)
        offset.Y = 0.0f;
    const float distance = offset.getLength();
    // Exactly on the centre there is no side to push toward.
    if (!(distance < radius) || distance <= 0.0f)
        return {};
    vector3df push;
    if (vehicle) {
        const vector3df direction = offset / distance;
        const vector3df end = centre + direction * (2.0f * radius);
        const float boxValues[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z,
                                    box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
        const float segment[6] = {centre.X, centre.Y, centre.Z, end.X, end.Y, end.Z};
        float tMin = 0.0f;
        float tMax = 0.0f;
        if (!SegmentIntersectsBox(boxValues, segment, tMin, tMax))
            return {};
        // The segment is 2 * radius long, so 2.2 adds a tenth to the length that tMax marks. With
        // radius 350 and tMax 0.25 the reach is 192.5, and a character at distance 150 is pushed
        // by 42.5.
        const float reach = 2.2f * tMax * radius;
        if (reach <= distance)
            return {};
        push = direction * (reach - distance);
    } else {
        // Strength rises from 0 at the radius toward 1 at the centre, but it scales the offset, so
        // the push is largest halfway. With radius 100 and distance 50, an object straight ahead
        // pushes by 25, one at the side by 12.5 and one directly behind by 0.
        const float strength = (radius - distance) / radius;
        const vector3df toOther = -offset;
        const float angle = std::fabs(
            Application::GetAngleDelta(m_rotation.Y, std::atan2(toOther.Z, toOther.X) - kCharacterLocomotionPi / 2));
        push = offset * (strength * ((kCharacterLocomotionPi - angle) / kCharacterLocomotionPi));
    }
    push.Y = 0.0f;
    return push;
}

// Sums the pushes of every enabled character that counts for this one. In a match those are living
// humanoids and the pushing turrets; otherwise vehicles heed only vehicles, and the rest heed
// active humanoids and vehicles.
GameObject::vector3df Character::ComputeSeparation()
{
    vector3df sum;
    if (!m_world)
        return sum;
    const bool match = IsInMultiplayerGame();
    if (match && IsRemotePlayerOnHost())
        return sum;
    std::int32_t count = 0;
    GameObject** objects = m_world->GetCharacters(&count);
    for (std::int32_t i = 0; objects && i < count; ++i) {
        GameObject* object = objects[i];
        Character* other = object ? object->AsCharacter() : nullptr;
        if (!other || other == this || !(other->m_flags & kFlagEnabled))
            continue;
        bool pushes = false;
        if (match)
            pushes = other->health > 0.0f && (other->IsHumanoid() || IsPushingTurret(other->m_metatype));
        else if (m_type == kTypeVehicle)
            pushes = other->m_type == kTypeVehicle;
        else
            pushes = !other->IsInactive() &&
                     (other->health > 0.0f || (other->characterFlags & kCharacterAliveAnyway)) &&
                     (other->IsHumanoid() || other->m_type == kTypeVehicle);
        if (pushes)
            sum += ComputeSeparationFrom(other);
    }
    // Only characters outside a match that are neither vehicles nor the player also give way to an
    // approaching player.
    if (!match && m_type != kTypeVehicle && !IsPlayer())
        sum += StepAsideFromPlayer();
    sum.Y = 0.0f;
    return sum;
}

// Returns the player's horizontal velocity turned to one side, so a faster player causes a
// stronger sidestep. It can also raise the alert level, so calling it is not a mere query.
GameObject::vector3df Character::StepAsideFromPlayer()
{
    GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    Character* player = main && main != this ? main->AsCharacter() : nullptr;
    if (!player)
        return {};
    const vector3df moved = player->m_position - player->m_previousPosition;
    const float now = m_position.getDistanceFromSQ(player->m_position);
    // Both distances use this character's present position, so only the player's own movement
    // decides whether the player is coming closer.
    const float before = m_position.getDistanceFromSQ(player->m_previousPosition);
    if (moved.getLengthSQ() == 0.0f || !(now < before) || !(now < kStepAsideReach * kStepAsideReach))
        return {};
    // Out of the player's way, to the side the character last managed.
    float aside[3] = {player->GameObject::m_velocity.X, 0.0f, player->GameObject::m_velocity.Z};
    const float pivot[3] = {};
    RotateAboutVerticalAxis(aside, stepAsideLeft ? -kStepAsideDegrees : kStepAsideDegrees, pivot);
    // An enemy that the player walks up to is raised to alert level 3. An object it has already
    // detected is kept, and the player is entered only when there is none.
    if (IsLivingEnemyCharacter() && alertLevel <= 2 && player->threatWeight > 0) {
        SetAlertLevel(3, false);
        if (!detectedObject)
            detectedObject = player;
    }
    return {aside[0], 0.0f, aside[2]};
}
