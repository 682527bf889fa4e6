/*
 * Cuts the view down to what a room opening lets through, pairs the two portals that share an
 * opening, and answers distance, crossing and occlusion questions about it. A portal is a flat
 * rectangle of four corners with a normal, taken from its box at construction. LinkTwins then
 * probes the rooms on both sides, gives the pair opposite normals and grows both boxes through
 * ComputeBoxWithTwin. The view clip, the near-side test and the segment tests read that normal and
 * box, so their answers follow the linking; ComputeVisibleMask also needs the twin to recognise
 * the ways back.
 */
#include "level/ScenePortal.h"

#include <cmath>

#include "level/CustomSceneManager.h"
#include "level/RoomGeometry.h"
#include "level/SceneRoom.h"
#include "level/SceneEntity.h"
#include "resources/AKLogger.h"
#include "level/SceneRayCaster.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/ICameraSceneNode.h"

using zanith::core::vector3df;

namespace {

// The rectangle of a portal box: in the plane z = centre z when the box is
// wider in x than in z, else in the plane x = centre x.
void RectangleOfBox(const zanith::core::aabbox3df& box, vector3df corners[4], vector3df& normal)
{
    // The corner order is a rule for the rest of the code: 0 and 3 are the bottom edge, 1 and 2
    // the top, going round the rectangle. GetDistanceSq measures to the edge 0-3 and
    // IntersectSegment splits along the diagonal 0-2. A box 200 wide in x and 20 in z lies in the
    // z plane; equal widths take the x plane. The sign of the normal is provisional until
    // LinkTwins.
    const vector3df& lo = box.MinEdge;
    const vector3df& hi = box.MaxEdge;
    const vector3df c = box.getCenter();
    if (hi.X - lo.X > hi.Z - lo.Z) {
        corners[0] = {lo.X, lo.Y, c.Z};
        corners[1] = {lo.X, hi.Y, c.Z};
        corners[2] = {hi.X, hi.Y, c.Z};
        corners[3] = {hi.X, lo.Y, c.Z};
        normal = {0, 0, 1};
    } else {
        corners[0] = {c.X, lo.Y, lo.Z};
        corners[1] = {c.X, hi.Y, lo.Z};
        corners[2] = {c.X, hi.Y, hi.Z};
        corners[3] = {c.X, lo.Y, hi.Z};
        normal = {1, 0, 0};
    }
}

// The probes of the pairing: from 50 units out (which side) and from 150
// (which room), in steps of 100 over 400 units.
constexpr float k_sideProbeStart = 50.0f;
constexpr float k_roomProbeStart = 150.0f;
constexpr float k_probeStep = 100.0f;
// Four steps of 100 use up the distance, so one probe looks at no more than five points: from a
// start 50 out they lie at 50, 150, 250, 350 and 450.
constexpr float k_probeDistance = 400.0f;
// The padding of a linked pair's box along its normal's axis and across it.
constexpr float k_padAlong = 75.0f;
constexpr float k_padAcross = 25.0f;

} // namespace

ScenePortal::ScenePortal(const zanith::scene::ISceneNode::Ptr& node, SceneRoom* farRoom, CustomSceneManager* owner)
    : BoxedNode(node, owner), m_farRoom(farRoom)
{
    // Needs m_box from the base constructor, and works on that box before any padding by
    // ComputeBoxWithTwin.
    RectangleOfBox(m_box, m_corners, m_normal);
}

ScenePortal::ScenePortal(SceneRoom* farRoom, CustomSceneManager* owner) : ScenePortal(nullptr, farRoom, owner) {}

