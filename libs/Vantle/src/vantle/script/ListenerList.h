#pragma once

#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

class ASObject;
class ASValue;
class String;
struct EventId;

// Script objects that want to hear of something, held weakly so that a
// listener that dies simply drops out: the key object's and broadcasters'
// listeners, timers' and clip loaders' listeners, and a root's objects that
// advance each frame. Entries keep their slots (an empty slot is reused by a
// later add), so live entries are met in slot order. Walks that call
// listeners run over a snapshot: who is called is fixed when the walk
// starts.
class ListenerList
{
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Null does nothing; an object already present is not added twice. It
    // takes the last empty slot seen, or goes at the end.
    void add(ASObject* object);
    void remove(ASObject* object);
    std::int32_t count();
    // The index-th live listener, or null.
    ASObject* at(std::int32_t index);
    // By the decimal value of name (a name that is no number means 0).
    ASObject* at(const String& name);
    // One number per live listener, counting from 0: the keys of the list as
    // an array-like object.
    void enumerate(array<ASValue>& keys);
    // Each listener's onEvent with the record.
    void notify(const EventId& id);
    // Each listener's member of that name, called with the caller's
    // environment and argument count (the arguments on top of its stack);
    // listeners without the member are skipped. Messages of the calls name
    // the call's name, or the member when the call has none. Nothing happens
    // once the caller's player has no root.
    void notify(const String& name, const FunctionCall& fn);
    // Each listener's advance with the time step.
    void advance(float deltaTime);
    // Marks every live listener for the collector.
    void markAlive();

private:
    array<weak_ptr<ASObject>> m_entries;
};

} // namespace vantle
