#include "Folders.h"
#include "ScratchFolderTest.h"
#include "SdlEventSource.h"
#include "platform/AppImpl.h"

#include "brum/App.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/VirtualKeyboard.h"
#include "brum/input/InputBindings.h"
#include "brum/input/Keyboard.h"

#include <gtest/gtest.h>

#define EGL_NO_X11
#include <EGL/egl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Impl = brum::App::Impl;
using Config = Impl::ConfigAttributes;

Config MakeConfig(int r, int g, int b, int a, int depth, int stencil, int samples,
                  int surface = EGL_WINDOW_BIT | EGL_PBUFFER_BIT, int renderable = EGL_OPENGL_ES2_BIT)
{
    Config c;
    c.surfaceType = surface;
    c.renderableType = renderable;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.alpha = a;
    c.depth = depth;
    c.stencil = stencil;
    c.samples = samples;
    return c;
}

brum::App::CreationSettings Settings(int colorBits, int depthBits, bool stencil, unsigned multisampling)
{
    brum::App::CreationSettings settings;
    settings.colorBits = static_cast<std::uint8_t>(colorBits);
    settings.depthBits = static_cast<std::uint8_t>(depthBits);
    settings.stencil = stencil;
    settings.multisampling = multisampling;
    return settings;
}

TEST(ConfigChoice, WalksTheConfigurationsByTheSettings)
{
    const std::vector<Config> configs = {
        MakeConfig(8, 8, 8, 8, 24, 8, 0),                                  // 0: 32 bits
        MakeConfig(5, 6, 5, 0, 16, 0, 0),                                  // 1: depth too small for 24
        MakeConfig(5, 6, 5, 0, 24, 0, 4),                                  // 2: four samples
        MakeConfig(5, 6, 5, 0, 24, 8, 0, EGL_PBUFFER_BIT),                 // 3: off-screen only
        MakeConfig(5, 6, 5, 0, 24, 8, 0, EGL_WINDOW_BIT, EGL_OPENGL_ES_BIT), // 4: OpenGL ES 1 only
        MakeConfig(5, 6, 5, 0, 24, 0, 0),                                  // 5
        MakeConfig(5, 6, 5, 0, 32, 8, 0),                                  // 6
        MakeConfig(5, 6, 5, 0, 24, 8, 2),                                  // 7: two samples
    };
    const struct
    {
        const char* what;
        brum::App::CreationSettings settings;
        int version;
        int surface;
        bool widerColor;
        int expected;
    } cases[] = {
        {"exact colour sum, depth at least, no samples preferred", Settings(16, 24, false, 0), 2, EGL_WINDOW_BIT, false, 5},
        {"stencil asked", Settings(16, 24, true, 0), 2, EGL_WINDOW_BIT, false, 6},
        {"off-screen surface", Settings(16, 24, true, 0), 2, EGL_PBUFFER_BIT, false, 3},
        {"OpenGL ES 1", Settings(16, 24, true, 0), 1, EGL_WINDOW_BIT, false, 4},
        {"two samples", Settings(16, 24, false, 1), 2, EGL_WINDOW_BIT, false, 2},
        {"four samples", Settings(16, 24, false, 7), 2, EGL_WINDOW_BIT, false, 2},
        {"two samples with stencil", Settings(16, 24, true, 1), 2, EGL_WINDOW_BIT, false, 7},
        {"no exact colour sum", Settings(24, 24, false, 0), 2, EGL_WINDOW_BIT, false, -1},
        {"wider colour when allowed", Settings(24, 24, false, 0), 2, EGL_WINDOW_BIT, true, 0},
        {"exact sum wins over wider", Settings(16, 24, false, 0), 2, EGL_WINDOW_BIT, true, 5},
        {"depth above every configuration", Settings(16, 48, false, 0), 2, EGL_WINDOW_BIT, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Impl::PickConfig(configs, c.settings, c.version, c.surface, c.widerColor)) << c.what;
}

TEST(ConfigChoice, WithoutMultisamplingASampledConfigurationStillServes)
{
    const std::vector<Config> configs = {MakeConfig(5, 6, 5, 0, 24, 8, 4)};
    EXPECT_EQ(0, Impl::PickConfig(configs, Settings(16, 24, true, 0), 2, EGL_WINDOW_BIT, false));
}

TEST(ConfigChoice, WindowFormatByBufferAndAlphaSize)
{
    const struct
    {
        int buffer, alpha, format;
    } cases[] = {{24, 0, 7}, {32, 8, 8}, {16, 1, 4}, {16, 2, 6}, {16, 3, 6}, {16, 4, 2}, {16, 0, 6}, {16, 5, 6},
                 {8, 0, 1},  {15, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.format, Impl::WindowFormat(c.buffer, c.alpha)) << c.buffer << "/" << c.alpha;
}

TEST(LoadingText, ByLanguage)
{
    EXPECT_STREQ("Cargando...", Impl::LoadingText("es"));
    EXPECT_STREQ("Chargement...", Impl::LoadingText("fr"));
    EXPECT_STREQ("L\xE4" "dt...", Impl::LoadingText("de"));
    EXPECT_STREQ("Caricamento...", Impl::LoadingText("it"));
    EXPECT_STREQ("Carregando...", Impl::LoadingText("pt"));
    EXPECT_STREQ("Now Loading...", Impl::LoadingText("en"));
    EXPECT_STREQ("Now Loading...", Impl::LoadingText(nullptr));
}

class FolderTest : public platformtest::ScratchFolderTest
{
};

TEST_F(FolderTest, FoldersFromTheEnvironment)
{
    brum::platform::FolderEnvironment environment;
    const std::string xdg = root + "/xdg";
    environment.xdgDataHome = xdg.c_str();
    environment.home = "/nonexistent";
    environment.tmpDir = root.c_str();
    mkdir((root + "/data").c_str(), 0700);
    environment.executableDir = root + "/bin";

    brum::platform::Folders folders;
    std::string error;
    ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << error;
    EXPECT_EQ(root + "/data", folders.data);
    EXPECT_EQ(xdg + "/arkwarden", folders.home);
    EXPECT_EQ(0, access(folders.home.c_str(), W_OK)) << "the home folder is created";
    EXPECT_EQ(root, folders.temp);

    // Without XDG_DATA_HOME: below HOME; without data beside the executable: ./data.
    environment.xdgDataHome = "";
    environment.home = root.c_str();
    environment.executableDir = "/nonexistent/bin";
    environment.arkwardenData = nullptr;
    environment.tmpDir = nullptr;
    ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << error;
    EXPECT_EQ(root + "/.local/share/arkwarden", folders.home);
    EXPECT_EQ("./data", folders.data);
    EXPECT_EQ("/tmp", folders.temp);

    environment.arkwardenData = "/content";
    ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error));
    EXPECT_EQ("/content", folders.data);
}

