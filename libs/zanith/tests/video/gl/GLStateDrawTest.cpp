// The GL driver's state cache, draws, read-back and clears, on Mesa with a
// recording function table: pixel probes show what was drawn, the call log
// shows what reached GL.

#include "ColorShader.h"
#include "EGLTestContext.h"
#include "GLCallLog.h"
#include "GLTestDriver.h"
#include "MaterialBuilders.h"
#include "PixelProbe.h"
#include "RecordingLogger.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IFramebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using RS = detail::renderpass::SRenderState;

namespace {

// The colour passes through to the fragment stage unchanged, and the position goes through the
// combined matrix, so with identity transforms a vertex's coordinates are clip coordinates
// directly.
const char* const ColorVertex = "attribute vec4 Position;\n"
                                "attribute vec4 Color;\n"
                                "uniform mat4 matWorldViewProjection;\n"
                                "uniform float PointSize;\n"
                                "varying vec4 vColor;\n"
                                "void main() {\n"
                                "  gl_Position = matWorldViewProjection * Position;\n"
                                "  gl_PointSize = PointSize;\n"
                                "  vColor = Color;\n"
                                "}\n";
// Output is vertex colour times material colour. With a white material the probe shows the vertex
// colour, and with white vertices it shows the material colour, so a test can check either one
// alone.
const char* const ColorFragment = "precision mediump float;\n"
                                  "uniform vec4 DiffuseColor;\n"
                                  "varying vec4 vColor;\n"
                                  "void main() { gl_FragColor = vColor * DiffuseColor; }\n";

// True when some recorded line contains the text and has exactly the given level. The same text
// logged at another level does not count.
bool logged(const test::RecordingLogger& logger, const std::string& text, std::int32_t level)
{
    for (const auto& line : logger.lines)
        if (line.second == level && line.first.find(text) != std::string::npos)
            return true;
    return false;
}

using SVertex = test::SColorVertex;

class GLStateDrawTest : public ::testing::Test
{
protected:
    // The call log is created after the driver has started, so start-up calls are not in it. A
    // fatal assertion here makes GoogleTest skip the test body.
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        registry.StartThread();
        driver = test::startGLDriver(egl);
        ASSERT_NE(driver, nullptr);
        gl.reset(new test::GLCallLog());
    }

    // The queue is drained first, while every object is still alive. Then users go before what
    // they use: material, renderer, shader, and the driver last, because the shader was built on
    // the driver.
    void TearDown() override
    {
        test::drainGraphicsQueue();
        material.reset();
        renderer.reset();
        shader.reset();
        gl.reset();
        driver.reset();
    }

    // The colour material: a program with position and colour attributes,
    // the automatic MVP and point size, and one material colour.
    void makeMaterial(const RS& states = RS(), std::size_t passes = 1)
    {
        // The source lists end with a null pointer, which takes the place of a count.
        const char* const vs[] = {ColorVertex, nullptr};
        const char* const fs[] = {ColorFragment, nullptr};
        shader = new CGLSLShader(1, "colour", new CGLSLShaderCode("v", vs, 6, driver.get(), false),
                                 new CGLSLShaderCode("f", fs, 19, driver.get(), false), driver.get());
        ASSERT_TRUE(shader->isLinked());
        std::vector<materialtest::SPassSpec> list;
        // Every pass gets the same shader and the same states, so a test that asks for two passes
        // expects two draws but no state change between them.
        for (std::size_t p = 0; p < passes; ++p)
            list.emplace_back(shader, std::vector<std::uint16_t>{0}, true, states);
        renderer = materialtest::buildRenderer(driver.get(), "colour",
                                               {materialtest::param("DiffuseColor", 6, ESPVT_FLOAT4, 1)},
                                               {{"main", list}});
        ASSERT_NE(renderer, nullptr);
        material = CMaterial::allocate(renderer, "m", 0);
        ASSERT_NE(material, nullptr);
        // White is neutral in the fragment shader's product, so vertex colours come out unchanged
        // until a test sets another colour.
        setColor(1, 1, 1, 1);
    }
    // Writes the material's value only. The tests hand the material to the driver after calling
    // this, by setMaterial or applyMaterial, and then draw.
    void setColor(float r, float g, float b, float a)
    {
        material->setParameter(0, 0, core::vector4df(r, g, b, a));
    }

