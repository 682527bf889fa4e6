/*
 * Turns a character's decision to throw or launch into a moving object in the world. Grenades and
 * rockets follow one path: an object is taken from the hand or from the world's free ones, a start
 * and a velocity or direction are worked out, the synchroniser of a match may refuse, and only
 * then is the object launched and enabled. A refusal deactivates the object, so nothing half
 * launched stays behind. The turret differs: it is set down on a free navigation node and, in a
 * match, by the server alone. Ownership is recorded on the object and as a flag on the character.
 */
#include <algorithm>
#include <cmath>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "weapons/Rocket.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

// ---- Throws and launches: the hand grenade let go of, the weapon's
// grenade, the rocket and the dropped sentry turret. Each picks its object,
// its start and its velocity, lets the synchroniser refuse it in a match and
// hands it to the object's own launch.

namespace {

constexpr float kHalfPi = 1.5707964f;
// The scatter of a computer-controlled throw: ten lengths and ten turns.
constexpr float kScatterTurn = 0.62831855f;
constexpr float kMinThrowSpeed = 0.01f;
// The horizontal speed of an aimed throw: the base and the share of the
// horizontal distance.
constexpr float kAimedSpeedBase = 500.0f;
constexpr float kAimedSpeedShare = 0.5f;
// A target the thrower has only just noticed is thrown at more slowly.
constexpr float kUnsureSpeedFactor = 0.6f;

GameObject::vector3df Unit(GameObject::vector3df v)
{
    return v.normalize();
}

} // namespace

bool Character::IsThrowInMatch() const
{
    return Gameplay::CurrentSynchronizer() != nullptr || IsInMultiplayerGame();
}

// At yaw 0 a pitch of 0.4 tilts wholly about x; a quarter turn moves it wholly to z. The offset is
// added to the yaw alone and doesn't affect the tilt.
GameObject::vector3df Character::GetLaunchRotation(float yawOffset) const
{
    // The arms' pitch turned by the yaw gives the tilt about x and z.
    const float pitch = fpArms ? fpArms->m_rotation.X : 0.0f;
    const float yaw = m_rotation.Y;
    return vector3df(pitch * std::cos(yaw), yaw + yawOffset, pitch * std::sin(yaw));
}

// The result is not always of unit length, since the way to a target keeps its distance. The
// callers normalise it before use.
GameObject::vector3df Character::GetLaunchDirection(const vector3df& start)
{
    if (fpArms && fpArms->IsFirstPersonViewActive() && m_world && m_world->m_sceneManager)
        return m_world->m_sceneManager->GetCameraDirection();
    if (target) {
        vector3df aim;
        GetAimPoint(aim, target);
        // A start exactly on the aim point leaves no direction, so the forward vector is used
        // instead of normalising zero.
        const vector3df direction = aim - start;
        if (direction.getLengthSQ() > 0.0f)
            return direction;
    }
    return GetForwardVector();
}

// Common preparation for grenade and rocket. The object is first put at the character's own
// position and its room is looked up from there; the callers move it to the muzzle afterwards.
void Character::TakeLaunchedObject(GameObject* object)
{
    object->m_owner = this;
    m_runtimeFlags |= kRuntimeIsOwner;
    object->SetPosition(m_position);
    object->Reset();
    object->FindRoom();
}

