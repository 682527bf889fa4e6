/*
 * Takes the application through its life: the factory, the creation settings, the staged first
 * frames, Init with a device, a resized screen, shutdown and destruction. Each test declares its
 * StandinScope first, so the scope is destroyed after an application built on the stack. The order
 * of effects is read from CallLog, which all tests share, so a test clears it just before the step
 * it wants to observe; other results are read straight from the application's members. Some
 * process-wide values, such as the particle budget and the console switch, outlive a test and are
 * put back by the test that changed them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include "brum/Console.h"
#include "brum/ImplAppBase.h"
#include "platform/AppImpl.h"
#include "shell/AccelerometerBase.h"
#include "menus/AvatarsManager.h"
#include "support/RecordingTransport.h"
#include "render/CustomTexturePolicySelector.h"
#include "zanith/IDevice.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/gui/IGUIStaticText.h"
#include "resources/StringTable.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ApplicationFixture.h"
#include "support/TempHome.h"
#include "support/RecordingSoundManager.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "zanith/CLogger.h"
#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/os/Printer.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using gametest::StandinScope;
using gametest::TestApplication;

using gametest::Logged;

TEST(ApplicationStartup, FactoryBuildsOneGameApplicationAndKeepsTheCommandLine)
{
    StandinScope standins;
    gametest::TempHome home;
    // Set to true beforehand because the constructor is expected to clear it; a false left over
    // from earlier would let the check below pass for nothing.
    zanith::collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = true;
    char program[] = "arkwarden";
    // Ends with a null pointer that argc does not count, as main's array does. The globals keep
    // this very pointer, so the array has to live as long as they are read.
    char* argv[] = {program, nullptr};

    brum::App* first = Application::CreateApplication(1, argv);
    ASSERT_NE(nullptr, first);
    // The factory returns the framework's base type, so the cast is what shows that the game's own
    // class was built.
    EXPECT_NE(nullptr, dynamic_cast<iFPS*>(first));
    EXPECT_EQ(first, Application::s_instance);
    EXPECT_EQ(1, brum::gGlobals->argc);
    EXPECT_EQ(argv, brum::gGlobals->argv);
    // Both factory calls hand back the existing object, which is why a single Destroy is enough at
    // the end.
    EXPECT_EQ(first, Application::CreateApplication(1, argv)) << "a second call builds nothing";
    EXPECT_EQ(first, Application::CreateInstance());

    // The constructor's steps.
    Application& app = *Application::s_instance;
    EXPECT_FALSE(zanith::collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock);
    EXPECT_EQ(StringTable::GetInstance(), app.m_stringTable);
    EXPECT_EQ(2, app.m_forcedGeneration);
    // Asked of the system at run time, so the expectation holds whatever number of processors is
    // online.
    EXPECT_EQ(sysconf(_SC_NPROCESSORS_ONLN), app.m_processorCount);
    EXPECT_TRUE(app.m_nativeResolution);
    EXPECT_EQ(-1, app.m_pendingMPError);
    EXPECT_TRUE(app.m_menusOverScene);
    EXPECT_EQ(brum::App::Impl::IsGyroscopeSupported(), gyroscopeSensorSupported);
    EXPECT_EQ(2, app.m_keyNavigation.m_mainMenuFocus);
    EXPECT_TRUE(std::none_of(std::begin(app.m_keysDown), std::end(app.m_keysDown), [](bool b) { return b; }));
    EXPECT_FALSE(app.m_gameKeysActive);
    EXPECT_EQ(0, app.m_xperiaDevice);
    EXPECT_EQ(0, app.m_mogaState);

    // Destroy has to clear the static pointer too, or the next factory call would return the
    // destroyed object.
    first->Destroy();
    EXPECT_EQ(nullptr, Application::s_instance);
    zanith::collada::CAnimationBlock::CreateTaskThatWillStreamAnimationBlock = true;
}

// A platform layer whose start-up fails.
struct FailingLayer : brum::ImplAppBase
{
    // Refuses at once, so the test below can see whether the application passes the refusal on.
    bool Init(brum::App::CreationSettings&) override { return false; }
};

TEST(ApplicationStartup, CreationSettingsAreTheGamesAndTheFrameworksAnswerIsReturned)
{
    StandinScope standins;
    TestApplication app;
    brum::App::CreationSettings settings;
    // Init writes the game's choices into the caller's object, so the checks read them back from
    // settings and not from the application.
    ASSERT_TRUE(app.Init(settings));
    EXPECT_TRUE(settings.flag5);
    EXPECT_EQ(0, settings.swapInterval);
    EXPECT_TRUE(settings.stencil);
    EXPECT_FALSE(settings.flag9);
    EXPECT_EQ(2u, settings.value11);
    EXPECT_FALSE(settings.flag14);
    EXPECT_STREQ("linux", settings.deviceProfileName);
    EXPECT_EQ(3u, settings.glVersions);
    EXPECT_EQ(16, settings.colorBits);
    EXPECT_EQ(24, settings.depthBits);
    EXPECT_TRUE(settings.presentOnSwap);
    EXPECT_TRUE(settings.unrotatedPositions);
    EXPECT_EQ(1u, settings.initialOrientation);
    EXPECT_EQ(3u, settings.allowedOrientations);
    EXPECT_STREQ("Arkwarden", settings.appName);

    // The failing layer goes in through the constructor of iFPS. Its false must come out of the
    // application's Init, since a caller has no other sign here that the start-up failed.
    struct Failing : iFPS
    {
        Failing() : iFPS(new FailingLayer()) {}
    } failing;
    brum::App::CreationSettings other;
    EXPECT_FALSE(failing.Init(other));
}

TEST(ApplicationStartup, FirstFramesRunStepZeroThenInitThenSoundUntilDoneThenRender)
{
    StandinScope standins;
    // The sound manager needs two InitStep calls: the second frame makes one and the third makes
    // the other. The start-up step therefore reads 1, 2 and 3 after the first three frames, and
    // drawing can begin in the fourth.
    gametest::RecordingSoundManager::Get().stepsToComplete = 2;
    TestApplication app;
    // What the start-up says is the console's.
    const bool console = brum::SetOutputDebugString(true);

    testing::internal::CaptureStdout();
    app.Frame();
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, first.find("\n\n LINUX INITIALIZING \n")) << first;
    EXPECT_EQ(1, app.m_startupStep);
    EXPECT_EQ(nullptr, app.GetDevice()) << "the device is kept by Init in the next frame";
    EXPECT_NE(nullptr, app.m_touchScreen);
    EXPECT_NE(nullptr, app.m_accelerometer);
    EXPECT_NE(nullptr, app.m_gyroscope);
    EXPECT_NE(nullptr, app.m_fileSystemAdapter);
    EXPECT_TRUE(CallLog::Calls().empty());

    testing::internal::CaptureStdout();
    // This one frame does two things: it runs Init, which keeps the device, and then goes on to
    // the first sound step, so the step moves from 1 to 2.
    app.Frame();
    const std::string second = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, second.find("\n\n LINUX IS INITIALIZED \n")) << second;
    EXPECT_TRUE(app.m_initialised);
    EXPECT_EQ(app.device.get(), app.GetDevice());
    EXPECT_EQ(2, app.m_startupStep);
    EXPECT_EQ(23, app.m_startupProgress);
    // Only the last entry is compared, because Init runs earlier in the same frame and may log
    // calls of its own.
    EXPECT_EQ("SoundManager::InitStep", CallLog::Calls().back());
    ASSERT_NE(nullptr, app.GetCurrentState());
    EXPECT_EQ(1, app.GetCurrentStateType());

    CallLog::Clear();
    // The whole log is compared this time: exactly one InitStep and no driver call, so the frame
    // that finishes the sound does not draw as well.
    app.Frame();
    EXPECT_EQ(std::vector<std::string>{"SoundManager::InitStep"}, CallLog::Calls()) << "sound done, nothing drawn";
    EXPECT_EQ(3, app.m_startupStep);

    // Paused: only the framework is pumped.
    CallLog::Clear();
    // The start-up is already at step 3, so without the flag this frame would draw. It must be
    // cleared again for the rendered frame below.
    app.m_paused = true;
    app.Frame();
    EXPECT_TRUE(CallLog::Calls().empty());
    app.m_paused = false;

    testing::internal::CaptureStdout();
    gametest::StandinScope::SetTime(1020);
    app.Frame();
    const std::string full = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Logged("driver beginScene 0"));
    EXPECT_TRUE(Logged("driver swapBuffers"));
    EXPECT_NE(std::string::npos, full.find("\nFirst frame drawn\n"));
    brum::SetOutputDebugString(console);
}

TEST(ApplicationStartup, InitWithTheDevicePreparesDriverTexturesTextsAndClock)
{
    StandinScope standins;
    TestApplication app;
    // A screen taller than wide.
    app.GetCreationSettings().width = 600;
    app.GetCreationSettings().height = 1000;
    app.device = new gametest::RecordingFrameDevice();
    zanith::video::IVideoDriver& driver = app.device->Driver();
    zanith::video::CTextureManager* textures = driver.getTextureManager();
    // The driver may have no texture manager, so the texture checks are conditional here and
    // below. Option 0x2 is switched on first, and the expected 0x84 does not contain it, which
    // shows that Init switches it off.
    if (textures)
        textures->setOptions(0x2u);
    zanith::collada::ps::CParticleSystemManager& particles = zanith::collada::ps::CParticleSystemManager::getInstance();
    // The particle manager is a singleton, so its budget is saved here and restored once the 250
    // set by Init has been checked.
    const std::uint32_t budget = particles.getParticleBudget();
    // A fixed clock lets the time of the last frame be compared exactly.
    StandinScope::SetTime(0x12345);

    // The reference count lives in the device itself, so the fixture's pointer and this one share
    // ownership of the same object.
    ASSERT_TRUE(app.Init(boost::intrusive_ptr<zanith::IDevice>(app.device)));
    EXPECT_EQ(&driver, app.GetVideoDriver());
    EXPECT_EQ(0xFF000000u, driver.getOutputState().ClearColor);
    EXPECT_FALSE(driver.hasCapability(37));
    driver.endFrame(0);
    EXPECT_TRUE(Logged("driver clear 1 colour FF000000 stencil mask 255")) << "a colour clear is recorded";
    if (textures) {
        EXPECT_EQ(0x84u, textures->getOptions());
        EXPECT_NE(nullptr, dynamic_cast<CustomTexturePolicySelector*>(textures->getTexturePolicySelector()));
    }
    EXPECT_NE(nullptr, app.m_avatars);
    EXPECT_EQ(250u, particles.getParticleBudget());
    particles.setParticleBudget(budget);
    EXPECT_EQ(0x12345u, app.m_lastFrameTime);
    EXPECT_EQ(600, app.m_screenWidth);
    EXPECT_EQ(1000, app.m_screenHeight);
    // Classified and adjusted, without a profiles file: the forced
    // generation, and the render scale of a screen up to 1920 wide.
    EXPECT_EQ(2.0f, iDeviceGeneration);
    // The screen is 600 wide, well within that limit, so the scale stays 1.0 and rendering does
    // not count as scaled.
    EXPECT_EQ(1.0f, app.m_activeProfile.GetRenderScale());
    EXPECT_FALSE(app.IsRenderScaled());
    auto* logger = dynamic_cast<zanith::CLogger*>(zanith::os::Printer::Logger);
    ASSERT_NE(nullptr, logger);
    EXPECT_EQ(1, logger->getLogLevel());

    // The debug texts: rectangles, visibility and the message box's colours.
    struct Expected
    {
        int slot;
        // Left, top, right and bottom edges, not a width and height; the corners are put in the
        // same order before they are compared.
        int rect[4];
        bool visible;
    };
    // Worked out for the 600 by 1000 screen. The two visible lines span its full width. The
    // message box is centred on 300, 500 and reaches 160 sideways and 200 up and down, giving 140
    // to 460 across and 300 to 700 down.
    const Expected texts[] = {
        {Application::kStatisticsLine, {0, 0, 600, 10}, true},
        {Application::kSecondLine, {0, 10, 200, 20}, false},
        {Application::kSpareLine, {0, 20, 100, 30}, false},
        {Application::kMemoryWarningLine, {0, 10, 600, 20}, true},
        {Application::kMessageBox, {300 - 160, 500 - 200, 300 + 160, 500 + 200}, false},
    };
    for (const Expected& e : texts) {
        const zanith::gui::IGUIStaticText* text = app.m_debugTexts[e.slot].get();
        ASSERT_NE(nullptr, text) << e.slot;
        const zanith::core::recti& r = text->getRelativePosition();
        const int rect[4] = {r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y};
        EXPECT_TRUE(std::equal(std::begin(e.rect), std::end(e.rect), rect)) << e.slot;
        EXPECT_EQ(e.visible, text->isVisible()) << e.slot;
        EXPECT_FALSE(text->isWordWrapEnabled());
        EXPECT_EQ(-1, text->getID());
        EXPECT_EQ(std::wstring(), text->getText());
        // A child of the engine's GUI root, drawn with the tree.
        EXPECT_EQ(app.m_device->getGUIEnvironment(), text->getParent()) << e.slot;
    }
    // Init leaves these two slots empty, so code that walks the array has to allow for null
    // entries.
    EXPECT_EQ(nullptr, app.m_debugTexts[Application::kKeyboardBox]);
    EXPECT_EQ(nullptr, app.m_debugTexts[Application::kOtherSpareLine]);
    EXPECT_EQ(zanith::video::SColor(0xFF000000u), app.m_debugTexts[Application::kMessageBox]->getOverrideColor());
}

// The engine's screen resized (a window the player sized, full screen
// switched): the application's screen, the menus' stages and the touches'
// space, follows it, in its own shape (taller than wide too), and the HUD
// fits itself to it again; a screen without a size (minimised) keeps the
// last one.
TEST(ApplicationStartup, TheScreenFollowsTheEnginesScreenWhenTheWindowIsResized)
{
    StandinScope standins;
    TestApplication app;
    app.GetCreationSettings().width = 1280;
    app.GetCreationSettings().height = 720;
    app.device = new gametest::FrameDevice();
    zanith::video::IVideoDriver& driver = app.device->Driver();
    ASSERT_TRUE(app.Init(boost::intrusive_ptr<zanith::IDevice>(app.device)));
    EXPECT_FALSE(app.FollowScreenSize()) << "no change yet";
    // The rows run in order on one application, and each starts from the size the row before left.
    // The second 640 by 360 is therefore no change, and the final 0 by 0 still reports 720 by
    // 1280.
    const struct
    {
        std::uint32_t width, height;
        bool changed;
        std::int32_t screenWidth, screenHeight;
    } sizes[] = {
        {640, 360, true, 640, 360},   {640, 360, false, 640, 360},  {1024, 768, true, 1024, 768},
        {1680, 720, true, 1680, 720}, {720, 1280, true, 720, 1280}, {0, 0, false, 720, 1280},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // Cleared for each row, so a 3 afterwards was set by this resize and a 0 shows that an
        // unchanged or empty size asks for no rescale.
        app.m_pendingRescale = 0;
        // Only the driver is told of the new size; the application takes it over when
        // FollowScreenSize is called.
        driver.onResize(size.width, size.height);
        EXPECT_EQ(size.changed, app.FollowScreenSize());
        EXPECT_EQ(size.screenWidth, app.GetScreenWidth());
        EXPECT_EQ(size.screenHeight, app.GetScreenHeight());
        EXPECT_EQ(size.changed ? 3 : 0, app.m_pendingRescale);
    }
}

TEST(ApplicationStartup, ShutdownDisconnectsDestroysTheTransportAndStops)
{
    StandinScope standins;
    Gameplay level;
    WorldSynchronizer synchronizer;
    level.m_synchronizer = &synchronizer;
    // Runs once with neither level nor transport and once with both. The cast gives the two list
    // elements the same type, which a bare nullptr would not have.
    for (Gameplay* gameplay : {static_cast<Gameplay*>(nullptr), &level}) {
        CallLog::Clear();
        Gameplay::s_instance = gameplay;
        TestApplication app;
        // Shutdown destroys the transport and nulls the member, so the test must not delete it.
        app.m_transport = gameplay ? new gametest::RecordingTransport() : nullptr;
        // Without this the later check that the application is not running could pass without
        // Shutdown doing anything.
        app.SetRunning();
        EXPECT_TRUE(app.Shutdown(true));
        EXPECT_FALSE(app.IsRunning());
        EXPECT_EQ(nullptr, app.m_transport);
        // The transport gets one more update before it is destroyed, and the order matters.
        // Without a transport nothing is expected.
        const std::vector<std::string> expected =
            gameplay ? std::vector<std::string>{"CWlanIPhone::update", "CWlanIPhone::~CWlanIPhone"}
                     : std::vector<std::string>{};
        std::vector<std::string> calls = CallLog::Calls();
        // Keeps the entries that begin with either prefix, since rfind with position 0 can match
        // only at the start. Gameplay calls stay in on purpose: one logged during shutdown would
        // fail the comparison.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("Gameplay::", 0) != 0 && c.rfind("CWlan", 0) != 0; }),
                    calls.end());
        EXPECT_EQ(expected, calls);
    }
}

TEST(ApplicationStartup, DestructorReleasesTheTransportBeforeTheEngineDevice)
{
    StandinScope standins;
    {
        // The inner block ends the application's life, so the log can be read after its destructor
        // has run.
        TestApplication app;
        gametest::StartUp(app);
        app.m_transport = new gametest::RecordingTransport();
        // Drops the fixture's reference, so that the device goes when the application lets go of
        // it. Had it been destroyed here already, the clear below would remove its entry and the
        // comparison would fail.
        app.device.reset();
        CallLog::Clear();
    }
    std::vector<std::string> calls = CallLog::Calls();
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.rfind("CWlan", 0) != 0 && c.rfind("FrameDevice", 0) != 0; }),
                calls.end());
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"CWlanIPhone::~CWlanIPhone", "FrameDevice::~FrameDevice"}), calls);
}

} // namespace
