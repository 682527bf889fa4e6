#pragma once

#include <cstdint>
#include <functional>

#include "kolvane/ManagedHandler.h"
#include "kolvane/ManagerBase.h"
#include "kolvane/base/ManagedHandled.h"
#include "webmoor/ExternalAlloc.h"

namespace kolvanetest {

using kolvane::Result;

// What happened to one test core; it outlives the core.
struct CoreLog
{
    int updates = 0;
    int terminates = 0;
    bool destroyed = false;
};

// A core that records its updates, terminations and destruction. It may be
// deleted when nothing references it.
class TestManagedCore : public kolvane::base::ManagedHandled
{
public:
    explicit TestManagedCore(CoreLog& log) : m_log(log) { ++s_live; }
    ~TestManagedCore() override
    {
        m_log.destroyed = true;
        --s_live;
    }

    bool IsDeletable() override { return m_referenceCount == 0; }
    Result Update() override
    {
        ++m_log.updates;
        if (onUpdate)
            onUpdate();
        return kolvane::kSuccess;
    }
    Result Terminate() override
    {
        ++m_log.terminates;
        return ManagedHandled::Terminate();
    }
    std::int32_t Count() const { return m_referenceCount; }

    std::function<void()> onUpdate;
    // Test cores alive in the process.
    static inline int s_live = 0;

private:
    CoreLog& m_log;
};

// A handle class over the test core, with one operation of each result kind.
class TestHandle : public kolvane::ManagedHandler<TestManagedCore>
{
public:
    using ManagedHandler::ManagedHandler;

    Result GetLastError() const override { return GetCoreLastError(); }
    // Writes the core's reference count.
    Result GetCount(std::int32_t& count) const
    {
        TestManagedCore* core = Resolve();
        if (!core)
            return kolvane::kErrorInvalidHandle;
        count = core->Count();
        return kolvane::kSuccess;
    }
    bool HasError() const
    {
        TestManagedCore* core = Resolve();
        return core && core->HasError();
    }
    TestHandle Copy() const { return IsValid() ? TestHandle(GetId()) : TestHandle(); }
};

// A manager of test cores with its own handle type, and a seam for its table.
class TestManager : public kolvane::ManagerBase
{
public:
    Result Initialize() { return InitializeKind(s_typeId, kolvane::kErrorAlreadyExists, nullptr); }

    // Makes and adds a core the way the kinds' creators do; null when refused.
    TestManagedCore* Create(CoreLog& log, Result* result = nullptr)
    {
        ManagerLock lock(*this);
        if (!lock) {
            if (result)
                *result = kolvane::kErrorInvalidState;
            return nullptr;
        }
        auto* core = webmoor::ExternalAlloc::New<TestManagedCore>(log);
        const Result added = Add(core, s_typeId);
        if (result)
            *result = added;
        if (!kolvane::IsOperationSuccess(added)) {
            webmoor::ExternalAlloc::Delete(core);
            return nullptr;
        }
        return core;
    }

    Result AddUnderLock(kolvane::base::ManagedHandled* core, std::uint32_t typeId)
    {
        ManagerLock lock(*this);
        return Add(core, typeId);
    }

    kolvane::HandleManager* GetHandleManager() const override
    {
        return useTable ? table : ManagerBase::GetHandleManager();
    }

    bool useTable = false;
    kolvane::HandleManager* table = nullptr;
    static inline std::uint32_t s_typeId = 0;
};

} // namespace kolvanetest
