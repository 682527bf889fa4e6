// A two-joint strip drawn on Mesa through both skin techniques: joint
// matrices in a GLSL skinning program read through the engine's uniform
// property preprocessor, and processor skinning into dedicated and pooled
// stream output drawn with a plain program. The pictures must agree.

#include "DatabaseMeshFixtures.h"
#include "GLTestDriver.h"
#include "MaterialBuilders.h"
#include "SkinnedMeshFiles.h"

#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/video/image/CImage.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using collada::detail::CHardwareMatrixSkinTechnique;
using collada::detail::CSoftwareSkinTechnique;
using collada::detail::SBufferEntry;
using collada::detail::SSkinState;

using skintest::ScopedNode;

namespace {

// Blends up to four bone transforms per vertex. The mask multiplies the weights, so an influence
// beyond the enabled ones contributes nothing whatever its index says. The indices must arrive as
// whole numbers, since int() uses them directly to pick a matrix. The ZANITH_UNIFORM_PROPERTIES
// lines attach the semantics by which the test later finds both uniforms, and the array length of
// 8 is the joint limit that supports() is checked against.
const char* const SkinningVertex =
    "attribute highp vec4 Position;\n"
    "attribute highp vec4 SkinWeights;\n"
    "attribute highp vec4 SkinIndices;\n"
    "uniform highp mat4 matWorldViewProjection;\n"
    "ZANITH_UNIFORM_PROPERTIES(bones, (semantic = BoneMatrices))\n"
    "uniform highp mat4 bones[8];\n"
    "ZANITH_UNIFORM_PROPERTIES(weightMask, (semantic = WeightMask))\n"
    "uniform highp vec4 weightMask;\n"
    "void main(void) {\n"
    "  highp vec4 w = SkinWeights * weightMask;\n"
    "  highp vec4 p = vec4(Position.xyz, 1.0);\n"
    "  highp vec4 s = (bones[int(SkinIndices.x)] * p) * w.x + (bones[int(SkinIndices.y)] * p) * w.y\n"
    "               + (bones[int(SkinIndices.z)] * p) * w.z + (bones[int(SkinIndices.w)] * p) * w.w;\n"
    "  gl_Position = matWorldViewProjection * vec4(s.xyz, 1.0);\n"
    "}\n";
// Applies the projection alone, so whatever lies in the position stream must already be skinned.
const char* const PlainVertex = "attribute highp vec4 Position;\n"
                                "uniform highp mat4 matWorldViewProjection;\n"
                                "void main(void) { gl_Position = matWorldViewProjection * vec4(Position.xyz, 1.0); }\n";
// Full white in every channel lets a pixel be compared with 0xFFFFFFFF without regard to channel
// order.
const char* const WhiteFragment = "void main(void) { gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// Three columns at x = 0, 0.4, 0.8, each a pair of vertices at y = ±0.1:
// the first follows "hip", the last "knee" (bound at x = 0.4), the middle
// both by half.
test::Skin stripSkin()
{
    test::Skin s;
    s.joints = {"hip", "knee"};
    // The knee's inverse bind takes a vertex into the knee's own space before the joint's
    // transform is applied: the tip at x = 0.8 becomes x = 0.4 there, which is its distance from
    // the turning point.
    s.inverseBinds = {skintest::translation(0, 0, 0), skintest::translation(-0.4f, 0, 0)};
    s.influenceCount = 2;
    const float hipWeight[3] = {1.f, 0.5f, 0.f};
    std::vector<std::vector<test::SkinInfluence>> lists(2);
    for (std::uint16_t v = 0; v < 6; ++v) {
        // Two vertices share a column, so v / 2 picks the weight: vertices 0 and 1 get 1, 2 and 3
        // get 0.5, 4 and 5 get 0. These values are exact in a float, so the comparisons with 0 and
        // 1 below are reliable.
        const float w = hipWeight[v / 2];
        test::Skin::Vertex vertex;
        vertex.joints[0] = 0;
        vertex.joints[1] = 1;
        vertex.weights[0] = w;
        vertex.weights[1] = 1.f - w;
        s.vertices.push_back(vertex);
        // The same influences are stored a second time as one list per joint, leaving out zero
        // weights. The hip's list holds vertices 0 to 3 and the knee's 2 to 5, so only the middle
        // column is in both.
        if (w > 0)
            lists[0].push_back({w, v});
        if (w < 1)
            lists[1].push_back({1.f - w, v});
    }
    s.bufferLists.push_back(lists);
    return s;
}

struct SkinTechniquesDrawTest : meshtest::DatabaseMeshFixture
{
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        gl = test::startGLDriver(egl);
        ASSERT_NE(gl, nullptr);
        // A fixed tick keeps the once-per-tick skinning repeatable. It differs from the -1 of a
        // fresh entry, so the first registration does skin.
        os::Timer::TickCount = 7;
        root->addChild(hip);
        hip->addChild(knee);
        knee->setPosition(core::vector3df(0.4f, 0, 0));
        knee->setRotation(core::quaternion(core::vector3df(0, 0, 1.57079633f)));
        // The parent goes first, because the knee's absolute transform is built on the hip's.
        hip->updateAbsolutePosition();
        knee->updateAbsolutePosition();
    }
    void TearDown() override
    {
        test::drainGraphicsQueue();
        // The driver is let go here while the context in egl still exists.
        gl.reset();
    }

