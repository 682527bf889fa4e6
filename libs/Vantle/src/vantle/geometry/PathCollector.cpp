/*
 * Gathers the edges of one style as runs of points and sends them through the GLU tessellator into
 * a mesh set. A run starts with moveTo, grows through lineTo and curveTo, which continue from the
 * shared pen, and counts as a path only after endPath. Curves are halved until flat enough or
 * until the shared point budget or the depth cap stops them. A stroke is first turned into a
 * closed outline by strokeLastPath; fills have their open paths joined at the start of tesselate.
 * Both then go through the same pass.
 */
#include "vantle/geometry/PathCollector.h"

#include "vantle/core/log.h"
#include "vantle/geometry/TesselatorAccepter.h"
#include "vantle/geometry/finite.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

constexpr float kJoinDistance = 0.0001f;
constexpr float kMaxCoordinate = 134217728.0f;
constexpr float kFinestTolerance = 1.0f / 1024.0f;
// 2^-20: eight steps of a float's 23-bit mantissa.
constexpr float kFloatResolution = 1.0f / 1048576.0f;

// The distance is checked per axis, so ends that differ by rounding still meet.
bool near(const float* a, const float* b)
{
    return std::fabs(a[0] - b[0]) <= kJoinDistance && std::fabs(a[1] - b[1]) <= kJoinDistance;
}

// The ends must be equal to the bit of value, unlike in near, and a single point is not closed.
// strokeLastPath copies its first point to the end to satisfy this.
bool closed(const std::vector<float>& points)
{
    const std::size_t n = points.size();
    return n >= 4 && points[0] == points[n - 2] && points[1] == points[n - 1];
}

// The points of a path in reverse order.
std::vector<float> reversed(const std::vector<float>& points)
{
    std::vector<float> out;
    out.reserve(points.size());
    for (std::size_t i = points.size(); i >= 2; i -= 2) {
        out.push_back(points[i - 2]);
        out.push_back(points[i - 1]);
    }
    return out;
}

// a without its last point (the one b starts with), then b.
std::vector<float> joined(const std::vector<float>& a, const std::vector<float>& b)
{
    // a must hold at least one point; joinOpenPaths skips shorter paths before it gets here.
    std::vector<float> out(a.begin(), a.end() - 2);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A coordinate within the range points are kept in; not-a-number and
// infinities become 0 first.
float bounded(float v)
{
    return std::fmin(std::fmax(finiteOrZero(v), -kMaxCoordinate), kMaxCoordinate);
}

// The first count points without repeats and without the inner points of
// straight runs, which add nothing to the region: the tessellator's sweep
// slows to a halt on long runs of such points laid over each other (a
// stroke that goes back along itself).
std::vector<float> withoutStraightRuns(const float* points, std::size_t count)
{
    std::vector<float> kept;
    kept.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const float x = points[2 * i];
        const float y = points[2 * i + 1];
        const std::size_t k = kept.size();
        if (k >= 2 && kept[k - 2] == x && kept[k - 1] == y)
            continue;
        if (k >= 4) {
            const double ax = kept[k - 4], ay = kept[k - 3];
            const double bx = kept[k - 2], by = kept[k - 1];
            const double cross = (bx - ax) * (double(y) - by) - (by - ay) * (double(x) - bx);
            const double onward = (bx - ax) * (double(x) - bx) + (by - ay) * (double(y) - by);
            // Only a point straight ahead replaces the last one: after (0, 0), (10, 0), the point
            // (20, 0) gives onward = 100 and moves the end there. Going back to (5, 0) gives
            // onward = -50, and the turning point stays.
            if (cross == 0.0 && onward > 0.0) {
                kept[k - 2] = x;
                kept[k - 1] = y;
                continue;
            }
        }
        kept.push_back(x);
        kept.push_back(y);
    }
    return kept;
}

} // namespace

PathCollector::PointBudget PathCollector::budgetForEdges(std::int64_t edgeCount)
{
    PointBudget budget;
    // Ten edges get 640 points, and from 1,024 edges on the fixed cap of 65,536 holds. A count of
    // zero or less is treated as one edge.
    budget.remaining = std::min(kShapePointBudget, kPointsPerEdge * std::max<std::int64_t>(edgeCount, 1));
    return budget;
}

PathCollector::PathCollector(Kind kind, std::int32_t style, float tolerance, PointBudget* budget)
    : m_kind(kind)
    , m_style(style)
    , m_tolerance(tolerance)
    , m_budget(budget)
{
}

void PathCollector::addPoint(float x, float y)
{
    // Movies place nothing near the ends of the float range, and the
    // tessellator loses its way among points that far apart: points stay
    // within 2^27 twips (6.7 million pixels) of the origin.
    x = bounded(x);
    y = bounded(y);
    m_points.push_back(x);
    m_points.push_back(y);
    m_penX = x;
    m_penY = y;
    // Points from moveTo and lineTo are charged too but never refused, so the balance may go below
    // zero. A null budget means no limit but the depth cap.
    if (m_budget)
        --m_budget->remaining;
}

