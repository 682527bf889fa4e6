// The blob-shadow node: its set-up, the queue and the blobs objects derive,
// its registration for the transparent pass and its one draw, on the engine's
// recording driver; and its material made from a "ShadowBlob.bsdb" on the
// OpenGL ES driver over Mesa.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DrawRecordingDriver.h"
#include "RecordingRegisterer.h"
#include "brum/TaskManager.h"
#include "characters/Character.h"
#include "graphics/ColouredQuadStreams.h"
#include "graphics/ShadowManager.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "render/EffectPixelFixture.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitStates.h"
#include "automat/StateAutomat.h"
#include "zanith/IDevice.h"
#include "zanith/TaskKinds.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::vector3df;

using BlobVertex = ColouredQuadVertex;

// An engine device holding nothing but the driver the node draws with.
struct DriverDevice : zanith::IDevice
{
    explicit DriverDevice(zanith::video::IVideoDriver* driver) : IDevice(zanith::SDeviceCreationParameters())
    {
        m_driver = driver;
    }
};

brum::TaskManager& GraphicsQueue()
{
    return brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
}

std::vector<BlobVertex> Vertices(const ShadowManager& shadows, std::uint32_t count)
{
    zanith::video::IBuffer& buffer = *shadows.GetStreams()->streams[0].buffer;
    const auto* v = static_cast<const BlobVertex*>(buffer.map(zanith::video::EBU_READ, 0, count * sizeof(BlobVertex)));
    std::vector<BlobVertex> out;
    if (v)
        out.assign(v, v + count);
    buffer.unmap();
    return out;
}

class Shadows : public ::testing::Test
{
protected:
    Shadows()
    {
        // The blob material is prepared at once, as on the main thread.
        GraphicsQueue().m_RunInPlace = 1;
        shadows = new ShadowManager(device.get());
        scene->getRootSceneNode()->addChild(shadows);
    }
    ~Shadows() override
    {
        shadows->remove();
        shadows.reset();
        scene.reset();
        GraphicsQueue().m_RunInPlace = 0;
    }

    gametest::LogFilterScope quiet{false};
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver = videotest::makeDrawRecordingDriver();
    boost::intrusive_ptr<zanith::IDevice> device{new DriverDevice(driver.get())};
    boost::intrusive_ptr<CustomSceneManager> scene{new CustomSceneManager(driver.get(), nullptr)};
    boost::intrusive_ptr<ShadowManager> shadows;
};

struct RecordingConsumer : zanith::scene::ICullingDataConsumer
{
    void process(zanith::scene::ISceneNode* node, std::uint32_t part) override { calls.push_back({node, part}); }
    std::vector<std::pair<zanith::scene::ISceneNode*, std::uint32_t>> calls;
};

TEST_F(Shadows, IsAGameNodeWithOneBufferOfFortyEightVertices)
{
    EXPECT_STREQ(shadows->getName(), "ShadowManager");
    EXPECT_EQ(shadows->getID(), -1);
    EXPECT_EQ(shadows->getPosition(), vector3df(0, 0, 0));
    EXPECT_EQ(shadows->getScale(), vector3df(1, 1, 1));
    const SceneObject::UserData* data = SceneObject::UserData::Of(shadows.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_flags & 64u, 64u);
    EXPECT_EQ(shadows->GetBlobCount(), 0);

    const zanith::core::aabbox3df& box = shadows->getBoundingBox(0);
    EXPECT_EQ(box.MinEdge, vector3df(0, 0, 0));
    EXPECT_EQ(box.MaxEdge, vector3df(0, 0, 0));
    EXPECT_EQ(shadows->clone(), nullptr);
    RecordingConsumer consumer;
    shadows->registerNode(consumer);
    ASSERT_EQ(consumer.calls.size(), 1u);
    EXPECT_EQ(consumer.calls[0], std::make_pair(static_cast<zanith::scene::ISceneNode*>(shadows.get()), 0u));

    const zanith::video::CVertexStreams& streams = *shadows->GetStreams();
    EXPECT_EQ(streams.vertexCount, 48u);
    ASSERT_EQ(streams.streams.size(), 3u);
    EXPECT_EQ(streams.streams[0].buffer->getSize(), 1152u);
    struct Stream
    {
        std::uint32_t offset;
        std::uint8_t valueType;
        std::uint8_t components;
    };
    const Stream expected[3] = {{0, zanith::video::EVAVT_FLOAT, 3},
                                {12, zanith::video::EVAVT_FLOAT, 2},
                                {20, zanith::video::EVAVT_UBYTE, 4}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(streams.streams[i].buffer, streams.streams[0].buffer);
        EXPECT_EQ(streams.streams[i].stride, 24u);
        EXPECT_EQ(streams.streams[i].offset, expected[i].offset);
        EXPECT_EQ(streams.streams[i].valueType, expected[i].valueType);
        EXPECT_EQ(streams.streams[i].componentCount, expected[i].components);
    }
}

