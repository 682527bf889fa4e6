// The level scene's visible-set registration: the contents of the rooms the
// portal walk reached, registered for rendering with the frustums each room
// was seen through. The only geometric test is far culling against the near
// plane; nodes are animated when they are offered, so nodes of rooms that
// are not seen are not animated.
#include "level/CustomSceneManager.h"

#include <algorithm>
#include <cmath>

#include "level/BatchSegmentCache.h"
#include "level/SceneEntity.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "level/SceneWorld.h"
#include "graphics/RenderSettings.h"
#include "render/BatchSegmentGroup.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"

using zanith::core::aabbox3df;
using zanith::core::vector3df;
using zanith::scene::ISceneNode;

namespace {

constexpr std::uint32_t k_flagNeverFarCulled = 0x40;
constexpr std::uint32_t k_flagSkippedAsChild = 0x80;
constexpr std::uint32_t k_flagShadowCaster = 0x10000;
// Mode of a room's contents; bit 0 of a mode admits lights.
constexpr std::int32_t k_modeRoom = 6;
constexpr std::int32_t k_modeLights = 1;
// The shadow of a caster reaches at least this far along the light.
constexpr float k_minShadowLength = 200.0f;
constexpr float k_shadowLengthFactor = 1.2f;

// A time in milliseconds as the engine's animation takes it, held to the
// range of its unsigned argument.
std::uint32_t Milliseconds(float ms)
{
    if (!(ms > 0.0f))
        return 0u;
    return ms < 4294967040.0f ? static_cast<std::uint32_t>(ms) : 0xFFFFFF00u;
}

bool IsGroup(std::uint32_t type)
{
    return type == scenenodekinds::kTypeNode || type == scenenodekinds::kTypeRoot;
}

bool Register(ISceneNode* node)
{
    return node->getRenderable()->onRegisterSceneNode(0);
}

// Far tests against one frustum or a list, so that each registration step is
// written once for both.
struct OneFrustum
{
    const SPortalViewFrustum* frustum;
    bool IsBeyondFar(const aabbox3df& box) const { return frustum->IsBeyondFar(box); }
};
struct ManyFrustums
{
    const FrustumList* list;
    bool IsBeyondFar(const aabbox3df& box) const { return list->IsBeyondFar(box); }
};

// The box of a shadow caster with its shadow: extended by the box moved
// along the world's shadow direction.
aabbox3df WithShadow(const aabbox3df& box, const SceneWorld* world)
{
    if (!world)
        return box;
    const float height = std::trunc(box.MaxEdge.Y - box.MinEdge.Y);
    const float length = std::max(height, k_minShadowLength);
    const vector3df offset = world->GetShadowDirection() * (length * k_shadowLengthFactor);
    aabbox3df out = box;
    out.addInternalPoint(box.MinEdge + offset);
    out.addInternalPoint(box.MaxEdge + offset);
    return out;
}

template <class Test>
bool LeafIfNear(CustomSceneManager& scene, ISceneNode* node, const Test& test)
{
    node->onAnimate(Milliseconds(scene.m_frameDeltaMs));
    const aabbox3df box = node->getTransformedBoundingBox(0);
    const bool farCulling = SPortalViewFrustum::IsFarCullingOn();
    if (RenderSettings::s_shadowMaps && (CustomSceneManager::GameDataFlags(node) & k_flagShadowCaster)) {
        const aabbox3df shadowed = WithShadow(box, scene.m_world);
        if (!(farCulling && test.IsBeyondFar(shadowed))) {
            scene.m_shadowRegistration = true;
            Register(node);
            scene.m_shadowRegistration = false;
        }
    }
    if (farCulling && test.IsBeyondFar(box))
        return false;
    Register(node);
    return true;
}

bool Skipped(ISceneNode* child)
{
    return (CustomSceneManager::GameDataFlags(child) & k_flagSkippedAsChild) || !child->isTrulyVisible() ||
           SceneObject::GetNodeContentType(child) == SceneObject::kContentEmpty;
}

// Group recursion with the leaf step given.
template <class Leaf>
bool Children(CustomSceneManager& scene, ISceneNode* node, const Leaf& leaf)
{
    bool any = false;
    for (ISceneNode& child : node->getChildren()) {
        if (Skipped(&child))
            continue;
        const std::uint32_t type = child.getType();
        if (type == scenenodekinds::kTypeBillboard) {
            child.onAnimate(Milliseconds(scene.m_frameDeltaMs));
            any |= Children(scene, &child, leaf);
        } else if (IsGroup(type)) {
            any |= Children(scene, &child, leaf);
        } else {
            any |= leaf(&child);
        }
    }
    return any;
}

} // namespace