// An installed program (<prefix>/bin) reads <prefix>/share/arkwarden, unless
// a data folder lies beside its folder or the environment names one.
TEST_F(FolderTest, AnInstalledProgramFindsItsShareFolder)
{
    brum::platform::FolderEnvironment environment;
    environment.xdgDataHome = root.c_str();
    environment.executableDir = root + "/prefix/bin";
    ASSERT_EQ(0, std::system(("mkdir -p '" + root + "/prefix/bin' '" + root + "/prefix/share/arkwarden'").c_str()));
    brum::platform::Folders folders;
    std::string error;
    ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << error;
    EXPECT_EQ(root + "/prefix/share/arkwarden", folders.data);
    EXPECT_TRUE(folders.dataWarning.empty()) << folders.dataWarning;

    mkdir((root + "/prefix/data").c_str(), 0700);
    ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << error;
    EXPECT_EQ(root + "/prefix/data", folders.data);

    environment.arkwardenData = "/content";
    ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << error;
    EXPECT_EQ("/content", folders.data);
}

// A data folder that is missing or a plain file is said; one that exists is not.
TEST_F(FolderTest, AMissingDataFolderIsSaid)
{
    const std::string file = root + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    const std::string missing = root + "/missing";
    brum::platform::FolderEnvironment environment;
    environment.xdgDataHome = root.c_str();
    for (const std::string& data : {missing, file, root})
    {
        environment.arkwardenData = data.c_str();
        brum::platform::Folders folders;
        std::string error;
        ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << error;
        if (data == root)
            EXPECT_EQ("", folders.dataWarning);
        else
            EXPECT_EQ("the data folder " + data + " is missing or not a folder", folders.dataWarning);
    }
}

TEST_F(FolderTest, NoUsableFolderIsAStartUpError)
{
    brum::platform::Folders folders;
    std::string error;
    brum::platform::FolderEnvironment environment;
    EXPECT_FALSE(brum::platform::ResolveFolders(environment, folders, error));
    EXPECT_NE(std::string::npos, error.find("HOME"));

    // A home folder below a plain file cannot be made.
    const std::string file = root + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    environment.xdgDataHome = file.c_str();
    error.clear();
    EXPECT_FALSE(brum::platform::ResolveFolders(environment, folders, error));
    EXPECT_FALSE(error.empty());

}

TEST_F(FolderTest, AnUnusableTemporaryFolderFallsBackToTmp)
{
    const std::string file = root + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    brum::platform::FolderEnvironment environment;
    environment.xdgDataHome = root.c_str();
    for (const std::string& tmpDir : {file, root + "/missing", std::string("")})
    {
        environment.tmpDir = tmpDir.c_str();
        brum::platform::Folders folders;
        std::string error;
        ASSERT_TRUE(brum::platform::ResolveFolders(environment, folders, error)) << tmpDir << ": " << error;
        EXPECT_EQ("/tmp", folders.temp) << tmpDir;
    }
}

TEST(SandboxFolders, DerivedFromHome)
{
    std::string data;
    std::string home;
    ASSERT_TRUE(brum::platform::DeriveSandboxFolders("/accounts/1000/appdata/x/data", data, home));
    EXPECT_EQ("/accounts/1000/appdata/x/app/native/data", data);
    EXPECT_EQ("/accounts/1000/appdata/x/data", home);

    EXPECT_FALSE(brum::platform::DeriveSandboxFolders(nullptr, data, home));
    EXPECT_FALSE(brum::platform::DeriveSandboxFolders("/dat", data, home));
    EXPECT_FALSE(brum::platform::DeriveSandboxFolders(std::string(1020, 'a').c_str(), data, home));
}

