#pragma once

// The program run headless on the data folder the build made, as the
// command line names it, in home and temporary folders of its own that go
// once it ends; Game is the game's application the run makes, most often a
// PlayedGame that acts on the frames of play.

#include "EGLTestContext.h"

#include "brum/Globals.h"
#include "characters/Character.h"
#include "menus/MenuManager.h"
#include "platform/AppImpl.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "world/World.h"
#include "support/EnvScope.h"
#include "support/ProgramFolder.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace wholeprogram {

// The off-screen frame of a run (ARKWARDEN_HEADLESS_SIZE): a run that reads
// no pixels draws the small one, a quarter of the full one's pixels, and
// plays the same (a recorded run's look is the mouse's motion, its taps
// shares of the screen; the clicks aim where the page maps its buttons).
inline constexpr const char* kSmallFrame = "640x360";
inline constexpr const char* kFullFrame = "1280x720";
// One frame in how many such a run draws (ARKWARDEN_HEADLESS_DRAW_EVERY): the
// game steps every frame all the same, at the same rate, and plays the same.
inline constexpr const char* kDrawEvery = "4";

// The frames of a run that reads no pixels, for a scope: the small frame,
// one frame in kDrawEvery drawn.
struct UnreadFrames
{
    gametest::EnvScope size{"ARKWARDEN_HEADLESS_SIZE", kSmallFrame};
    gametest::EnvScope drawn{"ARKWARDEN_HEADLESS_DRAW_EVERY", kDrawEvery};
};

// The frame drawn last, as GL reads it: RGBA rows from the bottom.
struct ReadBack
{
    std::vector<std::uint8_t> rgba;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline ReadBack ReadFrame()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    ReadBack frame;
    frame.width = viewport[2];
    frame.height = viewport[3];
    frame.rgba.resize(static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]) * 4);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}

// A pixel of a frame read back, from the top left; black outside the frame.
struct Rgb
{
    std::uint8_t r, g, b;
};

inline Rgb PixelAt(const ReadBack& frame, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return {0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 4;
    return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2]};
}

// The menus' stage (960 x 640) over the 1280 x 720 frame: its width over
// the frame's, its middle rows shown. A stage point on the screen.
constexpr std::int32_t ScreenX(std::int32_t x) { return x * 1280 / 960; }
constexpr std::int32_t ScreenY(std::int32_t y) { return (y * 1280 - (640 * 1280 - 720 * 960) / 2) / 960; }

// The pixels of a box of the stage that pass a test, on the screen.
template <typename Test>
int CountOnStage(const ReadBack& frame, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Test test)
{
    int n = 0;
    for (std::int32_t y = ScreenY(y0); y < ScreenY(y1); ++y)
        for (std::int32_t x = ScreenX(x0); x < ScreenX(x1); ++x)
            n += test(PixelAt(frame, x, y));
    return n;
}

// A key, and a button of the mouse (the left one unless named) at a window
// pixel, pressed or let go as the window system gives them, into SDL's
// queue.
inline void PushKey(SDL_Keycode key, bool down)
{
    SDL_Event sdl = {};
    sdl.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    sdl.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.key.keysym.sym = key;
    SDL_PushEvent(&sdl);
}

inline void PushMouseButton(std::int32_t x, std::int32_t y, bool down, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event sdl = {};
    sdl.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    sdl.button.button = button;
    sdl.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    sdl.button.x = x;
    sdl.button.y = y;
    SDL_PushEvent(&sdl);
}

// The menus the host pushed since the list `before` was taken, those past
// what stayed of it, added to `names` by name; `before` becomes the list as
// it is now.
inline void NoteMenusPushed(std::vector<std::pair<std::int32_t, std::string>>& before, std::vector<std::string>& names)
{
    const auto& pushed = MenuManager::GetInstance()->m_pushedMenus;
    std::size_t kept = 0;
    while (kept < pushed.size() && kept < before.size() && pushed[kept] == before[kept])
        ++kept;
    for (std::size_t i = kept; i < pushed.size(); ++i)
        names.push_back(pushed[i].second);
    before = pushed;
}

// The game's own states; once play runs, each frame of it goes to Play with
// the player and the frame's number (from 1). Aim assistance is off from the
// first: it would walk the player to its objective and leave the view to the
// reticle. A run that never reaches play ends after kFrameLimit frames.
struct PlayedGame : iFPS
{
    using iFPS::iFPS;
    static constexpr std::int32_t kGameplayState = 2;
    static constexpr std::int32_t kFrameLimit = 1800;
    // Frames of the run and of play, reset by RunHeadless.
    static inline std::int32_t s_frames = 0;
    static inline std::int32_t s_playFrames = 0;

