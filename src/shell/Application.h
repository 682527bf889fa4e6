#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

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

    // One step of the application's pump during long loading steps (object
    // creation and initialisation); nothing until the frame loop exists.
    static void PumpWhileLoading();

private:
    // Each thread's path buffer of kPathBufferSize bytes, released with the
    // thread.
    static brum::TlsNode s_pathBuffer;

    boost::intrusive_ptr<zanith::IDevice> m_device;
};