TEST(SdlEventSource, TranslatesWhatThePumpReads)
{
    brum::platform::SdlEventSource source;
    brum::PlatformEvent event;
    SDL_Event sdl = {};

    sdl.type = SDL_QUIT;
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ(brum::PlatformEvent::DOMAIN_NAVIGATOR, event.domain);
    EXPECT_EQ(brum::PlatformEvent::NAVIGATOR_EXIT, event.code);

    const struct
    {
        Uint8 window;
        int state;
    } states[] = {{SDL_WINDOWEVENT_MINIMIZED, brum::PlatformEvent::WINDOW_THUMBNAIL},
                  {SDL_WINDOWEVENT_HIDDEN, brum::PlatformEvent::WINDOW_INVISIBLE},
                  {SDL_WINDOWEVENT_RESTORED, brum::PlatformEvent::WINDOW_FULLSCREEN}};
    for (const auto& s : states)
    {
        sdl = {};
        sdl.type = SDL_WINDOWEVENT;
        sdl.window.event = s.window;
        ASSERT_TRUE(source.Translate(sdl, event));
        EXPECT_EQ(brum::PlatformEvent::NAVIGATOR_WINDOW_STATE, event.code);
        EXPECT_EQ(s.state, event.windowState);
    }

    // The left mouse button is a touch with id 0; moves count only while it is down.
    sdl = {};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.x = 3;
    EXPECT_FALSE(source.Translate(sdl, event));
    sdl = {};
    sdl.type = SDL_MOUSEBUTTONDOWN;
    sdl.button.button = SDL_BUTTON_LEFT;
    sdl.button.x = 10;
    sdl.button.y = 20;
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ(brum::PlatformEvent::SCREEN_TOUCH, event.screenType);
    EXPECT_EQ(10, event.position[0]);
    EXPECT_EQ(20, event.position[1]);
    sdl = {};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.x = 11;
    sdl.motion.y = 21;
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ(brum::PlatformEvent::SCREEN_MOVE, event.screenType);
    sdl = {};
    sdl.type = SDL_MOUSEBUTTONUP;
    sdl.button.button = SDL_BUTTON_LEFT;
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ(brum::PlatformEvent::SCREEN_RELEASE, event.screenType);

    // Typed text arrives one character at a time, as key-down events.
    sdl = {};
    sdl.type = SDL_TEXTINPUT;
    std::snprintf(sdl.text.text, sizeof(sdl.text.text), "%s", "aB");
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ('a', event.keySymbol);
    EXPECT_EQ(brum::PlatformEvent::KEY_DOWN, event.keyFlags);
    ASSERT_TRUE(source.GetEvent(event));
    EXPECT_EQ('B', event.keySymbol);

    sdl = {};
    sdl.type = SDL_KEYUP;
    sdl.key.keysym.sym = SDLK_BACKSPACE;
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ(brum::PlatformEvent::KEY_BACKSPACE, event.keySymbol);
    EXPECT_EQ(0, event.keyFlags);
    sdl.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(source.Translate(sdl, event)) << "letters come as text";
}

// A game controller's gyroscope and accelerometer read as the device's
// sensors: the same event, values and time in nanoseconds; its other
// sensors are not read. Plugging and unplugging is the controllers' own
// business, never an event of the pump.
TEST(SdlEventSource, GameControllerSensorsReadAsTheDevicesOwn)
{
    brum::platform::SdlEventSource source;
    brum::PlatformEvent event;
    const struct
    {
        int sensor;
        bool read;
        int code;
    } sensors[] = {{SDL_SENSOR_GYRO, true, brum::PlatformEvent::SENSOR_GYROSCOPE},
                   {SDL_SENSOR_ACCEL, true, brum::PlatformEvent::SENSOR_ACCELEROMETER},
                   {SDL_SENSOR_GYRO_L, false, 0}};
    for (const auto& s : sensors)
    {
        SDL_Event sdl = {};
        sdl.type = SDL_CONTROLLERSENSORUPDATE;
        sdl.csensor.sensor = s.sensor;
        sdl.csensor.data[0] = 0.5f;
        sdl.csensor.data[1] = -1.0f;
        sdl.csensor.data[2] = 2.0f;
        sdl.csensor.timestamp_us = 1500;
        ASSERT_EQ(s.read, source.Translate(sdl, event)) << s.sensor;
        if (!s.read)
            continue;
        EXPECT_EQ(brum::PlatformEvent::DOMAIN_SENSOR, event.domain);
        EXPECT_EQ(s.code, event.code);
        EXPECT_FLOAT_EQ(-1.0f, event.xyz[1]);
        EXPECT_EQ(1500000u, event.timestamp);
        sdl.csensor.timestamp_us = 0;
        sdl.csensor.timestamp = 7;
        ASSERT_TRUE(source.Translate(sdl, event));
        EXPECT_EQ(7000000u, event.timestamp) << "milliseconds without the microsecond time";
    }

    SDL_Event sdl = {};
    for (const Uint32 type : {SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED})
    {
        sdl.type = type;
        sdl.cdevice.which = 42;
        EXPECT_TRUE(source.TrackController(sdl)) << "a controller that cannot be opened is passed over";
        EXPECT_FALSE(source.Translate(sdl, event));
    }
    sdl.type = SDL_QUIT;
    EXPECT_FALSE(source.TrackController(sdl));
}

