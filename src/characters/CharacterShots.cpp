// The visible and physical half of a shot: the aim and muzzle points, the
// wandering aim error, one ray per pellet through the level, pushes on
// struck bodies, impact effects, the tail of the firing sound, the objects
// told that they were shot, the tracer, the near-miss sound and blood.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "characters/FPArms.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "weapons/BulletTraceManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/SViewFrustum.h"

namespace {

using vector3df = zanith::core::vector3df;

// The sine and cosine calls here take radians, while RotateAboutVerticalAxis is handed degrees, so
// both constants are needed when AimShot turns a yaw into a direction.
constexpr float kCharacterShotsHalfPi = 1.5707963267948966f;
constexpr float kCharacterShotsRadiansToDegrees = 57.29577951308232f;
// The sight camera lifts the muzzle to the line of the sights.
constexpr float kAimingMuzzleRaise = 6.0f;
// Aim error range and half-range: at a character hit this shot, at anything
// else, and through a sniper's sights.
constexpr std::int32_t kJitterRangeTarget = 40;
constexpr std::int32_t kJitterHalfTarget = 20;
constexpr std::int32_t kJitterRangeFree = 200;
constexpr std::int32_t kJitterHalfFree = 100;
// Share of a fresh draw added to the standing error for each later shot. With the free range a
// draw runs from -100 to 99, so one shot moves the error by 20 units at most.
constexpr float kJitterDrift = 0.2f;
// Shooters whose forward axis is their x axis.
constexpr std::int32_t kMetatypeSideAimA = 470;
constexpr std::int32_t kMetatypeSideAimB = 471;
// Rays that tell game objects they were shot hit these layers.
constexpr std::uint32_t kShotNoticeFilter = 7;
constexpr float kImpulseScale = 0.01f;
constexpr float kImpulsePerDamage = 0.1f;
// No impact far (500 units) beyond a character hit by the shot.
constexpr float kImpactReachSq = 250000.0f;
// The off-screen impact near a targeted player (300 units).
constexpr float kOffscreenImpactReachSq = 90000.0f;
constexpr float kFrustumTolerance = 1e-6f;
// Blood shows only on characters nearer to the camera than 2000 units.
constexpr float kBloodCameraReachSq = 4000000.0f;
constexpr std::int32_t kNoTracerWidth = 20;
constexpr std::int32_t kNoTracerMinLength = 600;
constexpr std::int32_t kSoundNearMiss = 8575;
constexpr std::int32_t kTailKindHeadArmour = 3;

// Impact effects by the struck surface's material, 1 to 7.
constexpr std::int32_t kMaterialImpacts[7] = {898, 905, 902, 901, 903, 904, 900};
constexpr std::int32_t kImpactBlood = 896;
constexpr std::int32_t kImpactBloodDecal = 897;
constexpr std::int32_t kImpactOffscreen = 899;

// Draws a whole number from -half to range - half - 1: range 40 and half 20 give -20 to 19. The
// remainder is taken unsigned and cast to signed before half comes off, since an unsigned
// subtraction would wrap to a huge value.
float CharacterShotsDraw(std::int32_t range, std::int32_t half)
{
    return static_cast<float>(static_cast<std::int32_t>(GameRandom::Next() % static_cast<std::uint32_t>(range)) -
                              half);
}

vector3df Point(const float p[3])
{
    return {p[0], p[1], p[2]};
}

// Beyond the near, left or right plane of the camera's view.
bool IsOutsideView(const zanith::scene::SViewFrustum* frustum, const vector3df& point)
{
    // With no frustum nothing counts as out of view, so PlaceImpact goes on to its ordinary choice
    // of effect.
    if (!frustum)
        return false;
    using F = zanith::scene::SViewFrustum;
    // A positive distance to a plane means the outer side of it. The far, top and bottom planes
    // are not tested, so a point above the picture still counts as in view.
    for (const std::int32_t plane : {F::VF_NEAR_PLANE, F::VF_LEFT_PLANE, F::VF_RIGHT_PLANE})
        if (frustum->planes[plane].getDistanceTo(point) > kFrustumTolerance)
            return true;
    return false;
}

} // namespace