// Lets go of the held object, either on an arc worked out to land on an aim point or along the
// view at the given speed. A negative speed picks the default for a knife or for other objects,
// and an aimed arc ignores the speed altogether. Nothing happens with an empty hand.
void Character::ReleaseThrow(float speed)
{
    GameObject* object = heldObject;
    if (!object)
        return;
    auto* grenade = dynamic_cast<Grenade*>(object);
    const bool player = IsPlayer();
    if (player) {
        object->SetPosition(m_position + vector3df(0.0f, kThrowRise, 0.0f));
        // The first-person bit is held in two places, the object's flags and its scene object's
        // game data, and has to be cleared in both.
        object->m_flags &= ~kGameDataFirstPerson;
        if (object->m_sceneObject)
            object->m_sceneObject->SetGameData(object->m_sceneObject->GetGameData() & ~kGameDataFirstPerson);
        if (m_world)
            m_world->m_throwPreview = World::ThrowPreview();
    }
    const bool knife = object->m_metatype == weapons::kMetatypeThrowingKnife;
    if (speed < 0.0f)
        speed = knife ? kThrowSpeedKnife : kThrowSpeed;

    // The point aimed at: the shown aim marker for the player, the grenade
    // target (else the current target) for the others.
    bool aimed = false;
    vector3df aimPoint;
    GameObject* aimedAt = nullptr;
    if (player) {
        const GameSettings* settings = GameSettings::GetInstance();
        const bool quick = settings && settings->quickGrenadeThrow;
        // A quick throw, or an object picked up from the world, ignores the marker. Otherwise a
        // hidden marker gives no aim point, but the designator is switched off all the same.
        if (!quick && !heldObjectFromWorld && m_world) {
            if (GameObject* marker = m_world->GetGrenadeAimMarker()) {
                if (marker->m_flags & kFlagVisible) {
                    aimPoint = marker->m_position;
                    aimed = true;
                }
                m_world->SetDesignatorActive(false);
            }
        }
    } else {
        aimedAt = grenadeTarget ? grenadeTarget : target;
        if (aimedAt) {
            aimPoint = aimedAt->m_position;
            aimed = true;
        }
    }

    vector3df velocity;
    std::int32_t fuse = -1;
    bool ballistic = false;
    if (aimed) {
        const vector3df from = object->m_position;
        vector3df d = aimPoint - from;
        // The distance is capped before the shortening and the scatter, so the scatter can still
        // carry the landing point a little past the shortened length.
        if (d.getLength() > kThrowDistanceCap)
            d.setLength(kThrowDistanceCap);
        if (!player) {
            d *= kThrowShortFactor;
            // The length is 0 to 0.9 of the full scatter and the turn one of ten equal steps round
            // the circle. Draws of 5 and 5 move the point by half the scatter along negative x.
            const float length = kThrowScatter * static_cast<float>(GameRandom::Next() % 10) * 0.1f;
            const float turn = static_cast<float>(GameRandom::Next() % 10) * kScatterTurn;
            d += vector3df(length * std::cos(turn), 0.0f, length * std::sin(turn));
        }
        Character* aimedCharacter = aimedAt ? aimedAt->AsCharacter() : nullptr;
        // The target is told of the grenade before the synchroniser is asked about the throw.
        if (aimedCharacter)
            aimedCharacter->incomingGrenade = object;
        const float h = std::sqrt(d.X * d.X + d.Z * d.Z);
        // Straight up or down has no flight time to reckon: such a throw
        // goes along the view like an unaimed one.
        if (h > 0.0f) {
            // Farther throws are faster but still take longer: 200 units give a speed of 600 and a
            // third of a second, 1000 units a speed of 1000 and one second.
            float v = kAimedSpeedBase + kAimedSpeedShare * h;
            if (aimedCharacter && aimPoint.Y > from.Y && GetAwarenessOf(aimedCharacter) == 1)
                v = std::max(v * kUnsureSpeedFactor, kMinThrowSpeed);
            float t = h / v;
            fuse = grenade ? grenade->GetDefaultFuse() : -1;
            // The fuse bounds the flight of a computer-controlled throw; a
            // fuse that waits for the grenade to settle bounds nothing.
            if (!player && grenade && grenade->GetDefaultFuse() > 0) {
                // The fuse is in milliseconds and the flight in seconds. With 1000 units at speed
                // 1000 the flight takes 1 second; a fuse of 800 shortens it to 0.8 and raises the
                // speed to 1250, so the grenade arrives as its time runs out.
                const float f = static_cast<float>(grenade->GetDefaultFuse()) * 0.001f;
                if (t > f) {
                    t = f;
                    v = h / f;
                    fuse = -1;
                }
            }
            // The horizontal part has length v. The vertical part solves height = vy * t + half
            // gravity * t * t for vy: on level ground with a gravity of -1000 and a flight of 1
            // second it is 500 upwards.
            velocity = vector3df(d.X * v / h, (d.Y - 0.5f * Grenade::GetGravity() * t * t) / t, d.Z * v / h);
            ballistic = true;
        }
    }
    if (!ballistic) {
        const bool view = fpArms && fpArms->IsFirstPersonViewActive() && m_world && m_world->m_sceneManager;
        vector3df direction = view ? m_world->m_sceneManager->GetCameraDirection() : GetForwardVector();
        // The lift goes in before normalising, so it raises the angle without adding speed. A
        // knife flies straight along the view.
        if (!knife)
            direction.Y += kThrowLift;
        velocity = Unit(direction) * speed;
        // The last move covers one frame, so it is scaled to a second: 5 units in a frame of 50
        // milliseconds add 100 units per second. The test for a positive frame time prevents a
        // division by 0.
        if (view && m_world->m_frameTime > 0)
            velocity += GetLastMove() * (1000.0f / static_cast<float>(m_world->m_frameTime));
        fuse = -1;
    }

    object->Detach();
    if (heldObjectFromWorld)
        fuse = -1;
    if (WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer()) {
        // A cooking grenade tells the peers what is left of its fuse.
        const std::int32_t sent =
            grenade && grenade->GetFuseTime() >= 1 ? grenade->GetFuseTime() - grenade->GetFuseElapsed() : fuse;
        // On refusal the hand is emptied, but ConsumeHeldGrenade is not reached, so the throw is
        // not charged.
        if (!synchronizer->SendThrowGrenade(object->m_metatype, this, object->m_position, velocity, sent)) {
            object->Deactivate(0);
            heldObject = nullptr;
            return;
        }
        object->m_flags |= kFlagNetworkObject;
    }
    // The velocity is handed over only to a Grenade; another kind of object is just enabled.
    if (grenade)
        grenade->Throw(this, velocity, fuse);
    object->SetEnabled(this, true);
    ConsumeHeldGrenade();
    heldObject = nullptr;
    grenadeToThrowType = -1;
    // The AI manager's choice is spent with the throw.
    if (!player) {
        grenadeTarget = nullptr;
        throwGrenadeNow = 0;
    }
}

