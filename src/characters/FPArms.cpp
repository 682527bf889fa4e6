// The first-person arms: construction, loading and the cameras, the small
// operations other code calls, the script conditions and actions, and the
// cut-scene pose.
#include "characters/FPArms.h"
#include "characters/Vehicle.h"

#include <cmath>

#include "automat/SA_State.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "progression/MatchPlayerStats.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "records/FPArms.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "progression/AchievementsManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CCameraSceneNode.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"

namespace {

// The arms' record keeps its field of view in whole degrees while the cameras take radians, so a
// stored 60 becomes about 1.047.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr std::int32_t kArmoryState = 25;
// Playing this animation counts as a cut-scene in IsCutsceneControlled even while the owner's
// inCutscene flag is off.
constexpr std::int32_t kCutsceneAnimation = 2;

// A collada camera is a plain database camera or, as the scene-database
// factory builds every camera it loads, a free one: either kind, depth first.
zanith::scene::ICameraSceneNode* FirstColladaCamera(zanith::scene::ISceneNode* below)
{
    // A null start ends the search, so FindCameras can pass on the result of a failed name lookup
    // unchecked.
    if (!below)
        return nullptr;
    // The node passed in is not tested itself, only what hangs below it. A camera deep under the
    // first child wins over a second child that is a camera.
    for (zanith::scene::ISceneNode& child : below->getChildren()) {
        const std::uint32_t type = child.getType();
        if (type == zanith::collada::ESNT_DAE_CAMERA || type == zanith::collada::ESNT_DAE_CAMERA_FREE)
            if (auto* camera = dynamic_cast<zanith::scene::ICameraSceneNode*>(&child))
                return camera;
        if (zanith::scene::ICameraSceneNode* deeper = FirstColladaCamera(&child))
            return deeper;
    }
    return nullptr;
}

} // namespace

