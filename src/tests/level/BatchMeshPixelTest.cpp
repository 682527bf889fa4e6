// Instanced batch geometry on the OpenGL ES 2.0 driver over Mesa's pbuffer:
// two nodes' quads baked by the batch-mesh pass into one buffer drawn in one
// call, each quad coloured by its own instance's "Tint" that its proxy put
// into the batch material's instance slot.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "level/BatchMeshFill.h"
#include "level/BatchMeshFixture.h"
#include "level/CCreateBatchMeshPass.h"
#include "level/CGpuInstancingRenderableProxy.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"

namespace {

using namespace zanith;
using Proxy = scene::CGpuInstancingRenderableProxy<ManualBatchSceneNode>;

// The instance id of a vertex picks its slot in "InstanceTable", the slot
// its colour in the per-instance "Tint" array.
const char* const kVertex = "attribute vec4 Position;\n"
                            "attribute float InstanceId;\n"
                            "uniform mat4 matWorldViewProjection;\n"
                            "uniform float InstanceTable[2];\n"
                            "uniform vec4 Tint_zanithprops_inst1[2];\n"
                            "varying vec4 vColor;\n"
                            "void main() {\n"
                            "  int slot = int(InstanceTable[int(InstanceId + 0.5)] + 0.5);\n"
                            "  vColor = Tint_zanithprops_inst1[slot];\n"
                            "  gl_Position = matWorldViewProjection * Position;\n"
                            "}\n";
const char* const kFragment = "precision mediump float;\n"
                              "varying vec4 vColor;\n"
                              "void main() { gl_FragColor = vColor; }\n";

class BatchMeshPixelTest : public test::GLDriverFixture
{
protected:
    void SetUp() override
    {
        GLDriverFixture::SetUp();
        if (HasFatalFailure())
            return;
        shader = gametest::AddPixelTestProgram(driver.get(), "instanced", kVertex, kFragment);
        ASSERT_TRUE(shader);
        scene = new test::TestSceneManager(driver.get(), nullptr, new scene::CSceneGraphCuller);
    }
    void TearDown() override
    {
        batchNode.reset();
        nodes.clear();
        scene.reset();
        renderer.reset();
        shader.reset();
        GLDriverFixture::TearDown();
    }

    // A material of the instanced program; the one renderer binds the
    // program's parameters by name.
    boost::intrusive_ptr<video::CMaterial> Material()
    {
        if (!renderer)
            renderer = MakeRenderer();
        return renderer ? video::CMaterial::allocate(renderer, "instance", 0) : nullptr;
    }
    boost::intrusive_ptr<video::CMaterialRenderer> MakeRenderer()
    {
        using namespace video;
        const std::vector<SShaderParameterDef> defs{
            materialtest::param("InstanceTable", 26, ESPVT_FLOAT, 2),
            materialtest::param("Tint", ESPT_CONSTANT, ESPVT_FLOAT4, 2, 0xFF, 1)};
        const std::vector<std::uint16_t> map = gametest::ParameterMapByName(*shader, {"InstanceTable", "Tint"});
        return materialtest::buildRenderer(driver.get(), "instanced", defs, {{"main", {{shader, map}}}});
    }

    boost::intrusive_ptr<video::IShader> shader;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<test::TestSceneManager> scene;
    std::vector<scene::ISceneNode::Ptr> nodes;
    boost::intrusive_ptr<gametest::RecordingBatchNode> batchNode{new gametest::RecordingBatchNode()};
};

} // namespace

TEST_F(BatchMeshPixelTest, EachInstanceOfABatchDrawsWithItsOwnParameters)
{
    // Two quads side by side in clip space, left red and right green.
    const auto quad = [this](float left) {
        return gametest::TriangleBuffer(driver.get(),
                                        {left, -0.5f, 0, left + 0.8f, -0.5f, 0, left + 0.8f, 0.5f, 0, left, 0.5f, 0},
                                        {0, 1, 2, 0, 2, 3});
    };
    const struct
    {
        const char* name;
        float left;
        core::vector4df tint;
    } sides[] = {{"left", -0.9f, {1, 0, 0, 1}}, {"right", 0.1f, {0, 1, 0, 1}}};
    for (const auto& side : sides) {
        boost::intrusive_ptr<gametest::BatchSourceNode> node(
            new gametest::BatchSourceNode(side.name, quad(side.left), Material(), {0, 0, 0}));
        ASSERT_TRUE(node->material);
        scene->getRootSceneNode()->addChild(node);
        node->updateAbsolutePosition();
        nodes.push_back(node);
    }
    ManualBatchSceneNode::Mesh& mesh = *batchNode->GetBatchMesh();
    scene::CCreateBatchMeshPass<ManualBatchSceneNode> pass(&mesh, batchNode.get());
    boost::intrusive_ptr<scene::SDrawCompiler> compiler(new scene::SDrawCompiler(scene.get(), driver.get()));
    compiler->addPass(&pass);
    compiler->compileNodes(nodes);
    ASSERT_EQ(mesh.getMeshBufferCount(), 1u);
    ASSERT_EQ(mesh.getSegmentCount(0), 2u);

    // Each instance's colour is its material's when it is drawn. The batch
    // node gives each instance a slot; the proxies fill it.
    for (std::uint8_t slot = 0; slot < 2; ++slot) {
        static_cast<gametest::BatchSourceNode*>(nodes[slot].get())->material->setParameter(1, 0u, sides[slot].tint);
        auto* proxy = dynamic_cast<Proxy*>(nodes[slot]->getRenderable());
        ASSERT_NE(proxy, nullptr);
        batchNode->SetInstanceSlot(slot);
        proxy->render(1);
    }
    driver->setClearColor(0xFF000000u);
    driver->clearBuffers(video::ECF_COLOR | video::ECF_DEPTH);
    driver->setTransform(video::ETS_WORLD, core::CMatrix4());
    driver->setMaterial(mesh.getMaterial(0), mesh.getMaterialVertexAttributeMap(0));
    driver->drawMeshBuffer(mesh.getMeshBuffer(0));
    EXPECT_EQ(test::probePixel(*driver, 16, 32), 0xFF0000FFu) << "left: red";
    EXPECT_EQ(test::probePixel(*driver, 48, 32), 0xFF00FF00u) << "right: green";
    EXPECT_EQ(test::probePixel(*driver, 32, 4), 0xFF000000u) << "between: nothing";
}
