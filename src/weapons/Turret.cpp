// The mounted gun: heat instead of ammunition, the aim within its limits,
// the sway on a moving parent and the gun node's rotation.

#include "weapons/Turret.h"

#include <algorithm>
#include <cmath>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "shell/Application.h"
#include "sound/SoundManager.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

namespace {

constexpr float kTurretDegreesToRadians = 0.017453292f;

} // namespace

Turret::Turret(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : Weapon(type, record, owner, world)
{
}

GameObject* Turret::Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Turret(type, record, owner, world);
}

void Turret::RegisterKind()
{
    GameObjectManager::RegisterKind(kTypeTurret, &Turret::Create);
}

std::int32_t Turret::Word(std::int32_t index) const
{
    const auto* record = dynamic_cast<const Structs::Turret*>(m_record);
    if (!record || index < 0 || index >= Structs::Turret::kValueCount)
        return 0;
    return record->values[index];
}

// ---- Lifecycle.

void Turret::Load(DataStream* stream)
{
    Weapon::Load(stream);
    m_masterTurretNode = FindSceneNode(kGunNode);
    if (SoundManager::s_instance)
        SoundManager::s_instance->LoadSound(kSoundLoaded, true);
}

void Turret::Init()
{
    Weapon::Init();
    m_firstUpdate = true;
}

void Turret::ReleaseSmoke()
{
    if (!m_overheatSmoke)
        return;
    GameObject* smoke = m_overheatSmoke;
    m_overheatSmoke = nullptr;
    smoke->Deactivate(0);
}

void Turret::Deactivate(std::int32_t mode)
{
    ReleaseSmoke();
    GameObject::Deactivate(mode);
}

void Turret::Reset()
{
    ReleaseSmoke();
    GameObject::Reset();
}

void Turret::AttachToParentNode(zanith::scene::ISceneNode* node)
{
    GameObject::AttachToParentNode(node);
    if (m_attachNode)
        NodeAngles(m_attachNode, m_prevParentPitch, m_prevParentYaw);
}

void Turret::PrepareRender()
{
    if (!m_attachNode) {
        GameObject::PrepareRender();
        return;
    }
    // A model handed back to its pool is taken back (and its bones found)
    // before its nodes are touched.
    AcquirePooledModel();
    zanith::scene::ISceneNode* root = m_sceneObject ? m_sceneObject->GetRootNode() : nullptr;
    if (root && !(m_runtimeFlags & kRuntimeSceneObjectReturned)) {
        root->setVisible((m_flags & kFlagVisible) != 0);
        root->setRotation(zanith::core::quaternion(0.0f, -m_baseYaw, 0.0f));
    }
    m_runtimeFlags &= ~kRuntimeToBeDrawn;
}

// ---- Shots and heat.

void Turret::OnShot()
{
    // The weapon takes one round away; the turret gives it back first.
    m_clipAmmo += 1;
    Weapon::OnShot();
    m_timeSinceShot = 0;
}

void Turret::UpdateHeat(std::int32_t dt)
{
    if (m_timeSinceShot <= kFiringWindow) {
        const bool wasOverheated = m_heat >= 1.0f;
        m_heat += static_cast<float>(dt) * kHeatRate;
        if (m_heat >= 1.0f) {
            m_heat = 1.0f;
            if (!wasOverheated) {
                if (SoundManager::s_instance)
                    SoundManager::s_instance->PlaySoundEx(kSoundOverheat, nullptr, false, 1.0f, 1.0f, -1, false,
                                                          nullptr, -1, -1.0f, -1.0f, nullptr, -1, nullptr);
                if (m_world)
                    m_world->m_turretOverheated = 1;
                if (IsHolderLocalPlayer() && !m_overheatSmoke && m_world) {
                    if (GameObject* smoke = m_world->GetFreeObjectOfMetatype(kOverheatSmokeMetatype)) {
                        smoke->SetPosition(m_position);
                        smoke->Reset();
                        smoke->AttachToObject(this, kSmokeNode);
                        m_overheatSmoke = smoke;
                    }
                }
            }
        }
    } else if (m_heat < 1.0f) {
        if (m_clipAmmo < m_descriptor.clipCapacity && m_timeSinceShot >= kCoolDelay)
            m_heat = std::max(0.0f, m_heat - static_cast<float>(dt) * kCoolRate);
    } else if (m_timeSinceShot - kOverheatHoldA + dt > kOverheatHoldB) {
        m_heat = std::max(0.0f, m_heat - static_cast<float>(dt) * kCoolRate);
    }
    m_clipAmmo = static_cast<std::int32_t>(static_cast<float>(m_descriptor.clipCapacity) * (1.0f - m_heat));
    m_timeSinceShot += dt;
}

