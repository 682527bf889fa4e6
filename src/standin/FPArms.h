#pragma once

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

// Stand-in for the first-person arms as placement and mounting use them:
// their view pitch (radians), and following a seat or letting the owner's
// view follow them (recorded).
class FPArms : public GameObject
{
public:
    FPArms(Structs::GameObjectBasic* record, GameObject* owner, World* world)
        : GameObject(kTypeFPArms, record, owner, world)
    {
    }

    // The arms put into the camera's pose around the frame's camera update,
    // and back (recorded).
    void EnterCameraPose() { CallLog::Record("FPArms::EnterCameraPose"); }
    void LeaveCameraPose() { CallLog::Record("FPArms::LeaveCameraPose"); }
    void FollowSeat() { CallLog::Record("FPArms::FollowSeat"); }
    // The arms' own automaton start (recorded).
    void StartAutomaton() { CallLog::Record("FPArms::StartAutomaton"); }
    // A respawn: the view pitch back to level (recorded) and the arms at
    // their owner again (recorded).
    void ResetViewPitch()
    {
        CallLog::Record("FPArms::ResetViewPitch");
        m_viewPitch = 0.0f;
    }
    void FollowOwner() { CallLog::Record("FPArms::FollowOwner"); }
    // A checkpoint reload: the arms let go of the level's state, then run
    // their checkpoint step (both recorded); the first-person camera.
    void ReleaseLevelState() { CallLog::Record("FPArms::ReleaseLevelState"); }
    void RunCheckpointStep() { CallLog::Record("FPArms::RunCheckpointStep"); }
    zanith::scene::ISceneNode* GetCameraNode() const { return cameraNode; }
    zanith::scene::ISceneNode* cameraNode = nullptr;
    // The weapon camera and its up-vector node, and whether the first-person
    // view is active (set by tests).
    zanith::scene::ISceneNode* weaponCameraNode = nullptr;
    zanith::scene::ISceneNode* weaponUpVectorNode = nullptr;
    bool IsFirstPersonViewActive() const { return m_firstPersonViewActive; }
    bool m_firstPersonViewActive = false;
    void LetOwnerViewFollow() { CallLog::Record("FPArms::LetOwnerViewFollow"); }
    // The sprint pose of the arms starts and ends (recorded); the weapon
    // switch animation toward an inventory slot (recorded).
    void StartSprintPose() { CallLog::Record("FPArms::StartSprintPose"); }
    void EndSprintPose() { CallLog::Record("FPArms::EndSprintPose"); }
    void StartWeaponSwitch(std::int32_t slot) { CallLog::Record("FPArms::StartWeaponSwitch " + std::to_string(slot)); }
    // The weapon they hold taken again after the owner's weapon changed
    // (recorded).
    void RefreshHeldWeapon() { CallLog::Record("FPArms::RefreshHeldWeapon"); }

    float m_viewPitch = 0.0f;
    // Level scripts hide the arms and lock the view: the lock stores the
    // flag, zeroes the two lock offsets and remembers the current pitch and
    // yaw.
    std::uint8_t m_scriptHidden = 0;
    bool m_viewLock = false;
    float m_viewLockOffsets[2] = {};
    float m_viewLockPitch = 0.0f;
    float m_viewLockYaw = 0.0f;
    void SetViewLock(bool on)
    {
        m_viewLock = on;
        m_viewLockOffsets[0] = m_viewLockOffsets[1] = 0.0f;
        m_viewLockPitch = m_viewPitch;
        m_viewLockYaw = m_rotation.Y;
    }
    // What level scripts read of the arms (set by tests): their two angles
    // (radians) and their pending count.
    float m_angles[2] = {};
    std::int32_t m_pendingCount = 0;
    // Whether the arms follow the character's pitch (set by tests).
    bool FollowsPitch() const { return m_followsPitch; }
    bool m_followsPitch = false;

    // A view shake of the kind (recorded).
    void StartShake(std::int32_t kind, float intensity)
    {
        CallLog::Record("FPArms::StartShake " + std::to_string(kind) + " " + std::to_string(intensity));
    }
};
