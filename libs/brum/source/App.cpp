#include "brum/App.h"

#include "brum/EventManager.h"
#include "brum/ImplAppBase.h"
#include "brum/InputManager.h"
#include "SpinLockGuard.h"
#include "brum/Thread.h"
#include "brum/ThreadRegistry.h"

#include <EGL/egl.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace brum {

App* App::mInstance = nullptr;
ImplAppBase* gAppImpl = nullptr;
bool gEnableProfilerScopes = false;

namespace {

// Truncation toward zero that stays defined for values out of range: positions
// may come from another process.
std::int32_t Trunc(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Keeps the low 16 bits of each coordinate.
std::uint32_t Pack(std::int64_t x, std::int64_t y)
{
    return (static_cast<std::uint32_t>(x) & 0xFFFFu) | ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16);
}

std::int16_t LowHalf(std::uint32_t packed)
{
    return static_cast<std::int16_t>(packed & 0xFFFFu);
}

std::int16_t HighHalf(std::uint32_t packed)
{
    return static_cast<std::int16_t>(packed >> 16);
}

} // namespace

App::App(EventManager* eventManager, InputManager* inputManager, Fs* fs, ImplAppBase* impl)
    : mEventManager(eventManager), mInputManager(inputManager), mFs(fs),
      mImpl(impl != nullptr ? impl : new ImplAppBase())
{
    gAppImpl = mImpl.get();
    mImpl->SetOwner(this);
    mInstance = this;
}

App::~App()
{
    if (mEventManager != nullptr)
    {
        if (mInputManager != nullptr)
            mEventManager->RemoveEventReceiver(mInputManager);
        mEventManager->RemoveEventReceiver(this);
    }
    if (mStarted)
        App::Shutdown();
    delete mRemoteController;
    mRemoteController = nullptr;
    if (gAppImpl == mImpl.get())
        gAppImpl = nullptr;
    if (mInstance == this)
        mInstance = nullptr;
}

void App::Exit()
{
    std::exit(0);
}

void App::SetCreationSettings(const CreationSettings& settings)
{
    mCreationSettings = settings;
}

void App::SetGraphicsContext(const GraphicsContextInfo& info)
{
    mGraphicsContext = info;
}

void App::SetRemoteController(EventReceiver* controller)
{
    if (mRemoteController == controller)
        return;
    delete mRemoteController;
    mRemoteController = controller;
}

void App::SetProfilerScopesEnabled(bool enabled)
{
    gEnableProfilerScopes = enabled;
}

bool App::AreProfilerScopesEnabled()
{
    return gEnableProfilerScopes;
}

void App::OnProgressStep(std::uint32_t step)
{
    brum::OnProgressStep(step);
}

void App::OnBusyChanged(bool busy)
{
    brum::OnBusyChanged(busy);
}

void OnProgressStep(std::uint32_t)
{
}

void OnBusyChanged(bool)
{
}

bool App::IsOrientationAllowed(std::uint32_t orientation) const
{
    return (orientation & mAllowedOrientations) != 0;
}

bool App::SetOrientation(std::uint32_t orientation)
{
    if (!IsOrientationAllowed(orientation))
        return false;
    mOrientation = orientation;
    return mImpl->SetOrientation(orientation);
}

void App::SetWindowSize(std::int32_t width, std::int32_t height)
{
    mWindowWidth = width;
    mWindowHeight = height;
}

void App::GetWindowSize(std::int32_t& width, std::int32_t& height, bool) const
{
    width = mWindowWidth;
    height = mWindowHeight;
}

void App::GetOrientedWindowSize(std::int32_t& width, std::int32_t& height, bool raw) const
{
    GetWindowSize(width, height, raw);
    if (!raw && !mCreationSettings.unrotatedPositions &&
        (mOrientation == ORIENTATION_90 || mOrientation == ORIENTATION_270))
    {
        const std::int32_t swapped = width;
        width = height;
        height = swapped;
    }
}

void App::SwapBuffers(std::int32_t)
{
    mImpl->SwapBuffers();
}

const char* App::GetDeviceName()
{
    return mImpl->GetDeviceName();
}

const char* App::GetDeviceManufacturer()
{
    return mImpl->GetDeviceManufacturer();
}

const char* App::GetFirmwareVersion()
{
    return mImpl->GetFirmwareVersion();
}

std::uint32_t App::WindowToEventPosition(const float point[2]) const
{
    const float s = mViewInfo.scale;
    const std::int64_t x = Trunc(s * point[0]);
    const std::int64_t y = Trunc(s * point[1]);
    if (mCreationSettings.unrotatedPositions)
        return Pack(x, y);
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetWindowSize(width, height);
    const std::int64_t w = width;
    const std::int64_t h = height;
    switch (mOrientation)
    {
    case ORIENTATION_90: return Pack(y, w - x);
    case ORIENTATION_270: return Pack(h - y, x);
    case ORIENTATION_180: return Pack(w - x, h - y);
    default: return Pack(x, y);
    }
}