FPArms::FPArms(Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(kTypeFPArms, record, owner, world)
{
}

FPArms::~FPArms()
{
    // The destructor body runs before any member or the base class goes, so the weapon camera is
    // let go of while the rest of the arms still exists.
    weaponCamera.reset();
}

GameObject* FPArms::Create(std::int32_t, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    // The first argument is ignored because this factory builds one kind only. The object comes
    // from plain new, so whoever calls the factory has to take charge of it.
    return new FPArms(record, owner, world);
}

void FPArms::RegisterKind()
{
    GameObjectManager::RegisterKind(kTypeFPArms, &FPArms::Create);
}

const Structs::FPArms* FPArms::Record() const
{
    // Null both when there is no record and when the record is of another type; Word turns either
    // case into 0.
    return dynamic_cast<const Structs::FPArms*>(m_record);
}

Structs::GameObjectBasic* FPArms::GetDescriptor()
{
    return m_record;
}

// Reads one value of the record by index. A missing record or an index outside 0 to kValueCount -
// 1 gives 0, which a caller cannot tell from a stored 0; GetFieldOfView would then return 0
// radians.
std::int32_t FPArms::Word(RecordWord word) const
{
    const Structs::FPArms* record = Record();
    return record && word >= 0 && word < Structs::FPArms::kValueCount ? record->values[word] : 0;
}

Character* FPArms::GetCharacter() const
{
    // Null for arms without an owner as well as for an owner that is no character, so callers test
    // this one result.
    return m_owner ? m_owner->AsCharacter() : nullptr;
}

Weapon* FPArms::GetCurrentWeapon() const
{
    Character* owner = GetCharacter();
    return owner ? owner->GetCurrentWeapon() : nullptr;
}

// ---- Loading and cameras.

void FPArms::FindCameras()
{
    // What the model lacks stays null.
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    // Lookups start at the arms' own model root, so a node of the same name in another model is
    // not picked up.
    zanith::scene::ISceneNode* root = m_sceneObject ? m_sceneObject->GetRootNode() : nullptr;
    auto find = [scene, root](const char* name) {
        return scene && root ? scene->getSceneNodeFromName(name, root) : nullptr;
    };
    cutsceneCameraNode = find("FPSCamCutscene");
    cutsceneDummyNode = find("FPSCamCutscene_Dummy");
    // The named node is only the parent: the camera is the first one found beneath it, and
    // cutsceneCameraNode stays the handle that ExitCutscenePose resets.
    camera = FirstColladaCamera(cutsceneCameraNode);
    if (camera && scene) {
        camera->setFOV(GetFieldOfView());
        camera->setNearValue(scene->GetNearDistance());
        camera->setFarValue(scene->GetFarDistance());
        // Remembered as the rotation RestoreCameraRotation writes back. Each run of FindCameras
        // takes it anew, so running it while the camera is turned makes that turn the base.
        cameraBaseRotation = camera->getRotation();
    }
    upVectorNode = find("UpVector");
    // This camera gets the scene's near and far distances but no field of view; it keeps the one
    // from the model until a camera switch supplies another.
    weaponCamera = FirstColladaCamera(find("FPSCamWeapon"));
    if (weaponCamera && scene) {
        weaponCamera->setNearValue(scene->GetNearDistance());
        weaponCamera->setFarValue(scene->GetFarDistance());
    }
}

void FPArms::Load(DataStream* stream)
{
    GameObject::Load(stream);
    // The arms' clips are those of the animation folder their record's
    // prefix names. The model takes that set before the shake clips are
    // looked up by resource number, which would otherwise give it the
    // folder of whatever resource has those numbers, without the clips.
    const char* prefix = GetAnimationPrefix();
    if (m_sceneObject && prefix && *prefix)
        m_sceneObject->UseAnimationSetByPrefix(prefix);
    FindModelNodes();
    // The view cannot be drawn without its camera and spine: such a model
    // leaves the arms inert rather than failing later in the update.
    if (!camera || !spineNode)
        AKLogger::Log(AKLP_GENERAL, kLogError, "FPArms %s: model lacks %s, arms stay inert\n",
                      GetName() ? GetName() : "(null)", !camera ? "FPSCamCutscene camera" : "Bip01_Spine");
}

// Fills the node pointers, the spine's rest pose and the shake clip indices from the current
// model. The pointers belong to that model, so this has to run again whenever the scene object is
// replaced, as ApplyTeamModel does after taking its own copy.
void FPArms::FindModelNodes()
{
    FindCameras();
    spineNode = FindSceneNode("Bip01_Spine");
    if (spineNode) {
        // This is the rest pose that SaveSpinePose puts on the spine, so it has to be read while
        // the spine is undisturbed.
        spineBasePosition = spineNode->getPosition();
        spineBaseRotation = spineNode->getRotation();
    }
    handsNode = FindSceneNode("fp_hands");
    hands2Node = FindSceneNode("fp_hands_02");
    gunHoldNode = FindSceneNode("HandGunHold");
    bodyNode = FindSceneNode("fp_body");
    // The shake clips have consecutive resource numbers starting at kFirstShakeAnimation. Without
    // a scene object every slot is -1.
    for (std::int32_t i = 0; i < kShakeAnimationCount; ++i)
        shakeAnimations[i] = m_sceneObject ? m_sceneObject->PrepareAnimation(kFirstShakeAnimation + i, 0) : -1;
}

void FPArms::SetupCameras()
{
    // Refreshes the cameras and their neighbouring nodes only; the spine, hand and body pointers
    // stay as FindModelNodes left them.
    FindCameras();
}

// No option scales the first-person field of view: the descriptor's (or the
// base one) is taken as it is.
float FPArms::GetFieldOfView() const { return static_cast<float>(Word(kFieldOfView)) * kDegreesToRadians; }

float FPArms::GetBaseFieldOfView() const { return kBaseFieldOfView; }

void FPArms::RestoreCameraRotation()
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    CustomSceneManager::CameraPtr destination = scene ? scene->GetDestinationCamera() : nullptr;
    // The rotation goes to whatever camera the scene is heading for, not necessarily the arms'
    // own. ApplyWeaponView therefore calls this before it starts the switch to the aim camera,
    // which would change the destination.
    if (destination)
        destination->setRotation(cameraBaseRotation);
}

bool FPArms::IsFirstPersonViewActive() const
{
    // Looking through the sight counts as first person too, although the destination is then not
    // the arms' camera.
    if (Weapon* weapon = GetCurrentWeapon(); weapon && weapon->IsSightCameraActive())
        return true;
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    // The test of camera itself matters: without it, arms lacking a camera would match a scene
    // lacking a destination, null against null.
    return camera && scene && scene->GetDestinationCamera().get() == camera;
}

bool FPArms::IsInArmoryState() const
{
    // The current state is tested for null first, so that an automaton with neither a current
    // state nor a state 25 does not compare equal.
    return m_automaton && m_automaton->GetCurrentState() &&
           m_automaton->GetCurrentState() == m_automaton->GetState(kArmoryState);
}

