/*
 * Starts devices on a quiet application and checks what each one builds, what a frame does and
 * what is left after its release. The fixture supplies the logger, event manager, input, file
 * system and application, and its recorder receives the events the manager dispatches. Creation
 * settings are filled in before createDevice, because driver choice and window size come from
 * them; the test then drives the device through run() or direct calls. The start count,
 * singletons, tick count and task queues belong to the process, so tests compare with a value read
 * beforehand or leave the queues empty.
 */
#include "GuiTestElement.h"
#include "InputScript.h"
#include "QuietApp.h"
#include "zanith/CBrumDevice.h"

#include "zanith/CDeviceResizeEvent.h"
#include "zanith/COSOperator.h"
#include "zanith/ITimer.h"
#include "zanith/Initialization.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/thread/this_thread.h"
#include "zanith/video/IVideoDriver.h"

#include "EGLTestContext.h"
#include "RecordingLogger.h"

#include "brum/EventManager.h"
#include "brum/Fs.h"
#include "brum/InputManager.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace zanith;

namespace {

// Records the kinds of the events it sees.
struct EventRecorder : brum::EventReceiver
{
    bool OnEvent(const brum::CoreEvent& event) override
    {
        kinds.push_back(event.type);
        // While EVENT is still 0, an event of type 0 would match it, so the second check rules
        // that out. The cast is valid only for a record that really is a resize event.
        if (event.type == CDeviceResizeEvent::EVENT && CDeviceResizeEvent::EVENT != 0)
            resizes.push_back(static_cast<const CDeviceResizeEvent&>(event));
        // Leaves the event unconsumed, so that recording it does not keep it from other receivers.
        return false;
    }
    std::vector<int> kinds;
    std::vector<CDeviceResizeEvent> resizes;
};

// Member order matters here. The app is built from pointers to events, input and fs, so they come
// before it and outlive it. A device is a local of the test body and is gone before the members
// are, which keeps the logger and application alive for its whole life.
struct DeviceTest : ::testing::Test
{
    DeviceTest()
    {
        app.GetCreationSettings().glVersions = 0; // the driver that draws nothing
        // Other tests count on this size: the GUI root must cover 1024 by 600, and the cursor test
        // divides by both numbers.
        app.GetCreationSettings().width = 1024;
        app.GetCreationSettings().height = 600;
        app.GetCreationSettings().initialOrientation = 1;
        events.AddEventReceiver(&recorder, 100);
    }
    // The recorder is destroyed before the event manager, so it is taken off the manager's list
    // while both still exist.
    ~DeviceTest() override { events.RemoveEventReceiver(&recorder); }

    // Looks for one line with exactly this text and this level; the same text logged at another
    // level does not count.
    bool logged(const std::string& text, std::int32_t level) const
    {
        return std::find(logger.lines.begin(), logger.lines.end(), std::make_pair(text, level)) != logger.lines.end();
    }

    test::RecordingLogger logger;
    brum::EventManager events;
    brum::InputManager input;
    brum::Fs fs;
    test::QuietApp app{&events, &input, &fs};
    EventRecorder recorder;
};

// A task that runs a function; deleteAfterRun tasks report their deletion.
struct FunctionTask : brum::Task
{
    struct Body : brum::task_detail::Runnable
    {
        explicit Body(std::function<void()> f) : function(std::move(f)) {}
        void Run() override { function(); }
        std::function<void()> function;
    };
    // The flag is written from the destructor, so whatever deleted points to must outlive the
    // task. Pass deleteAfterRun as true only for a task made with new.
    FunctionTask(std::function<void()> f, bool deleteAfterRun, bool* deleted = nullptr)
        : Task(new Body(std::move(f)), deleteAfterRun), deletedFlag(deleted)
    {
    }
    ~FunctionTask() override
    {
        if (deletedFlag)
            *deletedFlag = true;
    }
    bool* deletedFlag;
};

// Both queues are static and shared by the whole process. A task left in one of them would still
// be there for the device of a later test.
brum::TaskManager& graphicsTasks() { return brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance; }
brum::TaskManager& sceneNodeTasks() { return brum::TaskManager::Holder<SCENE_NODE_TASK>::s_TaskManagerInstance; }

} // namespace

