#include "vantle/script/ASNativeEventState.h"

#include "vantle/script/ClassId.h"
#include "vantle/standin/ASEvent.h"

namespace vantle {

namespace {

ASEvent* eventOf(const ASValue& value)
{
    ASObject* object = value.toObject();
    return object && object->is(CLASS_EVENT) ? static_cast<ASEvent*>(object) : nullptr;
}

} // namespace

void ASNativeEventState::stopPropagation() const
{
    if (ASEvent* e = eventOf(event))
        e->propagate = false;
}

void ASNativeEventState::stopImmediatePropagation() const
{
    if (ASEvent* e = eventOf(event)) {
        e->propagate = false;
        e->stopImmediate = true;
    }
}

} // namespace vantle
