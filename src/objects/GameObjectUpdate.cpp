// The per-frame update of every level object, in its fixed order: the
// automaton or the stand-alone animation, physics, velocity, attachment,
// rooms and navigation, turning, drawing, the muzzle flash and the outline;
// with the directional blend, the network correction of human players and
// the outline fade as steps of their own.

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsObject.h"
#include "records/GameObjectBasic.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/video/SColor.h"

namespace {

constexpr float kMsToSeconds = 0.001f;
constexpr float kPhysicsToGame = 100.0f;
constexpr float kSprintBlendPerMs = 0.005f;
constexpr std::int32_t kStateDirectional = 17;

// Network correction.
constexpr float kSprintCorrection = 175.0f;
constexpr float kSprintCorrectionAimShare = 87.5f;
constexpr float kMaxQuietCorrectionSquared = 22500.0f;
// How far above its feet another player's character looks for the floor
// under it: a frame's rise up steps or a ramp, well under a storey.
constexpr float kNetworkStepUp = 60.0f;

// Outline fade: the distance to the target halves every fade time.
constexpr float kLn2 = 0.6931472f;
constexpr float kOutlineNear = 15.0f;
constexpr float kOutlineFull = 255.0f;
constexpr std::uint32_t kGameDataOutline = 0x20000;

// Dynamic light kinds of a muzzle light.
constexpr std::int32_t kLightOther = 1;
constexpr std::int32_t kLightAlly = 2;
constexpr std::int32_t kLightPlayer = 3;

void ActivateRoom(SceneRoom* room, GameObject* object)
{
    if (room)
        room->SetActive(object);
}

} // namespace

