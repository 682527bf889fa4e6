#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "automat/StateAutomat.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "level/SceneEntity.h"
#include "physics/RayCast.h"

class AnimScript;
class AnimationTransitions;
class Character;
class DataStream;
class FPArms;
class Weapon;
class GameObjectList;
class NavMeshPathFindingNode;
class PhysicsObject;
class SceneObject;
class ScenePortal;
class SceneRoom;
class World;

namespace Structs {
class GameObjectBasic;
class GameObjectHeader;
} // namespace Structs

namespace zanith::scene {
class ISceneNode;
}

namespace tymp {
class EmitterHandle;
}

// The base of every object placed in or spawned into a level. Constructed by
// the factory from a record (which the object owns), loaded, initialised once
// the level is loaded, updated every frame while active, deactivated or reset
// by checkpoints, respawns and scripts, destroyed with the level. Its state
// machine runs through the StateAutomat::Interface it is. Main thread only.
//
// Kind-specific operations answer here as a plain object does (nothing, null,
// 0 or false); the kinds that have them override them.
class GameObject : public StateAutomat::Interface, public SceneEntity
{
public:
    using vector3df = zanith::core::vector3df;

    // Object kinds (m_type) the base class tests.
    enum Type : std::int32_t
    {
        kTypePlain = 0,
        kTypeTriggerZone = 1,
        kTypeWeaponRack = 2,
        kTypeWeaponRackAlt = 4,
        kTypeCoverZone = 5,
        kTypeSpawnPoint = 6,
        kTypeSpawnGroup = 7,
        kTypeCharacter = 8,
        kTypeVehicle = 9,
        kTypeFPArms = 10,
        kTypeWeapon = 11,
        kTypeTurret = 12,
        kTypeGrenade = 13,
        kTypePickableObject = 16,
        kTypeAmbientSound = 20,
        kTypeWeaponAttachment = 21,
    };

    // Bits of the flags word m_flags and of m_initialFlags.
    enum Flag : std::uint32_t
    {
        kFlagEnabled = 0x1,
        kFlagVisible = 0x2,
        kFlagBlocksNavigation = 0x4,
        kFlagUnlit = 0x8,
        kFlagRootNodeData = 0x10,
        kFlagNodeData = 0x20,
        kFlagNodeDataExtra = 0x40,
        kFlagAlwaysUpdated = 0x80,
        kFlagNonPositionalSounds = 0x100,
        kFlagNoPortalTracking = 0x200,
        kFlagRoomActivator = 0x400,
        kFlagFinishRootAnimations = 0x800,
        kFlagFlashBlindable = 0x1000,
        kFlagAnimationEvents = 0x4000,
        kFlagAnimatorOption1 = 0x8000,
        kFlagAnimatorOption2 = 0x10000,
        kFlagAnimatorSwitch = 0x20000,
        kFlagKeepOnGround = 0x40000,
        kFlagCastsShadow = 0x100000,
        kFlagNotPooledModel = 0x200000,
        kFlagRemotePlayer = 0x400000,
        kFlagHumanControlled = 0x800000,
        kFlagTurnPitch = 0x1000000,
        kFlagNavMeshCorrected = 0x2000000,
        kFlagPhysicsWithoutResource = 0x4000000,
        kFlagNetworkedPlaced = 0x8000000,
        kFlagSceneObjectCreation = 0x10000000,
        kFlagReferenceNode = 0x20000000,
        kFlagWorldBoxFootprint = 0x40000000,
    };

    // Bits of m_runtimeFlags.
    enum RuntimeFlag : std::uint32_t
    {
        kRuntimeInactive = 0x1,
        kRuntimeInitialised = 0x2,
        kRuntimeOwnSceneObject = 0x4,
        kRuntimeSceneObjectReturned = 0x8,
        kRuntimeToBeDrawn = 0x10,
        kRuntimeResetRequested = 0x20,
        kRuntimeDeactivationRequested = 0x40,
        kRuntimeNetworkAuthority = 0x80,
        kRuntimeSpawnMetatypesPending = 0x100,
        kRuntimePooled = 0x200,
        kRuntimeSeen = 0x400,
        kRuntimeIsOwner = 0x800,
    };

    // m_hitFlags takes SceneEntity's bits (kHitFlagShot).

    static constexpr std::int32_t kMaxOwnedObjects = 32;
    // The AI's invalid position.
    static constexpr float kInvalidPosition = 999999.0f;

