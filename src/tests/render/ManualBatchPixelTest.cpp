// The room batch on the OpenGL ES 2.0 driver over Mesa's pbuffer: three
// rooms of two quads each, one colour per room, compiled by the batch-mesh
// pass; a visibility walk registers some of their segments each frame and
// only those appear, the next frame showing the next set.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "level/BatchMeshFixture.h"
#include "level/CCreateBatchMeshPass.h"
#include "render/ManualBatchCompileCallback.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/INodeRegisterer.h"
#include "zanith/scene/renderLists.h"

namespace {

using namespace zanith;

// The buffer entries of a frame, as the scene manager would list them.
class BufferEntries : public scene::INodeRegisterer
{
public:
    // Keeps the render data of the solid pass only, in registration order; Frame hands these
    // values back to the batch's render. Other passes also get true, so they count as accepted
    // while leaving no entry.
    bool registerNodeForRendering(scene::ISceneNode*, std::uint32_t, video::CMaterial*, std::uint32_t renderData,
                                  std::uint32_t pass, const core::vector3df*, std::int32_t) override
    {
        if (pass == scene::ERP_SOLID)
            buffers.push_back(renderData);
        return true;
    }
    std::vector<std::uint32_t> buffers;
};

class ManualBatchPixelTest : public test::GLDriverFixture
{
protected:
    void SetUp() override
    {
        GLDriverFixture::SetUp();
        if (HasFatalFailure())
            return;
        shader = gametest::AddPixelTestProgram(driver.get(), "tinted", gametest::kTintedVertex,
                                               gametest::kTintedFragment);
        ASSERT_TRUE(shader);
        scene = new test::TestSceneManager(driver.get(), nullptr, new scene::CSceneGraphCuller);
    }
    void TearDown() override
    {
        // The registerer is a member of this fixture, so the scene has to let go of it first. The
        // null checks matter because TearDown also runs when SetUp ended early.
        if (scene)
            scene->setNodeRegisterer(nullptr);
        if (batch)
            batch->remove();
        batch.reset();
        rooms.clear();
        scene.reset();
        renderer.reset();
        shader.reset();
        // The tick is global and would carry over into tests that run later in this process.
        os::Timer::TickCount = 0;
        GLDriverFixture::TearDown();
    }

    boost::intrusive_ptr<video::CMaterial> Tinted(const char* name, const core::vector4df& colour)
    {
        using namespace video;
        // Built on the first call and shared by the rooms, whose materials differ only in name and
        // Tint. If building fails the result is null, and AddRooms stops at its check.
        if (!renderer) {
            const std::vector<SShaderParameterDef> defs{materialtest::param("Tint", ESPT_CONSTANT, ESPVT_FLOAT4, 1)};
            const std::vector<std::uint16_t> map = gametest::ParameterMapByName(*shader, {"Tint"});
            // Opaque: blended buffers would be drawn segment by segment.
            detail::renderpass::SRenderState states;
            states.set(detail::renderpass::SRenderState::BlendEnable, 0);
            renderer = materialtest::buildRenderer(driver.get(), "tinted", defs,
                                                   {{"main", {materialtest::SPassSpec(shader, map, true, states)}}});
        }
        boost::intrusive_ptr<CMaterial> material = renderer ? CMaterial::allocate(renderer, name, 0) : nullptr;
        if (material)
            material->setParameter(0, 0u, colour);
        return material;
    }