bool FPArms::IsCutsceneControlled() const
{
    const Character* owner = GetCharacter();
    return (owner && owner->inCutscene) ||
           (m_sceneObject && m_sceneObject->GetCurrentAnimation() == kCutsceneAnimation);
}

// The two directions are not mirror images. Showing turns on the hand nodes and the arms as a
// whole; hiding turns off the hand nodes and the current weapon but leaves the arms object's own
// visibility alone.
void FPArms::ShowHands(bool show)
{
    handsShown = show;
    if (handsNode)
        handsNode->setVisible(show);
    if (hands2Node)
        hands2Node->setVisible(show);
    if (show) {
        SetVisible(true);
    } else if (Weapon* weapon = GetCurrentWeapon()) {
        weapon->SetVisible(false);
    }
}

// Projects the gun hold to the screen and accepts it a little beyond the edges. With a target 1000
// wide and the usual margin of 0.1, x may lie between -100 and 1100; the two listed metatypes
// widen that to -200 and 1200.
bool FPArms::IsGunHoldOnScreen() const
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!scene || !gunHoldNode)
        return false;
    float screen[2] = {};
    if (!scene->ProjectToScreen(gunHoldNode->getAbsolutePosition(), screen, false))
        return false;
    const Weapon* weapon = GetCurrentWeapon();
    const float margin = weapon && (weapon->m_metatype == 2605 || weapon->m_metatype == 2608) ? 0.2f : 0.1f;
    zanith::video::IVideoDriver* driver = scene->getVideoDriver();
    zanith::video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
    // Without a render target both sizes are 0, the accepted range shrinks to nothing and the
    // answer is false.
    const float w = target ? static_cast<float>(target->getWidth()) : 0.0f;
    const float h = target ? static_cast<float>(target->getHeight()) : 0.0f;
    return screen[0] > -margin * w && screen[0] < w + margin * w && screen[1] > -margin * h &&
           screen[1] < h + margin * h;
}

// Stores the spine's present pose and puts it at rest until RestoreSpinePose. The calls have to
// alternate: a second save before the restore would store the rest pose over the real one.
void FPArms::SaveSpinePose()
{
    if (!spineNode)
        return;
    savedSpinePosition = spineNode->getPosition();
    savedSpineRotation = spineNode->getRotation();
    spineNode->setPosition(spineBasePosition);
    spineNode->setRotation(spineBaseRotation);
}

void FPArms::RestoreSpinePose()
{
    if (!spineNode)
        return;
    spineNode->setPosition(savedSpinePosition);
    spineNode->setRotation(savedSpineRotation);
}

void FPArms::SetAlternativeModel(bool on)
{
    if (!m_sceneObject)
        return;
    // The result tells whether the model really changed, so asking for the variant already in use
    // can skip the lookups below.
    const bool changed =
        on ? m_sceneObject->ApplyModelVariant(Word(kAlternativeModelId)) : m_sceneObject->RevertModelVariant();
    if (changed) {
        // The variant may bring other nodes for the hands and body, so the old pointers cannot be
        // kept.
        handsNode = FindSceneNode("fp_hands");
        hands2Node = FindSceneNode("fp_hands_02");
        bodyNode = FindSceneNode("fp_body");
    }
}

void FPArms::ApplyTeamModel()
{
    // The owner's character is that of its outfit in the match: outfits 0 to
    // 5 are the first team's, 6 to 11 the second's.
    std::int32_t characterIndex = -1;
    if (WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer()) {
        const Character* owner = GetCharacter();
        // Without a synchronizer, an owner or a stats line the index stays -1, which selects the
        // standard model.
        if (const MatchPlayerStats* line = owner ? synchronizer->GetStats(synchronizer->GetNetworkId(owner)) : nullptr)
            characterIndex = line->GetOutfit();
    }
    ApplyTeamModel(characterIndex);
}

void FPArms::ApplyTeamModel(std::int32_t characterIndex)
{
    // The model change must not reach the other users of a pooled copy: the
    // arms take a copy of their own, and their nodes move with them.
    if (MakeSceneObjectOwn())
        FindModelNodes();
    // Outfit 5 keeps the standard model and outfit 6 takes the alternative one. Outside a match
    // the standard model is used whatever the index, so a variant left from before is reverted.
    SetAlternativeModel(Gameplay::CurrentSynchronizer() && characterIndex > 5);
}