    // Streams over vertices in a buffer of the given usage.
    boost::intrusive_ptr<CVertexStreams> streamsOf(const std::vector<SVertex>& vertices, std::uint32_t usage = EBU_NONE)
    {
        // The fixture's vertexBuffer is passed along to receive the buffer, so a test that wants
        // the buffer gone has to reset that member as well as its streams.
        return test::makeColorStreams(driver.get(), vertices, usage, &vertexBuffer);
    }
    // Builds an index buffer and a stream over all of it. Each index takes two bytes, so five
    // indices make a 10-byte buffer.
    CPrimitiveStream indexed(const std::vector<std::uint16_t>& indices, std::uint32_t type, std::uint32_t usage = EBU_NONE)
    {
        IBuffer::SCreationParameters p;
        p.Usage = usage;
        p.Type = EBT_INDEX;
        boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(p);
        // The buffer gets its own heap copy, since the caller's vector is often a temporary. It is
        // passed with true and not deleted here: ownership goes to the buffer.
        auto* copy = new std::uint8_t[indices.size() * 2];
        std::memcpy(copy, indices.data(), indices.size() * 2);
        buffer->reset(static_cast<std::uint32_t>(indices.size() * 2), copy, true);
        CPrimitiveStream s;
        s.IndexBuffer = buffer;
        s.IndexType = EIT_16BIT;
        s.IndexCount = static_cast<std::uint32_t>(indices.size());
        // The widest 16-bit bound is used, so the highest index need not be searched for.
        s.VertexEnd = 0xFFFF;
        s.PrimitiveType = static_cast<std::uint16_t>(type);
        return s;
    }
    // Calls the stream draw directly with the index data in client memory, skipping the vertex
    // binding that drawPrimitives does. The tests using it look at the logged calls, not at
    // pixels. Mode 0 fills, 1 outlines and 2 draws points.
    bool drawIndexed(const CPrimitiveStream& p, std::uint32_t mode)
    {
        return driver->drawPrimitiveStream(p, mode, static_cast<const std::uint8_t*>(p.IndexBuffer->getClientData()));
    }
    // Describes a draw without indices, where IndexCount holds the number of vertices and
    // VertexEnd is one past the last. For example, first 2 and count 5 give the range 2 to 7,
    // logged as "drawArrays 0x3 2 5".
    static CPrimitiveStream arrays(std::uint32_t first, std::uint32_t count, std::uint32_t type)
    {
        CPrimitiveStream s;
        s.IndexType = EIT_NONE;
        s.VertexStart = first;
        s.IndexCount = count;
        s.VertexEnd = first + count;
        s.PrimitiveType = static_cast<std::uint16_t>(type);
        return s;
    }
    // Four corners of a square covering [-h, h] (corners around the edge).
    static std::vector<SVertex> square(float h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // The corners run bottom left, bottom right, top right, top left. On the 64-pixel target h
        // = 0.5 covers pixels 16 to 47 both ways, so (32, 32) is inside and (2, 2) is background.
        return {{-h, -h, 0, {r, g, b, 255}}, {h, -h, 0, {r, g, b, 255}}, {h, h, 0, {r, g, b, 255}}, {-h, h, 0, {r, g, b, 255}}};
    }

    // Depth is cleared along with colour because the default states test depth: values left by an
    // earlier draw could otherwise reject the next one.
    void clearTo(std::uint32_t color)
    {
        driver->setClearColor(color);
        driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    }
    // Pixel (x, y) of the target, top-left origin, as 0xAABBGGRR.
    std::uint32_t probe(std::int32_t x, std::int32_t y) { return test::probePixel(*driver, x, y); }

    // Declared first and so destroyed last: the GL context outlives the driver and every other
    // member that may hold GL objects.
    platform::test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    boost::intrusive_ptr<COpenGLES2Driver> driver;
    std::unique_ptr<test::GLCallLog> gl;
    boost::intrusive_ptr<CGLSLShader> shader;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    boost::intrusive_ptr<CMaterial> material;
    // Holds the buffer of the most recent streamsOf call. This reference is separate from that of
    // the streams, so both must be dropped before the buffer can be deleted.
    boost::intrusive_ptr<IBuffer> vertexBuffer;
};

