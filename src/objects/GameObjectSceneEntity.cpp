// What the engine side asks of a game object (SceneEntity): its place in the
// rooms' lists, what it offers the scene to draw, the lip-sync table of a speaking character, the hits of the physics world, the floor
// under the object and the shading of its blob shadow.
#include "objects/GameObject.h"

#include <algorithm>

#include "ai/NavMeshPathFindingNode.h"
#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "objects/GameObjectList.h"

namespace {

// The state type of a character or vehicle going down; its blob fades out
// over about 1333 ms in it.
constexpr std::int32_t k_sceneEntityDyingStateType = 23;
constexpr float k_sceneEntityDyingFadePerMs = 0.00075f;
// A character with an optional part shown (a shield, a backpack) keeps a
// blob no wider than this.
constexpr float k_sceneEntityOptionalPartMaxSize = 200.0f;

} // namespace

// Every object a room lists is a game object.
void GameObject::PlaceBehind(SceneEntity* object)
{
    if (m_list)
        m_list->InsertAfter(static_cast<GameObject*>(object), this);
}

void GameObject::MoveToListEnd()
{
    if (m_list)
        m_list->Add(this);
}

SceneEntity::DrawOffer GameObject::OfferToDraw(const SceneRoom* room)
{
    if (room && m_room != room)
        return {nullptr, nullptr};
    // A change of visibility waits for the next update before it shows.
    const bool offered = m_sceneObject && !(m_runtimeFlags & (kRuntimeInactive | kRuntimeToBeDrawn)) &&
                         (!IsAttachedToNode() || m_sceneObject->m_batchSegment);
    return {offered ? m_sceneObject : nullptr, m_next};
}

bool GameObject::HasLipSyncTable() const
{
    return IsCharacterOrVehicle() && m_sceneObject && dynamic_cast<const Character*>(this) != nullptr;
}

void GameObject::TakePhysicsHit(GameObject* source, std::int32_t eventBit, std::uint32_t hitFlags)
{
    m_hitFlags |= hitFlags;
    Trigger(source, eventBit, nullptr);
}

bool GameObject::GetShadowFloor(float& height) const
{
    if (!m_navNode)
        return false;
    height = m_navNode->GetPosition().Y;
    return true;
}

void GameObject::ShadeBlob(float fade, float& alpha, float& size)
{
    Character* character = IsCharacterOrVehicle() ? AsCharacter() : nullptr;
    if (!character) {
        alpha = fade * alpha;
        return;
    }
    if (m_automaton && m_automaton->GetCurrentStateType() == k_sceneEntityDyingStateType) {
        const float t = static_cast<float>(m_automaton->GetTimeInCurrentState());
        alpha = fade * alpha * std::max(0.0f, 1.0f - t * k_sceneEntityDyingFadePerMs);
    } else {
        alpha = character->health > 0.0f ? fade * alpha : 0.0f;
    }
    if (character->HasOptionalPartShown() && size > k_sceneEntityOptionalPartMaxSize)
        size = k_sceneEntityOptionalPartMaxSize;
}