    // Compiles the vertex source with the white fragment program and wraps the result in a
    // renderer with a single one-pass technique. It returns null when the shader or the renderer
    // cannot be made, so callers must check the result before drawing.
    boost::intrusive_ptr<video::CMaterial> material(const char* name, const char* vertex,
                                                    std::vector<video::SShaderParameterDef> params)
    {
        auto* shaders = static_cast<video::CGLSLShaderManager*>(gl->getShaderManager());
        io::IReadFilePtr v(new io::CMemoryReadFile(vertex, static_cast<std::int32_t>(std::strlen(vertex)),
                                                   (std::string(name) + ".vert").c_str(), false));
        io::IReadFilePtr f(new io::CMemoryReadFile(WhiteFragment, static_cast<std::int32_t>(std::strlen(WhiteFragment)),
                                                   (std::string(name) + ".frag").c_str(), false));
        const boost::intrusive_ptr<video::IShader> shader = shaders->createShader(
            name, (std::string(name) + ".vert").c_str(), nullptr, (std::string(name) + ".frag").c_str(), nullptr,
            v.get(), f.get());
        if (!shader)
            return nullptr;
        // Program parameters bound to the renderer's parameters of the same name.
        std::vector<std::uint16_t> map;
        // The map starts after the automatic parameters, so its entry 0 belongs to the first
        // parameter that is not automatic. Each entry is an index into params, or 0xFFFF where no
        // name matches. For the skinning program, "bones" maps to 0 and "weightMask" to 1.
        for (std::uint16_t k = shader->getAutomaticParameterCount(0); k < shader->getParameterCount(0); ++k) {
            std::uint16_t bound = 0xFFFF;
            for (std::size_t p = 0; p < params.size(); ++p)
                if (std::strcmp(shader->getParameters(0)[k].getName(), params[p].getName()) == 0)
                    bound = static_cast<std::uint16_t>(p);
            map.push_back(bound);
        }
        const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
            materialtest::buildRenderer(gl.get(), name, params, {{"main", {{shader, map, true}}}});
        return renderer ? video::CMaterial::allocate(renderer, "m", 0) : nullptr;
    }

    // The strip's source buffer: positions in a GL buffer, drawn as a strip.
    boost::intrusive_ptr<scene::CMeshBuffer> strip()
    {
        const float xs[3] = {0.f, 0.4f, 0.8f};
        auto* positions = new float[18];
        for (int v = 0; v < 6; ++v) {
            positions[3 * v] = xs[v / 2];
            // Even vertices lie below the axis and odd ones above, the zigzag a triangle strip
            // needs. Vertex 4 is therefore (0.8, -0.1) and vertex 5 (0.8, 0.1), an order the tip
            // checks in the test rely on.
            positions[3 * v + 1] = v % 2 ? 0.1f : -0.1f;
            positions[3 * v + 2] = 0.f;
        }
        video::IBuffer::SCreationParameters p;
        p.Type = video::EBT_VERTEX;
        p.Usage = video::EBU_STATIC;
        const boost::intrusive_ptr<video::IBuffer> buffer = gl->createBuffer(p);
        // 72 bytes: six vertices of three floats. The array is not deleted in this method; it is
        // handed over with the last argument true.
        buffer->reset(18 * 4, positions, true);
        boost::intrusive_ptr<scene::CMeshBuffer> mb(new scene::CMeshBuffer);
        mb->VertexStreams = video::CVertexStreams::allocate(1u << video::EVA_POSITION);
        video::SVertexStreamDesc d;
        d.buffer = buffer;
        d.valueType = video::EVAVT_FLOAT;
        d.componentCount = 3;
        d.stride = 12;
        mb->VertexStreams->setStreams(&d, 1u << video::EVA_POSITION, false);
        mb->VertexStreams->vertexCount = 6;
        // Without an index buffer the count below is a number of vertices. VertexEnd is one past
        // the last vertex, and six vertices in a strip give four triangles.
        mb->PrimitiveStream.IndexType = video::EIT_NONE;
        mb->PrimitiveStream.VertexStart = 0;
        mb->PrimitiveStream.IndexCount = 6;
        mb->PrimitiveStream.VertexEnd = 6;
        mb->PrimitiveStream.PrimitiveType = video::EPT_TRIANGLE_STRIP;
        return mb;
    }

