// Script actions that mount, attach, place, move and turn objects, move
// physics bodies in and out of the physics world, and spawn pooled objects.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/ScriptActionTable.h"
#include "physics/PhysicsObject.h"
#include "random/GameRandom.h"
#include "records/AssignOwnedString.h"
#include "records/GameObjectBasic.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "weapons/Weapon.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kScriptActionsPlacementPi = 3.14159265358979f;
constexpr float kJumpDistance = 1500.0f;
constexpr std::int32_t kScriptActionsPlacementDefaultMoveMs = 500;
constexpr std::int32_t kScatterRange = 1100;
constexpr std::int32_t kScatterAwayRange = 550;
constexpr std::int32_t kSpawnAheadMetatype = 297;
constexpr float kSpawnAheadDistance = 400.0f;
constexpr float kSpawnLift = 5.0f;
constexpr std::int32_t kTransformOverrideValue = 1000;

// Durations come from level data: a negative one becomes 0 (a jump), so a
// move never runs backwards in time.
std::int32_t MoveDuration(std::int32_t argument) { return std::max(argument, 0); }

// Covers both a null pointer and an empty string, so callers need no separate null check.
bool HasText(const char* text) { return text && *text; }

// Where a ray straight down from the point meets the navigation floor below
// it; false when there is no node below or the ray misses it.
bool FindFloorBelow(World* world, const vector3df& point, vector3df& hit)
{
    // Any missing link in the chain, be it the world, its path finder or the node, ends in false
    // with hit left unwritten. Callers may use hit just when the result is true.
    NavMeshPathFinding* search = world ? world->m_pathFinding : nullptr;
    NavMeshPathFindingNode* node = search ? search->FindNodeBelow(point) : nullptr;
    return node && node->IntersectRay(point, {0.0f, -1.0f, 0.0f}, hit);
}

// The spawned object belongs to self.
void Own(GameObject& self, GameObject* spawned)
{
    // Accepting null lets callers pass the result of a spawn straight in, even when the spawn
    // failed; self is then not marked as an owner.
    if (!spawned)
        return;
    spawned->m_owner = &self;
    self.m_runtimeFlags |= GameObject::kRuntimeIsOwner;
}

// The id decides who mounts what: 150 puts the target on this object, 158 puts this object on the
// target, 159 puts the target on its own linked object, and 268 puts the player on the target.
// Actions 151, 157 and 272 dismount the target, this object and the player.
void Mounting(GameObject& self, std::int32_t action, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    Character* player = ScriptActionTable::GetPlayer(self);
    switch (action) {
    case 150:
        if (target)
            target->SetMount(&self, 0);
        break;
    case 151:
        if (target) {
            target->SetMount(nullptr, 0);
            // Refreshed after the mount is cleared, so the node is looked up for the target as it
            // stands unmounted. Action 272 keeps the same order for the player.
            target->RefreshNavNode(false);
        }
        break;
    case 157:
        self.SetMount(nullptr, 0);
        break;
    case 158:
        if (target)
            self.SetMount(target, 0);
        break;
    case 159:
        if (target && target->GetLinkedObject())
            target->SetMount(target->GetLinkedObject(), 0);
        break;
    case 268:
        // The one case that hands the script argument to SetMount; the others pass 0.
        if (player && target)
            player->SetMount(target, argument);
        break;
    case 272:
        if (player) {
            player->SetMount(nullptr, 0);
            player->RefreshNavNode(false);
        }
        break;
    default:
        break;
    }
}

void Attachment(GameObject& self, std::int32_t action, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    if (action == 161) {
        if (!target)
            return;
        // The node name comes from the object being attached, not from the one it is attached to.
        // Action 162 follows the same rule one link further on, with the target's own name and
        // link.
        self.AttachToObject(target, self.GetAttachNodeName());
        if (argument == 1 && self.m_type == GameObject::kTypeFPArms && self.m_owner) {
            // The owner is turned by half a turn from wherever it faces, while the arms are set to
            // exactly half a turn. Running this twice brings the owner round to its first facing,
            // but the arms stay at pi.
            vector3df rotation = self.m_owner->GetRotation();
            rotation.Y += kScriptActionsPlacementPi;
            self.m_owner->SetRotation(rotation);
            self.m_rotation.Y = kScriptActionsPlacementPi;
        }
    } else if (action == 162) {
        if (target && target->GetLinkedObject())
            target->AttachToObject(target->GetLinkedObject(), target->GetAttachNodeName());
    } else if (action == 165) {
        if (self.IsAttachedToNode())
            self.Detach();
    }
}