void GameObject::Update(std::int32_t dt)
{
    // 1. The model of this frame, and the rotation the update starts from;
    // the latter for objects without a model too, since the objects mounted
    // on one turn by its turn of this update.
    if (m_sceneObject) {
        m_updateLink2 = m_sceneObject->GetCurrentAnimation();
        AcquirePooledModel();
    }
    m_previousRotation = m_rotation;
    // 2. The root's turn stays with the animation for the updates asked for.
    if (m_motionRotationFrames != 0.0f) {
        m_motionRotationFrames -= 1.0f;
        if (m_motionRotationFrames <= 0.0f) {
            m_motionRotationFrames = 0.0f;
            if (!m_motionRotationRequest && m_sceneObject)
                m_sceneObject->SetIncludeMotionRotation(false);
        }
    }
    // 3. A deactivated player comes back, unless a spawn point holds it.
    if ((m_runtimeFlags & kRuntimeResetRequested) && (!m_owner || m_owner->m_type != kTypeSpawnPoint)) {
        m_runtimeFlags &= ~kRuntimeResetRequested;
        Reset();
    }
    // 4.
    if (m_sceneObject && m_type != kTypeWeaponAttachment &&
        !(m_type == kTypeWeapon && m_owner && m_owner->IsPlayer())) {
        // The model's per-frame work: its level of detail follows the camera.
        m_sceneObject->UpdateLevelOfDetail();
    }
    // 5, 6, 7.
    if (m_moveElapsed >= 0)
        UpdateInterpolatedMove(dt);
    m_frameFlags = 0;
    if (m_lifeTime > 0)
        m_lifeTime -= dt;
    if (!IsCharacterOrVehicle()) {
        m_lastMove = m_position - m_previousPosition;
        m_previousPosition = m_position;
    }

    // 8. The automaton, or the animation of an object without one.
    if (m_automaton) {
        const bool running = m_automaton->IsRunning();
        if (!running)
            m_automaton->Restart();
        m_inAutomatonUpdate = 1;
        m_automaton->Update(dt);
        m_inAutomatonUpdate = 0;
        // Only an automaton that stops inside this update ends its object.
        if (running && !m_automaton->IsRunning())
            Deactivate(0);
        if (m_mount)
            m_runtimeFlags |= kRuntimeToBeDrawn;
    } else if (SceneObject* model = m_sceneObject) {
        if (model->PlaysOwnAnimation()) {
            model->Update(static_cast<std::int32_t>(static_cast<float>(dt) * m_animSpeed));
            m_runtimeFlags |= kRuntimeToBeDrawn;
        } else if (m_scriptAnimation >= 0) {
            StartPendingAnimation();
            const bool wrapped = model->Update(static_cast<std::int32_t>(static_cast<float>(dt) * m_animSpeed));
            if (model->ProducesRootMotion())
                ApplyRootMotion(dt);
            if (m_animScript)
                UpdateAnimScript(wrapped);
            if (m_mount)
                m_runtimeFlags |= kRuntimeToBeDrawn;
        } else if (model->IsChannelActive()) {
            model->Update(0);
        }
    }

    // 9.
    if (m_sceneObject && m_automaton && m_automaton->GetCurrentStateType() == kStateDirectional)
        UpdateDirectionalState(dt);

    // 10. A dynamic body drives the object, a keyframed one follows it.
    if (m_physicsObject && m_physicsObject->GetBody()) {
        if (m_physicsObject->IsDynamic()) {
            const btVector3& at = m_physicsObject->GetBody()->GetRigidBody()->getWorldTransform().getOrigin();
            m_position = vector3df(at.x(), at.y(), at.z()) * kPhysicsToGame;
        } else if (m_physicsObject->IsKeyframed() && !IsHeldByFirstPersonCharacter() &&
                   m_type != kTypeWeaponAttachment) {
            UpdatePhysicsBody(dt);
        }
    }

    // The player's own walk, before its displacement of this frame is taken.
    ApplyInputMove(dt);

    // 11. Velocity in units per second. Characters and vehicles take their
    // displacement here, after the automaton and the physics; their velocity
    // follows from it as every object's does, so that their speed (the HUD's,
    // the sounds', the AI's) is their own.
    if (IsCharacterOrVehicle()) {
        m_lastMove = m_position - m_previousPosition;
        m_previousPosition = m_position;
    }
    if (dt > 0)
        m_velocity = m_lastMove / (static_cast<float>(dt) * kMsToSeconds);

    // 12. Sprint blend of a human player.
    if (IsHumanPlayerHere()) {
        const Character* character = AsCharacter();
        if (character && character->IsSprinting(true))
            m_aimBlend = std::min(1.0f, m_aimBlend + static_cast<float>(dt) * kSprintBlendPerMs);
        else
            m_aimBlend = 0.0f;
    }

    // 13.
    UpdateNetworkCorrection();

    // 14. An attached object follows its node.
    if (m_attachNode && !(m_sceneObject && m_sceneObject->IsInAttachAnimation())) {
        SetPosition(m_attachNode->getAbsolutePosition());
        const vector3df direction = GetNodeDirection();
        m_rotation.Y = direction.Y - (m_sceneObject ? m_sceneObject->GetYawOffset() : 0.0f);
        if (!IsCharacterOrVehicle()) {
            const float pitch = direction.X;
            if (m_type == kTypeFPArms) {
                auto* arms = dynamic_cast<FPArms*>(this);
                if (arms && arms->FollowsPitch())
                    arms->viewPitch = pitch;
            } else {
                m_rotation.X = std::cos(m_rotation.Y) * pitch;
                m_rotation.Z = std::sin(m_rotation.Y) * pitch;
            }
        }
    }

    // 15. While the world fast-forwards, parents and mounts are not drawn.
    if (m_world && m_world->m_fastForward) {
        if (m_attachParent) {
            m_attachParent->PrepareRender();
            if (SceneObject* parentModel = m_attachParent->m_sceneObject)
                if (zanith::scene::ISceneNode* root = parentModel->GetRootNode())
                    root->refreshAbsolutePosition(true);
        }
        if (m_mount)
            UpdateMount();
    }

    // 16, 17. Rooms and navigation.
    if (!IsCharacterOrVehicle()) {
        if (m_flags & kFlagKeepOnGround) {
            bool useHint = true;
            if (m_type == kTypeFPArms) {
                const Character* character = m_owner ? m_owner->AsCharacter() : nullptr;
                useHint = !(character && character->m_firstPersonView);
            }
            RefreshNavNode(useHint);
        }
        UpdateNavigationBlocker();
        UpdateRoom(0);
    }
    if (m_flags & kFlagRoomActivator) {
        ActivateRoom(m_room, this);
        if (m_mount)
            ActivateRoom(m_mount->m_room, this);
        if (m_attachParent)
            ActivateRoom(m_attachParent->m_room, this);
    }

    // 18. Turning towards a target.
    if (!IsCharacterOrVehicle() && m_turnSpeed > 0.0f) {
        if (!m_turnTarget) {
            m_turnSpeed = 0.0f;
            m_turnState = 0;
        } else {
            UpdateTurn(m_turnTarget->m_position, dt, nullptr, nullptr);
        }
    }

    // 19. A scripted drift of a character with arms towards the camera.
    if (m_scriptFlag != 0 && IsCharacterOrVehicle() && GetArms() && m_world && m_world->m_sceneManager &&
        m_world->m_sceneManager->getActiveCamera()) {
        vector3df towards = m_world->m_sceneManager->GetActiveCameraPosition() - m_position;
        if (towards.getLengthSQ() > 0.0f) {
            towards.normalize();
            m_position += towards * (static_cast<float>(m_scriptFlag) * kMsToSeconds * static_cast<float>(dt));
        }
    }

    // 20, 21, 22.
    m_runtimeFlags |= kRuntimeToBeDrawn;
    PrepareRender();
    UpdateMuzzleFlash(dt);
    if (m_sceneObject)
        UpdateOutline(dt);
}

