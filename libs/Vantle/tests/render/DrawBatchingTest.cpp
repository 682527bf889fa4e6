// The drawing front end of the render handler: state keys, groups, the
// flush's reordering and replay, immediate and deferred draws, the clip
// rectangles of masks, 3D vertex transforms and pixel snapping.
#include "support/MovieSession.h"
#include "support/RecordingRenderHandler.h"

#include "vantle/display/Character.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/player/Root.h"
#include "vantle/render/RenderHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using vantle::DrawRecord;
using vantle::Rect;
using vantle_test::CallLog;

// Both x values come first, then both y values; the arguments are edges, not a corner and a size.
Rect box(float x0, float x1, float y0, float y1)
{
    Rect r;
    r.xMin = x0;
    r.xMax = x1;
    r.yMin = y0;
    r.yMax = y1;
    return r;
}

// The recording handler that also logs each replayed mesh as "mesh <id>",
// the id being the x of its first vertex.
class BatchRecorder : public vantle_test::RecordingRenderHandler
{
public:
    // The base class and this one write to the same log, so state changes and meshes appear in a
    // single sequence.
    explicit BatchRecorder(CallLog& log)
        : vantle_test::RecordingRenderHandler(log)
        , m_log(log)
    {
    }
    void drawMesh(const DrawRecord& request) override
    {
        // Relies on the first float being the x of the first vertex; a record without vertices is
        // logged as -1.
        m_log.push_back("mesh " + number(request.vertexCount ? request.vertices[0] : -1.0f));
    }

private:
    CallLog& m_log;
};

// A request over a triangle at x = id .. id + w, y = y0 .. y0 + h.
struct Request
{
    // The record points into this object's own points, so a copied Request would still refer to
    // the original's array.
    Request(float id, float w = 10.0f, float y0 = 0.0f, float h = 10.0f, std::uint8_t kind = DrawRecord::INDEXED_TRIANGLES)
        : points{id, y0, id + w, y0, id, y0 + h}
    {
        record.kind = kind;
        record.vertices = points;
        record.vertexCount = 3;
        record.indices = kIndices;
        record.indexCount = 3;
        // The bounds are stored apart from the vertices, so a test can replace them without
        // changing the mesh's id.
        record.bounds = box(id, id + w, y0, y0 + h);
    }
    static constexpr std::uint16_t kIndices[3] = {0, 1, 2};
    float points[6];
    DrawRecord record;
};

// Draws itself as a mesh when its record is replayed.
class SelfDrawing : public vantle::Character
{
public:
    // The default id of 500 keeps a character's own mesh apart from the queued meshes, which use
    // small ids.
    SelfDrawing(vantle::Player* player, CallLog& log, float id = 500.0f)
        : vantle::Character(player)
        , mesh(id)
        , m_log(log)
    {
    }
    // Finds the handler through the global, as a character is given none. The log order is
    // "display", then the inner character's output if there is one, then its own mesh.
    void display() override
    {
        m_log.push_back("display");
        vantle::RenderHandler* handler = vantle::s_render_handler;
        if (masked)
            handler->beginMaskSubmission();
        if (inner)
            handler->drawIndexed(*inner);
        handler->drawIndexed(mesh.record);
        if (masked) {
            // Ending the mask flushes while the outer list is still being replayed, and removing
            // it restores the clip that was there before.
            handler->endMaskSubmission();
            handler->removeMask();
        }
    }
    Request mesh;
    // Draws its mesh as a mask of its own.
    bool masked = false;
    // A character record it draws before its mesh.
    const DrawRecord* inner = nullptr;

private:
    CallLog& m_log;
};

// Keeps only what was drawn and in what order; blend, matrix, fill and flush entries are dropped.
std::vector<std::string> meshes(const CallLog& log)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
        if (entry.rfind("mesh ", 0) == 0 || entry == "display")
            out.push_back(entry);
    return out;
}

class DrawBatchingTest : public ::testing::Test
{
protected:
    // The frame is 0 to 1000 on both axes. A request beyond it, such as one at 5000, is culled.
    DrawBatchingTest() { handler.resetClipRects(box(0, 1000, 0, 1000)); }

    vantle_test::MovieSession session;
    // Must stand before handler, which is constructed with a reference to it.
    CallLog log;
    BatchRecorder handler{log};
    vantle_test::CountingBitmapInfo bitmap{vantle::BitmapInfo::Params()};
};

