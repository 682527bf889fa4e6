// The driver's draw entry point, immediate draws over its scratch resources,
// 2D clipping, the primitive-count check and its global material parameters.

#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/SShaderParameterDef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Copies the client-side bytes out of the buffer, so a recorded draw keeps its data even if the
// driver later writes the same buffer again. A null buffer or one without client memory gives an
// empty vector, which is what an unindexed draw records for its indices.
std::vector<std::uint8_t> bytesOf(const IBuffer* buffer)
{
    if (!buffer || !buffer->getClientData())
        return {};
    const auto* p = static_cast<const std::uint8_t*>(buffer->getClientData());
    return std::vector<std::uint8_t>(p, p + buffer->getSize());
}

// Reads raw bytes back as values of T through memcpy, which needs no alignment of the source but
// does need a trivially copyable T. Bytes left over after the last whole value are dropped: 10
// bytes read as 32-bit values give two.
template <class T>
std::vector<T> valuesOf(const std::vector<std::uint8_t>& bytes)
{
    std::vector<T> out(bytes.size() / sizeof(T));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

// A driver that keeps what each draw reached the concrete driver with.
class DrawingDriver : public videotest::RecordingDriver
{
public:
    // A snapshot by value of one draw, taken inside drawPrimitivesImpl, so later draws cannot
    // change what an earlier entry says.
    struct SDraw
    {
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t vertexEnd;
        std::uint32_t streamVertices;
        bool indexed;
        std::vector<std::uint8_t> vertices; // the first stream's buffer
        std::vector<std::uint8_t> colors;   // the Color0 stream's buffer
        std::vector<std::uint8_t> indices;
        std::vector<SVertexStream> records;
    };

    // Answers from a field, so a test can move the limit between two calls on the same driver.
    std::int32_t getMaxPrimitiveCount() const override { return maxPrimitives; }

    std::vector<SDraw> draws;
    std::int32_t maxPrimitives = -1;

protected:
    // Runs at the point where the base driver hands a draw to the concrete one. It reads the front
    // stream without a check, so a draw must bring at least one stream.
    void drawPrimitivesImpl(CVertexStreams& s, const CPrimitiveStream& ps, std::uint32_t) override
    {
        SDraw d{ps.PrimitiveType, ps.IndexCount, ps.VertexEnd, s.vertexCount, ps.IndexBuffer != nullptr, {}, {}, {},
                s.streams};
        d.vertices = bytesOf(s.streams.front().buffer.get());
        // findStream answers with an index; one that is not below the stream count means there is
        // no such stream, and colors then stays empty.
        const std::uint32_t color = s.findStream(EVA_COLOR0);
        if (color < s.streams.size())
            d.colors = bytesOf(s.streams[color].buffer.get());
        d.indices = bytesOf(ps.IndexBuffer.get());
        draws.push_back(d);
    }
};

// Builds a driver ready for immediate draws. The limits go in with initialize, since they decide
// how many light and frame-buffer parameters get registered, and the immediate resources are
// created after that. Tests of the global parameters pass their own counts, the drawing tests keep
// the defaults.
boost::intrusive_ptr<DrawingDriver> makeDrawingDriver(std::uint16_t lights = 2, std::uint8_t framebufferPairs = 1)
{
    core::SSharedString::poolHook(true);
    boost::intrusive_ptr<DrawingDriver> driver(new DrawingDriver());
    SDriverLimits limits;
    IVideoDriver::resetLimits(limits);
    limits.MaxDynamicLights = lights;
    limits.FramebufferParameterPairs = framebufferPairs;
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
    driver->createImmediateResources();
    // Start the records from zero, so that a test counts its own calls and not those of the setup.
    driver->calls.clear();
    driver->flushes = 0;
    return driver;
}

// Mirrors one interleaved vertex of the lines and points: 4 bytes of colour, then three floats at
// offsets 4, 8 and 12. That makes 16 bytes without padding, so a line's two vertices fill 32
// bytes.
struct SColorVertex
{
    std::uint32_t color;
    float x, y, z;
};

} // namespace

