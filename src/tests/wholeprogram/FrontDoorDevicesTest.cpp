// The game's front door played headless by the mouse alone, by a game
// controller alone and by the keyboard alone, as recorded runs: each step is
// a short macro of the engine's recorded input (the mouse's button at a
// share of the screen, a controller's button or stick), which the platform
// layer plays as SDL's own events, so the clicks and presses take the path a
// real device's take, or a key through SDL's queue, as the keyboard's go. A
// step waits for what the player would wait for (the page it acts on shown,
// the level loaded, play running), counted in frames of the run's fixed
// step; a click aims at the middle of its button as the page places it.
// Every road goes from the main menu into the campaign's first mission,
// pauses it, quits to the main menu and quits the program. The pause menu's
// row is the game's key handler's (keynav/PauseMenu): the controller and the
// keys move its focus along the row to Quit, which shows it, and press it.

#include "HeadlessRun.h"

#include "brum/ImplAppBase.h"
#include "brum/Macro.h"
#include "characters/Character.h"
#include "hud/Hud.h"
#include "hud/HudBindings.h"
#include "menus/MenuManager.h"
#include "multiplayer/LocalMatchCode.h"
#include "profile/SaveGameManager.h"
#include "settings/GameSettings.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/LoadingState.h"
#include "shell/WaitConnection.h"
#include "shell/iFPS.h"
#include "support/EnvScope.h"
#include "vantle/geometry/Point.h"
#include "world/World.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "zanith/video/IVideoDriver.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kMainMenuState = 3;
constexpr std::int32_t kLoadingState = 4;
// Frames a step's condition holds before it acts: a page shown is set up
// (its buttons placed, its script listening) a few frames later.
constexpr std::int32_t kSettleFrames = 20;

// A clip of a loaded movie that shows, by its path; empty when none does.
vantle::CharacterHandle Shown(const std::string& path)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
        return {};
    for (const auto& [key, movie] : menus->m_movies) {
        const vantle::CharacterHandle clip = menus->FindClip(key, path);
        if (clip.isValid() && clip.isVisible())
            return clip;
    }
    return {};
}

// Whether a page (a clip of a movie's root) and every clip above it show.
bool PageShown(const char* page) { return Shown(page).isValid(); }

bool InState(std::int32_t state)
{
    Application* app = Application::s_instance;
    return app != nullptr && app->GetCurrentStateType() == state;
}

// A macro played from now as the run's recorded input; a long frame marker
// at its end keeps it from being dropped before its last step plays.
void PlayMacro(const std::string& text)
{
    Application* app = Application::s_instance;
    if (app == nullptr || app->GetImpl() == nullptr)
        return;
    const std::string steps = text + "NEW_FRAME 99 10\n";
    auto* macro = new brum::Macro(app->GetEventManager(), "", false, 0);
    macro->SetData(steps.data(), static_cast<std::uint32_t>(steps.size()));
    app->GetImpl()->SetAutoStartMacro(macro);
    macro->Play();
}

// What a run saw.
struct Seen
{
    // The steps taken, by name, in turn.
    std::vector<std::string> steps;
    // Where a click could not find its button.
    std::vector<std::string> missed;
    std::int32_t loadedWorld = -1;
    std::int32_t firstWorld = -2;
    bool played = false;
    bool paused = false;
    // The main page shown again after the mission was left.
    bool backAtMain = false;
    // The pause row's focus on its second button, Quit ("root.btn1"), shown
    // by the button's focused frame ("43", frame 42 from 0).
    bool quitFocused = false;
    // The mission's page once it had settled, and whether the mouse looked
    // (the window's relative mouse, which takes clicks from the page) then.
    wholeprogram::ReadBack missionPage;
    bool pageLooks = true;
    // Frames read back after a resize, and the one the next draw fills.
    // (A deque: the frame a draw fills stays where it is while more come.)
    std::deque<wholeprogram::ReadBack> resized;
    wholeprogram::ReadBack* captureNext = nullptr;
    // While this holds, each frame drawn is read back into lastDrawn, and
    // counted.
    std::function<bool()> readDrawn;
    wholeprogram::ReadBack lastDrawn;
    std::int32_t framesDrawn = 0;
    // Where the last click aimed, in the frame's pixels.
    std::int32_t clickedAt[2] = {-1, -1};
};
Seen sSeen;

// One step of a road: what it waits for, and what it does once that has
// held for the settle.
struct Step
{
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

// A click on the middle of a button as the page shows it: pressed, then let
// go two frames later. The page's stage point goes to the screen as its
// movie maps it there, at the share of the window's size that the macro's
// step takes.
void Click(const std::string& path)
{
    const vantle::CharacterHandle button = Shown(path);
    vantle::Rect bounds;
    if (button.isValid())
        button.getWorldBounds(&bounds);
    const Application* app = Application::s_instance;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (app != nullptr)
        app->GetWindowSize(width, height);
    if (!button.isValid() || bounds.xMax <= bounds.xMin || button.getOwner() == nullptr || width <= 0 ||
        height <= 0) {
        sSeen.missed.push_back(path);
        return;
    }
    vantle::Point middle;
    middle.x = (bounds.xMin + bounds.xMax) / 2.0f;
    middle.y = (bounds.yMin + bounds.yMax) / 2.0f;
    button.getOwner()->movieToScreen(&middle);
    const float x = middle.x / static_cast<float>(width);
    const float y = middle.y / static_cast<float>(height);
    if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f)) {
        sSeen.missed.push_back(path + " (off the screen)");
        return;
    }
    sSeen.clickedAt[0] = static_cast<std::int32_t>(middle.x);
    sSeen.clickedAt[1] = static_cast<std::int32_t>(middle.y);
    char at[64];
    std::snprintf(at, sizeof at, "%.4f %.4f", static_cast<double>(x), static_cast<double>(y));
    PlayMacro(std::string("MOUSE_BUTTON 98 1 ") + at + "\nNEW_FRAME 99 2\nMOUSE_BUTTON 98 0 " + at + "\n");
}

// A controller button pressed, let go two frames later.
void Press(const char* button)
{
    const std::string name = button;
    PlayMacro("PAD_BUTTON 97 " + name + " 1\nNEW_FRAME 99 2\nPAD_BUTTON 97 " + name + " 0\n");
}

// The controller's left stick pushed down and back to the middle.
void StickDown() { PlayMacro("PAD_STICK 96 0 0 1\nNEW_FRAME 99 2\nPAD_STICK 96 0 0 0\n"); }

// A key of the keyboard through SDL's queue, pressed now and let go on the
// next frame.
SDL_Keycode sKeyHeld = SDLK_UNKNOWN;
void Key(SDL_Keycode key)
{
    wholeprogram::PushKey(key, true);
    sKeyHeld = key;
}

// The window sized by the player, as the window system says so (SDL's size
// change); off-screen, the platform makes its surface that size.
void Resize(std::int32_t width, std::int32_t height)
{
    SDL_Event sdl = {};
    sdl.type = SDL_WINDOWEVENT;
    sdl.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    sdl.window.data1 = width;
    sdl.window.data2 = height;
    SDL_PushEvent(&sdl);
}
// Whether the game's screen has taken that size.
bool ScreenIs(std::int32_t width, std::int32_t height)
{
    const Application* app = Application::s_instance;
    return app != nullptr && app->GetScreenWidth() == width && app->GetScreenHeight() == height;
}

// Waits: the main page, the campaign page, the loaded mission's page, play.
bool AtMainPage() { return InState(kMainMenuState) && PageShown("page_main") && !PageShown("page_campaign"); }
bool AtCampaignPage() { return InState(kMainMenuState) && PageShown("page_campaign"); }
bool MissionLoaded()
{
    const LoadingState* loading = LoadingState::s_instance;
    return InState(kLoadingState) && loading != nullptr && loading->m_finished && PageShown("page_loading");
}
bool Playing() { return InState(wholeprogram::PlayedGame::kGameplayState) && wholeprogram::PlayedGame::Player(); }
bool PauseShown() { return PageShown("menu_pause"); }
// Play going on after a pause: the menu gone, the game no longer paused.
bool PlayingOn()
{
    const Gameplay* game = Gameplay::s_instance;
    return sSeen.paused && Playing() && !PauseShown() && game != nullptr && !game->m_paused;
}

std::vector<Step> sRoad;

// The primitives the driver has drawn on the screen since the start: frames
// left undrawn add none.
std::uint32_t PrimitivesDrawn()
{
    const Application* app = Application::s_instance;
    const zanith::video::IVideoDriver* driver = app != nullptr ? app->GetVideoDriver() : nullptr;
    return driver != nullptr ? driver->getPrimitiveCountDrawn(2, 0) : 0;
}