    std::vector<std::uint32_t> draw(const boost::intrusive_ptr<video::CMaterial>& m, scene::CMeshBuffer& buffer)
    {
        gl->setClearColor(0xFF000000u);
        // Depth is cleared too, so that one picture's depth values cannot hide the next one, which
        // lies at the same z.
        gl->clearBuffers(video::ECF_COLOR | video::ECF_DEPTH);
        gl->setMaterial(m, nullptr);
        gl->drawPrimitives(*buffer.VertexStreams, buffer.PrimitiveStream);
        const boost::intrusive_ptr<video::CImage> image = gl->readPixels(core::recti(0, 0, 0, 0));
        // The fill value is neither the white of the strip nor the black of the background, so no
        // pixel counts as lit if reading back gives no image. The copy expects 64 by 64 pixels of
        // four bytes.
        std::vector<std::uint32_t> pixels(64 * 64, 0xDEADBEEFu);
        if (image)
            std::memcpy(pixels.data(), image->getData(), pixels.size() * 4);
        return pixels;
    }
    // Pixels are stored row by row with y counted from the top. Clip (0.4, 0.25) gives x = 1.4 *
    // 32 = 44.8 and y = 0.75 * 32 = 24, hence pixel (44, 24).
    static int lit(const std::vector<std::uint32_t>& pixels, int x, int y) { return pixels[y * 64 + x] == 0xFFFFFFFFu; }
    // Both pictures must have the same size, since only the first one's length bounds the loop.
    static int differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    // Declared before the driver, so it is destroyed after it.
    platform::test::EGLTestContext egl;
    boost::intrusive_ptr<video::COpenGLES2Driver> gl;
    boost::intrusive_ptr<ScopedNode> root{new ScopedNode("root")};
    boost::intrusive_ptr<ScopedNode> hip{new ScopedNode("hip")};
    boost::intrusive_ptr<ScopedNode> knee{new ScopedNode("knee")};
};

} // namespace

