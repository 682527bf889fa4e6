/*
 * Runs one room of a level: the portals leading out of it, the objects standing in it, its
 * collision, its property record and its part of an animation. Init ties batch groups to the room
 * and hands the collision groups to physics. Added portals are owned by the room, and their order
 * matters, since visibility masks are saved and loaded by position. Objects are not owned: the
 * room keeps the head of a run in a shared entity list, and each object's room pointer tells where
 * the run ends. SetAnimation must find matching tracks before Animate does anything.
 */
#include "level/SceneRoom.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "level/BatchSegmentCache.h"
#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneEntity.h"
#include "level/SceneObject.h"
#include "level/ScenePortal.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "render/BatchSegmentGroup.h"
#include "render/ManualBatchSceneNode.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"
#include "graphics/RenderSettings.h"
#include "zanith/collada/animation/CAnimationFilter.h"
#include "zanith/collada/animation/CAnimationSet.h"

namespace {

// The texture field and the reverb field of the user properties.
constexpr std::int32_t k_textureField = 5;
constexpr std::int32_t k_reverbField = 23;

// A float toward zero as a 32-bit value, saturated (NaN gives 0).
std::int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this limit is 2147483648, the first value too large for the type. Casting such a
    // value would be undefined behaviour, hence the tests before the cast.
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Whether the blend mixes field n (1 to 30).
bool IsBlendedField(std::int32_t n) { return (n >= 1 && n <= 4) || (n >= 14 && n <= 22) || (n >= 24 && n <= 30); }

} // namespace

SceneRoom::SceneRoom(const zanith::scene::ISceneNode::Ptr& node, CustomSceneManager* owner) : BoxedNode(node, owner)
{
}

// Portals are deleted here and not in Release, so a released room still holds them. The property
// record is freed only when the room owns it.
SceneRoom::~SceneRoom()
{
    DropUserProperties();
    for (std::int32_t i = 0; i < m_portalCount; ++i)
        delete m_portals[i];
    m_portalCount = 0;
    delete m_segmentCache;
    m_segmentCache = nullptr;
    m_animationFilter.reset();
    m_animator.reset();
}

void SceneRoom::Init(ManualBatchSceneNode* registry, PhysicsEnvironmentMesh* physics, std::int32_t roomIndex)
{
    BoxedNode::Init(registry);
    if (registry) {
        // Dynamic objects batched with the room draw through its group.
        for (zanith::scene::ISceneNode* node : m_dynamicNodes)
            if (const SceneObject::UserData* data = SceneObject::UserData::Of(node);
                data && (data->m_flags & k_batchedDynamicGameData))
                if (BatchSegmentGroup* group = registry->ClaimGroup(node, nullptr))
                    if (m_group)
                        m_group->AddChild(group);

        // The groups that make the room's level collision, read by the
        // physics side now; they stay with the registry.
        std::vector<const BatchSegmentGroup*> collision;
        // A multi-room object gets null here and depends on the col_ search below, which runs only
        // for room index -1.
        if (zanith::scene::ISceneNode* mesh = FindCollisionMesh())
            if (const BatchSegmentGroup* group = registry->FindGroup(mesh))
                collision.push_back(group);
        if (roomIndex == -1 && m_node)
            CollectCollisionMeshes(m_node.get(), registry, collision);
        if (physics)
            for (const BatchSegmentGroup* group : collision)
                physics->AddSegmentTree(registry->GetBatchMesh(), group, -1, roomIndex);
        RemoveNoRenderGroups(registry);
    }
    // The visibility pass keeps the room's visible batch segments between
    // refills only when the cache interval asks for it.
    if (RenderSettings::s_segmentCacheInterval != 0 && !m_segmentCache)
        m_segmentCache = new BatchSegmentCache();
}

// Looks only at direct children, of the node named like "hall_PIVOT" for a room "hall", or of the
// room's own node when there is no such pivot. The first mesh in child order wins. A room without
// one is logged and gets null, which Init accepts.
zanith::scene::ISceneNode* SceneRoom::FindCollisionMesh() const
{
    if (IsMultiRoom() || !m_node)
        return nullptr;
    const std::string pivotName = std::string(GetName()) + "_PIVOT";
    zanith::scene::ISceneNode::Ptr pivot = m_node->getSceneNodeFromName(pivotName.c_str());
    if (!pivot)
        pivot = m_node;
    for (zanith::scene::ISceneNode& child : pivot->getChildren())
        if (child.getType() == scenenodekinds::kTypeMesh)
            return &child;
    AKLogger::LogGeneral("ERROR: Can't find a collision mesh for %s\n", GetName());
    return nullptr;
}

