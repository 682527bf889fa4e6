// Attachment of game objects to nodes of other models, mounting on vehicles
// and turrets, and hiding.

#include <cmath>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionOwner.h"
#include "physics/PhysicsManager.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "level/SceneObject.h"
#include "world/World.h"
#include "zanith/core/CMatrix4.h"

namespace {

constexpr float kGameObjectMountingDegreesToRadians = 0.017453292f;
constexpr float kGameObjectMountingPi = 3.1415927f;

// Smooth following: below this turn per frame the gain decays.
constexpr float kSmoothSlowTurn = 0.05f;
// A turn of exactly kSmoothSlowTurn does not decay the gain, because the test in SmoothStep is
// strictly less than.
constexpr float kSmoothDecay = 0.95f;
constexpr float kSmoothMaxGain = 2.0f;
constexpr float kSmoothLagShare = 0.05f;

zanith::scene::ISceneNode* GameObjectMountingRootOf(const GameObject* object)
{
    // Null for a null object or one without a model, so callers test the result before using it.
    return object && object->m_sceneObject ? object->m_sceneObject->GetRootNode() : nullptr;
}

// The mount's node transforms brought up to date.
void RefreshMount(GameObject* mount)
{
    // The pose is prepared first, because the absolute transforms refreshed after it are derived
    // from that pose. Seat reads would otherwise use stale values.
    mount->PrepareRender();
    if (zanith::scene::ISceneNode* root = GameObjectMountingRootOf(mount))
        root->refreshAbsolutePosition(true);
}

// The seat animator's pitch in radians; 0 without one.
float SeatPitch(const GameObject* mount)
{
    const SceneObject* model = mount->m_sceneObject;
    return model && model->HasSeatAnimator() ? model->GetSeatPitch() * kGameObjectMountingDegreesToRadians : 0.0f;
}

// One inertia step of the smooth following: gain and lag carry over frames.
float SmoothStep(float x, float& gain, float& lag)
{
    // The gain grows with the size of the turn whatever its direction, so a long turn is followed
    // more and more closely.
    gain += std::fabs(x);
    if (std::fabs(x) < kSmoothSlowTurn)
        gain *= kSmoothDecay;
    gain = std::fmax(-kSmoothMaxGain, std::fmin(kSmoothMaxGain, gain));
    // lag holds the turn asked for but not yet applied, and a twentieth of it is paid back per
    // call. From zero state, x = 0.1 gives gain 0.1, step 0.01 and lag 0.09. A following x = 0
    // gives gain 0.095, step 0.0045 and lag 0.0855, so the rider keeps drifting after the mount
    // stops. A gain above 1 overshoots and makes the lag negative.
    const float step = kSmoothLagShare * lag + gain * x;
    lag = lag + x - step;
    return step;
}

} // namespace

zanith::scene::ISceneNode* GameObject::FindSceneNode(const char* name) const
{
    return m_sceneObject && name ? m_sceneObject->FindNode(name) : nullptr;
}

void GameObject::AttachToParentNode(zanith::scene::ISceneNode* node)
{
    // The old attachment goes first, so a null node amounts to a plain detach.
    Detach();
    if (!node)
        return;
    // Recorded even when there is no model to attach: UpdateMount and Detach go by this field, not
    // by the scene graph.
    m_attachNode = node;
    zanith::scene::ISceneNode* root = GameObjectMountingRootOf(this);
    if (!root)
        return;
    // The root's transform becomes relative to the node, so zeroing it puts the object exactly on
    // the node.
    root->setPosition(vector3df(0.0f, 0.0f, 0.0f));
    root->setRotation(zanith::core::quaternion());
    SceneObject::AttachNodeTo(root, node);
    m_sceneObject->rootAttached = true;
}

bool GameObject::AttachToNode(GameObject* parent, zanith::scene::ISceneNode* node)
{
    InheritRoom(parent);
    if (m_world && m_world->m_objectManager)
        m_world->m_objectManager->OrderParentFirst(this, parent);
    AttachToParentNode(node);
    // Set after AttachToParentNode, whose call to Detach clears this field when an earlier
    // attachment existed.
    m_attachParent = parent;
    return true;
}

