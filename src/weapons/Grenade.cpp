/*
 * Carries a thrown object from the hand to its end. Throw gives the rigid body its velocity, then
 * each Update takes a contact from the physics object and sorts it into a hit on a character, a
 * bounce, a floor to rest on or a surface to stick to. The outcome is kept in m_settled, which
 * together with the clock m_fuseElapsed decides whether the fuse is over. The level's automaton
 * reads that as a condition and answers with script actions that alert enemies, place a decal or
 * pass on the thrower. Reset zeroes the clock and Throw does not, so a Reset must precede each new
 * use.
 */
#include "weapons/Grenade.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "level/SceneRoom.h"
#include "level/SceneObject.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "shell/Gameplay.h"
#include "records/Grenade.h"
#include "physics/RayCast.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

constexpr std::int32_t kMetatypesSticky[] = {1319, 1569, 1570};
constexpr const char* kStickyNode = "sticky_hold";
// The noise kind that enemies hear for a thrown grenade.
constexpr std::int32_t kNoiseGrenade = 3;
// Thrower flag: its grenades alert its enemies.
constexpr std::uint32_t kFlagAlertsWithGrenades = 0x1000;

// An arms object stands for the character that carries it; arms without one
// are nothing.
GameObject* StandInForArms(GameObject* object)
{
    // Null passes straight through, so the caller's one null test covers both a missing object and
    // arms that nobody carries.
    if (object && object->m_type == GameObject::kTypeFPArms)
        return object->m_owner;
    return object;
}

} // namespace

Grenade::Grenade(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
}

GameObject* Grenade::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Grenade(type, record, owner, world);
}

void Grenade::RegisterKind() { GameObjectManager::RegisterKind(kTypeGrenade, &Grenade::Create); }

float Grenade::GetGravity() { return PhysicsManager::kGravity * PhysicsManager::kToGame; }

bool Grenade::IsStickyMetatype(std::int32_t metatype)
{
    for (std::int32_t sticky : kMetatypesSticky)
        if (metatype == sticky)
            return true;
    return false;
}

// Gives null when the record is absent or of another class, so callers must test the result.
const Structs::Grenade* Grenade::GetGrenadeRecord() const { return dynamic_cast<const Structs::Grenade*>(m_record); }

bool Grenade::IsMultiplayer() const
{
    return Gameplay::CurrentSynchronizer() != nullptr || Gameplay::IsMultiplayerGame(m_world);
}

void Grenade::Load(DataStream* stream)
{
    GameObject::Load(stream);
    if (const Structs::Grenade* record = GetGrenadeRecord()) {
        // Both fuses start equal. Throw changes only m_fuseTime, which lets Reset restore the
        // record's value from m_defaultFuse.
        m_defaultFuse = m_fuseTime = record->fuseTime;
        m_settleOnCharacterHit = record->settleOnCharacterHit != 0;
    }
}

void Grenade::Reset()
{
    m_settled = false;
    m_fuseTime = m_defaultFuse;
    // With no thrower, condition 392 reads 0 again, and the body leaves the physics world below,
    // so a reset grenade neither counts as thrown nor collides.
    m_thrower = nullptr;
    m_fuseElapsed = 0;
    SetEnabled(nullptr, false);
    GameObject::Reset();
    if (m_physicsObject)
        m_physicsObject->RemoveFromWorld();
    UpdateRoom(0);
    m_bounceCount = 0;
}

// The sign of the record's fuse picks the rule, not that of the throw. With a record fuse of 3000
// and a throw fuse of 1500 it is over once 1500 ms have run; with a record fuse of -1 only
// m_settled counts, even if the throw passed 1500.
bool Grenade::IsFuseOver() const { return m_defaultFuse < 0 ? m_settled : m_fuseElapsed >= m_fuseTime; }

void Grenade::Throw(GameObject* thrower, const vector3df& velocity, std::int32_t fuse)
{
    if (!thrower) {
        AKLogger::Log(AKLP_WEAPON, 2, "Grenade::Throw - no thrower for %s\n", GetName() ? GetName() : "(null)");
        return;
    }
    m_settled = false;
    m_owner = nullptr;
    m_thrower = thrower;
    m_fuseTime = fuse >= 1 ? fuse : m_defaultFuse;
    m_bounceCount = 0;
    // Without a body the throw still counts: thrower and fuse are already set, and only the flight
    // is left out.
    if (!m_physicsObject || !m_physicsObject->GetBody())
        return;
    // The player's hand is its arms: the grenade must not hit them on the way out.
    GameObject* hand = thrower;
    if (thrower->IsCharacterOrVehicle()) {
        auto* character = static_cast<Character*>(thrower);
        if (character->IsPlayer() && character->fpArms)
            hand = character->fpArms;
    }
    m_physicsObject->SetIgnoredObject(hand->m_physicsObject);
    const float at[3] = {m_position.X, m_position.Y, m_position.Z};
    m_physicsObject->SetPosition(at);
    btRigidBody* body = m_physicsObject->GetBody()->GetRigidBody();
    // Bullet does not move a sleeping body, and setting a velocity does not wake it, so the body
    // is woken first.
    body->activate(true);
    body->setLinearVelocity(btVector3(velocity.X, velocity.Y, velocity.Z) * PhysicsManager::kToPhysics);
    // Clears the heavy damping that TestRest may have left from an earlier landing. With no linear
    // damping the arc depends on gravity alone, which is what GetGravity reports for aiming.
    SetBodyDamping(0.0f, kFlightAngularDamping);
}

