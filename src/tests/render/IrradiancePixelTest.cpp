// The irradiance simulator on the OpenGL ES 2.0 driver over Mesa's pbuffer:
// a quad baked from a uniform field and drawn through a vertex-colour
// technique shows the field's colour, and the capture target takes what is
// drawn while a capture runs and gives the screen and the camera back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "EffectPixelFixture.h"
#include "level/CustomSceneManager.h"
#include "records/RecordReader.h"
#include "render/IrradianceSimulator.h"
#include "support/IrradianceFileWriter.h"
#include "support/LevelKitMeshes.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

namespace irradiancepixel_test {

using zanith::core::vector3df;

// A renderer whose baked technique draws the vertex colour as it is.
constexpr const char* kBakedEffect = R"({"effects": [{"id": "BakedQuad", "techniques": [
    {"name": "default", "passes": [{"vertexShader": "baked/Colour.vsh", "fragmentShader": "baked/Black.fsh",
        "renderStates": {"CullFaceEnable": false, "DepthTestEnable": false, "BlendEnable": false}}]},
    {"name": "_BakedIrradiance", "passes": [{"vertexShader": "baked/Colour.vsh",
        "fragmentShader": "baked/Colour.fsh",
        "renderStates": {"CullFaceEnable": false, "DepthTestEnable": false, "BlendEnable": false}}]}],
    "parameters": []}]})";

// Both techniques use this vertex stage, so they differ only in the fragment stage. It hands the
// Color attribute on untouched, and therefore whatever the bake stores in the colour stream
// reaches the fragment shader without any lighting in between.
constexpr const char* kColourVertexShader = R"(attribute highp vec4 Vertex;
attribute lowp vec4 Color;
uniform mediump mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;

void main(void)
{
    vColor = Color;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
)";

constexpr const char* kColourFragmentShader = R"(varying lowp vec4 vColor;

void main(void)
{
    gl_FragColor = vColor;
}
)";

// The default technique paints opaque black, so a probe that shows the field's colour also proves
// that the baked technique was the one drawn. Adding 0.0 * vColor keeps the varying in use without
// changing the result.
constexpr const char* kBlackFragmentShader = R"(varying lowp vec4 vColor;

void main(void)
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0) + 0.0 * vColor;
}
)";

class IrradiancePixelTest : public rendertest::EffectPixelTest
{
protected:
    // A failed ASSERT in the base SetUp only returns from that function, hence the check for a
    // fatal failure before its folders and driver are used here.
    void SetUp() override
    {
        EffectPixelTest::SetUp();
        if (HasFatalFailure())
            return;
        std::error_code made;
        ASSERT_TRUE(std::filesystem::create_directories(sources.path("baked"), made)) << made.message();
        sources.write("BakedQuad.json", kBakedEffect);
        sources.write("baked/Colour.vsh", kColourVertexShader);
        sources.write("baked/Colour.fsh", kColourFragmentShader);
        sources.write("baked/Black.fsh", kBlackFragmentShader);
        // The generator turns the JSON and its shaders into data that the test opens as
        // BakedQuad.bsdb. The sources must all be written before it runs, because the effect names
        // the shader files by path.
        zanith::makedata::DataGenerator baked;
        ASSERT_TRUE(baked.run(sources.path(""), data.path(""), {"BakedQuad.json"})) << baked.error();
        scene = new CustomSceneManager(driver, fileSystem);
        simulator = std::make_unique<IrradianceSimulator>(scene.get());
    }
    // The simulator was built on the raw scene pointer, so it goes first. The scene was built on
    // the driver and must go before the base class tears its part down.
    void TearDown() override
    {
        simulator.reset();
        scene.reset();
        EffectPixelTest::TearDown();
    }

    boost::intrusive_ptr<CustomSceneManager> scene;
    std::unique_ptr<IrradianceSimulator> simulator;
};

