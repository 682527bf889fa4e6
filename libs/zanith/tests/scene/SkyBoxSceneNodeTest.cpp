#include "Device2D.h"
#include "DrawRecordingDriver.h"
#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"

#include "zanith/IDevice.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/driverNames.h"

#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CSkyBoxSceneNode.h"
#include "zanith/scene/INodeRegisterer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zanith;
using scene::CSkyBoxSceneNode;

namespace {

class SkyRegisterer : public scene::INodeRegisterer
{
public:
    bool registerNodeForRendering(scene::ISceneNode* node, std::uint32_t context, video::CMaterial* material,
                                  std::uint32_t renderData, std::uint32_t pass, const core::vector3df* position,
                                  std::int32_t layer) override
    {
        ++count;
        lastNode = node;
        lastContext = context;
        lastMaterial = material;
        lastRenderData = renderData;
        lastPass = pass;
        lastPosition = position;
        lastLayer = layer;
        return true;
    }
    int count = 0;
    scene::ISceneNode* lastNode = nullptr;
    std::uint32_t lastContext = 0;
    video::CMaterial* lastMaterial = reinterpret_cast<video::CMaterial*>(1);
    std::uint32_t lastRenderData = 99;
    std::uint32_t lastPass = 99;
    const core::vector3df* lastPosition = reinterpret_cast<const core::vector3df*>(1);
    std::int32_t lastLayer = 0;
};

} // namespace

// The cube's 24 vertices in one owned block of 480 bytes: texture
// coordinates at byte 0 and positions at byte 8 of every 20.
TEST(SkyBoxSceneNode, GeometryAndMaterials)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver = videotest::makeInitialisedDriver();
    const boost::intrusive_ptr<video::ITexture> textures[6];
    boost::intrusive_ptr<CSkyBoxSceneNode> sky(new CSkyBoxSceneNode(driver.get(), textures, 4));
    EXPECT_EQ(sky->getType(), scene::makeTypeCode('s', 'k', 'y', '_'));
    EXPECT_EQ(sky->getID(), 4);
    EXPECT_EQ(sky->getBoundingBox(0), core::aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(sky->getMaterialCount(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(sky->getMaterial(i)) << i;
    EXPECT_EQ(sky->getMaterial(6), nullptr);

    const video::CVertexStreams& streams = *sky->getVertexStreams();
    EXPECT_EQ(streams.vertexCount, 24u);
    const video::SVertexStream& position = streams.streams[streams.findStream(video::EVA_POSITION)];
    const video::SVertexStream& uv = streams.streams[streams.findStream(video::EVA_TEXCOORD0)];
    EXPECT_EQ(position.offset, 8u);
    EXPECT_EQ(position.stride, 20u);
    EXPECT_EQ(position.componentCount, 3u);
    EXPECT_EQ(uv.offset, 0u);
    EXPECT_EQ(uv.stride, 20u);
    ASSERT_EQ(position.buffer, uv.buffer);
    video::IBuffer& buffer = *position.buffer;
    EXPECT_EQ(buffer.getSize(), 480u);
    EXPECT_TRUE(buffer.getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);
    const float* data = static_cast<const float*>(buffer.getClientData());
    ASSERT_NE(data, nullptr);
    // Vertex 6 at (10, 10, 10) with (0, 0); vertex 20 at (10, -10, 10) with (0, 0); vertex 22 at (-10, -10, -10) with (1, 1).
    const float vertex6[5] = {0, 0, 10, 10, 10};
    const float vertex20[5] = {0, 0, 10, -10, 10};
    const float vertex22[5] = {1, 1, -10, -10, -10};
    EXPECT_EQ(std::memcmp(data + 6 * 5, vertex6, sizeof vertex6), 0);
    EXPECT_EQ(std::memcmp(data + 20 * 5, vertex20, sizeof vertex20), 0);
    EXPECT_EQ(std::memcmp(data + 22 * 5, vertex22, sizeof vertex22), 0);
    // Each face lies on its plane: 0 at z = -10, 1 at x = 10, 2 at z = 10, 3 at x = -10, 4 at y = 10, 5 at y = -10.
    const int axis[6] = {2, 0, 2, 0, 1, 1};
    const float side[6] = {-10, 10, 10, -10, 10, -10};
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(data[(4 * face + k) * 5 + 2 + axis[face]], side[face]) << face;
}

TEST(SkyBoxSceneNode, RegistrationAndClone)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver = videotest::makeInitialisedDriver();
    boost::intrusive_ptr<scene::CSceneManager> scene(
        new scene::CSceneManager(driver, nullptr, new scene::CSceneGraphCuller));
    SkyRegisterer registerer;
    scene->setNodeRegisterer(&registerer);
    const boost::intrusive_ptr<video::ITexture> textures[6];
    boost::intrusive_ptr<CSkyBoxSceneNode> sky(new CSkyBoxSceneNode(driver.get(), textures, 0));
    scene->getRootSceneNode()->addChild(sky);

    EXPECT_TRUE(sky->onRegisterSceneNode(3));
    EXPECT_EQ(registerer.count, 1);
    EXPECT_EQ(registerer.lastNode, sky.get());
    EXPECT_EQ(registerer.lastContext, 3u);
    EXPECT_EQ(registerer.lastMaterial, nullptr);
    EXPECT_EQ(registerer.lastRenderData, 0u);
    EXPECT_EQ(registerer.lastPass, 2u);
    EXPECT_EQ(registerer.lastPosition, nullptr);
    EXPECT_EQ(registerer.lastLayer, 0x7FFFFFFF);

    // A clone shares the six material objects.
    const scene::ISceneNode::Ptr copy = sky->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), sky->getType());
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(copy->getMaterial(i), sky->getMaterial(i));
    scene->setNodeRegisterer(nullptr);
}