    // Stores the four arguments (the object takes the record) and, with an
    // owner, marks the owner as one. Loads nothing.
    GameObject(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // Logs "Unloading game object: %s", leaves its list and releases what it owns.
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Runtime states bind themselves to the object that shares their state set.
    void OnStateShared(StateAutomat* machine, StateAutomat::State* state) override {}
    void OnExitState(StateAutomat::State* state) override {}

    virtual bool IsLauncher() { return false; }
    virtual bool IsLauncherAlt() { return false; }
    virtual bool IsRocket() { return false; }
    virtual bool IsGrenade() { return false; }
    virtual bool IsTurret() { return false; }
    // Lifecycle: Load once after construction (record values, model,
    // physics body, automaton), Init once every object of the level is
    // loaded, Update every frame while active, Deactivate and Reset by
    // checkpoints, respawns, pools and scripts; ClearLinks cuts the object
    // out of its room, portal, owner and parent node without deactivating it.
    virtual void Load(DataStream* stream);
    // The record, typed as the kind's record by the kinds.
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }
    virtual Structs::GameObjectHeader* GetHeader();
    // The record's default animation prepared on the model and made the
    // (default) base animation.
    virtual void ResolveModelName();
    virtual void Init();
    // Adds {count, metatype} pairs of the metatypes the object may spawn to
    // the world's pool table (at most 256 pairs); none in the base.
    virtual void CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount) {}
    // Every runtime state of the automaton (and of the sub-automata its
    // states name) binds itself to this object; needs an automaton and a model.
    virtual void BindAutomatonStates();
    // The objects this one owns, at most kMaxOwnedObjects; none in the base.
    virtual void GetOwnedObjects(GameObject** objects, std::int32_t& count) { count = 0; }
    // A change of the enabled flag marks the object to be drawn and its room
    // active; the user is stored either way.
    virtual void SetEnabled(GameObject* user, bool enabled);
    virtual void OnObjectCreated(GameObject* object) {}
    // Adopts object as the linked object when this one is active and not yet
    // linked, and the record's initial-target name is a case-ignoring prefix
    // of object's name.
    virtual void OfferLink(GameObject* object);
    virtual void UnlinkObject(GameObject* object);
    // Drops every reference this object holds to one that is about to be
    // deleted: UnlinkObject, then owner, user, triggerer, launcher, targets,
    // turn and script objects, the attachment and the mount.
    void ForgetObject(GameObject* object);
    virtual void SetLinkedObject(GameObject* object) { m_linkedObject = object; }
    // Sets the event's bit (event mod 256 below 32 only), stores the user
    // and a non-null triggerer, marks the room active; a spawn point in a
    // room flags itself (0x400) with its wake-up time set, and the world
    // rebuilds its room activators.
    virtual void Trigger(GameObject* user, std::int32_t event, GameObject* triggerer);
    // The turn of a rotation: Qy(-yaw) x Qz(-roll) x Qx(-pitch).
    static zanith::core::quaternion GetOrientation(const vector3df& rotation);
    // The local +z, +x, -x and +y axes turned by the rotation (yaw, then
    // roll, then pitch, each negated).
    virtual vector3df GetForwardAxis();
    virtual vector3df GetSideAxis();
    virtual vector3df GetOppositeSideAxis();
    virtual vector3df GetUpAxis();
    // A seen object with a model in use (and model bounds) answers the
    // model's box, a player a box of its local extents centred on its
    // position; otherwise (and with positionOnly) the local box moved to the
    // position.
    void GetBoundingBox(zanith::core::aabbox3df& box, bool positionOnly) override;
    virtual void SetPosition(const vector3df& position) { m_position = position; }
    virtual void SetRotation(const vector3df& rotation) { m_rotation = rotation; }
    virtual vector3df GetRotation() { return m_rotation; }
    virtual void SetScale(const vector3df& scale) { m_scale = scale; }
    // Faces the direction: yaw = atan2(z, x) of it (no quarter turn), its
    // pitch (plus the offset) stored as tilts x = p sin yaw, z = -p cos yaw.
    virtual void SetDirection(const vector3df& direction, float pitchOffset);
    // The record's automaton profile name.
    virtual const char* GetAIProfile();
    virtual std::int32_t GetBaseAnimation() { return m_baseAnimation; }
    // The frame of an active object (dt in ms, may be 0).
    virtual void Update(std::int32_t dt);
    // The model's root node takes the object's place, turn, scale and
    // visibility (a dynamic body's pose, the parent node's when attached).
    virtual void PrepareRender();
    // Prepares a model just created or borrowed: detached, animation reset,
    // mesh variant, muzzle nodes, shadow bit.
    virtual void FindBones();
    // Takes the object out of view: its ragdoll back, its owned objects and
    // itself off their nodes, the model back to its default transforms.
    virtual void Hide();
    // One step of the move StartMoveTo began; at its end the object is
    // exactly at the target and m_moveElapsed is -1.
    virtual void UpdateInterpolatedMove(std::int32_t dt);
    // Runs the level script's action through the script action table; an
    // unlisted id changes nothing. Kinds with actions of their own handle
    // those first and pass the others on.
    virtual void ExecuteScriptAction(std::int32_t action, std::int32_t argument);
    // Level-script action families that ExecuteScriptAction hands its ids
    // to: the HUD, view limits and death menu; the match objectives and area
    // effects; the world, sound, music and level flow. Each carries out an
    // id of its family and answers true, and answers false (doing nothing)
    // for any other id.
    bool ExecuteHudAction(std::int32_t action, std::int32_t argument);
    bool ExecuteMatchAction(std::int32_t action, std::int32_t argument);
    bool ExecuteLevelAction(std::int32_t action, std::int32_t argument);
    // The level-script test for a multiplayer game: a synchroniser, a
    // multiplayer level, or a World with the multiplayer mark.
    bool IsInMultiplayerGame() const;
    // A server of a match that has no connection of its own.
    static bool IsDedicatedServerDevice();
    virtual void ClearLinks();
    virtual void Deactivate(std::int32_t mode);
    virtual void Reset();
    // Detaches, then (node not null) hangs the model's root under node.
    virtual void AttachToParentNode(zanith::scene::ISceneNode* node);
    // The screen rectangle of the world box's projected corners; false (and
    // a rectangle of zeros) when fewer than 2 corners project.
    virtual bool GetScreenRect(zanith::core::rect<std::int32_t>& rect);
    // An interpolated move to the object's place (and turn to its rotation)
    // over duration ms; a duration of 0 jumps there.
    virtual void StartMoveTo(GameObject* object, std::int32_t duration, bool turn);
    // Launches a free pooled object of the metatype (1860 for 0 or below)
    // from this object as its owner, along the forward axis; null when none
    // is free.
    static constexpr std::int32_t kDefaultSpawnMetatype = 1860;
    virtual GameObject* SpawnOwnedObject(std::int32_t metatype);
    // The network state block: kNetworkBlockCharacter bytes for characters
    // and vehicles, kNetworkBlockOwned for networked placed objects (flag
    // bit 27: the multiplayer owner's id in the last byte), else
    // kNetworkBlockPlain; allocated zeroed.
    static constexpr std::size_t kNetworkBlockCharacter = 4;
    static constexpr std::size_t kNetworkBlockPlain = 6;
    static constexpr std::size_t kNetworkBlockOwned = 7;
    virtual void CreateNetworkState();
    virtual void DestroyNetworkState();
    // A sender (a living AI humanoid, a remote player on the host, or an
    // object with runtime bit 0x80) writes its block into buffer (of at
    // least GetNetworkSnapshotSize bytes); others leave it unchanged.
    virtual void WriteNetworkSnapshot(std::uint8_t* buffer);
    // Applies a snapshot of length bytes from a peer. Objects that take no
    // snapshots answer true without reading it; a block shorter than the
    // object's snapshot is refused (false, one log line).
    virtual bool ReadNetworkSnapshot(const std::uint8_t* buffer, std::size_t length);
    // The radar marker: 4 for characters and vehicles, 7 for networked
    // placed objects, else 6.
    virtual std::int32_t GetMarkerType();
    virtual std::uint8_t* GetNetworkState() { return m_networkState; }
    virtual std::int32_t GetCollisionLayer() { return 0; }
    // Characters and vehicles: whether their first-person arms report the
    // weapon busy; false for every other kind.
    virtual bool IsArmsWeaponBusy() { return false; }
    // Weapons: their attachment objects take the weapon's room; nothing else.
    virtual void UpdateAttachmentRooms() {}

    // Network state. The size of the object's snapshot block; the position
    // (x, z) its block's first four bytes carry (false without a block).
    std::size_t GetNetworkSnapshotSize() const;
    bool GetNetworkPosition(float& x, float& z);
    // Writes x and z into those bytes (nothing without a block): a placement
    // that its device's states have not yet followed.
    void SetNetworkPosition(float x, float z);
    // A record's position bytes: the two 16-bit words, low byte first.
    static void PutNetworkPositionWords(std::uint8_t* record, std::uint16_t x, std::uint16_t z);
    // Places a free pooled object of the metatype (else the one of that
    // metatype activated longest ago) at the position and rotation given
    // (null: kept) and resets it; null when the metatype has none.
    GameObject* SpawnObjectAt(std::int32_t metatype, const vector3df* position, const vector3df* rotation);
    // Counts this object's hit on the victim in the match statistics (a
    // grenade's or rocket's also for its thrower or shooter).
    void ReportHit(GameObject* victim, float amount);
    // This object's own count of the hit (none for a remote player, nor
    // for a remote victim unless of metatype 2214).
    void CountHit(GameObject* victim, float amount);
    // Whether an enemy player with the reveal perk is within 800 units.
    static constexpr std::int32_t kPerkReveal = 29;
    bool IsRevealedByPerk();

    // Level-script conditions: the value of a condition id (0 for ids the
    // table does not list); whether the state's animation has finished; the
    // object's team value (-1: no team; false when the
    // object has no team value at all).
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    bool IsStateAnimationFinished(StateAutomat::State* state);
    bool GetTeamValue(std::int32_t& team);

    // World time since the object was activated, since its state stamp;
    // whether the stamp falls into the current tick.
    std::int32_t GetTimeSinceActivation() const;
    std::int32_t GetTimeSinceStateTime() const;
    bool IsStampedThisTick() const;

    // Placement. Positions are game units; m_rotation holds the tilt about x,
    // the yaw and the tilt about z in radians.
    const vector3df& GetPosition() const { return m_position; }
    // What the engine side asks (SceneEntity): the position and model, the
    // step of the scene's walk of what to draw (which marks the object drawn),
    // the lip-sync table of a character, the floor under the object and its
    // blob shadow's shading (a character's fades out while it goes down and
    // is gone once it is dead).
    const vector3df& GetEntityPosition() const override { return m_position; }
    SceneObject* GetEntityModel() const override { return m_sceneObject; }
    PhysicsObject* GetEntityPhysics() const override { return m_physicsObject; }
    const char* GetEntityName() override { return GetName(); }
    SceneRoom* GetEntityRoom() const override { return m_room; }
    void SetEntityRoom(SceneRoom* room) override { m_room = room; }
    ScenePortal* GetEntityPortal() const override { return m_portal; }
    void SetEntityPortal(ScenePortal* portal) override { m_portal = portal; }
    SceneEntity* GetNextEntity() const override { return m_next; }
    void PlaceBehind(SceneEntity* object) override;
    void MoveToListEnd() override;
    DrawOffer OfferToDraw(const SceneRoom* room) override;
    void MarkEntityDrawn() override { MarkDrawn(); }
    void TakePhysicsHit(GameObject* source, std::int32_t eventBit, std::uint32_t hitFlags) override;
    bool HasLipSyncTable() const override;
    bool GetShadowFloor(float& height) const override;
    void ShadeBlob(float fade, float& alpha, float& size) override;
    // Whether the object could stand at the position: no other active
    // character or vehicle of the world is closer on the ground than the two
    // radii together (at least kMinClearance).
    static constexpr float kMinClearance = 50.0f;
    bool IsPositionClear(const vector3df& position);
    const vector3df& GetActivationPosition() const { return m_activationPosition; }
    const vector3df& GetActivationRotation() const { return m_activationRotation; }
    const vector3df& GetPreviousRotation() const { return m_previousRotation; }
    const vector3df& GetScale() const { return m_scale; }
    vector3df GetFrameMove() const { return m_position - m_previousPosition; }
    const vector3df& GetLastMove() const { return m_lastMove; }
    const vector3df& GetVelocity() const { return m_velocity; }
    float GetSpeed() const { return m_velocity.getLength(); }
    float GetSpeedSquared() const { return m_velocity.getLengthSQ(); }
    // The local box's extents times the scale, per axis.
    vector3df GetScaledSize() const { return (m_localBox.MaxEdge - m_localBox.MinEdge) * m_scale; }
    SceneRoom* GetRoom() const { return m_room; }
    virtual vector3df GetExtraVelocity() { return {}; }
    // Yaw 0 faces +z; the forward vector is (-sin yaw, 0, cos yaw).
    static constexpr float kTurnRadiansPerDegreeMs = 1.7453292e-5f;
    static constexpr float kEyeHeight = 93.5f;
    static constexpr float kTallMetatypeLift = 250.0f;
    static constexpr std::int32_t kMetatypeTall = 1375;
    static constexpr float kNavNodeDropLimit = 200.0f;
    vector3df GetForwardVector() const;
    // (pitch, yaw, 0) of the node the object hangs on; zero when it hangs on none.
    vector3df GetNodeDirection() const;
    // Whether the other object lies strictly within halfAngle (radians) of
    // the facing, only x and z counting; the twins look behind, to yaw + pi/2
    // (left) and to yaw - pi/2 (right).
    bool IsInFieldOfView(const GameObject* other, float halfAngle) const;
    bool IsInFieldOfViewBehind(const GameObject* other, float halfAngle) const;
    bool IsInFieldOfViewLeft(const GameObject* other, float halfAngle) const;
    bool IsInFieldOfViewRight(const GameObject* other, float halfAngle) const;
    // A timed turn at degreesPerSecond (above 0), else an immediate one.
    void TurnTowards(GameObject* target, float degreesPerSecond);
    // One step of a turn towards the point; the step limit and the yaw
    // difference out. The turn ends (m_turnSpeed 0) once every angle arrived.
    void UpdateTurn(const vector3df& point, std::int32_t dt, float* maxStep, float* yawDifference);
    void UpdateNavNode();
    // The navigation node, searched from the previous one with useHint.
    void RefreshNavNode(bool useHint);
    // Onto the floor of the navigation node: players and arms at eye height,
    // others at the model's vertical offset. Without force only objects
    // kept on the ground (flag bit 18) that are not mounted.
    bool SnapToGround(bool force);
    // Sets the model onto the floor of the navigation node (the model's inner
    // root lifted by the object's height above the node).
    void SetModelGroundOffset();
    // The fall handling of a player standing on the ground, run by the
    // character's update while no interpolated move carries it. It has
    // nothing to do: the one fall state (m_stance) is set by the traversal
    // and the fall actions and cleared by the end-of-fall action, the
    // landing conditions and the character's airborne phase.
    void UpdateFall(std::int32_t dt);
    // The navigation floor straight under (or over) the point; distance -1
    // when there is none.
    RayCastResult ProbeFloor(const vector3df& point, NavMeshPathFindingNode* hint);

    // Movement over the navigation mesh. MoveBy moves by delta (on the mesh
    // for characters and vehicles) and answers whether the whole move was
    // made; MoveOnNavMesh is one attempt with sliding retries (true when a
    // wall turned it into a slide); TraceOnNavMesh walks the ground-plane
    // segment (x1, z1, x2, z2) from node over its neighbours and keeps the
    // nearest wall stop: best (squared distance from the position, -1 for
    // none) and the slide along that wall. visited holds up to
    // kMaxVisitedNodes nodes.
    static constexpr std::int32_t kMaxVisitedNodes = 48;
    bool MoveBy(const vector3df& delta);
    bool MoveOnNavMesh(const vector3df& delta, std::int32_t& depth);
    bool TraceOnNavMesh(NavMeshPathFindingNode* node, NavMeshPathFindingNode** visited, std::int32_t count,
                        const float* segment, float& best, vector3df& slide);
    // The model's root displacement of this update (dt ms) turned into a move.
    void ApplyRootMotion(std::int32_t dt);
    // The local player, or a match's living human player, in stance 0 takes
    // no root motion: it walks by its move request (the character's move
    // velocity) the distance its pace gives for dt ms, over the navigation
    // mesh.
    void ApplyInputMove(std::int32_t dt);
    // The segment origin -> origin + direction against the world box.
    void IntersectBox(RayCastResult& hit, const vector3df& origin, const vector3df& direction);

    // Traversal walks over the mesh (none moves the object). MoveAlongNavMesh
    // traces the move by v and chooses the stance at special edges; ProbeAhead
    // does the same 175 units ahead of a move; FindNavMeshWallHit answers
    // whether the move by delta leaves the walkable mesh and where (x, z).
    bool MoveAlongNavMesh(const vector3df& v);
    bool ProbeAhead(const vector3df& delta);
    bool FindNavMeshWallHit(const vector3df& delta, float* point);
    // Adds (m_moveFlag set) or removes one blocker on the nodes across the
    // edges that touch the footprint quad (sides e0 = A->D, e1 = B->C,
    // e2 = A->B, e3 = D->C, each x1, z1, x2, z2), flooding from node over at
    // most kMaxMarkedNodes nodes and spreading only from nodes within
    // kMarkHeightRange of base. Adding remembers every node it marked; a
    // removal takes exactly those blockers back, wherever the object is now.
    static constexpr std::int32_t kMaxMarkedNodes = 47;
    static constexpr float kMarkHeightRange = 150.0f;
    void MarkNavigationNodes(NavMeshPathFindingNode* node, NavMeshPathFindingNode** visited, std::int32_t& count,
                             const float* e0, const float* e1, const float* e2, const float* e3, float base);

    // Attachment. AttachToObject hangs the object on the parent's node of
    // that name (the model's root for null); false without such a node.
    bool AttachToNode(GameObject* parent, zanith::scene::ISceneNode* node);
    bool AttachToObject(GameObject* parent, const char* nodeName);
    zanith::scene::ISceneNode* FindSceneNode(const char* name) const;
    // node (null for none) becomes the muzzle-flash node: the previous one
    // gets its rest rotation and scale back, the new one is unlit and its
    // rotation and scale are its rest ones.
    void SetMuzzleFlash(zanith::scene::ISceneNode* node);
    // Off the node; a mounted object takes its seat afresh.
    void Detach();
    void DetachOwnedObjects();
    // The objects this one owns, in list order (inactive ones with
    // includeInactive), at most maxCount (-1: all).
    std::vector<GameObject*> FindOwnedObjects(bool includeInactive, std::int32_t maxCount);

    // Mounting on a vehicle or turret (null dismounts); the object follows
    // (100 - percent) % of the mount's turns. UpdateMount keeps a mounted
    // object on its seat.
    void SetMount(GameObject* mount, std::int32_t percent);
    void UpdateMount();
    // Onto the other object's node named by the record's seat-node name.
    void MoveToObjectNode(GameObject* other);
    // A point on the seat (the mount's root without seat) into the world,
    // and back; the way back fails (false, out unchanged, a log line) for a
    // seat whose transform cannot be inverted.
    vector3df TransformFromSeat(GameObject* mount, const vector3df& local, zanith::scene::ISceneNode* seat) const;
    bool TransformToSeat(GameObject* mount, const vector3df& point, zanith::scene::ISceneNode* seat,
                         vector3df& local) const;

    // Room membership. SetRoom puts the object into room (null or the present
    // room change nothing), keeps an attached object behind its parent and
    // takes the flag a capture-the-flag carrier holds along.
    void SetRoom(SceneRoom* room);
    // An always-updated object only answers whether other is one too; else
    // takes other's room (false when other has none).
    bool InheritRoom(GameObject* other);
    // Re-evaluates the room after a move: the owner's room with followOwner
    // (and for arms, weapons and turrets), the camera's for a character with
    // a busy weapon, the room at the position for characters and objects
    // without portal tracking; other objects follow their portal.
    void UpdateRoom(std::int32_t followOwner);
    // The room (and for placed plain objects and trigger zones the portal) at
    // the position when the object is created, initialised or reset.
    void FindRoom();

    // The name of the header record; null when it has none.
    const char* GetName();
    // The seat node name of the record.
    const char* GetAttachNodeName();
    // The prefix of the object's animation names (the record's automaton
    // name); "" when it has none.
    const char* GetAnimationPrefix();
    GameObject* GetLinkedObject() const { return m_linkedObject; }
    World* GetWorld() const { return m_world; }
    std::int32_t GetCheckpointSlot() const { return m_checkpointSlot; }
    void SetCheckpointSlot(std::int32_t slot) { m_checkpointSlot = slot; }
    void SetFrozen() { m_frozen = 1; }
    void ClearFrozen() { m_frozen = 0; }
    bool IsFrozen() const { return m_frozen != 0; }
    bool IsAttachedToNode() const { return m_attachNode != nullptr; }
    // The visibility pass registered the object for this frame.
    void MarkDrawn() { m_runtimeFlags |= kRuntimeSeen; }
    bool IsInactive() const { return (m_runtimeFlags & kRuntimeInactive) != 0; }
    bool IsCharacterOrVehicle() const { return m_type == kTypeCharacter || m_type == kTypeVehicle; }
    // The character behind a character or vehicle; null for other kinds.
    Character* AsCharacter();
    // The first-person arms of a character or vehicle; null without.
    FPArms* GetArms();
    // The faction word of the character record; 0 for other records.
    std::int32_t GetRecordFaction();
    // Owner chains are short; a longer one is a cycle in content.
    static constexpr std::int32_t kMaxOwnerChain = 64;

    // Every object but characters and vehicles: immortal or with life time
    // left. A character or vehicle on a multiplayer server: immortal or with
    // health above 0; elsewhere it follows the alive bit of its network
    // state (none: not alive).
    bool IsAlive();
    // Status tests. A player is a character or vehicle with its player flag;
    // a human player is a humanoid one controlled by a human (flag bit 23),
    // not a remote player (flag bit 22). The remote and client tests need a
    // transport.
    bool IsPlayer();
    // The object or any object up its owner chain is a player.
    bool IsPlayerOrOwnedByPlayer();
    bool IsHeldByFirstPersonCharacter();
    bool IsWeaponAttachment() const { return m_type == kTypeWeaponAttachment; }
    bool IsLivingHumanPlayer();
    bool IsLivingAIHumanoid();
    bool IsPlayerOrHumanPlayer() { return IsPlayer() || IsLivingHumanPlayer(); }
    bool IsRemotePlayerOnHost() const;
    bool IsRemotePlayerOnClient() const;
    bool IsRemotePlayer() const { return IsRemotePlayerOnClient() || IsRemotePlayerOnHost(); }
    // A human player this machine animates: the local living one, or a
    // remote one seen on a client.
    bool IsHumanPlayerHere() { return IsLivingHumanPlayer() || IsRemotePlayerOnClient(); }
    // The player models seen in first person.
    static bool IsFirstPersonModel(std::int32_t metatype)
    {
        return metatype == 298 || metatype == 1846 || metatype == 1847;
    }
    static bool IsNetworkClient();
    // Humanoid characters of the record's faction 2 (1).
    bool IsLivingEnemyCharacter();
    bool IsLivingAllyCharacter();

    // The linked object becomes a humanoid living character in a sunlit room
    // (of another team than the multiplayer owner's), else a random
    // "WayPoint_Artillery*" object, else the main character.
    void ChooseArtilleryTarget();
    // The linked character or vehicle takes the damage (type 5) and the link
    // is cleared once it was applied; in a multiplayer game only a thrown
    // knife on the server does so (type 0).
    void DamageTarget(float amount);

    // Script targets. ResolveTarget answers the object a script's target name
    // stands for in this object's context: the words "owner", "user",
    // "triggerer", "CutsceneStarter", "self", "initial" and the character's
    // "shoot", "detected", "grenade", "pinned"; walks of the target list
    // ("first", "last", "previous", "current", "next"); the linked object's
    // targets ("fromtarget", "targetstarget"); a name beginning with "0"
    // empties the list; "prefix*" makes the list of up to kMaxWildcardTargets
    // objects so named; a name with one integer field ("Guard_%02d") makes
    // the list of the numbered family 0, 1, ... up to its first gap; any
    // other name is a random active object whose name begins with it (a
    // warning when there is none). Null when nothing answers.
    static constexpr std::int32_t kMaxWildcardTargets = 128;
    GameObject* ResolveTarget(const char* name);
    // Nothing for a null or empty name; else the resolved object (or null).
    void SetLinkedObjectByName(const char* name);
    // An initial target named "user" links the user too.
    void SetUser(GameObject* user);
    bool ConsumeAnyEvent();
    bool ConsumeEvent(std::int32_t event);
    void ClearEvents() { m_eventBits = 0; }
    // The shot flags gathered since the last call; they are cleared.
    std::uint32_t TakeHitFlags() { return std::exchange(m_hitFlags, 0u); }
    GameObject* GetTargetAt(std::int32_t index) const;
    // The first (a random) listed target, the linked object without a list.
    GameObject* GetFirstTarget() const;
    GameObject* GetRandomTarget() const;
    // The target after the current one, without moving: past the end the
    // first with the record's loop flag, else null.
    GameObject* PeekNextTarget() const;
    // A copy of the objects becomes the list; the first is linked.
    void SetTargetList(GameObject* const* objects, std::int32_t count);

    // The number of objects loaded so far; each Load stores it in m_loadIndex.
    static std::int32_t s_loadedObjectsCount;

    Structs::GameObjectBasic* m_record;
    std::int32_t m_type;
    std::uint32_t m_initialFlags = 0;
    std::uint32_t m_flags = 0;
    std::uint32_t m_runtimeFlags = kRuntimeSpawnMetatypesPending;
    std::uint32_t m_eventBits = 0;
    // The group an object belongs to: allies of one group see each other's
    // names through one another.
    std::int32_t m_group = 0;
    // Set (kHitFlagShot) when a shot's ray passes through one of the
    // object's bodies; read and cleared by TakeHitFlags.
    std::uint32_t m_hitFlags = 0;
    zanith::core::aabbox3df m_localBox{0, 0, 0, 0, 0, 0};
    GameObject* m_prev = nullptr;
    GameObject* m_next = nullptr;
    // The list that holds the object (set and cleared by the list itself).
    GameObjectList* m_list = nullptr;
    World* m_world;
    SceneRoom* m_room = nullptr;
    ScenePortal* m_portal = nullptr;
    std::int32_t m_metatype = -1;
    SceneObject* m_sceneObject = nullptr;
    // The level-of-detail argument the model was made with.
    std::int32_t m_modelLodArgument = 0;
    PhysicsObject* m_physicsObject = nullptr;
    std::int32_t m_baseAnimation = -1;
    std::int32_t m_defaultBaseAnimation = -1;
    std::uint8_t m_useModelBounds = 1;
    // Load builds no model for this object, whatever its shared record names.
    bool m_withoutModel = false;
    zanith::scene::ISceneNode* m_attachNode = nullptr;
    GameObject* m_attachParent = nullptr;
    // The object this one has thrown and that is still in flight; a
    // cut-scene empties the slot, and the object's removal forgets it.
    GameObject* m_thrownObject = nullptr;
    zanith::scene::ISceneNode* m_muzzleFlashNode = nullptr;
    zanith::scene::ISceneNode* m_muzzleLightNode = nullptr;
    std::int32_t m_muzzleFlashTime = 0;
    std::int32_t m_muzzleFlashFrame = 0;
    zanith::core::quaternion m_muzzleFlashRestRotation;
    vector3df m_muzzleFlashRestScale;
    StateAutomat* m_automaton = nullptr;
    std::int32_t m_scriptValue = 0;
    GameObject* m_owner;
    GameObject* m_ownerMP = nullptr;
    // The side a multiplayer match gives the object (1 ally, 2 enemy; 0
    // none), and whether an enemy of its holder (m_ownerMP) with the
    // spotting perk stands near it, refreshed every frame of a match.
    std::int32_t m_matchFaction = 0;
    bool m_spottedByEnemy = false;
    // The object that launched this one (an aircraft's caller).
    GameObject* m_launcher = nullptr;
    GameObject* m_linkedObject = nullptr;
    GameObject** m_targets = nullptr;
    std::int32_t m_targetCount = 0;
    std::int32_t m_targetIndex = 0;
    GameObject* m_user = nullptr;
    GameObject* m_triggerer = nullptr;
    vector3df m_position;
    vector3df m_activationPosition;
    vector3df m_previousPosition;
    vector3df m_lastMove;
    vector3df m_velocity;
    vector3df m_mountOffset;
    vector3df m_mountPosition;
    vector3df m_rotation;
    vector3df m_activationRotation;
    vector3df m_previousRotation;
    vector3df m_scale;
    float m_radius = 0;
    NavMeshPathFindingNode* m_navNode = nullptr;
    // The fall state, the one every fall rule reads: 0 on the ground; the
    // traversal's 1 jump, 2 climb, 4 drop, 8 edge, 0x20 and 0x40 vault (a
    // fall off a ledge); 0x80 a launch off a ledge.
    std::uint32_t m_stance = 0;
    std::uint32_t m_frameFlags = 0;
    std::int32_t m_activationTime = 0;
    std::int32_t m_stateTime = 0;
    vector3df m_moveFrom;
    vector3df m_moveFromRotation;
    vector3df m_moveTo;
    vector3df m_moveToRotation;
    std::int32_t m_moveElapsed = -1;
    std::int32_t m_moveDuration = 0;
    std::uint8_t m_moveRotates = 0;
    std::uint8_t m_moveFlag = 0;
    // The nodes (one entry per blocker) that the footprint flood marked.
    std::vector<NavMeshPathFindingNode*> m_markedNavNodes;
    AnimScript* m_animScript = nullptr;
    AnimScript* m_headAnimScript = nullptr;
    // The transitions of the object's animation set; owned by the World.
    AnimationTransitions* m_animTransitions = nullptr;
    std::int32_t m_pendingAnimation = -1;
    std::int32_t m_pendingAnimationBlend = -1;
    float m_animSpeed = 1.0f;
    float m_rootMotionScale = 1.0f;
    float m_speedScale = 1.0f;
    std::uint32_t m_moveBlocked = 0;
    std::int32_t m_scriptAnimation = -1;
    GameObject* m_mount = nullptr;
    float m_mountYawFollow = 100.0f;
    float m_mountPitchFollow = 100.0f;
    float m_mountYawInertia = 0;
    float m_mountPitchInertia = 0;
    float m_mountYawLag = 0;
    float m_mountPitchLag = 0;
    float m_mountSeatPitch = 0;
    std::uint8_t m_mountSmoothFollow = 0;
    zanith::scene::ISceneNode* m_mountSeat = nullptr;
    // Set once this object, as a mount, has logged that its seat cannot be inverted.
    std::uint8_t m_seatWarned = 0;
    std::int32_t m_recordValue31 = 0;
    std::uint32_t m_inAutomatonUpdate = 0;
    // Set while Reset runs, so that owned objects that own this one back
    // do not reset it again.
    std::uint8_t m_inReset = 0;
    std::int32_t m_loadIndex = 0;
    float m_networkBlend = 1.0f;
    std::uint8_t* m_networkState = nullptr;
    std::int32_t m_lifeTime = 0;
    std::uint8_t m_immortal = 0;
    float m_turnSpeed = 0;
    std::uint32_t m_turnProgress = 0;
    GameObject* m_turnTarget = nullptr;
    std::uint32_t m_turnState = 0;
    std::int32_t m_loopSound = -1;
    std::int32_t m_checkpointSlot = -1;
    std::uint8_t m_frozen = 0;
    std::uint8_t m_motionRotationRequest = 0;
    float m_motionRotationFrames = 0;
    std::uint32_t m_scriptFlag = 0;
    std::uint8_t m_outlineOn = 0;
    std::uint8_t m_outlineFlash = 0;
    std::uint8_t m_outlineColor[4] = {};
    float m_outlineFadeTime = 0;
    float m_outlineTargetAlpha = 0;
    float m_outlineAlpha = 0;
    std::uint32_t m_outlineBlink = 0;
    // Kept highlighted by the HUD from any distance.
    std::uint8_t m_alwaysHighlighted = 0;
    float m_aimBlend = 0;
    vector3df m_lastKnownPosition{kInvalidPosition, kInvalidPosition, kInvalidPosition};
    std::int32_t m_updateLink = -1;
    std::int32_t m_updateLink2 = -1;
    GameObject* m_scriptObject = nullptr;