TEST_F(DeviceTest, CreatesItsServicesAndTakesThemDownAgain)
{
    // Earlier starts in the same process may have left any count, so the checks compare with this
    // value instead of with a fixed number.
    const std::uint32_t startsBefore = InitializationCount;
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);
    // The test's pointer is the sole owner, so the reset() further down really destroys the
    // device.
    EXPECT_EQ(device->getReferenceCount(), 1);
    EXPECT_EQ(InitializationCount, startsBefore + 1);

    EXPECT_TRUE(logged("Zanith Engine version 0.1.0.2", 1));
    EXPECT_TRUE(logged("    Driver : Null", 1));
    EXPECT_TRUE(logged("    Renderer : NullDriver", 1));
    EXPECT_EQ(device->getLogger(), &logger);

    // Creating the device registered the resize kind with this application's manager: a number
    // from the user range, a record size and a name that leads back to the number.
    EXPECT_GE(CDeviceResizeEvent::EVENT, brum::FIRST_USER_EVENT_TYPE);
    EXPECT_EQ(events.GetEventSize(CDeviceResizeEvent::EVENT), 20u);
    EXPECT_EQ(events.GetEventTypeFromName("zanith::CDeviceResizeEvent"), CDeviceResizeEvent::EVENT);

    ASSERT_NE(device->getResFileManager(), nullptr);
    EXPECT_EQ(collada::CResFileManager::Inst, device->getResFileManager());
    // The null driver's type code is 0, so none of its low bits is set and the flag stays false.
    EXPECT_FALSE(device->getResFileManager()->getDriverFlag());
    EXPECT_NE(collada::CAnimationStreamingManager::Instance, nullptr);
    EXPECT_NE(dynamic_cast<io::CBrumFileSystem*>(device->getFileSystem()), nullptr);
    EXPECT_EQ(std::wstring(device->getOSOperator()->getOperatingSystemVersion()), L"linux - BRUM");
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverTypeCode(), 0u);
    ASSERT_NE(device->get2DDriver(), nullptr);
    ASSERT_NE(device->getSceneManager(), nullptr);
    EXPECT_EQ(device->getSceneManager()->getFileSystem(), device->getFileSystem());
    EXPECT_NE(device->getTimer(), nullptr);
    EXPECT_NE(device->getCursorControl(), nullptr);

    // The GUI takes key and mouse input from the queue, and nothing else.
    gui::CGUIEnvironment* gui = device->getGUIEnvironment();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getRootGUIElement()->getAbsolutePosition(), core::recti(0, 0, 1024, 600));
    // The smart pointer keeps the element alive after the device and its GUI are gone, which the
    // checks at the end of the test need.
    const gui::IGUIElementPtr element(new test::GuiTestElement(gui, gui, core::recti(10, 10, 50, 50)));
    // The point (20, 20) lies inside the element's rectangle from (10, 10) to (50, 50), so the
    // click gives it the focus. The key is posted after the click because it goes to the focused
    // element.
    const brum::MouseEvent click = test::mouseRecord(brum::IET_MOUSE_BTN_DOWN, 20, 20, 0);
    const brum::KeyEvent key = test::keyRecord(brum::IET_KEY_PRESSED, 30);
    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_BEGAN;
    events.PostEvent(click);
    events.PostEvent(key);
    events.PostEvent(touch);
    events.DispatchEvents();
    auto* seen = static_cast<test::GuiTestElement*>(element.get());
    EXPECT_TRUE(gui->hasFocus(seen));
    // Three events were posted but two arrive: the touch is missing, and the other two keep their
    // order.
    EXPECT_EQ(seen->inputTypes(), (std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN, brum::IET_KEY_PRESSED}));

    device.reset();
    EXPECT_EQ(collada::CResFileManager::Inst, nullptr);
    EXPECT_EQ(collada::CAnimationStreamingManager::Instance, nullptr);
    EXPECT_EQ(InitializationCount, startsBefore);
    // The environment is no longer registered, and the element it left
    // behind handles nothing.
    events.PostEvent(key);
    events.DispatchEvents();
    // Still the two inputs from before the release: the key just dispatched did not reach the
    // element.
    EXPECT_EQ(seen->inputTypes().size(), 2u);
    EXPECT_EQ(seen->getEnvironment(), nullptr);
    EXPECT_FALSE(seen->OnEvent(key));
    EXPECT_EQ(os::Printer::Logger, &logger); // the test still holds its logger
}

