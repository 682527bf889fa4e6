#include "DemoApplication.h"
#include "DemoState.h"
#include "EGLTestContext.h"

#include "brum/Console.h"
#include "brum/Globals.h"
#include "brum/ImplAppBase.h"
#include "brum/Macro.h"
#include "brum/PropertyMap.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "shell/iFPS.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/video/IVideoDriver.h"
#include "support/ProgramFolder.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ARKWARDEN_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ARKWARDEN_LEAK_CHECKS 1
#endif
#endif
#ifdef ARKWARDEN_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A headless run with its own home folder.
class Process : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = gametest::MakeProgramFolder("arkwarden-process");
        ASSERT_FALSE(root.empty());
        setenv("ARKWARDEN_HEADLESS", "1", 1);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        setenv("ARKWARDEN_DATA", root.c_str(), 1);
        setenv("TMPDIR", root.c_str(), 1);
        sFrames = -1;
        // Mesa keeps a few blocks of its draws in its globals until exit; its
        // driver must stay loaded for the leak check to see them reachable.
        platform::test::EGLTestContext egl;
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why)) << why;
    }

    void TearDown() override { gametest::RemoveProgramFolder(root); }

    std::string Properties() const
    {
        std::ifstream file(root + "/arkwarden/properties.bin");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Frames the last demo application ran before it was destroyed.
    static int sFrames;

    struct RecordedDemo : DemoApplication
    {
        using DemoApplication::DemoApplication;
        ~RecordedDemo() override { sFrames = frames; }
    };

    std::string root;
};

int Process::sFrames = -1;

