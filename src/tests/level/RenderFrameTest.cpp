#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/PostEffects.h"
#include "graphics/PostEffectsFixture.h"
#include "level/CameraRangeOverride.h"
#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/SceneObject.h"
#include "level/ShadowProjection.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelSceneFixture.h"
#include "world/World.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace renderframetest {

using zanith::core::aabbox3df;
using zanith::core::CMatrix4;
using zanith::core::vector3df;
using zanith::scene::ISceneNode;
using MaterialPtr = boost::intrusive_ptr<zanith::video::CMaterial>;
using Calls = std::vector<std::string>;

// The technique maps the frame selects, as the renderer manager numbers them
// (sorted by name).
const char* const kMapNames[] = {"Default", "Outline", "ShadowMap"};

// The level scene with the visibility pass replaced by a fill of the test's
// choice, so that the frame draws exactly what a test registered.
class FrameScene : public CustomSceneManager
{
public:
    using CustomSceneManager::CustomSceneManager;
    void UpdatePortalVisibility(ISceneNode*) override
    {
        ++visibilityPasses;
        if (fill)
            fill();
    }
    std::function<void()> fill;
    int visibilityPasses = 0;
};

// A node that records each draw in the driver's call list as
// "draw name range map" (range N, O, S or F by the pair the driver's depth
// range equals; map by name), with " fp" while the active camera has the
// overlay's range.
class FrameNode : public gametest::KitMeshNode
{
public:
    FrameNode(const char* name, FrameScene* scene, gametest::LevelSceneDriver* driver, bool light)
        : KitMeshNode(name, light ? zanith::collada::ESNT_DAE_NODE : zanith::collada::ESNT_DAE_MESH), m_scene(scene),
          m_driver(driver), m_light(light)
    {
    }
    void render(std::uint32_t) override
    {
        // As a real draw does: bind the target and run its pending clears.
        m_driver->applyRenderTarget(0);
        if (m_light) {
            m_driver->calls.push_back(std::string("light ") + getName());
            return;
        }
        const auto& state = m_driver->getOutputState();
        const auto is = [&](float n, float f) { return state.DepthRangeNear == n && state.DepthRangeFar == f; };
        const char* range = is(RANGE_NORMAL_NEAR, RANGE_NORMAL_FAR)     ? "N"
                            : is(RANGE_OVERLAY_NEAR, RANGE_OVERLAY_FAR) ? "O"
                            : is(RANGE_SKYBOX_NEAR, RANGE_SKYBOX_FAR)   ? "S"
                            : is(RANGE_FLASH_NEAR, RANGE_FLASH_FAR)     ? "F"
                                                                        : "?";
        const std::uint32_t map = m_driver->getCurrentTechniqueMap();
        std::string line = std::string("draw ") + getName() + " " + range + " " + (map < 3 ? kMapNames[map] : "-");
        const zanith::scene::ICameraSceneNode* camera = m_scene->getActiveCamera();
        if (camera && camera->getNearValue() == 1.0f && camera->getFarValue() == 2000.0f)
            line += " fp";
        if (camera && camera == m_scene->m_shadowCamera.get())
            line += " shadow";
        const zanith::video::IRenderTarget* target = m_driver->getCurrentRenderTarget();
        if (!targetNames.empty() && target != m_driver->getScreenRenderTarget(0)) {
            const auto* attached = dynamic_cast<const zanith::video::IMultipleRenderTarget*>(target);
            const zanith::video::SAttachment* colour =
                attached ? attached->getAttachment(zanith::video::EAT_COLOR) : nullptr;
            const auto name = targetNames.find(colour ? colour->object() : nullptr);
            line += " @" + (name != targetNames.end() ? name->second : std::string("?"));
        }
        m_driver->calls.push_back(line);
    }

    // When set, a draw into another target than the screen ends in " @"
    // and the name given to the texture of its colour attachment.
    static inline std::map<const void*, std::string> targetNames;

private:
    FrameScene* m_scene;
    gametest::LevelSceneDriver* m_driver;
    bool m_light;
};