TEST_F(DeviceTest, DriverChoice)
{
    const struct
    {
        // Each row gives the setting, whether a device is expected, and the text of the single
        // level 3 line, or null where no such line may appear. A failure need not be logged:
        // setting 1 yields neither a device nor an error.
        std::uint32_t glVersions;
        bool device;
        const char* message;
    } cases[] = {
        {3, false, "Could not create OpenGL|ES 2.0 driver."}, // no EGL context in the application
        {16, false, "Could not create OpenGL|ES 2.0 driver."},
        {1, false, nullptr},
        {0, true, nullptr},
        {7, false, "Could not create OpenGL|ES 2.0 driver."},
        {32, false, "DIRECT3D9 Driver was not compiled into this dll. Try another one."},
        {64, false, "Unable to create video driver of unknown type or type not cimpiled in."},
        {128, true, nullptr},
    };
    const std::uint32_t startsBefore = InitializationCount;
    for (const auto& c : cases) {
        // Lines of the previous row would otherwise be counted as errors of this one.
        logger.lines.clear();
        app.GetCreationSettings().glVersions = c.glVersions;
        boost::intrusive_ptr<IDevice> device = createDevice(&app);
        EXPECT_EQ(static_cast<bool>(device), c.device) << c.glVersions;
        std::size_t errors = 0;
        for (const auto& line : logger.lines)
            if (line.second == 3) {
                ++errors;
                EXPECT_EQ(line.first, c.message) << c.glVersions;
            }
        EXPECT_EQ(errors, c.message ? 1u : 0u) << c.glVersions;
        // Rows 0 and 128 do yield a device, which holds the singletons and one start, so it has to
        // go before the checks below. For the other rows the pointer is already null.
        device.reset();
        // A device without a driver is taken down completely.
        EXPECT_EQ(collada::CResFileManager::Inst, nullptr);
        EXPECT_EQ(InitializationCount, startsBefore);
    }
}

TEST_F(DeviceTest, OpenGLES2DriverOnAHeadlessContext)
{
    // Declared before the device's block, so the display, surface and context outlive the driver
    // that uses them.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why, 64, 32)) << why;
    // The device makes the App's context current itself.
    eglMakeCurrent(egl.getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);

    // The same setting fails in DriverChoice, where the application has no context; here the
    // record filled in below makes the difference.
    app.GetCreationSettings().glVersions = 3;
    app.GetCreationSettings().width = 64;
    app.GetCreationSettings().height = 32;
    app.GetCreationSettings().initialOrientation = 2;
    // A reference into the application, not a copy: the three assignments are what the device
    // finds when it is created.
    brum::App::GraphicsContextInfo& info = app.GetGraphicsContextInfo();
    info.display = egl.getDisplay();
    info.surface = egl.getSurface();
    info.context = egl.getContext();
    {
        // The inner block releases the device while the context still exists and before the
        // application's record is cleared.
        boost::intrusive_ptr<IDevice> device = createDevice(&app);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->getVideoDriver()->getDriverTypeCode(), 8u);
        EXPECT_FALSE(device->getResFileManager()->getDriverFlag()); // 8 has none of the three low bits
        EXPECT_EQ(device->getVideoDriver()->getRenderTargetOrientation(), 2u);
        EXPECT_EQ(eglGetCurrentContext(), egl.getContext());
    }
    // The handles belong to egl, which is destroyed before the application, so the record must not
    // keep them.
    info = brum::App::GraphicsContextInfo();
}

TEST(DeviceOrientation, IndexOfTheOrientationBit)
{
    // The indexes do not follow the bit order: bits 1, 8, 2 and 4 give 0, 1, 2 and 3. No bit (0),
    // two bits together (3) and a bit beyond the four (16) all give 0.
    const std::uint32_t bits[] = {1, 2, 4, 8, 3, 0, 16};
    const std::uint32_t indexes[] = {0, 2, 3, 1, 0, 0, 0};
    for (std::size_t i = 0; i < sizeof bits / sizeof bits[0]; ++i)
        EXPECT_EQ(CBrumDevice::orientationIndex(bits[i]), indexes[i]) << bits[i];
}

TEST_F(DeviceTest, RunWithEmptyQueuesCountsTicksAndAnswersTrue)
{
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);
    // The tick count is shared by the process and is compared with its value before the runs,
    // while the frame count belongs to this new device and starts at 0.
    const std::uint32_t ticks = os::Timer::TickCount;
    EXPECT_TRUE(device->run());
    EXPECT_TRUE(device->run());
    EXPECT_EQ(device->getFrameCount(), 2u);
    EXPECT_EQ(os::Timer::TickCount, ticks + 2);
}

