// A corona drawn by the OpenGL ES driver on Mesa shows through geometry that
// lies in front of it, and the depth test holds again for what follows.

#include "ColorShader.h"
#include "EGLTestContext.h"
#include "GLTestDriver.h"
#include "MaterialBuilders.h"
#include "PixelProbe.h"
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CCoronasSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Renders a real 64 by 64 picture through OpenGL ES and reads single pixels back, so depth
// behaviour is judged by what ends up on screen. SetUp builds the chain from EGL context to
// driver, shader, material renderer, scene and camera, where each step needs the one before it.
// The test then adds a database, a root and a corona, and paints a red occluder to compare
// against. TearDown releases everything by hand, users before the things they use.
class CoronasPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string pool hook, the data path and the checksum state are set before the test
        // writes or opens a database file.
        core::SSharedString::poolHook(true);
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        const char* why = nullptr;
        // A fatal assertion here skips the test body, but TearDown still runs, so it has to cope
        // with members that were never filled.
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        registry.StartThread();
        driver = test::startGLDriver(egl);
        ASSERT_NE(driver, nullptr);
        shader = test::makeColorShader(driver.get());
        ASSERT_TRUE(shader->isLinked());
        // The single parameter declared here has index 0, the index material() writes its colour
        // to.
        renderer = materialtest::buildRenderer(driver.get(), "colour",
                                               {materialtest::param("DiffuseColor", 6, ESPVT_FLOAT4, 1)},
                                               {{"main", {materialtest::SPassSpec(shader, {0}, true, RS())}}});
        ASSERT_NE(renderer, nullptr);
        scene = new scene::CSceneManager(driver.get(), nullptr, nullptr);
        camera = new scene::CCameraSceneNode(1, core::vector3df(0, 0, 0), core::vector3df(0, 0, -1), false);
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
    }
    void TearDown() override
    {
        // Nodes, streams and materials go first, while the renderer, shader and driver they were
        // made with still exist.
        corona.reset();
        root.reset();
        occluder.reset();
        occluderBuffer.reset();
        occluderMaterial.reset();
        scene.reset();
        camera.reset();
        database.reset();
        // The graphics queue is drained after the last scene object is gone and before the
        // renderer, shader and driver are released.
        test::drainGraphicsQueue();
        renderer.reset();
        shader.reset();
        driver.reset();
        // The file manager outlives the database, which was reset above.
        manager.reset();
        brum::CrcChecker::Clear();
    }

    boost::intrusive_ptr<CMaterial> material(float r, float g, float b)
    {
        // Each call allocates a separate material on the shared renderer, so the green and white
        // ones hold their colours independently. Alpha is fixed at 1.
        boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(renderer, "m", 0);
        m->setParameter(0, 0, core::vector4df(r, g, b, 1));
        return m;
    }

    // A red square over the whole view, 1.5 units in front of the camera.
    void drawOccluder()
    {
        // The streams and their buffer are kept in members so they outlive this call; a second
        // call replaces both. The vertices are already in world space, which is why the world
        // transform is set to identity below. occluderMaterial must be assigned before the call.
        occluder = test::makeColorStreams(driver.get(),
                                          {{-5, -5, -1.5f, {255, 0, 0, 255}}, {5, -5, -1.5f, {255, 0, 0, 255}},
                                           {-5, 5, -1.5f, {255, 0, 0, 255}}, {5, 5, -1.5f, {255, 0, 0, 255}}},
                                          EBU_NONE, &occluderBuffer);
        // Without an index type, IndexCount counts vertices: 4 in a strip give the two triangles
        // of the square.
        CPrimitiveStream strip;
        strip.IndexType = EIT_NONE;
        strip.IndexCount = 4;
        strip.VertexEnd = 4;
        strip.PrimitiveType = EPT_TRIANGLE_STRIP;
        driver->setTransform(ETS_WORLD, core::CMatrix4());
        driver->setMaterial(occluderMaterial, nullptr);
        driver->drawPrimitives(*occluder, strip);
    }

    // Pixel (x, y), top-left origin, as 0xAABBGGRR.
    std::uint32_t probe(std::int32_t x, std::int32_t y) { return test::probePixel(*driver, x, y); }

    using RS = detail::renderpass::SRenderState;

    // Declared first, so the context is destroyed after all other members.
    platform::test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    test::TempFolder folder;
    // The initialisers run in declaration order: the file system takes this object's address and
    // the manager takes the file system, so the three must stay in this sequence.
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    test::RecordingLogger log;
    boost::intrusive_ptr<COpenGLES2Driver> driver;
    boost::intrusive_ptr<CGLSLShader> shader;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
    std::unique_ptr<collada::CColladaDatabase> database;
    boost::intrusive_ptr<collada::CRootSceneNode> root;
    boost::intrusive_ptr<collada::CCoronasSceneNode> corona;
    boost::intrusive_ptr<CMaterial> occluderMaterial;
    boost::intrusive_ptr<IBuffer> occluderBuffer;
    boost::intrusive_ptr<CVertexStreams> occluder;
};

} // namespace