TEST_F(DrawBatchingTest, StateKeysCombineKindBlendWrapBitmapAndLineWidth)
{
    // The address fills the upper 32 bits of the key; the upper half of a 64-bit address is
    // shifted out.
    const std::uint64_t pointer = std::uint64_t(reinterpret_cast<std::uintptr_t>(&bitmap)) << 32;
    const struct
    {
        std::uint8_t kind;
        std::int32_t blend;
        std::int32_t wrap;
        bool withBitmap;
        float width;
        // The kind is in the lowest byte, the blend mode starts at bit 8 and the wrap at bit 16:
        // kind 0, blend 3 and wrap 1 give 0x010300. Lines carry their width, cut to an integer, in
        // the upper half: 7.9 becomes 7. Blend 0x800000 shifted by 8 sets bit 31, which then
        // spreads through the upper half.
        std::uint64_t key;
    } cases[] = {
        {0, 0, 0, false, 1.0f, 0},
        {0, 3, 1, true, 1.0f, 0x010300u | pointer},
        {1, 2, 0, true, 1.0f, 0x0201u | pointer},
        {2, 1, 1, true, 7.9f, 0x0102u | (std::uint64_t(7) << 32)}, // no wrap or bitmap for lines
        {2, 0, 0, false, -5.0f, 0x02u}, // a width below 0 counts as 0
        {3, 4, 1, true, 3.0f, 0x0403u}, // the low part only
        {0, 0x800000, 0, false, 1.0f, 0xFFFFFFFF80000000u}, // sign-extended
    };
    for (const auto& c : cases) {
        handler.currentBlendMode = c.blend;
        handler.bitmapWrap = c.wrap;
        handler.currentBitmap = c.withBitmap ? &bitmap : nullptr;
        handler.currentLineWidth = c.width;
        Request r(10.0f, 10.0f, 0.0f, 10.0f, c.kind);
        handler.drawIndexed(r.record);
        ASSERT_EQ(handler.getMainBatchList().records.size(), 1u);
        EXPECT_EQ(handler.getMainBatchList().records[0].key, c.key) << int(c.kind) << " " << c.blend;
        // Empties the list so that the next case again finds its record at index 0.
        handler.flushPendingBatches();
    }
}

TEST_F(DrawBatchingTest, EqualKeysShareAGroupButNotAcrossOtherKeysOrCharacters)
{
    Request a(10), b(20), c(30), d(40);
    handler.drawIndexed(a.record);
    handler.drawIndexed(b.record);
    EXPECT_EQ(handler.getMainBatchList().groups.size(), 1u);
    // The group's bounds are the union of its records' bounds: 10 to 20 and 20 to 30 end at 30.
    EXPECT_EQ(handler.getMainBatchList().groups[0].bounds.xMax, 30.0f);
    handler.currentBitmap = &bitmap;
    handler.drawIndexed(c.record);
    handler.currentBitmap = nullptr;
    handler.drawIndexed(d.record);
    // The last draw has the first group's key but does not go back to it, since the bitmap's group
    // came in between. Drawing only joins the latest group; bringing equal keys together is left
    // to the flush.
    EXPECT_EQ(handler.getMainBatchList().groups.size(), 3u);

    // Line strips group by width, whatever their colour.
    handler.flushPendingBatches();
    Request line1(10, 10, 0, 10, DrawRecord::LINE_STRIP), line2(20, 10, 0, 10, DrawRecord::LINE_STRIP),
        line3(30, 10, 0, 10, DrawRecord::LINE_STRIP);
    // The width is part of a line's key and the colour is not, so each record has to bring its own
    // colour.
    handler.currentLineWidth = 2.0f;
    handler.currentColor = vantle::RGBA{255, 0, 0, 255};
    handler.drawIndexed(line1.record);
    handler.currentColor = vantle::RGBA{0, 0, 255, 255};
    handler.drawIndexed(line2.record);
    EXPECT_EQ(handler.getMainBatchList().groups.size(), 1u);
    handler.currentLineWidth = 3.0f;
    handler.drawIndexed(line3.record);
    EXPECT_EQ(handler.getMainBatchList().groups.size(), 2u);

    // Characters never join a group, not even one of their own key.
    handler.flushPendingBatches();
    vantle::SmartPtr<SelfDrawing> one(new SelfDrawing(session.player.get(), log));
    vantle::SmartPtr<SelfDrawing> two(new SelfDrawing(session.player.get(), log));
    Request k1(10, 10, 0, 10, DrawRecord::CHARACTER), k2(20, 10, 0, 10, DrawRecord::CHARACTER);
    k1.record.character = one.get();
    k2.record.character = two.get();
    handler.drawIndexed(k1.record);
    handler.drawIndexed(k2.record);
    EXPECT_EQ(handler.getMainBatchList().groups.size(), 2u);
    // Done while both characters are alive, as replaying the records calls their display.
    handler.flushPendingBatches();
}