bool FPArms::FollowsPitch() const
{
    const Character* owner = GetCharacter();
    return (owner && owner->m_firstPersonView) || (m_sceneObject && m_sceneObject->IsInAttachAnimation());
}

void FPArms::SetViewLock(bool on)
{
    // Switching the lock either way zeroes the offsets and takes the present pitch and yaw as the
    // new reference, so locking again while locked recentres it.
    m_viewLock = on;
    m_viewLockOffsets[0] = m_viewLockOffsets[1] = 0.0f;
    m_viewLockPitch = viewPitch;
    m_viewLockYaw = m_rotation.Y;
}

// Fills the caller's array, which must have room for kMaxOwnedObjects entries. Empty weapon slots
// are skipped without gaps: slots A, null, B give A, B and a count of 2. The turret's gun comes
// last, only while mounted and if there is room.
void FPArms::GetOwnedObjects(GameObject** objects, std::int32_t& count)
{
    // Set before the early return, so a failed call reads as an empty list.
    count = 0;
    Character* owner = GetCharacter();
    if (!owner || !objects)
        return;
    for (std::int32_t i = 0; i < owner->weaponCount && count < kMaxOwnedObjects; ++i)
        if (owner->weapons && owner->weapons[i])
            objects[count++] = owner->weapons[i];
    if (owner->turretWeapon && owner->mountedOnTurret && count < kMaxOwnedObjects)
        objects[count++] = owner->turretWeapon;
}

// ---- Life cycle.

void FPArms::Reset()
{
    GameObject::Reset();
    // Undoes any change of view angle, in step with the sprint timer and flag cleared below.
    if (camera)
        camera->setFOV(GetFieldOfView());
    slowMotionCooldown = kSlowMotionCooldown;
    lastKillTime = -1;
    killCount = 0;
    ownerFrameFlag = false;
    slowMotionTimer = 0;
    sprintFovTimer = 0;
    sprintFovActive = false;
    // Has to come before the rotation is set, since m_rotation.X copies viewPitch and would
    // otherwise keep the old pitch.
    ResetViewPitch();
    m_rotation.X = viewPitch;
    m_rotation.Z = 0.0f;
}

void FPArms::OnExitState(StateAutomat::State* state)
{
    GameObject::OnExitState(state);
    // Cleared on leaving any state, so a held sprint does not carry over into the next one.
    if (Character* owner = GetCharacter())
        owner->sprintHeld = 0;
}

// ---- Script conditions.

std::int32_t FPArms::OwnerCondition(StateAutomat::State* state, std::int32_t id, bool putBack)
{
    // Asks the owner a condition on the arms' behalf. The arms' script value is lent to the owner
    // for the call; with putBack the owner's own value returns afterwards, without it the arms'
    // value stays on the owner. No owner gives 0.
    Character* owner = GetCharacter();
    if (!owner)
        return 0;
    const std::int32_t saved = owner->m_scriptValue;
    owner->m_scriptValue = m_scriptValue;
    const std::int32_t value = owner->GetConditionValue(state, id);
    if (putBack)
        owner->m_scriptValue = saved;
    return value;
}

std::int32_t FPArms::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    switch (id) {
    // The owner's condition 27 is a gate: only when it holds is the arms' own condition 22
    // evaluated.
    case 22: return OwnerCondition(state, 27, true) != 0 ? GameObject::GetConditionValue(state, 22) : 0;
    case 24:
    case 28:
    case 29: return GameObject::GetConditionValue(state, id);
    case 170: return ownerFrameFlag ? 1 : 0;
    case 195: return OwnerCondition(state, 195, true);
    case 289: {
        // This asks about the world's main character, who need not be the owner of these arms.
        const Character* main = m_world && m_world->m_mainCharacter ? m_world->m_mainCharacter->AsCharacter() : nullptr;
        return main && main->m_extraItem ? (main->pendingAction != 4 ? 1 : 0) : 0;
    }
    case 305: {
        // No weapon record field is named for this condition: false, as
        // without a weapon.
        return 0;
    }
    case 367: return slowMotionTimer > 0 ? 1 : 0;
    default: break;
    }
    // Conditions 52 to 68 are about the arms themselves. Anything else not handled above goes to
    // the owner, so 68 is answered here and 69 by the character, which then keeps the arms' script
    // value.
    if (id >= 52 && id <= 68)
        return GameObject::GetConditionValue(state, id);
    return OwnerCondition(state, id, false);
}