// The engine frustum goes through the portal walk's clip by its near, left
// and right planes, the only ones a portal narrows; the others stay.
const zanith::scene::SViewFrustum* ScenePortal::ClipFrustum(const zanith::scene::SViewFrustum* frustum,
                                                            std::int32_t /*stamp*/)
{
    using zanith::scene::SViewFrustum;
    if (!frustum)
        return nullptr;
    SPortalViewFrustum walk;
    walk.planes[SPortalViewFrustum::k_near] = frustum->planes[SViewFrustum::VF_NEAR_PLANE];
    walk.planes[SPortalViewFrustum::k_left] = frustum->planes[SViewFrustum::VF_LEFT_PLANE];
    walk.planes[SPortalViewFrustum::k_right] = frustum->planes[SViewFrustum::VF_RIGHT_PLANE];
    const SPortalViewFrustum* clipped = ClipFrustum(&walk);
    if (!clipped)
        return nullptr;
    // The same pointer back means nothing was narrowed, so the caller's frustum goes on without a
    // copy.
    if (clipped == &walk)
        return frustum;
    // The whole frustum is copied first so that the planes the clip does not touch keep their
    // values. The result lives in this portal and holds until its next narrowing call.
    m_clipped = *frustum;
    m_clipped.planes[SViewFrustum::VF_LEFT_PLANE] = clipped->planes[SPortalViewFrustum::k_left];
    m_clipped.planes[SViewFrustum::VF_RIGHT_PLANE] = clipped->planes[SPortalViewFrustum::k_right];
    return &m_clipped;
}

namespace {

// Corner codes of the clip: behind the near plane (with the side planes it
// is also out of), else out of the left or the right plane, else inside.
constexpr std::uint32_t k_outLeft = 1;
constexpr std::uint32_t k_inside = 2;
constexpr std::uint32_t k_outRight = 4;
// The side bits are added to this one: a corner behind the near plane and out of the left plane
// gets 8 + 16 = 24.
constexpr std::uint32_t k_behind = 8;
constexpr std::uint32_t k_behindLeft = 16;
constexpr std::uint32_t k_behindRight = 32;
constexpr std::uint32_t k_behindAny = k_behind | k_behindLeft | k_behindRight;
// The view looks almost straight up or down: the portal's sides say nothing.
constexpr float k_steepNearNormal = 0.95f;
// The second point of a new side plane: the corner moved this far in y.
constexpr float k_sidePlaneRise = 10.0f;

bool IsOut(const zanith::core::plane3df& plane, const vector3df& p)
{
    // Plane normals point out of the view, so a positive distance is outside. A point on the
    // plane, or within the epsilon beyond it, still counts as inside.
    return plane.Normal.dotProduct(p) + plane.D > SPortalViewFrustum::k_epsilon;
}

bool IsInsideInclusive(const zanith::core::aabbox3df& box, const vector3df& p)
{
    return p.X >= box.MinEdge.X && p.X <= box.MaxEdge.X && p.Y >= box.MinEdge.Y && p.Y <= box.MaxEdge.Y &&
           p.Z >= box.MinEdge.Z && p.Z <= box.MaxEdge.Z;
}

} // namespace