void Grenade::SetBodyDamping(float linear, float angular)
{
    if (m_physicsObject && m_physicsObject->GetBody())
        m_physicsObject->GetBody()->GetRigidBody()->setDamping(linear, angular);
}

void Grenade::StopBody()
{
    if (!m_physicsObject || !m_physicsObject->GetBody())
        return;
    btRigidBody* body = m_physicsObject->GetBody()->GetRigidBody();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}

void Grenade::Update(std::int32_t dt)
{
    // Copied before the base update so that the comparison at the end catches movement made during
    // this step.
    const vector3df before = m_position;
    if (IsMultiplayer() && m_thrower && m_thrower->IsCharacterOrVehicle())
        static_cast<Character*>(m_thrower)->lastGrenadeMetatype = m_metatype;
    GameObject::Update(dt);
    m_fuseElapsed += dt;

    PhysicsObject::Contact contact;
    if (m_physicsObject)
        m_physicsObject->TakeContact(contact);
    // The fourth component gates the whole reaction: at zero or below, this step is treated as
    // having no contact.
    if (contact.point[3] > 0.0f) {
        // Every owner of a body is a game object.
        GameObject* touched = contact.kind == PhysicsObject::kContactObject
                                  ? StandInForArms(static_cast<GameObject*>(contact.object))
                                  : nullptr;
        if (touched && touched->IsCharacterOrVehicle()) {
            HitCharacter(static_cast<Character*>(touched));
        } else {
            // Only contact with something other than a game object sounds. The counter stops at
            // kBounceSounds, so it tells how many sounds were played, not how often the grenade
            // touched something.
            if (!touched && m_bounceCount < kBounceSounds) {
                PlaySound(kSoundBounce, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
                ++m_bounceCount;
            }
            TestRest(contact.triangle, touched);
            // Runs whatever TestRest decided, so a sticky grenade also holds on a steep wall that
            // is no floor to rest on.
            if (IsStickyMetatype(m_metatype))
                StickTo(touched, false);
        }
    }
    // The room is followed along the flight (also through a portal crossed
    // in one step).
    if (m_position != before)
        UpdateRoom(0);
    m_runtimeFlags |= kRuntimeToBeDrawn;
}

void Grenade::HitCharacter(Character* character)
{
    if (m_metatype == weapons::kMetatypeThrowingKnife) {
        // The same link serves action 396, which makes the thrower the launcher of the linked
        // object.
        m_linkedObject = character;
        DamageTarget(m_record ? static_cast<float>(m_record->damage) : 0.0f);
    }
    // Matters for a negative record fuse, which is then over at once; a timed fuse ignores
    // m_settled and runs on.
    if (m_settleOnCharacterHit)
        m_settled = true;
    // Only the speed is zeroed here. The body stays in the physics world unless StickTo takes it
    // out.
    StopBody();
    if (IsStickyMetatype(m_metatype))
        StickTo(character, false);
}

void Grenade::TestRest(const float triangle[9], GameObject* hitObject)
{
    const vector3df a(triangle[0], triangle[1], triangle[2]);
    const vector3df b(triangle[3], triangle[4], triangle[5]);
    const vector3df c(triangle[6], triangle[7], triangle[8]);
    // The order of the corners decides which way the normal points. Corners (0,0,0), (0,0,1),
    // (1,0,0) give (0,1,0), a floor; with the last two swapped the result is (0,-1,0), a ceiling.
    vector3df normal = (b - a).crossProduct(c - a);
    // A triangle without area has a zero normal that cannot be normalised. Left at zero, its Y of
    // 0 fails the floor test below.
    if (normal.getLengthSQ() > 0.0f)
        normal.normalize();
    // A slope of 45 degrees has a normal Y of about 0.707 and lets the grenade rest; at 46 degrees
    // it is about 0.695 and the flight goes on. On a game object it rests at any slope.
    if (normal.Y <= kRestingNormalY && !hitObject)
        return;
    m_settled = true;
    SetBodyDamping(kRestingDamping, kRestingDamping);
    if (m_metatype == kMetatypeSnappedToFloor)
        SnapToGround(true);
}

void Grenade::StickTo(GameObject* target, bool fromNetwork)
{
    // Comes before the multiplayer checks so that the body is gone on every path, including the
    // one that deactivates the grenade.
    if (m_physicsObject)
        m_physicsObject->RemoveFromWorld();
    // A call from the network skips both the ownership test and the announcement, so a placement
    // received from a peer is not sent out again.
    if (IsMultiplayer() && !fromNetwork) {
        // Another player's sticky grenade is that player's machine's to place.
        if (!m_world || m_thrower != m_world->m_mainCharacter) {
            Deactivate(0);
            return;
        }
        // The peers place their copies where this one stuck.
        if (WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer())
            synchronizer->AttachStickyGrenade(this, target);
    }
    if (target && target->IsCharacterOrVehicle() && static_cast<Character*>(target)->IsHumanoid()) {
        auto* character = static_cast<Character*>(target);
        // On a player with arms the grenade is hidden and attached without a node; on other
        // humanoids it hangs on the sticky node.
        if (character->IsPlayer() && character->fpArms) {
            SetVisible(false);
            AttachToObject(character->fpArms, nullptr);
        } else {
            AttachToObject(character, kStickyNode);
        }
    }
}

bool Grenade::IsNearMainCharacter() const
{
    const GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    // Squares are compared to save the square root: 1000 units become 1,000,000. Exactly that
    // distance no longer counts as near.
    return main && main->m_position.getDistanceFromSQ(m_position) < kNearMainCharacter * kNearMainCharacter;
}

bool Grenade::IsWithinWarningRange() const
{
    if (IsMultiplayer())
        return false;
    const GameObject* main = m_world ? m_world->m_mainCharacter : nullptr;
    return main && main->m_position.getDistanceFromSQ(m_position) < kWarningRange * kWarningRange;
}

std::int32_t Grenade::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    switch (id) {
    case kConditionFuseTime:
        return m_fuseTime;
    case kConditionFuseOver:
        return IsFuseOver() ? 1 : 0;
    case kConditionThrown:
        return m_thrower ? 1 : 0;
    default:
        return GameObject::GetConditionValue(state, id);
    }
}