void SceneRoom::CollectCollisionMeshes(zanith::scene::ISceneNode* node, ManualBatchSceneNode* registry,
                                       std::vector<const BatchSegmentGroup*>& collision)
{
    const char* name = node->getName() ? node->getName() : "";
    // The tag counts anywhere in the name and drops the whole subtree, so a col_ node below an HD
    // node is never collected.
    if (std::strstr(name, "HD"))
        return;
    if (std::strncmp(name, "col_", 4) == 0) {
        if (HasHDDescendant(node)) {
            AKLogger::LogGeneral("WARNING: %s has child with \"HD\" tag, collision will be ignored\n", name);
        } else if (BatchSegmentGroup* group = registry->FindGroup(node)) {
            collision.push_back(group);
        } else {
            AKLogger::LogGeneral("ERROR: A collision mesh has no mesh: %s\n", name);
        }
        // A col_ node ends the descent whether or not it gave a group, so col_ nodes nested under
        // it are not collected separately.
        return;
    }
    for (zanith::scene::ISceneNode& child : node->getChildren())
        CollectCollisionMeshes(&child, registry, collision);
}

bool SceneRoom::HasHDDescendant(const zanith::scene::ISceneNode* node)
{
    for (const zanith::scene::ISceneNode& child : node->getChildren()) {
        const char* name = child.getName() ? child.getName() : "";
        // An l0_ child is passed over with its subtree before the HD test. A col_ node whose child
        // is "l0_wall_HD" therefore keeps its collision, while a child "wall_HD" makes the caller
        // ignore it.
        if (std::strncmp(name, "l0_", 3) == 0)
            continue;
        if (std::strstr(name, "HD") || HasHDDescendant(&child))
            return true;
    }
    return false;
}

void SceneRoom::Release()
{
    BoxedNode::Release();
    // The qualified call runs the base release itself, even if a portal class overrides it.
    for (std::int32_t i = 0; i < m_portalCount; ++i)
        m_portals[i]->BoxedNode::Release();
}

// On false the room has not stored the portal, so the caller still has to dispose of it. On true
// the room's destructor deletes it.
bool SceneRoom::AddPortal(ScenePortal* portal)
{
    if (!portal)
        return false;
    if (m_portalCount >= k_maxPortals) {
        AKLogger::LogGeneral("ERROR: %s exceeds the limit of %i portals\n", GetName(), k_maxPortals);
        return false;
    }
    // This limit only logs; the portal is still stored and the answer is true.
    if (!portal->IsBypass() && m_portalCount >= k_maxPurePortals)
        AKLogger::LogGeneral("ERROR: %s exceeds the limit of %i pure portals\n", GetName(), k_maxPurePortals);
    m_portals[m_portalCount++] = portal;
    return true;
}

// Takes four bytes for each ordinary portal in list order, so portals must be added in the same
// order as when the data was written. When the stream runs short it answers false, and masks read
// before that point stay changed.
bool SceneRoom::ReadPortalData(DataStream& stream)
{
    for (std::int32_t i = 0; i < m_portalCount; ++i) {
        if (m_portals[i]->IsBypass())
            continue;
        if (stream.GetSize() - stream.Tell() < 4)
            return false;
        m_portals[i]->m_visibleMask = static_cast<std::uint32_t>(stream.ReadInt());
    }
    return true;
}

void SceneRoom::WritePortalData(DataStream& stream) const
{
    for (std::int32_t i = 0; i < m_portalCount; ++i)
        if (!m_portals[i]->IsBypass())
            stream.WriteInt(static_cast<std::int32_t>(m_portals[i]->m_visibleMask));
}

// Sums the counts of portals that were not visible. Each mask is stored in its portal along the
// way, ready for WritePortalData.
std::int32_t SceneRoom::ComputePortalData()
{
    std::int32_t hidden = 0;
    for (std::int32_t i = 0; i < m_portalCount; ++i)
        if (m_portals[i] && !m_portals[i]->IsBypass())
            hidden += m_portals[i]->ComputeVisibleMask();
    return hidden;
}

