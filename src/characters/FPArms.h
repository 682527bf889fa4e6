#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "objects/GameObject.h"
#include "zanith/core/quaternion.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace Structs {
class FPArms;
}
class Character;
class Weapon;

// The human player's first-person arms and body (type 10): they own the
// first-person cameras, follow the owner's eye each frame, move the spine
// bone (which carries the camera) for crouching, bob and sway, give the view
// its camera effects (shakes, recoil sway, landing dip, sprint field of
// view, kill slow motion) and play the player's footsteps. One per player
// character, owned by it. Main thread only.
class FPArms : public GameObject
{
public:
    using CameraPtr = boost::intrusive_ptr<zanith::scene::ICameraSceneNode>;
    using quaternion = zanith::core::quaternion;

    // The record's eight words, in file order.
    enum RecordWord : std::int32_t
    {
        kFieldOfView = 0,
        kShakeDamping,
        kAlternativeModelId,
        kRunStepDistance,
        kRunStepVolume,
        kSprintStepDistance,
        kSprintStepVolume,
        kStepInterval,
    };

    static constexpr float kDefaultViewPitch = -0.10471976f;
    static constexpr float kBaseFieldOfView = 0.9250245f;
    static constexpr std::int32_t kSlowMotionCooldown = 80000;
    static constexpr std::int32_t kShakeAnimationCount = 6;
    static constexpr std::int32_t kFirstShakeAnimation = 431;
    static constexpr std::int32_t kSoundLandingRecovery = 822;
    static constexpr std::int32_t kSoundKillSlowMotion = 14;
    // The sound groups a cut-scene turns down, and their level once it ends.
    static constexpr std::uint32_t kCutsceneSoundGroups = 32;
    static constexpr float kCutsceneSoundGroupsVolume = 0.5f;
    static constexpr std::int32_t kLogError = 3;

    FPArms(Structs::GameObjectBasic* record, GameObject* owner, World* world);
    ~FPArms() override;

    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static void RegisterKind();

    // ---- Inherited operations.
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override;
    void OnExitState(StateAutomat::State* state) override;
    void Load(DataStream* stream) override;
    Structs::GameObjectBasic* GetDescriptor() override;
    void GetOwnedObjects(GameObject** objects, std::int32_t& count) override;
    void Update(std::int32_t dt) override;
    void UpdateInterpolatedMove(std::int32_t dt) override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;
    void Reset() override;
    void StartMoveTo(GameObject* object, std::int32_t duration, bool turn) override;
    // The model's transform; then, when the update has written the view
    // angles, the root takes -roll about z, then -pitch about x, then -yaw
    // about y.
    void PrepareRender() override;
    virtual void SetupCameras();
    virtual FPArms* AsFPArms() { return this; }

    // ---- Accessors and small operations.
    zanith::scene::ICameraSceneNode* GetCamera() const { return camera; }
    zanith::scene::ICameraSceneNode* GetWeaponCamera() const { return weaponCamera.get(); }
    zanith::scene::ISceneNode* GetUpVectorNode() const { return upVectorNode; }
    Character* GetCharacter() const;
    Weapon* GetCurrentWeapon() const;
    void ResetViewPitch() { viewPitch = kDefaultViewPitch; }
    bool IsFirstPersonViewActive() const;
    bool IsInArmoryState() const;
    bool IsCutsceneControlled() const;
    void ShowHands(bool show);
    bool IsGunHoldOnScreen() const;
    void SaveSpinePose();
    void RestoreSpinePose();
    void ApplyTeamModel();
    // The model for the owner's character index in the match (above 5: the
    // second team's arms); outside a match the default.
    void ApplyTeamModel(std::int32_t characterIndex);
    void SetAlternativeModel(bool on);
    void RestoreCameraRotation();
    float GetFieldOfView() const;
    float GetBaseFieldOfView() const;
    void EnterCutscenePose(bool hideHud, bool keepWeapon, bool resetRoll);
    void ExitCutscenePose(bool replaceOwner);
    // The record's word (0 without a record of the arms' kind).
    std::int32_t Word(RecordWord word) const;

    // ---- Per-frame placement.
    void FollowOwner();
    void PlaceOwner();
    void PlayFootstep(std::int32_t volume);
    void StartLookTracking(bool on);
    std::int32_t GetLookYawTotal() const;
    std::int32_t GetLookPitchTotal() const;

    // ---- Camera effects.
    bool StartCameraShake(std::int32_t kind, float strength);
    void StartDirectionalCameraShake(std::int32_t kind, float strength, float direction);
    void StopCameraShake();
    void UpdateCameraShake(std::int32_t dt, quaternion& q);
    void StartRecoilSway(float a, float b, float c, float d, std::int32_t period, std::int32_t fade);
    void StopRecoilSway();
    void UpdateRecoilSway(std::int32_t dt, quaternion& q);
    void StartLandingRecovery(bool playSound);
    void ClearLandingDip();
    void UpdateLandingDip(std::int32_t dt, quaternion& q);
    void ResetViewEffects();
    void BeginSprintFov();
    void EndSprintFov();
    void UpdateSprintFov(std::int32_t dt);
    void OnKill(Character* victim, bool forced);
    void StartKillSlowMotion(GameObject* victim);
    void StopKillSlowMotion();

    // ---- What the object framework and the character ask of the arms.
    // The arms' automaton starts with its owner's: its states bind to the
    // arms.
    void StartAutomaton() { BindAutomatonStates(); }
    // The arms follow the character's pitch: its first-person mark is set or
    // the model plays its attach animation.
    bool FollowsPitch() const;
    // Level scripts lock the view: the flag, the two lock offsets zeroed,
    // the current pitch and yaw remembered.
    void SetViewLock(bool on);
    // The weapon-switch animation toward a slot, the level state let go and
    // the step after a checkpoint read: the arms' automaton drives these
    // poses, so the arms themselves do nothing here.
    void StartWeaponSwitch(std::int32_t) {}
    void ReleaseLevelState() {}
    void RunCheckpointStep() {}