TEST_F(DrawBatchingTest, FlushMovesAGroupAfterALaterOneOfItsKeyUnlessAnOverlappingGroupLiesBetween)
{
    // Groups A (solid), B (bitmap), C (solid) in submission order.
    const struct
    {
        const char* layout;
        Rect a, b, c;
        std::vector<std::string> order;
    } cases[] = {
        {"apart", box(0, 10, 0, 10), box(100, 110, 0, 10), box(200, 210, 0, 10), {"mesh 100", "mesh 200", "mesh 0"}},
        {"A under B", box(0, 10, 0, 10), box(5, 15, 0, 10), box(200, 210, 0, 10), {"mesh 0", "mesh 5", "mesh 200"}},
        {"A under C", box(0, 10, 0, 10), box(100, 110, 0, 10), box(5, 15, 0, 10), {"mesh 0", "mesh 100", "mesh 5"}},
        {"B under C", box(0, 10, 0, 10), box(100, 110, 0, 10), box(105, 115, 0, 10), {"mesh 100", "mesh 105", "mesh 0"}},
    };
    // A and C share a key and B does not. A is moved behind C only where it overlaps neither,
    // since drawing it later would otherwise cover what was meant to lie on top. With A at 0 to 10
    // and B at 5 to 15 the order stays. B overlapping C does not hold A back.
    for (const auto& c : cases) {
        Request a(c.a.xMin), b(c.b.xMin), cc(c.c.xMin);
        // These replace the default 10 x 10 bounds, which are what the flush compares.
        a.record.bounds = c.a;
        b.record.bounds = c.b;
        cc.record.bounds = c.c;
        log.clear();
        handler.drawIndexed(a.record);
        handler.currentBitmap = &bitmap;
        handler.drawIndexed(b.record);
        handler.currentBitmap = nullptr;
        handler.drawIndexed(cc.record);
        handler.flushPendingBatches();
        EXPECT_EQ(meshes(log), c.order) << c.layout;
        EXPECT_TRUE(handler.getMainBatchList().isEmpty());
    }
}

TEST_F(DrawBatchingTest, ReplaySetsEachRecordsStateAndDrawsACopyOfItsData)
{
    Request a(10);
    // The state is taken at the time of the draw: the resets after it must not show in the replay.
    handler.currentBlendMode = 3;
    handler.currentColor = vantle::RGBA{1, 2, 3, 4};
    handler.currentMatrix.m[0][2] = 7.0f;
    handler.drawIndexed(a.record);
    handler.currentBlendMode = 0;
    handler.currentMatrix = vantle::Matrix::identity;
    a.points[0] = 99.0f; // what made the draw may change before the flush
    log.clear();
    handler.flushPendingBatches();
    // The state goes out before the mesh, and the mesh still has x = 10, not the 99 written after
    // the draw.
    EXPECT_EQ(log, (CallLog{"blend 3", "matrix 1,0,7,0,1,0", "cxform 1,0 1,0 1,0 1,0", "fillColor 0 1,2,3,4",
                       "mesh 10", "flush"}));
    // The handler's state is as it was before the flush.
    EXPECT_EQ(handler.currentMatrix.m[0][2], 0.0f);

    // Bitmap fills replay with their matrix; a repeating bitmap is not
    // clamped, a stretching one is.
    for (int wrap : {1, 0}) {
        handler.currentBitmap = &bitmap;
        handler.currentBitmapMatrix.m[1][2] = 4.0f;
        handler.bitmapWrap = wrap;
        handler.drawIndexed(a.record);
        log.clear();
        handler.flushPendingBatches();
        ASSERT_GE(log.size(), 4u);
        // Entry 3 is the fill, after blend, matrix and colour transform. Its last number is the
        // clamp, the opposite of the wrap, and the 4 before it is the bitmap matrix's y offset.
        EXPECT_EQ(log[3], std::string("fillBitmap 0 0x0 1,0,0,0,1,4 ") + (wrap ? "0" : "1"));
    }
    handler.currentBitmap = nullptr;
}

