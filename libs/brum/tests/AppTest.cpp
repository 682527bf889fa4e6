#include "TestApp.h"

#include "brum/input/Keyboard.h"

#include "brum/App.h"
#include "brum/ImplAppBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using brum::App;

std::int16_t X(std::uint32_t packed)
{
    return static_cast<std::int16_t>(packed & 0xFFFF);
}

std::int16_t Y(std::uint32_t packed)
{
    return static_cast<std::int16_t>(packed >> 16);
}

std::uint32_t Pack(int x, int y)
{
    return (static_cast<std::uint32_t>(x) & 0xFFFF) | (static_cast<std::uint32_t>(y) << 16);
}

TEST(App, CreationSettingsDefaults)
{
    brumtest::Framework framework;
    const App::CreationSettings& s = framework.app.GetCreationSettings();
    EXPECT_EQ(0x12345678u, s.reserved1);
    EXPECT_EQ(0x12345678u, s.reserved2);
    EXPECT_EQ(0x12345678u, s.width);
    EXPECT_EQ(0x12345678u, s.height);
    EXPECT_FALSE(s.flag5);
    EXPECT_EQ(0, s.swapInterval);
    EXPECT_FALSE(s.flag7);
    EXPECT_FALSE(s.stencil);
    EXPECT_FALSE(s.flag9);
    EXPECT_FALSE(s.flag10);
    EXPECT_EQ(1u, s.value11);
    EXPECT_TRUE(s.flag12);
    EXPECT_FALSE(s.flag13);
    EXPECT_TRUE(s.flag14);
    EXPECT_EQ(nullptr, s.deviceProfileName);
    EXPECT_EQ(1.0f, s.scale);
    EXPECT_EQ(4u, s.glVersions);
    EXPECT_EQ(16, s.colorBits);
    EXPECT_EQ(16, s.depthBits);
    EXPECT_EQ(0u, s.multisampling);
    EXPECT_EQ(0u, s.value21);
    EXPECT_FALSE(s.presentOnSwap);
    EXPECT_EQ(0u, s.sharedContexts);
    EXPECT_TRUE(s.flag24);
    EXPECT_FALSE(s.unrotatedPositions);
    EXPECT_EQ(0u, s.initialOrientation);
    EXPECT_EQ(0u, s.allowedOrientations);
    EXPECT_STREQ("appname", s.appName);

    const App::GraphicsContextInfo& g = framework.app.GetGraphicsContextInfo();
    EXPECT_EQ(nullptr, g.display);
    EXPECT_EQ(nullptr, g.context);
    EXPECT_EQ(nullptr, g.sharedContext);
    EXPECT_EQ(15u, framework.app.GetAllowedOrientations());
    EXPECT_EQ(0u, framework.app.GetUserValue());
    EXPECT_EQ(0, framework.app.GetSharedContextsInUse());
    EXPECT_EQ(&framework.app, App::GetInstance());
    EXPECT_EQ(framework.app.GetImpl(), brum::gAppImpl);
    EXPECT_STREQ("UnimplementedName", framework.app.GetDeviceName());
    EXPECT_STREQ("UnimplementedMan", framework.app.GetDeviceManufacturer());
    EXPECT_STREQ("UnimplementedFw", framework.app.GetFirmwareVersion());
}

TEST(App, InstanceGoesWithTheApp)
{
    {
        brumtest::Framework framework;
        EXPECT_EQ(&framework.app, App::GetInstance());
    }
    EXPECT_EQ(nullptr, App::GetInstance());
    EXPECT_EQ(nullptr, brum::gAppImpl);
}

TEST(App, TheKeyboardsTextEntryStartsAndStopsThePlatformsTextInput)
{
    // A text field taking the keyboard sets the flag; without the platform's
    // text input the typed characters never arrive.
    auto* impl = new brumtest::RecordingImpl();
    brumtest::Framework framework(impl);
    brum::Keyboard* keyboard = framework.input.GetKeyboard(0);
    ASSERT_NE(nullptr, keyboard);
    keyboard->SetTextInput(true);
    EXPECT_TRUE(keyboard->IsTextInput());
    EXPECT_TRUE(impl->textInput);
    keyboard->SetTextInput(false);
    EXPECT_FALSE(keyboard->IsTextInput());
    EXPECT_FALSE(impl->textInput);
}