// A size change of the window reaches its handler with SDL's size, before
// the events after it, and goes no further; other window events are
// translated as before.
TEST(SdlEventSource, ASizeChangeGoesToItsHandlerAndNoFurther)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    {
        brum::platform::SdlEventSource source;
        std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
        source.SetSizeChange([&sizes](std::int32_t w, std::int32_t h) { sizes.emplace_back(w, h); });
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event sdl = {};
        sdl.type = SDL_WINDOWEVENT;
        sdl.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        sdl.window.data1 = 1024;
        sdl.window.data2 = 768;
        ASSERT_EQ(1, SDL_PushEvent(&sdl));
        SDL_Event click = {};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 700;
        click.button.y = 500;
        ASSERT_EQ(1, SDL_PushEvent(&click));
        brum::PlatformEvent event;
        ASSERT_TRUE(source.GetEvent(event));
        EXPECT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{1024, 768}}), sizes) << "before the click";
        EXPECT_EQ(brum::PlatformEvent::SCREEN_TOUCH, event.screenType);
        EXPECT_EQ(700, event.position[0]) << "off-screen, a point is taken as it is";
        EXPECT_EQ(500, event.position[1]);
        EXPECT_FALSE(source.GetEvent(event));

        sdl.window.event = SDL_WINDOWEVENT_MINIMIZED;
        EXPECT_FALSE(source.FollowSizeChange(sdl));
        ASSERT_TRUE(source.Translate(sdl, event));
        EXPECT_EQ(brum::PlatformEvent::WINDOW_THUMBNAIL, event.windowState);
        EXPECT_EQ(1u, sizes.size());
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Without a window SDL has no mouse to hold: the wish is refused, the mode
// stays off, and switching it off is always granted.
TEST(SdlEventSource, RelativeMouseWithoutAWindowIsRefusedAndStaysOff)
{
    brum::platform::SdlEventSource source;
    EXPECT_TRUE(source.SetRelativeMouse(false));
    EXPECT_FALSE(source.SetRelativeMouse(true));
    EXPECT_FALSE(source.IsRelativeMouse());
    EXPECT_FALSE(source.SetRelativeMouse(true)) << "asked again, refused again";
    EXPECT_TRUE(source.SetRelativeMouse(false));
}

TEST(SdlEventSource, PlaysKeysAndMouseMotionGoToTheDevices)
{
    // The framework's codes of the keys play binds; other keys are not play's.
    const struct
    {
        SDL_Keycode key;
        std::int32_t code;
    } keys[] = {{SDLK_a, 10}, {SDLK_c, 12}, {SDLK_r, 27}, {SDLK_w, 32}, {SDLK_z, 35},    {SDLK_SPACE, 73},
                {SDLK_ESCAPE, -1}, {SDLK_LSHIFT, 92}, {SDLK_RSHIFT, 93}, {SDLK_RETURN, -1}, {SDLK_BACKSPACE, -1},
                {SDLK_0, 0},   {SDLK_1, 1},      {SDLK_9, 9},       {SDLK_F1, -1}};
    for (const auto& k : keys)
        EXPECT_EQ(k.code, brum::platform::SdlEventSource::GameKeyCode(k.key)) << k.key;

    brum::platform::SdlEventSource source;
    SDL_Event sdl = {};
    sdl.type = SDL_KEYDOWN;
    sdl.key.keysym.sym = SDLK_w;
    EXPECT_TRUE(source.PostGameInput(sdl));
    sdl.key.repeat = 1;
    EXPECT_TRUE(source.PostGameInput(sdl)) << "a repeat is taken, not posted again";
    // The editing keys still reach the virtual keyboard.
    sdl = {};
    sdl.type = SDL_KEYDOWN;
    sdl.key.keysym.sym = SDLK_RETURN;
    EXPECT_FALSE(source.PostGameInput(sdl));

    // Motion is play's while no button is down; with the left button held it is a finger's.
    sdl = {};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.xrel = 5;
    EXPECT_TRUE(source.PostGameInput(sdl));
    sdl = {};
    sdl.type = SDL_MOUSEBUTTONDOWN;
    sdl.button.button = SDL_BUTTON_LEFT;
    brum::PlatformEvent event;
    ASSERT_TRUE(source.Translate(sdl, event));
    sdl = {};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.xrel = 5;
    EXPECT_FALSE(source.PostGameInput(sdl));
    ASSERT_TRUE(source.Translate(sdl, event));
    EXPECT_EQ(brum::PlatformEvent::SCREEN_MOVE, event.screenType);
    sdl.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(source.PostGameInput(sdl));
}

