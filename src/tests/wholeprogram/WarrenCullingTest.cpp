// The warren's rooms as the level scene culls them: the 50-room grid the
// content tool makes from assets/game/levels/warren.txt started headless
// from the command line, its level scene submitted once from a few views
// with portal culling and once with every room registered. Each submission
// sends the triangles of exactly the rooms it registered (their batch
// segments), and the culled one registers the rooms the portal walk reached,
// far fewer than all 50.

#include "HeadlessRun.h"

#include "level/CustomSceneManager.h"
#include "level/SceneRoom.h"
#include "render/BatchSegmentGroup.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/os/Timer.h"
#include "zanith/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kSettleFrames = 10;
constexpr std::size_t kWarrenRooms = 50;

struct View
{
    vector3df eye;
    vector3df target;
};

// Eye height in rooms of the middle row (rooms 600 a side, doorways 200 wide
// and high in the middle of every shared wall; east +x, north +z): east down
// the row's doorways from its west room, north through a side doorway, and
// at a slant into a corner.
const View kViews[] = {
    {{50.0f, 170.0f, 1500.0f}, {6000.0f, 150.0f, 1500.0f}},
    {{900.0f, 170.0f, 1500.0f}, {900.0f, 150.0f, 3000.0f}},
    {{3300.0f, 170.0f, 1500.0f}, {4800.0f, 150.0f, 0.0f}},
};
constexpr std::size_t kViewCount = sizeof(kViews) / sizeof(kViews[0]);

// One submission of the level scene: the rooms it registered, the 3D draw
// calls and triangles it sent, and the triangles of the registered rooms'
// batch segments.
struct Submission
{
    std::size_t rooms = 0;
    std::string firstRoom;
    std::uint32_t draws = 0;
    std::uint32_t triangles = 0;
    std::uint32_t roomTriangles = 0;
};
std::vector<Submission> sCulled;
std::vector<Submission> sAllRooms;

std::uint32_t GroupTriangles(const BatchSegmentGroup* group, const ManualBatchSceneNode::Mesh& mesh)
{
    std::uint32_t triangles = 0;
    for (const std::uint32_t* id = group->SegmentsBegin(); id != group->SegmentsEnd(); ++id)
        if (const auto* segment = mesh.getSegment(*id); segment && segment->EndIndex > segment->FirstIndex)
            triangles += (segment->EndIndex - segment->FirstIndex) / 3;
    for (BatchSegmentGroup* const* child = group->ChildrenBegin(); child != group->ChildrenEnd(); ++child)
        if (*child)
            triangles += GroupTriangles(*child, mesh);
    return triangles;
}

Submission Submit(CustomSceneManager& scene, const View& view)
{
    scene.m_interpolatedCamera->setPosition(view.eye);
    scene.m_interpolatedCamera->setTarget(view.target);
    scene.m_interpolatedCamera->updateAbsolutePosition();
    if (scene.getActiveCamera() != scene.m_interpolatedCamera.get())
        scene.SetActiveCamera(scene.m_interpolatedCamera);
    // The camera's room follows the camera only through portals; a placed
    // camera starts in the room it is placed in.
    scene.SetCurrentRoom(scene.GetRoomAt(view.eye));
    // A frame's tick of its own: the batched geometry takes its segments
    // once a tick.
    zanith::os::Timer::tick();
    zanith::video::IVideoDriver* driver = scene.getVideoDriver();
    const std::uint32_t draws = driver->FrameCounters[1];
    const std::uint32_t triangles = driver->FrameCounters[0];
    scene.RenderFrame(nullptr);
    glFinish();
    Submission s;
    s.draws = driver->FrameCounters[1] - draws;
    s.triangles = driver->FrameCounters[0] - triangles;
    s.rooms = scene.m_visibleRooms.size();
    if (!scene.m_visibleRooms.empty() && scene.m_visibleRooms.front().room)
        s.firstRoom = scene.m_visibleRooms.front().room->GetName();
    const auto* batch = dynamic_cast<const ManualBatchSceneNode*>(scene.m_batchNode.get());
    const auto* mesh = batch ? dynamic_cast<const ManualBatchSceneNode::Mesh*>(batch->getMesh().get()) : nullptr;
    for (const VisibleRoom& visible : scene.m_visibleRooms)
        if (mesh && visible.room && visible.room->m_group)
            s.roomTriangles += GroupTriangles(visible.room->m_group, *mesh);
    return s;
}

struct CullingGame : wholeprogram::PlayedGame
{
    using PlayedGame::PlayedGame;
    void Play(Character&, std::int32_t frame) override
    {
        if (frame < kSettleFrames)
            return;
        CustomSceneManager* scene = CustomSceneManager::s_instance;
        if (scene && scene->m_interpolatedCamera && scene->getVideoDriver()) {
            for (const View& view : kViews)
                sCulled.push_back(Submit(*scene, view));
            scene->SetRegisterAllRooms(true);
            for (const View& view : kViews)
                sAllRooms.push_back(Submit(*scene, view));
            scene->SetRegisterAllRooms(false);
        }
        Shutdown(true);
    }
};

} // namespace

TEST(WarrenCulling, ACulledSubmissionSendsOnlyTheRoomsThePortalWalkReached)
{
    sCulled.clear();
    sAllRooms.clear();
    std::string out;
    const int status = wholeprogram::RunHeadless<CullingGame>({"arkwarden", "warren.lvl"}, out);
    ASSERT_EQ(0, status) << out;
    ASSERT_EQ(kViewCount, sCulled.size()) << "play ran " << CullingGame::s_playFrames << " frames\n" << out;
    ASSERT_EQ(kViewCount, sAllRooms.size());

    const char* const firstRooms[] = {"room_c0r2", "room_c1r2", "room_c5r2"};
    for (std::size_t i = 0; i < kViewCount; ++i) {
        const Submission& culled = sCulled[i];
        const Submission& all = sAllRooms[i];
        // Every room once with culling off; its batch holds the triangles
        // of all of them.
        EXPECT_EQ(kWarrenRooms, all.rooms) << "view " << i;
        EXPECT_GT(all.roomTriangles, 0u) << "view " << i;
        EXPECT_EQ(all.roomTriangles, all.triangles) << "view " << i;
        // The culled walk starts in the camera's room and reaches some of
        // the grid, and sends the triangles of those rooms and no others.
        EXPECT_EQ(firstRooms[i], culled.firstRoom) << "view " << i;
        EXPECT_GT(culled.rooms, 1u) << "view " << i;
        EXPECT_LT(culled.rooms, kWarrenRooms / 2) << "view " << i;
        EXPECT_EQ(culled.roomTriangles, culled.triangles) << "view " << i;
        EXPECT_LT(culled.triangles, all.triangles) << "view " << i;
        // The rooms' surfaces share their batch's draws: never more draw
        // calls than with every room.
        EXPECT_GT(culled.draws, 0u) << "view " << i;
        EXPECT_LE(culled.draws, all.draws) << "view " << i;
    }
}
