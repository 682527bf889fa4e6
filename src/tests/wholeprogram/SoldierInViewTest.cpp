// The outpost's soldiers as the player sees them: the outpost started
// headless from the command line, a frame read back from the hall looking
// north, where no soldier is in view, and one with the player placed in the
// store looking at its guard. The soldiers' bodies are drawn in their
// uniform's olive green, which no wall, floor or ceiling of the outpost
// shows.

#include "HeadlessRun.h"

#include "level/CustomSceneManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zanith::core::vector3df;

// Frames of play before the first frame is read, then after the player is
// placed before the guard.
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kPlacedFrames = 10;
constexpr float kPi = 3.14159265f;

// In the store, 300 units west of its guard (at 2000 0 700), looking east
// at it: the view looks the way the player walks, along (-sin, cos) of the
// yaw on the ground, +x.
const vector3df kBeforeTheGuard(1700.0f, 0.0f, 700.0f);
constexpr float kLookingEast = -kPi / 2.0f;
constexpr float kLookingNorth = 0.0f;

wholeprogram::ReadBack sHall;
wholeprogram::ReadBack sStore;

struct WatchedGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    void Play(Character& player, std::int32_t frame) override
    {
        if (frame == kSettleFrames - kPlacedFrames) {
            // The start faces the corridor, through which the store's guard
            // may show: the hall's own view is the one north, to its wall.
            player.SetRotation(vector3df(0.0f, kLookingNorth, 0.0f));
        } else if (frame == kSettleFrames) {
            capture = &sHall;
        } else if (frame == kSettleFrames + 1) {
            player.SetPosition(kBeforeTheGuard);
            player.SetRotation(vector3df(0.0f, kLookingEast, 0.0f));
        } else if (frame < kSettleFrames + 1 + kPlacedFrames) {
            // The camera's room follows the camera only through portals; a
            // placed camera starts in the room it is placed in.
            if (CustomSceneManager* scene = CustomSceneManager::s_instance)
                scene->SetCurrentRoom(scene->GetRoomAt(kBeforeTheGuard + vector3df(0.0f, 100.0f, 0.0f)));
        } else if (frame == kSettleFrames + 1 + kPlacedFrames) {
            capture = &sStore;
        } else if (frame == kSettleFrames + 2 + kPlacedFrames) {
            Shutdown(true);
        }
    }
};

// The uniform's pixels, lit however the room's light falls: green well
// above red and blue.
bool Uniform(const std::uint8_t* pixel)
{
    return pixel[1] > pixel[0] + 30 && pixel[1] > pixel[2] + 30;
}

// The face's skin and the rifle's flat dark earth: red above green above
// blue, green at 70 to 86 per cent of red (well above the bricks'), blue
// at 46 to 64 (below the mortar's). The figure's colours other than the
// uniform's.
bool SkinOrFurniture(const std::uint8_t* pixel)
{
    const int r = pixel[0], g = pixel[1], b = pixel[2];
    return r > 40 && r > g && g > b && g * 100 >= r * 70 && g * 100 <= r * 86 && b * 100 >= r * 46 &&
           b * 100 <= r * 64;
}

std::size_t CountMiddle(const wholeprogram::ReadBack& frame, bool (*of)(const std::uint8_t*))
{
    std::size_t found = 0;
    for (std::int32_t y = 0; y < frame.height; ++y)
        for (std::int32_t x = frame.width / 3; x < 2 * frame.width / 3; ++x)
            found += of(&frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4]);
    return found;
}

struct UniformPixels
{
    std::size_t all = 0;
    // Those in the middle third of the frame's width.
    std::size_t middle = 0;
};

UniformPixels Count(const wholeprogram::ReadBack& frame)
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
    sHall = sStore = wholeprogram::ReadBack();
    std::string out;
    const int status = wholeprogram::RunHeadless<WatchedGame>({"arkwarden", "outpost.lvl"}, out);

    ASSERT_EQ(0, status) << out;
    ASSERT_FALSE(sHall.rgba.empty()) << "play ran " << WatchedGame::s_playFrames << " frames\n" << out;
    ASSERT_FALSE(sStore.rgba.empty()) << "play ran " << WatchedGame::s_playFrames << " frames\n" << out;
    const UniformPixels hall = Count(sHall);
    const UniformPixels store = Count(sStore);
    const std::size_t pixels = static_cast<std::size_t>(sStore.width) * static_cast<std::size_t>(sStore.height);
    // The HUD's health bar, bottom left, is green too: only the view's middle
    // third, where the HUD draws nothing green, tells of a soldier. From the
    // hall no soldier is in view, and nothing there wears the green.
    EXPECT_EQ(0u, hall.middle);
    // Before the guard, its body fills a good part of the view's middle.
    EXPECT_GT(store.middle, pixels * 3 / 400) << "of " << pixels;
    // The figure shows its face and the rifle in its hands beside the
    // uniform: their colours gain far more than the store's walls give.
    EXPECT_GT(CountMiddle(sStore, SkinOrFurniture), CountMiddle(sHall, SkinOrFurniture) + pixels / 2000);
}