TEST_F(DrawBatchingTest, ImmediateDrawsGoThroughAtOnceEvenOutsideTheClip)
{
    Request inside(10), outside(5000), immediate(5000);
    handler.drawIndexed(outside.record);
    EXPECT_TRUE(handler.getMainBatchList().isEmpty()); // culled
    // Flag 1 marks the record as immediate, which skips both the culling and the queue.
    immediate.record.flags = 1;
    handler.drawIndexed(inside.record);
    handler.drawIndexed(immediate.record);
    // The immediate mesh is drawn ahead of the one submitted earlier, which stays queued: an
    // immediate draw does not flush.
    EXPECT_EQ(meshes(log), std::vector<std::string>{"mesh 5000"});
    EXPECT_EQ(handler.getMainBatchList().records.size(), 1u);
}

TEST_F(DrawBatchingTest, CharactersDrawThemselvesOnReplayAndWaitInTheDeferredListWhenTheRootAsks)
{
    vantle::SmartPtr<vantle::Root> root(new vantle::Root(session.player.get(), nullptr));
    handler.setCurrentRoot(root.get());
    vantle::SmartPtr<SelfDrawing> text(new SelfDrawing(session.player.get(), log));
    Request self(10, 10, 0, 10, DrawRecord::CHARACTER), mesh(20);
    self.record.character = text.get();

    root->setDeferText(true);
    // The character is submitted first but goes to the deferred list, so the flush draws it after
    // the main list's mesh.
    handler.drawIndexed(self.record);
    handler.drawIndexed(mesh.record);
    EXPECT_EQ(handler.getDeferredBatchList().records.size(), 1u);
    EXPECT_EQ(handler.getMainBatchList().records.size(), 1u);
    log.clear();
    handler.flushPendingBatches();
    // The character's own mesh is drawn while it replays, not queued.
    EXPECT_EQ(meshes(log), (std::vector<std::string>{"mesh 20", "display", "mesh 500"}));
    // Back at 0 after the flush, so that later draws are queued again.
    EXPECT_EQ(handler.replaying, 0);

    root->setDeferText(false);
    handler.drawIndexed(self.record);
    handler.drawIndexed(mesh.record);
    log.clear();
    handler.flushPendingBatches();
    // With deferring off, the same two submissions come out in the order they were made.
    EXPECT_EQ(meshes(log), (std::vector<std::string>{"display", "mesh 500", "mesh 20"}));

    // A character whose drawing flushes (a mask of its own) while the list it
    // is replayed from is drawn leaves that list to finish.
    text->masked = true;
    Request before(10), after(30);
    handler.drawIndexed(before.record);
    handler.drawIndexed(self.record);
    handler.drawIndexed(after.record);
    log.clear();
    handler.flushPendingBatches();
    // The flush made inside display must neither repeat "mesh 10" nor lose "mesh 30", which was
    // still waiting in the list.
    EXPECT_EQ(meshes(log), (std::vector<std::string>{"mesh 10", "display", "mesh 500", "mesh 30"}));
    EXPECT_TRUE(handler.getMainBatchList().isEmpty());
    // Only the frame rectangle is left, so the character's mask was pushed and popped in balance.
    EXPECT_EQ(handler.getClipStack().size(), 1u);

    // A character drawn by one being replayed leaves the outer one replaying:
    // its mesh after the inner one is drawn at once too.
    text->masked = false;
    vantle::SmartPtr<SelfDrawing> label(new SelfDrawing(session.player.get(), log, 600.0f));
    Request inner(10, 10, 0, 10, DrawRecord::CHARACTER);
    inner.record.character = label.get();
    text->inner = &inner.record;
    handler.drawIndexed(self.record);
    handler.drawIndexed(after.record);
    log.clear();
    handler.flushPendingBatches();
    // The outer mesh 500 comes after the inner character has finished. If the end of the inner
    // replay ended the outer one too, 500 would be queued and missing at this place.
    EXPECT_EQ(meshes(log), (std::vector<std::string>{"display", "display", "mesh 600", "mesh 500", "mesh 30"}));
    EXPECT_EQ(handler.getMainBatchList().records.size(), 0u);
    // The handler belongs to the fixture and outlives the local root, so it must let go of it
    // here.
    handler.setCurrentRoot(nullptr);
}

