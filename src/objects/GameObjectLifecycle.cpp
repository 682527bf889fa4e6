// The life of a level object: loading from its record, initialisation once
// the level is loaded, reset and deactivation, cutting its links, its
// navigation blocking and its network state.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "ai/AIManager.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "automat/StateAutomat.h"
#include "objects/AnimationList.h"
#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "objects/GameObjectManager.h"
#include "objects/MaterialUserDataCallback.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "records/GameObjectBasic.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "characters/AnimScript.h"
#include "characters/Character.h"
#include "shell/Gameplay.h"
#include "level/ScenePortal.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"
#include "zanith/core/CMatrix4.h"

namespace {

constexpr float kRecordDegreesToRadians = 0.017453294f;
// Record scales are percentages: 150 becomes 1.5, which the box of an object without model bounds
// turns into a half size of 75 through kHalfCube.
constexpr float kRecordPercent = 0.01f;
constexpr float kHalfCube = 50.0f;

// Scene-object creation flags.
constexpr std::int32_t kCreateWithoutLevels = 8;
constexpr std::int32_t kCreateNearLevelOnly = 0x10;
constexpr std::int32_t kCreateFirstPerson = 4;

constexpr std::int32_t kPhysicsResourceRagdollLike = 633;
constexpr std::int32_t kBodyKindWithoutResource = 7;
constexpr std::int32_t kBodyKindResource633 = 4;
constexpr std::int32_t kBodyKindHeld = 8;
constexpr std::int32_t kBodyKindDefault = -1;

constexpr std::uint32_t kGameDataRootScript = 0x10;
constexpr std::uint32_t kGameDataFirstPerson = 0x40;
constexpr std::uint32_t kGameDataShadowCaster = 0x10000;
constexpr std::int32_t kMetatypeSpecialAnimator = 934;
constexpr float kEventDistance = 10000.0f;
constexpr float kReferenceNodeAngle = 1.5707964f;
constexpr std::uint32_t kIrradianceCentreData = 100;
constexpr float kNavMeshCorrectionRadius = 75.0f;
constexpr std::int32_t kMaxOwnedOnReset = 1024;

const char* NameOf(GameObject* object)
{
    const char* name = object->GetName();
    return name ? name : "(null)";
}

// A server of a multiplayer match that has no connection of its own.
bool IsDedicatedServer()
{
    // Without a Gameplay instance or a synchronizer the answer is false, so Load may still ask for
    // first-person creation.
    const WorldSynchronizer* synchronizer = Gameplay::s_instance ? Gameplay::s_instance->m_synchronizer : nullptr;
    return synchronizer && synchronizer->IsServer() && synchronizer->m_localSlot == -1;
}

// The physics file beside the model: its lookup name up to its last "_",
// then "_hkt"; -1 when the name has no "_" or no such file exists.
std::int32_t FindModelPhysics(std::int32_t model)
{
    const char* name = FileManager::s_mgr ? FileManager::s_mgr->GetName(model) : nullptr;
    if (!name)
        return -1;
    const std::string text = name;
    // With crate_big_mesh the cut falls before _mesh and crate_big_hkt is looked up. A missing
    // file manager or model name gives -1 as well.
    const std::size_t cut = text.rfind('_');
    if (cut == std::string::npos)
        return -1;
    return FileManager::s_mgr->FindFile((text.substr(0, cut) + "_hkt").c_str());
}

void RequestListRebuild(World* world)
{
    // A missing world or manager makes this do nothing, so Reset and Deactivate can call it
    // without checks.
    if (world && world->m_objectManager)
        world->m_objectManager->RequestUpdateListRebuild();
}

} // namespace

const char* const GameObject::s_upperBodyBones[kUpperBodyBoneCount] = {
    "Bip01_Spine1",     "Bip01_Neck",      "Bip01_Head",      "Bip01_HeadNub",    "Bip01_L_Clavicle",
    "Bip01_L_UpperArm", "Bip01_L_Forearm", "Bip01_L_Hand",    "HandLeftGunHold",  "Bip01_R_Clavicle",
    "Bip01_R_UpperArm", "Bip01_R_Forearm", "Bip01_R_Hand",    "HandGunHold"};