// While play has the mouse look (asked for even where SDL refuses it), the
// left and right buttons and the wheel are play's; otherwise the left button
// is a finger and the rest is nobody's.
TEST(SdlEventSource, TheMouseButtonsAndWheelArePlaysWhileTheMouseLooks)
{
    brum::platform::SdlEventSource source;
    const auto button = [](std::uint32_t type, std::uint8_t which) {
        SDL_Event sdl = {};
        sdl.type = type;
        sdl.button.button = which;
        return sdl;
    };
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    brum::PlatformEvent event;
    for (const bool looks : {false, true}) {
        source.SetRelativeMouse(looks);
        for (const std::uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            EXPECT_EQ(looks, source.PostGameInput(button(type, SDL_BUTTON_LEFT))) << looks;
            EXPECT_EQ(looks, source.PostGameInput(button(type, SDL_BUTTON_RIGHT))) << looks;
            EXPECT_FALSE(source.PostGameInput(button(type, SDL_BUTTON_MIDDLE))) << looks;
        }
        EXPECT_EQ(looks, source.PostGameInput(wheel)) << looks;
    }
    // A touch's mouse copy stays a touch's.
    SDL_Event touch = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    touch.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(source.PostGameInput(touch));
    source.SetRelativeMouse(false);
    ASSERT_TRUE(source.Translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), event));
    EXPECT_EQ(brum::PlatformEvent::SCREEN_TOUCH, event.screenType);
}

// The framework's services, made before the application over them and
// dropped after it.
struct FrameworkServices
{
    brum::EventManager events;
    brum::InputManager input;
};

// A running framework application over its own services, receiving their
// events after the input manager has applied them.
struct RunningApp : FrameworkServices, brum::App
{
    RunningApp() : App(&events, &input, nullptr, nullptr)
    {
        mRunning = true;
        events.AddEventReceiver(this, 200);
        events.AddEventReceiver(&input, 200);
    }
    ~RunningApp() override
    {
        events.RemoveEventReceiver(&input);
        events.RemoveEventReceiver(this);
    }
};

// A running application that keeps the characters of the typed key presses
// it is given, and the codes of the other keys pressed.
struct TypedCharacters : RunningApp
{
    bool OnEvent(const brum::CoreEvent& event) override
    {
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        if (event.type == brum::IET_KEY_PRESSED)
            (key.keyCode == brum::Keyboard::KEY_TYPED ? characters : keys).push_back(key.character ? key.character
                                                                                                   : key.keyCode);
        return false;
    }
    std::vector<std::uint32_t> characters;
    std::vector<std::uint32_t> keys;
};

// While the keyboard's text entry is on, SDL's UTF-8 arrives as one typed
// character per code point; a byte sequence that is not well formed is
// passed over and the text goes on after it.
TEST(SdlEventSource, TypedTextPostsEveryWellFormedCodePoint)
{
    const struct
    {
        const char* text;
        std::vector<std::uint32_t> codes;
    } cases[] = {
        {"a<b", {'a', '<', 'b'}},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"a\x80" "b", {'a', 'b'}},           // a stray continuation byte
        {"\xC0\xAF" "c", {'c'}},            // an overlong '/'
        {"\xED\xA0\x80" "d", {'d'}},       // a surrogate
        {"\xF4\x90\x80\x80" "e", {'e'}},  // beyond U+10FFFF
        {"\xE2\x82" "f", {'f'}},            // a sequence cut short
        {"\xFF", {}},
    };
    for (const auto& c : cases)
    {
        TypedCharacters app;
        brum::platform::SdlEventSource source;
        source.SetDevices(app.input.GetKeyboard(0), nullptr);
        app.input.GetKeyboard(0)->SetTextInput(true);
        SDL_Event sdl = {};
        sdl.type = SDL_TEXTINPUT;
        std::snprintf(sdl.text.text, sizeof(sdl.text.text), "%s", c.text);
        EXPECT_TRUE(source.PostTextInput(sdl));
        app.events.DispatchEvents();
        EXPECT_EQ(c.codes, app.characters) << c.text;
    }

    // Without text entry the text is the virtual keyboard's, as before.
    TypedCharacters app;
    brum::platform::SdlEventSource source;
    source.SetDevices(app.input.GetKeyboard(0), nullptr);
    SDL_Event sdl = {};
    sdl.type = SDL_TEXTINPUT;
    std::snprintf(sdl.text.text, sizeof(sdl.text.text), "%s", "a");
    EXPECT_FALSE(source.PostTextInput(sdl));
    sdl = {};
    sdl.type = SDL_KEYDOWN;
    sdl.key.keysym.sym = SDLK_BACKSPACE;
    EXPECT_FALSE(source.PostTextInput(sdl));
    app.events.DispatchEvents();
    EXPECT_TRUE(app.characters.empty());
    EXPECT_TRUE(app.keys.empty());
}

// ---- The menus' navigation keys and the game controllers.

// A running application that keeps every key event it is given (press or
// release, code, device) and what the platform tells it of the
// player's input kind and the controllers open.
struct NavigationKeys : RunningApp
{
    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type != brum::IET_KEY_PRESSED && event.type != brum::IET_KEY_RELEASED)
            return false;
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        EXPECT_EQ(0u, key.character);
        seen.push_back((event.type == brum::IET_KEY_PRESSED ? "+" : "-") + std::to_string(key.keyCode) +
                       (key.device == 0 ? "" : " keyboard"));
        return false;
    }
    void OnInputKind(bool keys) override { kind = keys ? "keys" : "pointer"; }
    void OnGameControllers(std::int32_t open) override { controllers = open; }
    // What the source posted since the last call, dispatched.
    std::vector<std::string> Take()
    {
        events.DispatchEvents();
        std::vector<std::string> taken;
        taken.swap(seen);
        return taken;
    }

    std::vector<std::string> seen;
    std::string kind = "none";
    std::int32_t controllers = -1;
};

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event sdl = {};
    sdl.type = type;
    sdl.key.keysym.sym = key;
    sdl.key.repeat = repeat;
    return sdl;
}