GameObject* Character::LaunchGrenade(std::int32_t metatype)
{
    const bool match = IsThrowInMatch();
    // In a match only the player launches through here; for other characters the call ends before
    // an object is taken.
    if (match && !IsPlayer())
        return nullptr;
    if (metatype < 0)
        metatype = match ? kMetatypeLaunchedGrenadeMP : kMetatypeLaunchedGrenade;
    GameObject* object = m_world ? m_world->GetFreeObjectOfMetatype(metatype) : nullptr;
    if (!object)
        return nullptr;
    // The launched grenade never passes through the hand: whatever the
    // character holds stays held.
    TakeLaunchedObject(object);
    vector3df start = m_position;
    if (Weapon* weapon = GetCurrentWeapon())
        weapon->GetMuzzlePosition(start);
    // The muzzle replaces the position set by TakeLaunchedObject; without a weapon the start
    // remains the character's own position.
    object->SetPosition(start);
    object->SetRotation(GetLaunchRotation(kHalfPi));
    const vector3df velocity = Unit(GetLaunchDirection(start)) * kLaunchSpeed;
    auto* grenade = dynamic_cast<Grenade*>(object);
    if (WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer()) {
        // The call comes before the local launch, so a refused grenade is withdrawn without having
        // flown. The peers get the grenade's own fuse time, or -1 for an object that is no
        // Grenade.
        if (!synchronizer->SendThrowGrenade(metatype, this, start, velocity, grenade ? grenade->GetFuseTime() : -1)) {
            object->Deactivate(0);
            return nullptr;
        }
        object->m_flags |= kFlagNetworkObject;
    }
    if (grenade)
        grenade->Throw(this, velocity, -1);
    object->SetEnabled(this, true);
    return object;
}

