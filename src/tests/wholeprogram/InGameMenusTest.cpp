// The in-game menu movie the content tool made, over the outpost played
// headless, with frames read back: a won mission's debriefing drawn over
// the level, and the pause menu answering the keys and the mouse through
// SDL's queue, as the window system gives them: Escape or its resume
// button back to play, its quit button out of the mission to the main menu.
// A run ends once the main menu is back.

#include "HeadlessRun.h"

#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "menus/MenuManager.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using wholeprogram::ReadBack;

// Frames of play before the first frame read back, for the level's start
// to settle; frames a menu is given to come up or go.
constexpr std::int32_t kSettleFrames = 30;
constexpr std::int32_t kMenuFrames = 20;
// The frames from a click's press to the mission left through the button it
// pressed: its release, the menus' step that reads it, the way out.
constexpr std::int32_t kClickFrames = 3;
constexpr std::int32_t kMainMenuState = 3;

// A played game that ends the run once it is back in the main menu after
// play.
struct MenuReturningGame : wholeprogram::CapturingGame
{
    using CapturingGame::CapturingGame;
    static inline bool s_backInMainMenu = false;
    void UpdateStates(std::int32_t dt) override
    {
        CapturingGame::UpdateStates(dt);
        if (s_playFrames > 0 && GetCurrentStateType() == kMainMenuState && !s_backInMainMenu) {
            s_backInMainMenu = true;
            Shutdown(true);
        }
    }
};

using wholeprogram::CountOnStage;
using wholeprogram::PixelAt;
using wholeprogram::Rgb;
using wholeprogram::ScreenX;
using wholeprogram::ScreenY;

// The mean brightness of the frame's upper band, which the menus' veil
// darkens and no menu text covers.
int Brightness(const ReadBack& frame)
{
    long sum = 0, n = 0;
    for (std::int32_t y = 0; y < ScreenY(120); y += 4)
        for (std::int32_t x = 0; x < frame.width; x += 4, ++n) {
            const Rgb p = PixelAt(frame, x, y);
            sum += p.r + p.g + p.b;
        }
    return n > 0 ? static_cast<int>(sum / n) : 0;
}