// The one fixed table of the keyboard's navigation keys and the
// controller's buttons; the letters are play's, not the menus', and Space
// selects as Return does (and is play's too).
TEST(SdlEventSource, TheNavigationTable)
{
    using Source = brum::platform::SdlEventSource;
    const std::pair<SDL_Keycode, std::int32_t> keys[] = {
        {SDLK_UP, 19},     {SDLK_DOWN, 20},      {SDLK_LEFT, 21},      {SDLK_RIGHT, 22},  {SDLK_RETURN, 23},
        {SDLK_KP_ENTER, 23}, {SDLK_BACKSPACE, 123}, {SDLK_ESCAPE, 54},  {SDLK_PAGEUP, 102}, {SDLK_PAGEDOWN, 103},
        {SDLK_HOME, 108},  {SDLK_END, 109},      {SDLK_SPACE, 23},     {SDLK_j, -1},      {SDLK_DELETE, -1},
        {SDLK_F1, -1}};
    for (const auto& [key, code] : keys)
        EXPECT_EQ(code, Source::NavigationKeyCode(key)) << key;
    const std::pair<SDL_GameControllerButton, std::int32_t> buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 19},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 20},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 21},    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 22},
        {SDL_CONTROLLER_BUTTON_A, 23},            {SDL_CONTROLLER_BUTTON_B, 123},
        {SDL_CONTROLLER_BUTTON_X, 99},            {SDL_CONTROLLER_BUTTON_Y, 100},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 102}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 103},
        {SDL_CONTROLLER_BUTTON_START, 108},       {SDL_CONTROLLER_BUTTON_BACK, 54},
        {SDL_CONTROLLER_BUTTON_GUIDE, -1},        {SDL_CONTROLLER_BUTTON_LEFTSTICK, -1}};
    for (const auto& [button, code] : buttons)
        EXPECT_EQ(code, Source::ControllerButtonCode(static_cast<std::uint8_t>(button))) << button;
}

// A key posts its press and its release once, without a device; its
// repeats post nothing, nor does a release without its press. The press
// tells the application that the player uses keys, before it is queued; a
// mouse button or a finger going down, that the player points.
TEST(SdlEventSource, NavigationKeysPostTheirCodesOnceAndSetTheInputKind)
{
    NavigationKeys app;
    brum::platform::SdlEventSource source;
    source.SetDevices(app.input.GetKeyboard(0), nullptr);

    EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_DOWN)));
    EXPECT_EQ("keys", app.kind);
    EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_DOWN, 1)));
    EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, SDLK_DOWN)));
    EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, SDLK_DOWN)));
    EXPECT_EQ((std::vector<std::string>{"+20", "-20"}), app.Take());
    // Space posts the select key and goes on to play's side, as a
    // controller's A does.
    EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_SPACE))) << "play's too";
    EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1))) << "a repeat, play's";
    EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, SDLK_SPACE)));
    EXPECT_EQ((std::vector<std::string>{"+23", "-23"}), app.Take());
    // In play Space is the fire alone: a select there would turn game-pad
    // mode on and take play from the keyboard.
    source.NotePlayLooks(true);
    EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_SPACE)));
    EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, SDLK_SPACE)));
    EXPECT_TRUE(app.Take().empty());
    source.NotePlayLooks(false);

    for (const Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_FINGERDOWN)}) {
        app.kind = "keys";
        SDL_Event sdl = {};
        sdl.type = type;
        source.NoteInputKind(sdl);
        EXPECT_EQ("pointer", app.kind) << type;
    }
    SDL_Event up = {};
    up.type = SDL_MOUSEBUTTONUP;
    app.kind = "keys";
    source.NoteInputKind(up);
    EXPECT_EQ("keys", app.kind) << "a button let go changes nothing";
}

// While a text field or the virtual keyboard has the keys, only Escape
// posts (the system back); the letters, Backspace and Return stay the text
// route's, and Down posts nothing. A key pressed before the typing began
// still posts its release.
TEST(SdlEventSource, WhileTextIsTypedOnlyTheSystemBackPosts)
{
    NavigationKeys app;
    brum::platform::SdlEventSource source;
    source.SetDevices(app.input.GetKeyboard(0), nullptr);
    ASSERT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_UP)));
    app.Take();
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "text field" : "virtual keyboard");
        app.input.GetKeyboard(0)->SetTextInput(mode == 0);
        brum::kb_visible = mode == 1;
        for (const SDL_Keycode key : {SDLK_DOWN, SDLK_BACKSPACE, SDLK_RETURN, SDLK_j}) {
            EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, key)));
            EXPECT_FALSE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, key)));
        }
        EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
        EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, SDLK_ESCAPE)));
        EXPECT_EQ((std::vector<std::string>{"+54", "-54"}), app.Take());
    }
    EXPECT_TRUE(source.PostNavigationInput(KeyEvent(SDL_KEYUP, SDLK_UP)));
    EXPECT_EQ((std::vector<std::string>{"-19"}), app.Take());
    brum::kb_visible = false;
    app.input.GetKeyboard(0)->SetTextInput(false);
}

