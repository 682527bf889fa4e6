#include "WebmoorCore.h"

#include "webmoor/Device.h"
#include "webmoor/ExternalAlloc.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace webmoor {

std::uint32_t WebmoorCore::s_urlConnectionHandleTypeId = 0;
std::uint32_t WebmoorCore::s_urlRequestHandleTypeId = 0;

// ---------------------------------------------------------------- settings

Webmoor::CreationSettings::CreationSettings()
{
    GetDeviceFields(appName, appVersion, osName, osVersion, deviceName);
    if (const char* bundle = std::getenv("ARKWARDEN_CA_BUNDLE"))
        caBundlePath = bundle;
}

// ---------------------------------------------------------------- core

WebmoorCore::~WebmoorCore()
{
    Terminate();
    // What Terminate left is no longer reachable through any handle.
    for (auto& entry : m_connections)
        ExternalAlloc::Delete(entry.second);
    for (auto& entry : m_requests)
        ExternalAlloc::Delete(entry.second);
}

bool WebmoorCore::IsDeletable()
{
    LockScope lock(m_mutex);
    return m_referenceCount < 1 && m_connections.empty() && m_requests.empty();
}

std::int32_t WebmoorCore::AddRef()
{
    LockScope lock(m_mutex);
    return ++m_referenceCount;
}

std::int32_t WebmoorCore::GetReferenceCount()
{
    LockScope lock(m_mutex);
    return m_referenceCount;
}

std::int32_t WebmoorCore::Release()
{
    LockScope lock(m_mutex);
    if (m_referenceCount > 0)
        --m_referenceCount;
    return m_referenceCount;
}

bool WebmoorCore::IsInitialized()
{
    return m_initialized.load();
}

bool WebmoorCore::IsShuttingDown()
{
    LockScope lock(m_mutex);
    return m_shuttingDown;
}

std::string WebmoorCore::GetUserAgent()
{
    LockScope lock(m_mutex);
    return m_userAgent;
}

Webmoor::CreationSettings WebmoorCore::GetSettings()
{
    LockScope lock(m_mutex);
    return m_settings;
}

Result WebmoorCore::Initialize(const Webmoor::CreationSettings& settings)
{
    if (m_initialized.load())
        return kErrorInvalidState;
    // Type ids are taken once per process, whichever library initialises first.
    static std::once_flag typeIds;
    std::call_once(typeIds, [] {
        std::uint32_t id = 0;
        if (HandleManager::NewTypeId(id)) {
            s_urlConnectionHandleTypeId = id;
            if (HandleManager::NewTypeId(id))
                s_urlRequestHandleTypeId = id;
        }
    });
    if (s_urlConnectionHandleTypeId == 0)
        return kErrorNoConnectionType;
    if (s_urlRequestHandleTypeId == 0)
        return kErrorCreationFailed;
    m_userAgent = BuildUserAgent(settings.appName, settings.appVersion, settings.osName, settings.osVersion,
                                 settings.deviceName);
    if (!OpenSSLLocking::IsThreadSafe())
        return kErrorPlatformSetup;
    m_settings = settings;
    if (settings.startUpdateThread) {
        m_updateThread = ExternalAlloc::New<Thread>(&WebmoorCore::UpdateStatic, this, nullptr, kUpdateThreadName);
        if (!m_updateThread)
            return kErrorPlatformSetup;
        m_running.store(true);
        m_updateThread->Start(settings.updateThreadPriority);
        if (m_updateThread->GetState() == Thread::kRefused) {
            m_running.store(false);
            ExternalAlloc::Delete(m_updateThread);
            m_updateThread = nullptr;
            return kErrorPlatformSetup;
        }
    }
    Result result;
    {
        LockScope lock(m_mutex);
        result = CreateTaskGroupLocked(kDefaultTaskGroup, TaskGroup::CreationSettings{settings.minThreads,
                                                          settings.maxThreads, settings.threadPriority,
                                                          settings.idleTimeMs});
    }
    if (result != kSuccess)
        return result;
    m_listenerGroup.Initialize(TaskGroup::CreationSettings{0, 0xFFFFFFFF, 2, 0});
    m_initialized.store(true);
    return kSuccess;
}

void WebmoorCore::UpdateStatic(void* core, void*)
{
    auto* self = static_cast<WebmoorCore*>(core);
    while (self && self->m_running.load()) {
        self->Update();
        if (!self->m_running.load())
            break;
        SleepMs(self->m_settings.updatePeriodMs);
    }
}

