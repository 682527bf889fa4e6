#pragma once

#include "vantle/core/HeapAllocated.h"

#include <cstdint>

namespace vantle {

class WeakProxy;

// Base of the player's shared objects: an intrusive count (plain, not atomic:
// one thread touches an object at a time) and, on demand, a weak proxy. Made
// with new, which takes the player's allocator; the count starts at 0, so the
// first strong pointer holds the only reference.
class RefCounted : public HeapAllocated
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void addRef() { ++m_refCount; }
    // Destroys and frees the object when the count reaches 0.
    void dropRef();
    std::int32_t getRefCount() const { return m_refCount; }

    // The object's proxy, made on first use with the object's own reference.
    WeakProxy* getWeakProxy();

protected:
    // Tells the weak pointers that the object is gone.
    virtual ~RefCounted();

private:
    std::int32_t m_refCount = 0;
    WeakProxy* m_weakProxy = nullptr;
};

} // namespace vantle
