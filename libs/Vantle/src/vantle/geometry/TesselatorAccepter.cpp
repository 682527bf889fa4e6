/*
 * Runs polygons through the GLU tessellator, or takes outlines directly, and hands the result to a
 * mesh set. A pass starts with clear, feeds contour points in twips, and finishes in endPolygon.
 * The callbacks collect each primitive in m_primitive as pixels, and endTris or endStrip then
 * merges it into the pass's vertices. Outline passes bypass the tessellator: feed fills
 * m_primitive itself and endPolygon merges it. The vertex pool is shared by all accepters and
 * emptied by clear, so two passes must not overlap.
 */
#include "vantle/geometry/TesselatorAccepter.h"

#include "vantle/core/log.h"
#include "vantle/geometry/Mesh.h"
#include "vantle/geometry/MeshSet.h"
#include "vantle/geometry/VertexPool.h"

#include <GL/glu.h>

#include <cmath>

namespace vantle {

namespace {

constexpr double kGrid = 256.0;

TesselatorAccepter* self(void* accepter)
{
    return static_cast<TesselatorAccepter*>(accepter);
}

void appendPoint(std::vector<float>& points, const std::vector<float>& from, std::size_t index)
{
    // The index counts points, not floats, as each point takes two floats.
    points.push_back(from[2 * index]);
    points.push_back(from[2 * index + 1]);
}

} // namespace

TesselatorAccepter::TesselatorAccepter(bool stripOutput, bool boundaryOnly, bool absGeqTwo, bool edgeFringe,
    bool nonZero, float tolerance)
    : m_boundaryOnly(boundaryOnly ? 1 : 0)
    , m_stripOutput(stripOutput ? 1 : 0)
    , m_edgeFringe(edgeFringe ? 1 : 0)
    , m_tolerance(tolerance)
    , m_tessellator(gluNewTess())
{
    // Without a tessellator the object still works as an empty one: feed and endPolygon test the
    // pointer before using it.
    if (!m_tessellator) {
        logError("the polygon tessellator could not be made: shapes stay empty\n");
        return;
    }
    const double winding = absGeqTwo ? GLU_TESS_WINDING_ABS_GEQ_TWO
        : nonZero                    ? GLU_TESS_WINDING_NONZERO
                                     : GLU_TESS_WINDING_ODD;
    gluTessProperty(m_tessellator, GLU_TESS_WINDING_RULE, winding);
    gluTessProperty(m_tessellator, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? 1.0 : 0.0);
    using Callback = _GLUfuncptr;
    // The _DATA forms pass on the polygon's data pointer, which is how these static functions find
    // their accepter; gluTessBeginPolygon must therefore be given it.
    gluTessCallback(m_tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&callbackBegin));
    gluTessCallback(m_tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&callbackVertex));
    // GLU needs a combine callback wherever contours cross or points coincide, and reports an
    // error instead if there is none.
    gluTessCallback(m_tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&callbackCombine));
    gluTessCallback(m_tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&callbackError));
    // The output form is fixed here for the accepter's life. As no edge flag callback is set, GLU
    // may report strips and fans besides plain triangles, and both end functions handle all three.
    gluTessCallback(m_tessellator, GLU_TESS_END_DATA,
        reinterpret_cast<Callback>(stripOutput ? &callbackEndStrip : &callbackEndTris));
}

TesselatorAccepter::~TesselatorAccepter()
{
    if (m_tessellator)
        gluDeleteTess(m_tessellator);
}

void TesselatorAccepter::normalise(double& x, double& y)
{
    const double length = std::sqrt(x * x + y * y);
    if (length > 0.0) {
        x /= length;
        y /= length;
    } else {
        // Repeated outline points produce such zero edges, and dividing by their length would give
        // NaN.
        x = y = 0.0;
    }
}

void TesselatorAccepter::clear()
{
    VertexPool::instance().reset();
    m_primitive.clear();
    m_vertices.clear();
    m_indices.clear();
}

void TesselatorAccepter::feed(float x, float y)
{
    // On a grid of 1/256 twip: points closer than that are one point, and
    // the tessellator's sweep does not meet differences far below its
    // coordinates' scale, which can keep it from ending.
    double* entry = VertexPool::instance().take(std::nearbyint(double(x) * kGrid) / kGrid,
        std::nearbyint(double(y) * kGrid) / kGrid, 0.0);
    if (m_boundaryOnly) {
        m_primitive.push_back(float(entry[0] * 0.05));
        m_primitive.push_back(float(entry[1] * 0.05));
    } else if (m_tessellator) {
        // The entry serves both as the position and as the data that callbackVertex gets back. GLU
        // holds on to the pointer until the polygon ends, hence a pool entry and not a local
        // array.
        gluTessVertex(m_tessellator, entry, entry);
    }
}