// A draw with no indices has to return before it touches anything: no call of the concrete driver,
// no flush, and the applied flag left as it was. The flag is raised by hand because no material is
// set here.
TEST(DriverDrawing, DrawPrimitivesSkipsEmptyDrawsAndClearsTheAppliedFlag)
{
    auto driver = makeDrawingDriver();
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(1u << EVA_POSITION);
    CPrimitiveStream ps;
    ps.PrimitiveType = EPT_TRIANGLES;
    ps.IndexCount = 0;
    driver->m_flags |= IVideoDriver::EF_MATERIAL_APPLIED;
    driver->drawPrimitives(*streams, ps);
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_EQ(driver->flushes, 0);
    EXPECT_TRUE(driver->getFlags() & IVideoDriver::EF_MATERIAL_APPLIED);

    // The same stream with three indices goes through, which shows that the count alone held the
    // first draw back.
    ps.IndexCount = 3;
    driver->drawPrimitives(*streams, ps);
    EXPECT_EQ(driver->draws.size(), 1u);
    EXPECT_FALSE(driver->getFlags() & IVideoDriver::EF_MATERIAL_APPLIED);

    driver->drawIndexedDirect(*streams, ps);
    // The count was 0 after the empty draw, so exactly one of the two draws since then has
    // flushed.
    EXPECT_EQ(driver->flushes, 1);
}

// Compares the uploaded bytes and not just the draw counts, because a wrong stride or offset would
// still give the right number of draws.
TEST(DriverDrawing, ImmediateDrawsUploadTheirExactLayouts)
{
    auto driver = makeDrawingDriver();
    const SColor red(255, 0, 0, 255), blue(0, 0, 255, 255);

    driver->draw3DLine({1, 2, 3}, {4, 5, 6}, red, blue);
    driver->draw3DPoint({7, 8, 9}, blue);
    driver->draw2DLine({10, 20}, {30, 40}, red);
    // ASSERT, not EXPECT: the lines below index the three entries and would read past the vector
    // if a draw were absent.
    ASSERT_EQ(driver->draws.size(), 3u);

    const auto& line = driver->draws[0];
    EXPECT_EQ(line.type, EPT_LINES);
    EXPECT_EQ(line.count, 2u);
    EXPECT_FALSE(line.indexed);
    EXPECT_EQ(line.streamVertices, 2u);
    auto v = valuesOf<SColorVertex>(line.vertices);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].color, red.color);
    EXPECT_EQ(v[1].color, blue.color);
    // The last float of the second vertex, at byte 16 + 12 = 28, so a stride or size that is off
    // shows up here.
    EXPECT_EQ(v[1].z, 6.0f);
    // Colour at offset 0 and position at 4, both with stride 16.
    const SVertexStream& color = line.records[0].attributeId == EVA_COLOR0 ? line.records[0] : line.records[1];
    // The colour record was looked up by its attribute id because the order of the two streams is
    // not part of what is tested.
    EXPECT_EQ(color.offset, 0u);
    EXPECT_EQ(color.stride, 16u);

    EXPECT_EQ(driver->draws[1].type, EPT_POINTS);
    EXPECT_EQ(driver->draws[1].count, 1u);
    // The 2D line uses the same 16-byte vertex as the 3D one: the integer points become floats and
    // z is filled with 0.
    v = valuesOf<SColorVertex>(driver->draws[2].vertices);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].x, 30.0f);
    EXPECT_EQ(v[1].y, 40.0f);
    EXPECT_EQ(v[1].z, 0.0f);
    EXPECT_EQ(v[1].color, red.color);
}

