/*
 * Checks what the default scene node factory lists, how its names, codes and indices translate
 * into one another, and what kind of node comes out for them. The fixture builds a scene over a
 * recording driver and takes the factory from the scene manager, so nodes are made with a live
 * scene behind them. Being listed doesn't mean being creatable: two of the eleven kinds yield
 * null. A factory without a scene manager shows at the end which part of a shape depends on one.
 */
#include "RecordingVideoDriver.h"

#include "zanith/io/IFileSystem.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CDefaultSceneNodeFactory.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CLightSceneNode.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshSceneNode.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/CSkyBoxSceneNode.h"
#include "zanith/scene/CTerrainSceneNode.h"
#include "zanith/scene/CTextSceneNode.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using scene::makeTypeCode;

namespace {

// Holds the driver and the scene for one test. Members are destroyed in reverse order, so the
// scene pointer is released before the driver pointer.
struct FactoryScene
{
    FactoryScene() : driver(videotest::makeInitialisedDriver())
    {
        scene = new scene::CSceneManager(driver, nullptr, nullptr);
        // The factory is held as a plain pointer without a reference, so it must not be used once
        // scene is gone. The cast gives null for another factory type, which the first test rules
        // out before using it.
        factory = dynamic_cast<scene::CDefaultSceneNodeFactory*>(scene->getDefaultSceneNodeFactory().get());
    }
    scene::ISceneNode::Ptr make(const char* code, scene::ISceneNode* parent = nullptr)
    {
        // Reads four characters without a check, so a code must have at least four; shorter words
        // are filled up, as in "sky_".
        return factory->createSceneNode(makeTypeCode(code[0], code[1], code[2], code[3]), parent);
    }

    boost::intrusive_ptr<videotest::RecordingDriver> driver;
    boost::intrusive_ptr<scene::CSceneManager> scene;
    scene::CDefaultSceneNodeFactory* factory = nullptr;
};

TEST(DefaultSceneNodeFactory, ElevenKindsInOrder)
{
    FactoryScene fixture;
    ASSERT_NE(fixture.factory, nullptr);
    // Both arrays follow the factory's own order: position i must mean the same kind by index,
    // code and name. A new kind has to go into both at its place, and the count of 11 has to
    // follow.
    const char* const codes[] = {"cube", "sphr", "text", "terr", "sky_", "shdw", "mesh", "lght", "emty", "cam_", "bill"};
    const char* const names[] = {"cube",  "sphere", "text",  "terrain", "skyBox",   "shadowVolume",
                                 "mesh",  "light",  "empty", "camera",  "billBoard"};
    ASSERT_EQ(fixture.factory->getCreatableTypeCount(), 11u);
    for (std::uint32_t i = 0; i < 11; ++i) {
        const std::uint32_t code = makeTypeCode(codes[i][0], codes[i][1], codes[i][2], codes[i][3]);
        EXPECT_EQ(fixture.factory->getCreatableType(i), code) << i;
        EXPECT_STREQ(fixture.factory->getCreatableTypeName(i), names[i]) << i;
        EXPECT_STREQ(fixture.factory->getCreatableTypeNameOfType(code), names[i]) << i;
        EXPECT_EQ(fixture.factory->getTypeFromName(names[i]), code) << i;
    }
    // 11 is one past the last index. An unknown index or name gives the code ESNT_UNKNOWN, and an
    // unknown index or code gives a null name.
    EXPECT_EQ(fixture.factory->getCreatableType(11), scene::ESNT_UNKNOWN);
    EXPECT_EQ(fixture.factory->getCreatableTypeName(11), nullptr);
    EXPECT_EQ(fixture.factory->getCreatableTypeNameOfType(makeTypeCode('n', 'o', 'n', 'e')), nullptr);
    // Names match exactly: a different case, a trailing blank and a mere prefix fail, and so does
    // the empty name.
    for (const char* name : {"Cube", "cube ", "", "sky"})
        EXPECT_EQ(fixture.factory->getTypeFromName(name), scene::ESNT_UNKNOWN) << name;
    EXPECT_EQ(fixture.factory->getTypeFromName(nullptr), scene::ESNT_UNKNOWN);

    // Listed, but not made; unknown names and codes make nothing either.
    for (const char* name : {"shadowVolume", "billBoard", "Cube", "nothing"})
        EXPECT_EQ(fixture.factory->createSceneNodeByName(name, fixture.scene->getRootSceneNode()), nullptr) << name;
    EXPECT_EQ(fixture.make("unkn"), nullptr);
    // The failed calls by name were given the root as parent, so a node attached before the
    // failure would show up here.
    EXPECT_TRUE(fixture.scene->getRootSceneNode()->getChildren().empty());
}

TEST(DefaultSceneNodeFactory, WhatEachKindMakes)
{
    FactoryScene fixture;
    scene::ISceneNode* root = fixture.scene->getRootSceneNode();

    // Shapes: id 0 at the origin, built with position, texture coordinates,
    // normal and colour in buffers of usage "None", coloured white.
    struct SShape
    {
        const char* code;
        std::uint32_t vertices;
        core::aabbox3df box;
    };
    const SShape shapes[] = {{"cube", 24, core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)},
                             {"sphr", 0, core::aabbox3df(-5, -5, -5, 5, 5, 5)}};
    for (const SShape& shape : shapes) {
        const scene::ISceneNode::Ptr node = fixture.make(shape.code, root);
        auto* meshNode = dynamic_cast<scene::CMeshSceneNode*>(node.get());
        ASSERT_NE(meshNode, nullptr) << shape.code;
        EXPECT_EQ(node->getParent(), root);
        EXPECT_EQ(node->getID(), 0);
        EXPECT_EQ(node->getPosition(), core::vector3df(0, 0, 0));
        EXPECT_EQ(node->getScale(), core::vector3df(1, 1, 1));
        EXPECT_EQ(node->getRotation(), core::quaternion(0, 0, 0, 1));
        ASSERT_TRUE(meshNode->getMesh()) << shape.code;
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = meshNode->getMesh()->getMeshBuffer(0);
        ASSERT_TRUE(buffer);
        const video::CVertexStreams& streams = *buffer->VertexStreams;
        EXPECT_EQ(streams.attributeMask, 0x30003u) << shape.code;
        // 0 in the table means that the vertex count is not compared, as for the sphere.
        if (shape.vertices) {
            EXPECT_EQ(streams.vertexCount, shape.vertices);
        }
        const video::SVertexStream& color = streams.streams[streams.findStream(video::EVA_COLOR0)];
        EXPECT_EQ(color.buffer->getUsage(), video::EBU_NONE);
        std::uint32_t value = 0;
        // memcpy reads the first vertex's colour whatever its alignment. White has four equal
        // bytes here, so the byte order doesn't matter.
        std::memcpy(&value, static_cast<const std::uint8_t*>(color.buffer->getClientData()) + color.offset, 4);
        EXPECT_EQ(value, 0xFFFFFFFFu) << shape.code;
        const core::aabbox3df& box = meshNode->getMesh()->getBoundingBox();
        // Three of the six box values are compared, within 1e-4 to allow for rounding.
        for (const float d : {box.MinEdge.X - shape.box.MinEdge.X, box.MaxEdge.Y - shape.box.MaxEdge.Y,
                              box.MaxEdge.Z - shape.box.MaxEdge.Z})
            EXPECT_NEAR(d, 0.0f, 1e-4f) << shape.code;
    }