// ---- Script actions.

void FPArms::ExecuteScriptAction(std::int32_t action, std::int32_t argument)
{
    // Actions go one of three ways: to the owner, to a case handled here, or to the base class.
    // Those meant for the owner are dropped when there is none.
    Character* owner = GetCharacter();
    switch (action) {
    case 13: case 23: case 24: case 33: case 46: case 109: case 114: case 121: case 122: case 123: case 124:
    case 125: case 156: case 267: case 299: case 304: case 397: case 103: case 425:
        if (owner)
            owner->ExecuteScriptAction(action, argument);
        return;
    // Argument 0 sets hideHud. Action 133 also raises the model's cut-scene flag, while 134 leaves
    // that flag as it is.
    case 133: EnterCutscenePose(argument == 0, false, true); return;
    case 134: EnterCutscenePose(argument == 0, false, false); return;
    case 137:
        if (argument == 1) {
            // Only the HUD's cut-scene overlay goes off; the pose stays.
            if (Hud* hud = Gameplay::CurrentHud())
                hud->SetCutsceneOverlay(false);
            return;
        }
        [[fallthrough]];
    case 135: ExitCutscenePose(true); return;
    // The only entry here that also sets the world's cut-scene camera index to -1.
    case 136:
        EnterCutscenePose(false, false, true);
        if (m_world)
            m_world->m_cutsceneCameraIndex = -1;
        return;
    case 175:
        if (GameObject* target = GetFirstTarget(); target && owner)
            owner->SetLinkedObject(target);
        return;
    case 274:
        if (owner)
            owner->SelectWeapon(savedWeaponIndex);
        return;
    case 301:
        if (owner)
            owner->ShowLeftHandItem(argument != 0);
        return;
    case 302:
        if (owner)
            owner->ShowHandItem(argument != 0);
        return;
    case 305: SetAlternativeModel(argument != 0); return;
    case 317:
        // The vehicle carrying the player is wrecked.
        if (auto* vehicle = owner ? dynamic_cast<Vehicle*>(owner->m_attachParent) : nullptr)
            vehicle->Wreck();
        return;
    case 413: AchievementsManager::singleton()->OnArmsAction(); return;
    case 454: {
        GameObject* victim = GetFirstTarget();
        // Without a script target the owner's last attacker stands in. A victim who is the owner
        // gets no slow motion.
        if (!victim && owner)
            victim = owner->lastAttacker;
        if (!owner || victim == owner || !killSlowMotionEnabled)
            return;
        // Pending action 4 is ended before the slow motion starts, special actions first and then
        // the pending mark.
        if (owner->pendingAction == 4) {
            owner->EndSpecialActions();
            owner->ClearPendingAction();
        }
        StartKillSlowMotion(victim);
        return;
    }
    case 455:
        if (owner && TurnOwnerToAttacker(*owner)) {
            // Happens only if the turn succeeded; a refused turn leaves both the flag and the HUD
            // alone.
            m_flags &= ~kFlagKeepOnGround;
            if (Hud* hud = Gameplay::CurrentHud())
                hud->EnterStartState();
        }
        if (owner && owner->IsSprinting(true)) {
            owner->StopSprint(false);
            owner->sprintRequested = owner->sprinting = owner->sprintHeld = 0;
        }
        return;
    case 470:
    case 471:
        if (GameObject* target = GetFirstTarget())
            StartMoveTo(target, 0, true);
        return;
    default: break;
    }
    // This range is tested after the switch, so a number with its own case above, such as 46,
    // never gets here.
    if (action >= 43 && action <= 75) {
        if (owner)
            owner->ExecuteScriptAction(action, argument);
        return;
    }
    GameObject::ExecuteScriptAction(action, argument);
}

