/*
 * Keeps weakly held script objects in slots and passes events, named calls and time steps on to
 * them. A slot whose object has died reads as null, so the counting, indexing and marking walks
 * pass over it, and add can fill it again. The calling walks copy the slots first, then take a
 * strong reference to each object just before its call. A listener added during such a walk waits
 * for the next one, while one that died earlier in it is skipped.
 */
#include "vantle/script/ListenerList.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/EventId.h"
#include "vantle/script/Snapshot.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/call_method.h"

#include <cstdlib>

namespace vantle {

namespace {

// Listeners that advance without a snapshot allocation.
constexpr std::int32_t kInlineAdvance = 64;

using Entry = weak_ptr<ASObject>;

// Calls each live listener of a snapshot with a strong reference held, so a
// listener that drops the last reference to itself is freed only after its
// call.
template <class Snap, class Call> void callEach(Snap& snapshot, Call call)
{
    for (Entry& entry : snapshot) {
        SmartPtr<ASObject> object(entry.get());
        if (object)
            call(object.get());
    }
}

} // namespace

void ListenerList::add(ASObject* object)
{
    if (!object)
        return;
    std::int32_t empty = -1;
    for (std::int32_t i = 0; i < m_entries.size(); ++i) {
        // Reading a dead entry clears it.
        ASObject* held = m_entries[i].get();
        if (held == object)
            return;
        // No early exit: the object may still sit in a later slot, and adding it twice would call
        // it twice.
        if (!held)
            empty = i;
    }
    if (empty >= 0)
        m_entries[empty] = object;
    else
        m_entries.push_back(Entry(object));
}

// Empties the slot instead of closing the gap, so the other listeners keep their order and a
// running index stays valid.
void ListenerList::remove(ASObject* object)
{
    for (std::int32_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == object)
            m_entries[i] = nullptr;
}

std::int32_t ListenerList::count()
{
    std::int32_t live = 0;
    for (std::int32_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get())
            ++live;
    return live;
}

ASObject* ListenerList::at(std::int32_t index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    for (std::int32_t i = 0; i < m_entries.size(); ++i) {
        ASObject* object = m_entries[i].get();
        // The index drops only at live entries: with slots A, empty, B, index 1 passes A, skips
        // the empty slot and returns B.
        if (object && index-- == 0)
            return object;
    }
    return nullptr;
}

ASObject* ListenerList::at(const String& name)
{
    return at(std::int32_t(std::atoi(name.c_str())));
}

void ListenerList::enumerate(array<ASValue>& keys)
{
    // Keys count live listeners, not slots, so they match what at() accepts.
    std::int32_t live = 0;
    for (std::int32_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get())
            keys.push_back(ASValue(double(live++)));
}

void ListenerList::notify(const EventId& id)
{
    Snapshot<Entry, 0> snapshot(m_entries.data(), m_entries.size(), m_entries.size());
    callEach(snapshot, [&](ASObject* object) { object->onEvent(id); });
}

void ListenerList::notify(const String& name, const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    if (!player || !player->getRoot())
        return;
    as_standard_member member = getStandardMember(name);
    Snapshot<Entry, 0> snapshot(m_entries.data(), m_entries.size(), m_entries.size());
    callEach(snapshot, [&](ASObject* object) {
        ASValue method;
        // A standard member is tried by its code first; the lookup by name covers other names and
        // objects that lack the standard one.
        bool found = member != M_INVALID && object->getStandardMember(member, &method);
        if (!found && !object->getMember(name, &method))
            return;
        ASValue thisValue;
        thisValue.setObject(object);
        // The arguments stay where the caller pushed them, with argument 0 on top, so every
        // listener reads the same ones.
        call_method(method, fn.env, thisValue, fn.nargs, fn.env->getTopIndex(), fn.name ? fn.name : name.c_str());
    });
}

void ListenerList::advance(float deltaTime)
{
    std::int32_t count = m_entries.size();
    // Up to 64 slots are copied without allocating; 100 slots get a heap buffer for 150.
    Snapshot<Entry, kInlineAdvance> snapshot(m_entries.data(), count, count + count / 2);
    callEach(snapshot, [&](ASObject* object) { object->advance(deltaTime); });
}

void ListenerList::markAlive()
{
    // A mark may add listeners: the count is read again after each one.
    for (std::int32_t i = 0; i < m_entries.size(); ++i)
        if (ASObject* object = m_entries[i].get())
            ASObject::markReached(object);
}

} // namespace vantle