struct DevicesGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    // A road that has not ended by then is ended (the played game's
    // limit ends it too).
    static constexpr std::int32_t kRoadFrames = kFrameLimit;

    void UpdateStates(std::int32_t dt) override
    {
        CapturingGame::UpdateStates(dt);
        if (++m_frames >= kRoadFrames) {
            Shutdown(true);
            return;
        }
        Observe();
        if (sSeen.captureNext != nullptr && capture == nullptr) {
            capture = sSeen.captureNext;
            sSeen.captureNext = nullptr;
        }
        if (sKeyHeld != SDLK_UNKNOWN) {
            wholeprogram::PushKey(sKeyHeld, false);
            sKeyHeld = SDLK_UNKNOWN;
        }
        if (m_next >= sRoad.size())
            return;
        const Step& step = sRoad[m_next];
        m_held = step.ready() ? m_held + 1 : 0;
        if (m_held < kSettleFrames)
            return;
        sSeen.steps.push_back(step.name);
        step.act();
        ++m_next;
        m_held = 0;
    }
    // What the end state is asserted on, as it happens.
    void Observe()
    {
        Gameplay* game = Gameplay::s_instance;
        if (sSeen.loadedWorld < 0 && game != nullptr && game->m_world != nullptr && InState(kLoadingState)) {
            sSeen.loadedWorld = game->m_currentWorldId;
            const Structs::Story* story = game->GetCampaign();
            const Structs::Chapter* first = story ? story->GetCampaignChapter(0) : nullptr;
            sSeen.firstWorld = first ? first->GetWorldId(0) : -3;
        }
        m_pageFrames = MissionLoaded() ? m_pageFrames + 1 : 0;
        if (m_pageFrames == kSettleFrames / 2 && sSeen.missionPage.rgba.empty()) {
            capture = &sSeen.missionPage;
            sSeen.pageLooks = HudBindings::WantsMouseLook(Gameplay::CurrentHud());
        }
        sSeen.played = sSeen.played || Playing();
        sSeen.paused = sSeen.paused || (Playing() && PauseShown() && game != nullptr && game->m_paused);
        sSeen.backAtMain = sSeen.backAtMain || (sSeen.paused && AtMainPage());
        const Application* app = Application::s_instance;
        sSeen.quitFocused = sSeen.quitFocused || (PauseShown() && app != nullptr &&
                                                  app->m_keyNavigation.m_pauseRowFocus == 1 &&
                                                  Shown("btn1").getCurrentFrame() == 42);
    }
    void Play(Character&, std::int32_t) override {}
    void UpdateAndDraw(std::int32_t dt) override
    {
        const std::uint32_t before = PrimitivesDrawn();
        CapturingGame::UpdateAndDraw(dt);
        if (sSeen.readDrawn && sSeen.readDrawn() && PrimitivesDrawn() != before) {
            sSeen.lastDrawn = wholeprogram::ReadFrame();
            ++sSeen.framesDrawn;
        }
    }

    std::size_t m_next = 0;
    std::int32_t m_pageFrames = 0;
    std::int32_t m_held = 0;
    std::int32_t m_frames = 0;
};

using wholeprogram::kFullFrame;
using wholeprogram::kSmallFrame;

// A road is drawn on the small frame, one frame in wholeprogram::kDrawEvery,
// unless its pixels are read: then every frame, at the full size. With
// window set it plays in a window of the display DISPLAY names.
int RunRoad(std::vector<Step> road, std::string& out, const char* frame = kSmallFrame,
            std::vector<std::string> words = {"arkwarden"}, bool window = false)
{
    sSeen = Seen();
    sRoad = std::move(road);
    const bool read = std::string(frame) != kSmallFrame;
    const gametest::EnvScope frameSize("ARKWARDEN_HEADLESS_SIZE", frame);
    const gametest::EnvScope drawn("ARKWARDEN_HEADLESS_DRAW_EVERY", read ? "1" : wholeprogram::kDrawEvery);
    setenv("ARKWARDEN_AUDIO", "null", 1);
    const int status = wholeprogram::RunHeadless<DevicesGame>(std::move(words), out, window);
    unsetenv("ARKWARDEN_AUDIO");
    sRoad.clear();
    return status;
}

// A step that reads back the next frame drawn and clicks the button, keeping
// where the click aimed.
std::function<void()> ClickAndRead(const char* path, std::vector<std::pair<std::int32_t, std::int32_t>>& aimed)
{
    return [path, &aimed] {
        sSeen.captureNext = &sSeen.resized.emplace_back();
        Click(path);
        aimed.emplace_back(sSeen.clickedAt[0], sSeen.clickedAt[1]);
    };
}

// Each frame read back has the size it should, and shows its button, not
// the page's dark ground, where the click aimed.
void ExpectFramesOfSizesHitWhereAimed(const std::vector<std::array<std::int32_t, 2>>& drawn,
                                      const std::vector<std::pair<std::int32_t, std::int32_t>>& aimed)
{
    ASSERT_EQ(drawn.size(), sSeen.resized.size());
    ASSERT_EQ(drawn.size(), aimed.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const wholeprogram::ReadBack& frame = sSeen.resized[i];
        EXPECT_EQ(drawn[i][0], frame.width) << i;
        EXPECT_EQ(drawn[i][1], frame.height) << i;
        const wholeprogram::Rgb at = wholeprogram::PixelAt(frame, aimed[i].first, aimed[i].second);
        EXPECT_GT(at.r + at.g + at.b, 150) << i << ": " << int(at.r) << " " << int(at.g) << " " << int(at.b)
                                            << " at " << aimed[i].first << ", " << aimed[i].second;
    }
}

std::vector<std::string> Names(const std::vector<Step>& road)
{
    std::vector<std::string> names;
    for (const Step& step : road)
        names.push_back(step.name);
    return names;
}

// The end state both roads reach: every step taken with its button found,
// the story's first mission loaded and played, paused, the main page shown
// again after it, and the program ended by the main page's Quit with status
// 0 before the run's limit.
void ExpectTheWholeRoad(int status, const std::vector<std::string>& road, const std::string& out)
{
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(road, sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty()) << sSeen.missed.front();
    EXPECT_GE(sSeen.loadedWorld, 0) << out;
    EXPECT_EQ(sSeen.firstWorld, sSeen.loadedWorld);
    EXPECT_TRUE(sSeen.played);
    EXPECT_TRUE(sSeen.paused);
    EXPECT_TRUE(sSeen.backAtMain);
    EXPECT_LT(DevicesGame::s_frames, DevicesGame::kRoadFrames) << "Quit did not end the run";
}

// The mission's page as it waited: over the ground, none of the level's
// HUD (the health bar's green bottom left, the rounds' cream figures bottom
// right), the briefing inside its box (no white between it and the start
// button, nor left of it), and the cursor the page's, not play's look.
// Where the HUD draws them on the 1280 x 720 frame, at its edges: left,
// top, right, bottom.
constexpr std::int32_t kHealthBar[] = {0, 626, 426, 720};
constexpr std::int32_t kRounds[] = {1040, 626, 1280, 720};
constexpr std::int32_t kCrosshairTop[] = {626, 320, 653, 346};
bool HealthGreen(const wholeprogram::Rgb& p) { return p.g > 150 && p.r < 120 && p.b < 140; }
bool Cream(const wholeprogram::Rgb& p) { return p.r > 200 && p.g > 170 && p.b > 90 && p.b < 190; }
bool White(const wholeprogram::Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }
void ExpectTheMissionPage()
{
    using wholeprogram::CountOnScreen;
    using wholeprogram::CountOnStage;
    const wholeprogram::ReadBack& page = sSeen.missionPage;
    ASSERT_FALSE(page.rgba.empty());
    EXPECT_EQ(0, CountOnScreen(page, kHealthBar[0], kHealthBar[1], kHealthBar[2], kHealthBar[3], HealthGreen))
        << "the HUD's health bar";
    EXPECT_EQ(0, CountOnScreen(page, kRounds[0], kRounds[1], kRounds[2], kRounds[3], Cream)) << "the HUD's rounds";
    EXPECT_GT(CountOnStage(page, 180, 260, 780, 380, White), 300) << "the briefing";
    EXPECT_EQ(0, CountOnStage(page, 0, 384, 960, 444, White)) << "the briefing below its box";
    EXPECT_EQ(0, CountOnStage(page, 0, 250, 176, 400, White)) << "the briefing left of its box";
    EXPECT_FALSE(sSeen.pageLooks) << "the mouse looked on the mission's page";
}

// The mouse alone (and P, play's pause key): Campaign, the first chapter,
// Start on the loaded mission's page; paused, Quit on the pause menu back to
// the main menu, where Quit ends the program.
TEST(FrontDoorDevices, TheMouseTakesThePlayerIntoTheFirstMissionAndOut)
{
    const std::vector<Step> road = {
        {"campaign", AtMainPage, [] { Click("page_main.btn_campaign"); }},
        {"escape", AtCampaignPage, [] { Key(SDLK_ESCAPE); }},
        {"campaign again", AtMainPage, [] { Click("page_main.btn_campaign"); }},
        {"first chapter", AtCampaignPage, [] { Click("page_campaign.btn_chapter_0"); }},
        {"start", MissionLoaded, [] { Click("page_loading.btn_start"); }},
        {"pause", Playing, [] { Key(SDLK_p); }},
        {"quit the mission", PauseShown, [] { Click("btn1"); }},
        {"quit", [] { return sSeen.paused && AtMainPage(); }, [] { Click("page_main.btn_exit"); }},
    };
    std::string out;
    const int status = RunRoad(road, out, kFullFrame);
    ExpectTheWholeRoad(status, Names(road), out);
    ExpectTheMissionPage();
}