// Returns null when nothing shows through the portal, the given pointer when the view cannot be
// narrowed, and otherwise s_intersectedViewFrustum with a new left or right plane. That buffer is
// overwritten by a later narrowing call, so a caller that needs the planes longer must copy them.
const SPortalViewFrustum* ScenePortal::ClipFrustum(const SPortalViewFrustum* frustum)
{
    zanith::scene::ICameraSceneNode* camera = m_owner ? m_owner->getActiveCamera() : nullptr;
    if (!frustum || !camera)
        return frustum;
    const vector3df eye = camera->getAbsolutePosition();
    // From within the padded box the eye may already be past the rectangle, where the facing test
    // below would drop the portal in the middle of a crossing.
    if (IsInsideInclusive(m_box, eye))
        return frustum;

    // The range follows the level's current far distance, so that one level
    // never keeps another's.
    const vector3df c = GetCenter();
    const float range = m_owner->GetFarDistance();
    const float dx = eye.X - c.X;
    const float dz = eye.Z - c.Z;
    // Distance is taken in x and z alone; height does not count against the range.
    if (dx * dx + dz * dz > range * range)
        return nullptr;

    const zanith::core::plane3df& nearPlane = frustum->planes[SPortalViewFrustum::k_near];
    const zanith::core::plane3df& leftPlane = frustum->planes[SPortalViewFrustum::k_left];
    const zanith::core::plane3df& rightPlane = frustum->planes[SPortalViewFrustum::k_right];
    // The view-projection product is made at the first corner inside the
    // view: a portal wholly outside it, the common case, needs none.
    zanith::core::CMatrix4 viewProjection(zanith::core::CMatrix4::EM4CONST_NOTHING);
    std::uint32_t codes[4];
    float screenX[4] = {};
    std::int32_t firstInside = -1;
    for (std::int32_t k = 0; k < 4; ++k) {
        const vector3df& p = m_corners[k];
        std::uint32_t code;
        // The near plane is tested first because a corner behind it has no usable screen position.
        // Its side bits are kept apart, as they only tell which way the rectangle runs on past the
        // near plane.
        if (IsOut(nearPlane, p)) {
            code = k_behind;
            if (IsOut(leftPlane, p))
                code |= k_behindLeft;
            if (IsOut(rightPlane, p))
                code |= k_behindRight;
        } else if (IsOut(leftPlane, p)) {
            code = k_outLeft;
        } else if (IsOut(rightPlane, p)) {
            code = k_outRight;
        } else {
            code = k_inside;
            // firstInside is set only after the projection below, so the product is made for the
            // first inside corner and reused for the later ones.
            if (firstInside < 0)
                viewProjection = camera->getProjectionMatrix() * camera->getViewMatrix();
            const float* m = viewProjection.pointer();
            // Only x and w of the projected corner are worked out, since the picks below compare
            // nothing but horizontal screen positions.
            const float x = p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12];
            const float w = p.X * m[3] + p.Y * m[7] + p.Z * m[11] + m[15];
            screenX[k] = x / w;
            if (firstInside < 0)
                firstInside = k;
        }
        codes[k] = code;
    }
    const std::uint32_t all = codes[0] | codes[1] | codes[2] | codes[3];
    const std::uint32_t side = all & ~k_behindAny;
    // With the behind bits masked off, zero means that all four corners are behind the near plane.
    if (side == 0)
        return nullptr;
    // The normal points into the far room: a portal is seen only from its
    // own room's side.
    if (!(all & k_behindAny) && dx * m_normal.X + dz * m_normal.Z > 0.0f)
        return nullptr;
    // Every corner in front is out on the left, so the portal can show only if it crosses the view
    // on its way behind the near plane to the right. Codes 1, 1, 40, 40 give all = 41 and side = 1
    // with the behind-right bit set: the view is kept whole. Codes 1, 1, 1, 1 give null.
    if (side == k_outLeft)
        return (all & k_behindRight) ? frustum : nullptr;
    if (side == k_outRight)
        return (all & k_behindLeft) ? frustum : nullptr;

    // Collects the sides on which the rectangle runs past the view. The plane on such a side is
    // already the tighter limit and stays; only a side missing here gets a new plane.
    std::uint32_t sides = side & (k_outLeft | k_outRight);
    if (all & k_behindLeft)
        sides |= k_outLeft;
    if (all & k_behindRight)
        sides |= k_outRight;
    if (sides == (k_outLeft | k_outRight))
        return frustum;
    // For a unit normal this means within about 18 degrees of the vertical.
    if (std::fabs(nearPlane.Normal.Y) > k_steepNearNormal)
        return frustum;

    s_intersectedViewFrustum = *frustum;
    if (firstInside < 0)
        return &s_intersectedViewFrustum;
    // The leftmost inside corner bounds the opening on the left. The eye, the corner and a point
    // straight above it span an upright plane, so the limit holds at any height.
    if (!(sides & k_outLeft)) {
        std::int32_t pick = firstInside;
        for (std::int32_t k = firstInside + 1; k < 4; ++k)
            if (codes[k] == k_inside && screenX[k] < screenX[pick])
                pick = k;
        const vector3df& corner = m_corners[pick];
        MakePlaneFromPoints(s_intersectedViewFrustum.planes[SPortalViewFrustum::k_left], eye,
                            corner + vector3df(0, k_sidePlaneRise, 0), corner);
    }
    if (!(sides & k_outRight)) {
        std::int32_t pick = firstInside;
        for (std::int32_t k = firstInside + 1; k < 4; ++k)
            if (codes[k] == k_inside && screenX[k] > screenX[pick])
                pick = k;
        const vector3df& corner = m_corners[pick];
        // The helper point lies below the corner here, not above as on the left: this reverses the
        // winding of the three points, so the two planes face opposite ways.
        MakePlaneFromPoints(s_intersectedViewFrustum.planes[SPortalViewFrustum::k_right], eye,
                            corner - vector3df(0, k_sidePlaneRise, 0), corner);
    }
    return &s_intersectedViewFrustum;
}