bool GameObject::AttachToObject(GameObject* parent, const char* nodeName)
{
    if (!parent)
        return false;
    // A null name means the parent's root node, while a name that is not found fails. Both
    // failures return before Detach, so an existing attachment survives them.
    zanith::scene::ISceneNode* node = nodeName ? parent->FindSceneNode(nodeName) : GameObjectMountingRootOf(parent);
    if (!node)
        return false;
    return AttachToNode(parent, node);
}

void GameObject::Detach()
{
    if (!m_attachNode)
        return;
    if (zanith::scene::ISceneNode* root = GameObjectMountingRootOf(this)) {
        SceneObject::DetachNode(root, m_attachNode);
        // The root's local transform was relative to the node; it is cleared so that it is not
        // taken as a placement of its own.
        root->setPosition(vector3df(0.0f, 0.0f, 0.0f));
        root->setRotation(zanith::core::quaternion());
        m_sceneObject->rootAttached = false;
    }
    m_attachNode = nullptr;
    m_attachParent = nullptr;
    if (GameObject* mount = m_mount) {
        // Taking the seat again computes the seat offsets afresh; the follow
        // factors stay.
        const float yawFollow = m_mountYawFollow;
        const float pitchFollow = m_mountPitchFollow;
        // SetMount returns early for an unchanged mount, so the seat has to be given up before it
        // can be taken again. Both calls also clear the smoothing gain and lag.
        SetMount(nullptr, 0);
        SetMount(mount, 0);
        m_mountYawFollow = yawFollow;
        m_mountPitchFollow = pitchFollow;
    }
}

std::vector<GameObject*> GameObject::FindOwnedObjects(bool includeInactive, std::int32_t maxCount)
{
    if (!(m_runtimeFlags & kRuntimeIsOwner) || !m_list)
        return {};
    // Two searches with the same condition: the first has no buffer and yields the count, the
    // second fills a vector of that size.
    IterationConditionOwner owned(this);
    std::int32_t count = 0;
    m_list->FindObjects(&owned, maxCount, nullptr, &count, includeInactive, false);
    std::vector<GameObject*> objects(static_cast<std::size_t>(count));
    m_list->FindObjects(&owned, count, objects.data(), &count, includeInactive, false);
    // The second search reports its own count, and trimming to it drops slots left null if it
    // found fewer.
    objects.resize(static_cast<std::size_t>(count));
    return objects;
}

void GameObject::DetachOwnedObjects()
{
    // The list is complete before the first Detach, so changes made by detaching cannot disturb
    // the walk.
    for (GameObject* object : FindOwnedObjects(false, -1))
        object->Detach();
}

void GameObject::SetMuzzleFlash(zanith::scene::ISceneNode* node)
{
    // The old node gets its rest pose back before the new one is read. Passing the same node twice
    // therefore records the rest pose again and not a pose altered in between.
    if (m_muzzleFlashNode) {
        m_muzzleFlashNode->setScale(m_muzzleFlashRestScale);
        m_muzzleFlashNode->setRotation(m_muzzleFlashRestRotation);
    }
    m_muzzleFlashNode = node;
    if (!node)
        return;
    if (m_sceneObject)
        m_sceneObject->DisableLighting(node);
    m_muzzleFlashRestRotation = node->getRotation();
    m_muzzleFlashRestScale = node->getScale();
}

void GameObject::Hide()
{
    SetMuzzleFlash(nullptr);
    const Character* character = AsCharacter();
    const bool ragdoll = m_type == kTypeVehicle || (character && character->IsHumanoid());
    if (ragdoll && m_world && m_world->m_physicsManager)
        m_world->m_physicsManager->StopRagdoll(this);
    // Owned objects come off while this object's nodes are still in place; its own detachment and
    // the reset of its node transforms follow.
    DetachOwnedObjects();
    Detach();
    if (m_sceneObject)
        m_sceneObject->ResetToDefaultTransforms();
    m_runtimeFlags |= kRuntimeToBeDrawn;
}

