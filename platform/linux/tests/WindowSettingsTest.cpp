/*
 * Checks how window settings travel through a property map and what the app derives from them.
 * Read looks for values under the "last." prefix while Write files them under their bare names, so
 * the test that plays two runs in a row copies them across itself. Two further tests pass a
 * settings object straight to the swap interval and frame rate calculations. The last one hands
 * made-up key events to the event source and counts the calls of its full screen handler.
 */
#include "SdlEventSource.h"
#include "WindowSettings.h"
#include "platform/AppImpl.h"

#include "brum/PropertyMap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using brum::PropertyMap;
using brum::platform::WindowSettings;

// Values the settings file held at start are filed under "last.".
void Stored(PropertyMap& map, const char* name, PropertyMap::Value value)
{
    map.SetProperty(std::string("last.") + name, value, false);
}

TEST(WindowSettingsTest, StoredValuesAreReadAndBadOnesKeepTheDefaults)
{
    {
        // Nothing is stored, so Read has to leave the defaults in place.
        PropertyMap map;
        WindowSettings window;
        window.Read(map);
        EXPECT_TRUE(window.vsync) << "vertical sync is on by default";
        EXPECT_FALSE(window.fullscreen);
        EXPECT_EQ(window.width, WindowSettings::kDefaultWidth);
        EXPECT_EQ(window.height, WindowSettings::kDefaultHeight);
        EXPECT_EQ(window.frameCap, WindowSettings::kDefaultFrameCap);
    }
    {
        PropertyMap map;
        Stored(map, "window.vsync", PropertyMap::Value::Bool(false));
        Stored(map, "window.fullscreen", PropertyMap::Value::Bool(true));
        Stored(map, "window.width", PropertyMap::Value::Int32(1600));
        Stored(map, "window.height", PropertyMap::Value::Int32(900));
        Stored(map, "window.frameCap", PropertyMap::Value::Int32(60));
        WindowSettings window;
        window.Read(map);
        EXPECT_FALSE(window.vsync);
        EXPECT_TRUE(window.fullscreen);
        EXPECT_EQ(window.width, 1600);
        EXPECT_EQ(window.height, 900);
        EXPECT_EQ(window.frameCap, 60);
    }
    {
        // Another type, a size below the least or past the largest, a cap of 0.
        PropertyMap map;
        // A converted 0 would switch vertical sync off; that it stays on shows that a value of
        // another type is ignored.
        Stored(map, "window.vsync", PropertyMap::Value::Int32(0));
        Stored(map, "window.width", PropertyMap::Value::Int32(10));
        // 1 << 30 is 1073741824, which still fits an Int32, so the size limit turns it down and
        // not an overflow.
        Stored(map, "window.height", PropertyMap::Value::Int32(1 << 30));
        Stored(map, "window.frameCap", PropertyMap::Value::Int32(0));
        WindowSettings window;
        window.Read(map);
        EXPECT_TRUE(window.vsync);
        EXPECT_EQ(window.width, WindowSettings::kDefaultWidth);
        EXPECT_EQ(window.height, WindowSettings::kDefaultHeight);
        EXPECT_EQ(window.frameCap, WindowSettings::kDefaultFrameCap);
    }
}

// What one run writes, the next run reads back.
TEST(WindowSettingsTest, WrittenValuesAreKeptForTheNextRun)
{
    PropertyMap map;
    WindowSettings written;
    // Both flags are set against their defaults (vsync on, full screen off), so a Read that did
    // nothing would fail the comparisons below.
    written.vsync = false;
    written.fullscreen = true;
    written.width = 1024;
    written.height = 768;
    written.frameCap = 75;
    written.Write(map);
    PropertyMap next;
    for (const char* name : {"window.vsync", "window.fullscreen", "window.width", "window.height",
                             "window.frameCap"}) {
        // A missing name ends the test here, before its value could be copied into the next run's
        // map.
        const PropertyMap::Lookup found = map.GetProperty(name, PropertyMap::TYPE_ANY);
        ASSERT_EQ(found.status, PropertyMap::STATUS_FOUND) << name;
        EXPECT_TRUE(found.value.persistent) << name;
        Stored(next, name, found.value);
    }
    WindowSettings read;
    read.Read(next);
    EXPECT_EQ(read.vsync, written.vsync);
    EXPECT_EQ(read.fullscreen, written.fullscreen);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.frameCap, written.frameCap);
}