// The seat node name lives in this object's own record (each object reads
// its own), so renaming it touches no other object.
void SetAttachBone(GameObject& self, std::int32_t action, std::int32_t argument)
{
    Structs::GameObjectBasic* record = self.GetDescriptor();
    if (!record)
        return;
    char name[32];
    // Argument 1 gives "Bip01" for action 163 and "Bip001" for 164. Even the longest negative
    // number needs 17 bytes with the terminator, so 32 are enough.
    std::snprintf(name, sizeof name, action == 163 ? "Bip0%i" : "Bip00%i", static_cast<int>(argument));
    AssignOwnedString(record->seatNodeName, name);
}

void CopyTargetRotation(GameObject& self, std::int32_t, std::int32_t)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    self.SetRotation(target->GetRotation());
    // The yaw is read back from m_rotation after SetRotation, so the view matches the rotation the
    // object ended up with.
    if (Character* character = self.AsCharacter())
        character->m_viewYaw = self.m_rotation.Y;
}

void TurnToTarget(GameObject& self, std::int32_t, std::int32_t argument)
{
    // Without a target a turn under way goes on. Below 1 degree a second the
    // turn is immediate.
    if (GameObject* target = self.GetLinkedObject())
        self.TurnTowards(target, argument < 1 ? 0.0f : static_cast<float>(argument));
}

void Placing(GameObject& self, std::int32_t action, std::int32_t)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    // Action 260 moves the player to the target, 473 moves the target to its own linked object,
    // and 474 moves this object to the target.
    if (action == 260) {
        if (Character* player = ScriptActionTable::GetPlayer(self))
            player->MoveToObjectNode(target);
    } else if (action == 473) {
        // The target needs both a link and a node name here; if either is missing it stays where
        // it is.
        if (target->GetLinkedObject() && HasText(target->GetAttachNodeName()))
            target->MoveToObjectNode(target->GetLinkedObject());
    } else {
        self.MoveToObjectNode(target);
    }
}

// Far targets (beyond kJumpDistance) and negative durations jump; otherwise
// an interpolated move of the duration (kScriptActionsPlacementDefaultMoveMs for 0).
void MoveToTarget(GameObject& self, std::int32_t action, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    // Action 470 takes on the target's rotation as well; 471 changes the position alone.
    const bool turning = action == 470;
    const float distanceSquared = self.GetPosition().getDistanceFromSQ(target->GetPosition());
    // Both sides are squared, which saves a square root: a target 1600 units away gives 2,560,000
    // against a limit of 2,250,000, so the object jumps.
    if (distanceSquared > kJumpDistance * kJumpDistance || argument < 0) {
        self.SetPosition(target->GetPosition());
        if (turning)
            self.SetRotation(target->GetRotation());
        // The position was set outright rather than moved in steps, so the room is updated after
        // it.
        self.UpdateRoom(0);
        self.m_moveRotates = 1;
        return;
    }
    self.m_moveElapsed = 0;
    self.m_moveFrom = self.GetPosition();
    self.m_moveFromRotation = self.m_rotation;
    // The end point is taken once, at the start; this code does not follow a target that moves on
    // afterwards.
    self.m_moveTo = target->GetPosition();
    // For 471 the start and end rotations are equal, so the move has no turn in it although
    // m_moveRotates is set.
    self.m_moveToRotation = turning ? target->GetRotation() : self.m_rotation;
    self.m_moveDuration = argument == 0 ? kScriptActionsPlacementDefaultMoveMs : argument;
    self.m_moveRotates = 1;
}

void MoveTarget(GameObject& self, std::int32_t action, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    // A duration of 0 stays 0 here, unlike in MoveToTarget, where 0 selects 500 ms. An argument of
    // -200 also becomes 0.
    const std::int32_t duration = MoveDuration(argument);
    // The target is the one that moves: to its own linked object for 472, to this object's owner
    // for 477, and to this object for 475 and 476. The last argument is false for 476 alone.
    if (action == 472) {
        if (target->GetLinkedObject())
            target->StartMoveTo(target->GetLinkedObject(), duration, true);
    } else if (action == 477) {
        target->StartMoveTo(self.m_owner, duration, true);
    } else {
        target->StartMoveTo(&self, duration, action == 475);
    }
}

// A character that follows a path table with a current key scatters around
// the key's position; others around the target's activation position.
void ScatterTarget(GameObject& self, std::int32_t, std::int32_t)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    vector3df base = target->GetActivationPosition();
    // The path table belongs to this object, while the object that gets moved is its target. A
    // negative key means there is no current key.
    Character* character = self.AsCharacter();
    if (character && character->m_followsPathTable && character->m_pathKey >= 0)
        base = character->GetPathTablePosition(character->m_pathKey);
    // A non-negative draw gives 0 to 1099, so each axis shifts by -550 to 549. X and Z are drawn
    // separately and the height stays that of the base.
    base.X += static_cast<float>(GameRandom::Next() % kScatterRange - kScatterRange / 2);
    base.Z += static_cast<float>(GameRandom::Next() % kScatterRange - kScatterRange / 2);
    target->SetPosition(base);
}

