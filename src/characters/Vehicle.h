#pragma once

#include <cstdint>

#include "characters/Character.h"
#include "characters/VehicleSpring.h"
#include "records/Vehicle.h"
#include "tymp_emitter_handle.h"
#include "physics/RayCast.h"

namespace zanith::scene {
class ISceneNode;
}

// A drivable machine (type 9): a character in every respect, with a driving
// model (throttle, speed, steering and a reverse manoeuvre) that runs in
// driving states (type 14), three springs that pitch, roll and swing its
// body, its wheel and body nodes, engine, load and skid sounds, a timed
// weapon and wreck smoke. Main thread only.
class Vehicle : public Character
{
public:
    // Indices of the record's 27 words (word i is field i + 1).
    enum RecordWord : std::int32_t
    {
        kAccelerationRate = 0,
        kReverseAcceleration,
        kKnockPitchImpulse,
        kKnockRollImpulse,
        kBrakingRate,
        kEngineSoundId,
        kSoundDistance,
        kEngineSoundFixedPitch,
        kMaxSteerDegrees,
        kTurningSpeedPercent,
        kEngineLoadSoundId,
        kArrivalDistance,
        kReverseCheckDistance,
        kSwingDamping,
        kSwingStiffness,
        kSwingMaxDegrees,
        kPitchDampingMoving,
        kPitchDampingStopped,
        kPitchStiffness,
        kPitchMaxDegrees,
        kRollDampingMoving,
        kRollDampingStopped,
        kRollStiffness,
        kRollMaxDegrees,
        kMaxSpeedPercent,
        kSteerReturnRate,
        kSteerRate,
    };

    static constexpr std::int32_t kStateDriving = 14;
    static constexpr std::int32_t kSoundSkid = 8651;
    static constexpr std::int32_t kWreckSmokeMetatype = 986;
    static constexpr std::int32_t kWreckSmokeInterval = 400;
    static constexpr std::int32_t kTimedFireInterval = 100;
    static constexpr std::int32_t kEngineFadeInMs = 2000;
    static constexpr float kEngineFadeOutSeconds = 2.0f;
    static constexpr float kLoadGainFadeSeconds = 0.1f;
    static constexpr float kWreckedThrottle = -5.0f;
    static constexpr float kSkidThreshold = 0.15f;
    // Script actions of the vehicle's own.
    static constexpr std::int32_t kActionEngineOn = 442;
    static constexpr std::int32_t kActionEngineOff = 443;
    static constexpr std::int32_t kActionWeaponSoundOff = 444;
    static constexpr std::int32_t kActionTimedFire = 12;
    static constexpr std::int32_t kActionSetSpeed = 465;

    Vehicle(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The emitters go first, then the character.
    ~Vehicle() override;
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds vehicles of type 9.
    static void RegisterKind();

    // ---- Virtual operations.
    // The character's, then the springs from the record and the sounds loaded.
    void Load(DataStream* stream) override;
    Structs::GameObjectBasic* GetDescriptor() override { return m_record; }
    // The record as a vehicle record; null when the record is of another kind.
    const Structs::Vehicle* GetVehicleRecord() const;
    // Driving states steer and set the speed; others keep the speed until
    // they finish. Then the object's state, the climb toward the target's
    // height and the measured speed.
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override;
    void Update(std::int32_t dt) override;
    // The model swings about the front axle for the write only.
    void PrepareRender() override;
    void FindBones() override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;
    void Deactivate(std::int32_t mode) override;
    void Reset() override;
    // True when the move order is finished (or a reverse has come to rest).
    bool UpdateMoveOrder(bool check) override;

    // ---- Driving.
    void UpdateSteering(std::int32_t dt);
    void UpdateSpeed(std::int32_t dt);
    // speedFactor x maxSpeedPercent %: the speed limit (negative drives
    // backward).
    float GetSpeedLimit() const;
    // Largest steering angle in radians.
    float GetMaxSteer() const;

    // ---- Sounds and the wreck.
    void UpdateSounds(std::int32_t dt);
    // Stops the engine for good (it fades out over 2 s while it plays).
    void StopEngineSound();
    void StopWeaponSound();
    // Engine off, brakes on and smoke from now on.
    void Wreck();

    std::int32_t Word(std::int32_t index) const;

    float throttle = 0.0f;
    float steerAngle = 0.0f;
    float speed = 0.0f;
    float measuredSpeed = 0.0f;
    RayCastResult floorProbe;
    VehicleSpring pitchSpring;
    VehicleSpring rollSpring;
    VehicleSpring swingSpring;
    float previousSpeed = 0.0f;
    float previousBodyYaw = 0.0f;
    zanith::scene::ISceneNode* bodyNode = nullptr;
    zanith::scene::ISceneNode* frontWheelNodeA = nullptr;
    zanith::scene::ISceneNode* frontWheelNodeB = nullptr;
    std::uint8_t wrecked = 0;
    std::uint8_t driving = 0;
    std::int32_t smokeTimer = 0;
    std::uint8_t reversing = 0;
    GameObject* reverseFromObject = nullptr;
    std::uint8_t turning = 0;
    tymp::EmitterHandle engineSound;
    tymp::EmitterHandle engineLoadSound;
    tymp::EmitterHandle skidSound;
    tymp::EmitterHandle weaponSound;
    std::int32_t engineSoundTimer = 0;
    float enginePitch = 1.0f;
    float engineLoadLevel = 0.0f;
    float engineLoadSmoothed = 0.0f;
    std::uint8_t engineSoundEnabled = 1;
    std::int32_t fireInterval = -1;
    std::int32_t fireTimer = 0;

private:
    void UpdateTimedWeapon(std::int32_t dt);
    void UpdateBodySprings(std::int32_t dt);
    void UpdateTerrainTilt();
    void UpdateWreckSmoke(std::int32_t dt);
    // A sound of the vehicle into its emitter, at its position (metres).
    void PlayInto(std::int32_t soundId, tymp::EmitterHandle& emitter, float gain, float pitch, std::int32_t fadeInMs,
                  bool loop);
    static bool IsPlaying(const tymp::EmitterHandle& emitter);
    void FollowVehicle(const tymp::EmitterHandle& emitter) const;
};