void Grenade::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    switch (action) {
    case kActionAlertEnemies:
        AlertEnemies();
        return;
    case kActionFloorDecal:
        PlaceFloorDecal(argument);
        return;
    case kActionRethrow:
        // The re-throw is the synchroniser's message to send; a machine
        // without one has nothing to do.
        return;
    case kActionLinkedLauncher:
        if (m_linkedObject)
            m_linkedObject->m_launcher = m_thrower;
        return;
    default:
        GameObject::ExecuteScriptAction(action, argument);
    }
}

void Grenade::AlertEnemies()
{
    // The thrower's type and flag are tested before the enemy list is fetched, so most of the cost
    // is spared when nobody is to be alerted.
    if (IsMultiplayer() || !m_world || !m_thrower || !m_thrower->IsCharacterOrVehicle() ||
        !(m_thrower->m_flags & kFlagAlertsWithGrenades))
        return;
    std::int32_t count = 0;
    GameObject** enemies = m_world->GetEnemiesOf(m_thrower, &count);
    for (std::int32_t i = 0; enemies && i < count; ++i) {
        GameObject* enemy = enemies[i];
        if (!enemy || enemy->IsInactive() || !enemy->IsCharacterOrVehicle())
            continue;
        auto* character = static_cast<Character*>(enemy);
        if (character->health <= 0.0f || character->IsPlayer())
            continue;
        // The position passed is the thrower's, but the distance is from the grenade to the
        // listener and stays squared: 30 units away is passed as 900.
        character->HearNoise(m_thrower->m_position, m_position.getDistanceFromSQ(character->m_position),
                             kNoiseGrenade);
    }
}

void Grenade::PlaceFloorDecal(std::int32_t metatype)
{
    if (!m_world)
        return;
    const float from[3] = {m_position.X, m_position.Y, m_position.Z};
    const float down[3] = {0.0f, -kDecalRayLength, 0.0f};
    // The ray runs 50 units straight down. From a height of 60 it ends at 10, so a floor at 5 gets
    // no decal.
    const RayCastResult hit = m_world->CastRay(from, down, nullptr, 0, nullptr);
    // Decals go on the level's own floor, in a room it reports.
    if (hit.kind != RayCastResult::kKindRoom || !hit.object)
        return;
    GameObject* decal = m_world->GetFreeObjectOfMetatype(metatype);
    if (!decal) {
        // With no free decal the oldest one is taken down and moved here, so decals are reused
        // instead of created.
        decal = m_world->GetOldestObjectOfMetatype(metatype, true);
        if (!decal)
            return;
        decal->Deactivate(0);
        if (decal->m_sceneObject)
            decal->m_sceneObject->FinishRootAnimations();
    }
    const vector3df a(hit.triangle[0], hit.triangle[1], hit.triangle[2]);
    const vector3df b(hit.triangle[3], hit.triangle[4], hit.triangle[5]);
    const vector3df c(hit.triangle[6], hit.triangle[7], hit.triangle[8]);
    decal->SetPosition(vector3df(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]));
    // The normal of the floor triangle goes in at its raw length, which grows with the triangle's
    // area.
    decal->SetDirection((b - a).crossProduct(c - a), 0.0f);
    decal->Reset();
    auto* room = static_cast<SceneRoom*>(hit.object);
    // A decal already in this room is not added to it a second time.
    if (decal->GetRoom() != room)
        room->AddObject(decal);
}
