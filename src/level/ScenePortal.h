#pragma once

#include <cstdint>

#include "level/BoxedNode.h"
#include "level/SPortalViewFrustum.h"
#include "zanith/core/vector3d.h"
#include "zanith/scene/SViewFrustum.h"

class SceneEntity;
class SceneRayCaster;
class SceneRoom;
class World;

// A doorway from one room into another: a vertical rectangle (four corners
// and a unit normal along x or z) with a box that covers the doorway on both
// sides, the room it leads into, its twin in that room, the visibility mask
// of the room file, an open flag, the game objects standing in its zone and
// the eased occlusion of its centre. The two portals of a portal node share
// the node.
class ScenePortal : public BoxedNode
{
public:
    static constexpr std::int32_t k_maxObjects = 32;
    // The occlusion tests again on every this many calls of all portals.
    static constexpr std::uint32_t k_occlusionTestPeriod = 8;

    // Rectangle and normal from the node's box: in the plane z = centre z
    // when the box is wider in x than in z, else in the plane x = centre x.
    ScenePortal(const zanith::scene::ISceneNode::Ptr& node, SceneRoom* farRoom, CustomSceneManager* owner);

    virtual bool IsBypass() const { return false; }
    // What the game-object manager's drawing walk asks of a portal over the
    // engine's view frustum: the clip below applied to its near, left and
    // right planes. Null when nothing is seen through the portal, the frustum
    // itself when the portal does not narrow it, else the portal's own copy
    // with narrowed side planes (each clip of this portal overwrites it).
    virtual const zanith::scene::SViewFrustum* ClipFrustum(const zanith::scene::SViewFrustum* frustum,
                                                           std::int32_t stamp);
    // The portal walk's clip, seen from the owner's active camera: null when
    // nothing of the far room can be seen through the portal, the frustum
    // itself when the portal does not narrow it, else the shared result
    // buffer holding the narrowed frustum (each clip overwrites it). Only
    // the left and right planes are ever narrowed.
    virtual const SPortalViewFrustum* ClipFrustum(const SPortalViewFrustum* frustum);
    // The result buffer of every clip; reset with the scene.
    static inline SPortalViewFrustum s_intersectedViewFrustum;

    // Orients the pair (each normal into its portal's far room), gives both
    // the box of the doorway on both sides and links them as twins; a pair
    // that cannot be oriented is left as constructed, without twins.
    static void LinkTwins(ScenePortal* first, ScenePortal* second);
    // The box of both portals' corners, padded 75 along the normal's axis
    // and 25 across it (y unpadded); links the twin.
    void ComputeBoxWithTwin(ScenePortal* twin);
    // Walks point along dir by step (up to distance) until it is in a room;
    // that room when it is A or B and the walk does not cross into the other
    // one of the pair, else null. The point is moved in place.
    SceneRoom* ProbeRoomAlong(zanith::core::vector3df& point, const zanith::core::vector3df& dir, float step,
                              float distance, SceneRoom* a, SceneRoom* b) const;
    // The one of A and B whose box centre lies ahead along dir while the
    // other lies behind; null otherwise.
    static SceneRoom* PickRoomInDirection(const zanith::core::vector3df& point, const zanith::core::vector3df& dir,
                                          SceneRoom* a, SceneRoom* b);

    // Open or close this portal and its twins, following twin links until a
    // portal already in the new state, or a missing twin.
    void Open();
    void Close();

    // The portal's zone: at most 32 objects; one more is refused with a line.
    void AddObject(SceneEntity* object);
    void RemoveObject(SceneEntity* object);
    SceneEntity* const* GetObjects() const { return m_objects; }
    std::int32_t GetObjectCount() const { return m_objectCount; }

    // Stores the mask of the far room's ordinary portals (bit k for portal k
    // below 32) seen through this one, leaving out those that lead back;
    // answers how many were not visible.
    virtual std::int32_t ComputeVisibleMask();

    // ---- Queries.
    zanith::core::vector3df GetCenter() const { return (m_corners[0] + m_corners[2]) * 0.5f; }
    // Moves the rectangle (not the box) so that its centre is at the point.
    void MoveCenterTo(const zanith::core::vector3df& point);
    // The squared horizontal distance from the point to the bottom edge.
    float GetDistanceSq(const zanith::core::vector3df& point) const;
    // Whether the active camera is not on the far room's side.
    bool IsCameraOnNearSide() const;
    // Whether the segment touches the portal's box and ends on the far side.
    bool IsCrossedBySegment(const zanith::core::vector3df& p0, const zanith::core::vector3df& p1) const;
    // The segment against the rectangle's two triangles: the hit, its
    // squared distance from p0 and the triangle hit (nine floats).
    bool IntersectSegment(const zanith::core::vector3df& p0, const zanith::core::vector3df& p1,
                          zanith::core::vector3df& hit, float& distanceSq, float triangle[9]) const;
    // The eased visibility (0 to 1) of the centre seen from the eye; a new
    // test on every eighth call of all portals, against the last occluder,
    // then through the world's ray cast (none without a world).
    float UpdateOcclusion(const zanith::core::vector3df& eye, SceneRayCaster* world);
    // The call counter that all portals share; reset with the scene.
    static void ResetOcclusionCounter() { s_occlusionCalls = 0; }

    SceneRoom* m_farRoom;
    ScenePortal* m_twin = nullptr;
    std::uint32_t m_visibleMask = 0xFFFFFFFFu;
    bool m_inTraversal = false;
    zanith::core::vector3df m_corners[4];
    zanith::core::vector3df m_normal{0, 0, 1};
    bool m_open = true;
    SceneEntity* m_objects[k_maxObjects] = {};
    std::int32_t m_objectCount = 0;
    float m_occlusion = 0.0f;
    float m_occlusionTarget = 0.0f;
    float m_occluder[9] = {};

protected:
    // A portal without node (the bypass portal).
    ScenePortal(SceneRoom* farRoom, CustomSceneManager* owner);

private:
    void SetOpen(bool open);
    static inline std::uint32_t s_occlusionCalls = 0;
    zanith::scene::SViewFrustum m_clipped;
};