// Given textures clamp to the edge on all three axes; a null texture leaves
// its face without one.
TEST(SkyBoxSceneNode, TexturesClampToEdge)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver = videotest::makeInitialisedDriver();
    boost::intrusive_ptr<video::ITexture> textures[6];
    textures[0] = new materialtest::CountedTexture("top");
    textures[4] = new materialtest::CountedTexture("front");
    boost::intrusive_ptr<CSkyBoxSceneNode> sky(new CSkyBoxSceneNode(driver.get(), textures, 0));
    for (const auto& texture : {textures[0], textures[4]})
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(texture->getWrap(axis), 2u);
}

namespace {

// The sky material kind from a renderer with a "Diffuse Color" and a
// "Texture" parameter (in that order); every other kind without parameters.
class SkyEffectSource : public collada::CColladaFactory
{
public:
    boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const collada::CColladaDatabase&,
                                                                          video::IVideoDriver* driver,
                                                                          const res::SRecord&, const char* effect,
                                                                          const char*, collada::CRootSceneNode*) override
    {
        using materialtest::param;
        std::vector<video::SShaderParameterDef> params;
        if (std::string(effect) == video::getDefaultMaterialNames()[12]) {
            params.push_back(param("color", 6, video::ESPVT_COLOR));
            params.push_back(param("tex", video::ESPT_TEXTURE, video::ESPVT_SAMPLER2D));
        }
        std::vector<std::uint16_t> map;
        for (std::uint16_t i = 0; i < params.size(); ++i)
            map.push_back(i);
        boost::intrusive_ptr<video::IShader> shader(new materialtest::FakeShader(m_nextShader++, driver, params, 0));
        auto renderer = materialtest::buildRenderer(driver, effect, params, {{"main", {{shader, map}}}});
        renderer->setID(driver->getMaterialRendererManager()->insert(effect, renderer, false));
        return renderer;
    }

private:
    std::uint16_t m_nextShader = 100;
};

using test::Device2D;

// A sky box with a texture on every face (face i's texture is 2^i pixels
// wide), seen by a camera of the scene.
struct SkyDrawing : ::testing::Test
{
    SkyDrawing()
        : device(new Device2D), driver(videotest::makeDrawRecordingDriver(device.get())),
          scene(new scene::CSceneManager(driver, nullptr, new scene::CSceneGraphCuller)),
          camera(new scene::CCameraSceneNode(0, core::vector3df(5, 6, 7), core::vector3df(5, 6, 8), false))
    {
        device->set2DDriver(new video::C2DDriver(driver));
        SkyEffectSource source;
        driver->getMaterialRendererManager()->getDefaultRendererID(driver.get(), 12, &source);
        // Given as top, bottom, x = 10, x = -10, z = -10, z = 10: faces 4, 5, 1, 3, 0, 2.
        const int faceOf[6] = {4, 5, 1, 3, 0, 2};
        for (int k = 0; k < 6; ++k)
            textures[k] = new video::ITexture("face", video::ETT_2D, 52, 1u << faceOf[k], 16);
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
    }
    ~SkyDrawing() override
    {
        scene->getRootSceneNode()->removeAll();
        scene->setActiveCamera(nullptr);
        device->set2DDriver(nullptr);
    }

    boost::intrusive_ptr<CSkyBoxSceneNode> makeSky(const boost::intrusive_ptr<video::ITexture> (&given)[6])
    {
        boost::intrusive_ptr<CSkyBoxSceneNode> sky(new CSkyBoxSceneNode(driver.get(), given, 0));
        scene->getRootSceneNode()->addChild(sky);
        return sky;
    }