void WebmoorCore::Purge(LiveTable& table, HandleManager* manager)
{
    std::vector<LiveCore*> deletable;
    for (auto& entry : table)
        if (entry.second->IsDeletable())
            deletable.push_back(entry.first);
    for (LiveCore* key : deletable) {
        auto found = table.find(key);
        if (found == table.end())
            continue;
        manager->Unregister(found->second->GetHandleId());
        ExternalAlloc::Delete(found->second);
        table.erase(found);
    }
}

Result WebmoorCore::Update()
{
    if (!m_mutex.TryLock())
        return kSuccess;
    HandleManager* manager = HandleManager::GetInstance();
    Result result = kSuccess;
    if (!m_initialized.load())
        result = kErrorInvalidState;
    else if (!manager)
        result = kErrorNotAvailable;
    else
        result = UpdateTaskGroups(m_settings.updatePeriodMs);
    if (result == kSuccess) {
        // Connections first: a connection holds a reference on its request.
        Purge(m_connections, manager);
        Purge(m_requests, manager);
    }
    m_mutex.Unlock();
    return result;
}

Result WebmoorCore::UpdateTaskGroups(std::uint32_t elapsedMs)
{
    for (auto& entry : m_taskGroups) {
        const Result result = entry.second->Update(elapsedMs);
        if (result != kSuccess)
            return result;
    }
    return m_listenerGroup.Update(elapsedMs);
}

Result WebmoorCore::CancelAllRequests()
{
    LockScope lock(m_mutex);
    if (!m_initialized.load() || m_shuttingDown)
        return kSuccess;
    m_shuttingDown = true;
    for (auto& entry : m_connections)
        if (entry.second->IsTransferring())
            entry.second->CancelTransfer();
    return kSuccess;
}

bool WebmoorCore::HasRunningTransfers()
{
    LockScope lock(m_mutex);
    for (auto& entry : m_connections)
        if (entry.second->IsTransferring())
            return true;
    return false;
}

bool WebmoorCore::CancelAllConnections()
{
    LockScope lock(m_mutex);
    for (auto& entry : m_connections)
        entry.second->CancelTransfer();
    return true;
}

Result WebmoorCore::Shutdown(std::uint32_t waitMs)
{
    if (!m_initialized.load())
        return kSuccess;
    CancelAllRequests();
    WaitUntilDeletable(this, waitMs);
    return Terminate();
}