// Unlike the single line, these shapes keep their colours in a stream of their own and come with
// 16-bit indices, hence the separate checks of colors, vertices and indices.
TEST(DriverDrawing, TrianglesAndBoxesDrawThroughIndexedLines)
{
    auto driver = makeDrawingDriver();
    const SColor green(0, 255, 0, 255);
    const core::vector3df corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The last argument picks the form for the same three corners: true gives one triangle with 3
    // indices, false gives its three edges as a line list with 6.
    driver->draw3DTriangle(corners, green, true);
    driver->draw3DTriangle(corners, green, false);
    driver->drawBox(core::aabbox3df({0, 0, 0}, {1, 2, 3}), green);
    ASSERT_EQ(driver->draws.size(), 3u);

    const auto& filled = driver->draws[0];
    EXPECT_EQ(filled.type, EPT_TRIANGLES);
    EXPECT_EQ(filled.count, 3u);
    EXPECT_EQ(valuesOf<std::uint16_t>(filled.indices), (std::vector<std::uint16_t>{0, 1, 2}));
    // The single colour argument is repeated for each vertex, three times here and eight times for
    // the box.
    EXPECT_EQ(valuesOf<std::uint32_t>(filled.colors), std::vector<std::uint32_t>(3, green.color));

    const auto& outline = driver->draws[1];
    EXPECT_EQ(outline.type, EPT_LINES);
    EXPECT_EQ(outline.count, 6u);
    EXPECT_EQ(valuesOf<std::uint16_t>(outline.indices), (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 0}));

    const auto& box = driver->draws[2];
    EXPECT_EQ(box.type, EPT_LINES);
    EXPECT_EQ(box.count, 24u);
    EXPECT_EQ(box.vertexEnd, 8u);
    // A corner's number is 4 for the far x, plus 2 for the far z, plus 1 for the far y: corner 5
    // is (1, 2, 0). The two ends of an edge differ in one of these, as 5-1 does in x. The first
    // four pairs go round the far y side, the next four round the near one, and the last four join
    // them: 12 edges, 24 indices.
    EXPECT_EQ(valuesOf<std::uint16_t>(box.indices),
              (std::vector<std::uint16_t>{5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6, 6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4}));
    EXPECT_EQ(valuesOf<float>(box.vertices),
              (std::vector<float>{0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 1, 0, 0, 1, 2, 0, 1, 0, 3, 1, 2, 3}));
    EXPECT_EQ(valuesOf<std::uint32_t>(box.colors), std::vector<std::uint32_t>(8, green.color));
}

// The last two arguments are the vertex count and the line count. With two vertices the valid
// indices are 0 and 1, so the 2 in outside is the first value past the end.
TEST(DriverDrawing, LineListsRefuseIndicesOutsideTheirVertices)
{
    auto driver = makeDrawingDriver();
    test::RecordingLogger logger;
    const core::vector3df positions[2] = {{0, 0, 0}, {1, 1, 1}};
    const SColor colors[2] = {SColor(1), SColor(2)};
    const std::uint16_t outside[2] = {0, 2};
    EXPECT_FALSE(driver->draw3DLines(positions, outside, colors, 2, 1));
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.back().second, 3);

    const core::vector2di points[2] = {{0, 0}, {5, 5}};
    EXPECT_FALSE(driver->draw2DLines(points, outside, colors, 2, 1));
    // 16-bit indices reach vertices 0 to 65535, which is 65536 of them. One vertex more is refused
    // although both indices used here are valid.
    std::vector<core::vector2di> many(65537);
    std::vector<SColor> manyColors(65537);
    const std::uint16_t inside[2] = {0, 1};
    EXPECT_FALSE(driver->draw2DLines(many.data(), inside, manyColors.data(), 65537, 1));
    // The three refusals came before the concrete driver was reached, so nothing was drawn in
    // part.
    EXPECT_TRUE(driver->draws.empty());

    EXPECT_TRUE(driver->draw2DLines(points, inside, colors, 2, 1));
    ASSERT_EQ(driver->draws.size(), 1u);
    // The same two points pass with valid indices. Each integer point becomes three floats with z
    // at 0.
    EXPECT_EQ(valuesOf<float>(driver->draws[0].vertices), (std::vector<float>{0, 0, 0, 5, 5, 0}));
    EXPECT_EQ(driver->draws[0].vertexEnd, 2u);
}

