/*
 * Keeps listener records in two tables keyed by event type, each list sorted by priority, and runs
 * them when an event arrives. The script natives check this, read their arguments and pass on to
 * addListener, removeListener and dispatchEvent. Adding removes an equal registration first, and
 * dispatching works on a copy of the list, so listeners may change the lists while they run.
 * Records hold weak pointers, so it is thisAlive that marks what ordinary registrations need, and
 * clearRefs empties the pointers to whatever was not reached.
 */
#include "vantle/script/ASEventDispatcher.h"

#include "vantle/core/log.h"
#include "vantle/script/AS3FunctionBinding.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ASNativeEventListenerFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/Snapshot.h"

namespace vantle {

namespace {

// Listeners that snapshot without allocating.
constexpr std::int32_t kInlineSnapshot = 32;

// Dispatch steps now running on the movie thread, which every player shares.
std::int32_t s_dispatchNesting = 0;

// Counts one dispatch step for as long as the scope lasts. With 64 steps running, the next
// constructor logs an error and leaves the count at 64; m_entered remembers this, so that the
// destructor gives back only what was taken. The caller must test entered() before it dispatches.
class DispatchNesting
{
public:
    DispatchNesting()
        : m_entered(s_dispatchNesting < ASEventDispatcher::kMaxDispatchNesting)
    {
        if (m_entered)
            ++s_dispatchNesting;
        else
            logError("error: event dispatch nested deeper than %d\n", int(ASEventDispatcher::kMaxDispatchNesting));
    }
    ~DispatchNesting()
    {
        if (m_entered)
            --s_dispatchNesting;
    }
    DispatchNesting(const DispatchNesting&) = delete;
    DispatchNesting& operator=(const DispatchNesting&) = delete;

    bool entered() const { return m_entered; }

private:
    bool m_entered;
};

// What a listener value registers: a method closure its method and object,
// any other function itself and no object.
void registrationKey(ASFunction* listener, ASFunction** function, ASObject** bound)
{
    *function = listener;
    *bound = nullptr;
    // The record will refer to the method and the object, not to the closure, so it does not
    // depend on the closure object staying around.
    if (listener && listener->is(CLASS_AS3_FUNCTION_BINDING)) {
        auto* closure = static_cast<AS3FunctionBinding*>(listener);
        *function = closure->getMethod();
        *bound = closure->getObject();
    }
}

ASEventDispatcher* dispatcherThis(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_EVENT_DISPATCHER) ? static_cast<ASEventDispatcher*>(fn.thisPtr)
                                                                : nullptr;
}

String typeArgument(const FunctionCall& fn)
{
    return fn.nargs > 0 ? fn.arg(0).toString() : String();
}

ASFunction* listenerArgument(const FunctionCall& fn)
{
    return fn.nargs > 1 ? fn.arg(1).toFunction() : nullptr;
}

bool boolArgument(const FunctionCall& fn, std::int32_t n)
{
    return fn.nargs > n && fn.arg(n).toBool();
}

// Moves the later records down one place, which keeps the priority order: removing index 1 of A B
// C D leaves A C D. The index must be valid, since the list loses its last element in any case.
template <class Record> void removeAt(array<Record>& list, std::int32_t index)
{
    for (std::int32_t j = index; j + 1 < list.size(); ++j)
        list[j] = list[j + 1];
    list.resize(list.size() - 1);
}

} // namespace

ASEventDispatcher::ASEventDispatcher(Player* player)
    : ASObject(player)
{
}

ASEventDispatcher::~ASEventDispatcher()
{
    // Either table is null until findOrInsertList first needs it, and deleting null does nothing.
    delete m_captureListeners;
    delete m_bubbleListeners;
}

bool ASEventDispatcher::is(int classId) const
{
    return classId == CLASS_EVENT_DISPATCHER || ASObject::is(classId);
}

array<ASEventDispatcher::Listener>& ASEventDispatcher::findOrInsertList(const String& type, bool useCapture)
{
    // A reference to the member pointer, so that a table made below is stored in the object.
    ListenerTable*& table = useCapture ? m_captureListeners : m_bubbleListeners;
    if (!table)
        table = new ListenerTable;
    auto it = table->find(type);
    if (it == table->end()) {
        table->add(type, array<Listener>());
        // The earlier iterator still stands at the end, so the new entry has to be looked up
        // again.
        it = table->find(type);
    }
    return it.value();
}

