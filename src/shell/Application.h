#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

#include "zanith/core/rect.h"

namespace brum {
class TlsNode;
}
namespace zanith {
class IDevice;
}

// The game's application object: one exists (s_instance). It owns the engine
// device, through which the game reaches the engine's file system.
//
// The data-path services may run on any thread: each thread resolves into
// a buffer of its own.
class Application
{
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* s_instance;

    // Keeps the engine device (releasing any earlier one).
    virtual bool Init(const boost::intrusive_ptr<zanith::IDevice>& device);
    // Null until the first frame has created the device.
    zanith::IDevice* GetDevice() const { return m_device.get(); }

    // The screen in pixels, and the video driver's current viewport, between
    // which touch positions are rescaled.
    std::int32_t GetScreenWidth() const { return m_screenWidth; }
    std::int32_t GetScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(std::int32_t width, std::int32_t height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    const zanith::core::recti& GetViewport() const { return m_viewport; }
    void SetViewport(const zanith::core::recti& viewport) { m_viewport = viewport; }
    // While set, touch positions are rescaled only over a menu movie with
    // content or during a cutscene.
    bool IsRescaleRestricted() const { return m_rescaleRestricted; }
    void SetRescaleRestricted(bool restricted) { m_rescaleRestricted = restricted; }

    // Capacity of each thread's path buffer.
    static constexpr std::uint32_t kPathBufferSize = 512;

    // Whether the file is stored in the archives under its hidden name.
    static bool IsArchivedAssetPath(const char* path);
    // Whether path names a ".hkt" file that opens for reading below the data
    // folder.
    static bool IsCachedPhysicsFile(const char* path);
    // The name to open for a data path, in the calling thread's buffer (valid
    // until that thread's next resolution); "" when it does not fit.
    static const char* ResolveDataPath(const char* path);
    // ResolveDataPath of the resource's path; marks the resource used. ""
    // for an id the index does not hold.
    static const char* GetResourcePath(std::int32_t resourceId);

    // The surface switch: while it is off, every level material gets surface
    // type 0 without its textures being looked at.
    bool GetSurfaceSwitch() const { return m_surfaceSwitch != 0; }
    void SetSurfaceSwitch(bool on) { m_surfaceSwitch = on ? 1 : 0; }

private:
    // Each thread's path buffer of kPathBufferSize bytes, released with the
    // thread.
    static brum::TlsNode s_pathBuffer;

    boost::intrusive_ptr<zanith::IDevice> m_device;
    std::int32_t m_screenWidth = 0;
    std::int32_t m_screenHeight = 0;
    zanith::core::recti m_viewport;
    bool m_rescaleRestricted = false;
    std::uint8_t m_surfaceSwitch = 1;
};