TEST_F(DrawBatchingTest, MasksNarrowTheClipToTheirDrawnBoundsUntilRemoved)
{
    // The mask covers the left half of the frame, and the second request, at 600 to 700, lies
    // inside the frame but outside the mask.
    Request mask(0, 500, 0, 1000), right(600, 100, 100, 100);
    handler.beginMaskSubmission();
    handler.drawIndexed(mask.record);
    log.clear();
    handler.endMaskSubmission();
    EXPECT_EQ(log, (CallLog{"blend 0", "matrix 1,0,0,0,1,0", "cxform 1,0 1,0 1,0 1,0", "fillColor 0 255,255,255,255",
                       "mesh 0", "flush", "endMask"}));
    // Index 1 is the right edge: the frame's 1000 is cut to the mask's 500.
    EXPECT_EQ(handler.clipRect[1], 500.0f);
    handler.drawIndexed(right.record);
    EXPECT_TRUE(handler.getMainBatchList().isEmpty());

    log.clear();
    handler.removeMask();
    // The flush comes before the mask is switched off, so that draws queued under the mask are
    // still masked.
    EXPECT_EQ(log, (CallLog{"flush", "disableMask"}));
    EXPECT_EQ(handler.clipRect[1], 1000.0f);
    handler.drawIndexed(right.record);
    EXPECT_EQ(handler.getMainBatchList().records.size(), 1u);

    // The frame rectangle stays: an unbalanced removal does nothing.
    log.clear();
    handler.removeMask();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(handler.getClipStack().size(), 1u);
    // The queued record is still there: a removal without a mask does not even flush.
    EXPECT_EQ(handler.getMainBatchList().records.size(), 1u);
}

TEST_F(DrawBatchingTest, RenderTargetSwitchesFlushFirst)
{
    Request a(10);
    handler.drawIndexed(a.record);
    log.clear();
    // What is queued belongs to the old target, so it has to be drawn before the switch.
    handler.switchRenderTarget(&bitmap);
    EXPECT_EQ(meshes(log), std::vector<std::string>{"mesh 10"});
    EXPECT_EQ(log.back(), "target 0x0");
    EXPECT_EQ(handler.renderTarget, &bitmap);
    // The bitmap is declared after the handler and so is destroyed before it; the handler is
    // turned away from it first.
    handler.switchRenderTarget(nullptr);
}

TEST_F(DrawBatchingTest, GroupsPastSixteenBitsAreAllDrawnInOrder)
{
    // Alternating keys over one spot: 70,000 groups, none moved.
    Request a(10);
    // More than 65,535, so a group index held in 16 bits would wrap. Since every group covers the
    // same spot, overlap keeps each one in its place.
    const int count = 70000;
    for (int i = 0; i < count; ++i) {
        handler.currentBitmap = i % 2 ? &bitmap : nullptr;
        handler.drawIndexed(a.record);
    }
    handler.currentBitmap = nullptr;
    EXPECT_EQ(handler.getMainBatchList().groups.size(), std::size_t(count));
    log.clear();
    handler.flushPendingBatches();
    int drawn = 0;
    bool alternates = true;
    std::string previous;
    for (const std::string& entry : log) {
        if (entry == "mesh 10")
            ++drawn;
        // Matches both "fillColor" and "fillBitmap". Two equal fills in a row would mean that
        // groups were merged, lost or drawn out of order.
        if (entry.rfind("fill", 0) == 0) {
            alternates = alternates && entry != previous;
            previous = entry;
        }
    }
    EXPECT_EQ(drawn, count);
    EXPECT_TRUE(alternates);
}