bool SceneRoom::ArePortalsMutuallyVisible(SceneRoom* /*room*/, ScenePortal* /*a*/, ScenePortal* /*b*/) { return true; }

void SceneRoom::AddObject(SceneEntity* object)
{
    if (!object)
        return;
    // Leaving the old room must come before the pointer changes, because RemoveObject ignores an
    // object whose room pointer is not its own. Adding an object to the room it is already in also
    // goes through this.
    if (SceneRoom* previous = object->GetEntityRoom())
        previous->RemoveObject(object);
    object->SetEntityRoom(this);
    if (!m_firstObject) {
        m_firstObject = object;
        return;
    }
    // Moved within the list (its place in the list's condition caches stays).
    m_firstObject->PlaceBehind(object);
}

// Keeps the room's objects in one unbroken run. An inner object is moved out to the list's end;
// the head can stay where it is, as the run then simply starts at the next object, or becomes
// empty if that one belongs elsewhere.
void SceneRoom::RemoveObject(SceneEntity* object)
{
    if (!object || object->GetEntityRoom() != this)
        return;
    if (object != m_firstObject) {
        object->MoveToListEnd();
    } else {
        SceneEntity* next = object->GetNextEntity();
        m_firstObject = next && next->GetEntityRoom() == this ? next : nullptr;
    }
    object->SetEntityRoom(nullptr);
}

void SceneRoom::DropUserProperties()
{
    if (m_ownsUserProperties)
        delete m_userProperties;
    m_userProperties = nullptr;
    m_ownsUserProperties = false;
}

// The record is borrowed, so the caller must keep it alive while the room uses it. Passing the
// record already held frees nothing and only clears the ownership flag.
void SceneRoom::SetUserProperties(Structs::RoomDescriptor* record)
{
    if (record != m_userProperties)
        DropUserProperties();
    m_userProperties = record;
    m_ownsUserProperties = false;
}

// Takes over the record, which must come from new, and fills its unset fields from the defaults.
// The reverb field is left as it is, even when unset. The texture field uses -1 as its unset mark,
// and only a texture set by the record itself is preloaded here.
void SceneRoom::SetOwnedUserProperties(Structs::RoomDescriptor* record, const Structs::RoomDescriptor* defaults)
{
    if (record != m_userProperties)
        DropUserProperties();
    m_userProperties = record;
    m_ownsUserProperties = record != nullptr;
    if (!record)
        return;
    for (std::int32_t n = 1; n <= Structs::RoomDescriptor::kFieldCount; ++n) {
        std::int32_t& field = record->fields[n - 1];
        if (n == k_reverbField)
            continue;
        if (n == k_textureField) {
            if (field == -1) {
                if (defaults)
                    field = defaults->fields[n - 1];
            } else if (m_owner) {
                m_owner->PreloadTexture(field);
            }
            continue;
        }
        if (field == k_unsetField && defaults)
            field = defaults->fields[n - 1];
    }
}

void SceneRoom::BlendUserProperties(Structs::RoomDescriptor* out, const Structs::RoomDescriptor* a,
                                    const Structs::RoomDescriptor* b, float t)
{
    if (!out || !a || !b)
        return;
    // The weight runs backwards: t = 1 gives a and t = 0 gives b, smoothed at both ends. For t =
    // 0.25, s is 0.75 and w is 0.84375, so fields 0 in a and 100 in b blend to 84. Fields that are
    // not blended, apart from the texture, keep what out already held.
    const float s = 1.0f - t;
    const float w = s * s * (3.0f - 2.0f * s);
    for (std::int32_t n = 1; n <= Structs::RoomDescriptor::kFieldCount; ++n) {
        if (!IsBlendedField(n))
            continue;
        const std::int32_t from = a->fields[n - 1];
        // The difference of two 32-bit values can need 33 bits, so it is taken in 64.
        const std::int64_t span = static_cast<std::int64_t>(b->fields[n - 1]) - from;
        out->fields[n - 1] = TruncateToInt(static_cast<float>(from) + w * static_cast<float>(span));
    }
    // A texture cannot be mixed, so it switches at the middle; at exactly t = 0.5 it is still b's.
    out->fields[k_textureField - 1] = t > s ? a->fields[k_textureField - 1] : b->fields[k_textureField - 1];
}