// The quad's corners are given directly at -1 and 1, so a World, View or Projection matrix left in
// place would move them. World starts as a translation to make both its replacement and its return
// visible.
TEST(DriverDrawing, FullScreenQuadDrawsUnderIdentityTransformsAndRestoresThem)
{
    auto driver = makeDrawingDriver();
    core::CMatrix4 world;
    world.setTranslation({5, 6, 7});
    driver->setTransform(ETS_WORLD, world);
    // Forget the transform set above, so that the order checked below holds the quad's own calls
    // alone.
    driver->transforms.clear();

    driver->drawFullScreenQuad(SColor(1), SColor(2), SColor(3), SColor(4));
    ASSERT_EQ(driver->draws.size(), 1u);
    const auto& quad = driver->draws[0];
    EXPECT_EQ(quad.type, EPT_TRIANGLE_STRIP);
    EXPECT_EQ(quad.count, 4u);
    // One vertex of the quad: texture coordinates at 0 and 4, colour at 8, position from 12, 24
    // bytes in all and 96 for the four.
    struct Q
    {
        float u, v;
        std::uint32_t color;
        float x, y, z;
    };
    const auto q = valuesOf<Q>(quad.vertices);
    ASSERT_EQ(q.size(), 4u);
    // Each row is u, v, colour, x, y, z in strip order. The second row puts (0, 0) of the texture
    // at x -1, y 1, so v runs against y. The strip makes the triangles 0-1-2 and 1-2-3.
    const float expected[4][6] = {{0, 1, 1, -1, -1, 0}, {0, 0, 2, -1, 1, 0}, {1, 1, 3, 1, -1, 0}, {1, 0, 4, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].u, expected[i][0]) << i;
        EXPECT_EQ(q[i].v, expected[i][1]) << i;
        EXPECT_EQ(q[i].color, static_cast<std::uint32_t>(expected[i][2])) << i;
        EXPECT_EQ(q[i].x, expected[i][3]) << i;
        EXPECT_EQ(q[i].y, expected[i][4]) << i;
    }
    std::vector<E_TRANSFORMATION_STATE> order;
    for (const auto& t : driver->transforms)
        order.push_back(t.state);
    // The first three calls set the matrices for the quad and the last three put the caller's
    // back, in the same order. The translation checked next shows that the caller's World value
    // returned, not just that a call was made.
    EXPECT_EQ(order, (std::vector<E_TRANSFORMATION_STATE>{ETS_WORLD, ETS_VIEW, ETS_PROJECTION, ETS_WORLD, ETS_VIEW,
                                                          ETS_PROJECTION}));
    EXPECT_EQ(driver->getTransform(ETS_WORLD).getTranslation().X, 5.0f);
}