// Render-state transitions: each case starts from `from` (applied first) and
// lists the calls that requesting `to` issues.
TEST_F(GLStateDrawTest, RenderStateTransitionsIssueExactlyTheDependentCalls)
{
    // One transition. Both functions edit a default state block, so a case names only the fields
    // that differ from the defaults. flipY takes effect between the two applications.
    struct Case
    {
        const char* name;
        std::function<void(RS&)> from;
        std::function<void(RS&)> to;
        std::vector<std::string> calls;
        bool flipY;
    };
    const auto none = [](RS&) {};
    // Switching a feature on sends its dependent values too, even when they equal the cached ones.
    // While a feature is off, a change to its values sends nothing, as the depth mask case shows.
    // While it stays on, only the changed value is sent. The front face depends on the flip as
    // well: the same requested value gives 0x900 unflipped and 0x901 flipped, because mirroring
    // the image reverses the winding. An offset for lines alone sends its values without an
    // enable, which OpenGL ES has only for fill.
    const std::vector<Case> cases = {
        {"unchanged", none, none, {}, false},
        {"blend on issues everything even when equal",
         none,
         [](RS& s) { s.set(RS::BlendEnable, 1); },
         {"enable 0xbe2", "blendEquation 0x8006", "blendFunc 0x1 0", "blendColor 0 0 0 0"},
         false},
        {"blend equation only",
         [](RS& s) { s.set(RS::BlendEnable, 1); },
         [](RS& s) { s.set(RS::BlendEnable, 1); s.set(RS::BlendEquation, 1); },
         {"blendEquation 0x800a"},
         false},
        {"blend off", [](RS& s) { s.set(RS::BlendEnable, 1); }, none, {"disable 0xbe2"}, false},
        {"depth write while the test is off",
         [](RS& s) { s.set(RS::DepthTestEnable, 0); },
         [](RS& s) { s.set(RS::DepthTestEnable, 0); s.set(RS::DepthMask, 0); },
         {},
         false},
        {"depth test on",
         [](RS& s) { s.set(RS::DepthTestEnable, 0); },
         none,
         {"enable 0xb71", "depthFunc 0x203", "depthMask 1"},
         false},
        {"cull face while culling",
         [](RS& s) { s.set(RS::CullFaceEnable, 1); },
         [](RS& s) { s.set(RS::CullFaceEnable, 1); s.set(RS::CullFace, 1); },
         {"cullFace 0x404"},
         false},
        {"front face while flipped", none, [](RS& s) { s.set(RS::FrontFace, 1); }, {"frontFace 0x901"}, true},
        {"front face", none, [](RS& s) { s.set(RS::FrontFace, 1); }, {"frontFace 0x900"}, false},
        {"offset for lines only",
         none,
         [](RS& s) { s.set(RS::PolygonOffsetLineEnable, 1); },
         {"polygonOffset 0 1"},
         false},
        {"offset fill",
         none,
         [](RS& s) { s.set(RS::PolygonOffsetFillEnable, 1); s.PolygonOffsetFactor = 2; },
         {"enable 0x8037", "polygonOffset 2 1"},
         false},
        {"stencil on",
         none,
         [](RS& s) { s.set(RS::StencilTestEnable, 1); },
         {"enable 0xb90", "stencilFunc 0x207 0 255", "stencilOp 0x1e00 0x1e00 0x1e00"},
         false},
        {"coverage and line width",
         none,
         [](RS& s) { s.set(RS::SampleAlphaToCoverageEnable, 1); s.LineWidth = 2; },
         {"lineWidth 2", "enable 0x809e"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RS from, to;
        c.from(from);
        c.to(to);
        // The previous case may have left the flip on and any states set. Going back to unflipped
        // defaults before applying the starting states makes each case independent of its place in
        // the table.
        driver->setFlipY(false);
        driver->applyRenderStates(RS());
        driver->applyRenderStates(from);
        // The flip is set before the log is cleared, so the expected list holds only what the
        // final application sends.
        driver->setFlipY(c.flipY);
        gl->clear();
        driver->applyRenderStates(to);
        // The whole list is compared, so an extra call or a different order fails as much as a
        // missing one.
        EXPECT_EQ(gl->calls, c.calls);
    }
    driver->setFlipY(false);
}

TEST_F(GLStateDrawTest, OutputStatesAndTheFullResetOrder)
{
    // A copy of what the driver believes GL holds. Applying it back must send nothing, which shows
    // that the comparison is made field by field against the cache.
    detail::driver::SRenderState states = driver->getOutputStateCache();
    gl->clear();
    driver->applyOutputStates(states);
    EXPECT_TRUE(gl->calls.empty());
    states.Word &= ~(1u << 17);  // green write off
    states.Word |= 1u << 21;     // scissor on
    // Red is in the lowest byte and alpha in the highest, so this value arrives at GL as 1 0 0 1.
    states.ClearColor = 0xFF0000FFu;
    driver->applyOutputStates(states);
    // The calls come in the driver's fixed order (scissor, colour mask, clear colour), not in the
    // order the fields were edited above.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"enable 0xc11", "colorMask 1 0 1 1", "clearColor 1 0 0 1"}));

    gl->clear();
    // A reset ignores the cache and sends every state, so the list is long even though little has
    // changed since the previous call.
    driver->resetGLStates();
    // Only the names are compared here, without arguments: the order of the reset is the subject,
    // not the values.
    const std::vector<std::string> names = gl->names();
    const std::vector<std::string> head(names.begin(), names.begin() + 12);
    EXPECT_EQ(head, (std::vector<std::string>{"disable", "blendEquation", "blendFunc", "colorMask", "clearColor",
                                              "disable", "cullFace", "frontFace", "enable", "depthFunc", "depthMask",
                                              "clearDepthf"}));
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "bindBuffer");
    // The reset ends with two buffer bindings, the element array target being the last.
    EXPECT_EQ(gl->calls.back(), "bindBuffer 0x8893");
    EXPECT_EQ(gl->starting("stencilOp").size(), 1u);
}

// Draws the same green square from client memory, from GL buffers and without indices. The pixels
// must agree whichever path the data takes.
TEST_F(GLStateDrawTest, DrawsTheMaterialColourThroughEveryBufferKind)
{
    makeMaterial();
    setColor(1, 1, 1, 1);
    driver->setMaterial(material, nullptr);
    struct Case
    {
        const char* name;
        std::uint32_t vertexUsage;
        std::uint32_t indexUsage;
        bool indexedDraw;
    };
    for (const Case& c : {Case{"client vertices, client indices", EBU_NONE, EBU_NONE, true},
                          Case{"GL vertices, GL indices", EBU_STATIC, EBU_STATIC, true},
                          Case{"GL vertices, quads without indices", EBU_STATIC, EBU_NONE, false}}) {
        SCOPED_TRACE(c.name);
        clearTo(0xFF000000u);
        boost::intrusive_ptr<CVertexStreams> s = streamsOf(square(0.5f, 0, 255, 0), c.vertexUsage);
        // The strip takes the corners as 0, 1, 3, 2, giving triangles 0-1-3 and 1-3-2 that tile
        // the square. In plain order the triangles 0-1-2 and 1-2-3 would overlap and leave the
        // left side open.
        const CPrimitiveStream p = c.indexedDraw ? indexed({0, 1, 3, 2}, EPT_TRIANGLE_STRIP, c.indexUsage)
                                                 : arrays(0, 4, EPT_QUADS);
        driver->drawPrimitives(*s, p);
        EXPECT_EQ(probe(32, 32), 0xFF00FF00u);
        EXPECT_EQ(probe(2, 2), 0xFF000000u);
    }
    // The material's colour multiplies the vertex colour.
    setColor(0, 0, 1, 1);
    driver->setMaterial(material, nullptr);
    clearTo(0xFF000000u);
    boost::intrusive_ptr<CVertexStreams> s = streamsOf(square(0.5f, 255, 255, 255));
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    // White vertices times a blue material give blue, which sits in the third byte of 0xAABBGGRR.
    EXPECT_EQ(probe(32, 32), 0xFFFF0000u);
}

TEST_F(GLStateDrawTest, AttributeBindingDefaultsAndArrayMask)
{
    makeMaterial();
    driver->setMaterial(material, nullptr);
    clearTo(0xFF000000u);
    // Only positions: the colour attribute gets its default (white).
    IBuffer::SCreationParameters bp;
    bp.Usage = EBU_NONE;
    boost::intrusive_ptr<IBuffer> positions = driver->createBuffer(bp);
    // The quad fills the whole target, so a probe anywhere hits it. Three floats per vertex make
    // the stride 12 bytes.
    const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    auto* copy = new std::uint8_t[sizeof quad];
    std::memcpy(copy, quad, sizeof quad);
    positions->reset(sizeof quad, copy, true);
    boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(1u << EVA_POSITION);
    SVertexStreamDesc d;
    d.buffer = positions;
    d.valueType = EVAVT_FLOAT;
    d.componentCount = 3;
    d.stride = 12;
    s->setStreams(&d, 1, false);
    gl->clear();
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    EXPECT_EQ(probe(10, 50), 0xFFFFFFFFu);
    EXPECT_EQ(gl->starting("vertexAttrib4f").size(), 1u);
    // Skips the space, the one-digit attribute location and the next space, leaving just the four
    // values. The location is left out of the comparison because the linker chooses it.
    EXPECT_EQ(gl->starting("vertexAttrib4f")[0].substr(gl->starting("vertexAttrib4f")[0].find(' ') + 3), "1 1 1 1");
    ASSERT_EQ(gl->starting("vertexAttribPointer").size(), 1u);
    // Three floats, not normalised, 12 bytes apart.
    EXPECT_NE(gl->starting("vertexAttribPointer")[0].find("3 0x1406 0 12"), std::string::npos);
    const std::uint32_t mask = driver->getEnabledVertexArrays();
    EXPECT_EQ(__builtin_popcount(mask), 1);

    // The same draw again: the arrays stay as they are; with both streams
    // the colour is normalised bytes and its array is enabled.
    gl->clear();
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    EXPECT_TRUE(gl->starting("enableVertexAttribArray").empty());
    EXPECT_TRUE(gl->starting("disableVertexAttribArray").empty());
    boost::intrusive_ptr<CVertexStreams> both = streamsOf(square(1.0f, 255, 0, 0));
    gl->clear();
    driver->drawPrimitives(*both, arrays(0, 4, EPT_QUADS));
    // The position array is still on from the previous draw, so only the colour array has to be
    // enabled. Both pointers are sent, since both attributes now read from another buffer.
    EXPECT_EQ(gl->starting("enableVertexAttribArray").size(), 1u);
    EXPECT_EQ(gl->starting("vertexAttribPointer").size(), 2u);
    bool normalisedColour = false;
    // Either call may be the colour's, as the linker picks the locations, so all are searched. The
    // stride of 16 is three position floats plus four colour bytes. Normalising turns a byte of
    // 255 into 1.0.
    for (const std::string& c : gl->starting("vertexAttribPointer"))
        normalisedColour = normalisedColour || c.find("4 0x1401 1 16") != std::string::npos;
    EXPECT_TRUE(normalisedColour);
    EXPECT_EQ(probe(10, 50), 0xFF0000FFu);
}

// A program keeps its uniforms and GL keeps each attribute's array: a draw
// whose values GL already holds sends none of them again, while every change,
// a new link, a new buffer and a restore of GL's state still reach the pixels.
TEST_F(GLStateDrawTest, DrawsSendOnlyTheUniformsAndAttributesGLDoesNotHold)
{
    makeMaterial();
    driver->setMaterial(material, nullptr);
    boost::intrusive_ptr<CVertexStreams> s = streamsOf(square(0.5f, 255, 255, 255), EBU_STATIC);
    const CPrimitiveStream p = arrays(0, 4, EPT_QUADS);
    // The calls from the last gl->clear() on are what the change and the
    // draw sent.
    const auto drawOn = [&](std::uint32_t background) {
        clearTo(background);
        driver->drawPrimitives(*s, p);
        return probe(32, 32);
    };
    const auto sent = [&](const char* call) { return gl->starting(call).size(); };

    // This first draw fills the driver's record of what GL holds. Only the identical second draw,
    // with a freshly cleared log, can show that nothing is repeated.
    EXPECT_EQ(drawOn(0xFF000000u), 0xFFFFFFFFu);
    gl->clear();
    EXPECT_EQ(drawOn(0xFF000000u), 0xFFFFFFFFu);
    EXPECT_EQ(sent("uniform4fv"), 0u);
    EXPECT_EQ(sent("uniformMatrix4fv"), 0u);
    EXPECT_EQ(sent("vertexAttribPointer"), 0u);

    // A new colour and a new world matrix are sent, once.
    gl->clear();
    setColor(0, 0, 1, 1);
    driver->setMaterial(material, nullptr);
    core::CMatrix4 moved;
    // A quarter of a clip unit is 8 pixels on this target, so the square now covers columns 24 to
    // 55 and the probe at column 32 still lies inside it.
    moved.setTranslation(core::vector3df(0.25f, 0, 0));
    driver->setTransform(ETS_WORLD, moved);
    EXPECT_EQ(drawOn(0xFF000000u), 0xFFFF0000u);
    EXPECT_EQ(sent("uniform4fv"), 1u);
    EXPECT_EQ(sent("uniformMatrix4fv"), 1u);
    EXPECT_EQ(probe(12, 32), 0xFF000000u);
    driver->setTransform(ETS_WORLD, core::CMatrix4());

    // Linking again resets the program's uniforms: the colour is sent again.
    ASSERT_TRUE(shader->relink());
    gl->clear();
    EXPECT_EQ(drawOn(0xFF000000u), 0xFFFF0000u);
    EXPECT_EQ(sent("uniform4fv"), 1u);

    // The buffer deleted and another one made (its name may be the old one's):
    // the attributes point at the new one.
    s.reset();
    vertexBuffer.reset();
    // Draining lets work queued for the old buffer run before the new one is created. GL can then
    // hand out the same name again, which is the case where comparing names alone would keep a
    // stale pointer.
    test::drainGraphicsQueue();
    setColor(1, 1, 1, 1);
    driver->setMaterial(material, nullptr);
    s = streamsOf(square(0.5f, 255, 0, 0), EBU_STATIC);
    gl->clear();
    EXPECT_EQ(drawOn(0xFF000000u), 0xFF0000FFu);
    EXPECT_GE(sent("vertexAttribPointer"), 1u);

    // After GL's state is restored nothing kept is trusted.
    gl->clear();
    // None of the values has changed since the last draw, so the uniforms and pointers counted
    // below are sent purely because the record was dropped.
    driver->restoreStates();
    EXPECT_EQ(drawOn(0xFF000000u), 0xFF0000FFu);
    EXPECT_GE(sent("vertexAttribPointer"), 1u);
    EXPECT_EQ(sent("uniform4fv"), 1u);
    EXPECT_EQ(sent("uniformMatrix4fv"), 1u);
    // GL buffers go while the driver is still there.
    s.reset();
    vertexBuffer.reset();
    test::drainGraphicsQueue();
}

TEST_F(GLStateDrawTest, PolygonModesAndQuadEmulation)
{
    makeMaterial();
    driver->setMaterial(material, nullptr);
    boost::intrusive_ptr<CVertexStreams> s = streamsOf(square(0.5f, 255, 0, 0));
    // Line mode over 7 triangle indices: two outlined triangles.
    gl->clear();
    // Seven indices hold two whole triangles and the seventh is dropped. Each triangle is its own
    // line loop (0x2) of three 16-bit indices.
    drawIndexed(indexed({0, 1, 2, 0, 2, 3, 1}, EPT_TRIANGLES), 1);
    EXPECT_EQ(gl->starting("drawElements"), (std::vector<std::string>(2, "drawElements 0x2 3 0x1403")));
    // A strip of 5 indices outlines its 3 triangles; no loop reads past the stream.
    gl->clear();
    // A strip of n indices has n - 2 triangles, here 5 - 2 = 3, and each gets its own loop.
    drawIndexed(indexed({0, 1, 2, 3, 0}, EPT_TRIANGLE_STRIP), 1);
    EXPECT_EQ(gl->starting("drawElements").size(), 3u);
    // Indexed quads: one strip of four per quad; point mode: one draw.
    gl->clear();
    // Each group of four is sent as it stands as a triangle strip (0x5), so the indices of a quad
    // must already be in strip order: 0, 1, 3, 2 and not around the edge.
    drawIndexed(indexed({0, 1, 3, 2, 0, 1, 3, 2}, EPT_QUADS), 0);
    EXPECT_EQ(gl->starting("drawElements"), (std::vector<std::string>(2, "drawElements 0x5 4 0x1403")));
    gl->clear();
    drawIndexed(indexed({0, 1, 2}, EPT_TRIANGLES), 2);
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"drawElements 0 3 0x1403"}));
    // Non-indexed: outlined quads from the first vertex on, triangles for quads.
    gl->clear();
    driver->drawPrimitiveStream(arrays(0, 8, EPT_QUADS), 1, nullptr);
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"drawArrays 0x2 0 4", "drawArrays 0x2 4 4"}));
    gl->clear();
    // Two quads need six indices each, so 8 vertices become one indexed draw of 12. The stream has
    // no indices of its own; the driver supplies them.
    driver->drawPrimitiveStream(arrays(0, 8, EPT_QUADS), 0, nullptr);
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"drawElements 0x4 12 0x1403"}));
    gl->clear();
    driver->drawPrimitiveStream(arrays(2, 5, EPT_LINE_STRIP), 0, nullptr);
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"drawArrays 0x3 2 5"}));

    // Quads past the 16-bit index range: refused without 32-bit indices.
    test::RecordingLogger logger;
    gl->clear();
    const bool wide = driver->hasExtension("GL_OES_element_index_uint");
    // The last vertex is 65534 + 8 - 1 = 65541, beyond the 65535 that 16 bits can hold. With the
    // extension the draw goes out with 32-bit indices (0x1405); without it the method returns
    // false and sends nothing.
    EXPECT_EQ(driver->drawPrimitiveStream(arrays(65534, 8, EPT_QUADS), 0, nullptr), wide);
    if (wide) {
        EXPECT_EQ(gl->calls, (std::vector<std::string>{"drawElements 0x4 12 0x1405"}));
    } else {
        EXPECT_TRUE(gl->calls.empty());
        EXPECT_TRUE(logged(logger, "16-bit", 3));
    }
}