TEST_F(DeviceTest, TasksRunWithinTheirSlice)
{
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);
    std::vector<int> order;
    bool deleted = false;
    // Sleeps long enough to use up the graphics slice by itself, so the task queued behind it has
    // to wait for the next run.
    FunctionTask slow([&order] {
        order.push_back(1);
        brum::Thread::Sleep(5);
    }, false);
    FunctionTask waiting([&order] { order.push_back(2); }, false);
    FunctionTask sceneNode([&order] { order.push_back(3); }, false);
    // The slow task must be pushed first; behind the waiting one it could no longer hold it back.
    graphicsTasks().PushTask(&slow);
    graphicsTasks().PushTask(&waiting);
    sceneNodeTasks().PushTask(&sceneNode);
    // This task is made with new because it is deleted after its run. The three on the stack pass
    // false, since deleting them would be invalid.
    sceneNodeTasks().PushTask(new FunctionTask([&order] { order.push_back(4); }, true, &deleted));

    device->run();
    // The slow task overran the graphics slice: the next one waits, and the
    // scene-node phase still runs.
    ASSERT_GE(order.size(), 2u);
    // Only the first two entries are fixed. Task 4 may fit into this run or be left for the next,
    // depending on the time task 3 takes, so nothing is said of it yet.
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(std::count(order.begin(), order.end(), 2), 0);

    device->run();
    // Counted instead of compared by position, because the order may end as 1, 3, 4, 2 or as 1, 3,
    // 2, 4.
    EXPECT_EQ(std::count(order.begin(), order.end(), 2), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), 4), 1);
    EXPECT_TRUE(deleted);
    // Empty queues matter beyond this test: they outlive it, and a pointer to one of the stack
    // tasks would dangle.
    EXPECT_EQ(graphicsTasks().GetTaskCount(), 0u);
    EXPECT_EQ(sceneNodeTasks().GetTaskCount(), 0u);
}

TEST_F(DeviceTest, WindowResize)
{
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);
    // The null driver's screen starts at the configured window size.
    const std::uint32_t configuredWidth = device->getVideoDriver()->getScreenWidth();
    // The last size seen is the process's: 0 by 0 at its start, what this
    // test leaves when it runs again in the same process.
    static std::uint32_t s_lastWidth = 0;
    static std::uint32_t s_lastHeight = 0;

    // A width of 1 is too small, so the resize is logged and dropped, the screen keeps its size
    // and the call still answers true.
    app.SetWindowSize(1, 500);
    EXPECT_TRUE(device->checkWindowResize());
    EXPECT_TRUE(logged("Ignoring resize operation to (1 500)", 1));
    EXPECT_EQ(device->getVideoDriver()->getScreenWidth(), configuredWidth);

    app.SetWindowSize(800, 480);
    // Here run() notices the new size by itself; checkWindowResize is not called directly.
    EXPECT_TRUE(device->run());
    EXPECT_TRUE(logged("Resizing window (800 480)", 1));
    EXPECT_EQ(device->getVideoDriver()->getScreenWidth(), 800u);
    EXPECT_EQ(device->getVideoDriver()->getScreenHeight(), 480u);
    // Delivers what is still queued, so that the recorder is complete before its events are
    // counted.
    events.DispatchEvents();
    // One event for two size changes: the ignored 1 by 500 sent none.
    ASSERT_EQ(recorder.resizes.size(), 1u);
    // The previous size in the event is the last one the process saw, not the 1024 by 600 this
    // device was configured with.
    EXPECT_EQ(recorder.resizes[0].previousWidth, s_lastWidth);
    EXPECT_EQ(recorder.resizes[0].previousHeight, s_lastHeight);
    EXPECT_EQ(recorder.resizes[0].width, 800u);
    EXPECT_EQ(recorder.resizes[0].height, 480u);

    // The same size again is no change; a too small one keeps the last size.
    logger.lines.clear();
    device->run();
    app.SetWindowSize(0, 0);
    device->run();
    app.SetWindowSize(640, 480);
    device->run();
    events.DispatchEvents();
    // Three more runs add one event. Its previous width is 800, not 0, which shows that the
    // ignored 0 by 0 was not remembered.
    ASSERT_EQ(recorder.resizes.size(), 2u);
    EXPECT_EQ(recorder.resizes[1].previousWidth, 800u);
    EXPECT_EQ(recorder.resizes[1].width, 640u);
    EXPECT_TRUE(logged("Ignoring resize operation to (0 0)", 1));
    // Matches the last accepted size, so that the check of the previous size also holds when the
    // test is repeated in this process.
    s_lastWidth = 640;
    s_lastHeight = 480;
}

