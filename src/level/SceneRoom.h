#pragma once

#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/BoxedNode.h"
#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/CAnimationFilterBase.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/core/vector3d.h"

class BatchSegmentCache;
class BatchSegmentGroup;
class DataStream;
class GameObject;
class SceneEntity;
class PhysicsEnvironmentMesh;
class ScenePortal;

namespace Structs {
class RoomDescriptor;
}

// A room of the level: its portals (owned, at most 64; ordinary ones first
// in the room file's order, and only the first 32 can be masked), the run of
// its game objects in the world's object list, the nodes of the dynamic map
// that lie in it, its user properties and the marks of the room walks.
class SceneRoom : public BoxedNode
{
public:
    static constexpr std::int32_t k_maxPortals = 64;
    // Ordinary portals index the bits of the 32-bit masks.
    static constexpr std::int32_t k_maxPurePortals = 32;
    // Game data of dynamic-map nodes batched into the room batch.
    static constexpr std::uint32_t k_batchedDynamicGameData = 0x400;
    // The user-properties word that means "not set".
    static constexpr std::int32_t k_unsetField = 0x0BADF00D;

    SceneRoom(const zanith::scene::ISceneNode::Ptr& node, CustomSceneManager* owner);
    // Deletes an owned user-properties record and every portal.
    ~SceneRoom() override;

    // Claims the room's geometry from the level batch (its own group tree and
    // that of its batched dynamic objects), hands its collision meshes to the
    // physics side (with room index -1 also the "col_" meshes) and keeps
    // never-drawn meshes out of its group.
    virtual void Init(ManualBatchSceneNode* registry, PhysicsEnvironmentMesh* physics, std::int32_t roomIndex);
    using BoxedNode::Init;
    // Releases the node, then the nodes of the portals.
    void Release() override;
    virtual bool IsMultiRoom() const { return false; }

    // ---- Portals.
    // Appends the portal; false, logged, when the room already holds 64
    // (the caller still owns the portal then). An ordinary portal at index 32
    // or later is logged and still added.
    bool AddPortal(ScenePortal* portal);
    ScenePortal* const* GetPortals() const { return m_portals; }
    std::int32_t GetPortalCount() const { return m_portalCount; }

    // ---- Portal data: one mask per ordinary portal, in portal order.
    // False when the stream ran short (the masks not read stay as they were).
    bool ReadPortalData(DataStream& stream);
    void WritePortalData(DataStream& stream) const;
    // The level build's masks: each ordinary portal's mask of the far
    // room's portals seen through it; answers how many were hidden.
    std::int32_t ComputePortalData();
    static bool ArePortalsMutuallyVisible(SceneRoom* room, ScenePortal* a, ScenePortal* b);

    // ---- Objects: the room's run of the world's object list.
    void AddObject(SceneEntity* object);
    void RemoveObject(SceneEntity* object);
    SceneEntity* GetFirstObject() const { return m_firstObject; }
    // Marks the room active (the object that activates it plays no part).
    void SetActive(GameObject* /*by*/ = nullptr) { m_active = true; }
    void SetInactive() { m_active = false; }
    bool IsActive() const { return m_active; }

    // ---- User properties.
    // Refers to the record without owning it.
    void SetUserProperties(Structs::RoomDescriptor* record);
    // Owns the record; its unset fields take the defaults' values (field 5:
    // -1 takes the default, another id is loaded into the texture cache;
    // field 23 is kept as stored).
    void SetOwnedUserProperties(Structs::RoomDescriptor* record, const Structs::RoomDescriptor* defaults);
    Structs::RoomDescriptor* GetUserProperties() const { return m_userProperties; }
    // The smooth blend of a and b by t into out (fields 1-4, 14-22, 24-30;
    // field 5 from the nearer side; the others untouched).
    static void BlendUserProperties(Structs::RoomDescriptor* out, const Structs::RoomDescriptor* a,
                                    const Structs::RoomDescriptor* b, float t);

    // ---- Dynamic map.
    void AddDynamicNode(zanith::scene::ISceneNode* node) { m_dynamicNodes.push_back(node); }
    // The room's part of the dynamic map's animation: the tracks whose names
    // hold "_" and the second "_" token of the room's name, followed by "_"
    // or the end (room "1" leaves the tracks of room "12" alone). No filter
    // when no track matches; the room then animates nothing.
    void SetAnimation(const boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator>& animator);
    // Plays the room's tracks of the shared animator on root at time, the
    // room's filter installed only for that call.
    void Animate(zanith::scene::ISceneNode* animationRoot, std::uint32_t time);

    // ---- Queries.
    // The first ordinary portal whose box holds the point (bounds included).
    ScenePortal* FindPortalAt(const zanith::core::vector3df& point) const;
    // The ordinary portal nearest to the point (the earlier one on a tie);
    // distanceSq is written only when one is found.
    ScenePortal* FindNearestPortal(const zanith::core::vector3df& point, float* distanceSq) const;
    // Whether target is behind a portal of this room (depth 0) or of rooms
    // up to depth portals further.
    bool IsRoomWithin(const SceneRoom* target, std::int32_t depth) const;

    SceneEntity* m_firstObject = nullptr;
    ScenePortal* m_portals[k_maxPortals] = {};
    std::int32_t m_portalCount = 0;
    std::vector<zanith::scene::ISceneNode*> m_dynamicNodes;
    boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> m_animator;
    boost::intrusive_ptr<zanith::collada::CAnimationFilterBase> m_animationFilter;
    Structs::RoomDescriptor* m_userProperties = nullptr;
    bool m_ownsUserProperties = false;
    std::int32_t m_lastVisit = -1;
    std::int32_t m_visibleIndex = -1;
    bool m_active = false;
    BatchSegmentCache* m_segmentCache = nullptr;

    // Whether a child not named "l0_..." holds "HD" in its name or has such
    // a descendant.
    static bool HasHDDescendant(const zanith::scene::ISceneNode* node);

protected:
    // The first mesh child of the room's "<name>_PIVOT" node (of the room's
    // node without one); none for multi-room objects.
    zanith::scene::ISceneNode* FindCollisionMesh() const;
    // The "col_" meshes below node, not looking into "HD" parts.
    void CollectCollisionMeshes(zanith::scene::ISceneNode* node, ManualBatchSceneNode* registry,
                                std::vector<const BatchSegmentGroup*>& collision);

private:
    void DropUserProperties();
};