// Returns the effect for one pellet, or a negative number when nothing should be spawned, as
// happens without a world. Material 1 reads entry 0 (898) and material 7 reads entry 6 (900); a
// material outside 1 to 7, such as the -1 of an unknown surface, takes the world's default.
std::int32_t Character::ChooseImpactEffect(std::int32_t hitKind, std::int32_t material, bool beyondTarget,
                                           bool decalRoom) const
{
    const std::int32_t fallback = m_world ? m_world->m_defaultPoolMetatype : -1;
    switch (hitKind) {
    case kPelletHitNone:
        return material >= 1 && material <= 7 ? kMaterialImpacts[material - 1] : fallback;
    case kPelletHitBody:
    case kPelletHitHead: {
        const GameSettings* settings = GameSettings::GetInstance();
        // Blood belongs on a surface behind the struck character. A surface in front of the
        // character, or blood switched off in the settings, gets the default effect.
        if (!beyondTarget || !settings || !settings->IsBloodEnabled())
            return fallback;
        return hitKind == kPelletHitHead && decalRoom ? kImpactBloodDecal : kImpactBlood;
    }
    default:
        return fallback;
    }
}

// Fills in the muzzle in world space and aimDir as an offset from it, not a unit vector: it
// reaches to the aim point where there is one and is scaled by the camera's far distance
// otherwise. It also advances aimJitter, so it should run once for a shot.
void Character::AimShot(const ShotRecord& shot, Weapon* weapon, vector3df& muzzle, vector3df& aimDir)
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    const float far = camera ? camera->getFarValue() : 0.0f;

    if (weapon) {
        weapon->GetMuzzlePosition(muzzle);
        if (IsAimingDownSights())
            muzzle.Y += kAimingMuzzleRaise;
    } else if (m_muzzleFlashNode) {
        // The node's absolute position is a stored result, so it is brought up to date before
        // being read.
        m_muzzleFlashNode->updateAbsolutePosition();
        muzzle = m_muzzleFlashNode->getAbsolutePosition();
    } else {
        muzzle = m_position;
    }

    std::int32_t range = kJitterRangeFree;
    std::int32_t half = kJitterHalfFree;
    // The sources are tried in order of authority. The character already recorded as hit comes
    // first, so that the visible shot agrees with the damage, then the first-person view, then the
    // current target, and only then the pose of weapon or body.
    if (shot.lastTarget) {
        GetAimPoint(aimDir, shot.lastTarget);
        aimDir -= muzzle;
        range = kJitterRangeTarget;
        half = kJitterHalfTarget;
    } else if (fpArms && fpArms->IsFirstPersonViewActive() && scene) {
        aimDir = scene->GetViewDirection() * far;
    } else if (target) {
        GetAimPoint(aimDir, target);
        aimDir -= muzzle;
    } else if (weapon && weapon->m_muzzleFlashNode) {
        // For a network-driven humanoid UpdateAim must come before the muzzle node's matrix is
        // read and ApplySpineRotation after it. The direction is copied out in between, so the
        // later call can't change it.
        const bool reposed = IsNetworkDriven(this) && m_physicsObject && IsHumanoid();
        if (reposed)
            UpdateAim(0);
        const zanith::core::CMatrix4& m = weapon->m_muzzleFlashNode->getAbsoluteTransformation();
        aimDir = vector3df(m[0], m[1], m[2]) * far;
        if (reposed)
            ApplySpineRotation();
    } else if (weapon) {
        aimDir = GetForwardVector() * far;
        // The height is replaced, not added to: the slope comes from aimPitch alone, whatever
        // height the forward vector had.
        aimDir.Y = std::sin(aimPitch) * far;
    } else {
        const bool sideAim = m_metatype == kMetatypeSideAimA || m_metatype == kMetatypeSideAimB;
        aimDir = (sideAim ? vector3df(1.0f, 0.0f, 0.0f) : vector3df(0.0f, 0.0f, 1.0f)) * far;
        if (m_muzzleFlashNode) {
            m_muzzleFlashNode->getAbsoluteTransformation().rotateVect(aimDir);
        } else {
            // Pitch about x first, then the yaw about the vertical.
            const float pitch = m_rotation.X;
            // Starting from the z axis, a pitch of 30 degrees gives y = -0.5 and z = 0.87 times
            // the far distance, so a positive pitch aims downwards.
            const float y = aimDir.Y * std::cos(pitch) - aimDir.Z * std::sin(pitch);
            const float z = aimDir.Y * std::sin(pitch) + aimDir.Z * std::cos(pitch);
            float p[3] = {aimDir.X, y, z};
            const float pivot[3] = {};
            RotateAboutVerticalAxis(p, m_rotation.Y * kCharacterShotsRadiansToDegrees, pivot);
            aimDir = Point(p);
        }
    }
    if (weapon && weapon->IsSniper() && IsAimingDownSights())
        range = half = 1;

    // The error is in units, not in angle: it shrinks with distance. A
    // fresh error starts from nothing; after that it drifts.
    if (aimJitter[0] == 0.0f && aimJitter[1] == 0.0f) {
        // Two exact zeros stand for "no error yet", so the first shot takes full draws, one
        // sideways and one for height.
        aimJitter[0] = CharacterShotsDraw(range, half);
        aimJitter[1] = CharacterShotsDraw(range, half);
    } else {
        // The limit is that of the present shot, so an error built up in free fire is cut at once
        // when a character is hit: 60 falls to 20 whatever the draw. With a sniper's range and
        // half of 1 the error can't leave -1 to 1.
        const float limit = static_cast<float>(half);
        for (float& j : aimJitter)
            j = std::clamp(j + kJitterDrift * CharacterShotsDraw(range, half), -limit, limit);
    }
    // The first error goes into the horizontal plane and the second straight into the height. At
    // yaw 0 the sine is 1 and the cosine 0, so the sideways error lies wholly along x.
    const float side = m_rotation.Y + kCharacterShotsHalfPi;
    aimDir.X += std::sin(side) * aimJitter[0];
    aimDir.Y += aimJitter[1];
    aimDir.Z += std::cos(side) * aimJitter[0];
}