bool CustomSceneManager::RegisterIfNear(ISceneNode* node, const SPortalViewFrustum* frustum)
{
    return LeafIfNear(*this, node, OneFrustum{frustum});
}

bool CustomSceneManager::RegisterIfNearInFrustums(ISceneNode* node, const FrustumList& list)
{
    return LeafIfNear(*this, node, ManyFrustums{&list});
}

bool CustomSceneManager::RegisterNodeAlways(ISceneNode* node)
{
    node->onAnimate(Milliseconds(m_frameDeltaMs));
    if (RenderSettings::s_shadowMaps && (GameDataFlags(node) & k_flagShadowCaster)) {
        m_shadowRegistration = true;
        Register(node);
        m_shadowRegistration = false;
    }
    Register(node);
    return true;
}

bool CustomSceneManager::RegisterGroupChildren(ISceneNode* node, const SPortalViewFrustum* frustum)
{
    return Children(*this, node, [this, frustum](ISceneNode* leaf) { return RegisterIfNear(leaf, frustum); });
}

bool CustomSceneManager::RegisterGroupChildrenInFrustums(ISceneNode* node, const FrustumList& list)
{
    return Children(*this, node, [this, &list](ISceneNode* leaf) { return RegisterIfNearInFrustums(leaf, list); });
}

bool CustomSceneManager::RegisterGroupChildrenAlways(ISceneNode* node)
{
    return Children(*this, node, [this](ISceneNode* leaf) { return RegisterNodeAlways(leaf); });
}

namespace {

// The node step shared by the single and list forms: visibility and content
// first, lights only where the mode admits them, the subtree's transforms,
// then a whole registration for nodes flagged never far-culled, else the
// group or leaf step given.
template <class Group, class Leaf>
bool RegisterNodeWith(CustomSceneManager& scene, ISceneNode* node, bool admitLights, const Group& group,
                      const Leaf& leaf)
{
    if (!node->isTrulyVisible())
        return false;
    const std::int32_t content = SceneObject::GetNodeContentType(node);
    if (content == SceneObject::kContentEmpty)
        return false;
    if (content == SceneObject::kContentLight)
        return admitLights && scene.RegisterGroupChildrenAlways(node);
    if (node != scene.m_cameraRootNode)
        CustomSceneManager::UpdateSubtreeTransforms(node);
    const bool whole = (CustomSceneManager::GameDataFlags(node) & k_flagNeverFarCulled) != 0;
    if (IsGroup(node->getType()))
        return whole ? scene.RegisterGroupChildrenAlways(node) : group(node);
    return whole ? scene.RegisterNodeAlways(node) : leaf(node);
}

} // namespace

bool CustomSceneManager::RegisterNodeInFrustum(ISceneNode* node, const SPortalViewFrustum* frustum, std::int32_t mode)
{
    return RegisterNodeWith(
        *this, node, (mode & k_modeLights) != 0,
        [this, frustum](ISceneNode* group) { return RegisterGroupChildren(group, frustum); },
        [this, frustum](ISceneNode* leaf) { return RegisterIfNear(leaf, frustum); });
}

bool CustomSceneManager::RegisterNodeInFrustums(ISceneNode* node, const FrustumList& list)
{
    return RegisterNodeWith(
        *this, node, false, [this, &list](ISceneNode* group) { return RegisterGroupChildrenInFrustums(group, list); },
        [this, &list](ISceneNode* leaf) { return RegisterIfNearInFrustums(leaf, list); });
}

