#pragma once

#include "brum/EventReceiver.h"
#include "brum/SpinLock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brum {

class EventManager;
class InputManager;
class Fs;
class ImplAppBase;

// The application object: the creation settings the game chose, the screen and
// its orientation, the conversions between window and event positions, and
// the EGL contexts of the main thread and of worker threads. One instance.
class App : public EventReceiver
{
public:
    // Orientation bits.
    enum : std::uint32_t
    {
        ORIENTATION_0 = 1,
        ORIENTATION_180 = 2,
        ORIENTATION_90 = 4,
        ORIENTATION_270 = 8,
        ORIENTATION_ALL = 15,
    };

    static constexpr std::uint32_t RESERVED_VALUE = 0x12345678;

    // The start-up record the game fills and hands to Init.
    struct CreationSettings
    {
        std::uint32_t reserved1 = RESERVED_VALUE;
        std::uint32_t reserved2 = RESERVED_VALUE;
        std::uint32_t width = RESERVED_VALUE;  // longer display side, set by the platform layer
        std::uint32_t height = RESERVED_VALUE; // shorter display side
        bool flag5 = false;
        std::uint8_t swapInterval = 0;
        bool flag7 = false;
        bool stencil = false;  // the configuration must have a stencil buffer
        bool flag9 = false;    // read by the engine device
        bool flag10 = false;
        std::uint32_t value11 = 1;
        bool flag12 = true;
        bool flag13 = false;
        bool flag14 = true;
        const char* deviceProfileName = nullptr;
        float scale = 1.0f;
        std::uint32_t glVersions = 4; // bit 2: OpenGL ES 2.0, bit 1: OpenGL ES 1.x
        std::uint8_t colorBits = 16;  // exact sum of the red, green, blue and alpha bits
        std::uint8_t depthBits = 16;  // minimum depth bits
        std::uint32_t multisampling = 0; // 0 none, 1 two samples, otherwise four
        std::uint32_t value21 = 0;
        bool presentOnSwap = false;
        std::uint32_t sharedContexts = 0; // capacity of the shared-context list
        bool flag24 = true;
        bool unrotatedPositions = false; // the conversions only scale
        std::uint32_t initialOrientation = 0;
        std::uint32_t allowedOrientations = 0; // 0 becomes 15 at Init
        char appName[128] = "appname";
    };

    struct ViewInfo
    {
        std::uint32_t unused[3] = {};
        float scale = 1.0f;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // The platform window and EGL objects (EGL handles are pointers).
    struct GraphicsContextInfo
    {
        void* window = nullptr;
        void* unused = nullptr;
        void* display = nullptr;
        void* surface = nullptr;
        void* context = nullptr;
        void* config = nullptr;
        const std::int32_t* configAttributes = nullptr; // only while the context is created
        std::uint32_t zero = 0;
        const std::int32_t* contextAttributes = nullptr; // only while the context is created
        void* sharedContext = nullptr; // first entry of the shared-context list
    };

    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // The platform layer of the running program; it derives from ImplAppBase.
    class Impl;

    // The App owns the platform layer; null gives the base layer, which
    // answers as a platform without any of its services.
    App(EventManager* eventManager, InputManager* inputManager, Fs* fs, ImplAppBase* impl);
    // The game's application: the services of the framework's global object,
    // the given platform layer (which registered its own receiver already),
    // then the App and the input manager registered as receivers, in that order.
    explicit App(ImplAppBase* impl);
    // Unregisters the input manager and the App; a started App also shuts the
    // platform down and ends the main thread.
    ~App() override;

    // Life cycle: Start loads the properties, registers the main thread and
    // runs Init; ClearScreen paints the first frames; Run calls Update until
    // Stop (at least once); Destroy deletes the App.
    bool Start();
    void ClearScreen();
    virtual bool Init(CreationSettings& settings);
    virtual void Shutdown();
    virtual void Run();
    virtual void Destroy();
    // The framework's share of one frame.
    virtual void Update();
    virtual bool Hook10() { return true; }
    virtual bool Hook11() { return false; }
    virtual void Hook12() {}
    virtual void Hook13() {}
    virtual void Hook14() {}

    // What the framework tells the game. OnPlatformPause: 1 pauses, any other
    // value resumes. OnKeyboardText: the virtual keyboard's text after a key.
    // OnKeyboardClosed: the virtual keyboard was hidden.
    virtual void OnPlatformPause(int state) {}
    virtual void OnKeyboardText(const char* text) {}
    virtual void OnKeyboardClosed() {}
    // OnInputKind: the player's last input came from keys or game-controller
    // buttons (true) or from the mouse or a touch (false); told before the
    // key's event is queued. OnGameControllers: the number of game
    // controllers open, after each one is plugged in or pulled out.
    virtual void OnInputKind(bool keys) {}
    virtual void OnGameControllers(std::int32_t open) {}

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* GetInstance() { return mInstance; }

    bool IsRunning() const { return mRunning; }
    void Stop() { mRunning = false; }
    // Ends the frame loop of a run that cannot go on (a start-up that failed
    // inside a frame): Main then ends with status 1.
    void StopWithFailure()
    {
        mFailed = true;
        mRunning = false;
    }
    bool HasFailed() const { return mFailed; }
    [[noreturn]] static void Exit();