TEST_F(GLStateDrawTest, QuadStripsAndQuadsCoverTheirSquare)
{
    makeMaterial();
    driver->setMaterial(material, nullptr);
    // A quad strip lists its corners as two pairs: bottom edge, top edge.
    std::vector<SVertex> strip = square(0.5f, 0, 0, 255);
    // Swapping the last two corners turns the edge order into bottom left, bottom right, top left,
    // top right, the pairs a quad strip needs.
    std::swap(strip[2], strip[3]);
    for (std::uint32_t type : {EPT_QUADS, EPT_QUAD_STRIP}) {
        SCOPED_TRACE(type);
        clearTo(0xFF000000u);
        boost::intrusive_ptr<CVertexStreams> s = streamsOf(type == EPT_QUADS ? square(0.5f, 0, 0, 255) : strip);
        driver->drawPrimitives(*s, arrays(0, 4, type));
        // The points lie just inside the four corners of the square, which spans pixels 16 to 47.
        // If only one of its two triangles were drawn, a corner would stay black, which a probe at
        // the centre could miss.
        for (auto [x, y] : {std::pair<int, int>{20, 20}, {43, 20}, {20, 43}, {43, 43}})
            EXPECT_EQ(probe(x, y), 0xFFFF0000u) << x << "," << y;
    }
}

