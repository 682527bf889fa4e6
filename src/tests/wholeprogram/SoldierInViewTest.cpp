// The outpost's soldiers as the player sees them: the outpost started
// headless from the command line, a frame read back from the hall, where
// no soldier is in view, and one with the player placed in the store
// looking at its guard. The soldiers' bodies are drawn in their uniform's
// olive green, which no wall, floor or ceiling of the outpost shows.

#include "HeadlessRun.h"

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "world/World.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kGameplayState = 2;
// Frames of play before the first frame is read, then after the player is
// placed before the guard.
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kPlacedFrames = 10;
constexpr std::int32_t kFrameLimit = 1800;
constexpr float kPi = 3.14159265f;

// In the store, 300 units west of its guard (at 2000 0 700), looking east
// at it: the view looks along (sin, cos) of the yaw on the ground, +x.
const vector3df kBeforeTheGuard(1700.0f, 0.0f, 700.0f);
constexpr float kLookingEast = kPi / 2.0f;

struct Capture
{
    std::vector<std::uint8_t> rgba;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
Capture sHall;
Capture sStore;
std::int32_t sCapture = 0;
std::int32_t sPlayFrames = 0;
std::int32_t sFrames = 0;

Character* Player()
{
    const Gameplay* game = Gameplay::s_instance;
    return game && game->m_world ? dynamic_cast<Character*>(game->m_world->m_mainCharacter) : nullptr;
}

struct WatchedGame : iFPS
{
    using iFPS::iFPS;
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        if (++sFrames == kFrameLimit)
            Shutdown(true);
        Character* player = Player();
        if (!player || GetCurrentStateType() != kGameplayState)
            return;
        const std::int32_t frame = ++sPlayFrames;
        if (frame == 1) {
            if (GameSettings* settings = GameSettings::GetInstance())
                settings->aimAssist = false;
        } else if (frame == kSettleFrames) {
            sCapture = 1;
        } else if (frame == kSettleFrames + 1) {
            player->SetPosition(kBeforeTheGuard);
            player->SetRotation(vector3df(0.0f, kLookingEast, 0.0f));
        } else if (frame < kSettleFrames + 1 + kPlacedFrames) {
            // The camera's room follows the camera only through portals; a
            // placed camera starts in the room it is placed in.
            if (CustomSceneManager* scene = CustomSceneManager::s_instance)
                scene->SetCurrentRoom(scene->GetRoomAt(kBeforeTheGuard + vector3df(0.0f, 100.0f, 0.0f)));
        } else if (frame == kSettleFrames + 1 + kPlacedFrames) {
            sCapture = 2;
        } else if (frame == kSettleFrames + 2 + kPlacedFrames) {
            Shutdown(true);
        }
    }
    void UpdateAndDraw(std::int32_t dt) override
    {
        iFPS::UpdateAndDraw(dt);
        if (sCapture == 0)
            return;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        Capture& frame = sCapture == 1 ? sHall : sStore;
        frame.width = viewport[2];
        frame.height = viewport[3];
        frame.rgba.resize(static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]) * 4);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        sCapture = 0;
    }
};

// The uniform's pixels, lit however the room's light falls: green well
// above red and blue.
bool Uniform(const std::uint8_t* pixel)
{
    return pixel[1] > pixel[0] + 30 && pixel[1] > pixel[2] + 30;
}

struct UniformPixels
{
    std::size_t all = 0;
    // Those in the middle third of the frame's width.
    std::size_t middle = 0;
};

UniformPixels Count(const Capture& frame)
{
    UniformPixels found;
    for (std::int32_t y = 0; y < frame.height; ++y)
        for (std::int32_t x = 0; x < frame.width; ++x)
            if (Uniform(&frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4])) {
                ++found.all;
                if (x >= frame.width / 3 && x < 2 * frame.width / 3)
                    ++found.middle;
            }
    return found;
}

} // namespace

TEST(SoldiersOnALevel, TheStoresGuardIsDrawnWhereItStandsBeforeThePlayer)
{
    sHall = sStore = Capture();
    sPlayFrames = sFrames = sCapture = 0;
    std::string out;
    const int status = wholeprogram::RunHeadless<WatchedGame>({"arkwarden", "outpost.lvl"}, out);

    ASSERT_EQ(0, status) << out;
    ASSERT_FALSE(sHall.rgba.empty()) << "play ran " << sPlayFrames << " frames\n" << out;
    ASSERT_FALSE(sStore.rgba.empty()) << "play ran " << sPlayFrames << " frames\n" << out;
    const UniformPixels hall = Count(sHall);
    const UniformPixels store = Count(sStore);
    const std::size_t pixels = static_cast<std::size_t>(sStore.width) * static_cast<std::size_t>(sStore.height);
    // From the hall no soldier is in view, and nothing else wears the green.
    EXPECT_EQ(0u, hall.all);
    // Before the guard, its body fills a good part of the view, ahead of the
    // player: in the frame's middle.
    EXPECT_GT(store.all, pixels / 100) << "of " << pixels;
    EXPECT_GT(store.middle, store.all * 3 / 4);
}