// The window sized again and again by the player, to other shapes than the
// first (4:3, wider than 16:9, 16:10, a quarter of the first): the picture
// fills each size, and each click, aimed where the page now draws its
// button, hits it, the whole road from the main menu into the mission and
// out again.
TEST(FrontDoorDevices, ClicksHitWhatIsDrawnInEverySizeTheWindowTakes)
{
    static constexpr std::int32_t kSizes[][2] = {{1024, 768}, {1680, 720}, {1440, 900}, {640, 360}};
    const auto resizeTo = [](int i) { return [i] { Resize(kSizes[i][0], kSizes[i][1]); }; };
    // Once the screen has its new size, the frame is read back and the
    // click aimed.
    const auto sized = [](int i, std::function<bool()> page) {
        return [i, page] { return ScreenIs(kSizes[i][0], kSizes[i][1]) && page(); };
    };
    // Where each of those clicks aimed.
    static std::vector<std::pair<std::int32_t, std::int32_t>> aimed;
    aimed.clear();
    const auto clickAndRead = [](const char* path) { return ClickAndRead(path, aimed); };
    const std::vector<Step> road = {
        {"4:3", AtMainPage, resizeTo(0)},
        {"campaign", sized(0, AtMainPage), clickAndRead("page_main.btn_campaign")},
        {"wider", AtCampaignPage, resizeTo(1)},
        {"first chapter", sized(1, AtCampaignPage), clickAndRead("page_campaign.btn_chapter_0")},
        {"16:10", MissionLoaded, resizeTo(2)},
        {"start", sized(2, MissionLoaded), clickAndRead("page_loading.btn_start")},
        {"pause", Playing, [] { Key(SDLK_p); }},
        {"quit the mission", PauseShown, clickAndRead("btn1")},
        {"smaller", [] { return sSeen.paused && AtMainPage(); }, resizeTo(3)},
        {"quit", sized(3, AtMainPage), clickAndRead("page_main.btn_exit")},
    };
    std::string out;
    const int status = RunRoad(road, out, kFullFrame);
    ExpectTheWholeRoad(status, Names(road), out);
    // Each frame drawn after a resize fills the new size (the 16:10 one
    // twice: the mission's page and the pause menu), and shows its button
    // where the click aimed.
    ExpectFramesOfSizesHitWhereAimed({{1024, 768}, {1680, 720}, {1440, 900}, {1440, 900}, {640, 360}}, aimed);
}

// The mission's page starts play at once by Return, by Space and by a
// controller's A, without the arrows' focus on its button first.
TEST(FrontDoorDevices, TheMissionsPageStartsByReturnSpaceAndAControllersA)
{
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"Return", [] { Key(SDLK_RETURN); }},
        {"Space", [] { Key(SDLK_SPACE); }},
        {"A", [] { Press("pad_a"); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        const std::vector<Step> road = {
            {"campaign", AtMainPage, [] { Click("page_main.btn_campaign"); }},
            {"first chapter", AtCampaignPage, [] { Click("page_campaign.btn_chapter_0"); }},
            {"start", MissionLoaded, start},
            {"played", Playing, [] { Application::s_instance->Shutdown(true); }},
        };
        std::string out;
        EXPECT_EQ(0, RunRoad(road, out, kFullFrame)) << out;
        EXPECT_EQ(Names(road), sSeen.steps) << out;
        EXPECT_TRUE(sSeen.missed.empty());
        EXPECT_TRUE(sSeen.played);
        ExpectTheMissionPage();
    }
}

// The world in play, and the first world of a chapter of the story (-1
// when there is none).
std::int32_t WorldInPlay()
{
    const Gameplay* game = Gameplay::s_instance;
    return game != nullptr ? game->m_currentWorldId : -1;
}
std::int32_t ChapterWorld(std::int32_t chapter)
{
    const Gameplay* game = Gameplay::s_instance;
    const Structs::Story* story = game != nullptr ? game->GetCampaign() : nullptr;
    const Structs::Chapter* found = story != nullptr ? story->GetCampaignChapter(chapter) : nullptr;
    return found != nullptr ? found->GetWorldId(0) : -2;
}
// The text of a shown clip's text field.
std::string TextOf(const std::string& path)
{
    const vantle::CharacterHandle field = Shown(path);
    return field.isValid() ? field.getText().c_str() : "";
}

// The first mission won, its debriefing shows the mission's time, kills and
// accuracy as the game answers them; its Next goes through the second
// mission's page, whose button starts its play.
TEST(FrontDoorDevices, TheDebriefingsNextGoesThroughTheSecondMissionsPage)
{
    static std::vector<std::string> shown;
    static std::int32_t secondPageWorld = -1;
    shown.clear();
    secondPageWorld = -1;
    const auto inWorld = [](std::int32_t chapter) { return WorldInPlay() == ChapterWorld(chapter); };
    const auto debriefShown = [] { return Playing() && PageShown("menu_debrief"); };
    const std::vector<Step> road = {
        {"campaign", AtMainPage, [] { Click("page_main.btn_campaign"); }},
        {"first chapter", AtCampaignPage, [] { Click("page_campaign.btn_chapter_0"); }},
        {"start", MissionLoaded, [] { Click("page_loading.btn_start"); }},
        {"won", [=] { return Playing() && inWorld(0); }, [] { Gameplay::s_instance->CompleteMission(-1); }},
        {"next", debriefShown,
         [] {
             for (const char* stat : {"menu_debrief.debrief_time.lbl", "menu_debrief.debrief_kills.lbl",
                                      "menu_debrief.debrief_accuracy.lbl"})
                 shown.push_back(TextOf(stat));
             Click("menu_debrief.next_btn");
         }},
        {"second start", [=] { return MissionLoaded() && inWorld(1); },
         [] {
             secondPageWorld = WorldInPlay();
             Click("page_loading.btn_start");
         }},
        {"second played", [=] { return Playing() && inWorld(1); }, [] { Application::s_instance->Shutdown(true); }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out)) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty()) << sSeen.missed.front();
    EXPECT_GE(secondPageWorld, 0);
    // The time in hours, minutes and seconds; no kills; no shot fired.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(0u, shown[0].rfind("0:00:", 0)) << shown[0];
    EXPECT_EQ("0", shown[1]);
    EXPECT_EQ("--", shown[2]);
}

// Plays a road on which a save was refused, and checks what the player and
// whoever started the program were told: the screen's notice, and one line
// on standard error, once, both naming what was not saved and why (asked
// for once the road has run, which learns the file's place).
void ExpectNotSavedToldOnce(std::vector<Step> road, const std::string& notice,
                            const std::function<std::string()>& why)
{
    const std::vector<std::string> names = Names(road);
    std::string out;
    testing::internal::CaptureStderr();
    const int status = RunRoad(std::move(road), out);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(names, sSeen.steps) << out;
    EXPECT_EQ("Not saved: " + why() + ". It is tried again at the next save.", notice);
    const std::string line = "Not saved: " + why() + "; it is tried again at the next save point\n";
    const std::size_t said = errors.find(line);
    EXPECT_NE(std::string::npos, said) << errors;
    EXPECT_EQ(std::string::npos, errors.find(line, said + 1)) << "said more than once:\n" << errors;
}

// The first mission won while the settings record cannot be written (its
// temporary file a folder, a file that refuses every write): the
// debriefing tells what was not saved and why, and standard error says so
// in one line, once. Once the file takes writes again, the next save point
// writes the record.
TEST(FrontDoorDevices, AWonMissionsSaveThatCannotBeWrittenIsToldAndTriedAgain)
{
    static std::string notice;
    static std::string record;
    static std::filesystem::file_time_type refused;
    static std::filesystem::file_time_type written;
    static bool temporaryLeft = true;
    notice.clear();
    temporaryLeft = true;
    const auto debriefShown = [] { return Playing() && PageShown("menu_debrief"); };
    const auto temporary = [] {
        return savemanager::SaveGameManager::GetInstance()->GetSavePath(savemanager::SaveGameManager::kTempName);
    };
    const std::vector<Step> road = {
        {"campaign", AtMainPage, [] { Click("page_main.btn_campaign"); }},
        {"first chapter", AtCampaignPage, [] { Click("page_campaign.btn_chapter_0"); }},
        {"start", MissionLoaded, [] { Click("page_loading.btn_start"); }},
        {"won on a refusing file",
         [] { return Playing() && WorldInPlay() == ChapterWorld(0); },
         [=] {
             record = savemanager::SaveGameManager::GetInstance()->GetSavePath(GameSettings::GetSaveFileName());
             std::filesystem::create_directory(temporary());
             std::error_code error;
             refused = std::filesystem::last_write_time(record, error);
             Gameplay::s_instance->CompleteMission(-1);
         }},
        {"next", debriefShown,
         [=] {
             notice = TextOf("menu_debrief.debrief_notice.lbl");
             std::filesystem::remove(temporary());
             Click("menu_debrief.next_btn");
         }},
        {"second start", [] { return MissionLoaded() && WorldInPlay() == ChapterWorld(1); },
         [] { Click("page_loading.btn_start"); }},
        {"second played", [] { return Playing() && WorldInPlay() == ChapterWorld(1); },
         [=] {
             std::error_code error;
             written = std::filesystem::last_write_time(record, error);
             temporaryLeft = std::filesystem::exists(temporary());
             Application::s_instance->Shutdown(true);
         }},
    };
    ExpectNotSavedToldOnce(road, notice, [] {
        return record + ": opening " + savemanager::SaveGameManager::kTempName + " failed (Is a directory)";
    });
    // A save point after the debriefing wrote the record.
    EXPECT_FALSE(temporaryLeft);
    EXPECT_GT(written, refused);
}

