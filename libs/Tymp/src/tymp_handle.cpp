#include "tymp_handle.h"

namespace tymp {
void Handle::GetUserData(std::uint32_t* serial, std::uint32_t* slot) const
{
    if (serial)
        *serial = m_serial;
    if (slot)
        *slot = m_slot;
}

void Handle::SetUserData(std::uint32_t serial, std::uint32_t slot) const
{
    m_serial = serial;
    m_slot = slot;
}

TympEngineInternal* Handle::Engine() const
{
    return m_engine ? m_engine->load(std::memory_order_acquire) : nullptr;
}
}
