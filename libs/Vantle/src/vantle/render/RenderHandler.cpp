/*
 * Queues the player's draw requests, brings those with equal state together and replays them
 * through the virtual style and mesh operations of a concrete renderer. A request enters at
 * drawIndexed, which measures its screen bounds, culls it, and appends its vertices and a state
 * snapshot to the main or the deferred list; flushBatchList later orders the groups and hands each
 * record to replay. The current drawing state, the 3D stack and the clip rectangle are shared
 * members read at queue time, so they must be set before the draw. Switching the render target and
 * starting, ending or removing a mask flush first, so that queued draws still land under the
 * setting they were made for.
 */
#include "vantle/render/RenderHandler.h"

#include <cmath>

namespace vantle {

RenderHandler* s_render_handler = nullptr;

void flushRendering()
{
    if (s_render_handler)
        s_render_handler->flushPendingBatches();
}

void RenderHandler::pushMatrix3D(const Matrix4& matrix, Character* owner)
{
    Transform3D entry;
    entry.matrix = matrix;
    entry.owner = owner;
    m_3DStack.push_back(entry);
}

void RenderHandler::popMatrix3D()
{
    if (m_3DStack.size() > 0)
        m_3DStack.resize(m_3DStack.size() - 1);
}

} // namespace vantle

namespace vantle {

void RenderHandler::setPerspective(float fov, std::int32_t width, std::int32_t height)
{
    // Half the field of view in radians: 90 degrees gives pi/4, whose tangent is 1, so a width of
    // 550 yields a focal length of about 550 and a cosine of about 0.707.
    const double half = double(fov) * M_PI / 360.0;
    stageWidth = width;
    stageHeight = height;
    fieldOfView = fov;
    // A field of view of 0 has no focal length: the previous one stays.
    const double tangent = std::tan(half);
    if (tangent != 0.0)
        focalLength = float(double(width) / tangent);
    cosHalfFieldOfView = float(std::cos(half));
    m_3DStack.resize(0);
    clipRect[0] = 0.0f;
    clipRect[1] = float(width);
    clipRect[2] = 0.0f;
    clipRect[3] = float(height);
}

} // namespace vantle

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/Root.h"

#include <algorithm>
#include <limits>