// Works in a fixed order, because later parts read earlier results: the flags steer the model, the
// model gives the box and the name for the physics lookup, and the record's animation starts only
// when there is no automaton. Without a record the object is left untouched.
void GameObject::Load(DataStream* /*stream*/)
{
    Structs::GameObjectBasic* record = m_record;
    if (!record)
        return;
    m_metatype = record->metatype;
    AKLogger::Log(AKLP_GENERAL, 0, "Loading game object: %s\n", NameOf(this));
    m_eventBits = 0;
    // m_initialFlags is the lasting copy: Deactivate and ClearLinks zero m_flags, and Init and
    // Reset restore it from here.
    m_flags = m_initialFlags = record->flags;
    // The previous position starts there too, so that the first update
    // sees no move from the origin.
    m_position = m_activationPosition = m_previousPosition = vector3df(static_cast<float>(record->position.x),
                                                                       static_cast<float>(record->position.y),
                                                                       static_cast<float>(record->position.z));
    // The record keeps the scale as x, z, y.
    m_scale = vector3df(static_cast<float>(record->scale.x) * kRecordPercent,
                        static_cast<float>(record->scale.z) * kRecordPercent,
                        static_cast<float>(record->scale.y) * kRecordPercent);
    m_rotation = m_activationRotation = m_previousRotation =
        vector3df(static_cast<float>(record->rotation.x), static_cast<float>(record->rotation.y),
                  static_cast<float>(record->rotation.z)) *
        kRecordDegreesToRadians;
    // The index is the load order by which GameObjectList sorts its results. The counter stops at
    // INT32_MAX instead of overflowing, after which further objects share that index.
    m_loadIndex = s_loadedObjectsCount;
    if (s_loadedObjectsCount < INT32_MAX)
        ++s_loadedObjectsCount;

    // The model.
    const std::int32_t modelId = m_withoutModel ? -1 : record->modelResourceId;
    if (modelId != -1) {
        std::int32_t creation = 0;
        // A count of 0 or less asks for a model without levels. A second distance of exactly 0
        // asks for the near level only, so distances of 500 and 0 set just that flag unless
        // kFlagSceneObjectCreation adds the other.
        if (record->lodDistanceCount <= 0 || (m_flags & kFlagSceneObjectCreation))
            creation |= kCreateWithoutLevels;
        if (record->lodDistanceCount > 1 && record->lodDistances[1] == 0.0f)
            creation |= kCreateNearLevelOnly;
        // A dedicated server leaves out the first-person flag even for arms, attachments and held
        // objects.
        if ((IsHeldByFirstPersonCharacter() || m_type == kTypeWeaponAttachment || m_type == kTypeFPArms) &&
            !IsDedicatedServer())
            creation |= kCreateFirstPerson;
        if (SceneObject* model = CreateModel(modelId, creation)) {
            if (m_type == kTypeFPArms)
                model->ApplyModelVariant(-1);
            model->SetupLevelsOfDetail(record->lodDistances, std::max(record->lodDistanceCount, 0));
            if ((m_flags & kFlagUnlit) && !model->IsRoomBatched())
                model->DisableLighting(model->GetRootNode());
            if (m_type == kTypeFPArms)
                model->SetGameData(model->GetGameData() | kGameDataFirstPerson);
            if (!model->IsRoomBatched())
                model->EnableFog(true);
            if (m_flags & kFlagRootNodeData)
                model->SetGameData(model->GetGameData() | kGameDataRootScript);
            if (m_flags & kFlagNodeData)
                model->SetHighlighted(true, (m_flags & kFlagNodeDataExtra) != 0);
            if (record->value13 == 0 && (m_flags & kFlagCastsShadow))
                model->SetGameData(model->GetGameData() | kGameDataShadowCaster);
            FindBones();
        }
    }

    // The local box.
    if (m_sceneObject && m_useModelBounds) {
        m_localBox = m_sceneObject->GetBoundingBox();
        const vector3df extent = m_localBox.MaxEdge - m_localBox.MinEdge;
        // Half the diagonal of the footprint, height left out: a model 60 wide in X and 80 in Z
        // gets a radius of 50.
        m_radius = 0.5f * std::sqrt(extent.X * extent.X + extent.Z * extent.Z);
    } else {
        const vector3df half = m_scale * kHalfCube;
        const float yaw = m_rotation.Y;
        if (yaw == 0.0f) {
            m_localBox = zanith::core::aabbox3df(-half.X, -half.Y, -half.Z, half.X, half.Y, half.Z);
        } else {
            // The turned box is replaced by the axis-aligned one around it. Half sizes of 100 in X
            // and 50 in Z at a yaw of 90 degrees become 50 in X and 100 in Z.
            const float c = std::cos(yaw);
            const float s = std::sin(yaw);
            float minX = 0.0f;
            float maxX = 0.0f;
            float minZ = 0.0f;
            float maxZ = 0.0f;
            // Bit 0 of corner picks the sign of X and bit 1 the sign of Z. Corner 0 seeds the
            // limits, so the zeros above never take part.
            for (int corner = 0; corner < 4; ++corner) {
                const float x = corner & 1 ? half.X : -half.X;
                const float z = corner & 2 ? half.Z : -half.Z;
                const float rx = x * c + z * s;
                const float rz = z * c - x * s;
                minX = corner ? std::min(minX, rx) : rx;
                maxX = corner ? std::max(maxX, rx) : rx;
                minZ = corner ? std::min(minZ, rz) : rz;
                maxZ = corner ? std::max(maxZ, rz) : rz;
            }
            m_localBox = zanith::core::aabbox3df(minX, -half.Y, minZ, maxX, half.Y, maxZ);
        }
    }
    m_activationRotation = m_rotation;

    // The physics body.
    std::int32_t physics = record->physicsResourceId;
    // A physics resource named by the record wins; the model's name is tried only when the record
    // has none.
    if (physics == -1 && modelId != -1)
        physics = FindModelPhysics(modelId);
    const bool held = IsHeldByFirstPersonCharacter();
    // The first match decides: a held object with resource 633 gets kBodyKindResource633, not
    // kBodyKindHeld, and kFlagPhysicsWithoutResource outranks both.
    const std::int32_t kind = (m_flags & kFlagPhysicsWithoutResource)         ? kBodyKindWithoutResource
                              : physics == kPhysicsResourceRagdollLike          ? kBodyKindResource633
                              : held || m_type == kTypeWeaponAttachment         ? kBodyKindHeld
                                                                                : kBodyKindDefault;
    // The flag allows a body even when physics is still -1. An object that already has a body
    // keeps it, so no second one is created over it.
    if ((physics != -1 || (m_flags & kFlagPhysicsWithoutResource)) && m_world && !m_physicsObject) {
        m_physicsObject = m_world->CreatePhysicsObject(physics, this, kind);
        if (m_physicsObject && (m_position != vector3df(0.0f, 0.0f, 0.0f) || held)) {
            const float at[3] = {m_position.X, m_position.Y, m_position.Z};
            m_physicsObject->SetPosition(at);
        }
    }

    m_scriptValue = record->scriptValue;

    // The automaton: a remote player on a client runs its slave automaton.
    const Structs::WordArray* ids = &record->automatonIds;
    const std::int32_t metatype = m_metatype;
    // A remote player takes the slave list even when it is empty and then gets no automaton here,
    // rather than falling back to the normal list. Another object on a client switches only when
    // the slave list has entries.
    if (IsRemotePlayerOnClient()) {
        ids = &record->slaveAutomatonIds;
        if (ids->count <= 0)
            AKLogger::Log(AKLP_MULTIPLAYER, 1,
                          "You are using a network object slave (metatype %i) without slave automat. Check if it is "
                          "intended.\n",
                          metatype);
    } else if (IsNetworkClient() && record->slaveAutomatonIds.count > 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1,
                      "You are using a slave automat on a game object (metatype %i) which is not network slave. Check "
                      "if it is intended.\n",
                      metatype);
        ids = &record->slaveAutomatonIds;
    }
    if (ids->count > 0 && ids->data && !m_automaton) {
        std::int32_t count = ids->count;
        // Ids beyond kMaxResIds are dropped from the end, so the order in the record decides which
        // ones are used.
        if (count > StateAutomat::kMaxResIds) {
            AKLogger::Log(AKLP_AUTOMAT, 2, "WARNING: %s names %d automaton resources, the first %d are used\n",
                          NameOf(this), count, StateAutomat::kMaxResIds);
            count = StateAutomat::kMaxResIds;
        }
        m_automaton = new StateAutomat(this, nullptr);
        m_automaton->Init(ids->data, count, record->automatonName ? record->automatonName : "");
    }
    if (m_type != kTypeCharacter && m_type != kTypeVehicle && m_type != kTypeFPArms)
        BindAutomatonStates();

    // An object without automaton plays the animation its record names.
    const char* profile = record->automatonProfileName;
    if (profile && *profile && !m_automaton && m_sceneObject) {
        AnimationList animation;
        animation.Load(profile, this);
        const std::int32_t index = animation.Pick(false, false, false, -1);
        // A negative index means that nothing was picked and leaves m_scriptAnimation as it was.
        if (index >= 0) {
            m_scriptAnimation = index;
            SetAnimation(index, false, 0);
        }
    }

    m_recordValue31 = record->value31;
}