TEST_F(Process, RunsBoundedFramesThenEndsWithStatusZeroAndProperties)
{
    char program[] = "arkwarden";
    char argument[] = "b c";
    char* argv[] = {program, argument, nullptr};
    // The start-up's steps are the console's, said only while it is on.
    const bool console = brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    const int status = brum::Main(2, argv, [](int, char**) -> brum::App* { return new RecordedDemo(3); });
    const std::string out = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(console);

    EXPECT_EQ(0, status);
    EXPECT_EQ(3, sFrames);
    EXPECT_EQ(nullptr, brum::gGlobals);

    // The platform start-up reports its steps in order.
    const std::string steps[] = {
        "\nENTER APP::IMPL::INIT BEFORE BPS INITIALIZE",
        "\nENTER APP::IMPL::INIT BPS INITIALIZE ()",
        "ENTER APP::IMPL::INIT before create context\n",
        "\nENTER APP::IMPL::INIT context created",
        "\nWIDTH = 1280",
        "\nHEIGHT = 720",
        "\nENTER APP::IMPL::INIT before getFS()",
        "\nENTER APP::IMPL::INIT appPath= " + root + "/arkwarden",
        "\nENTER APP::IMPL::INIT appPath= " + root,
        "\nENTER APP::IMPL::INIT navigation, screen and orientation request events",
        "\nWIDTH 1= 1280",
        "\nHEIGHT 1= 720",
    };
    std::size_t at = 0;
    for (const std::string& step : steps)
    {
        const std::size_t found = out.find(step, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << step << "\nin:" << out;
        at = found + step.size();
    }
    EXPECT_EQ(std::string::npos, out.find("RETURN as FALSE"));

    const std::string properties = Properties();
    EXPECT_NE(std::string::npos, properties.find("session.argv string arkwarden;b c;\n")) << properties;
    for (const char* uid : {"session.launchUid string ", "session.lastLaunchUid string "})
    {
        const std::size_t line = properties.find(uid);
        ASSERT_NE(std::string::npos, line) << properties;
        const std::size_t end = properties.find('\n', line);
        EXPECT_EQ(10u, end - line - std::string(uid).size()) << "ten columns of hexadecimal";
    }
}

TEST_F(Process, StartMakesAContextClearsToTheDimColourAndTheFrameShowsTheCube)
{
    // The data the build made beside the program's folder: the cube is solid.
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    brum::CreateGlobals();
    DemoApplication* app = new DemoApplication(2);
    ASSERT_TRUE(app->Start());
    EXPECT_NE(nullptr, app->GetGraphicsContextInfo().context);
    EXPECT_EQ(1280u, app->GetCreationSettings().width);
    EXPECT_EQ(720u, app->GetCreationSettings().height);
    EXPECT_EQ(15u, app->GetAllowedOrientations() | 12u) << "the game allows orientations 1 and 2";
    EXPECT_EQ(3u, app->GetAllowedOrientations());

    app->ClearScreen();
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (float channel : clear)
        EXPECT_NEAR(0.0025f, channel, 1e-6f);
    GLubyte pixel[4] = {255, 255, 255, 255};
    glReadPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(GL_NO_ERROR, glGetError());

    app->Run();
    EXPECT_EQ(2, app->frames);
    // The demo scene's cube lies in front of the camera: the middle of the
    // last frame shows it, not the dim clear colour.
    EXPECT_GT(app->centrePixel[0] + app->centrePixel[1] + app->centrePixel[2], 64)
        << int(app->centrePixel[0]) << " " << int(app->centrePixel[1]) << " " << int(app->centrePixel[2]);
    const auto duration = brum::PropertyMap::sThis->GetProperty("session.runningDuration",
                                                                brum::PropertyMap::TYPE_INT64);
    EXPECT_EQ(brum::PropertyMap::STATUS_FOUND, duration.status);
    EXPECT_FALSE(duration.value.persistent);
    app->Destroy();
    delete brum::gGlobals;
    brum::gGlobals = nullptr;
}

TEST_F(Process, FailingStartOrMissingAppRunsNoFrameAndEndsWithStatusOne)
{
    EXPECT_EQ(1, brum::Main(0, nullptr, [](int, char**) -> brum::App* { return nullptr; }));

    struct NoGraphics : RecordedDemo
    {
        using RecordedDemo::RecordedDemo;
        bool Init(CreationSettings& settings) override
        {
            settings.glVersions = 4; // neither OpenGL ES version
            return brum::App::Init(settings);
        }
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = brum::Main(0, nullptr, [](int, char**) -> brum::App* {
        brum::App* app = new NoGraphics(1);
        // A failed start leaves the App as it is until the process ends.
#ifdef ARKWARDEN_LEAK_CHECKS
        __lsan_ignore_object(app);
#endif
        return app;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, status);
    EXPECT_EQ(-1, sFrames) << "no frame ran and the App was not destroyed";
    EXPECT_NE(std::string::npos, errors.find("ENTER APP::IMPL::INIT RETURN as FALSE")) << errors;
    // The steps are the console's: with it off, standard output hears none.
    EXPECT_EQ(std::string::npos, out.find("ENTER APP::IMPL::INIT")) << out;
    EXPECT_EQ(std::string::npos, Properties().find("session.argv"));
}

// A start that fails inside a frame (the game's Init) ends the loop; the
// App is destroyed and the process ends with status 1.
TEST_F(Process, ARunStoppedAsFailedEndsWithStatusOneAfterTheAppIsDestroyed)
{
    struct FailingFrame : RecordedDemo
    {
        using RecordedDemo::RecordedDemo;
        void Update() override
        {
            RecordedDemo::Update();
            StopWithFailure();
        }
    };
    testing::internal::CaptureStdout();
    const int status = brum::Main(0, nullptr, [](int, char**) -> brum::App* { return new FailingFrame(100); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, status);
    EXPECT_EQ(1, sFrames) << "one frame, then the App was destroyed";
}

TEST_F(Process, NoUsableHomeFolderEndsWithStatusOneAndSaysWhyOnStandardError)
{
    const std::string file = root + "/file";
    std::ofstream(file) << "x";
    setenv("XDG_DATA_HOME", file.c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = brum::Main(0, nullptr, [](int, char**) -> brum::App* {
        brum::App* app = new RecordedDemo(1);
#ifdef ARKWARDEN_LEAK_CHECKS
        __lsan_ignore_object(app);
#endif
        return app;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, status);
    EXPECT_EQ(-1, sFrames);
    EXPECT_NE(std::string::npos, errors.find("No usable folder: the home folder " + file)) << errors;
}

TEST_F(Process, CommandLineStartsAnAutoStartMacroThatGoesWhenItHasPlayed)
{
    mkdir((root + "/arkwarden").c_str(), 0700);
    for (const std::string& folder : {root + "/arkwarden", root})
    {
        std::ofstream macro(folder + "/start.macro");
        macro << "NEW_FRAME 99 2\n";
    }
    const struct
    {
        std::vector<std::string> arguments;
        bool expectMacro;
        std::uint32_t flags;
    } cases[] = {
        {{"arkwarden", "-startHomeMacro", "start.macro"}, true, 0x400},
        {{"arkwarden", "-startDataMacro", "start.macro"}, true, 0},
        {{"arkwarden", "start.macro", "-god", "start.macro"}, false, 0},
        {{"arkwarden", "-startHomeMacro", "../start.macro"}, true, 0x400},
    };
    for (const auto& c : cases)
    {
        std::vector<char*> argv;
        for (const std::string& argument : c.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        brum::CreateGlobals();
        brum::gGlobals->argc = static_cast<std::int32_t>(argv.size());
        brum::gGlobals->argv = argv.data();
        DemoApplication* app = new DemoApplication(1);
        ASSERT_TRUE(app->Start());
        brum::Macro* macro = app->GetImpl()->GetAutoStartMacro();
        ASSERT_EQ(c.expectMacro, macro != nullptr) << c.arguments.back();
        if (macro != nullptr)
        {
            EXPECT_EQ(c.flags, macro->GetOpenFlags());
            EXPECT_EQ(brum::Macro::STATE_PLAYING, macro->GetState());
            const bool loaded = c.arguments.back() == "start.macro";
            EXPECT_EQ(loaded ? 2 : 0, macro->GetTotalFrames()) << "a name outside the folder is not loaded";
            for (int frame = 0; frame < 6 && app->GetImpl()->GetAutoStartMacro() != nullptr; ++frame)
                app->Run();
            EXPECT_EQ(nullptr, app->GetImpl()->GetAutoStartMacro());
        }
        app->Destroy();
        delete brum::gGlobals;
        brum::gGlobals = nullptr;
    }
}

} // namespace

namespace {

// What the engine device of the last demo application had done when it ended.
struct DeviceRecord
{
    std::uint32_t frames = 0;
    std::uint32_t driverType = 0xFFFFFFFF;
};
DeviceRecord sDevice;

struct DeviceDemo : DemoApplication
{
    using DemoApplication::DemoApplication;
    ~DeviceDemo() override
    {
        if (device)
        {
            sDevice.frames = device->getFrameCount();
            if (device->getVideoDriver())
                sDevice.driverType = device->getVideoDriver()->getDriverTypeCode();
        }
    }
};

} // namespace

TEST_F(Process, EveryFrameRunsThroughTheEngineDevice)
{
    char program[] = "arkwarden";
    char* argv[] = {program, nullptr};
    sDevice = DeviceRecord();
    testing::internal::CaptureStdout();
    const int status = brum::Main(1, argv, [](int, char**) -> brum::App* { return new DeviceDemo(4); });
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(0, status);
    EXPECT_EQ(4u, sDevice.frames);
    EXPECT_EQ(8u, sDevice.driverType); // the OpenGL ES 2.0 driver on the program's context
}

namespace {

// A demo run that keeps its frames: the second frame, then one drawn a
// second later.
struct FrameDemo : DemoApplication
{
    FrameDemo() : DemoApplication(3) { keepFrame = true; }
    void Update() override
    {
        DemoApplication::Update();
        if (frames == 2) {
            second = frame;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    std::vector<std::uint8_t> second;
};

struct Pixel
{
    int r, g, b;
    int sum() const { return r + g + b; }
};

Pixel pixelAt(const std::vector<std::uint8_t>& frame, int x, int y)
{
    // Rows run from the bottom of the screen; y counts from the top.
    const std::size_t at = (std::size_t(719 - y) * 1280 + std::size_t(x)) * 4;
    return {frame[at], frame[at + 1], frame[at + 2]};
}

} // namespace

TEST_F(Process, TheDemoSceneShowsALitTexturedCubeThatTurns)
{
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    brum::CreateGlobals();
    FrameDemo* app = new FrameDemo();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(app->Start());
    app->Run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("No game content in the data folder: showing the demo scene")) << out;
    ASSERT_EQ(3, app->frames);
    const std::vector<std::uint8_t> first = app->second;
    const std::vector<std::uint8_t> last = app->frame;
    ASSERT_EQ(1280u * 720u * 4u, first.size());
    ASSERT_EQ(first.size(), last.size());

    // Around the cube: the clear colour (near black); the corners stay clear.
    for (const auto& corner : {std::make_pair(5, 5), std::make_pair(1274, 5), std::make_pair(5, 714),
                               std::make_pair(1274, 714)})
        EXPECT_LT(pixelAt(last, corner.first, corner.second).sum(), 8) << corner.first << "," << corner.second;

    // On the cube: the checker's two colours (warm orange and blue), lit; and
    // never the pink of the fallback.
    int warm = 0, cool = 0, pink = 0, covered = 0;
    int brightest = 0, darkest = 3 * 255;
    for (int y = 160; y < 560; y += 4)
        for (int x = 440; x < 840; x += 4) {
            const Pixel p = pixelAt(last, x, y);
            if (p.sum() < 8)
                continue;
            ++covered;
            warm += p.r > p.b + 20;
            cool += p.b > p.r + 20;
            pink += p.r > 150 && p.b > 90 && p.g < 100 && p.r > p.b;
            brightest = std::max(brightest, p.sum());
            darkest = std::min(darkest, p.sum());
        }
    EXPECT_GT(covered, 1000) << "the cube fills the middle of the screen";
    EXPECT_GT(warm, covered / 10);
    EXPECT_GT(cool, covered / 10);
    EXPECT_EQ(0, pink);
    // A face turned to the light is brighter than one turned away.
    EXPECT_GT(brightest, darkest + 60);

    // A second later the cube has turned: the middle of the screen differs.
    int changed = 0;
    for (int y = 160; y < 560; y += 4)
        for (int x = 440; x < 840; x += 4) {
            const Pixel a = pixelAt(first, x, y);
            const Pixel b = pixelAt(last, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    EXPECT_GT(changed, covered / 10);

    if (const char* dump = std::getenv("ARKWARDEN_TEST_FRAME")) {
        std::ofstream file(dump, std::ios::binary);
        file.write(reinterpret_cast<const char*>(last.data()), std::streamsize(last.size()));
    }
    app->Destroy();
    delete brum::gGlobals;
    brum::gGlobals = nullptr;
}

namespace {

// A demo run that reads the whole frame back on both sides of its GUI pass,
// and counts the pixels the pass changed: two frames with the tree empty,
// then two with a static text in it.
struct GuiPassDemo : DemoApplication
{
    GuiPassDemo() : DemoApplication(4) {}
    ~GuiPassDemo() override { text.reset(); }

    void Update() override
    {
        if (frames == 2 && device && device->getGUIEnvironment())
            text = device->getGUIEnvironment()->addStaticText(L"GUI", zanith::core::recti(100, 100, 300, 160), true,
                                                              false, nullptr, -1, true);
        DemoApplication::Update();
    }
    void drawGUI() override
    {
        const std::vector<std::uint8_t> before = readFrame();
        DemoApplication::drawGUI();
        const std::vector<std::uint8_t> after = readFrame();
        std::size_t changed = 0;
        for (std::size_t i = 0; i + 3 < before.size(); i += 4)
            changed += !std::equal(before.begin() + std::ptrdiff_t(i), before.begin() + std::ptrdiff_t(i + 4),
                                   after.begin() + std::ptrdiff_t(i));
        changedByPass.push_back(changed);
    }
    std::vector<std::uint8_t> readFrame()
    {
        const GLsizei width = GLsizei(GetCreationSettings().width);
        const GLsizei height = GLsizei(GetCreationSettings().height);
        std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    boost::intrusive_ptr<zanith::gui::IGUIStaticText> text;
    std::vector<std::size_t> changedByPass;
};

} // namespace

TEST_F(Process, TheDemoDrawsTheGUIOverEveryFrameAndAnEmptyTreeLeavesTheFrameAsItWas)
{
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    brum::CreateGlobals();
    GuiPassDemo* app = new GuiPassDemo();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(app->Start());
    app->Run();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(4, app->frames);
    ASSERT_EQ(4u, app->changedByPass.size());
    EXPECT_EQ(0u, app->changedByPass[0]);
    EXPECT_EQ(0u, app->changedByPass[1]);
    // The text's box, filled and bordered, is the pass's work.
    EXPECT_GT(app->changedByPass[2], 200u * 60u / 2);
    EXPECT_LE(app->changedByPass[2], 200u * 60u);
    EXPECT_GT(app->changedByPass[3], 200u * 60u / 2);
    app->Destroy();
    delete brum::gGlobals;
    brum::gGlobals = nullptr;
}

namespace {

// The demo state as the game's application draws it: reads back the middle
// of the screen after the scene pass and ends the run after three frames.
std::uint8_t sCentre[4] = {};
int sDrawn = 0;

struct ReadBackState : DemoState
{
    using DemoState::DemoState;
    bool DrawOverlay(std::int32_t) override
    {
        glReadPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, sCentre);
        if (++sDrawn == 3)
            Application::s_instance->Shutdown(true);
        return false;
    }
};

// The game application with its first state made by the factory, until that
// state ends the run; its status, and what it printed in out.
int RunGame(decltype(iFPS::s_stateFactory) factory, std::string& out)
{
    setenv("ARKWARDEN_DATA", ARKWARDEN_DATA_DIR, 1);
    iFPS::s_stateFactory = factory;
    char program[] = "arkwarden";
    char* argv[] = {program, nullptr};
    // What the start-up says is the console's.
    const bool console = brum::SetOutputDebugString(true);
    testing::internal::CaptureStdout();
    const int status = brum::Main(1, argv, &Application::CreateApplication);
    out = testing::internal::GetCapturedStdout();
    brum::SetOutputDebugString(console);
    iFPS::s_stateFactory = nullptr;
    return status;
}

// The game application for three frames of the demo state.
int RunGameForThreeFrames(std::string& out)
{
    sDrawn = 0;
    return RunGame([](StateAutomat::Interface* owner) -> GameState* { return new ReadBackState(owner); }, out);
}

} // namespace

TEST_F(Process, TheGameApplicationStartsInItsFramesAndDrawsTheDemoState)
{
    std::string out;
    const int status = RunGameForThreeFrames(out);

    EXPECT_EQ(0, status);
    EXPECT_EQ(3, sDrawn);
    EXPECT_EQ(nullptr, Application::s_instance);
    const std::string steps[] = {
        "\n\n LINUX INITIALIZING \n",
        "\n\n LINUX IS INITIALIZED \n",
        "\nNo game content in the data folder: showing the demo scene\n",
        "\nFirst frame drawn\n",
    };
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = out.find(step, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << step << "\nin:" << out;
        at = found + step.size();
    }
    // The cube covers the middle of the screen, lit: not the black clear colour.
    EXPECT_GT(sCentre[0] + sCentre[1] + sCentre[2], 64)
        << int(sCentre[0]) << " " << int(sCentre[1]) << " " << int(sCentre[2]);
    EXPECT_NE(std::string::npos, Properties().find("session.argv string arkwarden;\n"));
}

// Found from outside: with the settings save a folder, a standard stream's
// exception escaped the settings load and the program aborted at start.
TEST_F(Process, AnUnreadableSettingsSaveStartsAFreshRecordAndTheGameRuns)
{
    ASSERT_EQ(0, mkdir((root + "/arkwarden").c_str(), 0700));
    ASSERT_EQ(0, mkdir((root + "/arkwarden/SaveGame.bin").c_str(), 0700));
    // The log line goes to the framework console, silent unless switched on.
    setenv("ARKWARDEN_CONSOLE", "1", 1);
    const bool console = brum::SetOutputDebugString(true);
    std::string out;
    const int status = RunGameForThreeFrames(out);
    brum::SetOutputDebugString(console);
    unsetenv("ARKWARDEN_CONSOLE");

    EXPECT_EQ(0, status);
    EXPECT_EQ(3, sDrawn);
    const std::string line =
        "GameSettings::Load - SaveGame.bin cannot be read: it could not be set aside, the record is started fresh\n";
    const std::size_t first = out.find(line);
    EXPECT_NE(std::string::npos, first) << out;
    EXPECT_EQ(std::string::npos, out.find(line, first + 1)) << out;
}

namespace {

// Keys pushed into SDL's queue on the first frame, as a keyboard would give
// them, and what the application holds down two frames later.
int sKeyFrames = 0;
bool sHeld[4] = {};

struct KeyPushState : DemoState
{
    using DemoState::DemoState;
    bool DrawOverlay(std::int32_t) override
    {
        Application* app = Application::s_instance;
        if (++sKeyFrames == 1) {
            for (SDL_Keycode key : {SDLK_w, SDLK_SPACE, SDLK_ESCAPE, SDLK_1}) {
                SDL_Event sdl = {};
                sdl.type = SDL_KEYDOWN;
                sdl.key.state = SDL_PRESSED;
                sdl.key.keysym.sym = key;
                SDL_PushEvent(&sdl);
            }
        } else if (sKeyFrames == 3) {
            // w, space, Escape (the system back), and 1, the first weapon's place.
            const std::int32_t codes[] = {32, 73, 54, 1};
            for (int i = 0; i < 4; ++i)
                sHeld[i] = app->IsKeyDown(codes[i]);
            app->Shutdown(true);
        }
        return false;
    }
};

} // namespace

TEST_F(Process, KeysFromTheWindowSystemReachTheGameApplicationAsItsKeyEvents)
{
    sKeyFrames = 0;
    std::string out;
    // Each key pressed is a line of the console's.
    const bool console = brum::SetOutputDebugString(true);
    const int status =
        RunGame([](StateAutomat::Interface* owner) -> GameState* { return new KeyPushState(owner); }, out);
    brum::SetOutputDebugString(console);

    EXPECT_EQ(0, status);
    EXPECT_EQ(3, sKeyFrames);
    EXPECT_TRUE(sHeld[0]) << "w";
    EXPECT_TRUE(sHeld[1]) << "space";
    EXPECT_TRUE(sHeld[2]) << "escape";
    EXPECT_TRUE(sHeld[3]) << "1";
    EXPECT_NE(std::string::npos, out.find("IET_KEY_PRESSED: 32")) << out;
}