TEST(App, OrientationWithinTheAllowedMask)
{
    auto* impl = new brumtest::RecordingImpl();
    brumtest::Framework framework(impl);
    App& app = framework.app;
    app.SetAllowedOrientations(3);
    EXPECT_TRUE(app.IsOrientationAllowed(1));
    EXPECT_TRUE(app.IsOrientationAllowed(6));
    EXPECT_FALSE(app.IsOrientationAllowed(4));

    EXPECT_TRUE(app.SetOrientation(1));
    EXPECT_EQ(1u, app.GetOrientation());
    EXPECT_FALSE(app.SetOrientation(4));
    EXPECT_EQ(1u, app.GetOrientation());
    EXPECT_EQ(std::vector<unsigned int>{1}, impl->orientations);

    // The platform's answer is the App's answer; the orientation is recorded.
    impl->orientationAnswer = false;
    EXPECT_FALSE(app.SetOrientation(2));
    EXPECT_EQ(2u, app.GetOrientation());
}

TEST(App, ScreensAndSwaps)
{
    auto* impl = new brumtest::RecordingImpl();
    brumtest::Framework framework(impl);
    EXPECT_TRUE(framework.app.HasScreen(0));
    EXPECT_FALSE(framework.app.HasScreen(1));
    EXPECT_EQ(0, framework.app.GetScreenFramebuffer(0));
    EXPECT_EQ(-1, framework.app.GetScreenFramebuffer(1));
    framework.app.SwapBuffers(0);
    framework.app.SwapBuffers(0);
    EXPECT_EQ(2, impl->swaps);
}

// Counts its deletions.
class CountedReceiver : public brum::EventReceiver
{
public:
    explicit CountedReceiver(int& deleted) : mDeleted(deleted) {}
    ~CountedReceiver() override { ++mDeleted; }
    bool OnEvent(const brum::CoreEvent&) override { return false; }

private:
    int& mDeleted;
};

TEST(App, RemoteControllerIsOwned)
{
    int deleted = 0;
    {
        brumtest::Framework framework;
        auto* first = new CountedReceiver(deleted);
        framework.app.SetRemoteController(first);
        framework.app.SetRemoteController(first);
        EXPECT_EQ(0, deleted);
        framework.app.SetRemoteController(new CountedReceiver(deleted));
        EXPECT_EQ(1, deleted);
        framework.app.SetRemoteController(nullptr);
        EXPECT_EQ(2, deleted);
        EXPECT_EQ(nullptr, framework.app.GetRemoteController());
        framework.app.SetRemoteController(new CountedReceiver(deleted));
    }
    EXPECT_EQ(3, deleted);
}

TEST(App, OrientedWindowSize)
{
    brumtest::Framework framework;
    App& app = framework.app;
    app.SetWindowSize(1280, 720);
    std::int32_t w = 0, h = 0;
    app.SetOrientation(4);
    app.GetOrientedWindowSize(w, h);
    EXPECT_EQ(720, w);
    EXPECT_EQ(1280, h);
    app.GetOrientedWindowSize(w, h, true);
    EXPECT_EQ(1280, w);
    app.SetOrientation(2);
    app.GetOrientedWindowSize(w, h);
    EXPECT_EQ(1280, w);
    app.SetOrientation(8);
    app.GetCreationSettings().unrotatedPositions = true;
    app.GetOrientedWindowSize(w, h);
    EXPECT_EQ(1280, w);
}

TEST(App, WindowToEventPositionByOrientation)
{
    brumtest::Framework framework;
    App& app = framework.app;
    app.SetWindowSize(640, 480);
    app.GetViewInfo().scale = 1.0f;
    const float point[2] = {10.7f, 20.2f};

    const struct
    {
        std::uint32_t orientation;
        int x;
        int y;
    } cases[] = {
        {0, 10, 20},
        {1, 10, 20},
        {2, 640 - 10, 480 - 20},
        {4, 20, 640 - 10},
        {8, 480 - 20, 10},
    };
    for (const auto& c : cases)
    {
        if (c.orientation != 0)
            app.SetOrientation(c.orientation);
        const std::uint32_t packed = app.WindowToEventPosition(point);
        EXPECT_EQ(c.x, X(packed)) << c.orientation;
        EXPECT_EQ(c.y, Y(packed)) << c.orientation;

        // Back to the window, up to the truncation.
        const App::Point window = app.EventToWindowPosition(packed);
        EXPECT_EQ(10.0f, window.x) << c.orientation;
        EXPECT_EQ(20.0f, window.y) << c.orientation;
    }

    // Unrotated positions only scale, in every orientation.
    app.GetCreationSettings().unrotatedPositions = true;
    for (std::uint32_t orientation : {1u, 2u, 4u, 8u})
    {
        app.SetOrientation(orientation);
        const std::uint32_t packed = app.WindowToEventPosition(point);
        EXPECT_EQ(10, X(packed));
        EXPECT_EQ(20, Y(packed));
    }
}