// Restores the flags first because the choices below test them, then acquires the pooled model
// before setting up whatever m_sceneObject holds. Navigation node and room follow, and the blocker
// comes after those because its marking begins at the node.
void GameObject::Init()
{
    AKLogger::LogGeneral("Initializing game object: %s\n", NameOf(this));
    m_flags = m_initialFlags;
    m_runtimeFlags |= kRuntimeInitialised;
    SetLinkedObjectByName(m_record ? m_record->initialTargetName : nullptr);
    ClearEvents();
    AcquirePooledModel();

    if (SceneObject* model = m_sceneObject) {
        const bool special = m_metatype == kMetatypeSpecialAnimator;
        // Without animation events the two option flags are ignored: the animator gets false for
        // both, and no event distance is set.
        if (m_flags & kFlagAnimationEvents) {
            model->SetupAnimator(true, (m_flags & kFlagAnimatorOption1) != 0, (m_flags & kFlagAnimatorOption2) != 0,
                                 special);
            if (m_type != kTypeFPArms)
                model->SetEventDistance(kEventDistance);
        } else {
            model->SetupAnimator(false, false, false, special);
        }
        if (m_flags & kFlagAnimatorSwitch)
            model->SetAnimatorOption(true);
        const char* node = m_record ? m_record->nodeName : nullptr;
        if (node && *node) {
            // First-person arms and characters get their pivot turned by a quarter circle unless
            // kFlagReferenceNode is set; other types pass an angle of 0.
            const bool turned = (m_type == kTypeFPArms || m_type == kTypeCharacter) && !(m_flags & kFlagReferenceNode);
            model->SetPivotNode(node, !turned, turned ? kReferenceNodeAngle : 0.0f);
        }
        // A flash node that is already set is kept, and then the light node is not looked up
        // either: the two are searched for together or not at all.
        if (!m_muzzleFlashNode) {
            SetMuzzleFlash(model->FindNodeByPrefix("muzzle_flash"));
            m_muzzleLightNode = model->FindNodeByPrefix("muzzleLight_");
        }
        if (m_muzzleFlashNode)
            m_muzzleFlashNode->setVisible(false);
        if (zanith::scene::ISceneNode* centre = model->FindNodeByPrefix("irradiance_center")) {
            MaterialNodePair pair{kIrradianceCentreData, centre};
            SceneObject::ForEachNode(_CallSetMaterialUserDataNode, &pair, model->GetRootNode());
        }
        if (zanith::scene::ISceneNode* lodCentre = model->FindNodeByPrefix("lod_center"))
            model->m_lodCenterNode = lodCentre;
        const Character* character = AsCharacter();
        // Only a humanoid character played by a human here gets the separate upper body layer. The
        // head script is made once and kept if Init runs again; -1 from FindDopeFile leaves it
        // out.
        if (character && character->IsHumanoid() && IsHumanPlayerHere()) {
            model->SetUpperBodyBones(s_upperBodyBones, kUpperBodyBoneCount);
            model->CreateUpperBodyLayer(true, true, true);
            if (!m_headAnimScript) {
                const std::int32_t dope = FindDopeFile();
                if (dope != -1)
                    m_headAnimScript = new AnimScript(dope, this);
            }
        }
        CreateAnimScript();
        model->BuildLevelAnimationFilters();
        model->BuildLevelNodeLists();
        if (m_type == kTypeFPArms)
            model->SetupFirstPersonBoneFilter();
    }

    // An inactive object gets neither node nor room here; Reset looks up the room when it brings
    // the object back.
    if (!IsInactive()) {
        UpdateNavNode();
        FindRoom();
    }
    // The correction is given the node, so it has to follow UpdateNavNode. Without a node or path
    // finding the position is not corrected here.
    if (m_navNode && (m_flags & kFlagNavMeshCorrected) && m_world && m_world->m_pathFinding)
        m_world->m_pathFinding->PushOutOfWalls(m_position, kNavMeshCorrectionRadius, m_navNode, 0);
    m_frameFlags = 0;
    // An inactive object gets time 1, and an active one without a world gets 0; otherwise both
    // times start at the current world time.
    m_activationTime = m_stateTime = IsInactive() ? 1 : (m_world ? m_world->m_time : 0);
    if (m_sceneObject) {
        PrepareRender();
        if (zanith::scene::ISceneNode* root = m_sceneObject->GetRootNode())
            root->refreshAbsolutePosition(true);
    }
    UpdateNavigationBlocker();
    m_runtimeFlags |= kRuntimeToBeDrawn;
    if (!m_automaton && m_sceneObject && m_sceneObject->GetAnimationSet())
        SetAnimation(0, true, 0);
    SnapToGround(false);
}