TEST_F(GLStateDrawTest, ReadPixelsFlipsRowsAndReportsErrors)
{
    makeMaterial();
    driver->setMaterial(material, nullptr);
    clearTo(0xFF000000u);
    // Red over the top half of the target (positive y in clip space).
    std::vector<SVertex> top = {{-1, 0, 0, {255, 0, 0, 255}}, {1, 0, 0, {255, 0, 0, 255}},
                                {1, 1, 0, {255, 0, 0, 255}}, {-1, 1, 0, {255, 0, 0, 255}}};
    boost::intrusive_ptr<CVertexStreams> s = streamsOf(top);
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    // A rectangle with no width asks for the whole target, whatever its position: this one yields
    // 64 × 64 pixels.
    boost::intrusive_ptr<CImage> whole = driver->readPixels(core::recti(5, 5, 5, 9));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getDimension(), CImage::Size(64, 64));
    const auto* px = static_cast<const std::uint32_t*>(whole->getData());
    EXPECT_EQ(px[0], 0xFF0000FFu);         // first row: the top
    EXPECT_EQ(px[63 * 64], 0xFF000000u);   // last row: the bottom
    // A part: 4 × 2 pixels straddling the middle, top-left origin.
    boost::intrusive_ptr<CImage> part = driver->readPixels(core::recti(10, 31, 14, 33));
    ASSERT_NE(part, nullptr);
    const auto* pp = static_cast<const std::uint32_t*>(part->getData());
    EXPECT_EQ(pp[0], 0xFF0000FFu);
    EXPECT_EQ(pp[4], 0xFF000000u);

    test::RecordingLogger logger;
    // Makes the log report an error for GL's next error query. The read must then return null and
    // log the error's name instead of handing out an image.
    gl->nextError = GL_INVALID_OPERATION;
    EXPECT_EQ(driver->readPixels(core::recti(0, 0, 0, 0)), nullptr);
    EXPECT_TRUE(logged(logger, "GL_INVALID_OPERATION", 3));
}