// Creates nothing, unlike findOrInsertList, so asking about a type or dispatching it adds no empty
// lists. Null means that no list was ever made.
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
    // Held: the removal below may release the last other reference.
    SmartPtr<ASFunction> held(listener);
    removeListener(type, listener, useCapture);
    Listener record;
    ASFunction* function = nullptr;
    ASObject* bound = nullptr;
    registrationKey(listener, &function, &bound);
    record.m_function = function;
    record.m_thisObject = bound;
    record.m_priority = priority;
    record.m_useWeakReference = useWeakReference;
    // The array is kept sorted: appending behind every record of equal or
    // higher priority is the stable sort by descending priority.
    array<Listener>& list = findOrInsertList(type, useCapture);
    // With priorities 5, 3, 3, 1 and a new 3, at moves from 4 to 3: the 1 is lower, the 3 before
    // it is not. The list becomes 5, 3, 3, 3, 1.
    std::int32_t at = list.size();
    while (at > 0 && list[at - 1].m_priority < priority)
        --at;
    list.push_back(record);
    // The new record sits at the end; swapping it with its neighbour until it reaches at leaves
    // the order of the others unchanged.
    for (std::int32_t i = list.size() - 1; i > at; --i) {
        Listener moved = list[i];
        list[i] = list[i - 1];
        list[i - 1] = moved;
    }
    ASValue none;
    onMemberAssigned(type, none);
}

void ASEventDispatcher::removeListener(const String& type, ASFunction* listener, bool useCapture)
{
    // This lookup inserts, so removing from an unknown type leaves an empty list behind. That is
    // why the readers test the size and not just the pointer.
    array<Listener>& list = findOrInsertList(type, useCapture);
    if (listener && listener->is(CLASS_NATIVE_EVENT_LISTENER_FUNCTION)) {
        // Hosts make a new wrapper for each call: theirs match by handler.
        NativeEventHandler handler = static_cast<ASNativeEventListenerFunction*>(listener)->getHandler();
        for (std::int32_t i = 0; i < list.size(); ++i) {
            ASFunction* function = list[i].m_function.get();
            if (function && function->is(CLASS_NATIVE_EVENT_LISTENER_FUNCTION)
                && static_cast<ASNativeEventListenerFunction*>(function)->getHandler() == handler) {
                removeAt(list, i);
                return;
            }
        }
        return;
    }
    ASFunction* function = nullptr;
    ASObject* bound = nullptr;
    registrationKey(listener, &function, &bound);
    for (std::int32_t i = 0; i < list.size(); ++i) {
        // Both parts must match: one method bound to two objects makes two registrations, and
        // removing one keeps the other.
        if (list[i].m_function.get() == function && list[i].m_thisObject.get() == bound) {
            removeAt(list, i);
            return;
        }
    }
}

bool ASEventDispatcher::hasListener(const String& type) const
{
    // Asks only the table that serves the target and bubbling phases; capture listeners do not
    // count here.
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
    // A listener may dispatch again, at will: content that does so without
    // end stops here instead of exhausting the stack.
    DispatchNesting nesting;
    if (!nesting.entered())
        return;
    // Held: a listener may drop the last other reference to either.
    SmartPtr<ASObject> self(this);
    SmartPtr<ASObject> held(event);
    // Set only while empty, so when the same event is passed on to further objects it keeps its
    // first target.
    if (!event->m_target.get())
        event->m_target = this;
    // Phase 0 reads the capture table; phases 1 and 2 share the other one.
    const array<Listener>* list = findList(event->m_type, event->m_phase == 0);
    if (!list || list->size() == 0)
        return;
    event->m_currentTarget = this;
    // Listeners added or removed during the dispatch do not change it.
    Snapshot<Listener, kInlineSnapshot> snapshot(list->data(), list->size(), list->size());
    ASValue eventValue;
    eventValue.setObject(event);
    for (Listener& record : snapshot) {
        // Tested before each listener. The flag is not cleared here, so an event stopped this way
        // runs no listeners in later steps either, until init resets it.
        if (event->m_stopImmediate)
            break;
        // The record holds weak pointers only; these strong ones keep the object and the function
        // alive through the call, even if the listener unregisters itself.
        SmartPtr<ASObject> bound(record.m_thisObject.get());
        if (record.m_useWeakReference && !bound)
            continue;
        SmartPtr<ASFunction> function(record.m_function.get());
        // clearRefs empties the function of a record but leaves the record in its list, so an
        // empty one is passed over here.
        if (!function)
            continue;
        // The one argument fits the environment's own stack: no allocation.
        ASEnvironment env(getPlayer(), 1);
        env.push(eventValue);
        ASValue result;
        ASValue thisValue;
        thisValue.setObject(bound.get());
        FunctionCall call;
        call.result = &result;
        call.thisPtr = bound.get();
        call.thisValue = &thisValue;
        call.env = &env;
        call.nargs = 1;
        // After the single push the stack size is 1 and the top index 0, which makes the event
        // argument 0.
        call.firstArgBottomIndex = env.getTopIndex();
        call.name = event->m_type.c_str();
        function->call(call);
    }
    event->m_currentTarget = nullptr;
}

