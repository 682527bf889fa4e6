#include "vantle/script/ASListener.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

namespace {

// One message to every live listener: arg(0) names it (a name that is not a
// string is the empty name), the rest go on the environment's stack, the
// last first, for the time of the calls.
template <class Arg>
void notifyListeners(ListenerList& listeners, ASEnvironment* env, std::int32_t count, Arg arg)
{
    String name = count > 0 && arg(0).isString() ? arg(0).toString() : String();
    const std::int32_t base = env->getStackSize();
    for (std::int32_t i = count - 1; i >= 1; --i) {
        // Copied first: the push may move the stack the value lies on.
        ASValue value = arg(i);
        env->push(value);
    }
    ASValue result;
    FunctionCall call;
    call.result = &result;
    call.env = env;
    call.nargs = count > 1 ? count - 1 : 0;
    call.name = "???";
    listeners.notify(name, call);
    env->setStackSize(base);
}

} // namespace

ASListener::ASListener(Player* player)
    : ASObject(player)
{
}

ASListener::~ASListener()
{
    while (PendingBroadcast* record = m_pendingHead) {
        m_pendingHead = record->next;
        delete record;
    }
    m_pendingTail = nullptr;
    m_pendingCount = 0;
}

bool ASListener::is(int classId) const
{
    return classId == CLASS_LISTENER || ASObject::is(classId);
}

bool ASListener::getStandardMember(int member, ASValue* out)
{
    if (member != M_LENGTH)
        return false;
    out->setNumber(m_listeners.count());
    return true;
}

bool ASListener::getMember(const String& name, ASValue* out)
{
    ASObject* listener = m_listeners.at(name);
    if (out)
        out->setObject(listener);
    return true;
}

void ASListener::enumerateKeys(array<ASValue>& keys)
{
    m_listeners.enumerate(keys);
}

void ASListener::queue(const FunctionCall& fn)
{
    if (m_queuedInRun >= kMaxQueuedBroadcasts) {
        if (m_queuedInRun == kMaxQueuedBroadcasts)
            logError("error: more than %d broadcasts queued; the rest are dropped\n", int(kMaxQueuedBroadcasts));
        // Counted on only to log once per outermost broadcast.
        m_queuedInRun = kMaxQueuedBroadcasts + 1;
        return;
    }
    ++m_queuedInRun;
    auto* record = new PendingBroadcast;
    for (std::int32_t i = 0; i < fn.nargs; ++i) {
        ASValue value = fn.arg(i);
        record->values.push_back(value);
    }
    if (m_pendingTail)
        m_pendingTail->next = record;
    else
        m_pendingHead = record;
    m_pendingTail = record;
    ++m_pendingCount;
}

void ASListener::broadcast(const FunctionCall& fn)
{
    if (m_broadcasting) {
        queue(fn);
        return;
    }
    if (!fn.env)
        return;
    // A listener may drop the source's last reference to this holder.
    SmartPtr<ASObject> hold(this);
    m_broadcasting = true;
    m_queuedInRun = 0;
    notifyListeners(m_listeners, fn.env, fn.nargs, [&fn](std::int32_t i) -> const ASValue& { return fn.arg(i); });
    while (PendingBroadcast* record = m_pendingHead) {
        const array<ASValue>& values = record->values;
        notifyListeners(m_listeners, fn.env, values.size(),
            [&values](std::int32_t i) -> const ASValue& { return values[i]; });
        // Read after the calls: they may have queued more behind it.
        m_pendingHead = record->next;
        if (m_pendingTail == record)
            m_pendingTail = nullptr;
        --m_pendingCount;
        delete record;
    }
    m_broadcasting = false;
}

} // namespace vantle