TEST_F(GLStateDrawTest, ClearsForceTheirMasksAndTheFirstClearIsBlack)
{
    RS states;
    states.set(RS::DepthTestEnable, 1);
    // With the test on and the mask off, GL really holds a depth mask of 0. glClear obeys the
    // write masks, so without forcing the mask the depth buffer would keep its old contents.
    states.set(RS::DepthMask, 0);
    driver->applyRenderStates(states);
    detail::driver::SRenderState out = driver->getOutputStateCache();
    // The low byte of the word is the stencil write mask; 0x0F lets only four bits be written.
    out.Word = (out.Word & ~0xFFu) | 0x0F; // stencil writes limited
    out.ClearColor = 0xFFFFFFFFu;
    driver->applyOutputStates(out);
    gl->clear();
    driver->clearBuffersImpl(ECF_COLOR | ECF_DEPTH | ECF_STENCIL);
    // The masks are opened before the clear and put back afterwards to the cached 0 and 15, so the
    // cache stays true. The clear bits are 0x4000 for colour, 0x400 for stencil and 0x100 for
    // depth, together 0x4500.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"depthMask 1", "stencilMask 255", "clear 0x4500", "depthMask 0",
                                                   "stencilMask 15"}));

    // A newly set window: colour first to black, then the clear colour.
    driver->setScreenWindow(core::recti(0, 0, 64, 64));
    gl->clear();
    driver->clearBuffersImpl(ECF_COLOR);
    // The clear colour is changed for the extra clear and then set back to the cached white, since
    // the cache would otherwise no longer match GL.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"clearColor 0 0 0 0", "clear 0x4000", "clearColor 1 1 1 1",
                                                   "clear 0x4000"}));
    gl->clear();
    driver->clearBuffersImpl(ECF_COLOR);
    // The black clear happens once per newly set window; from the second clear on a single call is
    // enough.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"clear 0x4000"}));
    // Coverage samples are cleared with the colour of the screen.
    driver->enableCapability(39);
    gl->clear();
    driver->clearBuffersImpl(ECF_COLOR);
    // The coverage bit 0x8000 joins the colour bit 0x4000, still in one call.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"clear 0xc000"}));
}

