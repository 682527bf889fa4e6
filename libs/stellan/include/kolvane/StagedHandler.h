#pragma once

#include <cstdint>

#include "kolvane/ManagedHandler.h"
#include "kolvane/base/Staged.h"

namespace kolvane {

// The handle base of the staged cores (hosts and tokens): their state tests.
template <typename T>
class StagedHandler : public ManagedHandler<T>
{
public:
    using ManagedHandler<T>::ManagedHandler;

    Result GetLastError() const override { return this->GetCoreLastError(); }
    bool IsInitialized() const
    {
        const base::Staged* core = ResolveStaged();
        return core && core->GetState() != base::Staged::kNotInitialized;
    }
    bool HasError() const { return IsInStage(base::Staged::kFailed); }

protected:
    bool IsInStage(std::uint32_t stage) const
    {
        const base::Staged* core = ResolveStaged();
        return core && core->GetState() == stage;
    }
    // Waiting for what it needs or running its request.
    bool IsBusy() const
    {
        const base::Staged* core = ResolveStaged();
        const std::uint32_t stage = core ? core->GetState() : base::Staged::kNotInitialized;
        return stage == base::Staged::kWaiting || stage == base::Staged::kRunning;
    }

private:
    const base::Staged* ResolveStaged() const
    {
        return dynamic_cast<const base::Staged*>(this->ResolveManaged());
    }
};

} // namespace kolvane