TEST_F(DeviceTest, VersionSleepAndCursor)
{
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);

    EXPECT_TRUE(device->checkVersion("0.1.0.2"));
    EXPECT_FALSE(device->checkVersion("0.1.0.3"));
    EXPECT_TRUE(logged("Warning: The library version of the Zanith Engine (0.1.0.2) does not match the version the "
                       "application was compiled with (0.1.0.3). This may cause problems.",
                       2));

    ITimer* timer = device->getTimer();
    ASSERT_FALSE(timer->isStopped());
    // Sleeping with the timer paused must leave it as it was found: a running timer runs again
    // afterwards, and one stopped beforehand stays stopped.
    device->sleep(2, true);
    EXPECT_FALSE(timer->isStopped());
    timer->stop();
    device->sleep(2, true);
    EXPECT_TRUE(timer->isStopped());
    timer->start();

    // Relative positions are fractions of the screen: 256 / 1024 and 150 / 600 both give 0.25.
    input.GetMouse(0)->SetCursor(0, true, 256, 150);
    gui::ICursorControl* cursor = device->getCursorControl();
    EXPECT_EQ(cursor->getPosition(), core::vector2d<std::int32_t>(256, 150));
    EXPECT_FLOAT_EQ(cursor->getRelativePosition().X, 0.25f);
    EXPECT_FLOAT_EQ(cursor->getRelativePosition().Y, 0.25f);
    EXPECT_TRUE(cursor->isVisible());
}

namespace {

// Remembers whether the printer still pointed at it when it was deleted.
struct OwnedLogger : test::RecordingLogger
{
    // Runs before the base class destructor, so it records the printer's state at the moment
    // deletion starts. The result is static because it is read after the object is gone.
    ~OwnedLogger() override { stillInstalled = os::Printer::Logger == this; }
    static bool stillInstalled;
};
// Starts as true, so the test also fails if the logger is never deleted.
bool OwnedLogger::stillInstalled = true;

} // namespace

TEST_F(DeviceTest, LastLoggerReferenceClearsThePrinter)
{
    // Creating this logger puts it in the place of the fixture's, as the check on getLogger()
    // below shows.
    OwnedLogger* owned = new OwnedLogger();
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->getLogger(), owned);
    // From here on owned is valid only as long as the device is; the reset() below deletes the
    // logger.
    owned->drop(); // the device holds the only reference now
    device.reset();
    EXPECT_FALSE(OwnedLogger::stillInstalled);
}

// Two applications one after the other, the second numbering a kind of its own
// first: each device's resize events carry the kind of its own application.
TEST(DeviceEventKinds, EachApplicationsManagerHasTheResizeKindUnderItsName)
{
    test::RecordingLogger logger;
    for (const bool ownKindFirst : {false, true}) {
        brum::EventManager events;
        // Takes a number in the new manager before the device registers the resize kind, so a
        // number kept from the first pass would not fit.
        if (ownKindFirst)
            events.RegisterUserEventType(nullptr, "earlier", 8);
        test::QuietApp app{&events};
        app.GetCreationSettings().glVersions = 0;
        boost::intrusive_ptr<IDevice> device = createDevice(&app);
        ASSERT_TRUE(device);
        // EVENT is one static for the whole process, while each manager has its own table;
        // starting the second device has to bring the two back into agreement.
        EXPECT_EQ(events.GetEventTypeFromName(CDeviceResizeEvent::Name), CDeviceResizeEvent::EVENT) << ownKindFirst;
        EXPECT_EQ(events.GetEventSize(CDeviceResizeEvent::EVENT), CDeviceResizeEvent::Size) << ownKindFirst;
    }
}

// A thread registry that comes and goes between two starts of the engine makes
// the main thread's record anew; the engine started again takes the thread's
// buffer heap back instead of making (and losing) a second one.
TEST_F(DeviceTest, AStartAfterAThreadRegistryCameAndWentKeepsTheMainThreadsBufferHeap)
{
    boost::intrusive_ptr<IDevice> device = createDevice(&app);
    ASSERT_TRUE(device);
    // Kept for its address alone, which is compared after the second start.
    core::SProcessBufferHeap* heap = thread::this_thread::getContext();
    ASSERT_NE(heap, nullptr);
    // The engine has to be shut down before the registry appears, since the case is about a
    // registry that lives between two starts.
    device.reset();
    {
        brum::ThreadRegistry registry;
        registry.StartThread();
        registry.EndThread();
    }
    device = createDevice(&app);
    ASSERT_TRUE(device);
    EXPECT_EQ(thread::this_thread::getContext(), heap);
}
