#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/ListenerList.h"

#include <cstdint>

namespace vantle {

// The listener holder that AsBroadcaster.initialize puts under a source's
// "_listeners": a weak list of listener objects, read by scripts as an
// array (its "length" and its positions), and the queue of broadcasts made
// while one of its own runs.
class ASListener : public ASObject
{
public:
    // Queued broadcasts that one outermost broadcast runs at most; later
    // ones are dropped with one error line (a listener that broadcasts again
    // from every message would otherwise never let the frame end).
    static constexpr std::int32_t kMaxQueuedBroadcasts = 1024;

    explicit ASListener(Player* player);
    ~ASListener() override;

    bool is(int classId) const override;
    // "length": the number of live listeners; no other standard member.
    bool getStandardMember(int member, ASValue* out) override;
    // Any name reads the live listener at the position atoi(name) gives
    // (null past the end): always found.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    // One number per live listener: its position.
    void enumerateKeys(array<ASValue>& keys) override;

    void add(ASObject* listener) { m_listeners.add(listener); }
    void remove(ASObject* listener) { m_listeners.remove(listener); }
    std::int32_t count() { return m_listeners.count(); }
    // The message of the call (argument 0 its name, the rest its arguments)
    // to every live listener that has a member of that name. Made while
    // this holder broadcasts, it is queued and runs after the running one.
    void broadcast(const FunctionCall& fn);

private:
    struct PendingBroadcast : HeapAllocated
    {
        // The name first, then the arguments.
        array<ASValue> values;
        PendingBroadcast* next = nullptr;
    };

    void queue(const FunctionCall& fn);

    ListenerList m_listeners;
    bool m_broadcasting = false;
    PendingBroadcast* m_pendingTail = nullptr;
    PendingBroadcast* m_pendingHead = nullptr;
    std::int32_t m_pendingCount = 0;
    // Broadcasts queued since the outermost one began.
    std::int32_t m_queuedInRun = 0;
};

} // namespace vantle
