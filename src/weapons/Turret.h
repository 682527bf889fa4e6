#pragma once

#include <cstdint>

#include "records/Turret.h"
#include "weapons/Weapon.h"

namespace zanith::scene {
class ISceneNode;
}

// A mounted gun (type 12) that a character enters and leaves. It is a
// weapon that never spends ammunition but overheats: its clip shows the
// heat. Its aim is a pitch and a yaw relative to its base, moved by the
// player's look input within the record's limits, and its gun node
// "MasterTurret" is turned to that aim. On a moving parent node (a vehicle)
// the aim lags behind the parent's turns with a damped sway.
//
// The turret answers from its shared record directly: attachments and the
// multiplayer weapon settings do not apply to it. Main thread only.
class Turret : public Weapon
{
public:
    // The smoke effect shown while the gun is overheated, and where it hangs.
    static constexpr std::int32_t kOverheatSmokeMetatype = 2539;
    static constexpr const char* kSmokeNode = "Turretcanon";
    static constexpr const char* kGunNode = "MasterTurret";
    static constexpr std::int32_t kSoundLoaded = 403;
    static constexpr std::int32_t kSoundOverheat = 557;
    // A shot within this time of the last one keeps the barrel heating.
    static constexpr std::int32_t kFiringWindow = 99;
    // Cooling starts this long after the last shot.
    static constexpr std::int32_t kCoolDelay = 200;
    // An overheated barrel holds until 1500 + 2500 ms after the last shot.
    static constexpr std::int32_t kOverheatHoldA = 1500;
    static constexpr std::int32_t kOverheatHoldB = 2500;
    // Heat per millisecond of fire (12.5 s from cold) and of cooling (2.5 s).
    static constexpr float kHeatRate = 0.00008f;
    static constexpr float kCoolRate = 0.0004f;
    // The base's yaw eases toward its target by this share per millisecond.
    static constexpr float kBaseYawEase = 0.003f;

    // Indices of the record's seven words.
    enum RecordWord : std::int32_t
    {
        kPitchDownLimit = 1,
        kYawLimit = 2,
        kPitchUpLimit = 3,
        kSwayDamping = 4,
        kSwayPickup = 5,
        kAimFriction = 6,
    };

    Turret(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds turrets of type 12.
    static void RegisterKind();

    bool IsTurret() override { return true; }
    // Weapon's, then the gun node and the loading sound.
    void Load(DataStream* stream) override;
    // The shared record, not the weapon's private copy.
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }
    void Init() override;
    void Update(std::int32_t dt) override;
    // On a parent node the node turns by the base's yaw alone; otherwise as
    // any object.
    void PrepareRender() override;
    // Both let the overheat smoke go first, then the object's own (the
    // weapon's attachment handling does not apply).
    void Deactivate(std::int32_t mode) override;
    void Reset() override;
    // The object's, then the parent's orientation is taken as the previous.
    void AttachToParentNode(zanith::scene::ISceneNode* node) override;
    // The clip never shrinks; the time since the last shot restarts.
    void OnShot() override;

    // The aim moves by the changes (radians) within the record's limits.
    void AddAimInput(float pitchChange, float yawChange);
    // The aim, the object's yaw and the base's yaw together.
    float GetWorldYaw() const { return m_aimYaw + m_rotation.Y + m_baseYaw; }
    float GetYawLimit() const;
    void ResetAim() { m_aimPitch = m_aimYaw = 0.0f; }
    // The base turns round (easing there over the next updates).
    void FlipBaseYaw() { m_baseYawTarget += kPi; }
    // The barrel's heat over dt ms; the clip shows what is left.
    void UpdateHeat(std::int32_t dt);

    // The pitch and yaw of a node's forward axis in the object convention
    // (a node turned by GetOrientation(r) reads r.X, r.Y).
    static void NodeAngles(const zanith::scene::ISceneNode* node, float& pitch, float& yaw);
    // The rotation given to the gun node for an aim.
    static zanith::core::quaternion GunRotation(float pitch, float yaw);

    static constexpr float kPi = 3.14159265358979f;

    zanith::scene::ISceneNode* m_masterTurretNode = nullptr;
    float m_aimPitch = 0.0f;
    float m_aimYaw = 0.0f;
    float m_baseYaw = 0.0f;
    float m_baseYawTarget = 0.0f;
    float m_heat = 0.0f;
    std::int32_t m_timeSinceShot = 1;
    float m_prevParentPitch = 0.0f;
    float m_prevParentYaw = 0.0f;
    float m_swayPitch = 0.0f;
    float m_swayYaw = 0.0f;
    float m_prevAimPitch = 0.0f;
    float m_prevAimYaw = 0.0f;
    bool m_firstUpdate = true;
    GameObject* m_overheatSmoke = nullptr;

private:
    std::int32_t Word(std::int32_t index) const;
    void ReleaseSmoke();
    void UpdateSway(std::int32_t dt);
};
