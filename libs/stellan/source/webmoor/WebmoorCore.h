#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "webmoor/HandleManager.h"
#include "webmoor/TaskGroup.h"
#include "webmoor/TlsSetup.h"
#include "webmoor/Webmoor.h"

namespace webmoor {

// A request or connection core kept by the library core: registered in the
// handle table, purged by the update once it is deletable.
class LiveCore : public Managed
{
public:
    std::uint32_t GetHandleId() const { return m_handleId; }
    void SetHandleId(std::uint32_t id) { m_handleId = id; }
    virtual bool IsTransferring() { return false; }
    virtual void CancelTransfer() {}

private:
    std::uint32_t m_handleId = 0;
};

// What the library runs: settings, user agent, update thread, task groups and
// the live request and connection cores. Lock order: this core, then a task
// group, then a worker; the handle table's lock innermost.
class WebmoorCore : public Managed
{
public:
    static constexpr const char* kDefaultTaskGroup = "Webmoor Default TaskGroup";
    static constexpr const char* kUpdateThreadName = "WebmoorThread";

    WebmoorCore() = default;
    ~WebmoorCore() override;

    bool IsDeletable() override;
    std::int32_t AddRef() override;
    std::int32_t Release() override;
    std::int32_t GetReferenceCount();

    Result Initialize(const Webmoor::CreationSettings& settings);
    // One pass: task groups dispatch and retire, released cores are purged. A
    // pass that finds the core busy does nothing.
    Result Update();
    static void UpdateStatic(void* core, void*);
    Result CancelAllRequests();
    bool HasRunningTransfers();
    bool CancelAllConnections();
    Result Shutdown(std::uint32_t waitMs);
    Result Terminate();
    static Result Destroy(WebmoorCore* core);

    Result CreateTaskGroup(const std::string& name, const TaskGroup::CreationSettings& settings);
    TaskGroup* FindTaskGroup(const std::string& name);
    TaskGroup& GetListenerTaskGroup() { return m_listenerGroup; }
    Result UpdateTaskGroups(std::uint32_t elapsedMs);

    // Registers a new core and keeps it; 0 (the core destroyed) when the library
    // is not initialised, is shutting down, or the table refuses it.
    std::uint32_t AddConnection(LiveCore* core);
    std::uint32_t AddRequest(LiveCore* core);

    bool IsInitialized();
    bool IsShuttingDown();
    std::string GetUserAgent();
    Webmoor::CreationSettings GetSettings();
    Mutex& GetMutex() { return m_mutex; }

    static std::uint32_t s_urlConnectionHandleTypeId;
    static std::uint32_t s_urlRequestHandleTypeId;

private:
    using LiveTable = std::map<LiveCore*, LiveCore*>;

    std::uint32_t AddLive(LiveTable& table, std::uint32_t typeId, LiveCore* core);
    void Purge(LiveTable& table, HandleManager* manager);
    Result CreateTaskGroupLocked(const std::string& name, const TaskGroup::CreationSettings& settings);

    std::map<std::string, TaskGroup*> m_taskGroups;
    TaskGroup m_listenerGroup;
    LiveTable m_connections;
    LiveTable m_requests;
    Webmoor::CreationSettings m_settings;
    std::string m_userAgent;
    Mutex m_mutex;
    Thread* m_updateThread = nullptr;
    std::atomic<bool> m_running{false};
    bool m_shuttingDown = false;
    OpenSSLLocking m_tls;
    CurlGlobal m_curl;
    std::atomic<bool> m_initialized{false};
};

} // namespace webmoor