// Bit k of the mask stands for portal k of the far room. Bypass portals and ways back are skipped,
// neither marked nor counted as hidden. If portal 0 is visible, 1 hidden and 2 leads back, the
// mask is 1 and the result is 1. A visible portal past k_maxPurePortals gets no bit, which also
// keeps the shift in range.
std::int32_t ScenePortal::ComputeVisibleMask()
{
    std::uint32_t mask = 0;
    std::int32_t hidden = 0;
    SceneRoom* far = m_farRoom;
    // The portals of the far room that lead back where this one comes from.
    const SceneRoom* back = m_twin ? m_twin->m_farRoom : nullptr;
    for (std::int32_t k = 0; far && k < far->GetPortalCount(); ++k) {
        ScenePortal* next = far->GetPortals()[k];
        if (!next || next->IsBypass() || (back && next->m_farRoom == back))
            continue;
        if (!SceneRoom::ArePortalsMutuallyVisible(far, this, next))
            ++hidden;
        else if (k < SceneRoom::k_maxPurePortals)
            mask |= 1u << k;
    }
    m_visibleMask = mask;
    return hidden;
}

// On success the normal of first points towards b, the room it leads to, and that of second
// towards a. The direction n is flipped along with each new attempt, so that when a room r is
// found, n is the direction it was found in.
void ScenePortal::LinkTwins(ScenePortal* first, ScenePortal* second)
{
    SceneRoom* a = second->m_farRoom;
    SceneRoom* b = first->m_farRoom;
    const vector3df c0 = first->GetCenter();
    vector3df p = c0;
    vector3df n = first->m_normal;
    if (first->m_owner)
        first->m_owner->SnapToRoomMapGrid(p, n);
    first->MoveCenterTo(p);
    second->MoveCenterTo(p);

    // Which side: negate when only the other side leads anywhere.
    vector3df q = p + n * k_sideProbeStart;
    if (!first->ProbeRoomAlong(q, n, k_probeStep, k_probeDistance, a, b)) {
        n = -n;
        // ProbeRoomAlong moves q as it walks, so each probe needs a fresh start point.
        q = p + n * k_sideProbeStart;
        if (!first->ProbeRoomAlong(q, n, k_probeStep, k_probeDistance, a, b))
            n = -n;
    }
    // The room in front.
    q = p + n * k_roomProbeStart;
    SceneRoom* r = first->ProbeRoomAlong(q, n, k_probeStep, k_probeDistance, a, b);
    if (!r) {
        n = -n;
        q = p + n * k_roomProbeStart;
        r = first->ProbeRoomAlong(q, n, k_probeStep, k_probeDistance, a, b);
    }
    if (!r) {
        // Undoes the flip of the last probe, then lets the centres of the two room boxes decide
        // instead of the room lookup.
        n = -n;
        r = PickRoomInDirection(p, n, a, b);
    }
    if (!r) {
        n = -n;
        r = PickRoomInDirection(p, n, a, b);
    }
    if (!r) {
        // Left as constructed, without twins.
        first->MoveCenterTo(c0);
        // Both portals end on the centre that first had, so the second does not return to an
        // earlier centre of its own.
        second->MoveCenterTo(c0);
        return;
    }
    ScenePortal* s;
    // Here n points into r. The portal kept in s is the one whose normal points the other way, to
    // the side not yet confirmed.
    if (r == b) {
        first->m_normal = n;
        second->m_normal = -n;
        s = second;
    } else {
        first->m_normal = -n;
        second->m_normal = n;
        s = first;
    }
    // A free side is walked out, so that the box reaches into open space.
    q = p + s->m_normal * k_sideProbeStart;
    // When the walk meets no room at all, q ends 450 out and s is sent to 400 out. The boxes built
    // next enclose both rectangles, so they span the gap: 400 plus 75 of padding at each end, 550
    // deep.
    if (!first->ProbeRoomAlong(q, s->m_normal, k_probeStep, k_probeDistance, a, b))
        s->MoveCenterTo(q - s->m_normal * k_sideProbeStart);
    first->ComputeBoxWithTwin(second);
    second->ComputeBoxWithTwin(first);
    // Must follow the box building: MoveCenterTo shifts only the corners, so the boxes keep the
    // extent reached by the probing.
    first->MoveCenterTo(c0);
    second->MoveCenterTo(c0);
}