// A checkpoint reached while its file cannot be written (a folder in its
// place): the HUD tells what was not saved and why in the checkpoint
// notice's place, and standard error says so; once the file takes writes
// again, the next checkpoint is written and the HUD's notice of it takes
// that place.
TEST(FrontDoorDevices, ACheckpointThatCannotBeWrittenIsToldOnTheHudAndTriedAgain)
{
    static std::string notice;
    static std::string file;
    static bool savedShown = false;
    static bool written = false;
    notice.clear();
    written = savedShown = false;
    constexpr const char* kNotSaved = "HUD.mc_checkpointNotSaved";
    // A notice of the HUD shows while it plays from its "show" on; at rest
    // (frame 0) it is transparent.
    const auto up = [](const char* path) {
        const vantle::CharacterHandle clip = Shown(path);
        return clip.isValid() && clip.getCurrentFrame() > 0;
    };
    const auto checkpoint = [] { return Gameplay::s_instance->m_world->SaveCheckPointFile(false, nullptr, true); };
    const std::vector<Step> road = {
        {"refusing", AtMainPage,
         [] {
             file = World::GetCheckPointPath();
             std::filesystem::create_directories(file);
             Click("page_main.btn_campaign");
         }},
        {"first chapter", AtCampaignPage, [] { Click("page_campaign.btn_chapter_0"); }},
        {"start", MissionLoaded, [] { Click("page_loading.btn_start"); }},
        {"checkpoint refused", Playing, [=] { checkpoint(); }},
        {"checkpoint again", [=] { return Playing() && up(kNotSaved); },
         [=] {
             notice = TextOf(std::string(kNotSaved) + ".lbl");
             std::filesystem::remove(file);
             written = checkpoint();
         }},
        {"saved", [=] { return Playing() && !up(kNotSaved); },
         [=] {
             savedShown = up("HUD.mc_checkpointSaved");
             Application::s_instance->Shutdown(true);
         }},
    };
    ExpectNotSavedToldOnce(road, notice, [] { return file + ": writing it failed (Is a directory)"; });
    EXPECT_TRUE(written);
    EXPECT_TRUE(savedShown);
}

// The player starts the first mission with one health whichever road led
// into it: through the menus' Campaign page and from the command line, the
// level's (its player's record gives 100 at every difficulty).
TEST(FrontDoorDevices, TheMenusAndTheCommandLineStartThePlayerWithTheLevelsHealth)
{
    static float health = -1.0f;
    const Step played = {"played", Playing, [] {
                             health = wholeprogram::PlayedGame::Player()->health;
                             Application::s_instance->Shutdown(true);
                         }};
    const std::vector<Step> menus = {
        {"campaign", AtMainPage, [] { Click("page_main.btn_campaign"); }},
        {"first chapter", AtCampaignPage, [] { Click("page_campaign.btn_chapter_0"); }},
        {"start", MissionLoaded, [] { Click("page_loading.btn_start"); }},
        played,
    };
    std::string out;
    health = -1.0f;
    EXPECT_EQ(0, RunRoad(menus, out)) << out;
    EXPECT_EQ(Names(menus), sSeen.steps) << out;
    const float throughTheMenus = health;
    health = -1.0f;
    EXPECT_EQ(0, RunRoad({played}, out, kSmallFrame, {"arkwarden", "outpost.lvl"})) << out;
    EXPECT_EQ(Names({played}), sSeen.steps) << out;
    EXPECT_EQ(100.0f, throughTheMenus);
    EXPECT_EQ(throughTheMenus, health);
}

// The HUD of this machine, which has no touch screen, shows none of the
// on-screen controls (the buttons, the move stick and its tip, the look
// pad) while its crosshair shows. It stays drawn while the player plays on
// at low health: in the bunker at full health and once hurt down to 2 the
// crosshair's strokes around the screen's centre and the rounds' cream
// figures bottom right show alike.
TEST(FrontDoorDevices, TheDesktopHudShowsNoTouchControlsAndStaysDrawnAtLowHealth)
{
    static wholeprogram::ReadBack full, low;
    static std::vector<std::string> touchShown;
    static bool reticleShown = false;
    full = low = {};
    touchShown.clear();
    reticleShown = false;
    const auto shoot = [](wholeprogram::ReadBack* into) {
        if (auto* game = dynamic_cast<DevicesGame*>(Application::s_instance))
            game->capture = into;
    };
    const std::vector<Step> road = {
        {"full", Playing,
         [=] {
             shoot(&full);
             for (const char* clip : {"Fire", "crouch", "PauseButton", "move_stick", "move_stick_tip", "camera_pad",
                                      "reload", "sprint", "iron_sight"})
                 if (Shown(std::string("menu_newHUD.") + clip).isValid())
                     touchShown.push_back(clip);
             reticleShown = Shown("menu_newHUD.Reticle").isValid();
         }},
        {"hurt", Playing,
         [] {
             Character* player = wholeprogram::PlayedGame::Player();
             player->DamageHealth(nullptr, player->health - 2.0f, 0, false);
         }},
        {"low", Playing, [=] { shoot(&low); }},
        {"still low", [] { return Playing() && !low.rgba.empty(); }, [] { Application::s_instance->Shutdown(true); }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out, kFullFrame, {"arkwarden", "bunker.lvl"})) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_EQ(std::vector<std::string>{}, touchShown);
    EXPECT_TRUE(reticleShown);
    ASSERT_FALSE(full.rgba.empty());
    ASSERT_FALSE(low.rgba.empty());
    using wholeprogram::CountOnScreen;
    for (const auto* frame : {&full, &low}) {
        SCOPED_TRACE(frame == &full ? "full health" : "health 2");
        EXPECT_GT(CountOnScreen(*frame, kCrosshairTop[0], kCrosshairTop[1], kCrosshairTop[2], kCrosshairTop[3], White),
                  0)
            << "the crosshair above the centre";
        EXPECT_GT(CountOnScreen(*frame, kRounds[0], kRounds[1], kRounds[2], kRounds[3], Cream), 40)
            << "the HUD's rounds";
    }
}

// The player killed in the bunker: once the death camera has fallen, the
// death menu shows its three ways on over the level; its Restart plays the
// mission again from its start and its Checkpoint from the checkpoint
// the mission's start made, the player alive at the level's health.
TEST(FrontDoorDevices, ThePlayersDeathOpensTheDeathMenuWhoseWaysOnPlayAgain)
{
    static std::vector<std::string> buttons;
    static float healthAgain = -1.0f;
    static bool menuWhileAlive = true;
    static std::string way;
    const auto alive = [] {
        const Character* player = wholeprogram::PlayedGame::Player();
        return Playing() && player->health > 0.0f;
    };
    // Past the death menu's delay, alive: no menu yet.
    constexpr std::int32_t kAliveFrames = 240;
    for (const char* button : {"btn_restart", "btn_reload"}) {
        SCOPED_TRACE(button);
        buttons.clear();
        healthAgain = -1.0f;
        menuWhileAlive = true;
        way = std::string("menu_death.") + button;
        const std::vector<Step> road = {
            {"killed", [=] { return alive() && wholeprogram::PlayedGame::s_playFrames > kAliveFrames; },
             [] {
                 menuWhileAlive = PageShown("menu_death");
                 Character* player = wholeprogram::PlayedGame::Player();
                 player->DamageHealth(nullptr, player->health, 0, false);
             }},
            {"death menu", [] { return Playing() && PageShown("menu_death"); },
             [] {
                 for (const char* shown : {"btn_reload", "btn_restart", "btn_quit"})
                     if (Shown(std::string("menu_death.") + shown).isValid())
                         buttons.push_back(shown);
                 Click(way);
             }},
            {"restarted", [] { return MissionLoaded() || (Playing() && !PageShown("menu_death")); },
             [] {
                 if (MissionLoaded())
                     Click("page_loading.btn_start");
             }},
            {"played again",
             [=] { return alive() && !PageShown("menu_death") && !Gameplay::s_instance->m_paused; },
             [] {
                 healthAgain = wholeprogram::PlayedGame::Player()->health;
                 Application::s_instance->Shutdown(true);
             }},
        };
        std::string out;
        EXPECT_EQ(0, RunRoad(road, out, kSmallFrame, {"arkwarden", "bunker.lvl"})) << out;
        EXPECT_EQ(Names(road), sSeen.steps) << out;
        EXPECT_TRUE(sSeen.missed.empty()) << sSeen.missed.front();
        EXPECT_FALSE(menuWhileAlive);
        EXPECT_EQ((std::vector<std::string>{"btn_reload", "btn_restart", "btn_quit"}), buttons);
        EXPECT_EQ(100.0f, healthAgain);
    }
}

