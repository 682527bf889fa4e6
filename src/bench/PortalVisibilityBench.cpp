// The level scene's portal visibility: one pass of UpdatePortalVisibility on
// a grid of 8 x 8 rooms joined by doorways (each doorway's mask lets through
// every portal of the room behind it except the way back), the camera in a
// corner room looking across the grid, each room's node counting its
// registrations instead of drawing; beside a brute-force pass that tests
// every room's box against the six planes of the camera's full view. The
// two give different answers (the walk reaches the rooms seen through the
// doorways, the boxes every room inside the view), so the pass is a
// self-check beside it, printed without a ratio; both count their rooms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/SceneNodeKinds.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "resources/AKLogger.h"
#include "support/LevelKitRooms.h"
#include "support/LevelSceneFixture.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

constexpr int kSide = 8;
constexpr float kRoomSize = 400.0f;
constexpr float kDoorHalfWidth = 60.0f;

class CountingNode : public zanith::scene::CEmptySceneNode
{
public:
    explicit CountingNode(std::uint64_t* count) : CEmptySceneNode(-1), m_count(count) {}
    std::uint32_t getType() const override { return scenenodekinds::kTypeMesh; }
    bool onRegisterSceneNode(std::uint32_t) override
    {
        ++*m_count;
        return true;
    }

private:
    std::uint64_t* m_count;
};

using zanith::core::aabbox3df;
using zanith::core::vector3df;

struct Grid
{
    Grid()
    {
        AKLogger::s_akLogLevel = 4;
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col) {
                const vector3df min(col * kRoomSize, -100.0f, row * kRoomSize);
                SceneRoom* room = kit.AddRoom(min, min + vector3df(kRoomSize, 200.0f, kRoomSize));
                room->m_node = new CountingNode(&registrations);
                kit.scene.getRootSceneNode()->addChild(room->m_node);
                rooms.push_back(room);
            }
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col) {
                if (col + 1 < kSide)
                    Door(At(row, col), At(row, col + 1), true, (col + 1) * kRoomSize, (row + 0.5f) * kRoomSize);
                if (row + 1 < kSide)
                    Door(At(row, col), At(row + 1, col), false, (row + 1) * kRoomSize, (col + 0.5f) * kRoomSize);
            }
        // Every portal of the room behind except the way back.
        for (SceneRoom* room : rooms)
            for (int i = 0; i < room->GetPortalCount(); ++i) {
                ScenePortal* portal = room->GetPortals()[i];
                const SceneRoom* far = portal->m_farRoom;
                std::uint32_t mask = 0;
                for (int j = 0; j < far->GetPortalCount(); ++j)
                    if (far->GetPortals()[j] != portal->m_twin)
                        mask |= 1u << j;
                portal->m_visibleMask = mask;
            }
        const vector3df eye(kRoomSize * 0.5f, 0.0f, kRoomSize * 0.5f);
        gametest::PlaceCamera(kit.scene, eye);
        kit.scene.getActiveCamera()->setTarget(eye + vector3df(1000.0f, 0.0f, 700.0f));
        kit.scene.getActiveCamera()->onRegisterSceneNode(0);
        kit.scene.m_previousCameraPosition = eye;
        kit.scene.SetCurrentRoom(rooms.front());
    }
    SceneRoom* At(int row, int col) { return rooms[static_cast<std::size_t>(row * kSide + col)]; }
    // A doorway between neighbours: across x (plane x = at) or across z.
    void Door(SceneRoom* a, SceneRoom* b, bool acrossX, float at, float centre)
    {
        const aabbox3df box = acrossX ? aabbox3df(at - 10, -100, centre - kDoorHalfWidth, at + 10, 100,
                                                  centre + kDoorHalfWidth)
                                      : aabbox3df(centre - kDoorHalfWidth, -100, at - 10, centre + kDoorHalfWidth,
                                                  100, at + 10);
        ScenePortal* there = kit.Connect(a, b, box);
        for (ScenePortal* p : {there, there->m_twin}) {
            const float lo = centre - kDoorHalfWidth;
            const float hi = centre + kDoorHalfWidth;
            if (acrossX) {
                p->m_corners[0] = {at, -100, lo};
                p->m_corners[1] = {at, 100, lo};
                p->m_corners[2] = {at, 100, hi};
                p->m_corners[3] = {at, -100, hi};
            } else {
                p->m_corners[0] = {lo, -100, at};
                p->m_corners[1] = {lo, 100, at};
                p->m_corners[2] = {hi, 100, at};
                p->m_corners[3] = {hi, -100, at};
            }
        }
        there->m_normal = acrossX ? vector3df(1, 0, 0) : vector3df(0, 0, 1);
        there->m_twin->m_normal = -there->m_normal;
    }

    gametest::LevelRooms kit;
    std::vector<SceneRoom*> rooms;
    std::uint64_t registrations = 0;
};

bool OutsideView(const zanith::scene::SViewFrustum& view, const aabbox3df& box)
{
    for (const zanith::core::plane3df& plane : view.planes) {
        // The box corner farthest along the inward direction.
        const vector3df n = plane.Normal;
        const vector3df p(n.X > 0 ? box.MinEdge.X : box.MaxEdge.X, n.Y > 0 ? box.MinEdge.Y : box.MaxEdge.Y,
                          n.Z > 0 ? box.MinEdge.Z : box.MaxEdge.Z);
        if (n.dotProduct(p) + plane.D > 0.0f)
            return true;
    }
    return false;
}

void BM_UpdatePortalVisibility(benchmark::State& state)
{
    Grid grid;
    state.SetLabel("check=BM_BruteForceRoomBoxes");
    for (auto _ : state) {
        grid.kit.scene.UpdatePortalVisibility(nullptr);
        benchmark::DoNotOptimize(grid.kit.scene.m_visibleRooms.data());
    }
    state.counters["rooms"] = static_cast<double>(grid.kit.scene.m_visibleRooms.size());
    state.counters["registrations"] =
        benchmark::Counter(static_cast<double>(grid.registrations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdatePortalVisibility);

void BM_BruteForceRoomBoxes(benchmark::State& state)
{
    Grid grid;
    const zanith::scene::SViewFrustum& view = grid.kit.scene.getActiveCamera()->getViewFrustum();
    std::size_t rooms = 0;
    for (auto _ : state) {
        std::size_t seen = 0;
        for (SceneRoom* room : grid.rooms)
            if (!OutsideView(view, room->m_box)) {
                room->GetNode()->getRenderable()->onRegisterSceneNode(0);
                ++seen;
            }
        benchmark::DoNotOptimize(seen);
        rooms = seen;
    }
    state.counters["rooms"] = static_cast<double>(rooms);
    state.counters["registrations"] =
        benchmark::Counter(static_cast<double>(grid.registrations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BruteForceRoomBoxes);

} // namespace