    // A run started with an auto-start macro is a recorded run: its frames
    // follow one another at a fixed step of 1/60 s whatever the machine
    // does, so that every replay of the macro sees the same times. The run's
    // time in milliseconds once n frames have had their framework share
    // (Update): n * 1000 / 60, steps of 16 and 17 ms; -1 outside a recorded
    // run. The step holds for the whole run, after the macro has played too.
    static constexpr std::int64_t kRecordedFramesPerSecond = 60;
    std::int64_t GetRecordedRunTime() const
    {
        return mRecordedRun ? mRecordedFrames * 1000 / kRecordedFramesPerSecond : -1;
    }

    EventManager* GetEventManager() const { return mEventManager; }
    InputManager* GetInputManager() const { return mInputManager; }
    Fs* GetFs() const { return mFs; }
    ImplAppBase* GetImpl() const { return mImpl.get(); }

    CreationSettings& GetCreationSettings() { return mCreationSettings; }
    GraphicsContextInfo& GetGraphicsContextInfo() { return mGraphicsContext; }
    ViewInfo& GetViewInfo() { return mViewInfo; }
    virtual void SetCreationSettings(const CreationSettings& settings);
    virtual void SetGraphicsContext(const GraphicsContextInfo& info);

    void SetUserValue(std::uint32_t value) { mUserValue = value; }
    std::uint32_t GetUserValue() const { return mUserValue; }

    // The remote controller (an event receiver); the App owns it and deletes
    // the previous one when another is set.
    void SetRemoteController(EventReceiver* controller);
    EventReceiver* GetRemoteController() const { return mRemoteController; }

    void SetProfilerScopesEnabled(bool enabled);
    static bool AreProfilerScopesEnabled();
    void OnProgressStep(std::uint32_t step);
    void OnBusyChanged(bool busy);

    // Orientation and screens.
    void SetAllowedOrientations(std::uint32_t mask) { mAllowedOrientations = mask; }
    std::uint32_t GetAllowedOrientations() const { return mAllowedOrientations; }
    bool IsOrientationAllowed(std::uint32_t orientation) const;
    std::uint32_t GetOrientation() const { return mOrientation; }
    bool SetOrientation(std::uint32_t orientation);
    // The platform layer reports the size of its window or off-screen surface.
    void SetWindowSize(std::int32_t width, std::int32_t height);
    void GetWindowSize(std::int32_t& width, std::int32_t& height, bool raw = false) const;
    void GetOrientedWindowSize(std::int32_t& width, std::int32_t& height, bool raw = false) const;
    bool HasScreen(std::int32_t index) const { return index == 0; }
    std::int32_t GetScreenFramebuffer(std::int32_t index) const { return index == 0 ? 0 : -1; }
    void SwapBuffers(std::int32_t screen);
    const char* GetDeviceName();
    const char* GetDeviceManufacturer();
    const char* GetFirmwareVersion();

    // Position conversions. A packed position holds x in the low and y in the
    // high 16 bits.
    std::uint32_t WindowToEventPosition(const float point[2]) const;
    Point EventToWindowPosition(std::uint32_t packed) const;
    Point EventToNormalizedWindowPosition(std::uint32_t packed) const;
    std::uint32_t NormalizedWindowToEventPosition(const float point[2]) const;
    Point NormalizePosition(std::uint32_t packed) const;
    std::uint32_t DenormalizePosition(const float point[2]) const;

    // Graphics contexts; the main thread owns the App's context.
    void MakeContextCurrent();
    void ReleaseMainContext();
    bool HasGraphicsContext() const;
    bool AcquireGraphicsContext();
    bool ReleaseGraphicsContext();
    std::int32_t GetSharedContextsInUse() const { return mSharedContextsInUse; }

protected:
    bool mRunning = false;
    bool mStarted = false;
    bool mFailed = false;

private:
    void*& SharedContextAt(std::uint32_t index);
    void SizeSharedContextList();

    static App* mInstance;

    EventManager* mEventManager;
    InputManager* mInputManager;
    Fs* mFs;
    std::uint32_t mOrientation = 0;
    std::uint32_t mAllowedOrientations = ORIENTATION_ALL;
    ViewInfo mViewInfo;
    GraphicsContextInfo mGraphicsContext;
    std::int32_t mSharedContextsInUse = 0;
    SpinLock mContextLock;
    CreationSettings mCreationSettings;
    std::uint32_t mUserValue = 0;
    EventReceiver* mRemoteController = nullptr;
    std::unique_ptr<ImplAppBase> mImpl;
    // Entries of the shared-context list after the first, which lives in the
    // graphics context record. Nothing creates them on this platform.
    std::vector<void*> mMoreSharedContexts;
    std::int32_t mWindowWidth = 0;
    std::int32_t mWindowHeight = 0;
    bool mRecordedRun = false;
    // Frames of the recorded run whose framework share has run.
    std::int64_t mRecordedFrames = 0;
};

// The platform layer of the one App.
extern ImplAppBase* gAppImpl;
extern bool gEnableProfilerScopes;

void OnProgressStep(std::uint32_t step);
void OnBusyChanged(bool busy);

} // namespace brum
