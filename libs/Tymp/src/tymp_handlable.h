#pragma once

#include "tymp_mutex.h"

#include <cstdint>

namespace tymp {
// Base of the engine objects that callers reach through handles: counts the
// handles that refer to the object.
class Handlable {
public:
    Handlable(std::uint64_t id, std::uint32_t slot) : m_id(id), m_slot(slot) {}
    virtual ~Handlable() = default;
    Handlable(const Handlable&) = delete;
    Handlable& operator=(const Handlable&) = delete;

    virtual void AddHandleRef();
    // Never goes below 0, so an unbalanced unregistration is harmless.
    virtual void RemoveHandleRef();

    std::uint64_t GetId() const { return m_id; }
    std::uint32_t GetSlot() const { return m_slot; }
    std::int32_t GetHandleCount();

protected:
    std::uint64_t m_id;
    std::int32_t m_handleCount = 0;
    std::uint32_t m_slot;
    Mutex m_mutex; // guards the handle count and the object's other fields
};
}