// The death menu's back: Escape leaves the failed mission for the main
// menu.
TEST(FrontDoorDevices, EscapeOnTheDeathMenuGoesBackToTheMainMenu)
{
    const std::vector<Step> road = {
        {"killed", Playing,
         [] {
             Character* player = wholeprogram::PlayedGame::Player();
             player->DamageHealth(nullptr, player->health, 0, false);
         }},
        {"death menu", [] { return Playing() && PageShown("menu_death"); }, [] { Key(SDLK_ESCAPE); }},
        {"main menu", AtMainPage, [] { Application::s_instance->Shutdown(true); }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out, kSmallFrame, {"arkwarden", "bunker.lvl"})) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
}

// Whether this page of the main menu's movie shows, and none of the others.
bool OnlyPage(const char* page)
{
    if (!InState(kMainMenuState))
        return false;
    for (const char* other :
         {"page_main", "page_campaign", "page_settings", "page_multiplayer", "page_host", "page_join_search"})
        if (PageShown(other) != (std::string(page) == other))
            return false;
    return true;
}
// A step's wait for that page alone.
std::function<bool()> At(const char* page)
{
    return [page] { return OnlyPage(page); };
}

// Every page of the menus leaves by Escape, by Backspace and by a
// controller's B to the page it came from: the campaign, the settings and
// the multiplayer pages to the main page, the host's page to the
// multiplayer page; the main page's Quit then ends the program.
TEST(FrontDoorDevices, EveryPageLeavesByEscapeBackspaceAndBToThePageItCameFrom)
{
    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"Escape", [] { Key(SDLK_ESCAPE); }},
        {"Backspace", [] { Key(SDLK_BACKSPACE); }},
        {"B", [] { Press("pad_b"); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        const std::vector<Step> road = {
            {"campaign", At("page_main"), [] { Click("page_main.btn_campaign"); }},
            {"out of the campaign", At("page_campaign"), leave},
            {"settings", At("page_main"), [] { Click("page_main.btn_settings"); }},
            {"out of the settings", At("page_settings"), leave},
            {"multiplayer", At("page_main"), [] { Click("page_main.btn_multiplayer"); }},
            {"out of the multiplayer page", At("page_multiplayer"), leave},
            {"multiplayer again", At("page_main"), [] { Click("page_main.btn_multiplayer"); }},
            {"host", At("page_multiplayer"), [] { Click("page_multiplayer.btn_host"); }},
            {"out of the host's page", At("page_host"), leave},
            {"out of the multiplayer page again", At("page_multiplayer"), leave},
            {"quit", At("page_main"), [] { Click("page_main.btn_exit"); }},
        };
        std::string out;
        EXPECT_EQ(0, RunRoad(road, out)) << out;
        EXPECT_EQ(Names(road), sSeen.steps) << out;
        EXPECT_TRUE(sSeen.missed.empty());
        EXPECT_LT(DevicesGame::s_frames, DevicesGame::kRoadFrames) << "Quit did not end the run";
    }
}

// The host's page shows one join code for a hosting session, however often
// it is opened; a session begun again from the main page shows a new one.
TEST(FrontDoorDevices, TheHostsPageKeepsOneJoinCodeUntilThePlayerStopsHosting)
{
    static std::vector<std::string> codes;
    codes.clear();
    const auto readCode = [] { codes.push_back(TextOf("page_host.host_code.lbl")); };
    const std::vector<Step> road = {
        {"multiplayer", At("page_main"), [] { Click("page_main.btn_multiplayer"); }},
        {"host", At("page_multiplayer"), [] { Click("page_multiplayer.btn_host"); }},
        {"back", At("page_host"), [=] { readCode(); Click("page_host.btn_host_back"); }},
        {"host again", At("page_multiplayer"), [] { Click("page_multiplayer.btn_host"); }},
        {"back again", At("page_host"), [=] { readCode(); Click("page_host.btn_host_back"); }},
        {"to the main page", At("page_multiplayer"), [] { Click("page_multiplayer.btn_mp_back"); }},
        {"multiplayer anew", At("page_main"), [] { Click("page_main.btn_multiplayer"); }},
        {"host anew", At("page_multiplayer"), [] { Click("page_multiplayer.btn_host"); }},
        {"the new code", At("page_host"), [=] { readCode(); Application::s_instance->Shutdown(true); }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out)) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty());
    ASSERT_EQ(3u, codes.size());
    EXPECT_FALSE(codes[0].empty());
    EXPECT_EQ(codes[0], codes[1]);
    EXPECT_FALSE(codes[2].empty());
    EXPECT_NE(codes[0], codes[2]);
}

// A controls button clicked waits for a key and says so; Escape cancels the
// wait, the binding as it was and the page still shown, its row naming the
// key as a player reads it.
TEST(FrontDoorDevices, AWaitingControlsButtonSaysSoAndEscapeCancelsIt)
{
    static std::vector<std::string> rows;
    rows.clear();
    const auto readRow = [] { rows.push_back(TextOf("page_settings.btn_bind_fire.lbl")); };
    const std::vector<Step> road = {
        {"settings", At("page_main"), [] { Click("page_main.btn_settings"); }},
        {"fire's key", At("page_settings"), [=] { readRow(); Click("page_settings.btn_bind_fire"); }},
        {"cancel", [] { return OnlyPage("page_settings") && HudBindings::IsAwaitingKey(); },
         [=] {
             readRow();
             Key(SDLK_ESCAPE);
         }},
        {"cancelled", [] { return OnlyPage("page_settings") && !HudBindings::IsAwaitingKey(); },
         [=] {
             readRow();
             Application::s_instance->Shutdown(true);
         }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out)) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty());
    EXPECT_EQ((std::vector<std::string>{"Fire: Left mouse button", "Fire: Press a key…", "Fire: Left mouse button"}),
              rows);
}

// French chosen on the settings page, the multiplayer page's rank line is
// French too, its rank's title with it.
TEST(FrontDoorDevices, TheRankLineIsInTheChosenLanguage)
{
    static std::string rank;
    rank.clear();
    const std::vector<Step> road = {
        {"settings", At("page_main"), [] { Click("page_main.btn_settings"); }},
        {"French", At("page_settings"), [] { Click("page_settings.btn_language_fr"); }},
        {"back", At("page_settings"), [] { Click("page_settings.btn_settings_back"); }},
        {"multiplayer", At("page_main"), [] { Click("page_main.btn_multiplayer"); }},
        {"the rank", At("page_multiplayer"),
         [] {
             rank = TextOf("page_multiplayer.mp_rank.lbl");
             Application::s_instance->Shutdown(true);
         }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out)) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_EQ("Rang 1 : Recrue - 0 XP", rank);
}

// The settings page marks each row's chosen value (a slider's nearest
// stop): on a fresh start music at 80 under its 75, look at 50, invert off,
// English, windowed; a choice clicked moves its row's mark at once.
TEST(FrontDoorDevices, TheSettingsPageMarksEachRowsChosenValue)
{
    static std::vector<std::string> marked;
    marked.clear();
    // The choices whose marks show, in the page's order.
    const auto readMarks = [] {
        std::string shown;
        for (const char* choice :
             {"sensitivity_0", "sensitivity_25", "sensitivity_50", "sensitivity_75", "sensitivity_100", "invert_off",
              "invert_on", "music_0", "music_25", "music_50", "music_75", "music_100", "language_en", "language_fr",
              "windowed", "full_screen"}) {
            const std::string path = std::string("page_settings.btn_") + choice + ".mark_" + choice;
            if (PageShown(path.c_str()))
                shown += (shown.empty() ? "" : " ") + std::string(choice);
        }
        marked.push_back(shown);
    };
    const std::vector<Step> road = {
        {"settings", At("page_main"), [] { Click("page_main.btn_settings"); }},
        {"music at 25", At("page_settings"), [=] { readMarks(); Click("page_settings.btn_music_25"); }},
        {"French", At("page_settings"), [=] { readMarks(); Click("page_settings.btn_language_fr"); }},
        {"full screen", At("page_settings"), [=] { readMarks(); Click("page_settings.btn_full_screen"); }},
        {"read", At("page_settings"),
         [=] {
             readMarks();
             Application::s_instance->Shutdown(true);
         }},
    };
    std::string out;
    EXPECT_EQ(0, RunRoad(road, out)) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty());
    EXPECT_EQ((std::vector<std::string>{"sensitivity_50 invert_off music_75 language_en windowed",
                                        "sensitivity_50 invert_off music_25 language_en windowed",
                                        "sensitivity_50 invert_off music_25 language_fr windowed",
                                        "sensitivity_50 invert_off music_25 language_fr full_screen"}),
              marked);
}