// Away from where the target stands, seen from its activation position.
void ScatterTargetAway(GameObject& self, std::int32_t, std::int32_t)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    const vector3df base = target->GetActivationPosition();
    const vector3df& current = target->GetPosition();
    // The shift points away from where the target stands. With the activation X at 100, the
    // current X at 300 and a draw of 200, the shift becomes -200 and the new X is -100.
    std::int32_t dx = GameRandom::Next() % kScatterAwayRange;
    if (base.X < current.X)
        dx = -dx;
    std::int32_t dz = GameRandom::Next() % kScatterAwayRange;
    if (base.Z < current.Z)
        dz = -dz;
    // About half the time one of the two axes has its sign flipped, so the target can come out on
    // its present side along one axis, but not along both because of this step.
    if (GameRandom::Next() & 1) {
        if (GameRandom::Next() & 1)
            dx = -dx;
        else
            dz = -dz;
    }
    target->SetPosition({base.X + static_cast<float>(dx), base.Y, base.Z + static_cast<float>(dz)});
}

void ReturnToActivation(GameObject& self, std::int32_t, std::int32_t)
{
    // The position is restored before the snap, so the ground is looked for at the activation
    // place.
    self.SetPosition(self.GetActivationPosition());
    self.SetRotation(self.GetActivationRotation());
    self.SnapToGround(false);
}

void SetSpeedScale(GameObject& self, std::int32_t, std::int32_t argument)
{
    // The argument is a percentage: 150 gives a scale of 1.5.
    self.m_speedScale = static_cast<float>(argument) * 0.01f;
}

// Gives null for a null object, a missing scene object or root, or a root without children, so
// callers need one check. The node still belongs to the scene tree.
zanith::scene::ISceneNode* FirstModelChild(GameObject* object)
{
    zanith::scene::ISceneNode* root = object && object->m_sceneObject ? object->m_sceneObject->GetRootNode() : nullptr;
    return root && !root->getChildren().empty() ? &root->getChildren().front() : nullptr;
}

// The target's model takes the pose of the weapon in this character's hand.
void CopyWeaponPoseToTarget(GameObject& self, std::int32_t, std::int32_t)
{
    GameObject* target = self.GetLinkedObject();
    // Stored before the checks below, so it is updated, possibly to null, even when no pose is
    // copied.
    self.m_scriptObject = target;
    Character* character = self.AsCharacter();
    if (!target || !character || !character->GetCurrentWeapon())
        return;
    zanith::scene::ISceneNode* from = FirstModelChild(character->GetCurrentWeapon());
    zanith::scene::ISceneNode* to = FirstModelChild(target);
    if (!from || !to)
        return;
    const zanith::core::CMatrix4 pose = from->getAbsoluteTransformation();
    to->setAbsoluteTransformation(pose);
    // The scene object needs no check of its own: FirstModelChild returned a node for the target,
    // which it can do just when one exists.
    target->m_sceneObject->SetTransformOverride(pose, kTransformOverrideValue);
}

void MovePhysicsBody(GameObject& self, std::int32_t action, std::int32_t)
{
    PhysicsObject* body = self.m_physicsObject;
    if (!body)
        return;
    // Each action tests the body's state first: 181 acts on a body outside the world and gives it
    // the object's current place, 182 acts on one inside.
    if (action == 181 && !body->IsInWorld()) {
        const vector3df& position = self.GetPosition();
        const float place[3] = {position.X, position.Y, position.Z};
        body->SetPosition(place);
    } else if (action == 182 && body->IsInWorld()) {
        body->RemoveFromWorld();
    }
}

void SpawnOwned(GameObject& self, std::int32_t, std::int32_t argument) { self.SpawnOwnedObject(argument); }

void SpawnHere(GameObject& self, std::int32_t action, std::int32_t argument)
{
    // Position and rotation are local copies because their addresses go into the spawn call; they
    // hold still even if self changes during it.
    const vector3df position = self.GetPosition();
    const vector3df rotation = self.m_rotation;
    if (action == 330) {
        // Grenades spawn without passing their own turn.
        self.SpawnObjectAt(argument, &position, self.m_type == GameObject::kTypeGrenade ? nullptr : &rotation);
        return;
    }
    GameObject* spawned = self.SpawnObjectAt(argument, &position, &rotation);
    // Action 331 stops at the link, 332 also makes this object the owner, and 333 also sets
    // m_ownerMP. A failed spawn clears the link, as null is stored too. Action 330 returned
    // earlier and leaves the link alone.
    self.m_linkedObject = spawned;
    if (action >= 332)
        Own(self, spawned);
    if (action == 333 && spawned)
        spawned->m_ownerMP = &self;
}

