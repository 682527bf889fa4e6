#pragma once

namespace vantle {

// A strong reference: holding an object counts once (addRef / dropRef of the
// object, a RefCounted or a WeakProxy).
template <class T> class SmartPtr
{
public:
    SmartPtr() = default;
    SmartPtr(T* object)
        : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    SmartPtr(const SmartPtr& other)
        : SmartPtr(other.m_object)
    {
    }
    ~SmartPtr()
    {
        if (m_object)
            m_object->dropRef();
    }

    SmartPtr& operator=(const SmartPtr& other) { return *this = other.m_object; }
    SmartPtr& operator=(T* object)
    {
        if (object != m_object) {
            // Taken first: dropping the old one may destroy what holds object.
            if (object)
                object->addRef();
            T* old = m_object;
            m_object = object;
            if (old)
                old->dropRef();
        }
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }

private:
    T* m_object = nullptr;
};

} // namespace vantle