// A virtual game controller through SDL's own queue: plugged in it is
// opened and counted; its buttons post their codes, the left stick posts
// one press per crossing of the press threshold and one release when it
// comes back inside the release threshold; pulled out with a button held,
// it lets the button go without a release.
TEST(SdlEventSource, AGameControllerPostsItsButtonsAndStickAndIsCounted)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
    {
        NavigationKeys app;
        brum::platform::SdlEventSource source;
        source.SetDevices(app.input.GetKeyboard(0), nullptr);
        brum::PlatformEvent event;
        const auto pump = [&]() {
            SDL_GameControllerUpdate();
            while (source.GetEvent(event)) {
            }
            return app.Take();
        };
        pump();
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        ASSERT_NE(nullptr, joystick) << SDL_GetError();
        pump();
        EXPECT_EQ(1, app.controllers);

        const auto press = [&](SDL_GameControllerButton button, bool down) {
            SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
            return pump();
        };
        EXPECT_EQ((std::vector<std::string>{"+23"}), press(SDL_CONTROLLER_BUTTON_A, true));
        EXPECT_EQ("keys", app.kind);
        EXPECT_EQ((std::vector<std::string>{"-23"}), press(SDL_CONTROLLER_BUTTON_A, false));
        EXPECT_EQ((std::vector<std::string>{"+54"}), press(SDL_CONTROLLER_BUTTON_BACK, true));
        EXPECT_EQ((std::vector<std::string>{"-54"}), press(SDL_CONTROLLER_BUTTON_BACK, false));
        EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_GUIDE, true).empty());
        press(SDL_CONTROLLER_BUTTON_GUIDE, false);

        const struct
        {
            SDL_GameControllerAxis axis;
            Sint16 value;
            std::vector<std::string> posted;
        } moves[] = {
            {SDL_CONTROLLER_AXIS_LEFTY, 12000, {}},         // between the thresholds
            {SDL_CONTROLLER_AXIS_LEFTY, 20000, {"+20"}},    // down
            {SDL_CONTROLLER_AXIS_LEFTY, 30000, {}},         // still down: one press
            {SDL_CONTROLLER_AXIS_LEFTY, 12000, {}},         // not back inside yet
            {SDL_CONTROLLER_AXIS_LEFTY, 4000, {"-20"}},     // released
            {SDL_CONTROLLER_AXIS_LEFTX, -20000, {"+21"}},   // left
            {SDL_CONTROLLER_AXIS_LEFTX, 20000, {"-21", "+22"}}, // straight across
            {SDL_CONTROLLER_AXIS_LEFTX, 0, {"-22"}},
            {SDL_CONTROLLER_AXIS_RIGHTX, 30000, {}},        // the right stick is no D-pad
        };
        for (const auto& m : moves) {
            SCOPED_TRACE(std::to_string(m.axis) + " " + std::to_string(m.value));
            SDL_JoystickSetVirtualAxis(joystick, m.axis, m.value);
            EXPECT_EQ(m.posted, pump());
        }

        // Pulled out while A is held: no release follows.
        EXPECT_EQ((std::vector<std::string>{"+23"}), press(SDL_CONTROLLER_BUTTON_A, true));
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        EXPECT_TRUE(pump().empty());
        EXPECT_EQ(0, app.controllers);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// A recorded run's input takes a real device's path: the mouse's button goes