// Brings the object back into play where it now stands, not where its record placed it: the
// current position and rotation become the new activation values. Owned objects are moved along
// and reset in turn.
void GameObject::Reset()
{
    // Resetting owned objects can lead back to this one, and the guard ends such a loop. Each path
    // past this point must reach the end of the method, as a flag left at 1 would block later
    // resets.
    if (m_inReset)
        return;
    m_inReset = 1;
    const std::int32_t now = m_world ? m_world->m_time : 0;
    m_activationTime = m_stateTime = now;
    ReleasePooledModel();
    AcquirePooledModel();

    const bool match = IsCharacterOrVehicle() && Gameplay::IsMultiplayerGame(m_world);
    for (GameObject* object : FindOwnedObjects(true, kMaxOwnedOnReset)) {
        // The position has to be set before the nested Reset, which takes it as the owned object's
        // new activation and previous position.
        object->SetPosition(m_position);
        // For an object that answers IsPlayer, Deactivate only files a reset request, so such a
        // remote player is not reset within this call.
        if (match && object->IsRemotePlayer())
            object->Deactivate(0);
        else
            object->Reset();
    }

    // Clearing the request bit here completes the reset that Deactivate asks for on a player.
    m_runtimeFlags &= ~(kRuntimeInactive | kRuntimeResetRequested);
    m_flags = m_initialFlags;
    // Cleared before the lookup, so a link made during play cannot outlast the reset, whatever the
    // lookup finds.
    m_linkedObject = nullptr;
    SetLinkedObjectByName(m_record ? m_record->initialTargetName : nullptr);
    ClearEvents();

    // An object that meets none of these conditions skips the node update, while the room is
    // looked up again in either case.
    const bool castsShadow = m_record && m_record->noShadow == 0 && (m_flags & kFlagCastsShadow);
    if ((m_flags & kFlagKeepOnGround) || castsShadow || m_type == kTypeTriggerZone || m_type == kTypePickableObject ||
        m_type == kTypeWeaponRack)
        UpdateNavNode();
    FindRoom();
    ResetModelAnimation();
    if (m_sceneObject && (m_flags & kFlagRootNodeData))
        m_sceneObject->SetGameData(m_sceneObject->GetGameData() | kGameDataRootScript);

    // -1 drops a pending animation, so one requested before the reset does not start after it.
    m_pendingAnimation = m_pendingAnimationBlend = -1;
    // Equal values leave no difference between previous and current position, even if an owner
    // moved the object a long way just before this reset.
    m_previousPosition = m_activationPosition = m_position;
    m_runtimeFlags |= kRuntimeToBeDrawn;
    m_stance = m_frameFlags = 0;
    m_speedScale = 1.0f;
    m_previousRotation = m_activationRotation = m_rotation;

    // A player keeps its mount while the main character's item is in use; otherwise the reset
    // takes the object off it.
    if (m_mount && !(IsPlayer() && m_world && m_world->IsMainCharacterItemInUse()))
        SetMount(nullptr, 0);

    // Only the automaton's own update may restart it (a script action that
    // resets its object); a reset from outside leaves it stopped.
    if (m_automaton) {
        if (m_automaton->IsRunning())
            m_automaton->Stop();
        if (m_inAutomatonUpdate)
            m_automaton->Restart();
    }
    if ((m_flags & kFlagRoomActivator) && m_world)
        m_world->RebuildRoomActivators();
    if (m_initialFlags & kFlagAlwaysUpdated)
        RequestListRebuild(m_world);

    // The body is given the object's current position and rotation, so it does not carry on from
    // an older pose.
    if (m_physicsObject) {
        vector3df angles;
        GetOrientation(m_rotation).toEuler(angles);
        zanith::core::CMatrix4 transform;
        transform.setRotationRadians(angles);
        transform.setTranslation(m_position);
        m_physicsObject->SetTransform(transform.pointer());
    }

    SnapToGround(false);
    m_immortal = 0;
    m_scriptFlag = 0;
    m_lifeTime = 0;
    m_inReset = 0;
}