void GameObject::UpdateDirectionalState(std::int32_t /*dt*/)
{
    // A character follows its enemy, anything else its linked object.
    GameObject* target = GetLinkedObject();
    if (IsCharacterOrVehicle()) {
        const Character* character = AsCharacter();
        target = character ? character->m_enemy : nullptr;
    }
    if (target)
        StartDirectionAnimation(m_automaton->GetCurrentState(), ToDirectionFrame(target->m_position - m_position));
}

void GameObject::UpdateNetworkCorrection()
{
    Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr;
    float networkX = 0.0f;
    float networkZ = 0.0f;
    if (!character || !GetNetworkPosition(networkX, networkZ) || !IsHumanPlayerHere())
        return;
    if (!(m_networkBlend < 1.0f) || (m_runtimeFlags & kRuntimeNetworkAuthority) || IsFirstPersonModel(m_metatype) ||
        m_stance != 0 || character->m_networkHold)
        return;

    const float dx = networkX - m_position.X;
    const float dz = networkZ - m_position.Z;
    const float height = m_position.Y;
    bool blend = true;
    const bool humanoid = character->IsHumanoid();
    if ((humanoid || m_metatype == kMetatypeTall) && !IsPlayer()) {
        vector3df v = vector3df(dx, 0.0f, dz) * m_networkBlend;
        if (v.getLengthSQ() > 0.0f) {
            if (humanoid && character->IsSprinting(true))
                v.setLength(kSprintCorrection - kSprintCorrectionAimShare * m_aimBlend);
            else if (!humanoid)
                v.setLength(kSprintCorrection);
        }
        RefreshNavNode(true);
        MoveAlongNavMesh(v);
        if (m_stance != 0) {
            if (!character->AcceptsNetworkMove(m_rotation.Y) && dx * dx + dz * dz <= kMaxQuietCorrectionSquared) {
                m_stance = 0;
            } else {
                // The traversal takes the character over the special edge.
                blend = false;
                if (SceneObject* model = m_sceneObject) {
                    model->PlayTreeAnimation(-1, 0);
                    model->PlayAnimation(m_scriptAnimation, 0, 1, 1);
                }
                const std::uint32_t kept = m_flags & kFlagKeepOnGround;
                m_flags &= ~kFlagKeepOnGround;
                // No automaton of ours carries a traversal (no state plays
                // the jump and ends it), so the landing is the whole of it:
                // the character lands where its player is, on the floor
                // under that place, standing as the ground snap stands it
                // (its feet on the floor), and goes on from there. Held in
                // the traversal it would follow its player no more, and
                // landed on its own floor it would cross the edge again.
                const vector3df at(networkX, m_position.Y, networkZ);
                const NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
                NavMeshPathFindingNode* node = search ? search->FindNodeNear(m_navNode, at) : nullptr;
                vector3df hit;
                if (humanoid && m_navNode && node && node->IntersectRay(at, vector3df(0.0f, -1.0f, 0.0f), hit)) {
                    m_position.X = networkX;
                    m_position.Z = networkZ;
                    m_navNode = node;
                    SnapToGround(true);
                    m_stance = 0;
                    m_flags |= kept;
                    character->Land();
                    if (character->m_landingAnimation > 0 && m_sceneObject) {
                        m_sceneObject->PlayAnimation(character->m_landingAnimation, 0, 0, 1);
                        m_sceneObject->Update(0);
                    }
                }
            }
        }
    }
    if (blend) {
        m_position.X += dx * m_networkBlend;
        m_position.Z += dz * m_networkBlend;
    }
    if (character->m_heightKeeping) {
        m_position.Y = height;
        return;
    }
    // Another player's character stands on the floor its player walks on.
    // Its records say where on the level's plan, not on which floor: the
    // floor is the one just under its feet, looked for from a step above
    // them, so that it goes up and down steps and ramps with its player and
    // a player on an upper floor is not put on the one under it. One kept
    // on the ground, or in a traversal, is placed by those.
    if (humanoid && blend && !IsPlayer() && !(m_flags & kFlagKeepOnGround) && m_world && m_world->m_pathFinding) {
        const vector3df from(m_position.X, m_position.Y + kNetworkStepUp, m_position.Z);
        NavMeshPathFindingNode* node = m_world->m_pathFinding->FindNodeNear(m_navNode, from);
        vector3df hit;
        if (node && node->IntersectRay(from, vector3df(0.0f, -1.0f, 0.0f), hit) && std::isfinite(hit.Y)) {
            m_navNode = node;
            m_position.Y = from.Y;
            SnapToGround(true);
        }
    }
}

