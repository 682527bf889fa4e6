#include "vantle/standin/advanceListeners.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/script/ASObject.h"

namespace vantle {

namespace {

void dropDead(array<weak_ptr<ASObject>>& listeners)
{
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < listeners.size(); ++i) {
        if (ASObject* object = listeners[i].get())
            listeners[kept++] = object;
    }
    listeners.resize(kept);
}

} // namespace

void advanceListeners(array<weak_ptr<ASObject>>& listeners, float dt)
{
    // A listener may add or remove listeners: the entries are walked by
    // index and each object held while it runs.
    for (std::int32_t i = 0; i < listeners.size(); ++i) {
        SmartPtr<ASObject> object(listeners[i].get());
        if (object)
            object->advance(dt);
    }
    dropDead(listeners);
}

void markListenersAlive(array<weak_ptr<ASObject>>& listeners)
{
    dropDead(listeners);
    for (std::int32_t i = 0; i < listeners.size(); ++i)
        ASObject::markReached(listeners[i].get());
}

} // namespace vantle