TEST_F(DrawBatchingTest, Draws3DBoundsThroughTheStackAndTransformsVerticesInPlace)
{
    vantle::Matrix4 m;
    // The matrix is written row by row with the translation in the fourth column: 5, 6 and 7.
    const float values[16] = {2, 0, 0, 5, 0, 3, 0, 6, 1, 1, 0, 7, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        m.m[i] = values[i];
    handler.pushMatrix3D(m, nullptr);
    // Two vertices 16 bytes apart (x, y, z and a spare float).
    float vertices[8] = {1, 2, 0, -1, 10, 20, 0, -1};
    handler.transformVertices3D(vertices, 16, 2);
    // For (1, 2, 0): x = 2 x 1 + 5 = 7, y = 3 x 2 + 6 = 12, z = 1 + 2 + 7 = 10. The spare -1 is
    // stepped over because of the 16-byte stride.
    EXPECT_EQ(std::vector<float>(vertices, vertices + 8), (std::vector<float>{7, 12, 10, -1, 25, 66, 37, -1}));

    // With the switch at 0 the call leaves the vertices alone. It is a global, so it is put back
    // to 1 for the code that follows.
    vantle::enable_Stencil_On_Flash = 0;
    handler.transformVertices3D(vertices, 16, 2);
    EXPECT_EQ(vertices[0], 7.0f);
    vantle::enable_Stencil_On_Flash = 1;

    // A draw while the stack applies keeps its top with the record.
    handler.suspended3D = 0;
    Request a(10);
    handler.drawIndexed(a.record);
    ASSERT_EQ(handler.getMainBatchList().records.size(), 1u);
    EXPECT_EQ(handler.getMainBatchList().records[0].state.has3D, 1);
    EXPECT_EQ(handler.getMainBatchList().groups[0].bounds.xMin, 25.0f); // 2 x 10 + 5
    log.clear();
    handler.flushPendingBatches();
    // The queued vertices are untransformed, still at x = 10; only the bounds used for grouping
    // were moved. The record's matrix is pushed when it is replayed.
    EXPECT_EQ(meshes(log), std::vector<std::string>{"mesh 10"});
    EXPECT_EQ(std::count(log.begin(), log.end(), "push3D -"), 1);
    // Only the test's own matrix is left, so the replay popped the one it pushed.
    EXPECT_EQ(handler.get3DStack().size(), 1);
    handler.suspended3D = 1;
    handler.popMatrix3D();
}

TEST_F(DrawBatchingTest, SnappingMovesTheQuadByTheNearerCornersDistance)
{
    // Two pixels to a unit, so pixel edges lie at every half unit and the two factors must be each
    // other's inverse.
    handler.xScale = 2.0f;
    handler.inverseScale = 0.5f;
    const struct
    {
        float first[2];
        float fourth[2];
        bool snapY;
        // In the first case x = 0.3 is pixel 0.6, 0.2 units from an edge, while 10.45 is pixel
        // 20.9, only 0.05 units away, so the whole quad moves by 0.05. In the last case 10.25 is
        // pixel 20.5, which goes up to 21: a move of 0.25.
        float dx, dy;
    } cases[] = {
        {{0.3f, 0.1f}, {10.45f, 5.2f}, false, 0.05f, 0.0f}, // the fourth is nearer on x
        {{0.1f, 0.2f}, {10.35f, 5.4f}, true, -0.1f, 0.1f},  // the first on x, the fourth on y
        {{0.25f, 0.0f}, {10.25f, 0.0f}, false, 0.25f, 0.0f}, // equal: the fourth's
    };
    for (const auto& c : cases) {
        float p0[2] = {c.first[0], c.first[1]};
        float p1[2] = {c.fourth[0], c.first[1]};
        float p2[2] = {c.first[0], c.fourth[1]};
        float p3[2] = {c.fourth[0], c.fourth[1]};
        // The first and fourth entries are opposite corners and decide the move, each axis on its
        // own.
        float* quad[4] = {p0, p1, p2, p3};
        handler.snapQuadToPixels(quad, c.snapY);
        EXPECT_NEAR(p0[0] - c.first[0], c.dx, 1e-5f);
        EXPECT_NEAR(p3[0] - c.fourth[0], c.dx, 1e-5f); // moved, not stretched
        EXPECT_NEAR(p0[1] - c.first[1], c.dy, 1e-5f);
        EXPECT_NEAR(p3[1] - c.fourth[1], c.dy, 1e-5f);
    }
}

} // namespace
