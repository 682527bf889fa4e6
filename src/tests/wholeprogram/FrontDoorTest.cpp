// The game's front door, played headless on the data folder the build made,
// with frames read back: started without a level, the program shows the
// main menu, whose quit button ends the program with status 0; its campaign
// button shows the campaign page, whose play button starts the story's first
// mission through the game's campaign handlers.

#include "HeadlessRun.h"

#include "records/Chapter.h"
#include "records/Story.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using wholeprogram::ReadBack;

// Frames a state or a page is given to settle before it is read or
// clicked.
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kMainMenuState = 3;

// The menus' stage (960 x 640) over the 1280 x 720 frame: its width over
// the frame's, its middle rows shown. A stage point on the screen.
constexpr std::int32_t ScreenX(std::int32_t x) { return x * 1280 / 960; }
constexpr std::int32_t ScreenY(std::int32_t y) { return (y * 1280 - (640 * 1280 - 720 * 960) / 2) / 960; }

struct Rgb
{
    std::uint8_t r, g, b;
};

Rgb At(const ReadBack& frame, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return {0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 4;
    return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2]};
}

// The pixels of a box of the stage that pass a test, on the screen.
template <typename Test>
int Count(const ReadBack& frame, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Test test)
{
    int n = 0;
    for (std::int32_t y = ScreenY(y0); y < ScreenY(y1); ++y)
        for (std::int32_t x = ScreenX(x0); x < ScreenX(x1); ++x)
            n += test(At(frame, x, y));
    return n;
}

// The pages' colours (menus/main.txt): their navy ground, the buttons' blue,
// the quit button's red and the title's gold rule.
bool Near(const Rgb& p, int r, int g, int b)
{
    return std::abs(p.r - r) < 12 && std::abs(p.g - g) < 12 && std::abs(p.b - b) < 12;
}
bool Ground(const Rgb& p) { return Near(p, 18, 26, 40); }
bool Blue(const Rgb& p) { return Near(p, 60, 96, 140); }
bool Red(const Rgb& p) { return Near(p, 150, 50, 50); }
bool Gold(const Rgb& p) { return Near(p, 230, 180, 40); }

// What a run saw.
struct Seen
{
    ReadBack mainMenu, campaign;
    std::int32_t loadedWorld = -1;
    std::int32_t firstWorld = -2;
};
Seen sSeen;

// The buttons' centres on the stage.
constexpr std::int32_t kButtonX = 480;
constexpr std::int32_t kCampaignY = 248;
constexpr std::int32_t kPlayY = 288;
constexpr std::int32_t kQuitY = 476;
constexpr std::int32_t kLoadingState = 4;

// The way through the menus a run takes.
enum class Road
{
    kQuit,
    kCampaign
};
Road sRoad = Road::kQuit;

struct FrontDoorGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    // Frames in the main menu: the settle, a button clicked (pressed, then
    // let go), the next page's time, its button clicked.
    static constexpr std::int32_t kFirstClick = kSettleFrames + 1;
    static constexpr std::int32_t kSecondClick = kFirstClick + 2 + kSettleFrames;

    static void Click(std::int32_t x, std::int32_t y, bool down)
    {
        wholeprogram::PushMouseButton(ScreenX(x), ScreenY(y), down);
    }

    void UpdateStates(std::int32_t dt) override
    {
        CapturingGame::UpdateStates(dt);
        const std::int32_t state = GetCurrentStateType();
        if (state == kLoadingState)
            Loading();
        if (state != kMainMenuState)
            return;
        const std::int32_t frame = ++m_menuFrames;
        const bool down = frame == kFirstClick || frame == kSecondClick;
        if (frame == kSettleFrames)
            capture = &sSeen.mainMenu;
        else if (frame == kFirstClick || frame == kFirstClick + 1)
            Click(kButtonX, sRoad == Road::kQuit ? kQuitY : kCampaignY, down);
        else if (sRoad == Road::kCampaign && frame == kSecondClick - 1)
            capture = &sSeen.campaign;
        else if (sRoad == Road::kCampaign && (frame == kSecondClick || frame == kSecondClick + 1))
            Click(kButtonX, kPlayY, down);
    }
    // Once the mission's level is loaded, the world it is and the story's
    // first; then the run ends.
    void Loading()
    {
        Gameplay* game = Gameplay::s_instance;
        if (game == nullptr || game->m_world == nullptr || sSeen.loadedWorld >= 0)
            return;
        sSeen.loadedWorld = game->m_currentWorldId;
        const Structs::Story* story = game->GetCampaign();
        const Structs::Chapter* first = story ? story->GetCampaignChapter(0) : nullptr;
        sSeen.firstWorld = first ? first->GetWorldId(0) : -3;
        Shutdown(true);
    }
    void Play(Character&, std::int32_t) override {}

    std::int32_t m_menuFrames = 0;
};

int RunThrough(Road road, std::string& out)
{
    sSeen = Seen();
    sRoad = road;
    setenv("ARKWARDEN_AUDIO", "null", 1);
    const int status = wholeprogram::RunHeadless<FrontDoorGame>({"arkwarden"}, out);
    unsetenv("ARKWARDEN_AUDIO");
    return status;
}

// Without a level the program shows the main menu: its ground, the title's
// gold rule, the three blue buttons and the red quit button, which ends the
// program with status 0 long before the run's own limit.
TEST(FrontDoor, TheMainMenuShowsAndItsQuitButtonEndsTheProgram)
{
    std::string out;
    EXPECT_EQ(0, RunThrough(Road::kQuit, out)) << out;
    EXPECT_LT(FrontDoorGame::s_frames, FrontDoorGame::kFrameLimit);
    ASSERT_FALSE(sSeen.mainMenu.rgba.empty()) << out;
    ASSERT_EQ(1280, sSeen.mainMenu.width);
    ASSERT_EQ(720, sSeen.mainMenu.height);
    EXPECT_GT(Count(sSeen.mainMenu, 0, 200, 300, 600, Ground), 100000);
    EXPECT_GT(Count(sSeen.mainMenu, 280, 160, 680, 166, Gold), 1000);
    for (const std::int32_t y : {220, 296, 372})
        EXPECT_GT(Count(sSeen.mainMenu, 380, y, 580, y + 56, Blue), 5000) << y;
    EXPECT_GT(Count(sSeen.mainMenu, 380, 448, 580, 504, Red), 5000);
    EXPECT_EQ(std::string::npos, out.find("did not load")) << out;
}

// The campaign button shows the campaign page in the main page's place (its
// play button, no red quit button); its play button starts the story's first
// mission through the game's campaign handlers, whose level then loads.
TEST(FrontDoor, TheCampaignPageStartsTheStorysFirstMission)
{
    std::string out;
    EXPECT_EQ(0, RunThrough(Road::kCampaign, out)) << out;
    ASSERT_FALSE(sSeen.campaign.rgba.empty()) << out;
    EXPECT_GT(Count(sSeen.campaign, 380, 260, 580, 316, Blue), 5000);
    EXPECT_EQ(0, Count(sSeen.campaign, 380, 448, 580, 504, Red));
    EXPECT_GT(Count(sSeen.campaign, 280, 160, 680, 166, Gold), 1000);
    EXPECT_GE(sSeen.loadedWorld, 0) << out;
    EXPECT_EQ(sSeen.firstWorld, sSeen.loadedWorld);
}

} // namespace