TEST_F(IrradiancePixelTest, ABakedQuadShowsTheFieldsIrradiance)
{
    // A uniform field of (0.25, 0.5, 0.75).
    IrradianceSample uniform;
    // A constant sample gives the same colour for every normal, so the normals chosen for the quad
    // cannot change the expected pixel.
    IrradianceSample::MakeConstant(uniform, vector3df(0.25f, 0.5f, 0.75f));
    // The list of volumes is empty, so the default sample answers for any position of the quad.
    const auto file = gametest::IrradianceFileBytes(3, uniform, {});
    RecordReader in(file.data(), std::int32_t(file.size()));
    ASSERT_TRUE(simulator->GetField().Read(in, "test"));

    // A full-screen quad of positions and normals in buffers of the driver;
    // its colour stream has no buffer yet.
    using namespace zanith::video;
    // The corners are ordered for the strip drawn below: vertices 0, 1, 2 make one half of the
    // square and 1, 2, 3 the other.
    const float positions[4][3] = {{kSize, 0, 0}, {kSize, kSize, 0}, {0, 0, 0}, {0, kSize, 0}};
    const float normals[4][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    // Each array holds 4 vertices of 3 floats of 4 bytes, which gives the 48 bytes allocated,
    // mapped and copied. The buffer is unmapped before it is returned, so nothing is still mapped
    // when the quad is drawn.
    const auto made = [&](const void* bytes) {
        IBuffer::SCreationParameters p;
        p.Type = EBT_VERTEX;
        p.Usage = EBU_STATIC;
        p.InitialState = 1;
        p.HostBufferCount = 1;
        boost::intrusive_ptr<IBuffer> buffer = driver->createBuffer(p);
        buffer->reset(48, ZanithAlloc(48, 0), true);
        std::memcpy(buffer->map(EBU_WRITE, 0, 48), bytes, 48);
        buffer->unmap();
        return buffer;
    };
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> quad(new zanith::scene::CMeshBuffer());
    // The colour attribute is part of the mask although there is no data for it: the bake needs a
    // colour stream in the layout that it can fill.
    quad->VertexStreams = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0));
    SVertexStreamDesc d[3];
    d[0].buffer = made(positions);
    d[0].valueType = EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = 12;
    // The copy takes over the three-float layout and the stride of 12, so only the buffer has to
    // be replaced for the normals.
    d[1] = d[0];
    d[1].buffer = made(normals);
    quad->VertexStreams->setStreams(d, quad->VertexStreams->attributeMask, false);
    quad->VertexStreams->vertexCount = 4;
    // An index at or past the number of streams would mean that the layout has no colour stream,
    // and the assertion stops the test before it is used.
    const std::uint32_t colourIndex = quad->VertexStreams->findStream(EVA_COLOR0);
    ASSERT_LT(colourIndex, quad->VertexStreams->streams.size());
    quad->VertexStreams->streams[colourIndex].empty();

    const zanith::collada::CColladaDatabase database("BakedQuad.bsdb");
    // The database's material only serves to reach the renderer. The quad is drawn with a second
    // material allocated on the same renderer.
    const boost::intrusive_ptr<CMaterial> built = database.createMaterial(driver.get(), "BakedQuad", nullptr);
    ASSERT_TRUE(built && built->getMaterialRenderer());
    const auto& renderer = built->getMaterialRenderer();
    const boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer, "quad", 0);
    const std::uint8_t baked =
        renderer->getTechniqueID(zanith::core::SSharedString::acquire("_BakedIrradiance", false));
    ASSERT_NE(baked, CMaterialRenderer::InvalidTechnique);
    material->setTechnique(baked);
    // The same map object goes to the mesh buffer, to the check after the bake and to the draw
    // call. A separate copy would not show the colour entry that the bake is expected to fill in.
    const auto map = CMaterialVertexAttributeMap::allocate(renderer, quad->VertexStreams.get());
    boost::intrusive_ptr<gametest::KitMeshNode> node(new gametest::KitMeshNode("mesh_quad"));
    node->mesh->addMeshBuffer(quad, material, map);

    simulator->BakeNode(node.get());
    ASSERT_TRUE(quad->VertexStreams->streams[colourIndex].buffer);
    EXPECT_EQ(map->get(baked, 0)->Map[EVA_COLOR0], colourIndex);

    // There are no indices, so the four vertices from 0 up to 4 are taken in their stored order.
    CPrimitiveStream strip;
    strip.IndexType = EIT_NONE;
    strip.PrimitiveType = EPT_TRIANGLE_STRIP;
    strip.IndexCount = 4;
    strip.VertexStart = 0;
    strip.VertexEnd = 4;
    ASSERT_TRUE(driver->beginScene(0));
    driver->setClearColor(0xFF000000u);
    driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    // The corners are given in pixels, from 0 to kSize, so the quad has to be drawn between
    // begin2D and end2D to fill the target.
    ASSERT_TRUE(driver->begin2D());
    driver->setMaterial(material, map);
    driver->drawPrimitives(*quad->VertexStreams, strip);
    driver->end2D();
    ASSERT_TRUE(driver->endScene());
    // (63, 127, 191) opaque, as 0xAABBGGRR.
    EXPECT_EQ(Probe(kSize / 2, kSize / 2), 0xFFBF7F3Fu);
    // The expected channels are 0.25, 0.5 and 0.75 times 255, that is 63.75, 127.5 and 191.25 with
    // the fractions dropped: 0x3F, 0x7F and 0xBF. A second probe near a corner shows that all four
    // vertices got the colour.
    EXPECT_EQ(Probe(3, kSize - 3), 0xFFBF7F3Fu);
}