// Both portals' corners must be in place before this runs. The box restarts from one corner, so an
// earlier extent is dropped and repeated calls do not pile up padding. A rectangle from x 0 to 100
// at z 0, with its twin in the same place, gives x -25 to 125 and z -75 to 75; the height is not
// padded.
void ScenePortal::ComputeBoxWithTwin(ScenePortal* twin)
{
    m_twin = twin;
    m_box.reset(m_corners[0]);
    for (int i = 1; i < 4; ++i)
        m_box.addInternalPoint(m_corners[i]);
    for (const vector3df& corner : twin->m_corners)
        m_box.addInternalPoint(corner);
    const bool alongX = std::abs(m_normal.X) > std::abs(m_normal.Z);
    const float padX = alongX ? k_padAlong : k_padAcross;
    const float padZ = alongX ? k_padAcross : k_padAlong;
    m_box.MinEdge.X -= padX;
    m_box.MaxEdge.X += padX;
    m_box.MinEdge.Z -= padZ;
    m_box.MaxEdge.Z += padZ;
}

// Finds which of a and b lies along dir, and leaves point where the walk stopped. Both loops share
// one distance budget. Finding nothing, then b, then nothing gives b; finding b and then a gives
// null, because a line that runs from one room into the other does not tell the sides apart.
SceneRoom* ScenePortal::ProbeRoomAlong(vector3df& point, const vector3df& dir, float step, float distance,
                                       SceneRoom* a, SceneRoom* b) const
{
    if (!m_owner)
        return nullptr;
    float travelled = 0.0f;
    SceneRoom* r = m_owner->GetRoomAt(point, false);
    while (!r && travelled < distance) {
        point += dir * step;
        travelled += step;
        r = m_owner->GetRoomAt(point, false);
    }
    if (!r || (r != a && r != b))
        return nullptr;
    SceneRoom* other = r == a ? b : a;
    while (travelled < distance) {
        point += dir * step;
        travelled += step;
        SceneRoom* here = m_owner->GetRoomAt(point, false);
        if (here != r)
            return here == other ? nullptr : r;
    }
    return r;
}

// Answers only when the box centres lie on opposite sides of the point along dir: da = 30 and db =
// -20 give a. Two centres on the same side, or one exactly level with the point, give null.
SceneRoom* ScenePortal::PickRoomInDirection(const vector3df& point, const vector3df& dir, SceneRoom* a, SceneRoom* b)
{
    if (!a || !b)
        return nullptr;
    const float da = dir.dotProduct(a->m_box.getCenter() - point);
    const float db = dir.dotProduct(b->m_box.getCenter() - point);
    if (da * db >= 0.0f)
        return nullptr;
    return da > 0.0f ? a : b;
}

void ScenePortal::SetOpen(bool open)
{
    m_open = open;
    // Twins refer to each other, so the walk needs an end: this portal is set first, and the loop
    // stops at the first one already in the wanted state.
    for (ScenePortal* p = m_twin; p && p->m_open != open; p = p->m_twin)
        p->m_open = open;
}