TEST_F(SkinTechniquesDrawTest, GPUAndCPUSkinningDrawTheSamePixels)
{
    const CColladaDatabase db = openDatabase("strip.bsdb", skintest::buildSkinDatabase(stripSkin()));
    const SSkinRecord record(db.findController("skin").relative(8, SSkinRecord::Size));
    ASSERT_TRUE(record.check());
    const boost::intrusive_ptr<scene::CMeshBuffer> source = strip();

    // The skinning program as reflected: the bone array and the weight mask
    // carry their semantics, the attributes include both skin streams.
    const boost::intrusive_ptr<video::CMaterial> skinning = material(
        "skinning", SkinningVertex,
        {materialtest::param("bones", CHardwareMatrixSkinTechnique::BoneMatricesSemantic, video::ESPVT_FLOAT4X4, 8),
         materialtest::param("weightMask", CHardwareMatrixSkinTechnique::WeightMaskSemantic, video::ESPVT_FLOAT4)});
    ASSERT_TRUE(skinning);
    const video::STechnique* technique = skinning->getMaterialRenderer()->getTechnique(0);
    const video::IShader& program = *technique->Passes[0].Shader;
    const std::uint16_t bones = program.getParameterIDByType(CHardwareMatrixSkinTechnique::BoneMatricesSemantic, 0);
    ASSERT_NE(bones, 0xFFFF);
    EXPECT_EQ(program.getParameters(0)[bones].ArraySize, 8u);
    EXPECT_NE(program.getParameterIDByType(CHardwareMatrixSkinTechnique::WeightMaskSemantic, 0), 0xFFFF);
    const boost::intrusive_ptr<video::CMaterial> plain = material("plain", PlainVertex, {});
    ASSERT_TRUE(plain);

    // Each technique gets its own state and so binds the joints for itself. The techniques hold
    // pointers to the record and to these states, which must outlive them. The flag requests the
    // joint lookup, and the slots are those of the one open file.
    SSkinState hardwareState, softwareState, pooledState;
    for (SSkinState* s : {&hardwareState, &softwareState, &pooledState}) {
        s->Slots = &db.getResFile()->getRuntimeSlots();
        s->Flags = SSkinState::ESF_BIND_JOINTS;
    }
    CColladaFactory::SSkinnedBufferConfig usage;

    // GPU: joint matrices into the program; up to 8 joints fit its array.
    CHardwareMatrixSkinTechnique hardware(&record, &hardwareState);
    hardware.setRootNode(root.get());
    EXPECT_TRUE(hardware.supports(technique, 8));
    EXPECT_FALSE(hardware.supports(technique, 9));
    SBufferEntry gpu;
    gpu.Material = skinning;
    // False means that nothing is to be filled at registration. The draw call then answers 16
    // because it writes matrices into the material and no vertex streams, so it has to come before
    // draw().
    EXPECT_FALSE(hardware.prepare(gpu, source.get(), gl.get(), false, usage, 0));
    EXPECT_EQ(hardware.process(1, 0, gl.get(), gpu, source.get()), 16u);
    const std::vector<std::uint32_t> gpuPixels = draw(skinning, *gpu.OutputBuffer);

    // CPU with dedicated output, filled at registration.
    CSoftwareSkinTechnique software(&record, &softwareState);
    software.setRootNode(root.get());
    software.setSkinOncePerTick(true);
    SBufferEntry dedicated;
    dedicated.Material = plain;
    EXPECT_TRUE(software.prepare(dedicated, source.get(), gl.get(), false, usage, 0));
    // Registration (first argument 0) skins into the entry's own storage and answers 5; the draw
    // below only reads that output.
    EXPECT_EQ(software.process(0, 0, gl.get(), dedicated, source.get()), 5u);
    const std::vector<std::uint32_t> dedicatedPixels = draw(plain, *dedicated.OutputBuffer);

    // CPU with a pool buffer lent for the draw.
    CSoftwareSkinTechnique pooled(&record, &pooledState);
    pooled.setRootNode(root.get());
    SBufferEntry lent;
    lent.Material = plain;
    EXPECT_FALSE(pooled.prepare(lent, source.get(), gl.get(), true, usage, 0));
    // At the draw (first argument 1) a pool buffer is borrowed and skinned, which gives 4. The
    // loan stays with the output buffer until it is released after the picture is taken.
    EXPECT_EQ(pooled.process(1, 0, gl.get(), lent, source.get()), 4u);
    // The tip (0.8, ±0.1) turned about the knee at (0.4, 0): (0.5, 0.4), (0.3, 0.4).
    {
        const video::CVertexStreams& streams = *lent.OutputBuffer->VertexStreams;
        const video::SVertexStream& s = streams.streams[streams.findStream(video::EVA_POSITION)];
        ASSERT_TRUE(s.buffer);
        const auto* data = static_cast<const std::uint8_t*>(s.buffer->map(0, 0, s.buffer->getSize()));
        ASSERT_TRUE(data);
        float tip[3];
        // Vertex 4 is (0.4, -0.1) in the knee's space. A quarter turn makes it (0.1, 0.4), and the
        // knee's position moves it to (0.5, 0.4).
        std::memcpy(tip, data + s.offset + 4 * s.stride, 12);
        EXPECT_NEAR(tip[0], 0.5f, 1e-5f);
        EXPECT_NEAR(tip[1], 0.4f, 1e-5f);
        std::memcpy(tip, data + s.offset + 5 * s.stride, 12);
        EXPECT_NEAR(tip[0], 0.3f, 1e-5f);
        EXPECT_NEAR(tip[1], 0.4f, 1e-5f);
        // The buffer has to be unmapped before GL may draw from it.
        s.buffer->unmap();
    }
    const std::vector<std::uint32_t> pooledPixels = draw(plain, *lent.OutputBuffer);
    // Given back only after the draw has read it; the count then proves that no loan is left.
    gl->releaseStreamBuffer(0, *lent.OutputBuffer->VertexStreams, 1u << video::EVA_POSITION, nullptr);
    EXPECT_EQ(gl->getLentStreamBufferCount(), 0u);

    // The turned knee is drawn where it went, not where it was bound.
    EXPECT_TRUE(lit(gpuPixels, 44, 24));      // clip (0.4, 0.25): the turned knee part
    EXPECT_FALSE(lit(gpuPixels, 56, 32));     // clip (0.75, 0): the unturned tip
    // The hip's end does not move, and the middle column is the average of both joints' results:
    // vertex 2 lies between (0.4, -0.1) and (0.5, 0), at (0.45, -0.05). Pixel (35, 32) is well
    // inside that part.
    EXPECT_TRUE(lit(gpuPixels, 35, 32));      // the hip part stays
    int litCount = 0;
    for (std::uint32_t p : gpuPixels)
        litCount += p == 0xFFFFFFFFu;
    // Keeps nearly empty pictures from passing merely because they agree. The bent strip covers
    // about 0.12 square clip units, roughly 123 pixels at 1024 per unit.
    EXPECT_GT(litCount, 40);
    // Edges may round differently; the shapes agree.
    EXPECT_LE(differences(gpuPixels, dedicatedPixels), 6);
    EXPECT_LE(differences(gpuPixels, pooledPixels), 6);
    // No tolerance here: both pictures come from the same processor skinning and the same plain
    // program, and only the origin of the output storage differs.
    EXPECT_EQ(differences(dedicatedPixels, pooledPixels), 0);
}
