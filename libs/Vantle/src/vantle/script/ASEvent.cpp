/*
 * Holds the state of one event and the natives scripts call on it. init sets the type and the
 * flags through readTypeAndBubbles, and the stop natives change flags that a dispatcher reads
 * between listeners. The natives find their object through eventThis, which gives null for a this
 * of another class, and then do nothing.
 */
#include "vantle/script/ASEvent.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

namespace {

ASEvent* eventThis(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_EVENT) ? static_cast<ASEvent*>(fn.thisPtr) : nullptr;
}

} // namespace

ASEvent::ASEvent(Player* player)
    : ASObject(player)
{
}

ASEvent::ASEvent(Player* player, const char* type)
    : ASObject(player)
    , m_type(type)
{
}

ASEvent::~ASEvent() = default;

bool ASEvent::is(int classId) const
{
    return classId == CLASS_EVENT || ASObject::is(classId);
}

bool ASEvent::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_TYPE:
        out->setString(m_type);
        return true;
    case M_EVENT_TARGET:
        out->setObject(m_target.get());
        return true;
    case M_CURRENT_TARGET:
        out->setObject(m_currentTarget.get());
        return true;
    case M_EVENT_PHASE:
        // Scripts count phases from 1: at target is stored as 1 and reads as 2.
        out->setNumber(double(m_phase) + 1);
        return true;
    default:
        return false;
    }
}

ASObject* ASEvent::newOp(Player* player)
{
    return new ASEvent(player);
}

void ASEvent::init(const FunctionCall& fn)
{
    ASEvent* event = eventThis(fn);
    if (!event)
        return;
    event->readTypeAndBubbles(fn);
    event->m_stopImmediate = false;
}

void ASEvent::readTypeAndBubbles(const FunctionCall& fn)
{
    m_type = fn.nargs > 0 ? fn.arg(0).toString() : String();
    m_bubbles = fn.nargs > 1 && fn.arg(1).toBool();
}

void ASEvent::stopPropagation(const FunctionCall& fn)
{
    if (ASEvent* event = eventThis(fn))
        event->m_bubbles = false;
}

void ASEvent::stopImmediatePropagation(const FunctionCall& fn)
{
    if (ASEvent* event = eventThis(fn)) {
        event->m_bubbles = false;
        // The listener now running still finishes; the dispatcher tests this flag before it starts
        // the next one.
        event->m_stopImmediate = true;
    }
}

} // namespace vantle