void SpawnAtTarget(GameObject& self, std::int32_t action, std::int32_t argument)
{
    GameObject* target = self.GetLinkedObject();
    if (!target)
        return;
    const vector3df rotation = target->GetRotation();
    vector3df position = target->GetPosition();
    if (action == 335) {
        // The ray starts 800 units above the target and up to 799 units to the side, swung round
        // by a random whole number of degrees. If it finds no floor, nothing is spawned.
        vector3df offset(0.0f, 800.0f, static_cast<float>(GameRandom::Next() % 800));
        offset.rotateXZBy(static_cast<double>(GameRandom::Next() % 360));
        vector3df hit;
        if (!FindFloorBelow(self.GetWorld(), position + offset, hit))
            return;
        // The lift puts the object just above the floor: a hit at height 100 spawns it at 105.
        position = hit + vector3df(0.0f, kSpawnLift, 0.0f);
    }
    GameObject* spawned = self.SpawnObjectAt(argument, &position, &rotation);
    if (action != 336) {
        Own(self, spawned);
        return;
    }
    if (!spawned)
        return;
    // Action 336 takes no ownership. The spawned object's own node name decides how it is held: by
    // that node on the target if it has one, otherwise by a plain mount.
    if (const char* seat = spawned->GetAttachNodeName(); HasText(seat))
        spawned->AttachToObject(target, seat);
    else
        spawned->SetMount(target, 0);
}

// Only the server of a multiplayer match spawns ahead of the user, at a
// distance of (argument - 2) x 400 units along the target's facing.
void SpawnAheadOfUser(GameObject& self, std::int32_t, std::int32_t argument)
{
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    GameObject* target = self.GetLinkedObject();
    // Outside multiplayer there may be no synchronizer, and then nothing is spawned.
    if (!synchronizer || !synchronizer->IsServer() || !target)
        return;
    const vector3df basePosition = self.m_user ? self.m_user->GetPosition() : vector3df();
    const vector3df baseRotation = self.m_user ? self.m_user->GetRotation() : vector3df();
    vector3df ahead(0.0f, 0.0f, kSpawnAheadDistance);
    // The stored rotation is in radians and rotateXZBy takes degrees, so pi / 2 becomes 90.
    ahead.rotateXZBy(static_cast<double>(target->GetRotation().Y) * 180.0 / 3.14159265358979323846);
    // Argument 2 lands on the user, 5 lands 1200 units ahead and 0 lands 800 units behind.
    // Subtracting in 64 bits keeps the smallest 32-bit argument from overflowing.
    vector3df point = basePosition + ahead * static_cast<float>(static_cast<std::int64_t>(argument) - 2);
    vector3df hit;
    // Without a floor below, the point is used as computed, so the spawn still happens, unlike in
    // SpawnAtTarget.
    if (FindFloorBelow(self.GetWorld(), point, hit))
        point = hit;
    if (GameObject* spawned = self.SpawnObjectAt(kSpawnAheadMetatype, &point, &baseRotation))
        spawned->SetLinkedObject(&self);
}

} // namespace

// Ids may be registered in several rows for one handler, because the ids between them belong
// elsewhere: 163 and 164 name the node, while 161, 162 and 165 attach and detach.
void AddPlacementActions(ScriptActionTable& table)
{
    table.AddRange(150, 151, &Mounting);
    table.AddRange(157, 159, &Mounting);
    table.Add(268, &Mounting);
    table.Add(272, &Mounting);
    table.AddRange(161, 162, &Attachment);
    table.Add(165, &Attachment);
    table.AddRange(163, 164, &SetAttachBone);
    table.Add(154, &CopyTargetRotation);
    table.Add(175, &TurnToTarget);
    table.Add(260, &Placing);
    table.AddRange(473, 474, &Placing);
    table.AddRange(470, 471, &MoveToTarget);
    table.Add(472, &MoveTarget);
    table.AddRange(475, 477, &MoveTarget);
    table.Add(478, &ScatterTarget);
    table.Add(479, &ScatterTargetAway);
    table.Add(480, &ReturnToActivation);
    table.Add(180, &SetSpeedScale);
    table.Add(143, &CopyWeaponPoseToTarget);
    table.AddRange(181, 182, &MovePhysicsBody);
    table.Add(178, &SpawnOwned);
    table.AddRange(330, 333, &SpawnHere);
    table.AddRange(334, 336, &SpawnAtTarget);
    table.Add(337, &SpawnAheadOfUser);
}