    boost::intrusive_ptr<Device2D> device;
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
    boost::intrusive_ptr<video::ITexture> textures[6];
};

} // namespace

// Perspective: the textured faces as fans of four vertices each, with the
// node's rotation and scale but the camera's position; untextured faces are
// skipped.
TEST_F(SkyDrawing, PerspectiveDrawsTexturedFacesAroundTheCamera)
{
    boost::intrusive_ptr<video::ITexture> some[6];
    some[0] = textures[0]; // top: face 4
    some[2] = textures[2]; // x = 10: face 1
    boost::intrusive_ptr<CSkyBoxSceneNode> sky = makeSky(some);
    ASSERT_NE(sky->getTextureParameter(), 0xFFFF);
    sky->setScale(core::vector3df(2, 2, 2));
    camera->updateAbsolutePosition();
    sky->updateAbsolutePosition();

    sky->render(0);
    ASSERT_EQ(driver->draws.size(), 2u);
    const std::uint32_t faces[2] = {1, 4};
    for (std::size_t k = 0; k < 2; ++k) {
        const videotest::DrawRecordingDriver::SDraw& draw = driver->draws[k];
        EXPECT_EQ(draw.streams, sky->getVertexStreams().get());
        EXPECT_EQ(draw.primitives.IndexBuffer, nullptr);
        EXPECT_EQ(draw.primitives.IndexType, video::EIT_NONE);
        EXPECT_EQ(draw.primitives.PrimitiveType, video::EPT_TRIANGLE_FAN);
        EXPECT_EQ(draw.primitives.IndexCount, 4u);
        EXPECT_EQ(draw.primitives.VertexStart, 4 * faces[k]);
        EXPECT_EQ(draw.primitives.VertexEnd, 4 * faces[k] + 4);
        EXPECT_EQ(draw.material, sky->getMaterial(faces[k]).get());
        EXPECT_EQ(draw.map, sky->getAttributeMap().get());
        EXPECT_EQ(draw.world.getTranslation(), core::vector3df(5, 6, 7));
        EXPECT_EQ(draw.world[0], 2.0f);
        EXPECT_EQ(draw.world[10], 2.0f);
    }
    EXPECT_TRUE(driver->images.empty());

    // A textureless sky box (as the factory makes it) draws nothing; no
    // camera, nothing either.
    driver->draws.clear();
    const boost::intrusive_ptr<video::ITexture> none[6];
    makeSky(none)->render(0);
    scene->setActiveCamera(nullptr);
    sky->render(0);
    EXPECT_TRUE(driver->draws.empty());
}

// Orthographic: the face the camera looks at, by the largest component of the
// view direction (x before y before z on ties), as one 2D image over the first
// render target shifted one pixel left.
TEST_F(SkyDrawing, OrthographicDrawsTheFaceLookedAt)
{
    boost::intrusive_ptr<CSkyBoxSceneNode> sky = makeSky(textures);
    camera->setProjectionMatrix(core::CMatrix4(), true);
    camera->updateAbsolutePosition();
    const struct
    {
        core::vector3df direction;
        std::int32_t face;
    } cases[] = {
        {{1, 1, 0}, 0}, {{-3, 0, 1}, 2}, {{0, 1, 1}, 4}, {{0, -2, 0}, 5}, {{0, 0, 1}, 1}, {{1, 0, -4}, 3},
        // Looking at its own position: the zero direction picks the x face, else side.
        {{0, 0, 0}, 2},
    };
    for (const auto& c : cases) {
        driver->images.clear();
        camera->setTarget(camera->getAbsolutePosition() + c.direction);
        sky->render(0);
        ASSERT_EQ(driver->images.size(), 1u) << c.face;
        EXPECT_EQ(driver->images[0].source, core::recti(0, 0, 1 << c.face, 16)) << c.face;
        EXPECT_EQ(driver->images[0].destination, core::recti(-1, 0, 639, 480)) << c.face;
        EXPECT_EQ(driver->images[0].clip, nullptr);
    }
    EXPECT_TRUE(driver->draws.empty());

    // A face without texture, or no render target on the stack: no image.
    driver->images.clear();
    sky->getMaterial(2)->setParameter(sky->getTextureParameter(), 0, boost::intrusive_ptr<video::ITexture>());
    camera->setTarget(camera->getAbsolutePosition() + core::vector3df(-1, 0, 0));
    sky->render(0);
    EXPECT_TRUE(driver->images.empty());
    camera->setTarget(camera->getAbsolutePosition() + core::vector3df(1, 0, 0));
    while (driver->getRenderTargetStackDepth() > 0 && driver->popRenderTarget()) {
    }
    sky->render(0);
    EXPECT_TRUE(driver->images.empty());
}