// Takes the object out of play in steps that depend on each other: the animation check reads
// m_flags before they are zeroed, and the blocker is updated afterwards so that it sees the
// blocking flag gone. Owned objects are deactivated in turn.
void GameObject::Deactivate(std::int32_t /*mode*/)
{
    // Consumed before the player test, so a player's request does not stay pending beside the
    // reset that replaces it.
    m_runtimeFlags &= ~kRuntimeDeactivationRequested;
    // A player stays in play: its next update resets it.
    if (IsPlayer()) {
        m_runtimeFlags |= kRuntimeResetRequested;
        return;
    }
    // Either set of flags is enough, since the current flags may differ from the initial ones by
    // now.
    if (m_sceneObject && ((m_flags | m_initialFlags) & kFlagFinishRootAnimations))
        m_sceneObject->FinishRootAnimations();
    if (m_physicsObject && m_physicsObject->IsInWorld())
        m_physicsObject->RemoveFromWorld();
    const Character* character = AsCharacter();
    if (character && character->IsHumanoid() && m_world && m_world->m_physicsManager)
        m_world->m_physicsManager->StopRagdoll(this);

    m_flags = 0;
    m_runtimeFlags |= kRuntimeInactive;
    m_runtimeFlags &= ~kRuntimeSeen;
    m_owner = m_ownerMP = nullptr;
    if (m_runtimeFlags & kRuntimeOwnSceneObject)
        SetAnimation(-1, false, 0);
    Detach();
    UpdateNavigationBlocker();
    DestroyNetworkState();

    for (GameObject* object : FindOwnedObjects(false, -1))
        object->Deactivate(0);

    // The used slots are emptied before the count drops to 0, because the count is the loop's
    // bound.
    for (std::int32_t i = 0; i < m_targetCount; ++i)
        m_targets[i] = nullptr;
    m_targetCount = 0;
    // m_flags is already 0 here, so the test has to use the initial flags.
    if (m_initialFlags & kFlagAlwaysUpdated)
        RequestListRebuild(m_world);
    if (m_animScript)
        m_animScript->Reset();
}