// A shown clip's box as the frame draws it, in the frame's pixels: left,
// top, right, bottom; all -1 when it does not show.
std::array<float, 4> DrawnBox(const std::string& path)
{
    const vantle::CharacterHandle clip = Shown(path);
    if (!clip.isValid() || clip.getOwner() == nullptr)
        return {-1.0f, -1.0f, -1.0f, -1.0f};
    vantle::Rect bounds;
    clip.getWorldBounds(&bounds);
    vantle::Point topLeft{bounds.xMin, bounds.yMin};
    vantle::Point bottomRight{bounds.xMax, bounds.yMax};
    clip.getOwner()->movieToScreen(&topLeft);
    clip.getOwner()->movieToScreen(&bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool Near(const wholeprogram::Rgb& p, int r, int g, int b)
{
    const auto close = [](int a, int e) { return a >= e - 12 && a <= e + 12; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

// The settings page, the widest page, in a window of the smallest size the
// program allows and of other shapes (4:3, tall, three and a half times as
// wide as high): its stage is scaled to fit, every button of its right
// column drawn inside the frame in the buttons' blue, the page's ground
// filling the rest of the frame up to its corners; a click aimed at the
// bottom right button, Reload, hits it (its row waits for a key, which
// Escape cancels), and in the last size the Back button and the main
// page's Quit, which ends the program.
TEST(FrontDoorDevices, TheSettingsPageShowsWholeInEverySizeAndShapeOfTheWindow)
{
    static constexpr std::int32_t kSizes[][2] = {{800, 600}, {640, 480}, {640, 960}, {1680, 480}};
    static constexpr const char* kRightColumn[] = {"btn_sensitivity_100", "btn_invert_on", "btn_music_100",
                                                   "btn_effects_100", "btn_full_screen", "btn_bind_reload"};
    // Per size, each of those buttons' drawn boxes as the frame read was
    // laid out.
    static std::vector<std::vector<std::array<float, 4>>> boxes;
    static std::vector<std::pair<std::int32_t, std::int32_t>> aimed;
    boxes.clear();
    aimed.clear();
    const auto settingsIn = [](int i) {
        return [i] {
            return ScreenIs(kSizes[i][0], kSizes[i][1]) && OnlyPage("page_settings") && !HudBindings::IsAwaitingKey();
        };
    };
    // The Reload row waiting for a key is the cancel's condition: a click
    // that missed leaves the road there.
    const auto reload = [settingsIn](int i) {
        return Step{std::string("reload at ") + std::to_string(kSizes[i][0]) + "x" + std::to_string(kSizes[i][1]),
                    settingsIn(i),
                    [] {
                        std::vector<std::array<float, 4>>& drawn = boxes.emplace_back();
                        for (const char* button : kRightColumn)
                            drawn.push_back(DrawnBox(std::string("page_settings.") + button));
                        ClickAndRead("page_settings.btn_bind_reload", aimed)();
                    }};
    };
    const auto cancel = [](int i) {
        return Step{"cancel " + std::to_string(i), [] { return OnlyPage("page_settings") && HudBindings::IsAwaitingKey(); },
                    [i] {
                        if (i + 1 < static_cast<int>(std::size(kSizes)))
                            Resize(kSizes[i + 1][0], kSizes[i + 1][1]);
                        Key(SDLK_ESCAPE);
                    }};
    };
    std::vector<Step> road = {
        {"800x600", At("page_main"), [] { Resize(kSizes[0][0], kSizes[0][1]); }},
        {"settings", [] { return ScreenIs(kSizes[0][0], kSizes[0][1]) && OnlyPage("page_main"); },
         [] { Click("page_main.btn_settings"); }},
    };
    for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) {
        road.push_back(reload(i));
        road.push_back(cancel(i));
    }
    const int last = static_cast<int>(std::size(kSizes)) - 1;
    road.push_back({"back", settingsIn(last), ClickAndRead("page_settings.btn_settings_back", aimed)});
    road.push_back({"quit", At("page_main"), ClickAndRead("page_main.btn_exit", aimed)});
    std::string out;
    const int status = RunRoad(road, out, kFullFrame);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty()) << sSeen.missed.front();
    EXPECT_LT(DevicesGame::s_frames, DevicesGame::kRoadFrames) << "Quit did not end the run";
    std::vector<std::array<std::int32_t, 2>> sizes;
    for (const auto& size : kSizes)
        sizes.push_back({size[0], size[1]});
    sizes.push_back(sizes.back());
    sizes.push_back(sizes.back());
    ExpectFramesOfSizesHitWhereAimed(sizes, aimed);
    ASSERT_EQ(std::size(kSizes), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const wholeprogram::ReadBack& frame = sSeen.resized[i];
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        for (std::size_t b = 0; b < std::size(kRightColumn); ++b) {
            const auto& [left, top, right, bottom] = boxes[i][b];
            EXPECT_TRUE(left >= 0.0f && top >= 0.0f && right <= frame.width && bottom <= frame.height)
                << kRightColumn[b] << " drawn at " << left << ", " << top << " to " << right << ", " << bottom;
            // Inside the button's right edge, above its text.
            const wholeprogram::Rgb edge = wholeprogram::PixelAt(
                frame, static_cast<std::int32_t>(right) - 2, static_cast<std::int32_t>(top) + 2);
            EXPECT_TRUE(Near(edge, 60, 96, 140))
                << kRightColumn[b] << ": " << int(edge.r) << " " << int(edge.g) << " " << int(edge.b);
        }
        for (const auto& [x, y] : {std::pair{0, 0}, {frame.width - 1, 0}, {0, frame.height - 1},
                                   {frame.width - 1, frame.height - 1}}) {
            const wholeprogram::Rgb corner = wholeprogram::PixelAt(frame, x, y);
            EXPECT_TRUE(Near(corner, 18, 26, 40))
                << "the ground at " << x << ", " << y << ": " << int(corner.r) << " " << int(corner.g) << " "
                << int(corner.b);
        }
    }
}

// A game controller alone: the D-pad and the stick move the focus, A
// presses, B and Back each leave the campaign page; Start pauses play, and
// on the pause menu resumes it.
TEST(FrontDoorDevices, AGameControllerTakesThePlayerIntoTheFirstMissionAndOut)
{
    const std::vector<Step> road = {
        {"down to campaign", AtMainPage, [] { Press("pad_dpad_down"); }},
        {"into the campaign", AtMainPage, [] { Press("pad_a"); }},
        {"B out", AtCampaignPage, [] { Press("pad_b"); }},
        {"stick to campaign", AtMainPage, StickDown},
        {"into the campaign again", AtMainPage, [] { Press("pad_a"); }},
        {"Back out", AtCampaignPage, [] { Press("pad_back"); }},
        {"down to campaign again", AtMainPage, [] { Press("pad_dpad_down"); }},
        {"into the campaign a third time", AtMainPage, [] { Press("pad_a"); }},
        {"down to the first chapter", AtCampaignPage, [] { Press("pad_dpad_down"); }},
        {"first chapter", AtCampaignPage, [] { Press("pad_a"); }},
        {"down to start", MissionLoaded, [] { Press("pad_dpad_down"); }},
        {"start", MissionLoaded, [] { Press("pad_a"); }},
        {"pause", Playing, [] { Press("pad_start"); }},
        {"start resumes", PauseShown, [] { Press("pad_start"); }},
        {"pause again", PlayingOn, [] { Press("pad_start"); }},
        {"right to quit", PauseShown, [] { Press("pad_dpad_right"); }},
        {"quit the mission", PauseShown, [] { Press("pad_a"); }},
        {"up to quit", [] { return sSeen.paused && AtMainPage(); }, [] { Press("pad_dpad_up"); }},
        {"quit", AtMainPage, [] { Press("pad_a"); }},
    };
    std::string out;
    const int status = RunRoad(road, out);
    ExpectTheWholeRoad(status, Names(road), out);
    EXPECT_TRUE(sSeen.quitFocused) << out;
}

// The keyboard alone: the arrows move the focus, Return presses, Escape
// pauses play; on the pause menu the right arrow moves along the row to
// Quit and Return presses it.
TEST(FrontDoorDevices, TheKeyboardTakesThePlayerIntoTheFirstMissionAndOut)
{
    const std::vector<Step> road = {
        {"down to campaign", AtMainPage, [] { Key(SDLK_DOWN); }},
        {"into the campaign", AtMainPage, [] { Key(SDLK_RETURN); }},
        {"down to the first chapter", AtCampaignPage, [] { Key(SDLK_DOWN); }},
        {"first chapter", AtCampaignPage, [] { Key(SDLK_RETURN); }},
        {"down to start", MissionLoaded, [] { Key(SDLK_DOWN); }},
        {"start", MissionLoaded, [] { Key(SDLK_RETURN); }},
        {"pause", Playing, [] { Key(SDLK_ESCAPE); }},
        {"right to quit", PauseShown, [] { Key(SDLK_RIGHT); }},
        {"quit the mission", PauseShown, [] { Key(SDLK_RETURN); }},
        {"up to quit", [] { return sSeen.paused && AtMainPage(); }, [] { Key(SDLK_UP); }},
        {"quit", AtMainPage, [] { Key(SDLK_RETURN); }},
    };
    std::string out;
    const int status = RunRoad(road, out);
    ExpectTheWholeRoad(status, Names(road), out);
    EXPECT_TRUE(sSeen.quitFocused) << out;
}

// Whether the run has a virtual screen of its own (xvfb_screen.sh names its
// size, which screen takes) and a display to open windows on.
bool OnAScreenOfItsOwn(std::int32_t screen[2])
{
    const char* size = std::getenv("ARKWARDEN_TEST_SCREEN");
    return size != nullptr && std::getenv("DISPLAY") != nullptr &&
           std::sscanf(size, "%dx%d", &screen[0], &screen[1]) == 2;
}

// Whether the settings page's mark under a choice of its rows shows.
bool Marked(const char* choice)
{
    return Shown(std::string("page_settings.btn_") + choice + ".mark_" + choice).isValid();
}

// The settings page's road through full screen and back in a real window,
// played: Full screen chosen by toFull once the page marks Windowed;
// Windowed by toWindowed once the window has taken the screen and the page
// marks Full screen; back by toBack once the window has its own size again
// and the page marks Windowed; then the main page's Quit, every step taken
// and every button found.
void PlayFullScreenRoad(const std::int32_t (&screen)[2], std::function<void()> toFull,
                        std::function<void()> toWindowed, std::function<void()> toBack)
{
    const std::int32_t width = screen[0];
    const std::int32_t height = screen[1];
    const std::vector<Step> road = {
        {"settings", At("page_main"), [] { Click("page_main.btn_settings"); }},
        {"full screen", [] { return OnlyPage("page_settings") && Marked("windowed"); }, std::move(toFull)},
        {"windowed",
         [=] { return ScreenIs(width, height) && OnlyPage("page_settings") && Marked("full_screen"); },
         std::move(toWindowed)},
        {"back", [] { return ScreenIs(1280, 720) && OnlyPage("page_settings") && Marked("windowed"); },
         std::move(toBack)},
        {"quit", At("page_main"), [] { Click("page_main.btn_exit"); }},
    };
    std::string out;
    const int status = RunRoad(road, out, kFullFrame, {"arkwarden"}, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty()) << sSeen.missed.front();
}

// The settings page's window switch in a real window, on a virtual screen of
// another size than the window's (through xvfb_screen.sh, which names the
// screen's size; skipped elsewhere): full screen, the window takes the
// screen, the picture fills it and the page marks the choice, and a click
// aimed where the page draws its Windowed button hits it; windowed again,
// the picture is the window's size and the page's Back is hit in it.
TEST(FullScreen, TheSettingsPagesSwitchFillsTheScreenAndClicksHitWhatIsDrawn)
{
    static std::int32_t screen[2] = {0, 0};
    if (!OnAScreenOfItsOwn(screen))
        GTEST_SKIP() << "full screen needs a display of its own: run through xvfb_screen.sh";
    static std::vector<std::pair<std::int32_t, std::int32_t>> aimed;
    aimed.clear();
    PlayFullScreenRoad(screen, [] { Click("page_settings.btn_full_screen"); },
                       ClickAndRead("page_settings.btn_windowed", aimed),
                       ClickAndRead("page_settings.btn_settings_back", aimed));
    ExpectFramesOfSizesHitWhereAimed({{screen[0], screen[1]}, {1280, 720}}, aimed);
}

// The share of a box of a frame's pixels (from the top left) that are not
// black.
double LitShare(const wholeprogram::ReadBack& frame, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                std::int32_t y1)
{
    long lit = 0;
    long all = 0;
    for (std::int32_t y = y0; y < y1; y += 2)
        for (std::int32_t x = x0; x < x1; x += 2, ++all) {
            const wholeprogram::Rgb p = wholeprogram::PixelAt(frame, x, y);
            lit += p.r + p.g + p.b > 24;
        }
    return all > 0 ? static_cast<double>(lit) / static_cast<double>(all) : 0.0;
}

// A still picture: the mission's page waiting for its Start, and the pause
// menu over the frozen level, are drawn once and then left on the screen
// while nothing on them changes (the driver draws nothing more: the level is
// not drawn behind the opaque page, nor the frozen level again under the
// pause menu); the window sized larger while paused (as the window system
// says so) shows the frozen level over all of the new size, not the picture
// of the old size in a corner, in the first frames of that size, and then
// nothing more is drawn there either; the pause menu's Quit, hit where the
// page draws it at that size, leaves the mission.
TEST(FrontDoorDevices, APageOrAPausedLevelIsDrawnOnceAndFillsTheSizeTheWindowTakes)
{
    static constexpr std::int32_t kWidth = 1600;
    static constexpr std::int32_t kHeight = 900;
    // The driver's count as each still step began, and as its wait ended.
    static std::vector<std::pair<std::string, std::uint32_t>> counts;
    counts.clear();
    const auto note = [](const char* what) { counts.emplace_back(what, PrimitivesDrawn()); };
    const auto paused = [] {
        const Gameplay* game = Gameplay::s_instance;
        return Playing() && PauseShown() && game != nullptr && game->m_paused;
    };
    const auto resized = [=] { return ScreenIs(kWidth, kHeight) && paused(); };
    const std::vector<Step> road = {
        {"campaign", At("page_main"), [] { Click("page_main.btn_campaign"); }},
        {"first chapter", At("page_campaign"), [] { Click("page_campaign.btn_chapter_0"); }},
        {"mission page", MissionLoaded, [=] { note("the mission's page"); }},
        {"start", MissionLoaded,
         [=] {
             note("the mission's page");
             Click("page_loading.btn_start");
         }},
        {"pause", Playing, [] { Key(SDLK_ESCAPE); }},
        {"paused", paused, [=] { note("the pause menu"); }},
        {"larger", paused,
         [=] {
             note("the pause menu");
             sSeen.readDrawn = [] { return ScreenIs(kWidth, kHeight); };
             Resize(kWidth, kHeight);
         }},
        {"paused larger", resized,
         [=] {
             sSeen.readDrawn = nullptr;
             note("the pause menu at the new size");
         }},
        {"quit the mission", resized,
         [=] {
             note("the pause menu at the new size");
             Click("btn1");
         }},
        {"quit", [] { return sSeen.paused && AtMainPage(); }, [] { Click("page_main.btn_exit"); }},
    };
    std::string out;
    const int status = RunRoad(road, out, kFullFrame);
    ExpectTheWholeRoad(status, Names(road), out);
    ASSERT_EQ(6u, counts.size());
    for (std::size_t i = 0; i < counts.size(); i += 2)
        EXPECT_EQ(counts[i].second, counts[i + 1].second)
            << counts[i].first << ": drawn again while nothing on it changed";
    // The frames drawn as the window took its new size (the HUD fits its
    // layout over a few): the last shows the frozen level beyond the old
    // size as it does inside it.
    EXPECT_GE(sSeen.framesDrawn, 1);
    EXPECT_LE(sSeen.framesDrawn, 5) << "drawn again and again at the new size";
    const wholeprogram::ReadBack& frame = sSeen.lastDrawn;
    ASSERT_EQ(kWidth, frame.width);
    ASSERT_EQ(kHeight, frame.height);
    const double inside = LitShare(frame, 0, 0, 1280, 720);
    EXPECT_GT(inside, 0.5) << "the frozen level under the pause menu";
    EXPECT_GT(LitShare(frame, 1280, 0, kWidth, kHeight), inside * 0.6) << "right of the old size";
    EXPECT_GT(LitShare(frame, 0, 720, kWidth, kHeight), inside * 0.6) << "below the old size";
}

// The player's facing: the heading and the view's pitch.
struct Facing
{
    float yaw = 0.0f;
    float pitch = 0.0f;
};
Facing FacingNow()
{
    Facing facing;
    Character* player = wholeprogram::PlayedGame::Player();
    const Hud* hud = Gameplay::CurrentHud();
    if (player != nullptr && hud != nullptr)
        facing = {player->GetRotation().Y, hud->m_aimState.pitch};
    return facing;
}

// The mouse moved by the player: SDL's relative motion as the window
// system reports it while play holds the mouse, through SDL's queue, and,
// while a menu has the pointer, the pointer itself moved on the X server
// (each warp the server reports back as motion) through the points given.
void MouseMotion(std::int32_t dx, std::int32_t dy)
{
    SDL_Event sdl = {};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.xrel = dx;
    sdl.motion.yrel = dy;
    SDL_PushEvent(&sdl);
}
void PointerThrough(std::initializer_list<std::pair<std::int32_t, std::int32_t>> points)
{
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && window == nullptr; ++id)
        window = SDL_GetWindowFromID(id);
    for (const auto& [x, y] : points) {
        if (window != nullptr)
            SDL_WarpMouseInWindow(window, x, y);
        MouseMotion(x / 4, y / 4);
    }
}

// Pause and play again as a player meets them, in a real window of a
// virtual screen (through xvfb_screen.sh; skipped elsewhere), on the outpost
// named on the command line. In play the mouse turns the view at the
// default sensitivity by an angle that takes 4,000 to 8,000 pixels of
// travel for a full turn. Each pause key pauses and resumes: Escape and
// Escape, p and p, Escape and a click on Resume; meanwhile the pointer goes
// over the menu to Resume and about it, and play goes on facing where it
// stopped. Under the pause menu the HUD (the health bar's green) stays
// hidden.
TEST(PauseInAWindow, PlayGoesOnFacingWhereItStoppedAndEachPauseKeyResumes)
{
    std::int32_t screen[2] = {0, 0};
    if (!OnAScreenOfItsOwn(screen))
        GTEST_SKIP() << "a real window needs a display of its own: run through xvfb_screen.sh";
    static Facing looked, stopped;
    static std::vector<std::string> facings;
    static wholeprogram::ReadBack underMenu;
    static float turned = 0.0f;
    facings.clear();
    underMenu = {};
    const auto looks = [] { return Playing() && HudBindings::WantsMouseLook(Gameplay::CurrentHud()); };
    const auto paused = [] {
        const Gameplay* game = Gameplay::s_instance;
        return Playing() && PauseShown() && game != nullptr && game->m_paused;
    };
    // Paused: the facing kept, the pointer over the menu.
    const auto moveOverTheMenu = [] {
        stopped = FacingNow();
        PointerThrough({{100, 600}, {400, 420}, {640, 100}, {520, 400}, {470, 420}});
    };
    // Played on: the facing as it stopped.
    const auto noteFacing = [] {
        const Facing now = FacingNow();
        char line[128];
        std::snprintf(line, sizeof line, "turned %.4f, pitched %.4f", static_cast<double>(now.yaw - stopped.yaw),
                      static_cast<double>(now.pitch - stopped.pitch));
        facings.push_back(std::fabs(now.yaw - stopped.yaw) < 1e-3f && std::fabs(now.pitch - stopped.pitch) < 1e-2f
                              ? "as it stopped"
                              : line);
    };
    const std::vector<Step> road = {
        // The first motion play sees only says where the mouse is.
        {"look", looks,
         [] {
             looked = FacingNow();
             MouseMotion(0, 0);
             MouseMotion(300, 0);
         }},
        {"escape pauses", looks,
         [] {
             turned = FacingNow().yaw - looked.yaw;
             Key(SDLK_ESCAPE);
         }},
        {"pointer over the pause menu", paused, moveOverTheMenu},
        {"escape resumes", paused, [] { Key(SDLK_ESCAPE); }},
        {"p pauses", PlayingOn,
         [=] {
             noteFacing();
             Key(SDLK_p);
         }},
        {"pointer under p's pause", paused,
         [=] {
             sSeen.captureNext = &underMenu;
             moveOverTheMenu();
         }},
        {"p resumes", paused, [] { Key(SDLK_p); }},
        {"escape pauses again", [=] { return PlayingOn() && looks(); },
         [=] {
             noteFacing();
             Key(SDLK_ESCAPE);
         }},
        {"pointer to resume", paused, moveOverTheMenu},
        {"click resume", paused, [] { Click("btn0"); }},
        {"played on", PlayingOn,
         [=] {
             noteFacing();
             Application::s_instance->Shutdown(true);
         }},
    };
    std::string out;
    const int status = RunRoad(road, out, kFullFrame, {"arkwarden", "outpost.lvl"}, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(Names(road), sSeen.steps) << out;
    EXPECT_TRUE(sSeen.missed.empty()) << sSeen.missed.front();
    const float fullTurn = 300.0f * 6.2831853f / turned;
    EXPECT_GT(fullTurn, 4000.0f) << "pixels for a full turn";
    EXPECT_LT(fullTurn, 8000.0f) << "pixels for a full turn";
    EXPECT_EQ((std::vector<std::string>{"as it stopped", "as it stopped", "as it stopped"}), facings);
    ASSERT_FALSE(underMenu.rgba.empty());
    EXPECT_EQ(0, wholeprogram::CountOnStage(underMenu, 0, 520, 320, 600, HealthGreen)) << "the HUD under the menu";
}

// Alt+Enter pressed as the window system gives it, and let go.
void AltEnter()
{
    SDL_Event sdl = {};
    sdl.type = SDL_KEYDOWN;
    sdl.key.state = SDL_PRESSED;
    sdl.key.keysym.sym = SDLK_RETURN;
    sdl.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&sdl);
    sdl.type = SDL_KEYUP;
    sdl.key.state = SDL_RELEASED;
    SDL_PushEvent(&sdl);
}

// Alt+Enter on the settings page, in a real window (through xvfb_screen.sh;
// skipped elsewhere): the window takes the screen and the page's mark
// moves to Full screen at once, the page still open; Alt+Enter again, the
// window is back at its size and the mark on Windowed.
TEST(FullScreen, AltEnterOnTheSettingsPageMovesItsMarkAtOnce)
{
    static std::int32_t screen[2] = {0, 0};
    if (!OnAScreenOfItsOwn(screen))
        GTEST_SKIP() << "full screen needs a display of its own: run through xvfb_screen.sh";
    PlayFullScreenRoad(screen, AltEnter, AltEnter, [] { Click("page_settings.btn_settings_back"); });
}

// Whether this run has no network but loopback (only "lo" in the kernel's
// list of interfaces): a join's search then reaches no other program.
bool OnlyLoopback()
{
    std::ifstream devices("/proc/net/dev");
    std::string line;
    bool other = false;
    bool loopback = false;
    while (std::getline(devices, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(' ');
        const std::string name = line.substr(start, colon - start);
        (name == "lo" ? loopback : other) = true;
    }
    return loopback && !other;
}

// A join by the code its host shows, while no host plays: the Multiplayer
// page gives way to the search's page, which says it looks for the match
// while the joining state searches; its Cancel by the mouse, Escape or a
// controller's B stops the search, and the Multiplayer page is back with
// the reason, the program going on until the run ends it. Run inside a
// network of its own (PrivateNetwork.AJoinSearchShowsItselfAndItsCancelReturnsToTheMultiplayerPage,
// through private_network.sh), where the search reaches no other program.
TEST(JoinSearch, ItsPageSaysSoAndItsCancelReturnsToTheMultiplayerPage)
{
    if (!OnlyLoopback())
        GTEST_SKIP() << "a join's search needs a network of its own: run through private_network.sh";
    constexpr std::int32_t kJoiningState = 6;
    const std::string code = LocalMatchCode::Encode({1, 2, 3, 4, 5, 6, 7, 8});
    const std::pair<const char*, std::function<void()>> cancels[] = {
        {"the mouse", [] { Click("page_join_search.btn_join_cancel"); }},
        {"Escape", [] { Key(SDLK_ESCAPE); }},
        {"B", [] { Press("pad_b"); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        static std::vector<std::string> said;
        said.clear();
        const std::vector<Step> road = {
            {"multiplayer", At("page_main"), [] { Click("page_main.btn_multiplayer"); }},
            {"join", At("page_multiplayer"),
             [code] {
                 Shown("page_multiplayer.mp_code_input.lbl").setText(vantle::String(code.c_str()));
                 Click("page_multiplayer.btn_join");
             }},
            {"cancel",
             [] {
                 return InState(kJoiningState) && PageShown("page_join_search") && !PageShown("page_multiplayer");
             },
             [cancel = cancel] {
                 said.push_back(Application::s_instance->m_transport != nullptr ? "searching" : "no search");
                 said.push_back(TextOf("page_join_search.join_search_text.lbl"));
                 said.push_back(TextOf("page_join_search.btn_join_cancel.lbl"));
                 cancel();
             }},
            {"back", [] { return OnlyPage("page_multiplayer") && !TextOf("page_multiplayer.mp_status.lbl").empty(); },
             [] {
                 said.push_back(TextOf("page_multiplayer.mp_status.lbl"));
                 said.push_back(Application::s_instance->m_transport != nullptr ? "searching" : "no search");
             }},
            {"going on", At("page_multiplayer"), [] { Application::s_instance->Shutdown(true); }},
        };
        std::string out;
        EXPECT_EQ(0, RunRoad(road, out)) << out;
        EXPECT_EQ(Names(road), sSeen.steps) << out;
        EXPECT_TRUE(sSeen.missed.empty());
        EXPECT_EQ((std::vector<std::string>{"searching", "Looking for the match…", "Cancel",
                                            WaitConnection::kCancelledReason, "no search"}),
                  said);
        EXPECT_LT(DevicesGame::s_frames, DevicesGame::kRoadFrames) << "the run ended by its limit";
    }
}

} // namespace