// Eight blobs a frame with an alpha above 0; the rest are dropped.
TEST_F(Shadows, TheQueueHoldsEightVisibleBlobs)
{
    shadows->AddBlob(1, 2, 3, 4, 0.0f);
    shadows->AddBlob(1, 2, 3, 4, -0.5f);
    EXPECT_EQ(shadows->GetBlobCount(), 0);
    for (int i = 0; i < 9; ++i)
        shadows->AddBlob(float(i), 2, 3, 40, 0.5f);
    ASSERT_EQ(shadows->GetBlobCount(), 8);
    const ShadowManager::Blob& last = shadows->GetBlob(7);
    EXPECT_EQ(last.x, 7.0f);
    EXPECT_EQ(last.y, 2.0f);
    EXPECT_EQ(last.z, 3.0f);
    EXPECT_EQ(last.size, 40.0f);
    EXPECT_EQ(last.alpha, 0.5f);
}

// Objects on a floor 50 units up: the blob lies 3 units above the floor under
// the object, as wide as the mean of the box's width and height, faded by the
// box's height above the floor, and for characters and vehicles by dying.
TEST_F(Shadows, ObjectsQueueTheirBlobOnTheFloor)
{
    constexpr std::int32_t kDying = 7001;
    gametest::LevelResources resources;
    resources.Set(kDying, gametest::BuildAutomaton({gametest::ObjectState(23)}));
    resources.Mount();
    gametest::NavMeshKit floor;
    floor.AddSquare(-1000.0f, -1000.0f, 1000.0f, 1000.0f, 50.0f);
    floor.Finish();

    struct Case
    {
        const char* label;
        std::int32_t type;
        float boxBottom; // above the floor
        vector3df extent;  // width, height, depth of the box
        float health;
        std::int32_t dyingMs; // time in state type 23, -1: no such state
        bool onNavMesh;
        float alpha;
        float expectedAlpha; // 0: no blob
        float expectedSize;
    };
    const std::vector<Case> cases = {
        {"a crate on the floor", GameObject::kTypePlain, 0, {60, 40, 10}, 0, -1, true, 1, 1, 50},
        {"the requested alpha scales", GameObject::kTypePlain, 0, {60, 40, 10}, 0, -1, true, 0.5f, 0.5f, 50},
        {"a crate 70 up, half faded", GameObject::kTypePlain, 70, {60, 40, 10}, 0, -1, true, 1, 0.5f, 50},
        {"full up to 20 units", GameObject::kTypeCharacter, 20, {60, 180, 10}, 100, -1, true, 1, 1, 120},
        {"a character 70 up", GameObject::kTypeCharacter, 70, {60, 180, 10}, 100, -1, true, 1, 0.5f, 120},
        {"gone at 120 units", GameObject::kTypeCharacter, 120, {60, 180, 10}, 100, -1, true, 1, 0, 0},
        {"1000 ms dying", GameObject::kTypeCharacter, 0, {60, 180, 10}, 100, 1000, true, 1, 0.25f, 120},
        {"dying with no health", GameObject::kTypeVehicle, 0, {60, 180, 10}, 0, 1000, true, 1, 0.25f, 120},
        {"1400 ms dying", GameObject::kTypeCharacter, 0, {60, 180, 10}, 100, 1400, true, 1, 0, 0},
        {"dead", GameObject::kTypeCharacter, 0, {60, 180, 10}, 0, -1, true, 1, 0, 0},
        // No character shows an optional model part, so none is capped.
        {"a large character", GameObject::kTypeCharacter, 0, {200, 300, 10}, 100, -1, true, 1, 1, 250},
        {"a large crate", GameObject::kTypePlain, 0, {200, 300, 10}, 0, -1, true, 1, 1, 250},
        {"off the navigation mesh", GameObject::kTypePlain, 0, {60, 40, 10}, 0, -1, false, 1, 0, 0},
        {"no alpha asked", GameObject::kTypePlain, 0, {60, 40, 10}, 0, -1, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<Character> object = gametest::MakeCharacter("object", 1, 0, c.type);
        object->m_position = vector3df(120.0f, 50.0f + c.boxBottom + 300.0f, -80.0f);
        // The box's bottom c.boxBottom above the floor, the object 300 above it.
        object->m_localBox = zanith::core::aabbox3df(-c.extent.X / 2, -300.0f, -c.extent.Z / 2, c.extent.X / 2,
                                                     c.extent.Y - 300.0f, c.extent.Z / 2);
        object->SetHealth(c.health);
        object->m_navNode = c.onNavMesh ? floor.At(120.0f, -80.0f) : nullptr;
        std::unique_ptr<StateAutomat> automaton;
        if (c.dyingMs >= 0) {
            automaton = std::make_unique<StateAutomat>(object.get(), nullptr);
            automaton->InitFromResource(kDying);
            ASSERT_EQ(automaton->GetStateCount(), 1);
            automaton->Restart();
            automaton->Update(c.dyingMs);
            ASSERT_EQ(automaton->GetCurrentStateType(), 23);
            ASSERT_EQ(automaton->GetTimeInCurrentState(), c.dyingMs);
            object->m_automaton = automaton.get();
        }
        ShadowManager queue(nullptr);
        queue.AddObjectShadow(object.get(), c.alpha);
        object->m_automaton = nullptr;
        object->m_navNode = nullptr;
        if (c.expectedAlpha == 0.0f) {
            EXPECT_EQ(queue.GetBlobCount(), 0);
            continue;
        }
        ASSERT_EQ(queue.GetBlobCount(), 1);
        const ShadowManager::Blob& blob = queue.GetBlob(0);
        EXPECT_EQ(blob.x, 120.0f);
        EXPECT_EQ(blob.y, 53.0f);
        EXPECT_EQ(blob.z, -80.0f);
        EXPECT_FLOAT_EQ(blob.size, c.expectedSize);
        EXPECT_FLOAT_EQ(blob.alpha, c.expectedAlpha);
    }
}

// Every frame the node registers for pass 9 with no material and layer 250.
TEST_F(Shadows, RegistersForTheTransparentPass)
{
    zanith::test::RecordingRegisterer registerer;
    scene->setNodeRegisterer(&registerer);
    EXPECT_TRUE(shadows->onRegisterSceneNode(5));
    scene->setNodeRegisterer(nullptr);
    ASSERT_EQ(registerer.calls.size(), 1u);
    const auto& call = registerer.calls[0];
    EXPECT_EQ(call.node, shadows.get());
    EXPECT_EQ(call.context, 5u);
    EXPECT_EQ(call.material, nullptr);
    EXPECT_EQ(call.renderData, 0u);
    EXPECT_EQ(call.pass, 9u);
    EXPECT_EQ(call.position, nullptr);
    EXPECT_EQ(call.layer, 250);
}

// A draw writes six vertices a blob, empties the queue and draws them all in
// one triangle list with the blob material and no world transformation; a
// frame without blobs draws nothing and sets no material.
TEST_F(Shadows, OneDrawForTheFramesBlobs)
{
    ASSERT_NE(shadows->GetMaterial(), nullptr);
    ASSERT_TRUE(driver->beginScene(0));
    shadows->render(0);
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_NE(driver->getRequestedMaterial().get(), shadows->GetMaterial());

    zanith::core::CMatrix4 moved;
    moved.setTranslation(vector3df(5, 6, 7));
    driver->setTransform(zanith::video::ETS_WORLD, moved);
    shadows->AddBlob(10, 3, -20, 40, 1.0f);
    shadows->AddBlob(-100, 53, 0, 10, 0.5f);
    shadows->AddBlob(0, 0, 0, 2, 2.0f); // full, not wrapped
    shadows->render(0);
    EXPECT_EQ(shadows->GetBlobCount(), 0);
    EXPECT_EQ(shadows->GetVertexCount(), 18);
    ASSERT_EQ(driver->draws.size(), 1u);
    const auto& draw = driver->draws[0];
    EXPECT_EQ(draw.streams, shadows->GetStreams());
    EXPECT_EQ(draw.material, shadows->GetMaterial());
    EXPECT_EQ(draw.world, zanith::core::CMatrix4());
    EXPECT_EQ(draw.primitives.PrimitiveType, zanith::video::EPT_TRIANGLES);
    EXPECT_EQ(draw.primitives.IndexType, zanith::video::EIT_NONE);
    EXPECT_EQ(draw.primitives.IndexCount, 18u);
    EXPECT_EQ(draw.primitives.VertexStart, 0u);

    const std::vector<BlobVertex> v = Vertices(*shadows, 18);
    ASSERT_EQ(v.size(), 18u);
    struct Expected
    {
        float x, y, z, u, w;
    };
    // Blob 0 at (10, 3, -20), half size 20.
    const Expected first[6] = {{30, 3, -40, 1, 0}, {-10, 3, -40, 0, 0}, {-10, 3, 0, 0, 1},
                               {30, 3, 0, 1, 1},   {30, 3, -40, 1, 0},  {-10, 3, 0, 0, 1}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[k].position[0], first[k].x);
        EXPECT_EQ(v[k].position[1], first[k].y);
        EXPECT_EQ(v[k].position[2], first[k].z);
        EXPECT_EQ(v[k].uv[0], first[k].u);
        EXPECT_EQ(v[k].uv[1], first[k].w);
    }
    const std::uint8_t alphas[3] = {255, 127, 255};
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].colour[0], 255);
        EXPECT_EQ(v[i].colour[1], 255);
        EXPECT_EQ(v[i].colour[2], 255);
        EXPECT_EQ(v[i].colour[3], alphas[i / 6]);
    }
    EXPECT_EQ(v[6].position[0], -95.0f);
    EXPECT_EQ(v[6].position[1], 53.0f);

    // Drawn blobs are gone: the next frame draws nothing more.
    shadows->render(0);
    EXPECT_EQ(driver->draws.size(), 1u);
    ASSERT_TRUE(driver->endScene());
}

