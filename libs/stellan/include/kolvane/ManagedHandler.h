#pragma once

#include <cstdint>

#include "kolvane/HandleManager.h"
#include "kolvane/base/Managed.h"

namespace kolvane {

// The base of the public handle classes over a core T. A handle carries only
// its id and resolves it on every operation; an empty or stale handle answers
// 0x80000001 (or false, or an empty handle) and writes no output. Copies take a
// reference, Release and destruction give it back; the core's manager deletes
// the core once nothing references it.
template <typename T>
class ManagedHandler : public HandleBase<T>
{
public:
    ManagedHandler() = default;
    explicit ManagedHandler(std::uint32_t id) : HandleBase<T>(id) {}
    ManagedHandler(const ManagedHandler&) = default;
    ManagedHandler& operator=(const ManagedHandler&) = default;
    virtual ~ManagedHandler() = default;

    // The core's last result code, or 0x80000001 when the id does not resolve.
    virtual Result GetLastError() const = 0;

protected:
    // The plain form of GetLastError that most handle classes answer.
    Result GetCoreLastError() const
    {
        const base::Managed* core = dynamic_cast<const base::Managed*>(this->ResolveManaged());
        return core ? core->GetLastError() : kErrorInvalidHandle;
    }
};

} // namespace kolvane