bool White(const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool Gold(const Rgb& p) { return p.r > 180 && p.g > 130 && p.g < 210 && p.b < 100; }

// ---- The debriefing.

ReadBack sPlaying;
ReadBack sDebriefing;

// The debriefing's quit button: a point of its box on the stage.
constexpr std::int32_t kDebriefQuitX = 480;
constexpr std::int32_t kDebriefQuitY = 420;

struct WonGame : MenuReturningGame
{
    using MenuReturningGame::MenuReturningGame;
    // Play frames: the settle, the mission won, the debriefing's time, its
    // quit button clicked (pressed, then let go), the time to leave.
    static constexpr std::int32_t kWon = kSettleFrames + 1;
    static constexpr std::int32_t kQuit = kWon + kMenuFrames;
    void Play(Character&, std::int32_t frame) override
    {
        if (frame == kSettleFrames)
            capture = &sPlaying;
        else if (frame == kWon)
            Gameplay::s_instance->CompleteMission(-1);
        else if (frame == kQuit - 1)
            capture = &sDebriefing;
        else if (frame == kQuit || frame == kQuit + 1)
            wholeprogram::PushMouseButton(ScreenX(kDebriefQuitX), ScreenY(kDebriefQuitY), frame == kQuit);
        else if (frame > kQuit + 1 + kMenuFrames)
            Shutdown(true);
    }
};

// The mission ended as won puts the debriefing up over the level: the game
// dimmed, the title in white, the gold rule and result under it, the next
// and quit buttons' texts. Its quit button leaves the mission for the main
// menu.
TEST(InGameMenus, AWonMissionShowsTheDebriefingOverTheLevel)
{
    sPlaying = sDebriefing = ReadBack();
    MenuReturningGame::s_backInMainMenu = false;
    setenv("ARKWARDEN_AUDIO", "null", 1);
    std::string out;
    const int status = wholeprogram::RunHeadless<WonGame>({"arkwarden", "outpost.lvl"}, out);
    unsetenv("ARKWARDEN_AUDIO");
    ASSERT_EQ(0, status) << out;
    ASSERT_FALSE(sPlaying.rgba.empty()) << out;
    ASSERT_FALSE(sDebriefing.rgba.empty()) << out;

    EXPECT_LT(Brightness(sDebriefing), Brightness(sPlaying) * 3 / 4);
    // The title, the rule and result, each button's text.
    EXPECT_GT(CountOnStage(sDebriefing, 230, 150, 730, 206, White),
              CountOnStage(sPlaying, 230, 150, 730, 206, White) + 100);
    EXPECT_GT(CountOnStage(sDebriefing, 230, 214, 730, 220, Gold), 1000);
    EXPECT_EQ(0, CountOnStage(sPlaying, 230, 214, 730, 220, Gold));
    EXPECT_GT(CountOnStage(sDebriefing, 230, 228, 730, 260, Gold), 100);
    EXPECT_GT(CountOnStage(sDebriefing, 400, 352, 560, 384, White), 40);
    EXPECT_GT(CountOnStage(sDebriefing, 400, 416, 560, 448, White), 40);
    // The menus read the pointer in their own frame step, so the click's
    // release reaches the button a frame after the platform's event; the
    // mission is left long before the run's own shutdown.
    EXPECT_LE(WonGame::s_playFrames, WonGame::kQuit + kClickFrames);
    EXPECT_TRUE(MenuReturningGame::s_backInMainMenu);
}

// ---- The pause menu's answers.

// How the pause menu is answered: the back key, or a click on one of its
// buttons (the centre of its box on the stage).
enum class Answer
{
    kEscape,
    kResumeButton,
    kQuitButton
};

struct PauseCase
{
    const char* name;
    Answer answer;
    bool backToPlay;
};

void PrintTo(const PauseCase& test, std::ostream* out) { *out << test.name; }

// What a run saw: the frame of play, the paused frame and the one after the
// answer (when play went on), and whether the game was paused then.
struct PauseSeen
{
    ReadBack playing, paused, after;
    bool pausedThen = false;
    bool pausedAfter = true;
};
PauseSeen sSeen;
Answer sAnswer = Answer::kEscape;

struct PausedGame : MenuReturningGame
{
    using MenuReturningGame::MenuReturningGame;
    // Play frames: the settle, Escape to pause, the menu's time, the answer
    // (pressed, then let go), the time to go back to play.
    static constexpr std::int32_t kPause = kSettleFrames + 1;
    static constexpr std::int32_t kAnswer = kPause + 2 + kMenuFrames;
    static constexpr std::int32_t kAfter = kAnswer + 2 + kMenuFrames;

    void Play(Character&, std::int32_t frame) override
    {
        if (frame == kSettleFrames) {
            capture = &sSeen.playing;
        } else if (frame == kPause || frame == kPause + 1) {
            wholeprogram::PushKey(SDLK_ESCAPE, frame == kPause);
        } else if (frame == kAnswer - 1) {
            capture = &sSeen.paused;
            sSeen.pausedThen = Gameplay::s_instance->m_paused;
        } else if (frame == kAnswer || frame == kAnswer + 1) {
            const bool down = frame == kAnswer;
            if (sAnswer == Answer::kEscape)
                wholeprogram::PushKey(SDLK_ESCAPE, down);
            else
                wholeprogram::PushMouseButton(ScreenX(sAnswer == Answer::kResumeButton ? 370 : 590), ScreenY(320),
                                              down);
        } else if (frame == kAfter) {
            capture = &sSeen.after;
            sSeen.pausedAfter = Gameplay::s_instance->m_paused;
        } else if (frame > kAfter) {
            Shutdown(true);
        }
    }
};

class PauseMenuAnswers : public testing::TestWithParam<PauseCase>
{
};

// Escape puts up the pause menu over the dimmed game; Escape again or its
// resume button takes it away and play goes on, the frame as bright as
// before; its quit button leaves the mission for the main menu right after.
TEST_P(PauseMenuAnswers, ThePauseMenuAnswers)
{
    const PauseCase& test = GetParam();
    sSeen = PauseSeen();
    MenuReturningGame::s_backInMainMenu = false;
    sAnswer = test.answer;
    setenv("ARKWARDEN_AUDIO", "null", 1);
    std::string out;
    const int status = wholeprogram::RunHeadless<PausedGame>({"arkwarden", "outpost.lvl"}, out);
    unsetenv("ARKWARDEN_AUDIO");
    ASSERT_EQ(0, status) << out;
    ASSERT_FALSE(sSeen.playing.rgba.empty()) << out;
    ASSERT_FALSE(sSeen.paused.rgba.empty()) << out;
    EXPECT_TRUE(sSeen.pausedThen);
    const int playing = Brightness(sSeen.playing);
    EXPECT_LT(Brightness(sSeen.paused), playing * 3 / 4);
    if (test.backToPlay) {
        ASSERT_FALSE(sSeen.after.rgba.empty()) << out;
        EXPECT_FALSE(sSeen.pausedAfter);
        EXPECT_GT(Brightness(sSeen.after), playing * 9 / 10);
        // The menu's title is gone with it.
        EXPECT_LT(CountOnStage(sSeen.after, 380, 200, 580, 248, White),
                  CountOnStage(sSeen.paused, 380, 200, 580, 248, White) - 40);
    } else {
        EXPECT_TRUE(sSeen.after.rgba.empty());
        EXPECT_LE(PausedGame::s_playFrames, PausedGame::kAnswer + kClickFrames);
        EXPECT_TRUE(MenuReturningGame::s_backInMainMenu);
    }
}

INSTANTIATE_TEST_SUITE_P(InGameMenus, PauseMenuAnswers,
                         testing::Values(PauseCase{"Escape", Answer::kEscape, true},
                                         PauseCase{"ResumeButton", Answer::kResumeButton, true},
                                         PauseCase{"QuitButton", Answer::kQuitButton, false}),
                         [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

} // namespace
