#pragma once

#include "zanith/IWeakReference.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {

// The weak part of an object that others may name without holding it: it
// makes the object's weak reference at construction and empties it at
// destruction. As a base it is destroyed after the object's own members, so
// the reference names the object until the object's destructor is done.
class IWeakReferenced
{
public:
    IWeakReferenced() : m_weakReference(new IWeakReference(this)) {}
    ~IWeakReferenced() { m_weakReference->m_target = nullptr; }
    IWeakReferenced(const IWeakReferenced&) = delete;
    IWeakReferenced& operator=(const IWeakReferenced&) = delete;

    const boost::intrusive_ptr<IWeakReference>& getWeakReference() const { return m_weakReference; }

private:
    boost::intrusive_ptr<IWeakReference> m_weakReference;
};

} // namespace zanith