// Cuts the object out of its room, portal, navigation and scene, without marking it inactive or
// deactivating the objects it owns, as Deactivate would. m_flags has to be zeroed before the
// blocker update, which then releases the nodes this object had blocked.
void GameObject::ClearLinks()
{
    ReleasePooledModel();
    if (m_room)
        m_room->RemoveObject(this);
    if (m_portal)
        m_portal->RemoveObject(this);
    m_flags = 0;
    m_owner = nullptr;
    UpdateNavigationBlocker();
    if (m_sceneObject) {
        if (m_runtimeFlags & kRuntimeOwnSceneObject)
            SetAnimation(-1, false, 0);
        Detach();
    }
}

// Brings the blocked navigation nodes in line with kFlagBlocksNavigation. m_moveFlag holds the
// state applied last, so repeated calls neither mark nor release twice. An object that moves while
// blocking keeps its old nodes marked by this method until a call finds the flag cleared; a later
// call with the flag set marks the new place.
void GameObject::UpdateNavigationBlocker()
{
    const std::uint8_t blocking = (m_flags & kFlagBlocksNavigation) ? 1 : 0;
    if (blocking == m_moveFlag)
        return;
    float corners[4][2];
    float base = 0.0f;
    if (m_initialFlags & kFlagWorldBoxFootprint) {
        zanith::core::aabbox3df box;
        GetBoundingBox(box, false);
        // The corners run round the box: both minima, maximum X, both maxima, maximum Z. The sides
        // built below rely on neighbours in this order sharing an edge.
        const float xs[4] = {box.MinEdge.X, box.MaxEdge.X, box.MaxEdge.X, box.MinEdge.X};
        const float zs[4] = {box.MinEdge.Z, box.MinEdge.Z, box.MaxEdge.Z, box.MaxEdge.Z};
        for (int i = 0; i < 4; ++i) {
            corners[i][0] = xs[i];
            corners[i][1] = zs[i];
        }
        base = box.MinEdge.Y;
    } else {
        const float c = std::cos(m_rotation.Y);
        const float s = std::sin(m_rotation.Y);
        const float xs[4] = {m_localBox.MinEdge.X, m_localBox.MaxEdge.X, m_localBox.MaxEdge.X, m_localBox.MinEdge.X};
        const float zs[4] = {m_localBox.MinEdge.Z, m_localBox.MinEdge.Z, m_localBox.MaxEdge.Z, m_localBox.MaxEdge.Z};
        for (int i = 0; i < 4; ++i) {
            // The same turn as in Load, then moved to the object. At position X 10, Z 20 and a yaw
            // of 90 degrees, the local corner X 100, Z 50 lands at X 60, Z -80.
            corners[i][0] = m_position.X + xs[i] * c + zs[i] * s;
            corners[i][1] = m_position.Z + zs[i] * c - xs[i] * s;
        }
        base = m_position.Y + m_localBox.MinEdge.Y;
    }

    m_moveFlag = blocking;
    // Adding remembers the nodes it blocked (this node first); taking the
    // blocking back undoes exactly those, wherever the object is now.
    if (blocking && !m_navNode)
        return;
    // Skipped on release, as m_navNode may by then be another node or null.
    if (blocking) {
        m_navNode->ChangeOccupancy(true);
        m_markedNavNodes.push_back(m_navNode);
    }
    const float* a = corners[0];
    const float* b = corners[1];
    const float* c = corners[2];
    const float* d = corners[3];
    // Opposite sides in pairs, both of a pair running the same way: e0 and e1 at the box's minimum
    // and maximum X, e2 and e3 at its minimum and maximum Z.
    const float e0[4] = {a[0], a[1], d[0], d[1]};
    const float e1[4] = {b[0], b[1], c[0], c[1]};
    const float e2[4] = {a[0], a[1], b[0], b[1]};
    const float e3[4] = {d[0], d[1], c[0], c[1]};
    // Scratch list for this one pass, starting empty. It has room for kMaxMarkedNodes entries, a
    // limit the marking has to keep.
    NavMeshPathFindingNode* visited[kMaxMarkedNodes];
    std::int32_t count = 0;
    MarkNavigationNodes(m_navNode, visited, count, e0, e1, e2, e3, base);
    // Reached after marking and after release alike, since both change which nodes are blocked.
    if (m_world && m_world->m_aiManager)
        m_world->m_aiManager->ResetHaltPositions();
}