void PathCollector::moveTo(float x, float y, std::uint8_t side)
{
    // Points gathered without an endPath are dropped here.
    m_points.clear();
    m_side = side;
    addPoint(x, y);
}

void PathCollector::lineTo(float x, float y)
{
    addPoint(x, y);
}

void PathCollector::curveTo(float cx, float cy, float ax, float ay)
{
    split(m_penX, m_penY, bounded(cx), bounded(cy), bounded(ax), bounded(ay), 0);
}

void PathCollector::split(float x0, float y0, float cx, float cy, float ax, float ay, std::int32_t depth)
{
    const float mx = (x0 + ax) / 2.0f;
    const float my = (y0 + ay) / 2.0f;
    // (qx, qy) is the curve's point at t = 1/2, and its distance from the chord's middle measures
    // the bend. From (0, 0) through (10, 10) to (20, 0) the middle is (10, 0) and the curve's
    // point (10, 5), so the distance is 5; each half then measures 1.25.
    const float qx = finiteOrZero((mx + cx) / 2.0f);
    const float qy = finiteOrZero((my + cy) / 2.0f);
    // Below about eight float steps of the coordinates, or 1/1024 twip, a
    // split only adds rounding noise (a zigzag that crosses itself, and that
    // a stroke's offsets blow up): the tolerance never goes finer than that.
    // Not-a-number (from infinite sums) fails the test and splits on, as far
    // as the depth cap.
    float extent = 0.0f;
    for (float v : {x0, y0, cx, cy, ax, ay})
        extent = std::fmax(extent, std::fabs(v));
    const float tolerance = std::fmax(std::fmax(m_tolerance, kFinestTolerance), extent * kFloatResolution);
    if (std::fabs(mx - qx) + std::fabs(my - qy) < tolerance) {
        addPoint(ax, ay);
        return;
    }
    // Calls still pending when the budget runs out each add their end point, so the path stays
    // connected and reaches the curve's end. The message is logged once per budget.
    if (depth >= kMaxCurveDepth || (m_budget && m_budget->remaining <= 0)) {
        if (m_budget && !m_budget->logged) {
            m_budget->logged = true;
            logError("shape curve detail capped: the curve error asks for more points than a shape may have\n");
        }
        addPoint(ax, ay);
        return;
    }
    // The first half goes first to keep the points in drawing order, and both halves share (qx,
    // qy), so no gap opens between them.
    split(x0, y0, (x0 + cx) / 2.0f, (y0 + cy) / 2.0f, qx, qy, depth + 1);
    split(qx, qy, (cx + ax) / 2.0f, (cy + ay) / 2.0f, ax, ay, depth + 1);
}

void PathCollector::endPath()
{
    if (m_points.empty())
        return;
    CollectedPath path;
    path.side = m_side;
    // The swap also empties the current run, so a second endPath adds nothing.
    path.points.swap(m_points);
    m_paths.push_back(std::move(path));
}

void PathCollector::clear()
{
    m_paths.clear();
    m_points.clear();
}

void PathCollector::strokeLastPath(float halfWidth)
{
    if (m_paths.empty())
        return;
    // The points are taken out before the clear, which drops the earlier paths as well. If no
    // outline results, the collector ends up without paths.
    const std::vector<float> p = std::move(m_paths.back().points);
    m_paths.clear();
    const std::size_t n = p.size() / 2;
    const double h = halfWidth;
    std::vector<float> left;
    std::vector<float> right;
    auto add = [](std::vector<float>& to, double x, double y, double distance, double angle) {
        to.push_back(finiteOrZero(float(x + distance * std::cos(angle))));
        to.push_back(finiteOrZero(float(y + distance * std::sin(angle))));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double x = p[2 * i];
        const double y = p[2 * i + 1];
        double inX = i > 0 ? x - p[2 * i - 2] : 0.0;
        double inY = i > 0 ? y - p[2 * i - 1] : 0.0;
        double outX = i + 1 < n ? p[2 * i + 2] - x : 0.0;
        double outY = i + 1 < n ? p[2 * i + 3] - y : 0.0;
        TesselatorAccepter::normalise(inX, inY);
        TesselatorAccepter::normalise(outX, outY);
        const double avgX = (inX + outX) / 2.0;
        const double avgY = (inY + outY) / 2.0;
        const double avg2 = avgX * avgX + avgY * avgY;
        // There is no mean direction for a lone point or an exact reversal, so such a point adds
        // nothing to either side.
        if (avg2 == 0.0)
            continue;
        const double aIn = std::atan2(inY, inX) + M_PI / 2.0;
        const double aOut = std::atan2(outY, outX) + M_PI / 2.0;
        const double aMid = std::atan2(avgY, avgX) + M_PI / 2.0;
        const double in2 = inX * inX + inY * inY;
        const double out2 = outX * outX + outY * outY;
        // s is the cosine of half the turn, and h / s the length of the mitre. For a right-angle
        // turn s is about 0.707, so h = 10 gives about 14.1.
        double s = std::cos(std::fabs(aMid - aIn));
        // Without an incoming direction aIn has no meaning, and near a reversal h / s would shoot
        // far out; both cases fall back to the plain half width.
        if (in2 <= 0.0 || avg2 <= 0.0005)
            s = 1.0;
        // An end of the path gets one point on each side, square to its only direction.
        if (in2 == 0.0 || out2 == 0.0) {
            add(left, x, y, -h / s, aMid);
            add(right, x, y, h / s, aMid);
        } else if (std::sin(aOut - aIn) < 0.0) {
            add(left, x, y, -h / s, aMid);
            add(right, x, y, h, aIn);
            add(right, x, y, h, aOut);
        } else {
            add(left, x, y, -h, aIn);
            add(left, x, y, -h, aOut);
            add(right, x, y, h / s, aMid);
        }
    }
    if (left.empty())
        return;
    CollectedPath outline;
    outline.points = left;
    // The right side is walked backwards so that the outline runs up one side and down the other
    // without crossing over.
    for (std::size_t i = right.size(); i >= 2; i -= 2) {
        outline.points.push_back(right[i - 2]);
        outline.points.push_back(right[i - 1]);
    }
    outline.points.push_back(left[0]);
    outline.points.push_back(left[1]);
    m_paths.push_back(std::move(outline));
}