// The blob effect of the test: "DiffuseSampler" times the vertex colour,
// blended over what is below by its alpha, both faces drawn.
constexpr const char* kBlobEffect = R"({"effects": [{"id": "ShadowBlob-fx", "techniques": [{"name": "main",
    "passes": [{"vertexShader": "blob/Blob.vsh", "fragmentShader": "blob/Blob.fsh",
      "renderStates": {"CullFaceEnable": false, "DepthTestEnable": false, "DepthMask": false, "BlendEnable": true,
        "BlendFactorSrc": "Source Alpha", "BlendFactorDest": "1 - Source Alpha"},
      "binds": {"DiffuseSampler": "DiffuseSampler"}}]}],
    "parameters": [{"name": "DiffuseSampler", "type": "sampler2D"}]}]})";

constexpr const char* kBlobVertexShader = R"(attribute highp vec4 Vertex;
attribute mediump vec2 TexCoord0;
attribute lowp vec4 Color0;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec2 vTexCoord0;
varying lowp vec4 vColor;

void main(void)
{
    vTexCoord0 = TexCoord0;
    vColor = Color0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
)";

constexpr const char* kBlobFragmentShader = R"(precision mediump float;
uniform sampler2D DiffuseSampler;
varying mediump vec2 vTexCoord0;
varying lowp vec4 vColor;

