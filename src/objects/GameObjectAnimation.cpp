// A game object's animation control: starting animations on its model with
// the transition table's transitions in between, and handing the model's
// root turn to the object's yaw as an animation starts.

#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "standin/Character.h"
#include "standin/SceneObject.h"
#include "world/AnimationTransitions.h"
#include "world/World.h"

namespace {

// The attach pseudo-animation.
constexpr std::int32_t kAttachAnimation = 2;
// Objects whose model, once it has a "Bip01" node, keeps the scene hidden for
// a few updates while its first animation settles.
constexpr std::int32_t kBlackoutMetatype = 934;
constexpr std::int32_t kBlackoutTicks = 3;

} // namespace

void GameObject::SetAnimation(std::int32_t index, bool transition, std::int32_t blend, std::int32_t startMode,
                              bool option)
{
    SceneObject* model = m_sceneObject;
    if (!model || (model->IsLocked() && index == -1))
        return;
    if (index == kAttachAnimation) {
        const char* name = m_type == kTypeFPArms ? "Bip01" : GetAttachNodeName();
        AttachToObjectNode(m_linkedObject, name, option);
        return;
    }
    const std::int32_t current = model->GetCurrentAnimation();
    bool wasAttached = false;
    if (current == kAttachAnimation) {
        m_attachParent = nullptr;
        m_attachNode = nullptr;
        wasAttached = true;
    }

    if (transition && index != -1) {
        m_pendingAnimation = -1;
        if (m_animTransitions && current >= 0 && current != index) {
            const std::int32_t from = m_updateLink2 != -1 ? m_updateLink2 : current;
            const std::int32_t between = m_animTransitions->Find(from, index);
            if (between >= 0) {
                m_pendingAnimationBlend = kTransitionBlend;
                if (between != current) {
                    m_pendingAnimation = index;
                    SetAnimation(between, false, kTransitionBlend, startMode, false);
                    return;
                }
                blend = kTransitionBlend;
            }
        }
    }

    const bool handOver = m_motionRotationRequest != 0;
    if (handOver) {
        m_motionRotationRequest = 0;
        m_motionRotationFrames = 1.0f;
        model->EvaluatePose();
    }
    model->PlayAnimation(index, blend, startMode, 1);

    if (m_metatype == kBlackoutMetatype && model->FindNode("Bip01") && m_world &&
        m_world->m_blackoutTicks <= kBlackoutTicks - 1)
        m_world->m_blackoutTicks = kBlackoutTicks;

    if (!handOver && !wasAttached)
        return;
    // The new pose's root turn becomes the object's, and the animation starts
    // again without it.
    model->Update(0);
    const float rootYaw = model->GetRootRotation();
    m_rotation.Y -= rootYaw;
    if (Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr)
        character->m_viewYaw -= rootYaw;
    model->PlayAnimation(-1, 0, 0, 1);
    model->PlayAnimation(index, blend, startMode, 1);
    if (handOver && !IsCharacterOrVehicle())
        model->SetIncludeMotionRotation(false);
}

void GameObject::AttachToObjectNode(GameObject* parent, const char* name, bool option)
{
    zanith::scene::ISceneNode* node = parent ? parent->FindSceneNode(name) : nullptr;
    if (!node) {
        Detach();
        m_attachParent = parent;
        return;
    }
    InheritRoom(parent);
    // Hanging the model takes it off any node it hung on before.
    AttachToParentNode(node);
    m_attachParent = parent;
    GameObjectManager* manager = m_world ? m_world->m_objectManager : nullptr;
    if (m_scriptObject && manager)
        manager->OrderParentFirst(m_scriptObject, this);
    m_scriptObject = nullptr;
    if (manager)
        manager->OrderParentFirst(this, parent);
}
