#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/WeakProxy.h"

namespace vantle {

// A pointer that does not keep its object alive and reads null once the object
// is gone; reading a dead one releases its proxy on the spot.
template <class T> class weak_ptr
{
public:
    weak_ptr() = default;
    weak_ptr(T* object) { *this = object; }
    weak_ptr(const weak_ptr& other) { *this = other.get(); }

    weak_ptr& operator=(const weak_ptr& other) { return *this = other.get(); }
    weak_ptr& operator=(T* object)
    {
        checkProxy();
        if (object == m_object)
            return *this;
        m_proxy = object ? object->getWeakProxy() : nullptr;
        m_object = object;
        return *this;
    }

    // Null once the object has died.
    T* get() const
    {
        checkProxy();
        return m_object;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    void checkProxy() const
    {
        if (m_proxy && !m_proxy->isAlive()) {
            m_proxy = nullptr;
            m_object = nullptr;
        }
    }

    mutable SmartPtr<WeakProxy> m_proxy;
    mutable T* m_object = nullptr;
};

} // namespace vantle
