/*
 * Checks the sky box node from three sides: the cube it builds in memory, the call it makes when
 * registered for rendering, and the wrap modes it sets on its textures. Geometry is read straight
 * from the vertex buffer's client data. Registration goes through a scene manager whose registerer
 * is swapped for a recording double, so the node must be attached to the scene before it is asked
 * to register. The same scene then serves to compare a clone's materials with the original's.
 */
#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"

#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CSkyBoxSceneNode.h"
#include "zanith/scene/INodeRegisterer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using scene::CSkyBoxSceneNode;

namespace {

// Keeps the arguments of the latest call and accepts every registration. The fields start at
// values the test does not expect, such as 99 or a non-null pointer where null is due, so a call
// that never came cannot pass for a right one.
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
    // A marker that is only compared, never dereferenced.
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
    // Six null textures; the node still has to create a material for each face.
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
    // A stride of 20 bytes is five floats: two texture coordinates, then x, y, z. Vertex 6
    // therefore starts at float 30.
    const float* data = static_cast<const float*>(buffer.getClientData());
    ASSERT_NE(data, nullptr);
    // Vertex 6 at (10, 10, 10) with (0, 0); vertex 20 at (10, -10, 10) with (0, 0); vertex 22 at (-10, -10, -10) with (1, 1).
    const float vertex6[5] = {0, 0, 10, 10, 10};
    const float vertex20[5] = {0, 0, 10, -10, 10};
    const float vertex22[5] = {1, 1, -10, -10, -10};
    // memcmp compares bits, so a coordinate of -0.0 would fail against 0 here although the two are
    // equal as floats.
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
    // The largest 32-bit signed value, so no other layer can be higher.
    EXPECT_EQ(registerer.lastLayer, 0x7FFFFFFF);

    // A clone shares the six material objects.
    const scene::ISceneNode::Ptr copy = sky->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), sky->getType());
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(copy->getMaterial(i), sky->getMaterial(i));
    // The registerer is declared after the scene and is destroyed first, so the scene must let go
    // of it before the test ends.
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
    // The array still holds both textures, so the state the node's constructor left on them can be
    // read directly.
    for (const auto& texture : {textures[0], textures[4]})
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(texture->getWrap(axis), 2u);
}