bool FPArms::TurnOwnerToAttacker(Character& owner)
{
    // Turns the owner's view to face whoever hit last. All the refusals come before the first
    // write, so a false result means no angle has changed.
    GameObject* attacker = owner.lastAttacker;
    Character* killer = attacker && attacker->IsCharacterOrVehicle() ? attacker->AsCharacter() : nullptr;
    // Only damage types 0 and 3 from another humanoid character qualify, and only with the kill
    // slow motion enabled.
    if (!killer || killer == &owner || !killer->IsHumanoid() || !killSlowMotionEnabled ||
        (owner.lastDamageType != 3 && owner.lastDamageType != 0))
        return false;
    // The sight line runs from the killer's eye to the owner's position, given as an offset from
    // that eye.
    const vector3df eye = killer->GetEyePosition();
    if (!killer->HasLineOfSight(&owner, owner.m_position - eye, eye, nullptr))
        return false;
    // The view turns at once, the body's yaw and the arms' pitch both, to
    // face the killer's eye from the arms; a degenerate direction is refused.
    const vector3df direction = eye - m_position;
    if (direction.getLengthSQ() == 0.0f)
        return false;
    const zanith::core::vector2df angles = Application::DirectionToAngles(direction);
    // A NaN or infinite angle written here would stay in the owner's yaw and the arms' pitch and
    // spoil what is computed from them.
    if (!std::isfinite(angles.X) || !std::isfinite(angles.Y))
        return false;
    owner.m_rotation.Y = angles.Y;
    m_rotation.Y = angles.Y;
    viewPitch = angles.X;
    return true;
}

// ---- Cut-scene pose.

void FPArms::EnterCutscenePose(bool hideHud, bool keepWeapon, bool resetRoll)
{
    // Puts arms and owner into a neutral state for a cut-scene. keepWeapon skips ending the slow
    // motion, standing up and leaving the sight. Without an owner only the arms' pitch, rotation
    // and cut-scene flag are touched.
    Character* owner = GetCharacter();
    if (!keepWeapon && slowMotionTimer > 0)
        StopKillSlowMotion();
    ResetViewPitch();
    m_rotation.X = m_rotation.Z = 0.0f;
    if (resetRoll && m_sceneObject)
        m_sceneObject->SetCutsceneFlag(true);
    if (!owner)
        return;
    if (owner->IsCrouched() && !keepWeapon) {
        owner->StandUp();
        // An update of zero time refreshes the model after the stance change without advancing its
        // animation.
        if (m_sceneObject)
            m_sceneObject->Update(0);
    }
    if (owner->heldObject)
        owner->DropHeldObject();
    if (owner->pendingAction == 4)
        owner->ClearPendingAction();
    if (owner->sliding)
        owner->StopSlide();
    owner->m_thrownObject = nullptr;
    savedWeaponIndex = owner->currentWeaponIndex;
    // A blend of 0 makes the arms' camera active at once if the sight was in use. Passing true
    // lets a player with a crouch pending crouch again under a low obstacle, even after the
    // StandUp above.
    if (!keepWeapon)
        owner->ResetWeaponAnimation(0, true);
    // The HUD receives the opposite of hideHud: action 133 with argument 0 arrives as true and is
    // passed on as false.
    if (Hud* hud = Gameplay::CurrentHud())
        hud->HideHudForCutscene(!hideHud);
    owner->SetInCutscene(true);
    StopRecoilSway();
}

void FPArms::ExitCutscenePose(bool replaceOwner)
{
    // Undoes the pose. Placement, sound and mount are handled only if the owner is still in a
    // cut-scene, so a repeated call skips them; the camera node, time scale and HUD are restored
    // every time, even without an owner.
    Character* owner = GetCharacter();
    if (m_sceneObject)
        m_sceneObject->SetCutsceneFlag(false);
    if (owner && owner->inCutscene) {
        // The owner is placed while still flagged as in the cut-scene, and before the mount is
        // taken again, which relies on the new position.
        if (replaceOwner)
            PlaceOwner();
        owner->SetInCutscene(false);
        if (SoundManager* sounds = SoundManager::s_instance)
            sounds->SetGroupsVolumeRaw(kCutsceneSoundGroups, kCutsceneSoundGroupsVolume, true);
        owner->ClearPendingAction();
        // A ride the cut-scene moved the owner along: taken again from where
        // the owner now stands.
        if (GameObject* mount = owner->m_mount) {
            // The mount is kept in a local because this call clears it from the owner before the
            // next one sets it again.
            owner->SetMount(nullptr, 0);
            owner->SetMount(mount, 0);
        }
    }
    // The cut-scene camera goes back to where the model puts it.
    if (cutsceneCameraNode)
        cutsceneCameraNode->resetTransformation(true);
    if (owner)
        owner->m_thrownObject = nullptr;
    if (owner && owner->sliding)
        owner->StopSlide();
    // Any scale other than normal is brought back, including one left by a slow motion that the
    // pose did not stop.
    if (m_world && m_world->m_timeScale != 1.0f)
        m_world->SetTargetTimeScale(1.0f);
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ShowHudAfterCutscene();
}