namespace {

// The particle parameter zeroed while an emitter registers.
constexpr std::uint32_t k_emitterParameter = 8;

// The batch-group walk shared by the direct registration and the cache
// refill: far test and fade of the group, its level of detail, then each
// segment that passes its own far test goes to the sink, then the children.
template <class Test, class Sink>
void WalkSegments(BatchSegmentGroup* group, const Test& test, const SPortalViewFrustum* lodFrustum,
                  const vector3df& camera, const ManualBatchSceneNode* batch, const Sink& sink)
{
    const bool farCulling = SPortalViewFrustum::IsFarCullingOn();
    if (farCulling && test.IsBeyondFar(group->GetBox()))
        return;
    if (group->IsCulledByDistance(camera))
        return;
    group->UpdateLevel(camera, nullptr);
    for (const std::uint32_t* id = group->SegmentsBegin(); id != group->SegmentsEnd(); ++id) {
        const aabbox3df* box = batch ? batch->GetSegmentBox(*id) : nullptr;
        if (farCulling && box && test.IsBeyondFar(*box))
            continue;
        sink(*id);
    }
    for (BatchSegmentGroup* const* child = group->ChildrenBegin(); child != group->ChildrenEnd(); ++child)
        if (*child)
            WalkSegments(*child, test, lodFrustum, camera, batch, sink);
}

} // namespace

void CustomSceneManager::RegisterGroupSegments(BatchSegmentGroup* group, const SPortalViewFrustum* frustum,
                                               ISceneNode* batchNode)
{
    auto* batch = dynamic_cast<ManualBatchSceneNode*>(batchNode);
    if (!group || !batch)
        return;
    WalkSegments(group, OneFrustum{frustum}, frustum, m_cameraPosition, batch,
                 [batch](std::uint32_t id) { batch->onRegisterSceneNode(id); });
}

void CustomSceneManager::RegisterGroupSegmentsInFrustums(BatchSegmentGroup* group, const FrustumList& list,
                                                         ISceneNode* batchNode)
{
    auto* batch = dynamic_cast<ManualBatchSceneNode*>(batchNode);
    if (!group || !batch || list.count < 1)
        return;
    WalkSegments(group, ManyFrustums{&list}, list.frustums[0], m_cameraPosition, batch,
                 [batch](std::uint32_t id) { batch->onRegisterSceneNode(id); });
}

void CustomSceneManager::CollectVisibleSegments(BatchSegmentGroup* group, const SPortalViewFrustum* frustum,
                                                BatchSegmentCache* cache)
{
    if (!group || !cache)
        return;
    WalkSegments(group, OneFrustum{frustum}, frustum, m_cameraPosition,
                 dynamic_cast<const ManualBatchSceneNode*>(m_batchNode.get()),
                 [cache](std::uint32_t id) { cache->Append(id); });
}

void CustomSceneManager::CollectVisibleSegmentsInFrustums(BatchSegmentGroup* group, const FrustumList& list,
                                                          BatchSegmentCache* cache)
{
    if (!group || !cache || list.count < 1)
        return;
    WalkSegments(group, ManyFrustums{&list}, list.frustums[0], m_cameraPosition,
                 dynamic_cast<const ManualBatchSceneNode*>(m_batchNode.get()),
                 [cache](std::uint32_t id) { cache->Append(id); });
}

// The object's model as a room's content: its root node, then the segments
// of its batch group; the object is marked drawn when the node registered.
template <class RegisterRoot>
static void RegisterObjectWith(CustomSceneManager& scene, SceneEntity* object, SceneObject* model,
                               const RegisterRoot& registerRoot)
{
    if (RenderSettings::s_hideGameObjects)
        return;
    if (!model || !registerRoot(model->GetRootNode()))
        return;
    if (scene.m_useSegmentGroups && model->m_batchSegment) {
        BatchSegmentGroup* group = model->m_batchSegment;
        group->UpdateLevel(scene.getCameraPosition(), nullptr);
        if (auto* batch = dynamic_cast<ManualBatchSceneNode*>(scene.m_batchNode.get()))
            for (const std::uint32_t* id = group->SegmentsBegin(); id != group->SegmentsEnd(); ++id)
                batch->onRegisterSceneNode(*id);
    }
    model->SetSkinUpdate(false);
    object->MarkEntityDrawn();
}

static void RegisterModelInFrustum(CustomSceneManager& scene, SceneEntity* object, SceneObject* model,
                                   const SPortalViewFrustum* frustum)
{
    RegisterObjectWith(scene, object, model, [&scene, frustum](ISceneNode* node) {
        return node && scene.RegisterNodeInFrustum(node, frustum, k_modeRoom);
    });
}

static void RegisterModelInFrustums(CustomSceneManager& scene, SceneEntity* object, SceneObject* model,
                                    const FrustumList& list)
{
    if (list.count < 1)
        return;
    RegisterObjectWith(scene, object, model,
                       [&scene, &list](ISceneNode* node) { return node && scene.RegisterNodeInFrustums(node, list); });
}