TEST_F(IrradiancePixelTest, TheCaptureTargetTakesTheDrawingAndGivesTheScreenBack)
{
    // The feature is switched on beforehand, otherwise the check that CreateCaptureTarget leaves
    // it off would pass without proving anything.
    driver->setFeatureEnabled(1u, true);
    ASSERT_TRUE(simulator->CreateCaptureTarget());
    EXPECT_FALSE(driver->isFeatureEnabled(1u));
    const auto& texture = simulator->GetCaptureTexture();
    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->getName(), "IrradianceSimulatorRenderTarget");
    EXPECT_EQ(texture->getWidth(), 512u);
    EXPECT_EQ(texture->getHeight(), 512u);
    auto* target = dynamic_cast<zanith::video::IMultipleRenderTarget*>(simulator->GetCaptureTarget());
    ASSERT_NE(target, nullptr);
    // The colour attachment is the very texture the simulator hands out, so what is drawn during a
    // capture can be read from it. Depth uses a render buffer instead of a texture.
    EXPECT_EQ(target->getAttachment(zanith::video::EAT_COLOR)->Texture, texture);
    EXPECT_TRUE(target->getAttachment(zanith::video::EAT_DEPTH)->RenderBuffer);

    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(
        new zanith::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false));
    // The camera must be active before BeginCapture, since it is the one expected back after
    // EndCapture.
    scene->SetActiveCamera(camera);
    zanith::video::IRenderTarget* screen = driver->getCurrentRenderTarget();
    ASSERT_TRUE(driver->beginScene(0));
    driver->setClearColor(0xFF000000u);
    driver->clearBuffers(zanith::video::ECF_COLOR);
    // A range other than 0 to 1 makes it visible that BeginCapture sets the full range for the
    // capture.
    driver->setDepthRange(0.25f, 0.5f);

    simulator->BeginCapture();
    EXPECT_EQ(driver->getCurrentRenderTarget(), target);
    EXPECT_EQ(target->getViewPort(), zanith::core::recti(0, 0, 512, 512));
    EXPECT_EQ(driver->getOutputState().DepthRangeNear, 0.0f);
    EXPECT_EQ(driver->getOutputState().DepthRangeFar, 1.0f);
    const boost::intrusive_ptr<zanith::video::C2DDriver> flat(new zanith::video::C2DDriver(driver));
    ASSERT_TRUE(driver->begin2D());
    flat->draw2DRectangle(zanith::video::SColor(0xFF00FF00u), zanith::core::recti(0, 0, 512, 512));
    driver->end2D();
    // Opposite corners of the 512 square are probed, so a viewport left at another size would
    // show.
    EXPECT_EQ(Probe(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Probe(511, 511), 0xFF00FF00u);
    // Taking the camera away during the capture forces EndCapture to put it back; leaving it alone
    // would let the later check pass by itself.
    scene->SetActiveCamera(nullptr);
    simulator->EndCapture();

    EXPECT_EQ(driver->getCurrentRenderTarget(), screen);
    EXPECT_EQ(scene->getActiveCamera(), camera.get());
    // The screen, drawn into again, kept its own clear.
    ASSERT_TRUE(driver->begin2D());
    // The rectangle covers only 8 by 8 pixels. The centre therefore still holds the black clear
    // from before the capture, and green there would mean the capture had drawn on the screen.
    flat->draw2DRectangle(zanith::video::SColor(0xFF0000FFu), zanith::core::recti(0, 0, 8, 8));
    driver->end2D();
    EXPECT_EQ(Probe(4, 4), 0xFF0000FFu);
    EXPECT_EQ(Probe(kSize / 2, kSize / 2), 0xFF000000u) << "the capture did not reach the screen";
    ASSERT_TRUE(driver->endScene());
}

} // namespace irradiancepixel_test