TEST(App, ScaleAppliesBothWays)
{
    brumtest::Framework framework;
    App& app = framework.app;
    app.SetWindowSize(640, 480);
    app.GetViewInfo().scale = 2.0f;
    const float point[2] = {10.0f, 20.0f};
    const std::uint32_t packed = app.WindowToEventPosition(point);
    EXPECT_EQ(20, X(packed));
    EXPECT_EQ(40, Y(packed));
    const App::Point window = app.EventToWindowPosition(packed);
    EXPECT_EQ(10.0f, window.x);
    EXPECT_EQ(20.0f, window.y);

    // Normalised against the scaled window: 320 x 240.
    const App::Point normalized = app.EventToNormalizedWindowPosition(Pack(160, 120));
    EXPECT_FLOAT_EQ(0.25f, normalized.x);
    EXPECT_FLOAT_EQ(0.25f, normalized.y);
}

TEST(App, NormalizedPositions)
{
    brumtest::Framework framework;
    App& app = framework.app;
    app.SetWindowSize(640, 480);
    app.SetOrientation(1);

    const App::Point half = app.NormalizePosition(Pack(320, 240));
    EXPECT_EQ(0.5f, half.x);
    EXPECT_EQ(0.5f, half.y);
    const float point[2] = {0.25f, 0.75f};
    const std::uint32_t packed = app.DenormalizePosition(point);
    EXPECT_EQ(160, X(packed));
    EXPECT_EQ(360, Y(packed));
    const std::uint32_t event = app.NormalizedWindowToEventPosition(point);
    EXPECT_EQ(160, X(event));
    EXPECT_EQ(360, Y(event));
    const App::Point window = app.EventToNormalizedWindowPosition(Pack(160, 360));
    EXPECT_EQ(0.25f, window.x);
    EXPECT_EQ(0.75f, window.y);

    // Rotated by 90 degrees the screen is 480 wide.
    app.SetOrientation(4);
    const App::Point rotated = app.NormalizePosition(Pack(240, 320));
    EXPECT_EQ(0.5f, rotated.x);
    EXPECT_EQ(0.5f, rotated.y);
}

TEST(App, ConversionsWithoutAWindowAnswerZero)
{
    brumtest::Framework framework;
    App& app = framework.app;
    app.SetOrientation(1);
    const App::Point normalized = app.EventToNormalizedWindowPosition(Pack(10, 20));
    EXPECT_EQ(0.0f, normalized.x);
    EXPECT_EQ(0.0f, normalized.y);
    const App::Point position = app.NormalizePosition(Pack(10, 20));
    EXPECT_EQ(0.0f, position.x);
    EXPECT_EQ(0.0f, position.y);

    app.SetWindowSize(640, 480);
    app.GetViewInfo().scale = 0.0f;
    const App::Point unscaled = app.EventToWindowPosition(Pack(10, 20));
    EXPECT_EQ(0.0f, unscaled.x);
    EXPECT_EQ(0.0f, unscaled.y);
    EXPECT_EQ(0.0f, app.EventToNormalizedWindowPosition(Pack(10, 20)).x);
}

TEST(App, OutOfRangeFractionsStayDefined)
{
    brumtest::Framework framework;
    framework.app.SetWindowSize(640, 480);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float hostile[][2] = {{1e30f, -1e30f}, {nan, nan}, {-3e9f, 3e9f}};
    for (const auto& point : hostile)
    {
        framework.app.DenormalizePosition(point);
        framework.app.WindowToEventPosition(point);
    }
}

} // namespace