public:
    // Sounds. PlaySound plays nothing (-1) while the world fast-forwards;
    // without follow node and position an object with flags bit 8, and any
    // object that is or is owned by a player (unless a character whose
    // sounds are always positional), plays without position; the others at
    // position (null: the object's own). The sound manager's result.
    std::int32_t PlaySound(std::int32_t soundId, std::int32_t loop, std::int32_t option, std::int32_t time,
                           float pitch, tymp::EmitterHandle* handleOut, zanith::scene::ISceneNode* followNode,
                           const vector3df* position);
    void StopSound(std::int32_t soundId, std::int32_t fadeMs);
    static void PlayUISound(std::int32_t soundId);
    // Sound 8608 at the feet (9 below the position); in a multiplayer match
    // only living human players make it, and perk 36 walks silently.
    static constexpr std::int32_t kSoundFootstep = 8608;
    void PlayFootstep();
    // A sound at the offset in the object's frame (scaled, turned by the
    // yaw), through the positional play with the loop and pitch given.
    std::int32_t PlaySoundAtOffset(std::int32_t soundId, const vector3df& offset, std::int32_t loop, float pitch);
    // One muzzle flash on the muzzle-flash node: its time, a frame other
    // than the last one, a roll jittered by the record's value 24 and a
    // random scale of 0.95 to 1.2 of the rest scale.
    void ShowMuzzleFlash();
    // The HUD's prompt icon at a node of the model, at a screen point; its end.
    void ShowHudPromptAtNode(const char* nodeName, std::int32_t icon);
    void ShowHudPromptAt(const zanith::core::vector2di& point, std::int32_t icon);
    void EndHudPrompt();

    // Blasts around the object (70 units above its position): a flash
    // blinds the characters within radius that see it, a concussion dazes
    // them without a sight test. Both flag the characters they reach and
    // rebuild the world's room activators. A radius of 0 or less reaches
    // nobody.
    static constexpr std::int32_t kSoundBlastRinging = 905;
    void ApplyFlashBlast(std::int32_t radius);
    void ApplyConcussionBlast(std::int32_t radius);
    // Whether the surface of the ray hit is solid 40 units around the hit
    // point in four directions.
    bool IsSurfaceSquareSolid(const RayCastResult& hit);
    // The damage of this object's explosion to one victim, falling off from
    // 0.66 of the reach (victim size + radius) to nothing at the reach; 1
    // when the victim was damaged or shaken, else 0.
    std::int32_t DamageByExplosion(std::int32_t& hitCount, std::int32_t damage, std::int32_t extra,
                                   std::int32_t radius, GameObject* victim, GameObject* source, bool flag);
    // The object explodes: bodies pushed, objects within half the radius
    // told, every character in range damaged, kills counted.
    void ApplyAreaDamage(std::int32_t damage, std::int32_t radius, std::int32_t damageKind, bool flag);
    // Who gets the kill (a grenade's thrower, the first object up a
    // rocket's shooter chain that is no rocket), the mission's kill count
    // and, in a match, the kill report and the match statistics.
    static void CreditKill(GameObject* killer, GameObject* victim, bool typeFlag, std::int32_t damageType,
                           std::int32_t value);
    // Scripted projectiles: from the model's gun nodes by the pattern's
    // bits, or dropped from the sky by metatype 294.
    void FireScripted(std::int32_t pattern, std::int32_t mode);
    void FireFromNode(std::int32_t metatype, const char* name, std::int32_t mode, bool option);

    // Object states: the record and runtime state of the state types 10 and
    // 14 to 26 (none for any other type), the entry hook (the state's target,
    // sounds, menu characters, music, cover, animation and script action)
    // and the per-update animation of the model.
    Structs::SA_State* CreateStateDescriptor(std::int32_t type, RecordReader& in) override;
    StateAutomat::State* CreateState(StateAutomat* machine, Structs::SA_State* record) override;
    void OnEnterState(StateAutomat::State* state) override;
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override;
    // Flag bit 1.
    void SetVisible(bool visible);
    // Filled by the animation control: the model taken back from its pool,
    // the base animation of a base-animation state chosen, the state's
    // animation started, an animation switched to (with or without a
    // transition, with its blend).
    virtual void AcquirePooledModel();
    virtual void PrepareBaseAnimation(StateAutomat::State* state);
    virtual void PlayStateAnimation(StateAutomat::State* state);
    // The state's animation for a character, vehicle or first-person arms by
    // the state type (posture, weapon, direction), with the two blend
    // weights out; -1 when none.
    std::int32_t ChooseStateAnimation(StateAutomat::State* state, Weapon* weapon, float* weightA, float* weightB);
    // Starts animation index on the model (-1 stops, 0 is the model's own):
    // blend in ms, the model's start mode (0 from the start, 1 from the
    // current time). With transition, a pair of the transition table plays
    // its transition first (blend kTransitionBlend) and leaves index pending
    // with the same blend. A pending turn of the root motion is handed to
    // the object's yaw, and the animation restarted, as it starts. Index 2
    // hangs the object on its linked object (AttachToObjectNode) instead.
    static constexpr std::int32_t kTransitionBlend = 132;
    virtual void SetAnimation(std::int32_t index, bool transition, std::int32_t blend, std::int32_t startMode = 0,
                              bool option = false);
    // Hangs the object on the parent's node of that name (the parent's model
    // tree), taking the parent's room and ordering the script object behind
    // this one and this one behind the parent. Without such a node the object
    // stays unattached with m_attachParent set.
    void AttachToObjectNode(GameObject* parent, const char* name, bool option);
    // The attach animation: on the linked object's seat node ("Bip01" for
    // arms, "Bip02" for a character with a second skeleton).
    void AttachToLinkedObject(bool option);
    // Turns the yaw (and a character's view yaw) by the angle.
    void TurnBy(float yaw);
    // Directional animations. The point a turn state measures from (a
    // character in its own cover zone turns from beside the zone); a world
    // direction in the frame the directional picks use (x negated); the
    // direction animation a directional state picks for a local direction
    // started (blend animationSpeed x blendTime x 0.01, looping) unless it
    // plays, with its blend weights.
    vector3df TurnReferencePoint();
    vector3df ToDirectionFrame(vector3df direction);
    void StartDirectionAnimation(StateAutomat::State* state, const vector3df& local);
    // A pending animation: looping off, and once the mixed channel's
    // animation is at its end, the pending one started (and cleared).
    void StartPendingAnimation();
    // The model's current animation and frame handed to the animation
    // script (restart: a channel wrapped in this update).
    virtual void UpdateAnimScript(bool restart = false);

    // Models. CreateModel creates the object's own model (initial flags bit
    // 21) or borrows a pooled copy; null when the borrowing failed.
    // ReleasePooledModel hands a borrowed model back once; AcquirePooledModel
    // borrows it again after a release.
    SceneObject* CreateModel(std::int32_t resource, std::int32_t lodArgument);
    void ReleasePooledModel();
    // Replaces a borrowed model by one of the same resource that the object
    // owns (the level-of-detail argument of the load), placed, shown and
    // flagged as the borrowed one was, with the bones found again; the
    // borrowed copy goes back to its pool. True when the model changed:
    // nothing for a model already owned, none at all, or a failed creation
    // (logged, the borrowed model kept).
    bool MakeSceneObjectOwn();
    void ResetModelAnimation();
    // Keeps an admitted present variant (with keepPresent), else draws one
    // for the record's mask (value 19).
    void SelectMeshVariant(bool keepPresent);
    static bool IsVariantAdmitted(std::int32_t variant, std::int32_t mask);
    // The drawn code c in the model's layout: bits 12-19 and 20-27 replaced
    // by copies of nibbles 1 and 2.
    static std::int32_t ComposeVariant(std::int32_t code);
    void ApplyRenderOptions();
    // Found visible by the level's drawing: marked seen, and handed to the
    // shadow manager when it casts a shadow.
    void OnSeen();
    StateAutomat::State* GetCurrentState();
    // Runs the object's entry of the automaton's current state again;
    // nothing without a current state.
    void RestartState();
    // With an automaton, whether its current state names an animation;
    // without one, whether the model runs a controller, a script animation
    // is chosen or the model's own timeline animation plays.
    bool IsAnimated();
    // The model's animation-event ("dope") file; -1 when none.
    std::int32_t FindDopeFile();
    void CreateAnimScript();
    // Drives a keyframed body to the model root (or the position) within dt.
    void UpdatePhysicsBody(std::int32_t dt);
    void RequestMotionRotation();
    // Outline: on, colour (its alpha the target), fade time in ms; a flash
    // fades over 1500 ms; a blink period below 1 ms stops blinking at full
    // alpha.
    static constexpr std::int32_t kOutlineFlashMs = 1500;
    void SetOutline(bool on, const std::uint8_t colour[4], std::int32_t fadeMs);
    void FlashOutline(bool on);
    void SetOutlineBlink(std::int32_t ms);
    // A point of the model's frame on the screen; false when it does not project.
    bool ProjectModelPoint(const vector3df& local, zanith::core::vector2di& screen);
    // Adds or takes back the object's navigation blocking when flags bit 2
    // changed since it last did.
    void UpdateNavigationBlocker();
    // The 14 bones of a human player's upper-body layer.
    static constexpr std::int32_t kUpperBodyBoneCount = 14;
    static const char* const s_upperBodyBones[kUpperBodyBoneCount];

private:
    // Steps of the update.
    void UpdateDirectionalState(std::int32_t dt);
    void UpdateNetworkCorrection();
    void UpdateMuzzleFlash(std::int32_t dt);
    void UpdateOutline(std::int32_t dt);
};