void Character::PlaceImpact(const ShotRecord& shot, std::int32_t pellet, std::int32_t material,
                            const RayCastResult& hit)
{
    // Effects are placed on room geometry alone. The cast below relies on this test, because
    // hit.object is a SceneRoom only for that kind.
    if (hit.kind != RayCastResult::kKindRoom || !hit.object)
        return;
    auto* room = static_cast<SceneRoom*>(hit.object);
    const vector3df point = Point(hit.hitPoint);
    CustomSceneManager* scene = m_world->m_sceneManager;
    const std::int32_t hitKind = shot.hitKinds[pellet];
    if (IsOutsideView(scene ? scene->GetActiveCameraFrustum() : nullptr, point)) {
        // Only a miss that lands close to a targeted player shows there.
        if (hitKind == kPelletHitNone && target && target->IsPlayer() &&
            target->m_position.getDistanceFromSQ(point) < kOffscreenImpactReachSq)
            SpawnImpactEffect(kImpactOffscreen, room, hit);
        return;
    }
    // The -1 means that no character was hit. A squared distance is never below 0, so each surface
    // then counts as beyond the target.
    float targetSq = -1.0f;
    if (shot.lastTarget) {
        if (shot.lastTarget->m_position.getDistanceFromSQ(point) >= kImpactReachSq)
            return;
        targetSq = m_position.getDistanceFromSQ(shot.lastTarget->m_position);
    }
    // Both distances are squared and measured from the shooter's position. With the target 300
    // units away (90000), a wall at 400 (160000) is beyond it and a crate at 100 (10000) is not.
    const bool beyondTarget = m_position.getDistanceFromSQ(point) > targetSq;
    // The surface test comes last, so it runs only for a head hit with the surface behind the
    // target, the one case in which its answer matters.
    const bool decalRoom = hitKind == kPelletHitHead && beyondTarget && IsSurfaceSquareSolid(hit);
    const std::int32_t effect = ChooseImpactEffect(hitKind, material, beyondTarget, decalRoom);
    if (effect >= 0)
        SpawnImpactEffect(effect, room, hit);
}

