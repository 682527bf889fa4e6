#pragma once

#include "vantle/core/HeapAllocated.h"

#include <cstdint>

namespace vantle {

// What weak pointers hold instead of their object: it tells them whether the
// object still lives. Counted once by the living object and once per weak
// pointer; the last release frees it. The count is 32 bits wide: fonts and
// definitions can hold far more than 65,535 weak references to one player.
class WeakProxy : public HeapAllocated
{
public:
    bool isAlive() const { return m_alive != 0; }
    void notifyObjectDied() { m_alive = 0; }

    void addRef() { ++m_refCount; }
    // Frees the proxy at 0.
    void dropRef();
    std::uint32_t refCount() const { return m_refCount; }

private:
    std::uint32_t m_refCount = 1;
    std::uint8_t m_alive = 1;
};

} // namespace vantle