// into SDL's queue and comes out of the pump as a touch at its pixel (with
// the input kind the pointer); the first controller step plugs in a
// virtual controller, counted as any is, whose B, stick and Back post
// their navigation codes as a real one's do.
TEST(SdlEventSource, ARecordedRunsInputTakesTheDevicesPath)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
    {
        NavigationKeys app;
        brum::platform::SdlEventSource source;
        source.SetDevices(app.input.GetKeyboard(0), nullptr);
        brum::PlatformEvent event;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        brum::PlayedInput click;
        click.kind = brum::PlayedInput::MOUSE_BUTTON;
        click.down = true;
        click.position[0] = 320;
        click.position[1] = 120;
        // SDL's poll stops at the end of what it had when it pumped: an
        // event pushed after comes at the next poll, as on the next frame.
        const auto next = [&]() { return source.GetEvent(event) || source.GetEvent(event); };
        ASSERT_TRUE(source.Play(click));
        ASSERT_TRUE(next());
        EXPECT_EQ(brum::PlatformEvent::DOMAIN_SCREEN, event.domain);
        EXPECT_EQ(brum::PlatformEvent::SCREEN_TOUCH, event.screenType);
        EXPECT_EQ(320, event.position[0]);
        EXPECT_EQ(120, event.position[1]);
        EXPECT_EQ("pointer", app.kind);
        click.down = false;
        ASSERT_TRUE(source.Play(click));
        ASSERT_TRUE(next());
        EXPECT_EQ(brum::PlatformEvent::SCREEN_RELEASE, event.screenType);

        const auto pump = [&]() {
            for (int poll = 0; poll < 2; ++poll)
                while (source.GetEvent(event)) {
                }
            return app.Take();
        };
        const auto button = [&](std::int32_t pad, bool down) {
            brum::PlayedInput input;
            input.kind = brum::PlayedInput::PAD_BUTTON;
            input.control = pad;
            input.down = down;
            EXPECT_TRUE(source.Play(input));
            return pump();
        };
        const auto stick = [&](float x, float y) {
            brum::PlayedInput input;
            input.kind = brum::PlayedInput::PAD_STICK;
            input.xy[0] = x;
            input.xy[1] = y;
            EXPECT_TRUE(source.Play(input));
            return pump();
        };
        // Plugged in by its first step; what it holds arrives once it is
        // open.
        std::vector<std::string> posted = button(brum::InputBindings::PAD_B, true);
        for (int frame = 0; frame < 3 && posted.empty(); ++frame)
            posted = pump();
        EXPECT_EQ(1, app.controllers);
        EXPECT_EQ((std::vector<std::string>{"+123"}), posted);
        EXPECT_EQ("keys", app.kind);
        EXPECT_EQ((std::vector<std::string>{"-123"}), button(brum::InputBindings::PAD_B, false));
        EXPECT_EQ((std::vector<std::string>{"+20"}), stick(0.0f, 1.0f));
        EXPECT_EQ((std::vector<std::string>{"-20"}), stick(0.0f, 0.0f));
        EXPECT_EQ((std::vector<std::string>{"+54"}), button(brum::InputBindings::PAD_BACK, true));
        EXPECT_EQ((std::vector<std::string>{"-54"}), button(brum::InputBindings::PAD_BACK, false));
        brum::PlayedInput trigger;
        trigger.kind = brum::PlayedInput::PAD_BUTTON;
        trigger.control = brum::InputBindings::PAD_LEFT_TRIGGER;
        EXPECT_FALSE(source.Play(trigger)) << "a trigger is an axis, no button";
    }
    EXPECT_EQ(0, SDL_NumJoysticks()) << "the run's controller goes with its source";
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// A running application that keeps play's controller events: "+n" and "-n"
// for an input's press and release, "stick i x y" for a stick.
struct PadEvents : RunningApp
{
    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type == brum::IET_GAMEPAD_BUTTON_PRESSED || event.type == brum::IET_GAMEPAD_BUTTON_RELEASED) {
            const auto& button = static_cast<const brum::GamepadButtonEvent&>(event);
            seen.push_back((event.type == brum::IET_GAMEPAD_BUTTON_PRESSED ? "+" : "-") +
                           std::to_string(button.button));
        } else if (event.type == brum::IET_GAMEPAD_SENSOR_STICK_CHANGED) {
            const auto& stick = static_cast<const brum::GamepadSensorEvent&>(event);
            char text[64];
            std::snprintf(text, sizeof text, "stick %d %.2f %.2f", stick.index, static_cast<double>(stick.x),
                          static_cast<double>(stick.y));
            seen.push_back(text);
        }
        return false;
    }
    std::vector<std::string> Take()
    {
        events.DispatchEvents();
        std::vector<std::string> taken;
        taken.swap(seen);
        return taken;
    }
    std::vector<std::string> seen;
};

// A controller plugged in while the program runs reaches play too: its
// buttons as the binding table's inputs, its triggers as buttons past their
// press share, its sticks as stick events; pulled out, it lets go of all.
TEST(SdlEventSource, AGameControllerPlays)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
    {
        using brum::InputBindings;
        PadEvents app;
        brum::platform::SdlEventSource source;
        brum::PlatformEvent event;
        const auto pump = [&]() {
            SDL_GameControllerUpdate();
            while (source.GetEvent(event)) {
            }
            return app.Take();
        };
        pump();
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        ASSERT_NE(nullptr, joystick) << SDL_GetError();
        pump();

        const std::string a = std::to_string(InputBindings::PAD_A);
        const std::string click = std::to_string(InputBindings::PAD_LEFT_STICK);
        const std::string right = std::to_string(InputBindings::PAD_RIGHT_TRIGGER);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
        EXPECT_EQ((std::vector<std::string>{"+" + a}), pump());
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
        EXPECT_EQ((std::vector<std::string>{"-" + a}), pump());
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1);
        EXPECT_EQ((std::vector<std::string>{"+" + click}), pump()) << "not in the menus' table, but play's";
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSTICK, 0);
        EXPECT_EQ((std::vector<std::string>{"-" + click}), pump());

        const struct
        {
            SDL_GameControllerAxis axis;
            Sint16 value;
            std::vector<std::string> posted;
        } moves[] = {
            // A virtual trigger's axis from -32768 reads as 0 to 32767: -8000
            // is a share of 0.38, 8000 of 0.62, -20000 of 0.19.
            {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -8000, {}},                  // under the press share
            {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000, {"+" + right}},        // pressed
            {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -8000, {}},                  // not let go yet
            {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000, {"-" + right}},      // let go
            {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {"stick 1 1.00 0.00"}},     // the look stick
            {SDL_CONTROLLER_AXIS_LEFTY, -32768, {"stick 0 0.00 -1.00"}},    // the move stick, up
            {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {"+" + right}},
        };
        for (const auto& m : moves) {
            SCOPED_TRACE(std::to_string(m.axis) + " " + std::to_string(m.value));
            SDL_JoystickSetVirtualAxis(joystick, m.axis, m.value);
            EXPECT_EQ(m.posted, pump());
        }

        // Pulled out with the trigger held and both sticks off centre.
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        EXPECT_EQ((std::vector<std::string>{"-" + right, "stick 0 0.00 0.00", "stick 1 0.00 0.00"}), pump());
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

} // namespace