Result WebmoorCore::Terminate()
{
    LockScope lock(m_mutex);
    if (!m_initialized.load() && !m_updateThread && m_taskGroups.empty())
        return kSuccess;
    m_shuttingDown = false;
    if (m_updateThread) {
        // The update only try-locks, so joining with the mutex held cannot deadlock.
        m_running.store(false);
        ExternalAlloc::Delete(m_updateThread);
        m_updateThread = nullptr;
    }
    HandleManager* manager = HandleManager::GetInstance();
    for (LiveTable* table : {&m_connections, &m_requests}) {
        for (auto it = table->begin(); it != table->end();) {
            if (manager)
                manager->Unregister(it->second->GetHandleId());
            if (it->second->IsDeletable()) {
                ExternalAlloc::Delete(it->second);
                it = table->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& entry : m_taskGroups)
        ExternalAlloc::Delete(entry.second);
    m_taskGroups.clear();
    m_listenerGroup.Clear();
    m_initialized.store(false);
    return kSuccess;
}

Result WebmoorCore::Destroy(WebmoorCore* core)
{
    if (!core)
        return kErrorInvalidArgument;
    if (!core->IsDeletable())
        return kErrorInvalidState;
    core->Terminate();
    ExternalAlloc::Delete(core);
    return kSuccess;
}

Result WebmoorCore::CreateTaskGroupLocked(const std::string& name, const TaskGroup::CreationSettings& settings)
{
    if (m_taskGroups.count(name))
        return kErrorInvalidArgument;
    TaskGroup* group = ExternalAlloc::New<TaskGroup>();
    if (!group)
        return kErrorCreationFailed;
    const Result result = group->Initialize(settings);
    if (result != kSuccess) {
        ExternalAlloc::Delete(group);
        return result;
    }
    m_taskGroups[name] = group;
    return kSuccess;
}

Result WebmoorCore::CreateTaskGroup(const std::string& name, const TaskGroup::CreationSettings& settings)
{
    LockScope lock(m_mutex);
    return CreateTaskGroupLocked(name, settings);
}

TaskGroup* WebmoorCore::FindTaskGroup(const std::string& name)
{
    LockScope lock(m_mutex);
    auto found = m_taskGroups.find(name);
    return found == m_taskGroups.end() ? nullptr : found->second;
}

std::uint32_t WebmoorCore::AddLive(LiveTable& table, std::uint32_t typeId, LiveCore* core)
{
    if (!core)
        return 0;
    LockScope lock(m_mutex);
    HandleManager* manager = HandleManager::GetInstance();
    std::uint32_t id = 0;
    if (!m_initialized.load() || m_shuttingDown || !manager ||
        !manager->Register(typeId, HandleManager::NextCounter(), static_cast<Managed*>(core), id)) {
        ExternalAlloc::Delete(core);
        return 0;
    }
    core->SetHandleId(id);
    table[core] = core;
    return id;
}

std::uint32_t WebmoorCore::AddConnection(LiveCore* core)
{
    return AddLive(m_connections, s_urlConnectionHandleTypeId, core);
}

std::uint32_t WebmoorCore::AddRequest(LiveCore* core)
{
    return AddLive(m_requests, s_urlRequestHandleTypeId, core);
}

// ---------------------------------------------------------------- handle

Webmoor::Webmoor(const Webmoor& other) : m_core(other.m_core)
{
    if (m_core)
        m_core->AddRef();
}

Webmoor& Webmoor::operator=(const Webmoor& other)
{
    if (this == &other)
        return *this;
    Release();
    m_core = other.m_core;
    if (m_core)
        m_core->AddRef();
    return *this;
}

Webmoor::~Webmoor()
{
    Release();
}

bool Webmoor::IsInitialized() const
{
    return m_core && m_core->IsInitialized();
}

bool Webmoor::IsShuttingDown() const
{
    return IsInitialized() && m_core->IsShuttingDown();
}

Result Webmoor::Initialize(const CreationSettings& settings)
{
    if (IsInitialized())
        return kErrorInvalidState;
    Release();
    WebmoorCore* core = ExternalAlloc::New<WebmoorCore>();
    if (!core)
        return kErrorCreationFailed;
    core->AddRef();
    const Result result = core->Initialize(settings);
    if (result != kSuccess) {
        core->Terminate(); // stops an update thread that was started
        ExternalAlloc::Delete(core);
        return result;
    }
    m_core = core;
    return kSuccess;
}

void Webmoor::ReleaseCore(std::uint32_t waitMs)
{
    WebmoorCore* core = m_core;
    m_core = nullptr;
    if (core && core->Release() == 0) {
        core->Shutdown(waitMs);
        // Cores still referenced after the wait were unregistered by the shutdown:
        // no handle reaches them and no worker runs, so they go with the core
        // instead of keeping it allocated for ever.
        ExternalAlloc::Delete(core);
    }
}

Result Webmoor::Release()
{
    if (m_core && !m_core->IsInitialized()) {
        // A terminated core that other handles still shared: only drop the reference.
        WebmoorCore* core = m_core;
        m_core = nullptr;
        if (core->Release() == 0)
            ExternalAlloc::Delete(core);
        return kSuccess;
    }
    ReleaseCore(500);
    return kSuccess;
}

Result Webmoor::Terminate(std::uint32_t waitMs)
{
    if (!IsInitialized())
        return kErrorInvalidHandle;
    if (m_core->GetReferenceCount() > 1)
        return kErrorInvalidState;
    ReleaseCore(waitMs);
    return kSuccess;
}

Result Webmoor::Update()
{
    return IsInitialized() ? m_core->Update() : kErrorInvalidHandle;
}

Result Webmoor::CancelAllRequests()
{
    return IsInitialized() ? m_core->CancelAllRequests() : kErrorInvalidHandle;
}

Result Webmoor::CreateTaskGroup(const std::string& name)
{
    return CreateTaskGroup(name, TaskGroup::CreationSettings{1, 3, 1, 5000});
}

Result Webmoor::CreateTaskGroup(const std::string& name, const TaskGroup::CreationSettings& settings)
{
    return IsInitialized() ? m_core->CreateTaskGroup(name, settings) : kErrorInvalidHandle;
}

} // namespace webmoor
