/*
 * Answers geometric queries on a scene: ray against triangles, an ellipsoid sliding along
 * triangles, conversion between screen and world points, and node picking by bounding box. Sliding
 * divides space by the ellipsoid's radii, then moves a unit sphere in recursive steps, with an
 * SEllipsoidSweep carrying the state from step to step. Screen picking builds a ray from the view
 * frustum and passes it to the walk over the node tree that the other picks also use. The triangle
 * queries fetch into one shared list, whose contents last only until the next fetch.
 */
#include "zanith/scene/CSceneCollisionManager.h"

#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/ITriangleSelector.h"
#include "zanith/scene/traverse.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zanith {
namespace scene {

namespace {

constexpr float LargestFloat = std::numeric_limits<float>::max();

core::vector3df collisionNormalizedUnlessZero(core::vector3df v)
{
    return v.normalize();
}

core::vector3df scaled(const core::vector3df& a, const core::vector3df& b)
{
    return core::vector3df(a.X * b.X, a.Y * b.Y, a.Z * b.Z);
}

// Takes world coordinates into ellipsoid space, and scaled() takes them back. Position (10, 20,
// 30) with radius (2, 4, 5) becomes (5, 5, 6). No component of b may be zero, which
// computeSlidingPosition checks before its first call.
core::vector3df divided(const core::vector3df& a, const core::vector3df& b)
{
    return core::vector3df(a.X / b.X, a.Y / b.Y, a.Z / b.Z);
}

// Copies the bits instead of comparing with zero, so the answers for several floats can be
// combined with bitwise operators in the inside test of sweepSphereAgainstTriangle. Negative zero
// counts as negative here.
std::uint32_t signBit(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits & 0x80000000u;
}

// The lowest root r of a·r² + b·r + c = 0 with 0 < r < limit; a root of
// exactly 0 does not count.
bool solveLowestRoot(float a, float b, float c, float limit, float& root)
{
    // With a = 4, b = -10, c = 4 and limit 1, q is 36, the roots are 0.5 and 2, and 0.5 is
    // returned. When a is 0 the divisions below give infinity or NaN, which fail every range
    // check, so the result is false.
    const float q = b * b - 4.0f * a * c;
    if (q < 0.0f)
        return false;
    const float sq = std::sqrt(q);
    float r1 = (-b - sq) / (2.0f * a);
    float r2 = (-b + sq) / (2.0f * a);
    // A negative a, as the edge test passes, turns the order of the roots round: -4, 10, -4 gives
    // r1 = 2 and r2 = 0.5 before the swap.
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 > 0.0f && r1 < limit) {
        root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < limit) {
        root = r2;
        return true;
    }
    return false;
}

// The meeting point of three planes: the first two are cut into a line, the
// line with the third. Nothing (out untouched) when the first two normals are
// parallel or the line runs parallel to the third plane.
void meetingPoint(const core::plane3df& p1, const core::plane3df& p2, const core::plane3df& p3, core::vector3df& out)
{
    const float l1 = p1.Normal.getLength();
    const float l2 = p2.Normal.getLength();
    const float dot = p1.Normal.dotProduct(p2.Normal);
    // Expects unit normals, for which the length equals the squared length that the line formula
    // needs. The determinant is then 1 - dot², which nears 0 as the two planes become parallel.
    const double det = static_cast<double>(l1) * l2 - static_cast<double>(dot) * dot;
    if (std::fabs(det) < 1e-8)
        return;
    const double invdet = 1.0 / det;
    const double fc0 = (static_cast<double>(l2) * -p1.D + static_cast<double>(dot) * p2.D) * invdet;
    const double fc1 = (static_cast<double>(l1) * -p2.D + static_cast<double>(dot) * p1.D) * invdet;
    const core::vector3df lineVect = p1.Normal.crossProduct(p2.Normal);
    // The point on the line is a mix of the two normals that satisfies both plane equations N·p +
    // D = 0. For normals X and Y with D of -2 and -3, dot is 0, the factors are 2 and 3, and the
    // line runs through (2, 3, 0) along Z.
    const core::vector3df linePoint = p1.Normal * static_cast<float>(fc0) + p2.Normal * static_cast<float>(fc1);
    p3.getIntersectionWithLine(linePoint, lineVect, out);
}

// A float converted to s32 toward zero; values outside the range stop at its
// ends and NaN gives 0 (the conversion itself would be undefined).
std::int32_t truncateToInt(float value)
{
    if (!(value == value))
        return 0;
    // The literal rounds to 2147483648 as a float, the first value past the range, so the
    // comparison must include equality for the cast below to stay defined.
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t saturatingSum(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Whether the segment (start, end), in the box's space, passes through the box;
// the slab test keeps the entry and exit fractions along the segment.
bool segmentHitsBox(const core::vector3df& start, const core::vector3df& end, const core::aabbox3df& box)
{
    float tmin = 0.0f;
    float tmax = 1.0f;
    const float starts[3] = {start.X, start.Y, start.Z};
    const float ends[3] = {end.X, end.Y, end.Z};
    const float lows[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const float highs[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    for (int axis = 0; axis < 3; ++axis) {
        const float s = starts[axis];
        const float e = ends[axis];
        const float lo = lows[axis];
        const float hi = highs[axis];
        float entry;
        float exit;
        // Equal coordinates land in this branch. Inside the slab they give the fractions 0 and 1
        // without dividing; the divisions run only when the segment really crosses that face, so e
        // - s is then not zero. From s = 10 to e = 0 against a slab of 2 to 4, entry is 0.6 and
        // exit is 0.8.
        if (e <= s) {
            if (!(e <= hi && lo <= s))
                return false;
            entry = s > hi ? (hi - s) / (e - s) : 0.0f;
            exit = lo <= e ? 1.0f : (lo - s) / (e - s);
        } else {
            if (!(s <= hi && lo <= e))
                return false;
            entry = s < lo ? (lo - s) / (e - s) : 0.0f;
            exit = e <= hi ? 1.0f : (hi - s) / (e - s);
        }
        tmin = std::max(tmin, entry);
        tmax = std::min(tmax, exit);
        // The fractions left after each axis are the part of the segment inside all slabs so far.
        // A single shared point, where tmin equals tmax, still counts as a hit.
        if (tmin > tmax)
            return false;
    }
    return true;
}

// Depth-first over a subtree, children in list order: the nearest node (by the
// largest squared distance from the segment's start to a corner of its box, in
// the node's own space) whose box the segment passes through.
class PickVisitor
{
public:
    PickVisitor(ISceneNode* root, const core::line3df& ray, std::int32_t idMask, bool noDebugObjects)
        : m_root(root), m_ray(ray), m_idMask(idMask), m_noDebugObjects(noDebugObjects)
    {
    }

    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // The start node is never a candidate, and its own visibility is not checked; only its
        // descendants can be picked.
        if (node == m_root)
            return ETA_DESCEND;
        // The constant is treated as a mask whose bits must all be set, hence the comparison with
        // the mask itself and not with zero.
        if ((node->getFlags() & ESNF_TRULY_VISIBLE) != ESNF_TRULY_VISIBLE)
            return ETA_SKIP;
        // Filtered nodes are not tested, but their subtrees are searched.
        if ((m_noDebugObjects && node->isDebugObject()) || (m_idMask != 0 && (node->getID() & m_idMask) == 0))
            return ETA_DESCEND;
        core::CMatrix4 inverse;
        // The ray is brought into the node's space so that its box can be tested axis by axis.
        // Without an inverse that is impossible, and the node is dropped together with its
        // subtree.
        if (!node->getAbsoluteTransformation().getInverse(inverse))
            return ETA_SKIP;
        const core::vector3df start = inverse.transformVect(m_ray.start);
        const core::vector3df end = inverse.transformVect(m_ray.end);
        const core::aabbox3df& box = node->getBoundingBox(0);
        if (segmentHitsBox(start, end, box)) {
            float distance = 0.0f;
            for (int corner = 0; corner < 8; ++corner) {
                // The three low bits of the counter choose the minimum or maximum on each axis:
                // corner 5 is binary 101, so it takes the maximum X, minimum Y and maximum Z.
                const core::vector3df point(corner & 1 ? box.MaxEdge.X : box.MinEdge.X,
                                            corner & 2 ? box.MaxEdge.Y : box.MinEdge.Y,
                                            corner & 4 ? box.MaxEdge.Z : box.MinEdge.Z);
                distance = std::max(distance, start.getDistanceFromSQ(point));
            }
            // The strict comparison keeps the node visited first when two are equally far.
            if (distance < m_bestDistance) {
                m_bestDistance = distance;
                m_best = node;
            }
        }
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}

    ISceneNode* best() const { return m_best; }

private:
    ISceneNode* m_root;
    // Held by reference, so the ray given to the constructor must outlive the visitor.
    const core::line3df& m_ray;
    std::int32_t m_idMask;
    bool m_noDebugObjects;
    float m_bestDistance = LargestFloat;
    ISceneNode* m_best = nullptr;
};

} // namespace

CSceneCollisionManager::CSceneCollisionManager(CSceneManager* sceneManager, video::IVideoDriver* driver)
    : m_sceneManager(sceneManager), m_driver(driver)
{
}

CSceneCollisionManager::~CSceneCollisionManager() = default;

bool CSceneCollisionManager::findRayCollision(const core::line3df& ray,
                                              const boost::intrusive_ptr<ITriangleSelector>& selector,
                                              core::vector3df& outIntersection, core::triangle3df& outTriangle)
{
    if (!selector)
        return false;
    const std::int32_t total = std::max(0, selector->getTriangleCount());
    // The list only grows here, so repeated ray queries reuse its storage. Entries past count may
    // be left over from an earlier query and must not be read.
    if (m_triangles.size() < static_cast<std::size_t>(total))
        m_triangles.resize(static_cast<std::size_t>(total));
    core::aabbox3df box(ray.start);
    box.addInternalPoint(ray.end);
    std::int32_t count = 0;
    if (total > 0)
        selector->getTriangles(m_triangles.data(), total, count, box, nullptr);
    // The count comes back from the selector and is used to index the list, so it is held within
    // the size that was offered.
    count = std::clamp(count, 0, total);

    const core::vector3df direction = collisionNormalizedUnlessZero(ray.getVector());
    const float lengthSQ = ray.getLengthSQ();
    float nearest = LargestFloat;
    bool found = false;
    const core::vector3df& lo = box.MinEdge;
    const core::vector3df& hi = box.MaxEdge;
    for (std::int32_t i = 0; i < count; ++i) {
        const core::triangle3df& t = m_triangles[static_cast<std::size_t>(i)];
        const core::vector3df& a = t.pointA;
        const core::vector3df& b = t.pointB;
        const core::vector3df& c = t.pointC;
        // A triangle whose corners all lie beyond the same side of the ray's box cannot touch the
        // segment, which saves the costlier plane and edge tests.
        if ((a.X < lo.X && b.X < lo.X && c.X < lo.X) || (a.X > hi.X && b.X > hi.X && c.X > hi.X) ||
            (a.Y < lo.Y && b.Y < lo.Y && c.Y < lo.Y) || (a.Y > hi.Y && b.Y > hi.Y && c.Y > hi.Y) ||
            (a.Z < lo.Z && b.Z < lo.Z && c.Z < lo.Z) || (a.Z > hi.Z && b.Z > hi.Z && c.Z > hi.Z))
            continue;
        if (ray.start.getDistanceFromSQ(a) >= nearest && ray.start.getDistanceFromSQ(b) >= nearest &&
            ray.start.getDistanceFromSQ(c) >= nearest)
            continue;
        const core::vector3df normal = collisionNormalizedUnlessZero((b - a).crossProduct(c - a));
        const float d = normal.dotProduct(direction);
        // A ray almost parallel to the plane has no usable meeting point, and the division by d
        // below would blow up. The absolute value lets triangles be hit from either side.
        if (std::fabs(d) <= 0.000001f)
            continue;
        // The direction has unit length, so this is a distance in world units. It may be negative
        // or reach past the end of the ray; the check against both ends further down rejects those
        // points.
        const float distance = (normal.dotProduct(a) - normal.dotProduct(ray.start)) / d;
        const core::vector3df p = ray.start + direction * distance;
        // Inside, edges included: p lies on the corner's side of each opposite edge.
        auto sameSide = [&p](const core::vector3df& v, const core::vector3df& u, const core::vector3df& w) {
            const core::vector3df edge = w - u;
            return edge.crossProduct(p - u).dotProduct(edge.crossProduct(v - u)) >= 0.0f;
        };
        if (!sameSide(a, b, c) || !sameSide(b, a, c) || !sameSide(c, a, b))
            continue;
        const float s = p.getDistanceFromSQ(ray.start);
        const float e = p.getDistanceFromSQ(ray.end);
        // A point on the line is strictly between the ends only when it is nearer to each end than
        // the ray is long. With length 10, a point at 3 gives 9 and 49, both under 100, while a
        // point at -1 gives 1 and 121 and fails. The out parameters are written only here, so a
        // miss leaves them untouched.
        if (s < lengthSQ && e < lengthSQ && s < nearest) {
            nearest = s;
            outIntersection = p;
            outTriangle = t;
            found = true;
        }
    }
    return found;
}

core::vector3df CSceneCollisionManager::computeSlidingPosition(const boost::intrusive_ptr<ITriangleSelector>& selector,
                                                               const core::vector3df& position,
                                                               const core::vector3df& radius,
                                                               const core::vector3df& velocity,
                                                               core::triangle3df& outTriangle, bool& outFalling,
                                                               float slidingDistance, const core::vector3df& gravity)
{
    // A zero radius could not be divided by. On this early return outTriangle and outFalling keep
    // whatever the caller put in them.
    if (!selector || radius.X == 0.0f || radius.Y == 0.0f || radius.Z == 0.0f)
        return position;
    SEllipsoidSweep sweep;
    sweep.radius = radius;
    sweep.worldVelocity = velocity;
    sweep.worldPosition = position;
    sweep.triangleHits = 0;
    // Compared later with distances in ellipsoid space, so it is not a world length and is not
    // divided by the radius.
    sweep.slidingDistance = slidingDistance;
    sweep.selector = selector.get();

    core::vector3df finalPosition = slideStep(sweep, 0, divided(position, radius), divided(velocity, radius));
    outFalling = false;
    if (gravity != core::vector3df(0.0f, 0.0f, 0.0f)) {
        // Gravity is a second, separate pass that starts where the first one ended. The world
        // position and velocity must be renewed because slideStep builds its triangle box from
        // them, and the hit counter is cleared so that falling depends on the gravity pass alone:
        // no hit under gravity means nothing held the ellipsoid up.
        sweep.worldVelocity = gravity;
        sweep.triangleHits = 0;
        sweep.worldPosition = scaled(finalPosition, radius);
        finalPosition = slideStep(sweep, 0, finalPosition, divided(gravity, radius));
        outFalling = sweep.triangleHits == 0;
    }
    // With gravity, only a hit of the gravity pass fills outTriangle; without it, the hits of the
    // movement pass do. The stored triangle is in ellipsoid space and is scaled back to world
    // units.
    if (sweep.triangleHits > 0) {
        const core::triangle3df& t = sweep.intersectionTriangle;
        outTriangle.set(scaled(t.pointA, radius), scaled(t.pointB, radius), scaled(t.pointC, radius));
    }
    return scaled(finalPosition, radius);
}

core::vector3df CSceneCollisionManager::slideStep(SEllipsoidSweep& sweep, std::int32_t depth,
                                                  const core::vector3df& position, const core::vector3df& velocity)
{
    // Ends the recursion when the sphere keeps meeting new surfaces, as in a narrow corner: depths
    // 0 to 5 each sweep once, and whatever movement is left after that is dropped.
    if (depth >= 6)
        return position;
    // These five fields belong to a single step and are reset each time, while triangleHits runs
    // on through the pass.
    sweep.velocity = velocity;
    sweep.normalizedVelocity = collisionNormalizedUnlessZero(velocity);
    sweep.basePoint = position;
    sweep.foundCollision = false;
    sweep.nearestDistance = LargestFloat;

    // The box of the whole pass, so every step of one pass asks for the same triangles.
    core::aabbox3df box(sweep.worldPosition);
    // The box spans the start and end of the movement and is widened by the radius on each side,
    // because the ellipsoid's surface reaches that far from its centre.
    box.addInternalPoint(sweep.worldPosition + sweep.worldVelocity);
    box.MinEdge -= sweep.radius;
    box.MaxEdge += sweep.radius;

    const std::int32_t total = std::max(0, sweep.selector->getTriangleCount());
    m_triangles.resize(static_cast<std::size_t>(total));
    // A diagonal matrix of 1 / radius, handed to the selector so that the triangles arrive in the
    // same ellipsoid space as the sphere. The sweep takes the radius as 1 and would give wrong
    // contacts with world coordinates.
    core::CMatrix4 scale(core::CMatrix4::EM4CONST_ZERO);
    scale[0] = 1.0f / sweep.radius.X;
    scale[5] = 1.0f / sweep.radius.Y;
    scale[10] = 1.0f / sweep.radius.Z;
    scale[15] = 1.0f;
    std::int32_t count = 0;
    if (total > 0)
        sweep.selector->getTriangles(m_triangles.data(), total, count, box, &scale);
    count = std::clamp(count, 0, total);
    for (std::int32_t i = 0; i < count; ++i)
        sweepSphereAgainstTriangle(sweep, m_triangles[static_cast<std::size_t>(i)]);

    if (!sweep.foundCollision)
        return position + velocity;

    const float slide = sweep.slidingDistance;
    const core::vector3df destination = position + velocity;
    core::vector3df newBase = position;
    // The sphere stops short of the contact by the sliding distance, so that the next step does
    // not start touching the surface. With a hit at 0.5 and a sliding distance of 0.005 it moves
    // 0.495, and the contact point is pulled back by the same 0.005. When the hit is nearer than
    // that distance, the sphere stays where it is.
    if (sweep.nearestDistance >= slide) {
        core::vector3df w = velocity;
        w.setLength(sweep.nearestDistance - slide);
        newBase = position + w;
        const core::vector3df u = collisionNormalizedUnlessZero(w);
        sweep.intersectionPoint -= u * slide;
    }
    const core::vector3df& contact = sweep.intersectionPoint;
    // The sliding plane passes through the contact and faces the sphere's centre, so it also works
    // for corners and edges. The destination is dropped onto it: with normal (0, 1, 0) and contact
    // (0, 0, 0), a destination of (3, -2, 0) becomes (3, 0, 0), and that is the movement left for
    // the next step.
    const core::vector3df normal = collisionNormalizedUnlessZero(newBase - contact);
    const core::vector3df newDestination =
        destination - normal * (normal.dotProduct(destination) - normal.dotProduct(contact));
    const core::vector3df newVelocity = newDestination - contact;
    if (newVelocity.getLength() < slide)
        return newBase;
    // The next step refills m_triangles, which is harmless because the loop over it is finished
    // and the sweep keeps its own copy of the triangle it hit.
    return slideStep(sweep, depth + 1, newBase, newVelocity);
}

void CSceneCollisionManager::sweepSphereAgainstTriangle(SEllipsoidSweep& sweep, const core::triangle3df& triangle)
{
    const core::vector3df& a = triangle.pointA;
    const core::vector3df& b = triangle.pointB;
    const core::vector3df& c = triangle.pointC;
    const core::vector3df normal = collisionNormalizedUnlessZero((b - a).crossProduct(c - a));
    // Movement along the normal means the triangle is approached from behind, so triangles block
    // from one side only, decided by the order of their corners. Movement parallel to the plane
    // goes on to the tests below.
    if (normal.dotProduct(sweep.normalizedVelocity) > 0.0f)
        return;

    const core::vector3df& base = sweep.basePoint;
    const core::vector3df& velocity = sweep.velocity;
    const float signedDistance = normal.dotProduct(base) - normal.dotProduct(a);
    const float normalVelocity = normal.dotProduct(velocity);
    bool hit = false;
    float t = 1.0f;
    core::vector3df contact;
    bool testCorners = true;
    if (std::fabs(normalVelocity) <= 0.000001f) {
        // Moving along the plane: only when the sphere already lies in its slab.
        if (std::fabs(signedDistance) >= 1.0f)
            return;
    } else {
        // The fractions of this step at which the centre is exactly one radius from the plane on
        // either side. From 3 above the plane with a normal velocity of -4 they are 1 and 0.5,
        // swapped to 0.5 and 1, so contact starts halfway.
        float t0 = (-1.0f - signedDistance) / normalVelocity;
        float t1 = (1.0f - signedDistance) / normalVelocity;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        t0 = std::max(t0, 0.0f);
        // The point of the sphere that faces the plane, at the moment contact starts.
        const core::vector3df q = base - normal + velocity * t0;
        const core::vector3df e1 = b - a;
        const core::vector3df e2 = c - a;
        const core::vector3df qa = q - a;
        const float aa = e1.dotProduct(e1);
        const float bb = e1.dotProduct(e2);
        const float cc = e2.dotProduct(e2);
        const float d = qa.dotProduct(e1);
        const float e = qa.dotProduct(e2);
        // Barycentric coordinates of q, left multiplied by the determinant to avoid a division.
        // Inside means x and y are not negative and z is negative. For corners (0,0), (1,0),
        // (0,1), the point (0.25, 0.25) gives 0.25, 0.25 and -0.5, so it is inside; (0.75, 0.75)
        // gives z = 0.5 and is outside.
        const float x = d * cc - e * bb;
        const float y = e * aa - d * bb;
        const float z = x + y - (aa * cc - bb * bb);
        if (signBit(z) & ~(signBit(x) | signBit(y))) {
            hit = true;
            t = t0;
            contact = q;
            // The sphere cannot reach a corner or edge of this triangle before it touches the
            // plane, so a hit on the face settles the matter.
            testCorners = false;
        }
    }

    if (testCorners) {
        const float speedSQ = velocity.getLengthSQ();
        for (const core::vector3df* vertex : {&a, &b, &c}) {
            float root;
            // Solves for the moment the centre is at distance 1 from the corner. Three away and
            // heading straight for it with speed 4, the terms are 16, -24 and 8, and the root is
            // 0.5.
            if (solveLowestRoot(speedSQ, 2.0f * velocity.dotProduct(base - *vertex),
                                vertex->getDistanceFromSQ(base) - 1.0f, 1.0f, root)) {
                t = root;
                contact = *vertex;
                hit = true;
                break;
            }
        }
        const core::vector3df* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
        for (const auto& edge : edges) {
            const core::vector3df e = *edge[1] - *edge[0];
            const core::vector3df g = *edge[0] - base;
            const float edgeSQ = e.getLengthSQ();
            const float edgeDotVelocity = e.dotProduct(velocity);
            const float edgeDotG = e.dotProduct(g);
            // The same question for the infinite line through the edge. The leading term is never
            // positive in exact arithmetic and becomes 0 when the sphere moves parallel to the
            // edge, in which case the solver finds no root.
            const float qa = edgeSQ * -speedSQ + edgeDotVelocity * edgeDotVelocity;
            const float qb = edgeSQ * (2.0f * velocity.dotProduct(g)) - 2.0f * edgeDotVelocity * edgeDotG;
            const float qc = edgeSQ * (1.0f - g.getLengthSQ()) + edgeDotG * edgeDotG;
            float root;
            // Passing t as the limit lets an edge replace an earlier find only when it is touched
            // sooner.
            if (!solveLowestRoot(qa, qb, qc, t, root))
                continue;
            // Where along the edge the contact lies, from 0 at its first corner to 1 at its
            // second. Outside that range the sphere meets the line beyond the edge, which is no
            // hit.
            const float f = (edgeDotVelocity * root - edgeDotG) / edgeSQ;
            if (f >= 0.0f && f <= 1.0f) {
                t = root;
                contact = *edge[0] + e * f;
                hit = true;
            }
        }
    }

    if (!hit)
        return;
    const float distance = t * velocity.getLength();
    // On equal distances the earlier triangle stays. The counter therefore counts improvements,
    // not touched triangles, and computeSlidingPosition relies only on whether it is zero.
    if (!sweep.foundCollision || distance < sweep.nearestDistance) {
        sweep.nearestDistance = distance;
        sweep.intersectionPoint = contact;
        sweep.intersectionTriangle = triangle;
        sweep.foundCollision = true;
        ++sweep.triangleHits;
    }
}

ICameraSceneNode* CSceneCollisionManager::cameraOrActive(ICameraSceneNode* camera) const
{
    if (camera)
        return camera;
    return m_sceneManager ? m_sceneManager->getActiveCamera() : nullptr;
}

bool CSceneCollisionManager::currentViewport(core::recti& out) const
{
    video::IRenderTarget* target = m_driver ? m_driver->getCurrentRenderTarget() : nullptr;
    if (!target)
        return false;
    out = target->getViewPort();
    return true;
}

core::line3df CSceneCollisionManager::screenPointToRay(const core::vector2di& position,
                                                       const boost::intrusive_ptr<ICameraSceneNode>& requested)
{
    // The ray of zero length is the failure answer; pickNodeAtScreenPoint recognises it by its
    // equal ends.
    core::line3df ray(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    if (!m_sceneManager)
        return ray;
    ICameraSceneNode* camera = cameraOrActive(requested.get());
    core::recti viewport;
    if (!camera || !currentViewport(viewport))
        return ray;
    // An empty viewport has no points to map.
    const std::int32_t width = viewport.getWidth();
    const std::int32_t height = viewport.getHeight();
    if (width == 0 || height == 0)
        return ray;

    const SViewFrustum& frustum = camera->getViewFrustum();
    const core::plane3df* planes = frustum.planes;
    core::vector3df farLeftUp(0.0f, 0.0f, 0.0f);
    core::vector3df farRightUp(0.0f, 0.0f, 0.0f);
    core::vector3df farLeftDown(0.0f, 0.0f, 0.0f);
    // Three corners of the far rectangle are enough, since the two sides leaving the upper left
    // corner span it.
    meetingPoint(planes[SViewFrustum::VF_FAR_PLANE], planes[SViewFrustum::VF_TOP_PLANE],
                 planes[SViewFrustum::VF_LEFT_PLANE], farLeftUp);
    meetingPoint(planes[SViewFrustum::VF_FAR_PLANE], planes[SViewFrustum::VF_TOP_PLANE],
                 planes[SViewFrustum::VF_RIGHT_PLANE], farRightUp);
    meetingPoint(planes[SViewFrustum::VF_FAR_PLANE], planes[SViewFrustum::VF_BOTTOM_PLANE],
                 planes[SViewFrustum::VF_LEFT_PLANE], farLeftDown);
    const core::vector3df horizontal = farRightUp - farLeftUp;
    const core::vector3df vertical = farLeftDown - farLeftUp;
    // The position counts from the viewport's own upper left corner, whose offset is not
    // subtracted. It is not clamped either: x = 200 in a width of 800 gives 0.25, and points
    // outside give rays outside the frustum.
    const float dx = static_cast<float>(position.X) / static_cast<float>(width);
    const float dy = static_cast<float>(position.Y) / static_cast<float>(height);

    ray.start = frustum.cameraPosition;
    // An orthogonal camera needs parallel rays, so the start is moved by the same offset from the
    // centre as the end. A dx of 0.75 shifts it by a quarter of the far width.
    if (camera->isOrthogonal())
        ray.start += horizontal * (dx - 0.5f) + vertical * (dy - 0.5f);
    ray.end = farLeftUp + horizontal * dx + vertical * dy;
    return ray;
}

core::vector2di CSceneCollisionManager::worldPointToScreen(const core::vector3df& position,
                                                           const boost::intrusive_ptr<ICameraSceneNode>& requested)
{
    const core::vector2di none(-1000, -1000);
    if (!m_sceneManager || !m_driver)
        return none;
    ICameraSceneNode* camera = cameraOrActive(requested.get());
    core::recti viewport;
    if (!camera || !currentViewport(viewport))
        return none;
    // Subtracted in 64 bits and clamped, because the corners of an extreme viewport could overflow
    // 32 bits.
    const std::int32_t halfWidth = saturatingSum(static_cast<std::int64_t>(viewport.LowerRightCorner.X) -
                                                 viewport.UpperLeftCorner.X) / 2;
    const std::int32_t halfHeight = saturatingSum(static_cast<std::int64_t>(viewport.LowerRightCorner.Y) -
                                                  viewport.UpperLeftCorner.Y) / 2;

    core::CMatrix4 transform;
    transform.setbyproduct(camera->getProjectionMatrix(), camera->getViewMatrix());
    const float* m = transform.M;
    const float x = m[0] * position.X + m[4] * position.Y + m[8] * position.Z + m[12];
    const float y = m[1] * position.X + m[5] * position.Y + m[9] * position.Z + m[13];
    const float w = m[3] * position.X + m[7] * position.Y + m[11] * position.Z + m[15];
    // A negative w means the point is behind the camera, reported by a different value from the
    // one for a missing camera or viewport.
    if (w < 0.0f)
        return core::vector2di(-10000, -10000);
    const float z = w == 0.0f ? 1.0f : 1.0f / w;
    // Maps -1 to 1 onto the viewport, with y reversed because screen rows count downwards. For 800
    // by 600, x and y of 0.5 after the divide give 400 + 200 = 600 and 300 - 150 = 150. The
    // viewport's own offset is not added.
    return core::vector2di(
        saturatingSum(static_cast<std::int64_t>(halfWidth) +
                      truncateToInt(static_cast<float>(halfWidth) * x * z + 0.5f)),
        saturatingSum(static_cast<std::int64_t>(halfHeight) -
                      truncateToInt(static_cast<float>(halfHeight) * y * z + 0.5f)));
}

boost::intrusive_ptr<ISceneNode> CSceneCollisionManager::pickNodeAtScreenPoint(const core::vector2di& position,
                                                                               std::int32_t idMask,
                                                                               bool noDebugObjects)
{
    const core::line3df ray = screenPointToRay(position, nullptr);
    if (ray.start == ray.end)
        return nullptr;
    return pickNodeAlongRay(ray, idMask, noDebugObjects, nullptr);
}

boost::intrusive_ptr<ISceneNode> CSceneCollisionManager::pickNodeAlongRay(const core::line3df& ray,
                                                                          std::int32_t idMask, bool noDebugObjects,
                                                                          const boost::intrusive_ptr<ISceneNode>& root)
{
    // A given root works even after the scene manager has been detached; only the fallback to the
    // scene's root needs it.
    ISceneNode* start = root ? root.get() : (m_sceneManager ? m_sceneManager->getRootSceneNode() : nullptr);
    if (!start)
        return nullptr;
    PickVisitor visitor(start, ray, idMask, noDebugObjects);
    traverse(visitor, start);
    return visitor.best();
}

boost::intrusive_ptr<ISceneNode> CSceneCollisionManager::pickNodeInCameraView(
    const boost::intrusive_ptr<ICameraSceneNode>& camera, std::int32_t idMask, bool noDebugObjects)
{
    // Unlike the screen queries, this one does not fall back to the active camera.
    if (!camera)
        return nullptr;
    core::line3df ray;
    ray.start = camera->getAbsolutePosition();
    // The ray runs from the camera towards its target, but its length is the far value and not the
    // distance to the target.
    ray.end = ray.start + collisionNormalizedUnlessZero(camera->getTarget() - ray.start) * camera->getFarValue();
    return pickNodeAlongRay(ray, idMask, noDebugObjects, nullptr);
}

} // namespace scene
} // namespace zanith
