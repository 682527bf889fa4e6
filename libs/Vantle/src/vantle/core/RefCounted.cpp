/*
 * Destroys the object when its last strong reference goes. The destructor marks the proxy dead
 * before releasing it, since that release may free the proxy.
 */
#include "vantle/core/RefCounted.h"

#include "vantle/core/WeakProxy.h"

namespace vantle {

RefCounted::~RefCounted()
{
    if (m_weakProxy) {
        m_weakProxy->notifyObjectDied();
        m_weakProxy->dropRef();
    }
}

void RefCounted::dropRef()
{
    if (--m_refCount == 0)
        delete this;
}

WeakProxy* RefCounted::getWeakProxy()
{
    if (!m_weakProxy)
        m_weakProxy = new WeakProxy;
    return m_weakProxy;
}

} // namespace vantle