void GameObject::UpdateMuzzleFlash(std::int32_t dt)
{
    zanith::scene::ISceneNode* flash = m_muzzleFlashNode;
    if (!flash || m_type == kTypeWeaponAttachment)
        return;
    bool allowed = true;
    if (m_type == kTypeWeapon) {
        const auto* weapon = dynamic_cast<const Weapon*>(this);
        allowed = !(weapon && weapon->HidesMuzzleFlash() && m_owner && !m_owner->IsPlayer());
    }
    if (m_muzzleFlashTime <= 0 || !allowed) {
        flash->setVisible(false);
        flash->setRotation(m_muzzleFlashRestRotation);
        return;
    }
    flash->setVisible(true);
    m_muzzleFlashTime = std::max(0, m_muzzleFlashTime - dt);
    if (!m_muzzleLightNode || !m_world || !m_record)
        return;
    // The record keeps the light's colour as blue, green, red.
    const std::int32_t* values = m_record->values21To24;
    const zanith::video::SColorf colour(static_cast<float>(values[2]) / 255.0f, static_cast<float>(values[1]) / 255.0f,
                                        static_cast<float>(values[0]) / 255.0f);
    m_world->SetDynamicLightColour(m_muzzleLightNode, colour);
    const std::int32_t kind = m_owner && m_owner->IsPlayer()              ? kLightPlayer
                              : m_owner && m_owner->IsLivingAllyCharacter() ? kLightAlly
                                                                            : kLightOther;
    m_world->AddDynamicLight(m_muzzleLightNode, colour, kind);
}

void GameObject::UpdateOutline(std::int32_t dt)
{
    SceneObject* model = m_sceneObject;
    float alpha = m_outlineAlpha;
    float target = m_outlineTargetAlpha;
    if (!m_outlineOn && std::fabs(alpha - target) < kOutlineNear && !m_outlineBlink) {
        if (model->GetGameData() & kGameDataOutline)
            model->SetGameData(model->GetGameData() & ~kGameDataOutline);
        return;
    }
    model->SetGameData(model->GetGameData() | kGameDataOutline);

    if (m_outlineFadeTime <= 0.0f) {
        alpha = target;
    } else if (dt != 0) {
        const float rate = kLn2 / m_outlineFadeTime;
        const float t = static_cast<float>(dt) * kMsToSeconds * rate;
        alpha = t < 1.0f ? alpha + (target - alpha) * t : target;
    }
    if (std::fabs(alpha - target) < kOutlineNear) {
        if (m_outlineBlink) {
            target = target == 0.0f ? kOutlineFull : 0.0f;
        } else {
            m_outlineFadeTime = 0.0f;
            alpha = target;
        }
    }
    m_outlineAlpha = alpha;
    m_outlineTargetAlpha = target;
    m_outlineColor[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, kOutlineFull));
    SceneObject::SetOutlineColor(model->GetRootNode(), SceneObject::PackColour(m_outlineColor));
}