    static Character* Player()
    {
        const Gameplay* game = Gameplay::s_instance;
        return game && game->m_world ? dynamic_cast<Character*>(game->m_world->m_mainCharacter) : nullptr;
    }
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        if (++s_frames == kFrameLimit)
            Shutdown(true);
        Character* player = Player();
        if (!player || GetCurrentStateType() != kGameplayState)
            return;
        const std::int32_t frame = ++s_playFrames;
        if (frame == 1)
            if (GameSettings* settings = GameSettings::GetInstance())
                settings->aimAssist = false;
        Play(*player, frame);
    }
    virtual void Play(Character& player, std::int32_t frame) = 0;
};

// A played game that reads back the frame drawn after a play step that named
// where it goes.
struct CapturingGame : PlayedGame
{
    using PlayedGame::PlayedGame;
    void UpdateAndDraw(std::int32_t dt) override
    {
        iFPS::UpdateAndDraw(dt);
        if (capture)
            *capture = ReadFrame();
        capture = nullptr;
    }
    ReadBack* capture = nullptr;
};

// A burst of fire read back: the frame of play s_fireStart, drawn before the
// fire key it presses takes effect, then one frame in every s_stride while
// the key is held (as many as s_burst holds); the run ends as the key is
// let go.
struct BurstGame : CapturingGame
{
    using CapturingGame::CapturingGame;
    static inline std::int32_t s_fireStart = 30;
    static inline std::int32_t s_stride = 1;
    static inline ReadBack s_before;
    static inline std::vector<ReadBack> s_burst;
    void Play(Character&, std::int32_t frame) override
    {
        const std::int32_t firing = frame - s_fireStart - 1;
        const std::int32_t count = static_cast<std::int32_t>(s_burst.size()) * s_stride;
        if (frame == s_fireStart) {
            capture = &s_before;
            PushKey(SDLK_SPACE, true);
        } else if (firing >= 0 && firing < count && firing % s_stride == 0) {
            capture = &s_burst[static_cast<std::size_t>(firing / s_stride)];
        } else if (firing == count) {
            PushKey(SDLK_SPACE, false);
            Shutdown(true);
        }
    }
};

template <class Game>
brum::App* CreateGame(int argc, char** argv)
{
    new Game(new brum::App::Impl());
    brum::gGlobals->argc = argc;
    brum::gGlobals->argv = argv;
    return Application::s_instance;
}

// The program's status, -1 when the run could not start (a failure says
// why); out holds what it wrote on standard output. The run's home and
// temporary folders are root, which stays as the run leaves it (a restart
// on it finds what the run saved). With window set, the program plays in a
// window of the display that DISPLAY names instead of off-screen.
template <class Game>
int RunHeadlessIn(const std::string& root, std::vector<std::string> words, std::string& out, bool window = false)
{
    // Mesa keeps a few blocks of its draws in its globals until exit; its
    // driver must stay loaded for the leak check to see them reachable.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why)) {
        ADD_FAILURE() << why;
        return -1;
    }
    setenv("ARKWARDEN_HEADLESS", window ? "0" : "1", 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    PlayedGame::s_frames = PlayedGame::s_playFrames = 0;
    // A run is a recorded one, its frames a fixed step of game time apart
    // however busy the machine is, so that what a test waits for in frames
    // (a shot's streak, a fall) takes the same game time in every run: a
    // run with no macro of its own plays one of a single frame.
    const auto macro = [](const std::string& word) { return word == "-startHomeMacro" || word == "-startDataMacro"; };
    if (std::none_of(words.begin(), words.end(), macro)) {
        const std::filesystem::path home = std::filesystem::path(root) / "arkwarden";
        std::error_code error;
        std::filesystem::create_directories(home, error);
        std::ofstream(home / "step.macro") << "NEW_FRAME 99 1\n";
        words.push_back("-startHomeMacro");
        words.push_back("step.macro");
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    const int status = brum::Main(static_cast<int>(words.size()), argv.data(), &CreateGame<Game>);
    out = testing::internal::GetCapturedStdout();
    return status;
}

// The same in home and temporary folders of the run's own, gone once it
// ends.
template <class Game>
int RunHeadless(std::vector<std::string> words, std::string& out, bool window = false)
{
    const std::string root = gametest::MakeProgramFolder("arkwarden-run");
    if (root.empty()) {
        ADD_FAILURE() << "no temporary folder";
        return -1;
    }
    const int status = RunHeadlessIn<Game>(root, std::move(words), out, window);
    gametest::RemoveProgramFolder(root);
    return status;
}

} // namespace wholeprogram
