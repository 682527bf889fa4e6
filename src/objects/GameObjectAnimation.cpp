// A game object's animation control: starting animations on its model with
// the transition table's transitions in between, and handing the model's
// root turn to the object's yaw as an animation starts.

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/GameObjectBasic.h"
#include "characters/AnimScript.h"
#include "level/SceneObject.h"
#include "world/AnimationTransitions.h"
#include "world/World.h"

namespace {

// The attach pseudo-animation.
constexpr std::int32_t kAttachAnimation = 2;
// Objects whose model, once it has a "Bip01" node, keeps the scene hidden for
// a few updates while its first animation settles.
constexpr std::int32_t kBlackoutMetatype = 934;
constexpr std::int32_t kBlackoutTicks = 3;
// The record flag asking that a seat node of content type 4 marks the
// parent's model with kGameDataSeated.
constexpr std::uint32_t kFlagMarkSeatModel = 1u << 20;
constexpr std::int32_t kSeatContentType = 4;
constexpr std::uint32_t kGameDataSeated = 0x10000;

// A two-way blend stands for its half with the larger weight (the first on
// a tie); any other animation for itself.
std::int32_t DominantHalf(const SceneObject& model, std::int32_t index)
{
    std::int32_t first = index;
    std::int32_t second = -1;
    if (!model.GetBlendHalves(index, first, second))
        return index;
    const auto [weightA, weightB] = model.GetBlendWeights(index);
    return weightB > weightA ? second : first;
}

} // namespace

void GameObject::SetAnimation(std::int32_t index, bool transition, std::int32_t blend, std::int32_t startMode,
                              bool option)
{
    SceneObject* model = m_sceneObject;
    if (!model || (model->IsLocked() && index == -1))
        return;
    if (index == kAttachAnimation) {
        AttachToLinkedObject(option);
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
            const std::int32_t from = DominantHalf(*model, m_updateLink2 != -1 ? m_updateLink2 : current);
            std::int32_t to = index;
            std::int32_t second = -1;
            model->GetBlendHalves(index, to, second);
            const std::int32_t between = m_animTransitions->Find(from, to);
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
    float yawBefore = 0.0f;
    if (handOver) {
        m_motionRotationRequest = 0;
        m_motionRotationFrames = 1.0f;
        model->EvaluatePose();
        yawBefore = model->GetRootRotation();
    }
    model->PlayAnimation(index, blend, startMode, 1);
    // The animation script starts over with the new animation.
    if (m_animScript)
        m_animScript->Update(model->GetCurrentAnimation(), -1, false);

    if (m_metatype == kBlackoutMetatype && model->FindNode("Bip01") && m_world &&
        m_world->m_blackoutTicks <= kBlackoutTicks - 1)
        m_world->m_blackoutTicks = kBlackoutTicks;

    if (!handOver && !wasAttached)
        return;
    // The new pose's root turn becomes the object's, and the animation starts
    // again without it.
    model->Update(0);
    const float rootYaw = model->GetRootRotation();
    TurnBy(-rootYaw);
    model->PlayAnimation(-1, 0, 0, 1);
    model->PlayAnimation(index, blend, startMode, 1);
    if (handOver && !IsCharacterOrVehicle())
        model->SetIncludeMotionRotation(false);
    // A request that an event of the start raised: the turn the start made
    // since the request was taken goes to the yaw as well, and the motion's
    // turn is taken along again.
    if (handOver && m_motionRotationRequest != 0) {
        m_motionRotationRequest = 0;
        TurnBy(yawBefore - rootYaw);
        model->PlayAnimation(-1, 0, 0, 1);
        model->PlayAnimation(index, blend, startMode, 1);
        model->SetIncludeMotionRotation(true);
    }
}

void GameObject::TurnBy(float yaw)
{
    m_rotation.Y += yaw;
    if (Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr)
        character->m_viewYaw += yaw;
}

void GameObject::AttachToLinkedObject(bool option)
{
    Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr;
    const char* name = GetAttachNodeName();
    if (m_type == kTypeFPArms)
        name = "Bip01";
    else if (character && character->m_secondSkeleton)
        name = "Bip02";
    GameObject* parent = m_linkedObject;
    AttachToObjectNode(parent, name, option);

    // A seat node of content type 4 marks the parent's model when the
    // record asks for it.
    const Structs::GameObjectBasic* record = GetDescriptor();
    SceneObject* parentModel = parent ? parent->m_sceneObject : nullptr;
    if (record && record->value13 == 0 && (record->flags & kFlagMarkSeatModel) && m_attachNode && parentModel &&
        parentModel->GetNodeContentType(m_attachNode) == kSeatContentType)
        parentModel->SetGameData(parentModel->GetGameData() | kGameDataSeated);

    // Arms taken onto the seat drop a weapon action in progress.
    Character* holder = m_type == kTypeFPArms && m_owner ? m_owner->AsCharacter() : nullptr;
    if (holder && holder->IsWeaponBusy())
        holder->ResetWeaponAnimation(0, true);
}

void GameObject::AttachToObjectNode(GameObject* parent, const char* name, bool option)
{
    zanith::scene::ISceneNode* node = parent ? parent->FindSceneNode(name) : nullptr;
    // Not a node of the parent's model: a node of that name hung below the
    // parent's root.
    zanith::scene::ISceneNode* parentRoot =
        parent && parent->m_sceneObject ? parent->m_sceneObject->GetRootNode() : nullptr;
    if (!node && parentRoot && name && m_world && m_world->m_sceneManager)
        node = m_world->m_sceneManager->getSceneNodeFromName(name, parentRoot);
    // Hanging the model takes it off any node it hung on before.
    Detach();
    m_attachParent = parent;
    if (!node)
        return;
    InheritRoom(parent);
    m_attachNode = node;
    if (m_sceneObject && m_sceneObject->GetRootNode()) {
        m_sceneObject->AttachToNode(node, option, m_scriptObject ? m_scriptObject->m_sceneObject : nullptr);
        m_sceneObject->rootAttached = true;
    }
    GameObjectManager* manager = m_world ? m_world->m_objectManager : nullptr;
    if (m_scriptObject && manager)
        manager->OrderParentFirst(m_scriptObject, this);
    m_scriptObject = nullptr;
    if (manager)
        manager->OrderParentFirst(this, parent);
}
