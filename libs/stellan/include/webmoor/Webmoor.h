#pragma once

#include <cstdint>
#include <string>

#include "webmoor/Result.h"
#include "webmoor/TaskGroup.h"

namespace webmoor {

class WebmoorCore;

// The library handle: the application initialises one at start-up and copies it
// to the parts that make web requests. The last handle released shuts the
// library down: transfers cancelled, a bounded wait, threads joined.
class Webmoor
{
public:
    struct CreationSettings
    {
        // Fills the device fields from the platform and the CA bundle from
        // ARKWARDEN_CA_BUNDLE when that is set.
        CreationSettings();

        bool startUpdateThread = true;
        std::uint32_t updatePeriodMs = 100;
        std::uint32_t updateThreadPriority = 1;
        std::uint32_t minThreads = 0;
        std::uint32_t maxThreads = 100;
        std::uint32_t threadPriority = 1;
        std::uint32_t idleTimeMs = 0;
        std::string appName;
        std::string appVersion;
        std::string osName;
        std::string osVersion;
        std::string deviceName;
        // Certificates trusted in addition to the system store (empty: the system
        // store only), handed to every connection without a CA path of its own.
        std::string caBundlePath;
    };

    Webmoor() = default;
    Webmoor(const Webmoor& other);
    Webmoor& operator=(const Webmoor& other);
    ~Webmoor();

    bool IsInitialized() const;
    bool IsShuttingDown() const;
    // 0x80000003 when already initialised; a failure leaves no core behind.
    Result Initialize(const CreationSettings& settings = CreationSettings());
    // Drops this handle's reference; the last one shuts the library down.
    Result Release();
    // 0x80000003 while other handles share the library.
    Result Terminate(std::uint32_t waitMs = 500);
    Result Update();
    Result CancelAllRequests();
    Result CreateTaskGroup(const std::string& name);
    Result CreateTaskGroup(const std::string& name, const TaskGroup::CreationSettings& settings);

    // The core, for the library's own request and connection code.
    WebmoorCore* GetCore() const { return m_core; }

private:
    void ReleaseCore(std::uint32_t waitMs);

    WebmoorCore* m_core = nullptr;
};

} // namespace webmoor