void main(void)
{
    gl_FragColor = texture2D(DiffuseSampler, vTexCoord0) * vColor;
}
)";

// On the GL driver, with "ShadowBlob.bsdb" made from the effect above and a
// 2 × 2 opaque black "shadow_tga".
class ShadowBlobMaterial : public rendertest::EffectPixelTest
{
protected:
    void SetUp() override
    {
        EffectPixelTest::SetUp();
        ASSERT_NE(driver, nullptr);
        sources.write("ShadowBlob.json", kBlobEffect);
        std::error_code made;
        ASSERT_TRUE(std::filesystem::create_directories(sources.path("blob"), made)) << made.message();
        sources.write("blob/Blob.vsh", kBlobVertexShader);
        sources.write("blob/Blob.fsh", kBlobFragmentShader);
        zanith::makedata::DataGenerator blob;
        ASSERT_TRUE(blob.run(sources.path(""), data.path(""), {"ShadowBlob.json"})) << blob.error();

        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 2;
        desc.HasMipmaps = false;
        texture = driver->getTextureManager()->addTexture("shadow_tga", desc, false).first;
        ASSERT_NE(texture, nullptr);
        // Resident, as the texture manager keeps a loaded texture.
        texture->getState().Flags |= zanith::video::ITexture::ETF_RESIDENT;
        auto* texels = static_cast<std::uint8_t*>(texture->map(1, 0, 0));
        ASSERT_NE(texels, nullptr);
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t black[4] = {0, 0, 0, 255};
            std::memcpy(texels + 4 * i, black, 4);
        }
        texture->unmap();
        // The device makes resource files of its own; the database is read
        // through the fixture's.
        device = new DriverDevice(driver.get());
        previousResources = zanith::collada::CResFileManager::Inst;
        zanith::collada::CResFileManager::Inst = resources.get();
        GraphicsQueue().m_RunInPlace = 1;
        shadows = new ShadowManager(device.get());
    }
    void TearDown() override
    {
        shadows.reset();
        GraphicsQueue().m_RunInPlace = 0;
        zanith::collada::CResFileManager::Inst = previousResources;
        device.reset();
        texture.reset();
        EffectPixelTest::TearDown();
    }

    zanith::collada::CResFileManager* previousResources = nullptr;
    boost::intrusive_ptr<zanith::video::ITexture> texture;
    boost::intrusive_ptr<zanith::IDevice> device;
    boost::intrusive_ptr<ShadowManager> shadows;
};