namespace vantle {

std::uint8_t enable_Stencil_On_Flash = 1;

namespace {

// Up to this many groups are ordered in an array on the stack; a longer list takes a heap vector.
constexpr std::size_t kLocalOrder = 128;

// Edges that merely touch count as overlapping, so the reordering keeps the drawing order of
// adjacent shapes too.
bool overlaps(const Rect& a, const Rect& b)
{
    return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax;
}

void widen(Rect& box, const Rect& by)
{
    box.xMin = std::min(box.xMin, by.xMin);
    box.xMax = std::max(box.xMax, by.xMax);
    box.yMin = std::min(box.yMin, by.yMin);
    box.yMax = std::max(box.yMax, by.yMax);
}

// A line width as a whole number for the key: negative, not-a-number and
// widths past the 32-bit range count as 0 and the largest value.
std::uint32_t widthKey(float width)
{
    if (!(width > 0.0f))
        return 0;
    return width >= 4294967295.0f ? 0xFFFFFFFFu : std::uint32_t(width);
}

} // namespace

DrawingState RenderHandler::getDrawingState() const
{
    DrawingState state;
    state.matrix = currentMatrix;
    state.cxForm = currentCxForm;
    state.bitmap = currentBitmap;
    state.bitmapMatrix = currentBitmapMatrix;
    state.color = currentColor;
    state.lineWidth = currentLineWidth;
    state.wrap = bitmapWrap;
    state.blendMode = currentBlendMode;
    return state;
}

void RenderHandler::setDrawingState(const DrawingState& state)
{
    currentMatrix = state.matrix;
    currentCxForm = state.cxForm;
    currentBitmap = state.bitmap;
    currentBitmapMatrix = state.bitmapMatrix;
    currentColor = state.color;
    currentLineWidth = state.lineWidth;
    bitmapWrap = state.wrap;
    currentBlendMode = state.blendMode;
}

// Packs the kind into the low byte, the blend mode from bit 8, the wrap flag from bit 16 and the
// bitmap or line width from bit 32. Blend mode 3 with wrap 1 adds 0x10300 to the kind. The key
// only steers grouping and order: each record replays with its own snapshot, so two states that
// share a key, such as two colours, still draw correctly.
std::uint64_t RenderHandler::stateKey(const DrawRecord& request) const
{
    const std::int32_t kind = std::int8_t(request.kind);
    const std::int32_t low = std::int32_t(std::uint32_t(kind) | std::uint32_t(currentBlendMode) << 8);
    std::uint64_t key = std::uint64_t(std::int64_t(low));
    if (kind == DrawRecord::INDEXED_TRIANGLES || kind == DrawRecord::TRIANGLE_STRIP) {
        key |= std::uint64_t(std::int64_t(std::int32_t(std::uint32_t(bitmapWrap) << 16)));
        // The shift keeps only the low 32 bits of the address.
        key |= std::uint64_t(reinterpret_cast<std::uintptr_t>(currentBitmap)) << 32;
    } else if (kind == DrawRecord::LINE_STRIP) {
        key |= std::uint64_t(widthKey(currentLineWidth)) << 32;
    }
    return key;
}

Rect RenderHandler::screenBounds(const DrawRecord& request) const
{
    Rect box = request.bounds;
    // Without an active 3D matrix the box goes through the 2D matrix alone.
    if (suspended3D || m_3DStack.size() == 0) {
        currentMatrix.transform(&box);
        return box;
    }
    // In 3D the four corners are transformed one by one and boxed again after projection, since
    // perspective can move each by a different amount. They start with z 0, and the third float
    // leaves room for the z that transformVertices3D writes.
    const Rect& r = request.bounds;
    float corners[4][3] = {{r.xMin, r.yMin, 0}, {r.xMax, r.yMin, 0}, {r.xMax, r.yMax, 0}, {r.xMin, r.yMax, 0}};
    for (auto& corner : corners) {
        Point p{corner[0], corner[1]};
        currentMatrix.transform(&p);
        corner[0] = p.x;
        corner[1] = p.y;
    }
    transformVertices3D(&corners[0][0], std::int32_t(sizeof corners[0]), 4);
    box = Rect::empty();
    for (const auto& corner : corners) {
        const Point p = currentRoot ? currentRoot->projectPoint(corner[0], corner[1], corner[2])
                                    : Point{corner[0], corner[1]};
        box.xMin = std::min(box.xMin, p.x);
        box.xMax = std::max(box.xMax, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.yMax = std::max(box.yMax, p.y);
    }
    return box;
}

void RenderHandler::append(BatchList& list, const DrawRecord& request, std::uint64_t key, const Rect& bounds)
{
    BatchRecord record;
    record.key = key;
    record.request = request;
    // The snapshot is taken now because the shared members may change before the flush.
    // getDrawingState leaves the 3D part alone, so the top of the stack is added below.
    record.state = getDrawingState();
    if (!suspended3D && m_3DStack.size() > 0) {
        record.state.has3D = 1;
        record.state.matrix3D = m_3DStack[m_3DStack.size() - 1].matrix;
    }
    // Offsets rather than pointers, because the shared arrays can reallocate as later records are
    // appended. The caller's pointers stay in the copied request, but replay only tests them for
    // null.
    record.firstVertexFloat = std::uint32_t(list.vertices.size());
    record.firstIndex = std::uint32_t(list.indices.size());
    record.firstCoverage = std::uint32_t(list.coverage.size());
    if (request.vertices)
        list.vertices.insert(list.vertices.end(), request.vertices, request.vertices + 2 * request.vertexCount);
    if (request.indices)
        list.indices.insert(list.indices.end(), request.indices, request.indices + request.indexCount);
    if (request.coverage && request.vertices)
        list.coverage.insert(list.coverage.end(), request.coverage, request.coverage + request.vertexCount);
    list.records.push_back(record);

    const std::uint32_t index = std::uint32_t(list.records.size() - 1);
    // Only the last group can be extended, which keeps the records of a group contiguous. A
    // character always opens its own group, since its display call can issue draws of different
    // states.
    if (!list.groups.empty() && request.kind != DrawRecord::CHARACTER && list.groups.back().key == key) {
        BatchGroup& group = list.groups.back();
        ++group.recordCount;
        widen(group.bounds, bounds);
        return;
    }
    BatchGroup group;
    group.bounds = bounds;
    group.key = key;
    group.firstRecord = index;
    group.recordCount = 1;
    // Free means that another group may still be placed right before this one; see flushBatchList.
    group.free = 1;
    list.groups.push_back(group);
}

void RenderHandler::drawIndexed(const DrawRecord& request)
{
    const Rect bounds = screenBounds(request);
    if (!replaying && !request.flags) {
        // Strict comparisons: a box that only touches the clip edge is kept.
        if (clipRect[1] < bounds.xMin || clipRect[0] > bounds.xMax || clipRect[2] > bounds.yMax ||
            clipRect[3] < bounds.yMin)
            return;
        const bool deferred = request.kind == DrawRecord::CHARACTER && currentRoot && currentRoot->getDeferText();
        BatchList& list = deferred ? m_deferredList : m_mainList;
        // A list being replayed takes nothing more: what is asked for then
        // is drawn at once.
        if (!list.flushing) {
            append(list, request, stateKey(request), bounds);
            return;
        }
    }
    // Drawn now, whatever the clip: a list of this one record.
    BatchList nested;
    // The shared list serves the outermost immediate draw. A draw issued while that one replays
    // must not clear it, and flushBatchList would return at once on a list already flushing, hence
    // the local list.
    BatchList& list = m_immediateDepth == 0 ? m_immediateList : nested;
    ++m_immediateDepth;
    list.clear();
    append(list, request, 0, bounds);
    flushBatchList(list);
    --m_immediateDepth;
}

// Replays with the state of each record, then puts the caller's drawing state back. The flushing
// mark stops re-entry and makes drawIndexed send new requests elsewhere, so the groups and records
// referenced here stay in place.
void RenderHandler::flushBatchList(BatchList& list)
{
    if (list.flushing)
        return;
    if (list.isEmpty()) {
        list.clear();
        return;
    }
    list.flushing = 1;
    const DrawingState saved = getDrawingState();
    const std::size_t n = list.groups.size();
    std::uint32_t local[kLocalOrder];
    std::vector<std::uint32_t> heap;
    std::uint32_t* order = local;
    if (n > kLocalOrder) {
        heap.resize(n);
        order = heap.data();
    }
    // From the last group back: each group moves later, never past a group
    // it overlaps, to right after the farthest reachable group with its key,
    // or else to right before the farthest reachable free group.
    for (std::size_t i = n; i-- > 0;) {
        // Positions i + 1 to n - 1 of order already hold the arranged later groups. With disjoint
        // groups keyed A, B, A, the first A passes B, finds the last A and lands after it: the
        // order becomes 1, 2, 0. If B overlapped the first A, the search would stop at once and
        // the order would stay 0, 1, 2.
        BatchGroup& group = list.groups[i];
        const std::uint64_t key = group.key;
        std::size_t pos = i;
        std::size_t best = n;
        for (std::size_t j = i + 1; j < n; ++j) {
            const BatchGroup& h = list.groups[order[j]];
            if (overlaps(h.bounds, group.bounds))
                break;
            if (h.free)
                pos = j - 1;
            if (h.key == key) {
                // This group will sit directly behind its match, so nothing may later be placed
                // right before it and split the pair.
                group.free = 0;
                best = j;
            }
        }
        const std::size_t target = best != n ? best : pos;
        // Closes the gap by moving the passed groups one place forward, which leaves target open
        // for this group.
        for (std::size_t k = i; k < target; ++k)
            order[k] = order[k + 1];
        order[target] = std::uint32_t(i);
    }
    for (std::size_t position = 0; position < n; ++position) {
        const BatchGroup& group = list.groups[order[position]];
        for (std::uint32_t r = 0; r < group.recordCount; ++r)
            replay(list, list.records[group.firstRecord + r]);
    }
    list.clear();
    list.flushing = 0;
    setDrawingState(saved);
}

void RenderHandler::replay(BatchList& list, const BatchRecord& record)
{
    const DrawingState& state = record.state;
    setBlendMode(state.blendMode);
    setMatrix(state.matrix);
    setCxForm(state.cxForm);
    // A record queued through the 3D stack is drawn through its matrix.
    const std::uint8_t wasSuspended = suspended3D;
    // The stack at flush time may differ from the one at queue time, so the record's own flag
    // decides whether 3D applies.
    suspended3D = state.has3D ? 0 : 1;
    if (state.has3D)
        pushMatrix3D(state.matrix3D, nullptr);
    DrawRecord request = record.request;
    request.vertices = request.vertices ? list.vertices.data() + record.firstVertexFloat : nullptr;
    request.indices = request.indices ? list.indices.data() + record.firstIndex : nullptr;
    request.coverage = request.coverage && request.vertices ? list.coverage.data() + record.firstCoverage : nullptr;
    switch (request.kind) {
    case DrawRecord::INDEXED_TRIANGLES:
    case DrawRecord::TRIANGLE_STRIP:
        // The style operation takes a clamp flag.
        if (state.bitmap)
            fillStyleBitmap(0, state.bitmap, state.bitmapMatrix, state.wrap ? 0 : 1);
        else
            fillStyleColor(0, state.color);
        drawMesh(request);
        break;
    case DrawRecord::LINE_STRIP:
        lineStyleColor(state.color);
        lineStyleWidth(state.lineWidth);
        drawMesh(request);
        break;
    case DrawRecord::CHARACTER:
        if (request.character) {
            // While this is set, drawIndexed draws the character's own requests at once instead of
            // queueing them.
            const std::uint8_t wasReplaying = replaying;
            replaying = 1;
            // The character starts from the state it was queued with; flushBatchList restores the
            // caller's state at the end.
            setDrawingState(state);
            request.character->display();
            replaying = wasReplaying;
        }
        break;
    default:
        break;
    }
    if (state.has3D)
        popMatrix3D();
    suspended3D = wasSuspended;
}

void RenderHandler::flushPendingBatches()
{
    // The main list goes first, so deferred text characters are drawn over it.
    flushBatchList(m_mainList);
    flushBatchList(m_deferredList);
    flush();
}

void RenderHandler::switchRenderTarget(BitmapInfo* target)
{
    flushPendingBatches();
    setRenderTarget(target);
}

void RenderHandler::beginMaskSubmission()
{
    flushPendingBatches();
    beginSubmitMask();
}

void RenderHandler::endMaskSubmission()
{
    // The bounds must be gathered before the flush, which empties the groups. They are then cut to
    // the clip in force: drawn x from -20 to 100 under a clip of 0 to 550 gives 0 to 100, so
    // nested masks can only narrow it.
    Rect drawn = Rect::empty();
    for (const BatchGroup& group : m_mainList.groups)
        widen(drawn, group.bounds);
    Rect clip;
    clip.xMin = std::max(drawn.xMin, clipRect[0]);
    clip.xMax = std::min(drawn.xMax, clipRect[1]);
    clip.yMin = std::max(drawn.yMin, clipRect[2]);
    clip.yMax = std::min(drawn.yMax, clipRect[3]);
    // The queued mask shapes have to reach the renderer before endSubmitMask closes the mask.
    flushPendingBatches();
    // Without a frame rectangle yet, the clip in force is the bottom.
    if (m_clipStack.empty()) {
        Rect frame;
        frame.xMin = clipRect[0];
        frame.xMax = clipRect[1];
        frame.yMin = clipRect[2];
        frame.yMax = clipRect[3];
        m_clipStack.push_back(frame);
    }
    m_clipStack.push_back(clip);
    clipRect[0] = clip.xMin;
    clipRect[1] = clip.xMax;
    clipRect[2] = clip.yMin;
    clipRect[3] = clip.yMax;
    endSubmitMask();
}

void RenderHandler::removeMask()
{
    // The frame rectangle at the bottom of the stack stays.
    if (m_clipStack.size() < 2) {
        if (!m_loggedUnbalancedMask) {
            m_loggedUnbalancedMask = true;
            logError("removeMask without a mask: ignored\n");
        }
        return;
    }
    // What was queued under the mask is drawn while it still applies.
    flushPendingBatches();
    m_clipStack.pop_back();
    const Rect& top = m_clipStack.back();
    clipRect[0] = top.xMin;
    clipRect[1] = top.xMax;
    clipRect[2] = top.yMin;
    clipRect[3] = top.yMax;
    disableMask();
}

void RenderHandler::resetClipRects(const Rect& rect)
{
    setClipRect(rect);
}

RenderHandler::ClipState RenderHandler::saveClipState() const
{
    ClipState state;
    state.stack = m_clipStack;
    std::copy(clipRect, clipRect + 4, state.rect);
    return state;
}

void RenderHandler::restoreClipState(const ClipState& state)
{
    m_clipStack = state.stack;
    std::copy(state.rect, state.rect + 4, clipRect);
}

// The single entry becomes the bottom that removeMask refuses to pop. Nothing is flushed, and
// draws already queued are not culled again.
void RenderHandler::setClipRect(const Rect& rect)
{
    m_clipStack.assign(1, rect);
    clipRect[0] = rect.xMin;
    clipRect[1] = rect.xMax;
    clipRect[2] = rect.yMin;
    clipRect[3] = rect.yMax;
}

// The input z is taken as 0, so the third column of the matrix is not used; elements 3, 7 and 11
// are the translation. Three floats are written per vertex, so each needs room for a third float,
// whose old value is lost.
void RenderHandler::transformVertices3D(float* vertices, std::int32_t stride, std::int32_t count) const
{
    if (!enable_Stencil_On_Flash || m_3DStack.size() == 0 || !vertices)
        return;
    const float* m = m_3DStack[m_3DStack.size() - 1].matrix.m;
    auto* bytes = reinterpret_cast<unsigned char*>(vertices);
    for (std::int32_t i = 0; i < count; ++i) {
        float* v = reinterpret_cast<float*>(bytes + std::ptrdiff_t(i) * stride);
        // Both inputs are read first because the results overwrite them.
        const float x = v[0];
        const float y = v[1];
        v[0] = m[0] * x + m[1] * y + m[3];
        v[1] = m[4] * x + m[5] * y + m[7];
        v[2] = m[8] * x + m[9] * y + m[11];
    }
}

void RenderHandler::snapQuadToPixels(float* quad[4], bool snapY) const
{
    const float s = xScale;
    const float r = inverseScale;
    for (int axis = 0; axis < (snapY ? 2 : 1); ++axis) {
        // The shift that takes a corner to its nearest whole pixel. At scale 2 and inverse 0.5, a
        // first corner at 10.3 needs +0.2 and a fourth at 20.4 needs +0.1; the smaller wins, so
        // all four corners move by 0.1. On a tie the fourth corner decides.
        const float first = std::floor(0.5f + s * quad[0][axis]) * r - quad[0][axis];
        const float fourth = std::floor(0.5f + s * quad[3][axis]) * r - quad[3][axis];
        const float d = std::fabs(first) < std::fabs(fourth) ? first : fourth;
        for (int i = 0; i < 4; ++i)
            quad[i][axis] += d;
    }
}

} // namespace vantle
