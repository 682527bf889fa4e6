#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <thread>

#include "kolvane/HandleManager.h"
#include "kolvane/Result.h"
#include "webmoor/ExternalAlloc.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

namespace base {
class ManagedHandled;
}

// Owns the cores of one kind: registers each new core in the handle table,
// updates the live ones once per client update and deletes a core in that
// update as soon as nothing references it. Cores are allocated with
// webmoor::ExternalAlloc::New.
//
// Lock order: the owner's lock, then this manager's, then a core's own; the
// handle table's lock innermost. The manager's mutex is held across the cores'
// updates, so a core must not call back into its own manager; debug builds
// refuse such a call (0x80000003 and a log line) instead of deadlocking.
class ManagerBase
{
public:
    ManagerBase() = default;
    virtual ~ManagerBase();
    ManagerBase(const ManagerBase&) = delete;
    ManagerBase& operator=(const ManagerBase&) = delete;

    virtual bool UsesCredential() const;
    // Managers without a host to locate with a credential: 0x80000003.
    virtual Result SetCredential(const std::string& credential);
    // Unregisters and terminates every core, deletes those that nothing
    // references and retires the rest; the manager is then uninitialised and
    // forgets its library.
    virtual Result Clear();
    // Deletes the cores that nothing references (without updating them) and
    // updates the others, in the order they were added. Nothing when not
    // initialised.
    virtual Result UpdateAll();

    // Registers a core under the type id and keeps it; the caller holds the
    // manager's lock. On failure the core stays the caller's to destroy:
    // 0x80000006 without a handle table, 0x80000002 for a null core, type id 0
    // or a refused registration.
    Result Add(base::ManagedHandled* core, std::uint32_t typeId);
    // Makes a Core, runs `initialize` on it and adds it under the type id; null
    // (and the core destroyed) when any step fails. The caller holds the lock.
    template <typename Core, typename Initialize>
    Core* AddNew(std::uint32_t typeId, Initialize initialize)
    {
        Core* core = webmoor::ExternalAlloc::New<Core>();
        if (!core)
            return nullptr;
        if (!IsOperationSuccess(initialize(*core)) || !IsOperationSuccess(Add(core, typeId))) {
            webmoor::ExternalAlloc::Delete(core);
            return nullptr;
        }
        return core;
    }

    // Called with the manager at the start of every UpdateAll; for tests that
    // check the order of a client update. Null (the default) calls nothing.
    using UpdateObserver = void (*)(const ManagerBase& manager);
    static void SetUpdateObserver(UpdateObserver observer);

    bool IsInitialized();
    // The cores it keeps (not the retired ones).
    std::size_t GetCoreCount();
    // The client's web library that the cores use; null for kinds that need
    // none and until Initialize.
    webmoor::Webmoor* GetLibrary() const { return m_library; }

protected:
    // Holds the manager's mutex for a scope; false when the calling thread
    // already held it (debug builds only), and then nothing is locked.
    class ManagerLock
    {
    public:
        explicit ManagerLock(ManagerBase& manager);
        ~ManagerLock();
        ManagerLock(const ManagerLock&) = delete;
        ManagerLock& operator=(const ManagerLock&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        ManagerBase& m_manager;
        bool m_held = false;
    };

    // The table that cores are registered in; a test replaces it.
    virtual HandleManager* GetHandleManager() const;

    // A kind's Initialize: `whenInitialized` when already initialised;
    // otherwise keeps the library, takes the kind's type id on first use
    // (0x80000010 when none is left, and the manager stays uninitialised) and
    // marks the manager initialised.
    Result InitializeKind(std::uint32_t& kindTypeId, Result whenInitialized, webmoor::Webmoor* library);

    std::list<base::ManagedHandled*> m_objects;
    std::uint32_t m_initialized = 0;
    webmoor::Mutex m_mutex;
    webmoor::Webmoor* m_library = nullptr;

private:
    // Cores that were cleared while a handle still referenced them: no handle
    // reaches them any more, so nothing would ever free them but this manager,
    // when it is destroyed.
    std::list<base::ManagedHandled*> m_retired;
    // The thread that holds the mutex, to catch a core calling back into its
    // own manager.
    std::atomic<std::thread::id> m_lockOwner{};
    static std::atomic<UpdateObserver> s_updateObserver;
};

} // namespace kolvane