TEST_F(CoronasPixelTest, ShowsThroughNearerGeometry)
{
    test::SceneDatabaseBuilder b;
    test::SceneDatabaseBuilder::Corona record;
    record.id = "glow";
    // Small enough that the quad covers the middle pixel (32, 32) and leaves the corner pixel (2,
    // 2) to the occluder.
    record.width = 0.25f;
    record.height = 0.25f;
    const auto r = b.coronas({record});
    // One material entry of 36 bytes, whose name at offset 0 is the key findMaterial() looks up
    // below.
    const auto m = b.table(b.root(), 120, 1, 36);
    b.string(m, 0, "green");
    folder.write("glow.bsdb", b.buildText());
    database.reset(new collada::CColladaDatabase("glow.bsdb"));
    ASSERT_TRUE(database->getResFile());
    // The root lists the corona's green material.
    root = new collada::CRootSceneNode(*database);
    const res::SRecord materialRecord = database->getMaterial(0u);
    ASSERT_TRUE(materialRecord);
    const boost::intrusive_ptr<CMaterial> green = material(0, 1, 0);
    ASSERT_TRUE(green);
    // The material has to be on the root's list before bindMaterial(), which is given no driver
    // here and takes the entry already listed.
    root->addMaterial(materialRecord, green);
    ASSERT_EQ(root->findMaterial("green"), green);
    corona = new collada::CCoronasSceneNode(*database, driver.get(), database->getRoot().advance(r, 36), root.get());
    corona->bindMaterial(materialRecord, nullptr);
    ASSERT_TRUE(corona->getMaterial(0));
    scene->getRootSceneNode()->addChild(corona);
    corona->setPosition(core::vector3df(0, 0, -50));
    // No scene traversal runs in this test, so the absolute position is refreshed by hand after
    // the move.
    corona->updateAbsolutePosition();
    // White, so that the red of the occluder's vertices is what the probes see.
    occluderMaterial = material(1, 1, 1);

    camera->updateViewAndFrustum();
    camera->render(0); // projection and view into the driver
    driver->setClearColor(0xFF000000u);
    driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    drawOccluder();
    // Red in 0xAABBGGRR order. This baseline shows the occluder really covers the centre before
    // the corona is drawn, so green afterwards can only come from the corona.
    ASSERT_EQ(probe(32, 32), 0xFF0000FFu);

    // The quad lies two units in front of the camera, behind the occluder,
    // and still shows; beyond its edge the occluder stays.
    corona->render(1);
    // The occluder is at 1.5 units and the quad at 2, so an ordinary depth test would have left
    // this pixel red.
    EXPECT_EQ(probe(32, 32), 0xFF00FF00u);
    EXPECT_EQ(probe(2, 2), 0xFF0000FFu);
    EXPECT_EQ(driver->getMaterialRenderStates().get(RS::DepthFunc), 3u);

    // The depth test holds again afterwards: a second quad at the corona's
    // depth is hidden by the occluder.
    driver->setTransform(ETS_WORLD, core::CMatrix4());
    driver->setMaterial(occluderMaterial, nullptr);
    // Wipes the green pixels and the old depth values, so the second half starts from the occluder
    // alone.
    driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    drawOccluder();
    driver->setMaterial(corona->getMaterial(0), nullptr);
    CPrimitiveStream strip;
    strip.IndexType = EIT_NONE;
    strip.IndexCount = 4;
    strip.VertexEnd = 4;
    strip.PrimitiveType = EPT_TRIANGLE_STRIP;
    // Draws the corona's streams directly instead of through render(), so nothing changes the
    // depth function for this draw. The vertices are still those computed by render(1), at
    // distance 2.
    driver->drawPrimitives(*corona->getVertexStreams(), strip);
    // Red means the quad failed against the occluder's depth of 1.5; a depth function left over
    // from the corona would give green.
    EXPECT_EQ(probe(32, 32), 0xFF0000FFu);
}