    // ---- Data model.
    zanith::scene::ICameraSceneNode* camera = nullptr;
    quaternion cameraBaseRotation;
    quaternion shakeRotation;
    CameraPtr weaponCamera;
    zanith::scene::ISceneNode* upVectorNode = nullptr;
    zanith::scene::ISceneNode* cutsceneCameraNode = nullptr;
    zanith::scene::ISceneNode* cutsceneDummyNode = nullptr;
    zanith::scene::ISceneNode* spineNode = nullptr;
    vector3df spineBasePosition;
    quaternion spineBaseRotation;
    float viewPitch = kDefaultViewPitch;
    bool viewRotationSet = false;
    std::int32_t shakeKind = -1;
    float shakeDirection = 0.0f;
    bool shakeDirectional = false;
    std::int32_t shakeDurationA = 0;
    std::int32_t shakeTimerA = 0;
    std::int32_t shakeDurationB = 0;
    std::int32_t shakeTimerB = 0;
    std::int32_t shakeStartTime = 0;
    float shakeIntensity = 0.0f;
    float lookStartPitch = 0.0f;
    float lookStartYaw = 0.0f;
    float previousPitch = 0.0f;
    float previousYaw = 0.0f;
    float lookPitchTotal = 0.0f;
    float lookYawTotal = 0.0f;
    bool lookTracking = false;
    float swayMin1 = 0.0f;
    float swayMax1 = 0.0f;
    float swayMin2 = 0.0f;
    float swayMax2 = 0.0f;
    float swayHalfPeriod = 0.0f;
    float swayDirection = 0.0f;
    float swayAngle1 = 0.0f;
    float swaySpeed1 = 0.0f;
    float swayAccel1 = 0.0f;
    float swayAngle2 = 0.0f;
    float swaySpeed2 = 0.0f;
    float swayAccel2 = 0.0f;
    std::int32_t swayFadeTimer = 0;
    std::int32_t swayFadeDuration = 0;
    bool swayFiring = false;
    float dipAmplitude = 0.0f;
    float dipAngle = 0.0f;
    std::int32_t dipTimer = -1;
    float swayLagPitch = 0.0f;
    float swayLagYaw = 0.0f;
    std::int32_t crouchOffset = 0;
    std::int32_t slideOffset = 0;
    vector3df bobFollow;
    vector3df bobStep;
    vector3df bobOffset;
    zanith::scene::ISceneNode* handsNode = nullptr;
    zanith::scene::ISceneNode* hands2Node = nullptr;
    zanith::scene::ISceneNode* gunHoldNode = nullptr;
    zanith::scene::ISceneNode* bodyNode = nullptr;
    bool handsShown = true;
    bool killSlowMotionEnabled = true;
    std::int32_t slowMotionTimer = -1;
    std::int32_t lastKillTime = -1;
    std::int32_t killCount = 0;
    std::int32_t slowMotionCooldown = 0;
    std::int32_t sprintFovTimer = -1;
    bool sprintFovActive = false;
    float savedFov = -1.0f;
    std::int32_t savedWeaponIndex = 0;
    float walkBlend = 0.0f;
    std::int32_t timeSinceStep = 0;
    vector3df lastStepPosition;
    std::int32_t shakeAnimations[kShakeAnimationCount] = {-1, -1, -1, -1, -1, -1};
    std::int32_t scopeState = 0;
    float scopeLagPitch = 0.0f;
    float scopeLagYaw = 0.0f;
    vector3df savedSpinePosition;
    quaternion savedSpineRotation;
    bool ownerFrameFlag = false;
    // What the HUD follows: the arms' drop below their rest height (the
    // controls sway down with it) and the progress of a weapon switch, 0 to 1
    // (the reticle targeter drops with it).
    float hudVerticalOffset = 0.0f;
    float switchProgress = 0.0f;

    // What the shake asks of the model's additive channel: the animation
    // index (-1 stopped), the two weights and the speed.
    std::int32_t shakeChannelAnimation = -1;
    float shakeChannelWeights[2] = {1.0f, 0.0f};
    float shakeChannelSpeed = 1.0f;

    // Level-script state kept on the arms: hidden by script, the view lock
    // and its offsets, the pending count that conditions read.
    std::uint8_t m_scriptHidden = 0;
    bool m_viewLock = false;
    float m_viewLockOffsets[2] = {};
    float m_viewLockPitch = 0.0f;
    float m_viewLockYaw = 0.0f;
    std::int32_t m_pendingCount = 0;

private:
    const Structs::FPArms* Record() const;
    void FindCameras();
    // The nodes and animations the arms use in their model: the cameras, the
    // spine (and its rest pose), the hands, grip and body, the shakes.
    void FindModelNodes();
    bool IsAiming() const;
    static bool ScopeRequested();
    static bool AimRequested();
    bool IsLevelOver() const;
    // The forward offset of the eye from the body for the view pitch.
    float EyeForward() const;
    void UpdateOffsets(std::int32_t dt);
    void UpdateVisibility(bool cut);
    void PlaceView(std::int32_t dt);
    void UpdateFootsteps(std::int32_t dt);
    std::int32_t OwnerCondition(StateAutomat::State* state, std::int32_t id, bool putBack);
    // The kill camera: the owner faces a humanoid killer who sees it after
    // a plain or head shot; false when it does not turn.
    bool TurnOwnerToAttacker(Character& owner);
};