// Plays out a shot whose hits are already in the record: lastTarget and hitKinds are read here,
// never decided. AimShot supplies the muzzle and direction, each pellet's ray may push a body and
// leave an impact, and what the rays found then steers the tracer, the sounds and finally the
// blood.
void Character::FireShotRays(const ShotRecord& shot, Weapon* weapon)
{
    if (!m_world)
        return;
    const bool player = IsPlayer();
    CustomSceneManager* scene = m_world->m_sceneManager;
    PhysicsManager* physics = m_world->m_physicsManager;

    // A weapon whose present shot is not a tracer shot skips the rays, pushes, impacts and sounds.
    // The blood at the end of the method is outside this block and is still considered.
    if (!weapon || weapon->IsTracerShot()) {
        vector3df muzzle;
        vector3df aimDir;
        AimShot(shot, weapon, muzzle, aimDir);

        // The clamp bounds k, which indexes both hitKinds and points. A player's record with no
        // pellets casts no ray, while other shooters cast exactly one.
        const std::int32_t pellets = player ? std::clamp(shot.pellets, 0, kMaxShotPellets) : 1;
        bool anyHit = false;
        for (std::int32_t k = 0; k < pellets; ++k) {
            vector3df rayStart = muzzle;
            // The ray is twice the aim vector, so it runs on past the aimed point and can find the
            // surface behind it.
            vector3df rayVec = aimDir * 2.0f;
            if (player && scene) {
                vector3df end;
                if (scene->GetRayFromScreen(static_cast<float>(static_cast<std::int32_t>(shot.points[k].X)),
                                            static_cast<float>(static_cast<std::int32_t>(shot.points[k].Y)),
                                            rayStart, end))
                    rayVec = end - rayStart;
            }
            const float from[3] = {rayStart.X, rayStart.Y, rayStart.Z};
            const float along[3] = {rayVec.X, rayVec.Y, rayVec.Z};
            // The material is asked for only when the pellet struck no character; otherwise it
            // stays -1.
            std::int32_t material = -1;
            const RayCastResult hit = m_world->CastRay(from, along, nullptr, -1,
                                                       shot.hitKinds[k] == kPelletHitNone ? &material : nullptr);
            // Once the kind is head armour this loop leaves it alone. Until then each pellet
            // overwrites it, so the last one decides.
            if (player && m_world->m_fireLoopKind != kTailKindHeadArmour)
                m_world->m_fireLoopKind = material;

            if (hit.distance > 0.0f) {
                // PushStruckBody asks the physics manager for its last ray hit, so it has to run
                // before another ray is cast, including the notice ray further down.
                PushStruckBody(hit, rayVec);
                // From here aimDir is the way to the struck point. The tracer and the near-miss
                // test use it after the loop, so the last pellet to hit sets their end.
                aimDir = Point(hit.hitPoint) - rayStart;
                anyHit = true;
                if (!weapon || weapon->IsEffectShot())
                    PlaceImpact(shot, k, material, hit);
                if (player) {
                    m_world->m_fireLoopActive = true;
                    if (weapon && (weapon->GetClipAmmo() <= 0 || weapon->GetTracerInterval() == 1))
                        EndFiringLoopSound(false, 0);
                }
            }
            // One notice ray is enough for the whole shot. It starts at the muzzle even when the
            // pellet's own ray came from the screen.
            if (k == 0 && physics) {
                const float start[3] = {muzzle.X, muzzle.Y, muzzle.Z};
                physics->CastRay(this, 0, start, along, kShotNoticeFilter);
            }
        }
        if (player) {
            // Reached also when no pellet was cast, in which case the loop is marked inactive as
            // for a clean miss. The tail is made pending either way.
            if (!anyHit)
                m_world->m_fireLoopActive = false;
            m_world->m_fireTailPending = true;
        }

        if (!IsAimingDownSights() || (weapon && weapon->IsSpecialClass())) {
            if (weapon) {
                weapon->AddShotTracers(muzzle, aimDir);
            } else if (BulletTraceManager* traces = m_world->m_bulletTraces.get()) {
                zanith::scene::ISceneNode* source = m_muzzleFlashNode;
                if (!source && m_sceneObject)
                    source = m_sceneObject->GetRootNode();
                if (source)
                    traces->AddTrace(source, muzzle + aimDir, kNoTracerWidth, kNoTracerMinLength);
            }
        }

        if (!shot.lastTarget) {
            // Outside multiplayer, a shot that hit no character passes near when the shooter's
            // target is the player. For other shooters in a multiplayer game the line from muzzle
            // to shot end must cross the main character's box instead.
            bool near = target && target->IsPlayer();
            GameObject* mainCharacter = m_world->m_mainCharacter;
            if (IsInMultiplayerGame() && !player) {
                near = false;
                if (mainCharacter) {
                    zanith::core::aabbox3df box;
                    mainCharacter->GetBoundingBox(box, false);
                    const vector3df end = muzzle + aimDir;
                    const float b[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z,
                                        box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
                    const float segment[6] = {muzzle.X, muzzle.Y, muzzle.Z, end.X, end.Y, end.Z};
                    float tMin = 0.0f;
                    float tMax = 0.0f;
                    near = SegmentIntersectsBox(b, segment, tMin, tMax);
                }
            }
            if (near)
                PlaySoundAtOffset(kSoundNearMiss, muzzle - m_position, 0, 1.0f);
        }
    }

    Character* hitTarget = shot.lastTarget;
    const GameSettings* settings = GameSettings::GetInstance();
    if (hitTarget && hitTarget->m_sceneObject && !hitTarget->IsPlayer() && settings && settings->IsBloodEnabled() &&
        weapon && weapon->IsEffectShot() && hitTarget->IsHumanoid() && hitTarget->canBleed > 0) {
        // A negative distance is refused along with one of 2000 units or more.
        const float cameraSq = hitTarget->m_sceneObject->GetCameraDistanceSq();
        if (cameraSq >= 0.0f && cameraSq < kBloodCameraReachSq)
            hitTarget->SpawnBloodSpray(shot.headHit);
    }
}

// Passes the shot's force to the body struck by the last ray. A body without positive mass is left
// alone, and so is one whose mass is not a number, since the test asks for "greater than 0" and
// negates it.
void Character::PushStruckBody(const RayCastResult& hit, const vector3df& rayVec)
{
    PhysicsBody* body = m_world->m_physicsManager ? m_world->m_physicsManager->GetLastRayHit() : nullptr;
    if (!body || !(body->GetMass() > 0.0f))
        return;
    // Normalising leaves only the direction, so the push depends on damage and not on the ray's
    // length: 50 damage gives an impulse of 5. A ray of zero length stays zero and pushes nothing.
    vector3df direction = rayVec * kImpulseScale;
    if (direction.getLengthSQ() > 0.0f)
        direction.normalize();
    direction *= GetShotDamage() * kImpulsePerDamage;
    const float impulse[3] = {direction.X, direction.Y, direction.Z};
    // The physics side takes positions at a hundredth of the level's scale, so a hit at x = 1200
    // is applied at 12.
    const float point[3] = {hit.hitPoint[0] * kImpulseScale, hit.hitPoint[1] * kImpulseScale,
                            hit.hitPoint[2] * kImpulseScale};
    body->ApplyPointImpulse(impulse, point);
}