// percent is the share of the mount's turning that is held back: 0 gives a factor of 1, 25 gives
// 0.75, 100 gives 0 and 150 gives -0.5. Calling again with the same mount changes the factors and
// restarts the smoothing but leaves seat and offset alone.
void GameObject::SetMount(GameObject* mount, std::int32_t percent)
{
    m_mountYawInertia = m_mountPitchInertia = 0.0f;
    m_mountYawLag = m_mountPitchLag = 0.0f;
    // Percentages come from level scripts: any int, taken without overflow.
    m_mountYawFollow = m_mountPitchFollow =
        percent == 0 ? 1.0f : static_cast<float>(100 - static_cast<std::int64_t>(percent)) * 0.01f;
    if (mount == m_mount)
        return;
    // Read before m_mount is overwritten, since the HUD needs to know what was left.
    const bool leftVehicle = m_mount && m_mount->m_type == kTypeVehicle;
    m_mount = mount;
    Hud* hud = Gameplay::CurrentHud();
    const bool player = IsPlayer();

    if (!mount) {
        m_mountSeat = nullptr;
        if (m_world)
            m_world->RemoveMountedObject(this);
        // Riding copied this bit from the mount; on leaving, the object's initial setting returns.
        m_flags = (m_flags & ~kFlagNoPortalTracking) | (m_initialFlags & kFlagNoPortalTracking);
        if (player && hud) {
            hud->SetMountedMark(false);
            if (leftVehicle)
                hud->SetVehicleLayout(false);
        }
        return;
    }

    if (player && hud && mount->m_type == kTypeVehicle)
        hud->SetVehicleLayout(true);
    if (m_world)
        m_world->AddMountedObject(this);
    m_mountSeat = nullptr;
    mount->PrepareRender();
    const char* seatName = GetAttachNodeName();
    if (seatName && *seatName && mount->m_sceneObject)
        m_mountSeat = mount->m_sceneObject->FindNodeByPrefix(seatName);
    // With a named seat the rider jumps to it and takes its yaw. Without one the rider stays where
    // it is and the mount's root becomes the frame of its offset.
    if (m_mountSeat) {
        RefreshMount(mount);
        m_position = m_mountSeat->getAbsolutePosition();
        // The seat's x axis gives its yaw.
        const zanith::core::vector3df side =
            m_mountSeat->getAbsoluteTransformation().rotateVect(zanith::core::vector3df(1.0f, 0.0f, 0.0f));
        // A seat x axis of (1, 0, 0) gives yaw 0, and (0, 0, 1) gives a quarter turn, about 1.571.
        m_rotation.Y = std::atan2(side.Z, side.X);
    } else {
        m_mountSeat = GameObjectMountingRootOf(mount);
    }
    m_mountPosition = m_position;
    const Character* character = AsCharacter();
    // The crouch height goes into the offset, so UpdateMount places the player lower too. With
    // offsets 10 and 5, a height of 100 is stored as 85.
    if (player && character && character->crouched)
        m_mountPosition.Y -= character->m_crouchOffsets[0] + character->m_crouchOffsets[1];
    TransformToSeat(mount, m_mountPosition, m_mountSeat, m_mountOffset);
    if (player) {
        if (FPArms* arms = GetArms())
            arms->FollowOwner();
        if (m_world && m_world->m_sceneManager)
            m_world->m_sceneManager->m_currentRoom = nullptr;
        if (hud)
            hud->SetMountedMark(true);
    }
    m_flags = (m_flags & ~kFlagNoPortalTracking) | (mount->m_flags & kFlagNoPortalTracking);
    // The starting pitch is the baseline, so the first UpdateMount applies just the change since
    // mounting.
    if (mount->m_sceneObject && mount->m_sceneObject->HasSeatAnimator())
        m_mountSeatPitch = SeatPitch(mount);
}