// ---- Aim.

float Turret::GetYawLimit() const
{
    return static_cast<float>(Word(kYawLimit)) * kTurretDegreesToRadians;
}

void Turret::AddAimInput(float pitchChange, float yawChange)
{
    const float yawLimit = GetYawLimit();
    const float pitchDown = static_cast<float>(Word(kPitchDownLimit)) * kTurretDegreesToRadians;
    const float pitchUp = static_cast<float>(Word(kPitchUpLimit)) * kTurretDegreesToRadians;
    m_aimYaw = std::clamp(m_aimYaw + yawChange, -std::fabs(yawLimit), std::fabs(yawLimit));
    // Limits that cross (a record with a negative limit) hold the aim at the
    // upper one rather than leaving the clamp undefined.
    m_aimPitch = std::min(std::max(m_aimPitch + pitchChange, -pitchDown), pitchUp);
}

void Turret::NodeAngles(const zanith::scene::ISceneNode* node, float& pitch, float& yaw)
{
    const vector3df forward = node->getAbsoluteTransformation().rotateVect(vector3df(0.0f, 0.0f, 1.0f));
    const float horizontal = std::sqrt(forward.X * forward.X + forward.Z * forward.Z);
    // GetOrientation turns the forward axis to (-sin yaw, ., cos yaw) and
    // tips it up for a positive pitch.
    yaw = std::atan2(-forward.X, forward.Z);
    pitch = std::atan2(forward.Y, horizontal);
}

zanith::core::quaternion Turret::GunRotation(float pitch, float yaw)
{
    return zanith::core::quaternion(0.0f, -yaw, 0.0f) * zanith::core::quaternion(0.0f, 0.0f, -std::sin(yaw) * pitch) *
           zanith::core::quaternion(-std::cos(yaw) * pitch, 0.0f, 0.0f);
}

void Turret::UpdateSway(std::int32_t dt)
{
    float parentPitch = 0.0f;
    float parentYaw = 0.0f;
    NodeAngles(m_attachNode, parentPitch, parentYaw);
    if (!m_firstUpdate) {
        const float dp = Application::GetAngleDelta(m_prevParentPitch, parentPitch);
        const float dy = Application::GetAngleDelta(m_prevParentYaw, parentYaw);
        // Friction: the player's own aim change brakes the sway.
        const float friction = static_cast<float>(Word(kAimFriction)) * 0.01f;
        const auto brake = [](float velocity, float amount) {
            const float step = std::min(amount, std::fabs(velocity));
            return velocity > 0.0f ? velocity - step : velocity + step;
        };
        m_swayPitch = brake(m_swayPitch, std::fabs(m_aimPitch - m_prevAimPitch) * friction);
        m_swayYaw = brake(m_swayYaw, std::fabs(m_aimYaw - m_prevAimYaw) * friction);
        // Pickup: part of the parent's turn becomes sway.
        const float pickup = static_cast<float>(Word(kSwayPickup)) * 0.01f;
        m_swayPitch += dp * pickup;
        m_swayYaw += dy * pickup;
        // Drain: the sway flows into the aim, against the parent's turn, so
        // the gun first holds its world direction and then follows.
        const float k = static_cast<float>(Word(kSwayDamping)) * 0.01f * static_cast<float>(dt) * 0.001f;
        const float givenPitch = m_swayPitch * k;
        const float givenYaw = m_swayYaw * k;
        m_swayPitch -= givenPitch;
        m_swayYaw -= givenYaw;
        AddAimInput(givenPitch - dp, givenYaw - dy);
    }
    m_prevParentPitch = parentPitch;
    m_prevParentYaw = parentYaw;
    m_prevAimPitch = m_aimPitch;
    m_prevAimYaw = m_aimYaw;
    m_firstUpdate = false;
}

void Turret::Update(std::int32_t dt)
{
    Weapon::Update(dt);
    // An empty turret has no heat to run and no aim to follow.
    if (Character* holder = HolderCharacter()) {
        if (IsHolderLocalPlayer()) {
            UpdateHeat(dt);
            if (m_overheatSmoke && m_clipAmmo >= m_descriptor.clipCapacity) {
                m_overheatSmoke->Trigger(this, 2, nullptr);
                m_overheatSmoke = nullptr;
            }
            if (m_attachNode)
                UpdateSway(dt);
            if (m_masterTurretNode)
                m_masterTurretNode->setRotation(GunRotation(m_aimPitch, m_aimYaw));
        } else {
            SetRotation(holder->GetRotation());
        }
    }
    m_baseYaw += (m_baseYawTarget - m_baseYaw) * kBaseYawEase * static_cast<float>(dt);
}
