#pragma once

#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

class ASEvent;
class ASFunction;

// The version-3 "EventDispatcher": per event type (compared byte for byte),
// ordered lists of listener functions, one table for the capturing phase and
// one for the others, run when an event is dispatched to it. The base of
// every display object, timer, stream and loader information object.
class ASEventDispatcher : public ASObject
{
public:
    // Dispatch steps nested inside one another (a listener that dispatches
    // again) beyond this depth dispatch nothing.
    static constexpr std::int32_t kMaxDispatchNesting = 64;

    explicit ASEventDispatcher(Player* player);
    ~ASEventDispatcher() override;

    bool is(int classId) const override;
    void clearRefs(std::int32_t generation) override;
    // A weak registration stays while its bound object lives, marking
    // nothing; the others keep their function and bound object.
    void thisAlive() override;

    // Registers listener for type; a method closure registers its method and
    // object, so two closures of one method are one registration. Adding a
    // registration again replaces it: higher priorities run first, equal
    // ones in the order of registration. Then tells onMemberAssigned the
    // type (display objects start frame or pointer processing by it).
    void addListener(const String& type, ASFunction* listener, bool useCapture, std::int32_t priority,
        bool useWeakReference);
    // Removes the first registration of listener for type; host listeners
    // match by their handler alone.
    void removeListener(const String& type, ASFunction* listener, bool useCapture);
    bool hasListener(const String& type) const;
    bool hasCaptureListener(const String& type) const;
    // One object's step: makes this object the event's target when it has
    // none (or it is gone), then runs a snapshot of the listeners of the
    // event's phase until one stops the event immediately.
    virtual void dispatchEvent(ASEvent* event);

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);
    // The script methods; on a this that is no dispatcher they do nothing
    // (hasEventListener and dispatchEvent answer false).
    static void addEventListener(const FunctionCall& fn);
    static void removeEventListener(const FunctionCall& fn);
    static void hasEventListener(const FunctionCall& fn);
    static void dispatchEvent(const FunctionCall& fn);

private:
    struct Listener
    {
        weak_ptr<ASFunction> m_function;
        // The object of a method closure, else empty.
        weak_ptr<ASObject> m_thisObject;
        std::int32_t m_priority = 0;
        // The record lives only as long as m_thisObject.
        bool m_useWeakReference = false;
    };
    using ListenerTable = string_hash<array<Listener>>;

    array<Listener>& findOrInsertList(const String& type, bool useCapture);
    const array<Listener>* findList(const String& type, bool useCapture) const;

    ListenerTable* m_captureListeners = nullptr;
    ListenerTable* m_bubbleListeners = nullptr;
};

} // namespace vantle