// Off-screen targets that only keep their attachments, so that the post
// effects' stages draw into targets of their own.
class FrameTarget : public zanith::video::IMultipleRenderTarget
{
public:
    explicit FrameTarget(zanith::video::IVideoDriver* driver) : IMultipleRenderTarget(driver, 0) {}
    void bind() override {}
    void unbind(std::uint32_t, std::uint32_t) override {}
};

class FrameDriver : public gametest::LevelSceneDriver
{
protected:
    boost::intrusive_ptr<zanith::video::IRenderTarget>
    createRenderTargetImpl(zanith::video::E_ANTIALIASING_SETTING) override
    {
        return new FrameTarget(this);
    }
};

class RenderFrameTest : public ::testing::Test
{
protected:
    RenderFrameTest()
    {
        zanith::video::SDriverLimits limits;
        zanith::video::IVideoDriver::resetLimits(limits);
        limits.MaxDynamicLights = 2;
        zanith::core::SSharedString::poolHook(true);
        driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
        driver->createImmediateResources();
        gametest::LoadFrameTechniqueMaps(*driver);
        scene = new FrameScene(driver, nullptr);
        camera = gametest::PlaceCamera(*scene, {0, 0, 0});
        camera->setNearValue(10.0f);
        camera->setFarValue(5000.0f);
        driver->calls.clear();
        Application::s_outline = true;
    }
    ~RenderFrameTest() override
    {
        gametest::StandinScope::ResetRenderSettings();
    }

    boost::intrusive_ptr<FrameNode> Node(const char* name, bool light = false)
    {
        boost::intrusive_ptr<FrameNode> node(new FrameNode(name, scene.get(), driver.get(), light));
        node->setUserData(new SceneObject::UserData(0));
        m_nodes.push_back(node);
        return node;
    }

    template <class Entry>
    void Queue(std::vector<Entry>& queue, const char* name, const MaterialPtr& material)
    {
        Entry entry{};
        entry.node = Node(name).get();
        entry.renderData = 1;
        entry.material = material.get();
        queue.push_back(entry);
    }

    // Every game layer of both passes, the engine's solid, sky and
    // transparent lists, and three lights at growing distances.
    void FillEverything()
    {
        scene->fill = [this] {
            const MaterialPtr& o = m_opaque;
            const MaterialPtr& t = m_blended;
            for (std::uint32_t layer = 0; layer < CustomSceneManager::k_gameLayerCount; ++layer) {
                const std::string n = std::to_string(layer);
                Queue(scene->m_pass4Queues[layer], m_names.emplace_back("q4-" + n).c_str(), o);
                Queue(scene->m_pass9Queues[layer], m_names.emplace_back("q9-" + n).c_str(), t);
            }
            scene->registerNodeForRendering(Node("solid").get(), 0, o.get(), 1, zanith::scene::ERP_SOLID, nullptr,
                                            0);
            scene->registerNodeForRendering(Node("glass").get(), 0, t.get(), 1, zanith::scene::ERP_TRANSPARENT,
                                            nullptr, 0);
            const auto sky = Node("sky");
            SceneObject::UserData::Of(sky.get())->m_flags = 0x800;
            scene->registerNodeForRendering(sky.get(), 0, o.get(), 1, zanith::scene::ERP_SOLID, nullptr, 0);
            for (float z : {30.0f, 10.0f, 20.0f}) {
                const auto light = Node(m_names.emplace_back("light" + std::to_string(int(z))).c_str(), true);
                light->setPosition({0, 0, z});
                light->updateAbsolutePosition();
                scene->registerNodeForRendering(light.get(), 0, nullptr, 0, zanith::scene::ERP_LIGHT, nullptr, 0);
            }
        };
    }

    Calls Draws() const
    {
        driver->applyRenderTarget(0);
        Calls out;
        for (const std::string& call : driver->calls)
            if (call.rfind("draw ", 0) == 0 || call.rfind("light ", 0) == 0 || call.rfind("clear", 0) == 0)
                out.push_back(call);
        return out;
    }