void ScenePortal::Open() { SetOpen(true); }

void ScenePortal::Close() { SetOpen(false); }

void ScenePortal::AddObject(SceneEntity* object)
{
    if (!object)
        return;
    // Leaving the previous portal comes first, even when it is this one, so adding an object again
    // does not list it twice. It also means that an object refused by a full list is no longer
    // held by its old portal.
    if (ScenePortal* previous = object->GetEntityPortal())
        previous->RemoveObject(object);
    if (m_objectCount >= k_maxObjects) {
        AKLogger::LogGeneral("ERROR: %s exceeds the limit of %i portal objects\n", GetName(), k_maxObjects);
        return;
    }
    m_objects[m_objectCount++] = object;
    object->SetEntityPortal(this);
}

void ScenePortal::RemoveObject(SceneEntity* object)
{
    for (std::int32_t i = 0; i < m_objectCount; ++i) {
        if (m_objects[i] != object)
            continue;
        // The last entry fills the gap, so the order is not kept: removing A from A, B, C leaves
        // C, B. When the object is itself the last entry, the next line clears its slot.
        m_objects[i] = m_objects[--m_objectCount];
        m_objects[m_objectCount] = nullptr;
        object->SetEntityPortal(nullptr);
        return;
    }
}

// Shifts the corners only; m_box and the normal stay as they were.
void ScenePortal::MoveCenterTo(const vector3df& point)
{
    const vector3df offset = point - GetCenter();
    for (vector3df& corner : m_corners)
        corner += offset;
}