TEST_F(ShadowBlobMaterial, TheBlobMaterialIsTheEffectWithTheShadowTexture)
{
    zanith::video::CMaterial* material = shadows->GetMaterial();
    ASSERT_NE(material, nullptr);

    const std::uint16_t sampler = material->getMaterialRenderer()->getParameterID("DiffuseSampler");
    ASSERT_NE(sampler, zanith::video::CMaterialRenderer::InvalidParameter);
    zanith::video::ITexture* bound = nullptr;
    ASSERT_TRUE(material->getParameter(sampler, 0, bound));
    EXPECT_EQ(bound, texture.get());
}

// Seen from above (the view turns world x and z into the target's x and y,
// 100 units to its half width), over a grey floor: an opaque blob and a
// half-transparent one darken the floor under them and nowhere else.
TEST_F(ShadowBlobMaterial, TwoBlobsDarkenTheFloorUnderThemOnly)
{
    zanith::core::CMatrix4 top;
    top[0] = 0.01f;
    top[5] = 0.0f;
    top[6] = 0.0f;
    top[9] = 0.01f;
    top[10] = 0.0f;
    driver->setTransform(zanith::video::ETS_VIEW, top);
    driver->setTransform(zanith::video::ETS_PROJECTION, zanith::core::CMatrix4());
    ASSERT_TRUE(driver->beginScene(0));
    driver->setClearColor(0xFF808080u);
    driver->clearBuffers(zanith::video::ECF_COLOR | zanith::video::ECF_DEPTH);
    // Centres at pixels (16, 48) and (48, 16), 40 units (13 pixels) wide.
    shadows->AddBlob(-50.0f, 3.0f, -50.0f, 40.0f, 1.0f);
    shadows->AddBlob(50.0f, 3.0f, 50.0f, 40.0f, 0.5f);
    shadows->render(0);
    ASSERT_TRUE(driver->endScene());

    struct Pixel
    {
        int x, y;
        int grey;
    };
    const Pixel probes[] = {
        {16, 48, 0x00}, {48, 16, 0x40},               // the centres
        {26, 48, 0x80}, {16, 38, 0x80}, {38, 16, 0x80}, // beyond half the size
        {16, 16, 0x80}, {48, 48, 0x80}, {32, 32, 0x80}, // away from both
    };
    for (const Pixel& p : probes) {
        const std::uint32_t pixel = Probe(p.x, p.y);
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ": " << std::hex << pixel);
        EXPECT_NEAR(int(pixel & 0xFF), p.grey, 2);
        EXPECT_NEAR(int((pixel >> 8) & 0xFF), p.grey, 2);
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), p.grey, 2);
    }
}

} // namespace
