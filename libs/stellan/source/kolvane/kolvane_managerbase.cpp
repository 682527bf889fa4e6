#include "kolvane/ManagerBase.h"

#include "kolvane/base/ManagedHandled.h"
#include "webmoor/Console.h"
#include "webmoor/ExternalAlloc.h"

namespace kolvane {

ManagerBase::ManagerLock::ManagerLock(ManagerBase& manager) : m_manager(manager)
{
#ifndef NDEBUG
    if (manager.m_lockOwner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        webmoor::Console::Print(2, "kolvane: a manager was called back from its own update; refused\n");
        return;
    }
#endif
    manager.m_mutex.Lock();
    manager.m_lockOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_held = true;
}

ManagerBase::ManagerLock::~ManagerLock()
{
    if (!m_held)
        return;
    m_manager.m_lockOwner.store(std::thread::id(), std::memory_order_relaxed);
    m_manager.m_mutex.Unlock();
}

ManagerBase::~ManagerBase()
{
    ManagerBase::Clear();
    for (base::ManagedHandled* core : m_retired)
        webmoor::ExternalAlloc::Delete(core);
}

bool ManagerBase::UsesCredential() const
{
    return false;
}

Result ManagerBase::SetCredential(const std::string&)
{
    return kErrorInvalidState;
}

HandleManager* ManagerBase::GetHandleManager() const
{
    return HandleManager::GetInstance();
}

bool ManagerBase::IsInitialized()
{
    // A thread calling back from an update already holds the mutex.
    ManagerLock lock(*this);
    return m_initialized != 0;
}

std::size_t ManagerBase::GetCoreCount()
{
    ManagerLock lock(*this);
    return m_objects.size();
}

Result ManagerBase::Add(base::ManagedHandled* core, std::uint32_t typeId)
{
    HandleManager* table = GetHandleManager();
    if (!table)
        return kErrorNotAvailable;
    if (!core || typeId == 0)
        return kErrorInvalidArgument;
    std::uint32_t id = 0;
    if (!table->Register(typeId, HandleManager::NextCounter(), static_cast<webmoor::Managed*>(core), id))
        return kErrorInvalidArgument;
    core->SetHandleId(id);
    m_objects.push_back(core);
    return kSuccess;
}

Result ManagerBase::InitializeKind(std::uint32_t& kindTypeId, Result whenInitialized, webmoor::Webmoor* library)
{
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    if (m_initialized)
        return whenInitialized;
    m_library = library;
    if (kindTypeId == 0 && !IsOperationSuccess(HandleManager::RegisterTypeId(kindTypeId))) {
        webmoor::Console::Print(2, "kolvane: no handle type id left for a manager\n");
        return kErrorOperationFailed;
    }
    m_initialized = 1;
    return kSuccess;
}

std::atomic<ManagerBase::UpdateObserver> ManagerBase::s_updateObserver{nullptr};

void ManagerBase::SetUpdateObserver(UpdateObserver observer)
{
    s_updateObserver.store(observer);
}

Result ManagerBase::UpdateAll()
{
    if (const UpdateObserver observer = s_updateObserver.load())
        observer(*this);
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    if (!m_initialized)
        return kSuccess;
    HandleManager* table = GetHandleManager();
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        base::ManagedHandled* core = *it;
        if (core->IsDeletable()) {
            if (table)
                table->Unregister(core->GetHandleId());
            core->Terminate();
            webmoor::ExternalAlloc::Delete(core);
            it = m_objects.erase(it);
        } else {
            core->Update();
            ++it;
        }
    }
    return kSuccess;
}

Result ManagerBase::Clear()
{
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    HandleManager* table = GetHandleManager();
    for (base::ManagedHandled* core : m_objects) {
        if (table)
            table->Unregister(core->GetHandleId());
        core->Terminate();
        if (core->IsDeletable())
            webmoor::ExternalAlloc::Delete(core);
        else
            m_retired.push_back(core);
    }
    m_objects.clear();
    m_initialized = 0;
    m_library = nullptr;
    return kSuccess;
}

} // namespace kolvane