void TesselatorAccepter::intersectTriangles(TesselatorAccepter* accepter, const float* a, const float* b,
    array<float>& output)
{
    output.resize(0);
    if (!accepter || !accepter->m_tessellator)
        return;
    accepter->clear();
    GLUtesselator* tess = accepter->m_tessellator;
    auto cross = [](const float* t) {
        return (t[2] - t[0]) * (t[5] - t[1]) - (t[3] - t[1]) * (t[4] - t[0]);
    };
    // Each cross product is twice the triangle's signed area, so a negative product means opposite
    // directions. Feeding b backwards then makes the windings add up to 2 in size where both
    // cover, instead of cancelling to 0; the accepter's |w| >= 2 rule keeps just that part.
    const bool reverse = cross(a) * cross(b) < 0.0f;
    gluTessBeginPolygon(tess, accepter);
    gluTessBeginContour(tess);
    for (int i = 0; i < 3; ++i)
        accepter->feed(a[2 * i], a[2 * i + 1]);
    gluTessEndContour(tess);
    gluTessBeginContour(tess);
    for (int i = 0; i < 3; ++i) {
        const int k = reverse ? 2 - i : i;
        accepter->feed(b[2 * k], b[2 * k + 1]);
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    for (float value : accepter->m_vertices)
        output.push_back(value);
    accepter->m_vertices.clear();
    accepter->m_indices.clear();
}

void TesselatorAccepter::endPolygon(MeshSet* set, std::int32_t style)
{
    // GLU delivers its remaining primitives through the callbacks during this call, so m_vertices
    // is complete only afterwards.
    if (m_tessellator)
        gluTessEndPolygon(m_tessellator);
    // No end callback fires for points that never went to GLU, so the outline is merged by hand,
    // according to the mode set for it.
    if (m_boundaryOnly)
        endTris();
    const std::size_t count = m_vertices.size() / 2;
    if (m_boundaryOnly) {
        if (count >= 3) {
            if (m_edgeFringe)
                addFringe(set, style);
            else if (count <= std::size_t(kMaxVertices))
                set->addLineStrip(style, m_vertices.data(), std::int32_t(count));
            else
                logError("outline of %zu points left out: more than a mesh can index\n", count);
        }
    } else if (m_stripOutput) {
        if (count > 0)
            set->setTriangleStrip(style, m_vertices.data(), std::int32_t(count));
    } else if (!m_indices.empty()) {
        Mesh* mesh = set->getMesh(style);
        // The mesh may hold triangles of the same style already, so the new indices are shifted
        // past them: with 100 vertices present, index 0 becomes 100.
        const std::size_t base = mesh ? std::size_t(mesh->getTriangleVertices().size() / 2) : 0;
        if (!mesh) {
        } else if (base + count > std::size_t(kMaxVertices)) {
            logError("fill of %zu vertices left out: more than a mesh can index\n", count);
        } else {
            std::vector<std::uint16_t> indices(m_indices.size());
            // The narrowing loses nothing: base + count is at most 65536, so the largest index is
            // 65535.
            for (std::size_t i = 0; i < m_indices.size(); ++i)
                indices[i] = std::uint16_t(base + m_indices[i]);
            // Here the size is the number of floats, whereas the strip calls above take the number
            // of points.
            mesh->addTriangles(m_vertices.data(), std::int32_t(m_vertices.size()), indices.data(),
                std::int32_t(indices.size()));
        }
    }
    m_primitive.clear();
    m_vertices.clear();
    m_indices.clear();
}

void TesselatorAccepter::computeFringePoint(const float* outline, std::int32_t count, std::int32_t i, float* point,
    float* avg) const
{
    // The neighbours wrap around, so the outline is treated as closed.
    const std::int32_t previous = (i - 1 + count) % count;
    const std::int32_t current = i % count;
    const std::int32_t next = (i + 1) % count;
    const double cx = outline[2 * current];
    const double cy = outline[2 * current + 1];
    double e1x = cx - outline[2 * previous];
    double e1y = cy - outline[2 * previous + 1];
    double e2x = outline[2 * next] - cx;
    double e2y = outline[2 * next + 1] - cy;
    normalise(e1x, e1y);
    normalise(e2x, e2y);
    const double ax = (e1x + e2x) / 2.0;
    const double ay = (e1y + e2y) / 2.0;
    // The side picks which normal of the path the fringe is measured from, a quarter turn left or
    // right.
    const double sigma = side == 0 ? M_PI / 2.0 : -M_PI / 2.0;
    const double a1 = std::atan2(e1y, e1x) + sigma;
    const double am = std::atan2(ay, ax) + sigma;
    // The cosine of half the turn at this point; dividing by it lengthens the offset so that the
    // fringe keeps its width along both edges. With tolerance 1 and side 0, a turn from (1, 0) to
    // (0, 1) gives s = 0.707 and d = -2.55, moving the point by (1.8, -1.8).
    double s = std::cos(std::fabs(am - a1));
    // A zero previous edge has no direction, and a near reversal brings the cosine close to 0,
    // which would throw the point far out; both fall back to the plain width.
    if (e1x * e1x + e1y * e1y <= 0.0 || ax * ax + ay * ay <= 0.0005)
        s = 1.0;
    const double d = -1.8 * double(m_tolerance) / s;
    point[0] = float(cx + d * std::cos(am));
    point[1] = float(cy + d * std::sin(am));
    avg[0] = float(ax);
    avg[1] = float(ay);
}

void TesselatorAccepter::addFringe(MeshSet* set, std::int32_t style)
{
    std::size_t k = m_vertices.size() / 2;
    // The closing copy of the first point is dropped, since it would add a zero-length edge to the
    // ring.
    if (m_vertices[0] == m_vertices[2 * k - 2] && m_vertices[1] == m_vertices[2 * k - 1])
        --k;
    Mesh* mesh = set->getMesh(style);
    if (!mesh || k < 2)
        return;
    const std::size_t before = std::size_t(mesh->getCoverageVertices().size() / 2);
    if (before + 2 * (k + 1) > std::size_t(kMaxVertices)) {
        logError("edge fringe of %zu points left out: more than a mesh can index\n", k);
        return;
    }
    std::vector<float> points;
    std::vector<std::uint8_t> flags;
    std::vector<std::uint16_t> indices;
    points.reserve(4 * (k + 1));
    bool rectangular = true;
    // The loop includes k so that the first pair is repeated and the ring closes: 4 outline points
    // give 10 vertices and 8 triangles.
    for (std::size_t i = 0; i <= k; ++i) {
        float fringe[2];
        float avg[2];
        computeFringePoint(m_vertices.data(), std::int32_t(k), std::int32_t(i % k), fringe, avg);
        // Two axis-aligned unit edges at a right angle average to 0.5 in size on both axes; a
        // point with 0.5 on neither clears the flag.
        if (std::fabs(avg[0]) != 0.5f && std::fabs(avg[1]) != 0.5f)
            rectangular = false;
        appendPoint(points, m_vertices, i % k);
        flags.push_back(1);
        points.push_back(fringe[0]);
        points.push_back(fringe[1]);
        flags.push_back(0);
        if (i >= 1) {
            // Outline points have even indices and fringe points odd ones. For i = 1 the quad
            // between two pairs becomes triangles 0, 1, 2 and 1, 3, 2.
            const std::uint16_t j = std::uint16_t(2 * i);
            const std::uint16_t triangles[6] = {std::uint16_t(j - 2), std::uint16_t(j - 1), j, std::uint16_t(j - 1),
                std::uint16_t(j + 1), j};
            indices.insert(indices.end(), triangles, triangles + 6);
        }
    }
    // One fringe that is not rectangular settles it for the whole mesh, whatever is added later.
    const bool wasRectangular = before == 0 || mesh->isCoverageRectangular();
    mesh->addCoverageTriangles(points.data(), flags.data(), std::int32_t(points.size()), indices.data(),
        std::int32_t(indices.size()));
    mesh->setCoverageRectangular(wasRectangular && rectangular);
}

void TesselatorAccepter::callbackBegin(unsigned int kind, void* accepter)
{
    // GLU reports OpenGL's primitive numbers, which Mode repeats, so the end functions can switch
    // on the value directly.
    self(accepter)->mode = std::int32_t(kind);
    self(accepter)->m_primitive.clear();
}

void TesselatorAccepter::callbackVertex(void* vertex, void* accepter)
{
    const double* entry = static_cast<const double*>(vertex);
    self(accepter)->m_primitive.push_back(float(entry[0] * 0.05));
    self(accepter)->m_primitive.push_back(float(entry[1] * 0.05));
}

void TesselatorAccepter::callbackCombine(double coordinates[3], void*[4], float[4], void** out, void*)
{
    *out = VertexPool::instance().take(coordinates[0], coordinates[1], coordinates[2]);
}

void TesselatorAccepter::callbackError(unsigned int, void*) {}

void TesselatorAccepter::callbackEndTris(void* accepter)
{
    self(accepter)->endTris();
}

void TesselatorAccepter::callbackEndStrip(void* accepter)
{
    self(accepter)->endStrip();
}

void TesselatorAccepter::endTris()
{
    const std::size_t n = m_primitive.size() / 2;
    // Indices count over the whole pass, so each primitive starts after the points already
    // gathered.
    const std::uint32_t base = std::uint32_t(m_vertices.size() / 2);
    switch (mode) {
    case LINE_LOOP:
        m_vertices.insert(m_vertices.end(), m_primitive.begin(), m_primitive.end());
        if (n > 0)
            appendPoint(m_vertices, m_primitive, 0);
        break;
    case LINE_STRIP:
        m_vertices.insert(m_vertices.end(), m_primitive.begin(), m_primitive.end());
        break;
    case TRIANGLES:
        m_vertices.insert(m_vertices.end(), m_primitive.begin(), m_primitive.end());
        for (std::size_t i = 0; i < n; ++i)
            m_indices.push_back(base + std::uint32_t(i));
        break;
    case TRIANGLE_STRIP:
    case TRIANGLE_FAN:
        m_vertices.insert(m_vertices.end(), m_primitive.begin(), m_primitive.end());
        // Each point from the third on makes one triangle. Four points give 0, 1, 2 and 1, 2, 3 as
        // a strip, or 0, 1, 2 and 0, 2, 3 as a fan.
        for (std::size_t k = 2; k < n; ++k) {
            const std::uint32_t first = mode == TRIANGLE_FAN ? base : base + std::uint32_t(k - 2);
            m_indices.push_back(first);
            m_indices.push_back(base + std::uint32_t(k - 1));
            m_indices.push_back(base + std::uint32_t(k));
        }
        break;
    default:
        break;
    }
}

void TesselatorAccepter::endStrip()
{
    const std::size_t n = m_primitive.size() / 2;
    if (n == 0)
        return;
    // Separate pieces are linked by repeating the last point so far and the first point of the
    // next piece; the triangles in between have no area and draw nothing.
    const bool joined = !m_vertices.empty();
    if (joined) {
        const float x = m_vertices[m_vertices.size() - 2];
        const float y = m_vertices[m_vertices.size() - 1];
        m_vertices.push_back(x);
        m_vertices.push_back(y);
    }
    switch (mode) {
    case TRIANGLE_STRIP:
        if (joined)
            appendPoint(m_vertices, m_primitive, 0);
        m_vertices.insert(m_vertices.end(), m_primitive.begin(), m_primitive.end());
        break;
    case TRIANGLE_FAN:
        if (joined && n > 1)
            appendPoint(m_vertices, m_primitive, 1);
        // A fan of three (one triangle) is kept as well.
        if (n >= 3) {
            // Beginning with point 1 puts the hub second, where consecutive triples can share it.
            // Five points come out as 1, 0, 2, 3, 0, 4, covering 0-1-2, 0-2-3 and 0-3-4.
            for (std::size_t i : {1, 0, 2})
                appendPoint(m_vertices, m_primitive, i);
            if (n >= 4)
                appendPoint(m_vertices, m_primitive, 3);
            for (std::size_t k = 4; k < n; ++k) {
                appendPoint(m_vertices, m_primitive, 0);
                appendPoint(m_vertices, m_primitive, k);
            }
        }
        break;
    case TRIANGLES:
        if (joined)
            appendPoint(m_vertices, m_primitive, 0);
        for (std::size_t t = 0; t + 3 <= n; t += 3) {
            for (std::size_t i = 0; i < 3; ++i)
                appendPoint(m_vertices, m_primitive, t + i);
            // The link is added only if another whole triangle follows; two triangles become 0, 1,
            // 2, 2, 3, 3, 4, 5.
            if (t + 6 <= n) {
                appendPoint(m_vertices, m_primitive, t + 2);
                appendPoint(m_vertices, m_primitive, t + 3);
            }
        }
        break;
    default:
        break;
    }
}

TesselatorAccepter* createClipAccepter()
{
    // The winding rule is what intersectTriangles relies on to keep the overlap alone; the
    // tolerance matters only to fringes, which are off here.
    return new TesselatorAccepter(true, false, true, false, false, 1.0f);
}

void destroyClipAccepter(TesselatorAccepter* accepter)
{
    delete accepter;
}

} // namespace vantle