void CustomSceneManager::RegisterObjectInFrustum(SceneEntity* object, const SPortalViewFrustum* frustum)
{
    RegisterModelInFrustum(*this, object, object->GetEntityModel(), frustum);
}

void CustomSceneManager::RegisterObjectInFrustums(SceneEntity* object, const FrustumList& list)
{
    RegisterModelInFrustums(*this, object, object->GetEntityModel(), list);
}

void CustomSceneManager::RegisterVisibleRoom(const VisibleRoom& record)
{
    SceneRoom* room = record.room;
    const FrustumList& list = record.list;
    if (!room || list.count < 1)
        return;
    const bool single = list.count == 1;
    const SPortalViewFrustum* frustum = list.frustums[0];

    // 1. The room's run of the object list, one question per object.
    for (SceneEntity* object = room->GetFirstObject(); object;) {
        const SceneEntity::DrawOffer offer = object->OfferToDraw(room);
        if (offer.model) {
            if (single)
                RegisterModelInFrustum(*this, object, offer.model, frustum);
            else
                RegisterModelInFrustums(*this, object, offer.model, list);
        }
        object = offer.next;
    }
    // 2. The room's part of the dynamic map's animation.
    room->Animate(m_dynamicMapRoot.get(), Milliseconds(getTotalTime()));
    // 3. Its dynamic nodes.
    auto registerNode = [this, single, frustum, &list](ISceneNode* node) {
        if (single)
            RegisterNodeInFrustum(node, frustum, k_modeRoom);
        else
            RegisterNodeInFrustums(node, list);
    };
    for (ISceneNode* node : room->m_dynamicNodes)
        registerNode(node);

    // 4. Its geometry: the node, or the batch segments of its group.
    BatchSegmentGroup* group = room->m_group;
    if (!m_useSegmentGroups || !group) {
        if (ISceneNode* node = room->GetNode())
            registerNode(node);
        return;
    }
    const std::int32_t interval = RenderSettings::s_segmentCacheInterval;
    BatchSegmentCache* cache = room->m_segmentCache;
    if (interval <= 0 || !cache) {
        if (single)
            RegisterGroupSegments(group, frustum, m_batchNode.get());
        else
            RegisterGroupSegmentsInFrustums(group, list, m_batchNode.get());
        return;
    }
    if (m_frameCounter % static_cast<std::uint32_t>(interval) == 0) {
        cache->Clear();
        if (single)
            CollectVisibleSegments(group, frustum, cache);
        else
            CollectVisibleSegmentsInFrustums(group, list, cache);
    }
    if (auto* batch = dynamic_cast<ManualBatchSceneNode*>(m_batchNode.get()))
        for (std::uint32_t id : *cache)
            batch->onRegisterSceneNode(id);
}

void CustomSceneManager::RegisterFreeObjects(const SPortalViewFrustum* cameraFrustum)
{
    if (!m_world)
        return;
    m_world->GetFreeEntities(m_freeEntities);
    for (SceneEntity* object : m_freeEntities)
        if (object)
            if (SceneObject* model = object->OfferToDraw(nullptr).model)
                RegisterModelInFrustum(*this, object, model, cameraFrustum);
}

void CustomSceneManager::RegisterEmitterNodes(const SPortalViewFrustum* cameraFrustum)
{
    // Entries are removed while the list is walked: by index, advancing only
    // past the ones that stay.
    for (std::size_t i = 0; i < m_emitterNodes.size();) {
        ISceneNode* node = m_emitterNodes[i];
        if (!node->isTrulyVisible()) {
            node->setVisible(true);
            for (ISceneNode* at = node; at; at = at->getParent())
                if (at->getType() == scenenodekinds::kTypeRoot) {
                    at->setVisible(true);
                    break;
                }
        }
        auto* emitter = dynamic_cast<zanith::collada::CParticleSystemEmitterSceneNode*>(node);
        zanith::collada::ps::CParticleSystem* system = emitter ? emitter->getParticleSystem() : nullptr;
        auto* parameter = system ? static_cast<float*>(system->getParameterAddress(k_emitterParameter)) : nullptr;
        const float saved = parameter ? *parameter : 0.0f;
        if (parameter)
            *parameter = 0.0f;
        RegisterNodeInFrustum(node, cameraFrustum, k_modeRoom);
        if (parameter)
            *parameter = saved;
        if (system && system->m_Particles.empty())
            m_emitterNodes.erase(m_emitterNodes.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}