void ASEventDispatcher::thisAlive()
{
    std::int32_t before = getMark();
    ASObject::thisAlive();
    // An unchanged mark means this object was already reached in this pass. Returning here ends
    // cycles, such as a listener bound to the dispatcher it is registered on.
    if (getMark() == before)
        return;
    for (ListenerTable* table : {m_captureListeners, m_bubbleListeners}) {
        if (!table)
            continue;
        for (auto it = table->begin(); it != table->end(); ++it) {
            array<Listener>& list = it.value();
            // Runs downwards because removeAt shifts later records: the one that moves into place
            // i has already been handled, so none is skipped.
            for (std::int32_t i = list.size() - 1; i >= 0; --i) {
                Listener& record = list[i];
                ASObject* bound = record.m_thisObject.get();
                if (record.m_useWeakReference) {
                    if (!bound)
                        removeAt(list, i);
                    continue;
                }
                markReached(record.m_function.get());
                markReached(bound);
            }
        }
    }
}

// Covers weak registrations too, as thisAlive leaves their objects unmarked. With generation 7, a
// function marked 6 is dropped and one marked 7 stays. Only pointers are emptied, so list sizes do
// not change.
void ASEventDispatcher::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    for (ListenerTable* table : {m_captureListeners, m_bubbleListeners}) {
        if (!table)
            continue;
        for (auto it = table->begin(); it != table->end(); ++it) {
            for (Listener& record : it.value()) {
                ASFunction* function = record.m_function.get();
                if (function && function->getMark() < generation)
                    record.m_function = nullptr;
                ASObject* bound = record.m_thisObject.get();
                if (bound && bound->getMark() < generation)
                    record.m_thisObject = nullptr;
            }
        }
    }
}

ASObject* ASEventDispatcher::newOp(Player* player)
{
    return new ASEventDispatcher(player);
}

// Nothing to set up: the tables are made on first use.
void ASEventDispatcher::init(const FunctionCall&)
{
}

void ASEventDispatcher::addEventListener(const FunctionCall& fn)
{
    // Missing arguments read as no capture, priority 0 and a registration that is not weak.
    if (ASEventDispatcher* dispatcher = dispatcherThis(fn))
        dispatcher->addListener(typeArgument(fn), listenerArgument(fn), boolArgument(fn, 2),
            fn.nargs > 3 ? fn.arg(3).toInt() : 0, boolArgument(fn, 4));
}

void ASEventDispatcher::removeEventListener(const FunctionCall& fn)
{
    if (ASEventDispatcher* dispatcher = dispatcherThis(fn))
        dispatcher->removeListener(typeArgument(fn), listenerArgument(fn), boolArgument(fn, 2));
}

void ASEventDispatcher::hasEventListener(const FunctionCall& fn)
{
    ASEventDispatcher* dispatcher = dispatcherThis(fn);
    fn.result->setBool(dispatcher && dispatcher->hasListener(typeArgument(fn)));
}

void ASEventDispatcher::dispatchEvent(const FunctionCall& fn)
{
    ASEventDispatcher* dispatcher = dispatcherThis(fn);
    ASObject* event = fn.nargs > 0 ? fn.arg(0).toObject() : nullptr;
    // The class test must precede the static_cast below, since a script can pass an object of any
    // class.
    if (!dispatcher || !event || !event->is(CLASS_EVENT)) {
        fn.result->setBool(false);
        return;
    }
    dispatcher->dispatchEvent(static_cast<ASEvent*>(event));
    // True says that the event was handed over, even if no listener ran.
    fn.result->setBool(true);
}

} // namespace vantle
