/*
 * Lets a host listener stop an event by writing flags on the event object that the state carries;
 * the state itself does not change, so both methods can be const.
 */
#include "vantle/script/ASNativeEventState.h"

#include "vantle/script/ClassId.h"
#include "vantle/script/ASEvent.h"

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
        e->m_bubbles = false;
}

void ASNativeEventState::stopImmediatePropagation() const
{
    if (ASEvent* e = eventOf(event)) {
        e->m_bubbles = false;
        e->m_stopImmediate = true;
    }
}

} // namespace vantle
