#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {

class IWeakReferenced;

// A counted handle that names an object without keeping it alive: target is
// the object's weak part while it lives and null once it is destroyed. The
// handle itself lives as long as its last holder.
class IWeakReference : public IReferenceCounted
{
public:
    explicit IWeakReference(IWeakReferenced* target) : m_target(target) {}

    IWeakReferenced* getTarget() const { return m_target; }

private:
    friend class IWeakReferenced;
    IWeakReferenced* m_target;
};

} // namespace zanith
