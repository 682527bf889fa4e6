#pragma once

#include <atomic>
#include <cstdint>

namespace tymp {
class Handlable;
class TympEngineInternal;

// A caller's reference to an engine object: its id, a cached pointer with the
// slot serial that confirmed it, and the address of the engine's singleton
// pointer, so a handle that outlives the engine finds no engine.
class Handle {
public:
    static constexpr std::uint64_t kInvalidId = ~std::uint64_t{0};

    Handle() = default;
    Handle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object, std::uint32_t serial,
           std::uint32_t slot)
        : m_id(id), m_serial(serial), m_slot(slot), m_object(object), m_engine(engine), m_objectCopy(object)
    {
    }
    virtual ~Handle() = default;

    // Inline and not virtual: every engine call resolves a handle through
    // these, and the confirmed-pointer path is only a few loads.
    std::uint64_t GetId() const { return m_id; }
    Handlable* GetCachedObject() const { return m_object; }
    void GetUserData(std::uint32_t* serial, std::uint32_t* slot) const
    {
        if (serial)
            *serial = m_serial;
        if (slot)
            *slot = m_slot;
    }
    // The cache words change on lookups through a const handle.
    void SetUserData(std::uint32_t serial, std::uint32_t slot) const
    {
        m_serial = serial;
        m_slot = slot;
    }

    bool IsValid() const { return m_id != kInvalidId; }
    bool operator==(const Handle& other) const { return m_id == other.m_id; }
    bool operator!=(const Handle& other) const { return m_id != other.m_id; }

protected:
    Handle(const Handle&) = default;
    Handle& operator=(const Handle&) = default;

    // The engine, or null when the handle has none or the engine is gone.
    TympEngineInternal* Engine() const;

    // Adds (add true) or removes one count on the object a handle resolves to in
    // its engine; each kind of handle knows its engine list and lock.
    using CountFn = void (*)(TympEngineInternal& engine, const Handle& handle, bool add);
    // A new handle with an engine counts on its cached object, or on the one it resolves to.
    void CountNew(CountFn count);
    void Count(CountFn count, bool add);
    void AssignCounted(const Handle& other, CountFn count);

    std::uint64_t m_id = kInvalidId;
    mutable std::uint32_t m_serial = 0;
    mutable std::uint32_t m_slot = 0;
    Handlable* m_object = nullptr;
    std::atomic<TympEngineInternal*>* m_engine = nullptr;
    Handlable* m_objectCopy = nullptr;
};
}