App::Point App::EventToWindowPosition(std::uint32_t packed) const
{
    const float s = mViewInfo.scale;
    if (s == 0.0f)
        return Point();
    const std::int32_t x = static_cast<std::int16_t>(Trunc(LowHalf(packed) / s));
    const std::int32_t y = static_cast<std::int16_t>(Trunc(HighHalf(packed) / s));
    Point result;
    result.x = static_cast<float>(x);
    result.y = static_cast<float>(y);
    if (mCreationSettings.unrotatedPositions)
        return result;
    std::int32_t w = 0;
    std::int32_t h = 0;
    GetWindowSize(w, h);
    w = Trunc(w / s);
    h = Trunc(h / s);
    switch (mOrientation)
    {
    case ORIENTATION_90:
        result.x = static_cast<float>(w - y);
        result.y = static_cast<float>(x);
        break;
    case ORIENTATION_270:
        result.x = static_cast<float>(y);
        result.y = static_cast<float>(h - x);
        break;
    case ORIENTATION_180:
        result.x = static_cast<float>(w - x);
        result.y = static_cast<float>(h - y);
        break;
    default:
        break;
    }
    return result;
}

App::Point App::EventToNormalizedWindowPosition(std::uint32_t packed) const
{
    const float s = mViewInfo.scale;
    std::int32_t w = 0;
    std::int32_t h = 0;
    GetWindowSize(w, h);
    if (s == 0.0f)
        return Point();
    const std::int32_t scaledWidth = Trunc(w / s);
    const std::int32_t scaledHeight = Trunc(h / s);
    if (scaledWidth == 0 || scaledHeight == 0)
        return Point();
    Point result = EventToWindowPosition(packed);
    result.x /= static_cast<float>(scaledWidth);
    result.y /= static_cast<float>(scaledHeight);
    return result;
}

std::uint32_t App::NormalizedWindowToEventPosition(const float point[2]) const
{
    std::int32_t w = 0;
    std::int32_t h = 0;
    GetWindowSize(w, h);
    const float window[2] = {static_cast<float>(w) * point[0], static_cast<float>(h) * point[1]};
    return WindowToEventPosition(window);
}

App::Point App::NormalizePosition(std::uint32_t packed) const
{
    std::int32_t w = 0;
    std::int32_t h = 0;
    GetOrientedWindowSize(w, h);
    if (w == 0 || h == 0)
        return Point();
    Point result;
    result.x = static_cast<float>(LowHalf(packed)) / static_cast<float>(w);
    result.y = static_cast<float>(HighHalf(packed)) / static_cast<float>(h);
    return result;
}

std::uint32_t App::DenormalizePosition(const float point[2]) const
{
    std::int32_t w = 0;
    std::int32_t h = 0;
    GetOrientedWindowSize(w, h);
    return Pack(Trunc(static_cast<float>(w) * point[0]), Trunc(static_cast<float>(h) * point[1]));
}

void*& App::SharedContextAt(std::uint32_t index)
{
    if (index == 0)
        return mGraphicsContext.sharedContext;
    return mMoreSharedContexts[index - 1];
}

void App::SizeSharedContextList()
{
    std::uint32_t capacity = mCreationSettings.sharedContexts;
    if (mSharedContextsInUse > 0 && static_cast<std::uint32_t>(mSharedContextsInUse) > capacity)
        capacity = static_cast<std::uint32_t>(mSharedContextsInUse);
    if (capacity > 1 && mMoreSharedContexts.size() < capacity - 1)
        mMoreSharedContexts.resize(capacity - 1, nullptr);
}

void App::MakeContextCurrent()
{
    eglMakeCurrent(mGraphicsContext.display, mGraphicsContext.surface, mGraphicsContext.surface,
                   mGraphicsContext.context);
    if (ThreadRegistry* registry = ThreadRegistry::GetInstance())
        registry->SetMainThread();
}

// EGL refuses a surface without a context: unbinding releases both.
void App::ReleaseMainContext()
{
    eglMakeCurrent(mGraphicsContext.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (ThreadRegistry* registry = ThreadRegistry::GetInstance())
        registry->ClearMainThread();
}

bool App::HasGraphicsContext() const
{
    if (IsMainThread())
        return mGraphicsContext.context != nullptr;
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

bool App::AcquireGraphicsContext()
{
    SpinLockGuard locked(mContextLock);
    if (HasGraphicsContext())
        return false;
    if (mSharedContextsInUse < 0 ||
        static_cast<std::uint32_t>(mSharedContextsInUse) >= mCreationSettings.sharedContexts)
        return false;
    SizeSharedContextList();
    void* context = SharedContextAt(static_cast<std::uint32_t>(mSharedContextsInUse));
    if (eglMakeCurrent(mGraphicsContext.display, mGraphicsContext.surface, mGraphicsContext.surface,
                       context) != EGL_TRUE)
        return false;
    ++mSharedContextsInUse;
    return true;
}

bool App::ReleaseGraphicsContext()
{
    SpinLockGuard locked(mContextLock);
    void* context = IsMainThread() ? mGraphicsContext.context : eglGetCurrentContext();
    if (context == nullptr || context == mGraphicsContext.context)
        return false;
    if (eglMakeCurrent(mGraphicsContext.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) != EGL_TRUE)
        return false;
    SizeSharedContextList();
    for (std::int32_t i = 0; i < mSharedContextsInUse; ++i)
    {
        void*& entry = SharedContextAt(static_cast<std::uint32_t>(i));
        if (entry == context)
        {
            void*& last = SharedContextAt(static_cast<std::uint32_t>(mSharedContextsInUse - 1));
            std::swap(entry, last);
            --mSharedContextsInUse;
            break;
        }
    }
    return true;
}

} // namespace brum