// With vertical sync on, an interval of 0 is raised to 1 and 2 is kept; with it off, both come out
// as 0.
TEST(WindowSettingsTest, VerticalSyncSetsTheSwapInterval)
{
    WindowSettings window;
    EXPECT_EQ(brum::App::Impl::SwapInterval(window, 0), 1) << "a window waits for the display by default";
    EXPECT_EQ(brum::App::Impl::SwapInterval(window, 2), 2);
    window.vsync = false;
    EXPECT_EQ(brum::App::Impl::SwapInterval(window, 0), 0);
    EXPECT_EQ(brum::App::Impl::SwapInterval(window, 2), 0);
}

TEST(WindowSettingsTest, UndrawnFramesKeepThePaceOfPresentedOnes)
{
    WindowSettings window;
    // The frame cap keeps its default in all cases. With vertical sync, a refresh of 240 comes
    // down to the cap, and an unknown refresh of 0 counts as 60; off-screen, 0 means no limit
    // instead.
    const struct
    {
        const char* what;
        bool headless;
        bool vsync;
        int refresh;
        int rate;
    } cases[] = {
        {"off-screen at its rate", true, true, 60, 60},
        {"off-screen at a rate of 0 (as fast as they come): none held back", true, true, 0, 0},
        {"a window with vertical sync at the display's rate", false, true, 60, 60},
        {"a display that tells no rate", false, true, 0, 60},
        {"a display faster than the frame cap", false, true, 240, WindowSettings::kDefaultFrameCap},
        {"without vertical sync at the frame cap", false, false, 60, WindowSettings::kDefaultFrameCap},
    };
    for (const auto& c : cases)
    {
        window.vsync = c.vsync;
        EXPECT_EQ(brum::App::Impl::UndrawnFrameRate(c.headless, window, c.refresh), c.rate) << c.what;
    }
}

// Alt+Enter switches the screen once per press and goes no further; Return
// alone is the menus'.
TEST(WindowSettingsTest, AltEnterSwitchesFullScreen)
{
    brum::platform::SdlEventSource source;
    int switches = 0;
    source.SetFullscreenToggle([&switches]() {
        ++switches;
        return true;
    });
    struct Case
    {
        Uint32 type;
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        bool taken;
        // The running total after this case, not its own share: one source and one counter serve
        // the whole list, so the order of the rows matters.
        int switches;
    };
    // The repeat of a held key and its release are taken too but leave the count at 1; the
    // keypad's Enter with the right Alt raises it to 2. The last two rows lack Alt or Enter, so
    // they are neither taken nor counted.
    for (const Case& c : {Case{SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, true, 1},
                          Case{SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 1, true, 1},
                          Case{SDL_KEYUP, SDLK_RETURN, KMOD_LALT, 0, true, 1},
                          Case{SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT, 0, true, 2},
                          Case{SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, false, 2},
                          Case{SDL_KEYDOWN, SDLK_a, KMOD_LALT, 0, false, 2}}) {
        SDL_Event event = {};
        event.type = c.type;
        event.key.keysym.sym = c.key;
        event.key.keysym.mod = c.mod;
        event.key.repeat = c.repeat;
        EXPECT_EQ(source.SwitchFullscreen(event), c.taken) << c.key << " " << c.mod;
        EXPECT_EQ(switches, c.switches) << c.key << " " << c.mod;
    }
}

} // namespace