void GameObject::UpdateMount()
{
    // An object attached to a node is carried by the scene graph, so the seat must not move it as
    // well.
    if (m_attachNode || !m_mount)
        return;
    RefreshMount(m_mount);
    m_position = TransformFromSeat(m_mount, m_mountOffset, m_mountSeat);

    const float turn = Application::GetAngleDelta(m_mount->m_previousRotation.Y, m_mount->m_rotation.Y);
    // The exact comparison works because a percent of 0 stores exactly 1. Full follow bypasses the
    // smoothing even when m_mountSmoothFollow is set.
    if (m_mountYawFollow == 1.0f)
        m_rotation.Y += turn;
    else if (m_mountSmoothFollow)
        m_rotation.Y += SmoothStep(turn * m_mountYawFollow, m_mountYawInertia, m_mountYawLag);
    else
        m_rotation.Y += turn * m_mountYawFollow;

    const bool player = IsPlayer();
    FPArms* arms = player ? GetArms() : nullptr;
    if (player && m_mount->m_sceneObject && m_mount->m_sceneObject->HasSeatAnimator()) {
        const float pitch = SeatPitch(m_mount);
        // The change is wrapped to the short way round: from 3.1 to -3.1 the raw change is -6.2,
        // which becomes about 0.083.
        float change = pitch - m_mountSeatPitch;
        if (change > kGameObjectMountingPi)
            change -= 2.0f * kGameObjectMountingPi;
        else if (change < -kGameObjectMountingPi)
            change += 2.0f * kGameObjectMountingPi;
        float step = change;
        if (m_mountPitchFollow != 1.0f)
            step = m_mountSmoothFollow ? SmoothStep(change * m_mountPitchFollow, m_mountPitchInertia, m_mountPitchLag)
                                       : change * m_mountPitchFollow;
        if (arms)
            arms->viewPitch -= step;
        // Stored even without arms, so arms that appear later do not receive the whole accumulated
        // change at once.
        m_mountSeatPitch = pitch;
    }
    if (arms) {
        arms->FollowOwner();
        arms->PrepareRender();
    }
    PrepareRender();
    // The offset is taken again from the position as it stands after PrepareRender, and the next
    // frame starts from it.
    m_mountPosition = m_position;
    TransformToSeat(m_mount, m_mountPosition, m_mountSeat, m_mountOffset);
}

void GameObject::MoveToObjectNode(GameObject* other)
{
    if (!other)
        return;
    // The name comes from this object and is looked up in the other's model. If it is not found,
    // nothing moves.
    zanith::scene::ISceneNode* node = other->FindSceneNode(GetAttachNodeName());
    if (!node)
        return;
    m_position = node->getAbsolutePosition();
    // The position may have jumped any distance, so the navigation node and the room are brought
    // up to date with it.
    RefreshNavNode(true);
    UpdateRoom(0);
}

namespace {

zanith::scene::ISceneNode* SeatNode(GameObject* mount, zanith::scene::ISceneNode* seat)
{
    return seat ? seat : GameObjectMountingRootOf(mount);
}

} // namespace

GameObject::vector3df GameObject::TransformFromSeat(GameObject* mount, const vector3df& local,
                                                    zanith::scene::ISceneNode* seat) const
{
    zanith::scene::ISceneNode* node = SeatNode(mount, seat);
    // Without a node the offset is itself the world position, which matches what TransformToSeat
    // stores in that case.
    return node ? node->getAbsoluteTransformation().transformVect(local) : local;
}

bool GameObject::TransformToSeat(GameObject* mount, const vector3df& point, zanith::scene::ISceneNode* seat,
                                 vector3df& local) const
{
    zanith::scene::ISceneNode* node = SeatNode(mount, seat);
    if (!node) {
        local = point;
        return true;
    }
    zanith::core::CMatrix4 inverse;
    const bool invertible = node->getAbsoluteTransformation().getInverse(inverse);
    // The result goes into a temporary, so a seat that cannot be inverted, or that yields a value
    // that is not finite, leaves the caller's offset as it was.
    const vector3df result = invertible ? inverse.transformVect(point) : vector3df();
    if (!invertible || !std::isfinite(result.X) || !std::isfinite(result.Y) || !std::isfinite(result.Z)) {
        // The rider asks again on every frame: the mount says it once.
        const char* name = mount ? mount->GetName() : nullptr;
        if (!mount || !mount->m_seatWarned)
            AKLogger::Log(AKLP_GENERAL, 2, "WARNING: the seat of %s cannot be inverted: the seat offset stays\n",
                          name ? name : "");
        if (mount)
            mount->m_seatWarned = 1;
        return false;
    }
    local = result;
    return true;
}