    void ExpectEverythingEmpty() const
    {
        for (std::uint32_t layer = 0; layer < CustomSceneManager::k_gameLayerCount; ++layer) {
            EXPECT_TRUE(scene->m_pass4Queues[layer].empty()) << layer;
            EXPECT_TRUE(scene->m_pass9Queues[layer].empty()) << layer;
        }
        for (auto pass : {zanith::scene::ERP_SOLID, zanith::scene::ERP_TRANSPARENT})
            EXPECT_TRUE(scene->getMaterialList(pass).empty());
        for (auto pass : {zanith::scene::ERP_CAMERA, zanith::scene::ERP_SKY_BOX})
            EXPECT_TRUE(scene->getNodeList(pass).empty());
        EXPECT_TRUE(scene->getLightList().empty());
    }

    boost::intrusive_ptr<FrameDriver> driver{new FrameDriver()};
    boost::intrusive_ptr<FrameScene> scene;
    zanith::scene::ICameraSceneNode* camera = nullptr;
    gametest::RenderMaterials m_materials{driver.get()};
    MaterialPtr m_opaque = m_materials.Make("opaque");
    MaterialPtr m_blended = m_materials.Make("blended", 1, true);
    std::vector<boost::intrusive_ptr<FrameNode>> m_nodes;
    std::deque<std::string> m_names;
};

