// A 3D model drawn by the engine's OpenGL ES driver into a 64 x 64 pbuffer:
// the model's camera maps one movie unit at the focal distance to one pixel,
// with the movie's axes, wherever the display list puts the model.
#include "support/CapturingHost.h"

#include "vantle/display/ASModel3D.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/ClassId.h"

#include "ColorShader.h"
#include "EGLTestContext.h"
#include "GLTestDriver.h"
#include "MaterialBuilders.h"
#include "PixelProbe.h"
#include "SceneTestNodes.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>


using namespace zanith;
using namespace zanith::video;

namespace {

// A red square of side 16 around its node's origin, drawn in the solid pass.
class SquareNode : public test::TestNode
{
public:
    // The driver is borrowed while the material is shared, so the node has to be gone before the
    // caller lets the driver go.
    SquareNode(IVideoDriver* driver, const boost::intrusive_ptr<CMaterial>& material)
        : TestNode("square"), m_driver(driver), m_material(material)
    {
        // The corners run in strip order, so vertices 0, 1, 2 and 1, 2, 3 make two triangles that
        // meet along one diagonal. Any other order of the four would not fill the square.
        m_streams = test::makeColorStreams(driver, {{-8, -8, 0, {255, 0, 0, 255}}, {8, -8, 0, {255, 0, 0, 255}},
                                                        {-8, 8, 0, {255, 0, 0, 255}}, {8, 8, 0, {255, 0, 0, 255}}});
        // The square is flat at z 0; the box reaches from -1 to 1 so that it has some depth.
        box = core::aabbox3df(-8, -8, -1, 8, 8, 1);
    }

    bool onRegisterSceneNode(std::uint32_t part) override
    {
        getSceneManager()->getNodeRegisterer()->registerNodeForRendering(
            this, part, nullptr, 0, scene::ERP_SOLID, nullptr, scene::INodeRegisterer::NodeRenderingLayer);
        return true;
    }
    void render(std::uint32_t) override
    {
        // With no index type, the count of 4 is the number of vertices taken in order from the
        // streams, and the vertex range ends one past vertex 3.
        CPrimitiveStream strip;
        strip.IndexType = EIT_NONE;
        strip.IndexCount = 4;
        strip.VertexEnd = 4;
        strip.PrimitiveType = EPT_TRIANGLE_STRIP;
        // The absolute transformation includes every parent node's, so whatever the model's root
        // applies reaches the corners here.
        m_driver->setTransform(ETS_WORLD, getAbsoluteTransformation());
        m_driver->setMaterial(m_material, nullptr);
        m_driver->drawPrimitives(*m_streams, strip);
    }

private:
    IVideoDriver* m_driver;
    boost::intrusive_ptr<CMaterial> m_material;
    boost::intrusive_ptr<CVertexStreams> m_streams;
};

TEST(Model3DPixels, TheModelIsDrawnWhereTheDisplayListPutsIt)
{
    core::SSharedString::poolHook(true);
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
    brum::ThreadRegistry registry;
    registry.StartThread();
    test::RecordingLogger engineLog;
    boost::intrusive_ptr<COpenGLES2Driver> driver = test::startGLDriver(egl);
    ASSERT_NE(driver, nullptr);
    {
        boost::intrusive_ptr<CGLSLShader> shader = test::makeColorShader(driver.get());
        ASSERT_TRUE(shader->isLinked());
        using RS = detail::renderpass::SRenderState;
        boost::intrusive_ptr<CMaterialRenderer> renderer = materialtest::buildRenderer(driver.get(), "colour",
            {materialtest::param("DiffuseColor", 6, ESPVT_FLOAT4, 1)},
            {{"main", {materialtest::SPassSpec(shader, {0}, true, RS())}}});
        ASSERT_NE(renderer, nullptr);
        boost::intrusive_ptr<CMaterial> red = CMaterial::allocate(renderer, "red", 0);
        // The material is white in spite of its name: the red that the probes look for comes from
        // the vertex colours.
        red->setParameter(0, 0, core::vector4df(1, 1, 1, 1));

        vantle_test::PlayerSession session;
        vantle::SmartPtr<vantle::PlayerContext> context(new vantle::PlayerContext());
        // The player draws through the same driver that the square uses and that the probes read
        // back.
        context->setVideoDriver(driver.get());
        vantle::SmartPtr<vantle::Player> player(new vantle::Player(context.get()));
        player->setAS3(true);
        vantle::SmartPtr<vantle::Root> root(new vantle::Root(player, nullptr));
        // The movie is as large as the pbuffer, so movie coordinates can be compared directly with
        // pixel coordinates.
        root->setMovieSize(64, 64);
        root->setFieldOfView(55.0f);
        player->setRoot(root);
        vantle::SmartPtr<vantle::ASObject> made(
            player->getAS3Engine().createObject(vantle::String("quorin.extensions"), vantle::String("Model3D")));
        ASSERT_TRUE(made && made->is(vantle::CLASS_MODEL_3D));
        // This pointer owns nothing; it is good only until "made" is cleared.
        auto* model = static_cast<vantle::ASModel3D*>(made.get());
        boost::intrusive_ptr<SquareNode> square(new SquareNode(driver.get(), red));
        square->setAutomaticCulling(0, 0);
        model->getRootNode()->addChild(square);

        // In the middle of the stage, then in its upper left quarter.
        const struct
        {
            float x, y;
            // At 32, 32 the square covers 24 to 40 on both axes, so 4, 4 stays clear. At 16, 16 it
            // covers 8 to 24, so 32, 48 does. The first place is symmetric and would pass with an
            // axis flipped; the second would not, as a flipped y would put the square at 40 to 56
            // and leave 16, 16 black.
            std::int32_t redX, redY, clearX, clearY;
        } places[] = {{32, 32, 32, 32, 4, 4}, {16, 16, 16, 16, 32, 48}};
        for (const auto& place : places) {
            vantle::Matrix matrix;
            // The translation sits in the third column, x in row 0 and y in row 1.
            matrix.m[0][2] = place.x;
            matrix.m[1][2] = place.y;
            model->setMatrix(matrix);
            driver->setClearColor(0xFF000000u);
            // Each place starts from opaque black and fresh depth, so nothing drawn for the
            // previous one can satisfy or hide a probe.
            driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
            model->display();
            // Opaque red reads back with red in the lowest byte and alpha in the highest.
            EXPECT_EQ(test::probePixel(*driver, place.redX, place.redY), 0xFF0000FFu) << place.x;
            EXPECT_EQ(test::probePixel(*driver, place.clearX, place.clearY), 0xFF000000u) << place.x;
        }
        // A node keeps the scene manager of the last scene it was in: it goes
        // before the model's scene does.
        square->remove();
        square.reset();
        made = nullptr;
        player = nullptr;
        context = nullptr;
        // The queue is drained while the driver is still held, after the player's objects have
        // been released.
        test::drainGraphicsQueue();
    }
    // The shader, renderer and material made from the driver went with the block above, before
    // this reference is dropped.
    driver.reset();
    core::SSharedString::poolHook(false);
}

} // namespace