TEST(DriverDrawing, ClipRect2DCutsRightBottomLeftTopInFloat)
{
    // clipRect2D changes its rectangles in place. clipped and texture are what they must hold
    // afterwards, for a false result as well, since a failed call may already have cut some sides.
    struct Case
    {
        const char* name;
        core::recti destination, clip;
        bool result;
        core::recti clipped;
        core::rectf texture;
    };
    // The texture is cut in proportion to the destination. For "left and top", cutting 2 of 10
    // pixels moves u to 0.2 and 5 of 10 moves v to 0.5; for "bottom quarter off", 6 of 8 rows
    // remain and v ends at 0.75. An edge that is just touched still counts as a hit with zero
    // width, while one pixel further fails.
    const Case cases[] = {
        {"inside", {0, 0, 10, 10}, {0, 0, 20, 20}, true, {0, 0, 10, 10}, {0, 0, 1, 1}},
        {"right half", {0, 0, 10, 10}, {0, 0, 5, 20}, true, {0, 0, 5, 10}, {0, 0, 0.5f, 1}},
        {"bottom quarter off", {0, 0, 10, 8}, {-5, -5, 20, 6}, true, {0, 0, 10, 6}, {0, 0, 1, 0.75f}},
        {"left and top", {0, 0, 10, 10}, {2, 5, 20, 20}, true, {2, 5, 10, 10}, {0.2f, 0.5f, 1, 1}},
        {"touching the right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}, {1, 0, 1, 1}},
        {"one pixel off", {0, 0, 10, 10}, {11, 0, 20, 10}, false, {0, 0, 10, 10}, {0, 0, 1, 1}},
        // The right side leaves no width before the left side divides by it.
        {"collapsed", {0, 0, 10, 10}, {5, 0, 0, 10}, false, {0, 0, 0, 10}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, because the call writes to both. With a texture of 0 to 1
        // the expected values are plain fractions of the destination.
        core::recti d = c.destination;
        core::rectf t(0, 0, 1, 1);
        EXPECT_EQ(IVideoDriver::clipRect2D(d, t, nullptr, c.clip), c.result) << c.name;
        EXPECT_EQ(d, c.clipped) << c.name;
        EXPECT_FLOAT_EQ(t.UpperLeftCorner.X, c.texture.UpperLeftCorner.X) << c.name;
        EXPECT_FLOAT_EQ(t.UpperLeftCorner.Y, c.texture.UpperLeftCorner.Y) << c.name;
        EXPECT_FLOAT_EQ(t.LowerRightCorner.X, c.texture.LowerRightCorner.X) << c.name;
        EXPECT_FLOAT_EQ(t.LowerRightCorner.Y, c.texture.LowerRightCorner.Y) << c.name;
    }

    // Colours: top-left, bottom-left, bottom-right, top-right; the right half
    // goes, so the right corners move half way toward the left ones.
    SColor colors[4] = {SColor(0, 0, 0, 255), SColor(0, 0, 0, 255), SColor(200, 100, 255, 255),
                        SColor(100, 50, 0, 255)};
    core::recti d(0, 0, 10, 10);
    core::rectf t(0, 0, 1, 1);
    // The right edge goes from 10 to 5, a factor of 0.5. Corner 2 moves from (200, 100, 255)
    // toward black and becomes (100, 50, 127), the 127.5 being cut down. Corner 3 becomes (50, 25,
    // 0), and the left corners stay.
    ASSERT_TRUE(IVideoDriver::clipRect2D(d, t, colors, {0, 0, 5, 10}));
    EXPECT_EQ(colors[2], SColor(100, 50, 127, 255));
    EXPECT_EQ(colors[3], SColor(50, 25, 0, 255));
    EXPECT_EQ(colors[0], SColor(0, 0, 0, 255));
}

TEST(DriverDrawing, PrimitiveCountCheck)
{
    auto driver = makeDrawingDriver();
    test::RecordingLogger logger;
    EXPECT_TRUE(driver->checkPrimitiveCount(0xFFFFFFFFu)); // -1: no limit
    // The limit itself is still allowed: 100 passes and 101 is the first count refused.
    driver->maxPrimitives = 100;
    EXPECT_TRUE(driver->checkPrimitiveCount(100));
    EXPECT_FALSE(driver->checkPrimitiveCount(101));
    // One line for three checks: the accepted counts log nothing.
    ASSERT_EQ(logger.lines.size(), 1u);
    // The message is compared letter for letter, spelling included, so a change to the driver's
    // text has to be made here too.
    EXPECT_EQ(logger.lines[0].first, "Could not draw triangles, too many primitives(101), maxium is 100.");
    EXPECT_EQ(logger.lines[0].second, 3);
}

// The ids run on without a gap from the first light: 2 lights, ambient and colour matrix, 4 fog
// sets of 3, then 2 frame-buffer pairs of 2, together 20. Code that computes an id from a base
// relies on this order.
TEST(DriverGlobals, RegistersItsParametersInOrderWithTheirDefaults)
{
    auto driver = makeDrawingDriver(2, 2);
    CGlobalMaterialParameterManager* g = driver->getGlobalMaterialParameterManager();
    const std::uint16_t base = driver->getFirstDynamicLightId();
    const char* const names[] = {"DynamicLight0", "DynamicLight1", "SceneAmbientLight", "ColorMatrix",
                                 "FogColor0",     "FogDensity0",   "FogStartEnd0",      "FogColor1",
                                 "FogDensity1",   "FogStartEnd1",  "FogColor2",         "FogDensity2",
                                 "FogStartEnd2",  "FogColor3",     "FogDensity3",       "FogStartEnd3",
                                 "FramebufferColor0", "FramebufferDepth0", "FramebufferColor1", "FramebufferDepth1"};
    for (std::uint16_t i = 0; i < 20; ++i) {
        const SShaderParameterDef* d = g->getDefinition(static_cast<std::uint16_t>(base + i));
        ASSERT_NE(d, nullptr) << i;
        EXPECT_STREQ(d->getName(), names[i]);
        // The registry's own use plus the driver's.
        EXPECT_EQ(g->getUseCount(static_cast<std::uint16_t>(base + i)), 2u) << names[i];
    }
    // Each light carries its own index as sub id, while the ambient light, which exists once,
    // carries 0xFF.
    EXPECT_EQ(g->getDefinition(base)->SubID, 0u);
    EXPECT_EQ(g->getDefinition(base + 1)->SubID, 1u);
    EXPECT_EQ(g->getDefinition(base + 2)->SubID, 0xFFu);
    EXPECT_EQ(driver->getSceneAmbientLightId(), base + 2);
    EXPECT_EQ(driver->getColorMatrixId(), base + 3);
    EXPECT_EQ(driver->getFirstFogParameterId(), base + 4);
    // 2 lights + 2 single parameters + 4 * 3 fog parameters = 16.
    EXPECT_EQ(driver->getFirstFramebufferParameterId(), base + 16);

    SColor fogColor;
    float density = 0;
    core::vector3df startEnd;
    // Fog set 3 starts at 4 + 3 * 3 = 13, so 13, 14 and 15 are the colour, density and start-end
    // of the last set. Reading that one shows that the defaults reach beyond the first set.
    ASSERT_TRUE(g->getParameter(static_cast<std::uint16_t>(base + 13), 0, fogColor));
    ASSERT_TRUE(g->getParameter(static_cast<std::uint16_t>(base + 14), 0, density));
    ASSERT_TRUE(g->getParameter(static_cast<std::uint16_t>(base + 15), 0, startEnd));
    // The colour is compared byte by byte in memory order, since the value of the packed integer
    // depends on the machine's byte order.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &fogColor.color, 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 128);
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(density, 1.0f);
    EXPECT_EQ(startEnd, core::vector3df(0, 1, 1));
    boost::intrusive_ptr<CLight> light;
    ASSERT_TRUE(g->getParameter(base, 0, light));
    EXPECT_EQ(light.get(), driver->getDefaultLight());

    // Released with the driver's resources.
    driver->releaseDriverResources();
    // Only the registry's own use is left of the two counted above. The manager is still read
    // through g here, so releasing the resources must not destroy it. The driver's cached ids go
    // back to 0xFFFF, the value for no parameter.
    EXPECT_EQ(g->getUseCount(base), 1u);
    EXPECT_EQ(g->getUseCount(static_cast<std::uint16_t>(base + 19)), 1u);
    EXPECT_EQ(driver->getFirstDynamicLightId(), 0xFFFF);
    EXPECT_EQ(driver->getFirstFogParameterId(), 0xFFFF);
}

// The expected ids follow from a base plus an offset. A light is its sub id minus the first light
// minus the number of instance lights, fog is the component plus 3 times the set, and the frame
// buffer is the component plus 2 times the pair.
TEST(DriverGlobals, ResolvesPassParametersToGlobalIds)
{
    auto driver = makeDrawingDriver(4, 2);
    test::RecordingLogger logger;
    const std::uint16_t lights = driver->getFirstDynamicLightId();
    const std::uint16_t fog = driver->getFirstFogParameterId();
    const std::uint16_t framebuffer = driver->getFirstFramebufferParameterId();
    struct Case
    {
        const char* name;
        std::uint8_t semantic, subId, firstLight;
        std::uint32_t instanceLights;
        std::uint16_t expected;
        bool warns;
    };
    // "light past the instance's" gives 3 - 1 - 1 = 1. "light below the instance's" gives 1 - 0 -
    // 2 = -1, so it falls back to the first dynamic light with a warning. Density is component 1,
    // so set 2 lands at 1 + 3 * 2 = 7 past the fog base.
    const Case cases[] = {
        {"light3", 27, 3, 0, 0, static_cast<std::uint16_t>(lights + 3), false},
        {"light past the instance's", 30, 3, 1, 1, static_cast<std::uint16_t>(lights + 1), false},
        {"light below the instance's", 47, 1, 0, 2, lights, true},
        {"fog density of set 2", 51, 2, 0, 0, static_cast<std::uint16_t>(fog + 1 + 6), false},
        {"fog colour of set 0", 50, 0, 0, 0, fog, false},
        {"fog start-end of set 3", 52, 3, 0, 0, static_cast<std::uint16_t>(fog + 2 + 9), false},
        {"ambient", 48, 0xFF, 0, 0, driver->getSceneAmbientLightId(), false},
        {"colour matrix", 49, 0xFF, 0, 0, driver->getColorMatrixId(), false},
        {"frame-buffer depth of pair 1", 54, 1, 0, 0, static_cast<std::uint16_t>(framebuffer + 1 + 2), false},
        {"anything else", 5, 0xFF, 0, 0, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        // Start each case with an empty log, or the one warning would count against the cases
        // after it.
        logger.lines.clear();
        const SShaderParameterDef d(c.name, c.semantic, ESPVT_FLOAT4, 1, 0xFFFFFFFFu, c.subId);
        EXPECT_EQ(driver->resolveGlobalParameterID(d, c.firstLight, c.instanceLights), c.expected) << c.name;
        EXPECT_EQ(!logger.lines.empty(), c.warns) << c.name;
        if (c.warns && !logger.lines.empty()) {
            EXPECT_EQ(logger.lines[0].first, std::string("binding dynamic light with ID value less than IDs of "
                                                         "lights in material instance: ") + c.name);
            EXPECT_EQ(logger.lines[0].second, 2);
        }
    }

    // "global_" registers the rest of the name, once.
    const SShaderParameterDef global("global_WindStrength", 5, ESPVT_FLOAT, 1);
    // The first call adds the parameter without its prefix; the repeat below has to find that
    // entry and return the same id.
    const std::uint16_t id = driver->resolveGlobalParameterID(global, 0, 0);
    ASSERT_NE(id, 0xFFFF);
    EXPECT_STREQ(driver->getGlobalMaterialParameterManager()->getDefinition(id)->getName(), "WindStrength");
    EXPECT_EQ(driver->resolveGlobalParameterID(global, 0, 0), id);
}

// With room for one light, the second add must be dropped. The reference counts show who holds a
// light: b stays at 1 because the driver took no reference, and a returns to 1 once the reset has
// let go of it.
TEST(DriverGlobals, DynamicLightsFillUpToTheMaximumAndReset)
{
    auto driver = makeDrawingDriver(1, 0);
    boost::intrusive_ptr<CLight> a(new CLight()), b(new CLight());
    driver->resetDynamicLights(); // none in use: nothing changes
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
    driver->addDynamicLight(a);
    driver->addDynamicLight(b); // beyond the maximum: ignored
    EXPECT_EQ(driver->getDynamicLightCount(), 1u);
    EXPECT_EQ(driver->getDynamicLight(0), a);
    // An index at or beyond the count answers null.
    EXPECT_EQ(driver->getDynamicLight(1), nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1);

    driver->resetDynamicLights();
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
    EXPECT_EQ(driver->getDynamicLight(0), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1);
    boost::intrusive_ptr<CLight> held;
    // After the reset the light's global parameter holds the default light and not null, so a
    // material bound to it still finds a light.
    ASSERT_TRUE(driver->getGlobalMaterialParameterManager()->getParameter(driver->getFirstDynamicLightId(), 0, held));
    EXPECT_EQ(held.get(), driver->getDefaultLight());
}

TEST(DriverGlobals, TheDriversOwnDefaultLightIsNeutral)
{
    auto driver = videotest::makeInitialisedDriver();
    // The reference is to the driver's own light, so it may be used only while the driver is
    // alive.
    const CLight& light = *driver->getDefaultLight();
    EXPECT_EQ(light.Type, ELT_AMBIENT);
    for (const SColorf& c : {light.AmbientColor, light.DiffuseColor, light.SpecularColor})
        EXPECT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f);
    EXPECT_EQ(light.Attenuation, core::vector3df(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(light.InnerConeAngle, 0.0f);
    EXPECT_EQ(light.OuterConeAngle, 0.0f);
    EXPECT_EQ(light.getFalloff(), 0.0f);
    EXPECT_FALSE(light.getCastShadows());
    // Both lookup tables start out marked stale.
    EXPECT_NE(light.getFlags() & CLight::ELF_ATTENUATION_TABLE_STALE, 0);
    EXPECT_NE(light.getFlags() & CLight::ELF_SPOT_TABLE_STALE, 0);
}

TEST(DriverGlobals, TechniqueMapsLoadThroughTheRendererManagerAndLeaveNoMapActive)
{
    auto driver = videotest::makeInitialisedDriver();
    // Builds a reader over the bytes of the string. A temporary string made from a literal lives
    // to the end of the full expression, which covers the setTechniqueMap call it is used in.
    auto file = [](const std::string& xml) {
        return boost::intrusive_ptr<io::IReadFile>(
            new io::CMemoryReadFile(xml.data(), static_cast<std::int32_t>(xml.size()), "maps.xml", false));
    };
    const std::string maps = "<ZANITHTECHNIQUEMAPS version=\"0.0.2\"><map id=\"Low\"/><renderer ref=\"*\">"
                             "<map ref=\"Low\"><group ref=\"default\"/></map></renderer></ZANITHTECHNIQUEMAPS>";
    // 3 is just a value to recognise: both failing loads have to leave the active map as it was.
    driver->setCurrentTechniqueMap(3);
    EXPECT_FALSE(driver->setTechniqueMap(file("<notmaps/>")));
    EXPECT_EQ(driver->getCurrentTechniqueMap(), 3u);
    EXPECT_FALSE(driver->loadTechniqueMap("maps.xml")); // no file system: the file does not open
    EXPECT_EQ(driver->getCurrentTechniqueMap(), 3u);

    ASSERT_TRUE(driver->setTechniqueMap(file(maps)));
    // A successful load leaves no map active, 0xFFFFFFFF, although "Low" now has id 0. The caller
    // has to choose a map again after loading.
    EXPECT_EQ(driver->getCurrentTechniqueMap(), 0xFFFFFFFFu);
    EXPECT_EQ(driver->getMaterialRendererManager()->getTechniqueMapID("Low", 0), 0);

    // Make a map active first, so that its reset by the unload can be seen. The name is then
    // unknown again and gives -1.
    driver->setCurrentTechniqueMap(0);
    driver->unloadTechniqueMaps();
    EXPECT_EQ(driver->getCurrentTechniqueMap(), 0xFFFFFFFFu);
    EXPECT_EQ(driver->getMaterialRendererManager()->getTechniqueMapID("Low", 0), -1);
}