void PathCollector::joinOpenPaths()
{
    // Going from the back, erasing path i leaves the indices still to be visited unchanged. The
    // merged run is stored in path j and keeps that path's side flag.
    for (std::size_t i = m_paths.size(); i-- > 0;) {
        std::vector<float>& self = m_paths[i].points;
        if (self.size() < 2 || closed(self))
            continue;
        const float* first = self.data();
        const float* last = self.data() + self.size() - 2;
        for (std::size_t j = 0; j < m_paths.size(); ++j) {
            std::vector<float>& other = m_paths[j].points;
            if (j == i || other.size() < 2 || closed(other))
                continue;
            const float* otherFirst = other.data();
            const float* otherLast = other.data() + other.size() - 2;
            std::vector<float> result;
            if (near(otherFirst, last))
                result = joined(self, other);
            else if (near(otherLast, last))
                result = joined(other, reversed(self));
            else if (near(otherLast, first))
                result = joined(other, self);
            else if (near(otherFirst, first))
                result = joined(reversed(self), other);
            else
                continue;
            other.swap(result);
            // self and other are references into the vector and are invalid after the erase, so
            // the inner loop must stop here.
            m_paths.erase(m_paths.begin() + std::ptrdiff_t(i));
            break;
        }
    }
}

void PathCollector::tesselate(PathCollector* collector, MeshSet* set, TesselatorAccepter* accepter)
{
    if (!collector->hasPaths() || !accepter->getTessellator())
        return;
    // The joining changes the collector itself, so a later pass over it starts from the joined
    // paths.
    if (collector->m_kind == FILL)
        collector->joinOpenPaths();
    GLUtesselator* tess = accepter->getTessellator();
    const bool boundary = accepter->isBoundaryOnly();
    const std::int32_t style = collector->m_style;
    accepter->clear();
    auto beginPolygon = [&] {
        gluTessBeginPolygon(tess, accepter);
        if (boundary) {
            // The mode is set after the polygon has begun, and again for each new polygon.
            accepter->mode = TesselatorAccepter::LINE_STRIP;
            accepter->clear();
        }
    };
    beginPolygon();
    gluTessBeginContour(tess);
    for (const CollectedPath& path : collector->m_paths) {
        const bool isClosed = closed(path.points);
        std::size_t n = path.points.size() / 2;
        // GLU closes a contour by itself, so a fill's repeated last point is left out.
        if (collector->m_kind == FILL && isClosed)
            --n;
        accepter->side = path.side;
        if (boundary) {
            for (std::size_t p = 0; p < n; ++p)
                accepter->feed(path.points[2 * p], path.points[2 * p + 1]);
        } else {
            const std::vector<float> kept = withoutStraightRuns(path.points.data(), n);
            for (std::size_t p = 0; p < kept.size(); p += 2)
                accepter->feed(kept[p], kept[p + 1]);
        }
        // Only a closed path ends the contour; the points after an open one go on in the same
        // contour. In boundary mode each closed path also becomes a polygon of its own.
        if (isClosed) {
            gluTessEndContour(tess);
            if (boundary) {
                accepter->endPolygon(set, style);
                beginPolygon();
            }
            gluTessBeginContour(tess);
        }
    }
    // After a closed last path this contour is empty, but it must still be ended before the
    // polygon.
    gluTessEndContour(tess);
    accepter->endPolygon(set, style);
}

} // namespace vantle
