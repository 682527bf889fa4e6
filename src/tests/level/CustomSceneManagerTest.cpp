/*
 * Checks the level's scene manager: camera transitions, FOV switches, anchored cameras, culling
 * distances, screen projection and rays, model lookup, infra mode, debug shapes and clearing. Each
 * fixture test gets a new scene and driver, often sets the manager's members directly, runs one
 * step through animate or UpdateCamera, and reads the result back. Worlds, characters and rooms
 * are mostly locals of a test while the scene lives in the fixture, so tests detach them or call
 * clear before they return. Settings held in statics outlive a test and have to be put back. The
 * last two tests cover the drivers' pipeline answer and the matrix operations without the fixture.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "resources/FileManager.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "level/SPortalViewFrustum.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "render/SetupSceneNode.h"
#include "support/LevelKitCampaign.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitScene.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"
#include "world/World.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/CNullDriver.h"

namespace {

using zanith::core::CMatrix4;
using zanith::core::vector3df;
using zanith::scene::CCameraSceneNode;
using zanith::scene::ICameraSceneNode;
using CameraPtr = boost::intrusive_ptr<ICameraSceneNode>;

// Adds the camera under the scene's root and computes its absolute position at once, because the
// tests read that position without drawing a frame first. The FOV is set after construction, so a
// test can give each camera its own value to blend between.
CameraPtr MakeCamera(CustomSceneManager& scene, const vector3df& at, const vector3df& target, float fov = 1.0f)
{
    CameraPtr camera(new CCameraSceneNode(-1, at, target, false));
    scene.getRootSceneNode()->addChild(camera);
    camera->setFOV(fov);
    camera->updateAbsolutePosition();
    return camera;
}

// Gives the float's exact bit pattern, so that a test can tell neighbouring values apart. Copying
// the bytes avoids reading a float through an integer pointer, which C++ does not define.
std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class LevelSceneTest : public ::testing::Test
{
protected:
    // Runs after the fixture's members are built, so calls logged while the scene was being
    // constructed are dropped too.
    void SetUp() override { CallLog::Clear(); }
    void TearDown() override
    {
        // These are statics and would carry over into the next test. A far culling of -1 is the
        // value CullingAndClipDistances expects when no view distance applies.
        Application::s_viewDistance = 0;
        Gameplay::s_instance = nullptr;
        SPortalViewFrustum::s_farCulling = -1.0f;
    }

    gametest::LevelScene level;
    // Must stay declared after level: members are initialised in order of declaration, and this
    // reference is bound through level.
    CustomSceneManager& scene = *level.scene;
};

TEST_F(LevelSceneTest, ConstructionDefaults)
{
    EXPECT_TRUE(scene.m_transparentRemap);
    EXPECT_TRUE(scene.m_useSegmentGroups);
    EXPECT_EQ(scene.m_nearDistance, 10.0f);
    EXPECT_EQ(scene.m_farDistance, 100000.0f);
    EXPECT_EQ(scene.m_viewDirection, vector3df(0, 0, -1));
    EXPECT_EQ(scene.m_overlayFovFactor, 1.0f);
    // Progress 1 means finished. Both blends start there, so a new scene has no camera movement
    // under way.
    EXPECT_EQ(scene.m_transitionProgress, 1.0f);
    EXPECT_EQ(scene.m_fovBlendProgress, 1.0f);
    for (const zanith::core::plane3df& plane : scene.m_cameraPortalFrustum.planes) {
        EXPECT_EQ(plane.Normal, vector3df(0, 1, 0));
        EXPECT_EQ(plane.D, 0.0f);
    }
    // Gain 1, offset 0 and limits 0 to 1 together leave a colour within that range unchanged, for
    // near and far alike.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(scene.m_toneNearGain[c], 1.0f);
        EXPECT_EQ(scene.m_toneFarGain[c], 1.0f);
        EXPECT_EQ(scene.m_toneNearOffset[c], 0.0f);
        EXPECT_EQ(scene.m_toneFarOffset[c], 0.0f);
        EXPECT_EQ(scene.m_toneMin[c], 0.0f);
        EXPECT_EQ(scene.m_toneMax[c], 1.0f);
    }
    EXPECT_EQ(scene.m_levelModelFileId, -1);
    for (const GlobalParameterHandle& handle : scene.m_globalParameters) {
        // No manager together with the largest 16-bit id marks a handle that is not bound to a
        // parameter yet.
        EXPECT_EQ(handle.GetManager(), nullptr);
        EXPECT_EQ(handle.GetId(), 65535);
    }
    // Construction builds no node.
    EXPECT_TRUE(scene.getRootSceneNode()->getChildren().empty());
}

TEST_F(LevelSceneTest, SetupSceneBuildsTheCamerasAndTheAlwaysRenderNode)
{
    World world;
    // Has to come before SetupScene: the interpolated camera takes its near and far values during
    // setup, here the long range pair 2100 and 28000.
    scene.SetCullingDistances(true);
    scene.SetupScene(&world);
    EXPECT_EQ(scene.m_world, &world);

    ICameraSceneNode* interpolated = scene.m_interpolatedCamera.get();
    ASSERT_NE(interpolated, nullptr);
    EXPECT_STREQ(interpolated->getName(), "interpolated_cam");
    EXPECT_EQ(interpolated->getParent(), scene.getRootSceneNode());
    EXPECT_EQ(interpolated->getNearValue(), 2100.0f);
    EXPECT_EQ(interpolated->getFarValue(), 28000.0f);
    EXPECT_NE(SceneObject::UserData::Of(interpolated), nullptr);

    ICameraSceneNode* shadow = scene.m_shadowCamera.get();
    ASSERT_NE(shadow, nullptr);
    EXPECT_STREQ(shadow->getName(), "shadow_cam");
    EXPECT_EQ(shadow->getParent(), scene.getRootSceneNode());
    EXPECT_EQ(shadow->getUpVector(), vector3df(0, 1, 0));
    EXPECT_EQ(shadow->getAspectRatio(), 1.0f);
    // The shadow camera does not follow the culling distances chosen above; it keeps 10 and 100000
    // although the scene now uses 2100 and 28000.
    EXPECT_EQ(shadow->getNearValue(), 10.0f);
    EXPECT_EQ(shadow->getFarValue(), 100000.0f);
    EXPECT_TRUE(shadow->isOrthogonal());
    EXPECT_TRUE(shadow->getProjectionMatrix().isIdentity());

    // The auxiliary camera stays outside the scene graph: it has no parent and carries no game
    // data. It is also the one camera that clear leaves in place.
    ASSERT_NE(scene.m_auxCamera, nullptr);
    EXPECT_EQ(scene.m_auxCamera->getParent(), nullptr);
    EXPECT_EQ(SceneObject::UserData::Of(scene.m_auxCamera.get()), nullptr);
    // Setup creates cameras but activates none, so a caller has to choose one before it expects a
    // view.
    EXPECT_EQ(scene.getActiveCamera(), nullptr);
    // The expected pattern is one step below the float nearest to 0.8. EXPECT_FLOAT_EQ would
    // accept both values, so the bits are compared.
    EXPECT_EQ(Bits(scene.m_overlayFovFactor), 0x3F4CCCCCu);

    zanith::scene::ISceneNode* always = scene.GetAlwaysRenderNode();
    ASSERT_NE(always, nullptr);
    EXPECT_STREQ(always->getName(), "AlwaysRenderNode");
    EXPECT_EQ(always->getType(), zanith::scene::ESNT_EMPTY);
    EXPECT_EQ(always->getAutomaticCulling(0), 0u);
    EXPECT_TRUE(level.driver->isFeatureEnabled(4));
    // The world is a local and is destroyed before the fixture's scene. Clearing makes the scene
    // drop its pointer to it first.
    scene.clear();
}

// Transitions: the interpolated camera copies the active one and is shown
// while it moves; each step lerps position, target and FOV; completion makes
// the target active.
TEST_F(LevelSceneTest, CameraTransitionRunsToItsTarget)
{
    World world;
    scene.SetupScene(&world);
    CameraPtr from = MakeCamera(scene, {0, 0, 0}, {0, 0, 100}, 1.0f);
    CameraPtr to = MakeCamera(scene, {100, 0, 0}, {100, 0, 200}, 0.5f);
    scene.SetActiveCamera(from);
    // Without a transition the destination is simply the active camera. Once one starts, it names
    // the camera being moved to, while the active camera is the interpolated one.
    EXPECT_EQ(scene.GetDestinationCamera(), from);

    scene.StartCameraTransition(to.get(), 1000);
    ICameraSceneNode* interpolated = scene.m_interpolatedCamera.get();
    EXPECT_EQ(scene.getActiveCamera(), interpolated);
    EXPECT_EQ(scene.GetDestinationCamera(), to);
    // At progress 0 the interpolated camera already has the old camera's target and FOV, so the
    // picture does not jump when it takes over.
    EXPECT_EQ(interpolated->getTarget(), vector3df(0, 0, 100));
    EXPECT_EQ(interpolated->getFOV(), 1.0f);

    // 250 of 1000 ms is progress 0.25. X goes 0 + 0.25 x 100 = 25, the target's Z goes 100 + 0.25
    // x 100 = 125, and the FOV goes 1 - 0.25 x 0.5 = 0.875.
    scene.animate(250.0f, false);
    EXPECT_FLOAT_EQ(scene.m_transitionProgress, 0.25f);
    EXPECT_EQ(interpolated->getAbsolutePosition(), vector3df(25, 0, 0));
    EXPECT_EQ(interpolated->getTarget(), vector3df(25, 0, 125));
    EXPECT_FLOAT_EQ(interpolated->getFOV(), 0.875f);
    EXPECT_EQ(scene.getActiveCamera(), interpolated);

    // The steps add up to 250 + 750 = 1000 ms, exactly the length. Reaching it is enough to
    // finish; no further step is needed.
    scene.animate(750.0f, false);
    EXPECT_EQ(scene.getActiveCamera(), to.get());
    EXPECT_EQ(scene.m_transitionTo, nullptr);
    scene.clear();
}

// A transition or blend of 0 ms (or less) ends at the next step whatever
// its length, and never leaves a NaN progress behind.
TEST_F(LevelSceneTest, ZeroTimeBlendsEndAtTheNextStep)
{
    World world;
    scene.SetupScene(&world);
    CameraPtr from = MakeCamera(scene, {0, 0, 0}, {0, 0, 100});
    CameraPtr to = MakeCamera(scene, {100, 0, 0}, {100, 0, 100});
    // Dividing no elapsed time by a length of 0 would give NaN, and a NaN never compares as having
    // reached 1, so the blend would never end. The negative length covers a progress that would
    // run backwards.
    for (std::int32_t ms : {0, -5}) {
        scene.SetActiveCamera(from);
        scene.StartCameraTransition(to.get(), ms);
        scene.animate(0.0f, false);
        EXPECT_EQ(scene.getActiveCamera(), to.get()) << ms;
        EXPECT_EQ(scene.m_transitionTo, nullptr) << ms;
        EXPECT_FALSE(std::isnan(scene.m_transitionProgress)) << ms;

        // The same rule for the FOV blend. The end FOV of 0.3 must be reached exactly, hence the
        // plain equality below.
        scene.StartCameraSwitch(from.get(), ms, 0.3f);
        scene.animate(0.0f, false);
        EXPECT_EQ(scene.m_fovBlendProgress, 1.0f) << ms;
        EXPECT_EQ(from->getFOV(), 0.3f) << ms;
        // Puts the FOV back so that the second pass has to blend to 0.3 again instead of finding
        // it already there.
        from->setFOV(1.0f);
    }
    scene.clear();
}

// A switch makes its target active at once and blends its FOV from the old
// camera's; making another camera active ends every blend at once, while a
// transition target still set takes over at the next step.
TEST_F(LevelSceneTest, SwitchBlendsTheFovAndSetActiveCameraEndsBlends)
{
    World world;
    scene.SetupScene(&world);
    CameraPtr first = MakeCamera(scene, {0, 0, 0}, {0, 0, 100}, 1.0f);
    CameraPtr second = MakeCamera(scene, {0, 0, 0}, {0, 0, 100}, 0.2f);
    CameraPtr third = MakeCamera(scene, {0, 0, 0}, {0, 0, 100}, 0.7f);
    scene.SetActiveCamera(first);
    // The blend starts from the FOV of the camera being left, 1.0, and ends at the 0.5 passed in;
    // the 0.2 that the second camera had plays no part. After 50 of 100 ms that gives 1 - 0.5 x
    // 0.5 = 0.75.
    scene.StartCameraSwitch(second.get(), 100, 0.5f);
    EXPECT_EQ(scene.getActiveCamera(), second.get());
    EXPECT_EQ(scene.m_fovBlendFrom, 1.0f);
    scene.animate(50.0f, false);
    EXPECT_FLOAT_EQ(second->getFOV(), 0.75f);

    // A transition started during the blend snaps the FOV to the blend's end.
    scene.StartCameraTransition(third.get(), 1000);
    EXPECT_EQ(second->getFOV(), 0.5f);
    // Both progress values jump to 1, but the transition's target is kept. A maintainer who wants
    // to cancel a transition cannot rely on this call alone.
    scene.SetActiveCamera(first);
    EXPECT_EQ(scene.m_fovBlendProgress, 1.0f);
    EXPECT_EQ(scene.m_transitionProgress, 1.0f);
    EXPECT_EQ(scene.m_transitionTo, third.get());
    // 16 ms is far less than the 1000 ms asked for. The transition still completes, because its
    // progress was already set to 1.
    scene.animate(16.0f, false);
    EXPECT_EQ(scene.getActiveCamera(), third.get());
    EXPECT_EQ(scene.m_transitionTo, nullptr);

    CameraPtr copy = MakeCamera(scene, {5, 5, 5}, {0, 0, 0}, 0.9f);
    // The first argument is the camera written to and the second the one read. Position, target
    // and FOV are all replaced, so nothing of the copy's own (5, 5, 5) or 0.9 is left.
    CustomSceneManager::CopyCameraSettings(copy.get(), first.get());
    EXPECT_EQ(copy->getTarget(), vector3df(0, 0, 100));
    EXPECT_EQ(copy->getPosition(), vector3df(0, 0, 0));
    EXPECT_EQ(copy->getFOV(), 1.0f);
    scene.clear();
}

TEST_F(LevelSceneTest, UpdateCameraWithoutCameraChangesNothing)
{
    SceneRoom room{nullptr, nullptr};
    scene.SetCurrentRoom(&room);
    // An arbitrary marker: if UpdateCamera rebuilt the planes without a camera, the 7 would be
    // gone.
    scene.m_cameraPortalFrustum.planes[0].D = 7.0f;
    EXPECT_TRUE(scene.UpdateCamera().isIdentity());
    EXPECT_EQ(scene.GetCurrentRoom(), &room);
    EXPECT_EQ(scene.m_cameraPortalFrustum.planes[0].D, 7.0f);
    scene.SetCurrentRoom(nullptr);
}

// The frame's camera bookkeeping: registration, position cache, the near,
// left and right planes, the view direction, the last room kept, the world's
// render and the infra ambient light.
TEST_F(LevelSceneTest, UpdateCameraKeepsTheFramesCameraState)
{
    CameraPtr camera = MakeCamera(scene, {10, 20, 30}, {10, 20, 130});
    scene.SetActiveCamera(camera);
    SceneRoom room{nullptr, nullptr};
    // Setting the room and then null leaves it remembered as the last room only. With no rooms in
    // the scene to search, UpdateCamera has to fall back on it.
    scene.SetCurrentRoom(&room);
    scene.SetCurrentRoom(nullptr);

    const CMatrix4 m = scene.UpdateCamera();
    EXPECT_EQ(m.getTranslation(), vector3df(10, 20, 30));
    EXPECT_EQ(scene.getCameraPosition(), vector3df(10, 20, 30));
    const zanith::scene::SViewFrustum& frustum = camera->getViewFrustum();
    // The portal frustum uses its own plane order: near, left and right go to indices 0, 1 and 2,
    // whatever indices the camera's frustum gives them.
    EXPECT_EQ(scene.m_cameraPortalFrustum.planes[0], frustum.planes[zanith::scene::SViewFrustum::VF_NEAR_PLANE]);
    EXPECT_EQ(scene.m_cameraPortalFrustum.planes[1], frustum.planes[zanith::scene::SViewFrustum::VF_LEFT_PLANE]);
    EXPECT_EQ(scene.m_cameraPortalFrustum.planes[2], frustum.planes[zanith::scene::SViewFrustum::VF_RIGHT_PLANE]);
    // The camera looks from (10, 20, 30) to (10, 20, 130), which normalises to (0, 0, 1). The
    // direction held before, here still the constructor's (0, 0, -1), moves to the previous one.
    EXPECT_NEAR(scene.GetViewDirection().Z, 1.0f, 1e-5f);
    EXPECT_NEAR(scene.GetViewDirection().X, 0.0f, 1e-5f);
    EXPECT_EQ(scene.m_previousViewDirection, vector3df(0, 0, -1));
    EXPECT_EQ(scene.GetCurrentRoom(), &room); // no room found: the last one

    // An override places the camera; infra mode lights the scene with the
    // simulator's ambient value.
    scene.InitRendering();
    // The simulator is reached through the scene after InitRendering, so that call has to come
    // first.
    scene.m_irradianceSimulator->m_infraAmbient = 0.25f;
    scene.SetInfraMode(true);
    scene.m_cameraPositionOverride = {1, 2, 3};
    EXPECT_EQ(scene.UpdateCamera().getTranslation(), vector3df(1, 2, 3));
    // The override moves the camera node itself, not just the returned matrix.
    EXPECT_EQ(camera->getAbsolutePosition(), vector3df(1, 2, 3));
    EXPECT_EQ(scene.getAmbientLight().r, 0.25f);
    EXPECT_EQ(scene.getAmbientLight().a, 1.0f);
    // The scene remembers a room in two places, the current and the last one. Both have to be
    // reset before the local room goes away.
    scene.SetCurrentRoom(nullptr);
    scene.m_lastRoom = nullptr;
}

// The subtree refresh marks the children of a moved node and does not go
// below a node whose game data stops it.
TEST_F(LevelSceneTest, SubtreeRefreshStopsAtHiddenLevels)
{
    zanith::scene::ISceneNode::Ptr top(new zanith::scene::CEmptySceneNode(-1));
    zanith::scene::ISceneNode::Ptr hidden(new zanith::scene::CEmptySceneNode(-1));
    zanith::scene::ISceneNode::Ptr below(new zanith::scene::CEmptySceneNode(-1));
    scene.getRootSceneNode()->addChild(top);
    top->addChild(hidden);
    hidden->addChild(below);
    // Attaches the game data that the next line writes to. A node without this setup has none, and
    // Of returns null for it.
    SetupSceneNode(hidden.get());
    SceneObject::UserData::Of(hidden.get())->m_flags = CustomSceneManager::k_noSubtreeRefresh;
    // Settles the nodes after they were linked together, so that what the second refresh does
    // comes from the move alone.
    CustomSceneManager::UpdateSubtreeTransforms(top.get());
    top->setPosition({5, 0, 0});
    CustomSceneManager::UpdateSubtreeTransforms(top.get());
    EXPECT_EQ(top->getAbsolutePosition(), vector3df(5, 0, 0));
    // The stopped node is marked as out of date but not recomputed, and its child is not visited
    // at all. Had the refresh gone on, the child would be at (5, 0, 0).
    EXPECT_TRUE(hidden->getFlags() & zanith::scene::ESNF_ABSOLUTE_DIRTY);
    EXPECT_EQ(below->getAbsolutePosition(), vector3df(0, 0, 0));
}

// Blending back from the anchor: halfway between anchor and camera; then the
// anchored matrix is applied only while the anchor drives the camera.
TEST_F(LevelSceneTest, AnchoredCameraBlendsBackAndApplies)
{
    CameraPtr camera = MakeCamera(scene, {0, 0, 0}, {0, 0, 100});
    scene.SetActiveCamera(camera);
    zanith::scene::ISceneNode::Ptr anchor(new zanith::scene::CEmptySceneNode(-1));
    scene.getRootSceneNode()->addChild(anchor);
    anchor->setPosition({100, 0, 0});
    anchor->updateAbsolutePosition();
    scene.m_cameraAnchor = anchor.get();
    // With following off, progress runs from the anchor to the camera. At 0.5, between an anchor
    // at X 100 and a camera at 0, the result is 50.
    scene.m_followAnchor = false;
    scene.m_fovBlendProgress = 0.5f;
    scene.m_anchorOffsetLatched = true;
    const CMatrix4 m = scene.UpdateCamera();
    EXPECT_NEAR(m.getTranslation().X, 50.0f, 1e-4f);
    // Blending back also releases the stored offset, so the next time the anchor is followed it is
    // measured anew.
    EXPECT_FALSE(scene.m_anchorOffsetLatched);

    CMatrix4 placed;
    placed.setTranslation({7, 8, 9});
    scene.ApplyAnchoredCamera(placed);
    EXPECT_EQ(camera->getAbsolutePosition(), vector3df(7, 8, 9));
    // While the source camera supplies the frame's matrix, the anchored one must not be written
    // into the active camera, which therefore keeps (7, 8, 9).
    scene.m_useSourceCamera = true;
    placed.setTranslation({1, 1, 1});
    scene.ApplyAnchoredCamera(placed);
    EXPECT_EQ(camera->getAbsolutePosition(), vector3df(7, 8, 9));
    scene.m_useSourceCamera = false;

    // Following (progress 1): the offset is measured in the camera's axes and
    // latched only when the arms' count allows it.
    scene.m_fovBlendProgress = 1.0f;
    scene.m_followAnchor = true;
    World world;
    Character player(GameObject::kTypeCharacter, nullptr, nullptr, &world);
    FPArms arms(nullptr, nullptr, &world);
    player.fpArms = &arms;
    world.m_mainCharacter = &player;
    scene.m_world = &world;
    // The checks above moved the camera to (7, 8, 9). Back at the origin without rotation, its
    // axes are the world's, and the offset to the anchor is simply 100 along X.
    camera->setAbsoluteTransformation(CMatrix4());
    // A pending count above 0 on the arms holds the latch back; at 0 the same call sets it.
    arms.m_pendingCount = 1;
    scene.UpdateCamera();
    EXPECT_FALSE(scene.m_anchorOffsetLatched);
    arms.m_pendingCount = 0;
    camera->setAbsoluteTransformation(CMatrix4());
    const CMatrix4 followed = scene.UpdateCamera();
    EXPECT_TRUE(scene.m_anchorOffsetLatched);
    EXPECT_NEAR(scene.m_anchorOffset.X, 100.0f, 1e-3f);
    EXPECT_NEAR(followed.getTranslation().X, 100.0f, 1e-3f);
    // Locals are destroyed in reverse order, the arms before the player and the player before the
    // world. Clearing the links first keeps each of them, and the scene, from pointing at
    // something already destroyed.
    player.fpArms = nullptr;
    world.m_mainCharacter = nullptr;
    scene.m_world = nullptr;
    scene.m_cameraAnchor = nullptr;
}

// The frame's matrix comes from the source camera when asked; blending
// towards the anchor goes from the camera at progress 0 to the anchor at 1;
// a player switching weapon measures the offset without latching it.
TEST_F(LevelSceneTest, AnchoredCameraSourcesAndBlendTowards)
{
    CameraPtr camera = MakeCamera(scene, {0, 0, 0}, {0, 0, 100});
    CameraPtr source = MakeCamera(scene, {0, 50, 0}, {0, 50, 100});
    scene.SetActiveCamera(camera);
    // UpdateCamera then takes its matrix from this camera, at Y 50, although the active camera
    // stands at the origin.
    scene.m_transitionFrom = source.get();
    scene.m_useSourceCamera = true;
    EXPECT_EQ(scene.UpdateCamera().getTranslation(), vector3df(0, 50, 0));
    scene.m_useSourceCamera = false;

    zanith::scene::ISceneNode::Ptr anchor(new zanith::scene::CEmptySceneNode(-1));
    scene.getRootSceneNode()->addChild(anchor);
    CMatrix4 placed;
    // The anchor is turned as well as moved, so that the steps below check the blending of
    // rotation and of position together.
    placed.setRotationDegrees({0, 45, 0});
    placed.setTranslation({100, 0, 0});
    anchor->setAbsoluteTransformation(placed);
    scene.m_cameraAnchor = anchor.get();
    scene.m_followAnchor = true;
    struct Step
    {
        float progress;
        float x;
        float yaw;
    };
    // With following on, progress is the anchor's share: 0.25 gives 0.25 x 100 = 25 along X and
    // 0.25 x 45 = 11.25 degrees of yaw, and 0.75 gives 75 and 33.75.
    for (const Step& step : {Step{0.25f, 25.0f, 11.25f}, Step{0.75f, 75.0f, 33.75f}}) {
        // Puts the camera back at the origin so that both steps start from the same place and do
        // not build on each other.
        camera->setAbsoluteTransformation(CMatrix4());
        scene.m_fovBlendProgress = step.progress;
        const CMatrix4 m = scene.UpdateCamera();
        EXPECT_NEAR(m.getTranslation().X, step.x, 1e-3f) << step.progress;
        EXPECT_NEAR(m.getRotationDegrees().Y, step.yaw, 1e-2f) << step.progress;
    }

    World world;
    Character player(GameObject::kTypeCharacter, nullptr, nullptr, &world);
    world.m_mainCharacter = &player;
    scene.m_world = &world;
    player.pendingAction = 1; // switching weapon
    scene.m_fovBlendProgress = 1.0f;
    camera->setAbsoluteTransformation(CMatrix4());
    scene.UpdateCamera();
    EXPECT_FALSE(scene.m_anchorOffsetLatched);
    // The offset is up to date even though it is not latched: measuring and latching are separate,
    // and a pending action blocks only the latter.
    EXPECT_NEAR(scene.m_anchorOffset.X, 100.0f, 1e-3f);
    world.m_mainCharacter = nullptr;
    scene.m_world = nullptr;
    scene.m_cameraAnchor = nullptr;
    scene.m_transitionFrom = nullptr;
}

TEST_F(LevelSceneTest, CullingAndClipDistances)
{
    // One combination of inputs with the three distances it must give. A chapter of -1 means that
    // no Gameplay instance exists at all, and a far culling of -1 that no limit is set.
    struct Case
    {
        bool longRange;
        std::int32_t viewDistance;
        std::int32_t chapter;
        float nearDistance, farDistance, farCulling;
    };
    // Long range wins over the view distance, so 5000 is ignored in the first case. In short range
    // a view distance other than 0 becomes both the far and the culling distance. Chapter index 2
    // raises the near distance from 10 to 15, while index 1 leaves it.
    const Case cases[] = {
        {true, 5000, -1, 2100, 28000, -1},     {false, 0, -1, 10, 100000, -1}, {false, 5000, -1, 10, 5000, 5000},
        {false, 0, 2, 15, 100000, -1},         {false, 0, 1, 10, 100000, -1},
    };
    Gameplay gameplay;
    for (const Case& c : cases) {
        Application::s_viewDistance = c.viewDistance;
        Gameplay::s_instance = c.chapter >= 0 ? &gameplay : nullptr;
        // The chapter is not set directly. World 3 is put into the chapter under test and made the
        // current world, so the chapter has to be found through it. A new campaign for each case
        // keeps world 3 out of the earlier chapter.
        std::vector<gametest::CampaignChapter> campaign(3);
        if (c.chapter >= 0)
            campaign[static_cast<std::size_t>(c.chapter)].worlds = {3};
        gameplay.SetCampaign(gametest::MakeStory(campaign));
        gameplay.m_currentWorldId = 3;
        scene.SetCullingDistances(c.longRange);
        EXPECT_EQ(scene.m_nearDistance, c.nearDistance) << c.viewDistance << " " << c.chapter;
        EXPECT_EQ(scene.m_farDistance, c.farDistance) << c.viewDistance << " " << c.chapter;
        EXPECT_EQ(SPortalViewFrustum::s_farCulling, c.farCulling) << c.viewDistance << " " << c.chapter;
    }
    Gameplay::s_instance = nullptr;

    // Clip distances go to the interpolated, active and first-person cameras.
    World world;
    // No view distance, so the 4000 passed below reaches the cameras unchanged.
    Application::s_viewDistance = 0;
    scene.SetupScene(&world);
    CameraPtr active = MakeCamera(scene, {0, 0, 0}, {0, 0, 1});
    CameraPtr firstPerson = MakeCamera(scene, {0, 0, 0}, {0, 0, 1});
    scene.SetActiveCamera(active);
    Character player(GameObject::kTypeCharacter, nullptr, nullptr, &world);
    FPArms arms(nullptr, nullptr, &world);
    arms.camera = firstPerson.get();
    player.fpArms = &arms;
    world.m_mainCharacter = &player;
    scene.SetClipDistances(3, 4000);
    for (ICameraSceneNode* camera : {scene.m_interpolatedCamera.get(), active.get(), firstPerson.get()}) {
        EXPECT_EQ(camera->getNearValue(), 3.0f);
        EXPECT_EQ(camera->getFarValue(), 4000.0f);
    }
    // The view distance takes the place of the far value asked for: 900 instead of 4000. It also
    // becomes the portal culling distance, which the call before did not need.
    Application::s_viewDistance = 900;
    scene.SetClipDistances(3, 4000);
    EXPECT_EQ(active->getFarValue(), 900.0f);
    EXPECT_EQ(SPortalViewFrustum::s_farCulling, 900.0f);
    player.fpArms = nullptr;
    world.m_mainCharacter = nullptr;
    scene.clear();
}

TEST_F(LevelSceneTest, LodDistanceAndScreenProjection)
{
    EXPECT_EQ(scene.GetLodDistanceSq({0, 0, 10}), -1.0f);
    // Marker values. A failed projection must return false without writing to the caller's array.
    float untouched[2] = {-7, -7};
    EXPECT_FALSE(scene.ProjectToScreen({0, 0, 10}, untouched, false));

    CameraPtr camera = MakeCamera(scene, {0, 0, 0}, {0, 0, 100}, 0.5f);
    scene.SetActiveCamera(camera);
    // Registers the camera by hand, as no frame is drawn here to bring its view up to date before
    // the projections use it.
    camera->onRegisterSceneNode(0);
    // zoom = clamp(1 - (1 - 0.5) x 1.2) = 0.4.
    EXPECT_FLOAT_EQ(scene.GetLodDistanceSq({0, 0, 10}), 40.0f);
    // A point behind the camera gets the same -1 as a scene without a camera, so callers must
    // treat a negative value as no distance.
    EXPECT_EQ(scene.GetLodDistanceSq({0, 0, -10}), -1.0f);

    float out[2] = {};
    // A point on the camera's axis lands in the middle of the 640 x 480 screen, at any depth in
    // front.
    ASSERT_TRUE(scene.ProjectToScreen({0, 0, 50}, out, false));
    EXPECT_EQ(out[0], 320.0f);
    EXPECT_EQ(out[1], 240.0f);
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_TRUE(scene.ProjectToScreen({0, 0, 50}, x, y));
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    float behind[2] = {-7, -7};
    EXPECT_FALSE(scene.ProjectToScreen({0, 0, -50}, behind, false));
    EXPECT_EQ(behind[0], -7.0f);
    // This form has no success flag and reports failure as (-1, -1), unlike the array form, which
    // leaves its output alone.
    EXPECT_EQ(scene.ProjectToScreenF({0, 0, -50}, false), zanith::core::vector2df(-1, -1));
    EXPECT_EQ(scene.ProjectToScreenF({0, 0, 50}, false), zanith::core::vector2df(320, 240));

    Application::s_screenOverride = true;
    Application::s_screenOverrideSize[0] = 100;
    Application::s_screenOverrideSize[1] = 50;
    // The last argument asks for the override size, so the centre is 100 / 2 = 50 and 50 / 2 = 25.
    ASSERT_TRUE(scene.ProjectToScreen({0, 0, 50}, out, true));
    EXPECT_EQ(out[0], 50.0f);
    EXPECT_EQ(out[1], 25.0f);
    // This switch is a static that TearDown does not reset, so the test has to do it.
    Application::s_screenOverride = false;
}

TEST_F(LevelSceneTest, SmallServices)
{
    // The texture cache: nothing for -1, one entry per id however often.
    scene.PreloadTexture(-1);
    EXPECT_TRUE(scene.m_textureCache.empty());
    scene.PreloadTexture(12);
    scene.PreloadTexture(12);
    EXPECT_EQ(scene.m_textureCache.size(), 1u);

    // Three outcomes: an empty name without a room, "unnamed" for a room that has no node, and
    // otherwise the node's own name. No caller gets a null string.
    EXPECT_STREQ(scene.GetCurrentRoomName(), "");
    SceneRoom room{nullptr, nullptr};
    scene.SetCurrentRoom(&room);
    EXPECT_STREQ(scene.GetCurrentRoomName(), "unnamed");
    room.m_node = new zanith::scene::CEmptySceneNode(-1);
    room.m_node->setName("room_hall");
    EXPECT_STREQ(scene.GetCurrentRoomName(), "room_hall");
    scene.SetCurrentRoom(nullptr);
    scene.m_lastRoom = nullptr;

    // The first stamp is 1, which leaves 0 free to mean never visited.
    EXPECT_EQ(scene.NextVisitStamp(), 1u);
    EXPECT_EQ(scene.NextVisitStamp(), 2u);

    // Emitters are particle emitter nodes with a system, listed once.
    zanith::scene::ISceneNode::Ptr plain(new zanith::scene::CEmptySceneNode(-1));
    scene.RegisterEmitterNode(plain.get());
    EXPECT_TRUE(scene.m_emitterNodes.empty());
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    boost::intrusive_ptr<zanith::collada::CParticleSystemEmitterSceneNode> empty(
        new zanith::collada::CParticleSystemEmitterSceneNode(database, {}, {}, nullptr));
    boost::intrusive_ptr<zanith::collada::CParticleSystemEmitterSceneNode> emitter(
        new zanith::collada::CParticleSystemEmitterSceneNode(database, {}, {}, nullptr));
    emitter->setParticleSystem(zanith::collada::ps::CParticleSystemManager::getInstance().createParticleSystem());
    // An emitter node without a particle system is ignored just like a plain node, and adding the
    // same emitter twice leaves one entry.
    scene.RegisterEmitterNode(empty.get());
    scene.RegisterEmitterNode(emitter.get());
    scene.RegisterEmitterNode(emitter.get());
    EXPECT_EQ(scene.m_emitterNodes, std::vector<zanith::scene::ISceneNode*>{emitter.get()});
    scene.UnregisterEmitterNode(emitter.get());
    EXPECT_TRUE(scene.m_emitterNodes.empty());

    // The batch node's word and model id; a node without a model root has none.
    EXPECT_EQ(scene.GetBatchNodeWord(), 0u);
    // Until a batch node is set, its word reads as 0 and nothing is dereferenced.
    scene.m_batchNode = new zanith::scene::CEmptySceneNode(-1);
    SetupSceneNode(scene.m_batchNode.get());
    scene.FlagBatchNode();
    EXPECT_EQ(scene.GetBatchNodeWord(), 8u);
    scene.m_levelModelFileId = 44;
    // The batch node has no model root above it, yet it answers with the level model's id. The
    // plain node, in the same position otherwise, gives -1.
    EXPECT_EQ(scene.GetNodeModelFileId(scene.m_batchNode.get()), 44);
    EXPECT_EQ(scene.GetNodeModelFileId(plain.get()), -1);
    scene.clear();
}

// A model root of a scene database (type "daer").
class ModelRoot : public zanith::scene::CEmptySceneNode
{
public:
    explicit ModelRoot(const char* name) : CEmptySceneNode(-1) { setName(name); }
    // Only the reported type differs from an empty node. It is what lets the lookup recognise this
    // node as a model root.
    std::uint32_t getType() const override { return zanith::scene::makeTypeCode('d', 'a', 'e', 'r'); }
};

// A node's model file: its model root's name up to "_max" (else "_bsdb")
// becomes "<start>_bsdb", normalised and looked up; the level model stands
// for the world's dynamic map.
// A scene without a camera has no screen ray and leaves the caller's points
// as they were: a shot that asked for one keeps its muzzle as its start.
TEST_F(LevelSceneTest, NoScreenRayLeavesThePointsAsGiven)
{
    // Distinct values in every component, so that a reset to zero or a swap of the two points
    // would show.
    zanith::core::vector3df start(597.0f, 133.0f, 520.0f);
    zanith::core::vector3df end(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(scene.GetRayFromScreen(640.0f, 360.0f, start, end));
    EXPECT_EQ(zanith::core::vector3df(597.0f, 133.0f, 520.0f), start);
    EXPECT_EQ(zanith::core::vector3df(1.0f, 2.0f, 3.0f), end);
}

// The direction from the camera through a point of its clip space (x and y
// from -1 to 1, y up) on the far plane: the point carried back through the
// inverse of the projection and the view.
vector3df UnprojectedDirection(ICameraSceneNode& camera, float x, float y)
{
    // Projection times view carries a world point into clip space; its inverse leads back. The
    // camera's view matrix must be up to date before this is called.
    CMatrix4 clip;
    clip.setbyproduct(camera.getProjectionMatrix(), camera.getViewMatrix());
    CMatrix4 back;
    EXPECT_TRUE(clip.getInverse(back));
    const float* m = back.M;
    // These are the terms of the inverse applied to (x, y, 1, 1). As z is 1 on the far plane,
    // elements 8 to 11 are added without a factor.
    const float w = x * m[3] + y * m[7] + m[11] + m[15];
    const vector3df far(x * m[0] + y * m[4] + m[8] + m[12], x * m[1] + y * m[5] + m[9] + m[13],
                        x * m[2] + y * m[6] + m[10] + m[14]);
    // The point is homogeneous, so it has to be divided by w before the camera's position is taken
    // away; the other order would give a wrong direction.
    return (far / w - camera.getAbsolutePosition()).normalize();
}

// The ray through a screen point runs from the active camera along the view
// that shows the point there: the screen's centre along the camera's
// forward direction, its corners along the view frustum's edges.
TEST_F(LevelSceneTest, TheScreenRayRunsFromTheActiveCameraThroughThePoint)
{
    // A camera away from the origin and looking along no axis, so that a mixed-up sign or axis
    // cannot cancel out.
    const vector3df at(120.0f, 40.0f, -60.0f);
    const CameraPtr camera = MakeCamera(scene, at, at + vector3df(300.0f, -50.0f, 400.0f), 0.9f);
    auto* node = static_cast<CCameraSceneNode*>(camera.get());
    // Has to match the 640 x 480 screen. With another ratio the screen's corners would not lie on
    // the frustum's edges.
    node->setAspectRatio(640.0f / 480.0f);
    // The view the frame's drawing keeps up to date.
    node->updateViewAndFrustum();
    scene.setActiveCamera(camera);

    // Clip X is x / 320 - 1 and clip Y is 1 - y / 240, because screen Y runs down and clip Y up.
    // The point (480, 120) gives 0.5 and 0.5.
    struct Case
    {
        float x, y;         // on the 640 x 480 screen, from the top left
        float clipX, clipY; // the same point in clip space
    };
    for (const Case& c : {Case{320, 240, 0, 0}, Case{0, 0, -1, 1}, Case{640, 0, 1, 1}, Case{0, 480, -1, -1},
                          Case{640, 480, 1, -1}, Case{480, 120, 0.5f, 0.5f}}) {
        vector3df start;
        vector3df end;
        ASSERT_TRUE(scene.GetRayFromScreen(c.x, c.y, start, end)) << c.x << ", " << c.y;
        // The ray starts at the camera itself, not on the near plane.
        EXPECT_LT(start.getDistanceFrom(at), 0.01f) << c.x << ", " << c.y;
        // Out to the far plane.
        EXPECT_GT(end.getDistanceFrom(start), camera->getFarValue() * 0.99f);
        const vector3df along = (end - start).normalize();
        // The centre is compared with the camera's own target, which does not depend on the
        // matrices that the other points are checked with.
        const vector3df expected = c.clipX == 0.0f && c.clipY == 0.0f
                                       ? (camera->getTarget() - at).normalize()
                                       : UnprojectedDirection(*camera, c.clipX, c.clipY);
        // For unit vectors this allows an angle of about a quarter of a degree.
        EXPECT_GT(along.dotProduct(expected), 0.99999f)
            << c.x << ", " << c.y << ": " << along.X << " " << along.Y << " " << along.Z << " against "
            << expected.X << " " << expected.Y << " " << expected.Z;
    }
    scene.setActiveCamera(nullptr);
    camera->remove();
}

TEST_F(LevelSceneTest, NodeModelFileIds)
{
    FileManager files;
    // The expected ids in this test are positions in this list: crate 0, level 1, dynamic 2.
    const gametest::Bytes index = gametest::BuildResArray(
        {{"data/a.bsdb", "crate_bsdb"}, {"data/b.bsdb", "level_bsdb"}, {"data/c.bsdb", "dynamic_bsdb"}});
    ASSERT_TRUE(files.Load(index.data(), static_cast<std::int32_t>(index.size())));
    // The lookup goes through this global pointer, which must be reset at the end because files is
    // a local.
    FileManager::s_mgr = &files;
    struct Case
    {
        const char* rootName;
        std::int32_t id;
    };
    // "Crate_max_v2" is cut to "Crate", becomes "crate_bsdb" and finds 0. "Crate.max" and "crate"
    // contain neither marker, so they give -1. "barrel_max" is cut properly, but "barrel_bsdb" is
    // not in the index.
    const Case cases[] = {{"Crate_max_v2", 0}, {"crate_bsdb_old", 0}, {"Crate.max", -1},
                          {"crate", -1},       {"barrel_max", -1},    {"Level_max", 1}};
    for (const Case& c : cases) {
        zanith::scene::ISceneNode::Ptr root(new ModelRoot(c.rootName));
        zanith::scene::ISceneNode::Ptr child(new zanith::scene::CEmptySceneNode(-1));
        // The question is asked of the child, so the lookup has to climb to the parent to find the
        // model root.
        root->addChild(child);
        EXPECT_EQ(scene.GetNodeModelFileId(child.get()), c.id) << c.rootName;
    }
    World world;
    SceneObject dynamicMap;
    dynamicMap.m_modelId = 2;
    world.m_dynamicModel = &dynamicMap;
    scene.m_world = &world;
    // The name still resolves to 1, but as that is now the level model's id, the answer is the
    // model id of the dynamic map, 2. Before this, with no level model set, the same name gave 1.
    scene.m_levelModelFileId = 1;
    zanith::scene::ISceneNode::Ptr level(new ModelRoot("level_max"));
    EXPECT_EQ(scene.GetNodeModelFileId(level.get()), 2);
    world.m_dynamicModel = nullptr;
    scene.m_world = nullptr;
    FileManager::s_mgr = nullptr;
}

TEST_F(LevelSceneTest, InfraModeSwitchesTheWorldsViews)
{
    World world;
    // Turned on beforehand, so that both its switching off and its return can be seen.
    world.m_sunGlowEnabled = true;
    // The decoration's root shows one switchable material, lit.
    gametest::MaterialKit materials;
    SceneObject decoration;
    auto* lit = new gametest::MaterialNode("", zanith::collada::ESNT_DAE_MESH);
    // The material starts on technique 0 and has 2 as its other one; infra mode moves it to 2 and
    // leaving the mode brings back 0.
    lit->materials.push_back(materials.MakeSwitchable("decoration", 2));
    decoration.m_rootNode = lit;
    world.m_levelDecoration = &decoration;
    scene.m_world = &world;
    // Infra mode switches the simulator to flat lighting, so the simulator has to exist first.
    scene.InitRendering();
    scene.SetInfraMode(true);
    EXPECT_EQ(lit->materials[0]->getTechnique(), 2);
    EXPECT_TRUE(scene.m_infraMode);
    EXPECT_TRUE(scene.m_irradianceSimulator->IsFlatLighting());
    EXPECT_FALSE(world.m_sunGlowEnabled);
    scene.SetInfraMode(false);
    EXPECT_TRUE(world.m_sunGlowEnabled);
    EXPECT_EQ(lit->materials[0]->getTechnique(), 0);
    // A model marked as unlit is left alone.
    decoration.SetLighting(false);
    scene.SetInfraMode(true);
    EXPECT_EQ(lit->materials[0]->getTechnique(), 0);
    world.m_levelDecoration = nullptr;
    scene.m_world = nullptr;
}

TEST_F(LevelSceneTest, DebugShapesAreEncodedCappedDrawnAndFreed)
{
    scene.AddDebugBox({1, 2, 3, 4, 5, 6}, 0xFF102030);
    scene.AddDebugCorners({1, 2, 3, 4, 5, 6}, 0xFF102030);
    scene.AddDebugLine({1, 2, 3}, {4, 5, 6}, 0xFF00FF00);
    scene.AddDebugCross({10, 20, 30}, 0xFF0000FF);
    // Four calls give five shapes, because a cross is stored as two lines.
    ASSERT_EQ(scene.m_debugShapes.size(), 5u);
    // Twelve floats hold both kinds of shape: a box in the first six, a line's two ends in the
    // last six. A box keeps the default ends 0 and 1, and a line keeps an inverted box whose
    // minimum is above its maximum, which marks it as empty.
    const float box[12] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 1, 1};
    const float line[12] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(scene.m_debugShapes[0].kind, 0u);
    EXPECT_EQ(scene.m_debugShapes[1].kind, 1u);
    EXPECT_EQ(scene.m_debugShapes[2].kind, 2u);
    EXPECT_EQ(0, std::memcmp(scene.m_debugShapes[0].values, box, sizeof box));
    EXPECT_EQ(0, std::memcmp(scene.m_debugShapes[1].values, box, sizeof box));
    EXPECT_EQ(0, std::memcmp(scene.m_debugShapes[2].values, line, sizeof line));
    // Index 0 is the line added before; the cross follows as 1 and 2. Its arms reach 5 units each
    // way along X and Y, from 10 - 5 = 5 to 10 + 5 = 15 in X. There is no arm along Z.
    const std::vector<gametest::DebugLine> cross = gametest::DebugLines(scene);
    EXPECT_EQ(cross[1].from, vector3df(5, 20, 30));
    EXPECT_EQ(cross[1].to, vector3df(15, 20, 30));
    EXPECT_EQ(cross[2].from, vector3df(10, 15, 30));
    EXPECT_EQ(cross[2].to, vector3df(10, 25, 30));

    scene.AddDebugRect2D(1, 2, 3, 4, 0xFFFFFFFF);
    scene.AddDebugLine2D(5, 6, 7, 8, 0xFFFFFFFF);
    // A 2D rectangle fills X and Y only and leaves the depth of its box inverted. The 2D line gets
    // depth 0 at its first end and 1 at its second.
    const float rect[12] = {1, 2, FLT_MAX, 3, 4, -FLT_MAX, 0, 0, 0, 1, 1, 1};
    const float line2d[12] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, 5, 6, 0, 7, 8, 1};
    EXPECT_EQ(0, std::memcmp(scene.m_debugShapes2D[0].values, rect, sizeof rect));
    EXPECT_EQ(0, std::memcmp(scene.m_debugShapes2D[1].values, line2d, sizeof line2d));

    // Drawing sets the normal depth range (marking the state only when it
    // changes), the identity world transformation, and frees the lists.
    level.driver->clearOutputStateDirty();
    // The range already has the values that drawing will set, so the state must still be clean
    // afterwards.
    level.driver->getOutputState().DepthRangeNear = RANGE_NORMAL_NEAR;
    level.driver->getOutputState().DepthRangeFar = RANGE_NORMAL_FAR;
    scene.DrawDebugShapes();
    EXPECT_FALSE(level.driver->isOutputStateDirty());
    EXPECT_TRUE(scene.m_debugShapes.empty());
    // A capacity of 0 shows that the memory was given back; clearing the vector alone would keep
    // it.
    EXPECT_EQ(scene.m_debugShapes.capacity(), 0u);
    scene.AddDebugBox({1, 2, 3, 4, 5, 6}, 0xFF102030);
    // Now one end of the range differs from the normal one, so drawing has to write it and mark
    // the state.
    level.driver->getOutputState().DepthRangeFar = 1.0f;
    scene.DrawDebugShapes();
    EXPECT_TRUE(level.driver->isOutputStateDirty());
    EXPECT_EQ(level.driver->getOutputState().DepthRangeFar, RANGE_NORMAL_FAR);
    EXPECT_TRUE(level.driver->getTransform(zanith::video::ETS_WORLD).isIdentity());

    // Enabled first, so that the check below proves that drawing in 2D turns it off.
    level.driver->setFeatureEnabled(2, true);
    scene.DrawDebugShapes2D();
    EXPECT_TRUE(scene.m_debugShapes2D.empty());
    EXPECT_FALSE(level.driver->isFeatureEnabled(2));

    // A frame that never draws stops growing at the cap, with one log line.
    gametest::LogFilterScope filters{true, 0};
    gametest::ConsoleCapture console;
    // Ten lines more than the cap of 65536: all ten are dropped, and the equal first and last
    // positions of the text show that it was logged once, not ten times.
    for (std::size_t i = 0; i < CustomSceneManager::k_maxDebugShapes + 10; ++i)
        scene.AddDebugLine({0, 0, 0}, {1, 1, 1}, 0);
    EXPECT_EQ(scene.m_debugShapes.size(), CustomSceneManager::k_maxDebugShapes);
    const std::string printed = console.Take();
    const std::string text = "debug shapes beyond 65536 in a frame are dropped";
    EXPECT_NE(printed.find(text), std::string::npos);
    EXPECT_EQ(printed.find(text), printed.rfind(text));
    scene.m_debugShapes.clear();
}

// Clear drops the level and keeps what lives as long as the scene manager;
// twice in a row is harmless.
TEST_F(LevelSceneTest, ClearKeepsWhatOutlivesTheLevel)
{
    World world;
    scene.InitRendering();
    scene.SetupScene(&world);
    // A light and flat lighting are set first, so that the checks at the end can show clear
    // removing them from a simulator that itself stays.
    scene.m_irradianceSimulator->AddLight(zanith::core::vector3df(1, 2, 3), zanith::core::vector3df(1, 1, 1));
    scene.m_irradianceSimulator->SetFlatLighting(true);
    scene.m_rooms.push_back(new SceneRoom(nullptr, nullptr));
    scene.SetCurrentRoom(scene.m_rooms[0]);
    scene.PreloadTexture(3);
    scene.AddDebugLine({0, 0, 0}, {1, 1, 1}, 0);
    CameraPtr camera = MakeCamera(scene, {0, 0, 0}, {0, 0, 1});
    scene.SetActiveCamera(camera);
    scene.m_levelModelFileId = 9;
    // Kept for comparing addresses: the camera must be the very same object afterwards, not a new
    // one built by clear.
    ICameraSceneNode* aux = scene.m_auxCamera.get();

    scene.clear();
    scene.clear();
    EXPECT_EQ(scene.m_world, nullptr);
    EXPECT_EQ(scene.getActiveCamera(), nullptr);
    EXPECT_EQ(scene.m_interpolatedCamera, nullptr);
    EXPECT_EQ(scene.m_shadowCamera, nullptr);
    EXPECT_EQ(scene.GetAlwaysRenderNode(), nullptr);
    EXPECT_TRUE(scene.GetRooms().empty());
    EXPECT_EQ(scene.GetCurrentRoom(), nullptr);
    EXPECT_TRUE(scene.m_textureCache.empty());
    EXPECT_EQ(scene.m_levelModelFileId, -1);
    EXPECT_TRUE(scene.getRootSceneNode()->getChildren().empty());
    EXPECT_EQ(scene.m_auxCamera.get(), aux);
    // Debug shapes are not part of the level. The one line queued before clear is still waiting to
    // be drawn.
    EXPECT_EQ(scene.m_debugShapes.size(), 1u);
    EXPECT_NE(scene.m_normalCubeTexture, nullptr);
    EXPECT_NE(scene.m_irradianceSimulator, nullptr);
    EXPECT_NE(scene.m_globalParameters[0].GetManager(), nullptr);
    // The simulator outlives the level; its lights and flat lighting do not.
    EXPECT_EQ(scene.m_irradianceSimulator->GetLightCount(), 0u);
    EXPECT_FALSE(scene.m_irradianceSimulator->IsFlatLighting());
}

TEST(LevelDriver, ProgrammablePipelineAnswer)
{
    boost::intrusive_ptr<zanith::video::CNullDriver> null(new zanith::video::CNullDriver(static_cast<zanith::IDevice*>(nullptr)));
    EXPECT_FALSE(null->hasProgrammablePipeline());
    EXPECT_EQ(null->getCapabilities(), 0u);
    gametest::LevelSceneDriver recording;
    EXPECT_FALSE(recording.hasProgrammablePipeline());
    // This driver answers from a field, so a test can switch between both kinds of pipeline
    // without a real device.
    recording.programmable = true;
    EXPECT_TRUE(recording.hasProgrammablePipeline());
    EXPECT_EQ(recording.getSecondaryScreenWidth(), 0u);
    EXPECT_EQ(recording.getSecondaryScreenHeight(), 0u);
    recording.setSecondaryScreenSize(800, 600);
    EXPECT_EQ(recording.getSecondaryScreenWidth(), 800u);
    EXPECT_EQ(recording.getSecondaryScreenHeight(), 600u);
    EXPECT_FALSE(zanith::video::g_isLGP920);
}

// The matrix operations the camera placement uses.
TEST(LevelMatrix, RotationDegreesRoundTrip)
{
    EXPECT_EQ(CMatrix4().getRotationDegrees(), vector3df(0, 0, 0));
    CMatrix4 turned;
    turned.setRotationDegrees({0, -90, 0});
    const vector3df angles = turned.getRotationDegrees();
    EXPECT_NEAR(angles.X, 0.0f, 1e-3f);
    // Angles come back in the range from 0 up to 360, so -90 is read as 270. Code that compares
    // angles has to allow for that.
    EXPECT_NEAR(angles.Y, 270.0f, 1e-3f);
    EXPECT_NEAR(angles.Z, 0.0f, 1e-3f);
    // Different angle triples can describe the same rotation, so the test compares the matrices
    // built from them and not the angles.
    const vector3df table[] = {{10, 20, 30}, {350, 80, 5}, {0, 0, 359}, {45, 300, 120}, {180, 10, 90}};
    for (const vector3df& r : table) {
        CMatrix4 m;
        m.setRotationDegrees(r);
        CMatrix4 again;
        again.setRotationDegrees(m.getRotationDegrees());
        EXPECT_TRUE(again.equals(m, 1e-4f)) << r.X << " " << r.Y << " " << r.Z;
    }
    // Construction modes and copy.
    CMatrix4 zero(CMatrix4::EM4CONST_ZERO);
    for (float v : zero.M)
        EXPECT_EQ(v, 0.0f);
    // A mode value of 3 must still give a usable matrix, the identity.
    EXPECT_TRUE(CMatrix4(static_cast<CMatrix4::EConstructor>(3)).isIdentity());
    // Starts as all zeros, so that elements which copy failed to write would differ from the
    // turned matrix.
    CMatrix4 copied(CMatrix4::EM4CONST_ZERO);
    copied.copy(turned);
    EXPECT_EQ(copied, turned);
    CMatrix4 a;
    a.setTranslation({1, 2, 3});
    CMatrix4 b;
    b.setRotationDegrees({0, 90, 0});
    // The sum runs over rows of b and columns of a, so a * b applies b first: here a point is
    // turned and then moved. Swapping the factors would turn the translation as well.
    const CMatrix4 product = a * b;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            float sum = 0;
            for (int j = 0; j < 4; ++j)
                sum += b[4 * i + j] * a[4 * j + k];
            EXPECT_FLOAT_EQ(product[4 * i + k], sum);
        }
}

} // namespace