float ScenePortal::GetDistanceSq(const vector3df& point) const
{
    // The nearest point of the bottom edge, in x and z.
    const float ex = m_corners[3].X - m_corners[0].X;
    const float ez = m_corners[3].Z - m_corners[0].Z;
    const float lengthSq = ex * ex + ez * ez;
    float t = 0.0f;
    // An edge of no length skips the division and measures to corner 0.
    if (lengthSq > 0.0f) {
        t = ((point.X - m_corners[0].X) * ex + (point.Z - m_corners[0].Z) * ez) / lengthSq;
        // Keeps the nearest point on the edge. For an edge from x 0 to 100 at z 0 and a point at x
        // 150, z 20, t falls from 1.5 to 1 and the result is 2500 + 400 = 2900.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    const float dx = point.X - (m_corners[0].X + t * ex);
    const float dz = point.Z - (m_corners[0].Z + t * ez);
    return dx * dx + dz * dz;
}

bool ScenePortal::IsCameraOnNearSide() const
{
    const vector3df eye = m_owner ? m_owner->GetActiveCameraPosition() : vector3df(0, 0, 0);
    const vector3df c = GetCenter();
    // The normal points into the far room, so zero or less is the portal's own side; an eye
    // exactly on the plane counts as near. Height is ignored.
    return (eye.X - c.X) * m_normal.X + (eye.Z - c.Z) * m_normal.Z <= 0.0f;
}

namespace {

// The segment clipped to the box on x, y and z in turn.
bool SegmentTouchesBox(const zanith::core::aabbox3df& box, const vector3df& p0, const vector3df& p1)
{
    // The range starts as the whole segment and is carried from axis to axis, so the three slabs
    // must overlap on one common stretch of it.
    float t0 = 0.0f;
    float t1 = 1.0f;
    return ClipSegmentToSlab(box.MinEdge.X, box.MaxEdge.X, p0.X, p1.X, t0, t1) &&
           ClipSegmentToSlab(box.MinEdge.Y, box.MaxEdge.Y, p0.Y, p1.Y, t0, t1) &&
           ClipSegmentToSlab(box.MinEdge.Z, box.MaxEdge.Z, p0.Z, p1.Z, t0, t1);
}

} // namespace

bool ScenePortal::IsCrossedBySegment(const vector3df& p0, const vector3df& p1) const
{
    // The padded box stands in for the rectangle, so a segment that passes close beside the
    // opening counts too. Of the two ends, only p1 is tested against the plane.
    return SegmentTouchesBox(m_box, p0, p1) && (p1 - GetCenter()).dotProduct(m_normal) > 0.0f;
}

bool ScenePortal::IntersectSegment(const vector3df& p0, const vector3df& p1, vector3df& hit, float& distanceSq,
                                   float triangle[9]) const
{
    if (!SegmentTouchesBox(m_box, p0, p1))
        return false;
    const vector3df* c = m_corners;
    vector3df triangles[2][3];
    // Both halves are wound so that the cross product of their edges points along the normal,
    // whichever of the four axis directions it has.
    if (m_normal.X > 0.0f || m_normal.Z < 0.0f) {
        triangles[0][0] = c[0], triangles[0][1] = c[1], triangles[0][2] = c[2];
        triangles[1][0] = c[2], triangles[1][1] = c[3], triangles[1][2] = c[0];
    } else {
        triangles[0][0] = c[1], triangles[0][1] = c[0], triangles[0][2] = c[2];
        triangles[1][0] = c[3], triangles[1][1] = c[2], triangles[1][2] = c[0];
    }
    vector3df direction = p1 - p0;
    // Taken before normalize, which would lose the segment's length.
    const float lengthSq = direction.getLengthSQ();
    direction.normalize();
    for (const auto& t : triangles) {
        vector3df point;
        if (!IntersectRayTriangle(t, p0, direction, point))
            continue;
        // The ray runs on past p1, so the hit must be nearer to each end than the ends are to each
        // other. On a segment of length 10, a hit 12 along fails with 144 against 100. Hits
        // exactly on an end fail as well, and a segment of no length never hits. The outputs are
        // written only on success.
        if (point.getDistanceFromSQ(p0) < lengthSq && point.getDistanceFromSQ(p1) < lengthSq) {
            hit = point;
            distanceSq = point.getDistanceFromSQ(p0);
            for (int k = 0; k < 3; ++k) {
                triangle[3 * k] = t[k].X;
                triangle[3 * k + 1] = t[k].Y;
                triangle[3 * k + 2] = t[k].Z;
            }
            return true;
        }
    }
    return false;
}

float ScenePortal::UpdateOcclusion(const vector3df& eye, SceneRayCaster* world)
{
    // The costly test runs once in k_occlusionTestPeriod counted calls; the other calls only move
    // the smoothed value towards the last target.
    if (++s_occlusionCalls % k_occlusionTestPeriod == 0) {
        m_occlusionTarget = 1.0f;
        const vector3df c = GetCenter();
        const vector3df toCentre = c - eye;
        const float lengthSq = toCentre.getLengthSQ();
        const vector3df occluder[3] = {{m_occluder[0], m_occluder[1], m_occluder[2]},
                                       {m_occluder[3], m_occluder[4], m_occluder[5]},
                                       {m_occluder[6], m_occluder[7], m_occluder[8]}};
        vector3df hit;
        // The triangle that blocked the view last time is tried first, since it often still does,
        // and a hit saves the cast through the scene. The two distance checks keep the hit between
        // the eye and the centre.
        if (IntersectRayTriangle(occluder, eye, toCentre, hit) && hit.getDistanceFromSQ(eye) <= lengthSq &&
            hit.getDistanceFromSQ(c) <= lengthSq) {
            m_occlusionTarget = 0.0f;
        } else if (world) {
            const float from[3] = {eye.X, eye.Y, eye.Z};
            const float vector[3] = {toCentre.X, toCentre.Y, toCentre.Z};
            const RayCastResult result = world->CastSceneRay(from, vector);
            if (result.distance > 0.0f) {
                m_occlusionTarget = 0.0f;
                // Remembered for the quick check of the next test.
                for (int i = 0; i < 9; ++i)
                    m_occluder[i] = result.triangle[i];
            }
        }
    }
    // Closes a fifth of the gap per call, so a portal that becomes hidden fades 1, 0.8, 0.64,
    // 0.512 instead of switching at once.
    m_occlusion = m_occlusion + (m_occlusionTarget - m_occlusion) * 0.2f;
    return m_occlusion;
}