// Launches a rocket and returns it, or null when none is free or the synchroniser refuses. A
// rocket still noted as in flight is deactivated first; the new one is noted only until the method
// ends.
GameObject* Character::SpawnOwnedObject(std::int32_t metatype)
{
    if (rocketInFlight) {
        rocketInFlight->Deactivate(0);
        rocketInFlight = nullptr;
    }
    const bool mounted = mountedOnTurret != 0;
    // A match overrides even a metatype the caller asked for. Elsewhere a negative value selects
    // by shooter: computer-controlled, player on a mount, or player on foot.
    if (IsThrowInMatch())
        metatype = kMetatypeRocketMP;
    else if (metatype < 0)
        metatype = !IsPlayer() ? kMetatypeRocket : (mounted ? kMetatypeRocketMounted : kMetatypeRocketPlayer);
    GameObject* rocket = m_world ? m_world->GetFreeObjectOfMetatype(metatype) : nullptr;
    if (!rocket)
        return nullptr;
    rocketInFlight = rocket;
    TakeLaunchedObject(rocket);
    vector3df start = m_position;
    // A mounted shot starts a fixed drop below the character, not at a muzzle, and keeps the
    // rotation it has after the reset.
    if (mounted) {
        start.Y -= kMountedDrop;
        ++m_world->m_mountedShotCount;
    } else {
        if (Weapon* weapon = GetCurrentWeapon())
            weapon->GetMuzzlePosition(start);
        rocket->SetRotation(GetLaunchRotation(0.0f));
    }
    rocket->SetPosition(start);
    const vector3df direction = Unit(GetLaunchDirection(start));
    Hud* hud = Gameplay::CurrentHud();
    GameObject* locked = hud ? hud->GetLauncherLockTarget() : nullptr;
    if (WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer()) {
        if (!synchronizer->SendThrowRocket(this, locked, start, direction)) {
            rocket->Deactivate(0);
            rocketInFlight = nullptr;
            return nullptr;
        }
    }
    if (mounted && !(IsPlayer() && m_world->IsMainCharacterItemInUse()))
        PlaySound(kSoundMountedRocket, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    if (IsPlayer()) {
        // The lock is linked to the rocket before Launch runs, then cleared from the HUD so that
        // the next rocket needs a new one.
        rocket->SetLinkedObject(locked);
        if (hud) {
            hud->m_launcherTarget = nullptr;
            hud->m_launcherLockTime = 0;
        }
    }
    if (auto* launched = dynamic_cast<Rocket*>(rocket))
        launched->Launch(this, direction);
    rocket->SetEnabled(this, true);
    rocketInFlight = nullptr;
    return rocket;
}

// Sets a turret down in front of the character and reports whether it did. The tests on the
// turret, the character's own navigation node and the drop point come before the turret is moved
// or given an owner here.
bool Character::PerformAction_ThrowTurret()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Character::PerformAction_ThrowTurret\n");
    if (!m_world)
        return false;
    GameObject* turret = nullptr;
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer) {
        if (!WorldSynchronizer::IsServer()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::PerformAction_ThrowTurret - Can be launched only on server.\n");
            return false;
        }
        // One turret per character: a live turret it launched.
        for (GameObject* object = m_world->m_objectManager ? m_world->m_objectManager->GetHead() : nullptr; object;
             object = object->m_next) {
            const bool turretKind =
                object->m_metatype == kMetatypeTurretTeamA || object->m_metatype == kMetatypeTurretTeamB;
            if (turretKind && !object->IsInactive() && object->m_owner == this) {
                AKLogger::Log(AKLP_MULTIPLAYER, 1,
                              "Character::PerformAction_ThrowTurret - Character already launched a turret.\n");
                return false;
            }
        }
        // In game mode 0 either team's turret will do, A being tried first. In other modes the
        // team decides, with no second choice.
        if (World::GetGameMode() != 0) {
            turret = m_world->GetFreeObjectOfMetatype(GetTeam() == 1 ? kMetatypeTurretTeamB : kMetatypeTurretTeamA);
        } else {
            turret = m_world->GetFreeObjectOfMetatype(kMetatypeTurretTeamA);
            if (!turret)
                turret = m_world->GetFreeObjectOfMetatype(kMetatypeTurretTeamB);
        }
    } else {
        turret = m_world->GetFreeObjectOfMetatype(kMetatypeTurretCampaign);
        // Outside a match a player short of free turrets gets the oldest one back instead of a
        // refusal.
        if (!turret)
            turret = m_world->GetOldestObjectOfMetatype(kMetatypeTurretCampaign, true);
    }
    if (!turret || !m_navNode) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "Character::PerformAction_ThrowTurret - Turret not available.\n");
        return false;
    }
    const vector3df ahead =
        m_position + GetForwardVector() * kTurretDropAhead + vector3df(0.0f, kTurretDropRise, 0.0f);
    const vector3df point = FindDropPosition(ahead, m_position);
    // The drop point needs a navigation node beneath it that nothing occupies; without path
    // finding in the world the throw is refused.
    const NavMeshPathFindingNode* node = m_world->m_pathFinding ? m_world->m_pathFinding->FindNodeBelow(point) : nullptr;
    if (!node || node->IsOccupied()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2,
                      "Character::PerformAction_ThrowTurret - Node obstructed, unable to launch a turret here.\n");
        return false;
    }
    turret->SetPosition(point);
    turret->SetRotation(m_rotation);
    if (synchronizer) {
        // In a match the synchroniser takes over the spawning for this owner; otherwise owner,
        // flag and reset are handled on the spot.
        synchronizer->SpawnNetworkObjectAtOwner(turret, this);
    } else {
        turret->m_owner = this;
        m_runtimeFlags |= kRuntimeIsOwner;
        turret->Reset();
    }
    return true;
}