TEST_F(GLStateDrawTest, ViewportIsIssuedOnlyWhenItOrTheOrientationChanges)
{
    gl->clear();
    driver->setViewPortImpl(core::recti(0, 0, 64, 64));
    EXPECT_TRUE(gl->calls.empty()); // start-up set this one
    driver->setViewPortImpl(core::recti(0, 0, 32, 16));
    // The rectangle counts from the top and GL from the bottom, so y becomes 64 - 0 - 16 = 48.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"viewport 0 48 32 16"}));
    driver->setViewPortImpl(core::recti(0, 0, 32, 16));
    EXPECT_EQ(gl->calls.size(), 1u);
    // This rectangle has zero width. The log keeps its one entry, so the viewport set before stays
    // in force.
    driver->setViewPortImpl(core::recti(5, 5, 5, 20));
    EXPECT_EQ(gl->calls.size(), 1u); // refused: nothing changes
}

// A material applied with another technique than its own (as the forced
// texture commit applies the technique of the texture's type) draws the
// passes of that technique, whose states it took: here a program that swaps
// red and blue, behind the material's own plain one, and a blend that adds.
TEST_F(GLStateDrawTest, AMaterialAppliedWithATechniqueDrawsThatTechniquesPasses)
{
    makeMaterial();
    const char* const vs[] = {ColorVertex, nullptr};
    const char* const fs[] = {"precision mediump float;\n"
                              "uniform vec4 DiffuseColor;\n"
                              "varying vec4 vColor;\n"
                              "void main() { gl_FragColor = vColor.bgra * DiffuseColor; }\n",
                              nullptr};
    const boost::intrusive_ptr<CGLSLShader> swapped(
        new CGLSLShader(2, "swapped", new CGLSLShaderCode("v", vs, 6, driver.get(), false),
                        new CGLSLShaderCode("f", fs, 19, driver.get(), false), driver.get()));
    ASSERT_TRUE(swapped->isLinked());
    // Source and destination both have factor one, so the result is the plain sum of the new
    // colour and what is already there.
    RS adding;
    adding.set(RS::BlendEnable, 1);
    adding.set(RS::BlendFactorSrc, 1);  // one
    adding.set(RS::BlendFactorDest, 1); // one
    // Replaces the single-technique renderer from makeMaterial. The index given to applyMaterial
    // follows this list: 0 is the plain technique and 1 the swapping one.
    renderer = materialtest::buildRenderer(driver.get(), "two techniques",
                                           {materialtest::param("DiffuseColor", 6, ESPVT_FLOAT4, 1)},
                                           {{"plain", {{shader, {0}}}}, {"swapped", {{swapped, {0}, true, adding}}}});
    ASSERT_NE(renderer, nullptr);
    material = CMaterial::allocate(renderer, "m", 0);
    setColor(1, 1, 1, 1);
    boost::intrusive_ptr<CVertexStreams> s = streamsOf(square(0.5f, 255, 0, 0));

    clearTo(0xFF00FF00u);
    driver->applyMaterial(material, 1, nullptr);
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    // The red vertices come out blue, 0xFFFF0000, and adding the green background gives
    // 0xFFFFFF00. Without the technique's states the green would be gone, and without its program
    // red would have been added.
    EXPECT_EQ(probe(32, 32), 0xFFFFFF00u); // blue added to the green
    driver->applyMaterial(material, 0, nullptr);
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    // Plain red shows that program and blending have both gone back: red added to the cyan already
    // there would have given white.
    EXPECT_EQ(probe(32, 32), 0xFF0000FFu);
}

