#pragma once

#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"

#include <cstdint>

namespace vantle {

class ASEvent;
class ASFunction;

// A script object that keeps, per event type (case-sensitive), ordered lists
// of listener functions, one table for the capturing phase and one for the
// others, and runs them when an event is dispatched to it. The base of every
// display object.
class ASEventDispatcher : public ASObject
{
public:
    explicit ASEventDispatcher(Player* player);
    ~ASEventDispatcher() override;

    bool is(int classId) const override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    // Registers listener for type (replacing an earlier registration of the
    // same function and capture flag); higher priorities run first, equal
    // ones in the order of registration.
    void addListener(const String& type, ASFunction* listener, bool useCapture, std::int32_t priority,
        bool useWeakReference);
    // Removes the first registration of listener for type (host listeners
    // match by their handler).
    void removeListener(const String& type, ASFunction* listener, bool useCapture);
    bool hasListener(const String& type) const;
    bool hasCaptureListener(const String& type) const;
    // Runs this object's listeners for the event's phase, recording this
    // object as the event's target when it has none (or it is gone).
    virtual void dispatchEvent(ASEvent* event);

private:
    struct Listener
    {
        weak_ptr<ASFunction> function;
        weak_ptr<ASObject> thisObject;
        std::int32_t priority = 0;
        bool useWeakReference = false;
    };
    using ListenerTable = string_hash<array<Listener>>;

    array<Listener>* findList(const String& type, bool useCapture, bool create);
    const array<Listener>* findList(const String& type, bool useCapture) const;

    ListenerTable* m_captureListeners = nullptr;
    ListenerTable* m_bubbleListeners = nullptr;
};

} // namespace vantle