    const scene::ISceneNode::Ptr mesh = fixture.make("mesh");
    ASSERT_TRUE(dynamic_cast<scene::CMeshSceneNode*>(mesh.get()));
    // The node comes empty, so code that uses it must expect a null mesh until one is set.
    EXPECT_FALSE(dynamic_cast<scene::CMeshSceneNode*>(mesh.get())->getMesh());
    EXPECT_EQ(mesh->getParent(), nullptr);

    const scene::ISceneNode::Ptr terrainNode = fixture.make("terr");
    auto* terrain = dynamic_cast<scene::CTerrainSceneNode*>(terrainNode.get());
    ASSERT_NE(terrain, nullptr);
    // Terrain, text and camera nodes get id -1, where the shapes, the sky box and the empty node
    // get 0.
    EXPECT_EQ(terrain->getID(), -1);
    EXPECT_EQ(terrain->getTerrainData().MaxLOD, 17);
    EXPECT_EQ(terrain->getTerrainData().PatchSize, 17);
    // Mask 4: position and one set of texture coordinates.
    EXPECT_EQ(terrain->getRenderBuffer()->VertexStreams->attributeMask, 3u);
    EXPECT_EQ(terrain->getScale(), core::vector3df(1, 1, 1));

    const scene::ISceneNode::Ptr sky = fixture.make("sky_");
    ASSERT_TRUE(dynamic_cast<scene::CSkyBoxSceneNode*>(sky.get()));
    EXPECT_EQ(sky->getID(), 0);

    const scene::ISceneNode::Ptr text = fixture.make("text");
    auto* textNode = dynamic_cast<scene::CTextSceneNode*>(text.get());
    ASSERT_NE(textNode, nullptr);
    EXPECT_EQ(text->getID(), -1);
    EXPECT_EQ(textNode->getText(), L"example");
    EXPECT_EQ(textNode->getTextColor(), video::SColor(0x64FFFFFF));

    EXPECT_TRUE(dynamic_cast<scene::CLightSceneNode*>(fixture.make("lght").get()));
    const scene::ISceneNode::Ptr empty = fixture.make("emty");
    ASSERT_TRUE(dynamic_cast<scene::CEmptySceneNode*>(empty.get()));
    EXPECT_EQ(empty->getID(), 0);

    // A camera becomes the active camera even without a parent.
    const scene::ISceneNode::Ptr camera = fixture.make("cam_");
    auto* cameraNode = dynamic_cast<scene::CCameraSceneNode*>(camera.get());
    ASSERT_NE(cameraNode, nullptr);
    EXPECT_EQ(camera->getID(), -1);
    EXPECT_EQ(camera->getParent(), nullptr);
    EXPECT_EQ(cameraNode->getTarget(), core::vector3df(0, 0, 100));
    // No parent was passed, so becoming the active camera can't be a result of attaching the node
    // to the scene.
    EXPECT_EQ(fixture.scene->getActiveCamera(), cameraNode);

    // Through the scene manager, by name, under the root.
    const scene::ISceneNode::Ptr added = fixture.scene->addSceneNode("terrain");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getType(), scene::ESNT_TERRAIN);
    // addSceneNode got no parent and put the node under the root, whereas the factory leaves such
    // a node without one.
    EXPECT_EQ(added->getParent(), root);

    // Without a scene manager the shapes have no mesh, and nothing fails.
    scene::CDefaultSceneNodeFactory alone(nullptr, nullptr);
    const scene::ISceneNode::Ptr cube = alone.createSceneNodeByName("cube", nullptr);
    // The node itself is still made and just lacks its mesh, so a non-null result is no proof that
    // there is geometry to draw.
    ASSERT_TRUE(cube);
    EXPECT_FALSE(dynamic_cast<scene::CMeshSceneNode*>(cube.get())->getMesh());
    EXPECT_TRUE(alone.createSceneNodeByName("skyBox", nullptr));
    EXPECT_TRUE(alone.createSceneNodeByName("camera", nullptr));
}

} // namespace
