#pragma once

#include <cstdint>

#include "kolvane/base/Managed.h"

namespace kolvane {
namespace base {

// A core registered in the client's handle table. It keeps its own id, written
// by whoever registers it and used to unregister it.
class ManagedHandled : public Managed
{
public:
    std::uint32_t GetHandleId() const { return m_handleId; }
    void SetHandleId(std::uint32_t id) { m_handleId = id; }

private:
    std::uint32_t m_handleId = 0;
};

} // namespace base
} // namespace kolvane