TEST_F(GLStateDrawTest, MultiPassDrawsCopyEachPassStatesAndRestoreStatesReissuesThem)
{
    RS blended;
    blended.set(RS::BlendEnable, 1);
    makeMaterial(blended, 2);
    driver->setMaterial(material, nullptr);
    boost::intrusive_ptr<CVertexStreams> s = streamsOf(square(0.5f, 255, 0, 0));
    gl->clear();
    driver->drawPrimitives(*s, arrays(0, 4, EPT_QUADS));
    // One draw per pass. Blending is enabled only once, because the second pass asks for states
    // that GL already holds.
    EXPECT_EQ(gl->starting("drawElements").size(), 2u);
    EXPECT_EQ(gl->starting("enable 0xbe2").size(), 1u);

    // After foreign GL use: program, arrays up to the active count, states,
    // through the driver's public entry.
    gl->clear();
    static_cast<IVideoDriver&>(*driver).restoreGLState();
    EXPECT_EQ(gl->starting("useProgram").size(), 1u);
    // From here on the name arrays is this count and hides the helper function of the same name.
    const std::size_t arrays = gl->starting("enableVertexAttribArray").size() +
                               gl->starting("disableVertexAttribArray").size();
    // Each attribute slot is either enabled or disabled exactly once, so the two counts add up to
    // the number of slots, capped at the 32 bits of the enabled mask.
    EXPECT_EQ(arrays, std::min<std::size_t>(driver->getShaderHandler().getMaxVertexAttributes(), 32));
    EXPECT_EQ(gl->starting("enableVertexAttribArray").size(),
              static_cast<std::size_t>(__builtin_popcount(driver->getEnabledVertexArrays())));
    EXPECT_EQ(gl->starting("uniform4fv").size(), 1u); // the material colour again
}

} // namespace

namespace {

TEST_F(GLStateDrawTest, TwoDModeDrawsScreenRectanglesAndRestoresTheTransforms)
{
    makeMaterial();
    core::CMatrix4 view;
    // A view other than identity, so that both its replacement in 2D mode and its return
    // afterwards can be seen.
    view.setTranslation(core::vector3df(1, 2, 3));
    driver->setTransform(ETS_VIEW, view);
    const core::CMatrix4 projection = driver->getTransform(ETS_PROJECTION);
    // Batching has to be off beforehand, or the checks that 2D mode turns it on and off again
    // would prove nothing.
    ASSERT_FALSE(driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING));
    ASSERT_TRUE(driver->begin2D());
    EXPECT_TRUE(driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING));
    EXPECT_TRUE(driver->getTransform(ETS_VIEW).isIdentity());
    // The projection maps pixels to clip space: 64 pixels span the 2 units from -1 to 1, hence
    // 2/64 per pixel.
    EXPECT_FLOAT_EQ(driver->getTransform(ETS_PROJECTION)[0], 2.0f / 64.0f);

    driver->setMaterial(material, nullptr);
    clearTo(0xFF000000u);
    const SColor red[4] = {SColor(0xFF0000FFu), SColor(0xFF0000FFu), SColor(0xFF0000FFu), SColor(0xFF0000FFu)};
    // Top-left quadrant, clipped to its top-left 16 × 16 pixels.
    const core::recti clip(0, 0, 16, 16);
    // Clipping leaves pixels 0 to 15 both ways: (8, 8) turns red, while (24, 24) lies inside the
    // rectangle but outside the clip and stays black.
    driver->draw2DImageImpl(core::recti(0, 0, 32, 32), core::recti(0, 0, 0, 0), red, &clip);
    // Nothing is left of a rectangle outside the clip.
    const core::recti away(40, 40, 50, 50);
    driver->draw2DImageImpl(core::recti(0, 0, 32, 32), core::recti(0, 0, 0, 0), red, &away);
    // In 2D mode the rectangles are gathered in a batch, so they must be flushed before the probes
    // read the target.
    driver->flushBatch();
    EXPECT_EQ(probe(8, 8), 0xFF0000FFu);
    EXPECT_EQ(probe(24, 24), 0xFF000000u);
    EXPECT_EQ(probe(45, 45), 0xFF000000u);

    ASSERT_TRUE(driver->end2D());
    EXPECT_FALSE(driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING));
    // The matrices are compared in full with those from before begin2D, so 2D mode must save and
    // restore them and not simply reset them to identity.
    EXPECT_EQ(driver->getTransform(ETS_VIEW), view);
    EXPECT_EQ(driver->getTransform(ETS_PROJECTION), projection);
}

} // namespace
