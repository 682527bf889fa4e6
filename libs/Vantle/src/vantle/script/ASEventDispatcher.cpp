#include "vantle/script/ASEventDispatcher.h"

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASNativeEventListenerFunction.h"
#include "vantle/script/CallDepth.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/standin/ASEvent.h"

#include <utility>

namespace vantle {

ASEventDispatcher::ASEventDispatcher(Player* player)
    : ASObject(player)
{
}

ASEventDispatcher::~ASEventDispatcher()
{
    delete m_captureListeners;
    delete m_bubbleListeners;
}

bool ASEventDispatcher::is(int classId) const
{
    return classId == CLASS_EVENT_DISPATCHER || ASObject::is(classId);
}

array<ASEventDispatcher::Listener>* ASEventDispatcher::findList(const String& type, bool useCapture, bool create)
{
    ListenerTable*& table = useCapture ? m_captureListeners : m_bubbleListeners;
    if (!table) {
        if (!create)
            return nullptr;
        table = new ListenerTable;
    }
    auto it = table->find(type);
    if (it != table->end())
        return &it.value();
    if (!create)
        return nullptr;
    table->add(type, array<Listener>());
    return &table->find(type).value();
}

const array<ASEventDispatcher::Listener>* ASEventDispatcher::findList(const String& type, bool useCapture) const
{
    const ListenerTable* table = useCapture ? m_captureListeners : m_bubbleListeners;
    if (!table)
        return nullptr;
    auto it = table->find(type);
    return it != table->end() ? &it.value() : nullptr;
}

void ASEventDispatcher::addListener(const String& type, ASFunction* listener, bool useCapture,
    std::int32_t priority, bool useWeakReference)
{
    removeListener(type, listener, useCapture);
    array<Listener>& list = *findList(type, useCapture, true);
    Listener record;
    record.function = listener;
    record.priority = priority;
    record.useWeakReference = useWeakReference;
    // Behind every record of equal or higher priority: a stable order.
    std::int32_t at = list.size();
    while (at > 0 && list[at - 1].priority < priority)
        --at;
    list.push_back(record);
    for (std::int32_t i = list.size() - 1; i > at; --i)
        std::swap(list[i], list[i - 1]);
    ASValue none;
    onMemberAssigned(type, none);
}

void ASEventDispatcher::removeListener(const String& type, ASFunction* listener, bool useCapture)
{
    array<Listener>& list = *findList(type, useCapture, true);
    // Hosts make a new wrapper for each call: theirs match by handler.
    NativeEventHandler handler = nullptr;
    if (listener && listener->is(CLASS_NATIVE_EVENT_LISTENER_FUNCTION))
        handler = static_cast<ASNativeEventListenerFunction*>(listener)->getHandler();
    for (std::int32_t i = 0; i < list.size(); ++i) {
        ASFunction* function = list[i].function.get();
        bool matches = false;
        if (handler) {
            matches = function && function->is(CLASS_NATIVE_EVENT_LISTENER_FUNCTION)
                && static_cast<ASNativeEventListenerFunction*>(function)->getHandler() == handler;
        } else {
            matches = function == listener && list[i].thisObject.get() == nullptr;
        }
        if (!matches)
            continue;
        for (std::int32_t j = i; j + 1 < list.size(); ++j)
            list[j] = list[j + 1];
        list.resize(list.size() - 1);
        return;
    }
}

bool ASEventDispatcher::hasListener(const String& type) const
{
    const array<Listener>* list = findList(type, false);
    return list && list->size() > 0;
}

bool ASEventDispatcher::hasCaptureListener(const String& type) const
{
    const array<Listener>* list = findList(type, true);
    return list && list->size() > 0;
}

void ASEventDispatcher::dispatchEvent(ASEvent* event)
{
    if (!event)
        return;
    // A listener may dispatch again: nested dispatches count as calls.
    CallDepth depth;
    if (!depth.entered())
        return;
    // Held: a listener may drop the last other reference to either.
    SmartPtr<ASObject> self(this);
    SmartPtr<ASObject> held(event);
    if (!event->target.get())
        event->target = this;
    array<Listener>* list = findList(event->type, event->eventPhase == 0, false);
    if (!list)
        return;
    event->currentTarget = this;
    // Listeners added or removed during the dispatch do not change it.
    array<Listener> snapshot(*list);
    ASValue eventValue;
    eventValue.setObject(event);
    for (const Listener& record : snapshot) {
        if (event->stopImmediate)
            break;
        ASObject* bound = record.thisObject.get();
        if (record.useWeakReference && !bound)
            continue;
        SmartPtr<ASFunction> function(record.function.get());
        if (!function)
            continue;
        ASEnvironment env(getPlayer());
        env.push(eventValue);
        ASValue result;
        ASValue thisValue;
        thisValue.setObject(bound);
        FunctionCall call;
        call.result = &result;
        call.thisPtr = bound;
        call.thisValue = &thisValue;
        call.env = &env;
        call.nargs = 1;
        call.firstArgBottomIndex = env.getTopIndex();
        call.name = event->type.c_str();
        function->call(call);
    }
    event->currentTarget = nullptr;
}

void ASEventDispatcher::thisAlive()
{
    std::int32_t before = getMark();
    ASObject::thisAlive();
    if (getMark() == before)
        return;
    for (ListenerTable* table : {m_captureListeners, m_bubbleListeners}) {
        if (!table)
            continue;
        for (auto it = table->begin(); it != table->end(); ++it) {
            array<Listener>& list = it.value();
            for (std::int32_t i = list.size() - 1; i >= 0; --i) {
                Listener& record = list[i];
                ASObject* bound = record.thisObject.get();
                if (record.useWeakReference) {
                    // Lives as long as its bound object, marking nothing.
                    if (!bound) {
                        for (std::int32_t j = i; j + 1 < list.size(); ++j)
                            list[j] = list[j + 1];
                        list.resize(list.size() - 1);
                    }
                    continue;
                }
                markReached(record.function.get());
                markReached(bound);
            }
        }
    }
}

void ASEventDispatcher::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    for (ListenerTable* table : {m_captureListeners, m_bubbleListeners}) {
        if (!table)
            continue;
        for (auto it = table->begin(); it != table->end(); ++it) {
            for (Listener& record : it.value()) {
                ASFunction* function = record.function.get();
                if (function && function->getMark() < generation)
                    record.function = nullptr;
                ASObject* bound = record.thisObject.get();
                if (bound && bound->getMark() < generation)
                    record.thisObject = nullptr;
            }
        }
    }
}

} // namespace vantle
