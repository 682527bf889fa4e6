/*
 * Deletes the proxy on the last release; a caller must not use it afterwards.
 */
#include "vantle/core/WeakProxy.h"

namespace vantle {

void WeakProxy::dropRef()
{
    if (--m_refCount == 0)
        delete this;
}

} // namespace vantle