// The passes in the game's order without post effects: the two nearest
// lights, the world in the normal range, the sky behind it, the
// post-distortion and outline entries, then the first-person overlay in its
// own range and camera scope. Without the overlay range it follows a depth
// clear; with it, the opaque overlay comes first and nothing is cleared.
TEST_F(RenderFrameTest, PassesFollowTheGameOrder)
{
    struct Case
    {
        bool overlayRange;
        Calls draws;
    };
    const Case cases[] = {
        {false,
         {"light light10", "light light20", "draw solid N Default", "draw sky S Default", "draw glass N Default",
          "draw q9-4 N Default", "draw q4-7 N Outline", "clear 2", "draw q4-0 O Default fp",
          "draw q9-0 O Default fp"}},
        {true,
         {"light light10", "light light20", "draw q4-0 O Default fp", "draw solid N Default", "draw sky S Default",
          "draw glass N Default", "draw q9-4 N Default", "draw q4-7 N Outline", "draw q9-0 O Default fp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlayRange);
        RANGE_OVERLAY_ENABLED = c.overlayRange;
        RANGE_NORMAL_NEAR = c.overlayRange ? 0.1f : 0.0f;
        RANGE_NORMAL_FAR = c.overlayRange ? 0.8f : 0.97f;
        RANGE_OVERLAY_FAR = c.overlayRange ? 0.1f : 1.0f;
        driver->calls.clear();
        driver->clearStates.clear();
        FillEverything();
        const std::uint32_t frames = scene->m_frameCounter;
        scene->RenderFrame(nullptr);

        EXPECT_EQ(Draws(), c.draws);
        if (!c.overlayRange) {
            ASSERT_EQ(driver->clearStates.size(), 1u);
            EXPECT_EQ(driver->clearStates[0].ClearDepth, 1.0f);
        }
        ExpectEverythingEmpty();
        EXPECT_EQ(scene->m_frameCounter, frames + 1);
        EXPECT_EQ(scene->getCurrentRenderPass(), static_cast<std::uint32_t>(zanith::scene::ERP_NONE));
        EXPECT_EQ(driver->getOutputState().DepthRangeNear, RANGE_FLASH_NEAR);
        EXPECT_EQ(driver->getOutputState().DepthRangeFar, RANGE_FLASH_FAR);
        EXPECT_STREQ(kMapNames[driver->getCurrentTechniqueMap()], "Default");
        // The overlay scope gave the camera its own range back.
        EXPECT_EQ(scene->getActiveCamera(), camera);
        EXPECT_EQ(camera->getNearValue(), 10.0f);
        EXPECT_EQ(camera->getFarValue(), 5000.0f);
        EXPECT_FLOAT_EQ(camera->getAspectRatio(), 640.0f / 480.0f);
    }
}

// Each bit of the draw mask lets through exactly its draws; whatever the
// mask, nothing registered survives the frame.
TEST_F(RenderFrameTest, DrawMaskGatesDrawsButEveryQueueEmpties)
{
    struct Case
    {
        std::int32_t mask;
        Calls draws;
    };
    const Case cases[] = {
        {0, {"clear 2"}},
        {0x1, {"draw sky S Default", "clear 2"}},
        {0x2, {"draw solid N Default", "draw q4-7 N Outline", "clear 2"}},
        {0x4, {"draw glass N Default", "draw q9-4 N Default", "clear 2"}},
        {0x10, {"clear 2", "draw q4-0 O Default fp"}},
        {0x20, {"clear 2", "draw q9-0 O Default fp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Application::s_drawMask = c.mask;
        FillEverything();
        driver->calls.clear();
        scene->RenderFrame(nullptr);
        Calls draws;
        for (const std::string& call : Draws())
            if (call.rfind("light ", 0) != 0)
                draws.push_back(call);
        EXPECT_EQ(draws, c.draws);
        ExpectEverythingEmpty();
    }
}

// No driver or no camera: the frame does nothing, not even empty a queue.
// In the infra view no light reaches the driver and the list still empties.
TEST_F(RenderFrameTest, WithoutCameraNothingAndInfraDropsLights)
{
    FillEverything();
    scene->fill();
    scene->fill = nullptr;
    scene->SetActiveCamera(nullptr);
    driver->calls.clear();
    scene->RenderFrame(nullptr);
    EXPECT_EQ(scene->visibilityPasses, 0);
    EXPECT_EQ(scene->m_frameCounter, 0u);
    EXPECT_FALSE(scene->m_pass4Queues[0].empty());
    EXPECT_EQ(scene->getLightList().size(), 3u);
    EXPECT_TRUE(Draws().empty());

    boost::intrusive_ptr<FrameScene> bare(new FrameScene(nullptr, nullptr));
    bare->m_pass4Queues[0].push_back({});
    bare->RenderFrame(nullptr);
    EXPECT_EQ(bare->m_pass4Queues[0].size(), 1u);

    scene->SetActiveCamera(camera);
    scene->SetInfraMode(true);
    scene->RenderFrame(nullptr);
    for (const std::string& call : Draws())
        EXPECT_NE(call.rfind("light ", 0), 0u) << call;
    ExpectEverythingEmpty();
}

// The aspect follows the current target's viewport; one without height
// keeps the aspect the camera had.
TEST_F(RenderFrameTest, AViewportWithoutHeightKeepsTheAspect)
{
    zanith::video::IRenderTarget* target = driver->getCurrentRenderTarget();
    ASSERT_NE(target, nullptr);
    target->setViewPort(zanith::core::recti(0, 0, 300, 200));
    scene->RenderFrame(nullptr);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
    target->setViewPort(zanith::core::recti(0, 0, 300, 0));
    scene->RenderFrame(nullptr);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
    EXPECT_TRUE(std::isfinite(camera->getProjectionMatrix()[0]));
}

// The overlay scope: near 1, far 2000 and the scaled FOV applied to the
// driver; its end puts the camera's values back and applies them again.
TEST_F(RenderFrameTest, CameraRangeOverrideAppliesAndRestores)
{
    camera->setFOV(1.25f);
    ApplyCamera(camera);
    const CMatrix4 own = driver->getTransform(zanith::video::ETS_PROJECTION);
    {
        CameraRangeOverride scope(camera, 0.8f);
        EXPECT_EQ(camera->getNearValue(), 1.0f);
        EXPECT_EQ(camera->getFarValue(), 2000.0f);
        EXPECT_FLOAT_EQ(camera->getFOV(), 1.0f);
        EXPECT_NE(driver->getTransform(zanith::video::ETS_PROJECTION), own);
    }
    EXPECT_EQ(camera->getNearValue(), 10.0f);
    EXPECT_EQ(camera->getFarValue(), 5000.0f);
    EXPECT_EQ(camera->getFOV(), 1.25f);
    EXPECT_EQ(driver->getTransform(zanith::video::ETS_PROJECTION), own);
}

// The shadow stage: with post effects, a world and the shadow setting on, the
// shadow camera frames the casters' own boxes (corners put in order) from
// the light, the casters draw with "ShadowMap" in the range (0, 1) through
// the shadow camera, and the texture matrix maps the framed centre to the
// middle of the map. Without casters the 2-unit box around the camera is
// framed and nothing is drawn. With fitting, casters the aux camera sees give
// the shadow camera a perspective projection; casters it cannot see leave
// the projection as it was.
TEST_F(RenderFrameTest, ShadowStageFramesTheCasters)
{
    Application::s_shadowMaps = true;
    const boost::intrusive_ptr<gametest::DriverDevice> device(new gametest::DriverDevice(driver.get()));
    PostEffects effects(device.get());
    World world;
    world.m_sceneManager = scene.get();
    const zanith::scene::ISceneNode::Ptr sun(new zanith::scene::CEmptySceneNode(-1));
    sun->setPosition({0, 1000, 0});
    sun->updateAbsolutePosition();
    world.m_sunGlowNode = sun.get();
    scene->m_world = &world;
    const auto makeCamera = [this] {
        boost::intrusive_ptr<zanith::scene::CCameraSceneNode> c(
            new zanith::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false));
        scene->getRootSceneNode()->addChild(c);
        c->setProjectionMatrix(CMatrix4(), true);
        return c;
    };
    const auto shadowCamera = makeCamera();
    scene->m_shadowCamera = shadowCamera;
    scene->m_auxCamera = makeCamera();

    const auto caster = [this](const char* name, const aabbox3df& box, const vector3df& at) {
        const auto node = Node(name);
        node->box = box;
        node->setPosition(at);
        node->updateAbsolutePosition();
        SolidRenderEntry entry{};
        entry.node = node.get();
        entry.renderData = 1;
        entry.material = m_opaque.get();
        scene->m_pass4Queues[CustomSceneManager::k_shadowLayer].push_back(entry);
    };
    // The shadow pass draws its casters in the solid order, which ties these
    // two equal casters by address: the test reads which casters are drawn.
    const auto shadowDraws = [this] {
        Calls out;
        for (const std::string& call : Draws())
            if (call.find("ShadowMap") != std::string::npos || call.find("shadow") != std::string::npos)
                out.push_back(call);
        std::sort(out.begin(), out.end());
        return out;
    };

    scene->fill = [&] {
        caster("a", aabbox3df(-1, -1, -1, 1, 1, 1), {0, 0, 200});
        caster("b", aabbox3df(3, 0, 0, 1, 2, 2), {0, 0, 200});
    };
    scene->RenderFrame(nullptr);
    EXPECT_EQ(shadowDraws(), (Calls{"draw a O ShadowMap shadow", "draw b O ShadowMap shadow"}));
    const float r = 0.5f * std::sqrt(34.0f);
    const vector3df centre(1, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(shadowCamera->getMagnification(), r);
    EXPECT_TRUE(shadowCamera->getPosition().equals(centre + vector3df(0, r, 0), 1e-4f));
    EXPECT_EQ(shadowCamera->getTarget(), centre);
    const CMatrix4& t = scene->m_shadowTextureMatrix;
    const vector3df mapped = t.transformVect(centre);
    const float w = centre.X * t[3] + centre.Y * t[7] + centre.Z * t[11] + t[15];
    EXPECT_NEAR(mapped.X / w, 0.5f, 1e-5f);
    EXPECT_NEAR(mapped.Y / w, 0.5f, 1e-5f);
    EXPECT_EQ(scene->getActiveCamera(), camera);
    EXPECT_STREQ(kMapNames[driver->getCurrentTechniqueMap()], "Default");
    ExpectEverythingEmpty();

    // No caster: the box of two units around the camera.
    scene->fill = nullptr;
    driver->calls.clear();
    scene->RenderFrame(nullptr);
    EXPECT_TRUE(shadowDraws().empty());
    EXPECT_FLOAT_EQ(shadowCamera->getMagnification(), std::sqrt(3.0f));
    EXPECT_EQ(shadowCamera->getTarget(), vector3df(0, 0, 0));

    // Fitting: casters in view give a perspective projection at the origin;
    // casters behind the aux camera leave the projection alone.
    Application::s_shadowFitting = true;
    const float depthRange = scene->m_shadowDepthRange;
    scene->fill = [&] { caster("far", aabbox3df(-5, -5, -5, 5, 5, 5), {0, 0, -3000}); };
    scene->RenderFrame(nullptr);
    EXPECT_TRUE(shadowCamera->isOrthogonal());
    EXPECT_EQ(shadowCamera->getTarget(), vector3df(0, 0, 0)); // the own box, as the bounds take it
    EXPECT_EQ(scene->m_shadowDepthRange, depthRange);
    const CMatrix4 before = shadowCamera->getProjectionMatrix();

    scene->fill = [&] { caster("seen", aabbox3df(-5, -5, -5, 5, 5, 5), {0, 0, 200}); };
    scene->RenderFrame(nullptr);
    EXPECT_NE(shadowCamera->getProjectionMatrix(), before);
    EXPECT_FALSE(shadowCamera->isOrthogonal());
    EXPECT_EQ(shadowCamera->getPosition(), vector3df(0, 0, 0));
    EXPECT_EQ(shadowCamera->getTarget(), vector3df(0, 0, -1));
    EXPECT_NE(scene->m_shadowDepthRange, depthRange);
    EXPECT_EQ(camera->getFarValue(), 5000.0f);
    for (float e : shadowCamera->getProjectionMatrix().M)
        EXPECT_TRUE(std::isfinite(e));

    Application::s_shadowFitting = false;
    Application::s_shadowMaps = false;
    scene->m_world = nullptr;
}

// The plane reflection and the distortion map draw their queues into their
// own targets, between their begin and end: the reflection before the world,
// the distortion map after the sky, its first-person layer in the overlay's
// range and camera scope. A driver with a secondary screen skips both; draw
// mask 0 draws nothing but still begins and ends them. Their queues empty in
// every case.
TEST_F(RenderFrameTest, ReflectionAndDistortionDrawIntoTheirTargets)
{
    Application::s_planeReflection = true;
    Application::s_distortionMap = true;
    const boost::intrusive_ptr<gametest::DriverDevice> device(new gametest::DriverDevice(driver.get()));

    struct Case
    {
        const char* name;
        std::int32_t mask;
        std::uint32_t secondaryScreen;
        Calls draws;
        bool begun;
    };
    const Case cases[] = {
        {"all drawn",
         0x3037,
         0,
         {"draw q4-5 N Default @reflection", "draw q9-5 N Default @reflection", "draw solid N Default",
          "draw sky S Default", "draw q4-3 N Default @distortion", "draw q9-3 N Default @distortion",
          "draw q4-2 O Default fp @distortion", "draw q9-2 O Default fp @distortion", "draw glass N Default"},
         true},
        {"secondary screen", 0x3037, 320, {"draw solid N Default", "draw sky S Default", "draw glass N Default"},
         false},
        {"mask 0", 0, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::s_drawMask = c.mask;
        driver->setSecondaryScreenSize(c.secondaryScreen, c.secondaryScreen);
        PostEffects effects(device.get());
        ASSERT_NE(effects.GetPlaneReflectionTexture(), nullptr);
        ASSERT_NE(effects.GetDistortionTexture(), nullptr);
        FrameNode::targetNames = {{effects.GetPlaneReflectionTexture(), "reflection"},
                                  {effects.GetDistortionTexture(), "distortion"}};
        FillEverything();
        driver->calls.clear();
        const zanith::video::IRenderTarget* before = driver->getCurrentRenderTarget();
        scene->RenderFrame(nullptr);

        Calls draws;
        for (const std::string& call : Draws())
            if (call.rfind("draw ", 0) == 0 && call.find("q9-4") == std::string::npos &&
                call.find("q4-7") == std::string::npos && call.find("q4-0") == std::string::npos &&
                call.find("q9-0") == std::string::npos)
                draws.push_back(call);
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(effects.IsDistortionMapDrawn(), c.begun);
        // Every begin was ended: the screen is the target again.
        EXPECT_EQ(driver->getCurrentRenderTarget(), before);
        ExpectEverythingEmpty();
    }
    driver->setSecondaryScreenSize(0, 0);
    FrameNode::targetNames.clear();
    Application::s_planeReflection = false;
    Application::s_distortionMap = false;
}

// Counts the steps it is given.
class CountingAnimator : public zanith::scene::ISceneNodeAnimator
{
public:
    void animateNode(zanith::scene::ISceneNode*, std::uint32_t) override { ++steps; }
    boost::intrusive_ptr<zanith::scene::ISceneNodeAnimator> clone() override { return nullptr; }
    int steps = 0;
};

// The scene's time step, with and without a level: the frame time adds to
// the scene time; the timer request takes the engine timer's time and gives
// the nodes that register this frame a step of 0. A node is animated once a
// frame: by the engine's node step without a level (the engine's frame draws
// the scene), where the frame registers it with one.
TEST_F(RenderFrameTest, AnimateStepsTheSceneTimeAndEachNodeOnce)
{
    World world;
    world.m_sceneManager = scene.get();
    for (const bool level : {false, true}) {
        SCOPED_TRACE(level);
        scene->m_world = level ? &world : nullptr;
        const float start = scene->getTotalTime();
        scene->animate(16.0f, false);
        scene->animate(20.0f, false);
        EXPECT_EQ(scene->getTotalTime(), start + 36.0f);
        EXPECT_EQ(scene->getFrameDelta(), 20.0f);
        EXPECT_EQ(scene->m_frameDeltaMs, 20.0f);

        const float before = static_cast<float>(zanith::os::Timer::getTime());
        scene->animate(-123456.0f, false);
        const float after = static_cast<float>(zanith::os::Timer::getTime());
        EXPECT_EQ(scene->m_frameDeltaMs, 0.0f);
        EXPECT_GE(scene->getTotalTime(), before);
        EXPECT_LE(scene->getTotalTime(), after);

        const auto node = Node(level ? "animated in a level" : "animated");
        scene->getRootSceneNode()->addChild(node);
        const boost::intrusive_ptr<CountingAnimator> animator(new CountingAnimator());
        node->addAnimator(animator);
        scene->fill = [&] {
            if (level)
                scene->RegisterNodeAlways(node.get());
        };
        for (int frame = 0; frame < 3; ++frame) {
            scene->animate(16.0f, false);
            scene->RenderFrame(nullptr);
        }
        EXPECT_EQ(animator->steps, 3);
        node->remove();
    }
    scene->m_world = nullptr;
}

// While a level is set, each step takes the world's tone of the frame: its
// tone offset and gain as the tone minimum and maximum, its applied fog
// colour as the blend factors and its two applied levels as the near and
// far blends.
TEST_F(RenderFrameTest, AnimateTakesTheWorldsTone)
{
    World world;
    world.m_sceneManager = scene.get();
    const float a[3] = {0.1f, 0.2f, 0.3f}, b[3] = {0.9f, 0.8f, 0.7f}, f[3] = {0.5f, 0.25f, 1.0f};
    std::copy(a, a + 3, world.m_toneOffset);
    std::copy(b, b + 3, world.m_toneGain);
    std::copy(f, f + 3, world.m_appliedFogColour);
    world.m_appliedLevelA = 0.5f;
    world.m_appliedLevelB = 0.25f;

    // Without a level the values stay as they were.
    scene->animate(16.0f, false);
    EXPECT_EQ(scene->m_toneMin[0], 0.0f);
    EXPECT_EQ(scene->m_toneMax[0], 1.0f);

    scene->m_world = &world;
    scene->animate(16.0f, false);
    boost::intrusive_ptr<CustomSceneManager> expected(new CustomSceneManager(nullptr, nullptr));
    expected->ComputeToneValues(a, b, f, 0.5f, 0.25f);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(scene->m_toneNearOffset[c], expected->m_toneNearOffset[c]);
        EXPECT_EQ(scene->m_toneNearGain[c], expected->m_toneNearGain[c]);
        EXPECT_EQ(scene->m_toneFarOffset[c], expected->m_toneFarOffset[c]);
        EXPECT_EQ(scene->m_toneFarGain[c], expected->m_toneFarGain[c]);
        EXPECT_EQ(scene->m_toneMin[c], a[c]);
        EXPECT_EQ(scene->m_toneMax[c], b[c]);
    }
    // The near and far blends are not swapped.
    EXPECT_NE(scene->m_toneNearOffset[0], scene->m_toneFarOffset[0]);
    scene->m_world = nullptr;
}

TEST(ShadowProjectionTest, TransformedBoundsStartAtTheFirstPoint)
{
    CMatrix4 m;
    m.setTranslation({1, 2, 3});
    aabbox3df box(-100, -100, -100, 100, 100, 100);
    ComputeTransformedBounds(box, m, {{0, 0, 0}}, false);
    EXPECT_EQ(box.MinEdge, vector3df(1, 2, 3));
    EXPECT_EQ(box.MaxEdge, vector3df(1, 2, 3));
    ComputeTransformedBounds(box, m, {{4, 0, 0}, {-2, 5, 1}}, false);
    EXPECT_EQ(box.MinEdge, vector3df(-1, 2, 3));
    EXPECT_EQ(box.MaxEdge, vector3df(5, 7, 4));
    // With the divide: w = 2 everywhere halves the points.
    m[15] = 2.0f;
    ComputeTransformedBounds(box, m, {{4, 0, 0}, {-2, 6, 1}}, true);
    EXPECT_EQ(box.MinEdge, vector3df(-0.5f, 1, 1.5f));
    EXPECT_EQ(box.MaxEdge, vector3df(2.5f, 4, 2));
}

// Over random views, lights (the view's own direction among them) and
// casters (some behind the camera), the fitted projection is finite and puts
// every caster corner inside the clip volume, in front of the centre.
TEST(ShadowProjectionTest, FitIsFiniteAndHoldsEveryCaster)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto direction = [&] {
        vector3df v(unit(random), unit(random), unit(random));
        if (v.getLengthSQ() < 1e-4f)
            v = {0, -1, 0};
        return v.normalize();
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const vector3df position(unit(random) * 500, unit(random) * 100, unit(random) * 500);
        const vector3df view = direction();
        boost::intrusive_ptr<zanith::scene::CCameraSceneNode> camera(
            new zanith::scene::CCameraSceneNode(-1, position, position + view * 100.0f, false));
        camera->setNearValue(10.0f);
        camera->setFarValue(2750.0f);
        camera->updateAbsolutePosition();
        camera->updateViewAndFrustum();
        vector3df light = round % 10 == 0 ? view : round % 10 == 1 ? -view : direction();

        std::vector<vector3df> points;
        for (int caster = 0; caster < 1 + round % 4; ++caster) {
            const vector3df c = position + direction() * (50.0f + 400.0f * (unit(random) + 1.0f));
            const float s = 5.0f + 20.0f * (unit(random) + 1.0f);
            for (int i = 0; i < 8; ++i)
                points.push_back(c + vector3df((i & 1) ? s : -s, (i & 2) ? s : -s, (i & 4) ? s : -s));
        }
        CMatrix4 out;
        float nearDepth = 0, farDepth = 0;
        vector3df eye;
        CustomSceneManager::ComputeShadowProjection(camera.get(), light, points, 0.0f, out, nearDepth, farDepth,
                                                    eye);
        for (float e : out.M)
            ASSERT_TRUE(std::isfinite(e));
        ASSERT_TRUE(std::isfinite(nearDepth) && std::isfinite(farDepth));
        ASSERT_TRUE(std::isfinite(eye.X) && std::isfinite(eye.Y) && std::isfinite(eye.Z));
        EXPECT_LT(nearDepth, farDepth);
        // Every corner lies between the near and far depths, in front of
        // the projection centre (the image axes keep a margin in projected
        // units only, so they are not bounded here).
        for (const vector3df& p : points) {
            const float w = p.X * out[3] + p.Y * out[7] + p.Z * out[11] + out[15];
            ASSERT_GT(w, 0.0f);
            EXPECT_GE(w, nearDepth * (1.0f - 1e-4f)) << p.X << " " << p.Y << " " << p.Z;
            EXPECT_LE(w, farDepth * (1.0f + 1e-4f));
        }
    }
}

} // namespace renderframetest