    // Room r: a lower and an upper quad in column r of clip space.
    void AddRooms()
    {
        const core::vector4df colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int r = 0; r < 3; ++r) {
            const auto material = Tinted(("room" + std::to_string(r)).c_str(), colours[r]);
            ASSERT_TRUE(material);
            // Columns are 0.5 wide and 0.65 apart: room 0 spans -0.9 to -0.4, room 1 -0.25 to
            // 0.25, room 2 0.4 to 0.9. The gaps keep neighbouring colours apart.
            const float left = -0.9f + 0.65f * float(r);
            for (const float bottom : {-0.9f, 0.1f}) {
                const float right = left + 0.5f;
                const float top = bottom + 0.8f;
                boost::intrusive_ptr<gametest::BatchSourceNode> quad(new gametest::BatchSourceNode(
                    "quad",
                    gametest::TriangleBuffer(driver.get(),
                                             {left, bottom, 0, right, bottom, 0, right, top, 0, left, top, 0},
                                             {0, 1, 2, 0, 2, 3}),
                    material, {0, 0, 0}));
                scene->getRootSceneNode()->addChild(quad);
                quad->updateAbsolutePosition();
                // Lower quad first, so room r holds quads 2r and 2r + 1; the index lists given to
                // Frame rely on this order.
                rooms.push_back(quad);
            }
        }
    }
    void Compile()
    {
        boost::intrusive_ptr<ManualBatchSceneNode::Mesh> mesh(new ManualBatchSceneNode::Mesh());
        batch = new ManualBatchSceneNode(-1, driver, mesh);
        scene::CCreateBatchMeshPass<ManualBatchSceneNode> pass(mesh.get(), batch.get());
        ManualBatchCompileCallback callback(nullptr, batch.get());
        // Pass and callback are locals used through pointers, so the compile run has to take place
        // inside this function. onMeshUpdated comes after it, once the mesh holds its buffers.
        pass.setSegmentCompileCallback(&callback);
        compiler = new scene::SDrawCompiler(scene.get(), driver.get());
        compiler->addPass(&pass);
        compiler->compileNodes(rooms);
        batch->onMeshUpdated();
        scene->getRootSceneNode()->addChild(batch);
        scene->setNodeRegisterer(&entries);
    }
    std::uint32_t SegmentOf(std::size_t quad) const
    {
        // A segment's id is the place of its source node in the compile records, which is why the
        // compiler is kept as a member. A node without a record gives 0xFFFFFFFF.
        const auto& records = compiler->getCompileData().records;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].node.get() == rooms[quad].get())
                return static_cast<std::uint32_t>(i);
        return 0xFFFFFFFFu;
    }
    // One frame: the walk registers the quads, the buffer entries draw.
    void Frame(std::uint32_t tick, const std::vector<std::size_t>& visible)
    {
        // A new tick tells the batch that a new frame begins, so the segments of the frame before
        // drop out of its set.
        os::Timer::TickCount = tick;
        entries.buffers.clear();
        for (const std::size_t quad : visible)
            batch->onRegisterSceneNode(SegmentOf(quad));
        driver->setClearColor(0xFF000000u);
        driver->clearBuffers(video::ECF_COLOR | video::ECF_DEPTH);
        scene->setCurrentRenderPass(scene::ERP_SOLID);
        for (const std::uint32_t buffer : entries.buffers)
            batch->render(buffer);
    }
    // The colour at the centre of a quad: room r's column, lower or upper.
    std::uint32_t At(int room, bool upper)
    {
        // Scaling by 32 maps clip space -1 to 1 onto 64 pixels. The column centres -0.65, 0 and
        // 0.65 give x = 11, 32 and 52 after truncation; the quad centres at -0.5 and 0.5 give y =
        // 16 and 48.
        const int x = static_cast<int>((-0.65f + 0.65f * float(room) + 1.0f) * 32.0f);
        const int y = upper ? 48 : 16;
        return test::probePixel(*driver, x, y);
    }

    BufferEntries entries;
    boost::intrusive_ptr<video::IShader> shader;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<test::TestSceneManager> scene;
    std::vector<scene::ISceneNode::Ptr> rooms;
    boost::intrusive_ptr<scene::SDrawCompiler> compiler;
    boost::intrusive_ptr<ManualBatchSceneNode> batch;
};

} // namespace

TEST_F(ManualBatchPixelTest, OnlyTheVisibleSegmentsAppear)
{
    AddRooms();
    // An assertion inside AddRooms leaves only that function, so the test has to stop itself.
    ASSERT_FALSE(HasFatalFailure());
    Compile();
    // One buffer per room colour, so showing half a room means drawing part of a buffer.
    ASSERT_EQ(batch->GetBatchMesh()->getOrdinaryBufferCount(), 3u);
    // Probed pixels carry red in the lowest byte and alpha in the highest.
    const std::uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u, black = 0xFF000000u;
    const auto picture = [this] {
        std::vector<std::uint32_t> out;
        for (int r = 0; r < 3; ++r)
            for (const bool upper : {false, true})
                out.push_back(At(r, upper));
        return out;
    };
    using Picture = std::vector<std::uint32_t>;
    // Rooms 0 and 2 seen, room 1 not.
    Frame(1, {0, 1, 4, 5});
    EXPECT_EQ(picture(), (Picture{red, red, black, black, blue, blue}));
    // The next frame sees room 1 and half of room 0: the picture follows.
    Frame(2, {2, 3, 1});
    // Which half of room 0 shows is read from the image, and the check then wants that half red
    // and the other black. Room 2 has to be gone, and room 1 has to appear in full.
    const bool upperOfRoom0 = At(0, true) == red;
    EXPECT_EQ(picture(), (Picture{upperOfRoom0 ? black : red, upperOfRoom0 ? red : black, green, green, black, black}));
    EXPECT_NE(At(0, true), At(0, false)) << "one quad of room 0";
}