// The part of the room's name between its first two underscores picks the tracks: "room_12_north"
// gives the marker "_12". Without a match no filter is kept, and Animate then does nothing.
void SceneRoom::SetAnimation(const boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator>& animator)
{
    m_animator = animator;
    m_animationFilter = nullptr;
    const auto& cookie = animator ? animator->getTargets() : nullptr;
    if (!cookie || !cookie->getAnimationSet())
        return;
    const std::string name = GetName();
    const std::size_t first = name.find('_');
    std::string token;
    if (first != std::string::npos) {
        const std::size_t second = name.find('_', first + 1);
        token = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    const std::string marker = "_" + token;
    boost::intrusive_ptr<zanith::collada::CAnimationFilterBase> filter(
        new zanith::collada::detail::CAnimationFilter<>(cookie.get()));
    filter->disableAll();
    const zanith::collada::CAnimationSet& set = *cookie->getAnimationSet();
    for (std::uint32_t track = 0; track < filter->getTrackCount(); ++track) {
        const char* text = set.getTrackTarget(track).string(0);
        const std::string trackName = text ? text : "";
        // The marker must end at an underscore or at the end of the name. In "room_120_12" the
        // first "_12" is followed by 0 and rejected, so the search goes on and accepts the second.
        for (std::size_t at = trackName.find(marker); at != std::string::npos;
             at = trackName.find(marker, at + 1)) {
            const std::size_t after = at + marker.size();
            if (after == trackName.size() || trackName[after] == '_') {
                filter->enable(track);
                break;
            }
        }
    }
    if (!filter->isEmpty())
        m_animationFilter = filter;
}

void SceneRoom::Animate(zanith::scene::ISceneNode* animationRoot, std::uint32_t time)
{
    if (!m_animator || !m_animationFilter)
        return;
    zanith::collada::CAnimationTreeCookie* cookie = m_animator->getTargets().get();
    if (!cookie)
        return;
    // The filter sits on the animator's cookie only during this call. Clearing it and marking the
    // targets dirty again keeps later users of the cookie from being limited to this room's
    // tracks.
    cookie->Filter = m_animationFilter;
    cookie->TargetsDirty = 1;
    m_animator->animateNode(animationRoot, time);
    cookie->Filter = nullptr;
    cookie->TargetsDirty = 1;
}

// Where portal boxes overlap, the portal added first wins.
ScenePortal* SceneRoom::FindPortalAt(const zanith::core::vector3df& point) const
{
    for (std::int32_t i = 0; i < m_portalCount; ++i)
        if (!m_portals[i]->IsBypass() && m_portals[i]->m_box.isPointInside(point))
            return m_portals[i];
    return nullptr;
}

// On equal distances the earlier portal stays. Without ordinary portals the result is null and
// distanceSq is left untouched.
ScenePortal* SceneRoom::FindNearestPortal(const zanith::core::vector3df& point, float* distanceSq) const
{
    ScenePortal* nearest = nullptr;
    float best = 0.0f;
    for (std::int32_t i = 0; i < m_portalCount; ++i) {
        ScenePortal* portal = m_portals[i];
        if (portal->IsBypass())
            continue;
        const float d = portal->GetDistanceSq(point);
        if (!nearest || d < best) {
            nearest = portal;
            best = d;
        }
    }
    if (nearest && distanceSq)
        *distanceSq = best;
    return nearest;
}

// Depth 0 tests only the rooms directly behind the portals, bypass ones included; depth 2 reaches
// rooms three portals away. Visited rooms are not remembered, so depth alone ends the walk around
// loops, and the cost multiplies with each level.
bool SceneRoom::IsRoomWithin(const SceneRoom* target, std::int32_t depth) const
{
    for (std::int32_t i = 0; i < m_portalCount; ++i) {
        const SceneRoom* far = m_portals[i]->m_farRoom;
        if (far == target)
            return true;
        if (depth >= 1 && far && far->IsRoomWithin(target, depth - 1))
            return true;
    }
    return false;
}
