/*
 * Creating, copying, assigning and destroying an EmitterHandle all go through CountOnEmitter, so
 * the emitter's reference count follows the handles that name it.
 */
#include "tymp_emitter_handle.h"

#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"

namespace tymp {
namespace {
// The lookup and the count change happen under one read lock; a handle that finds no emitter
// changes nothing.
void CountOnEmitter(TympEngineInternal& engine, const Handle& handle, bool add)
{
    engine.m_emitterLock.ReadLock();
    if (EmitterObj* emitter = engine.FindEmitter(handle)) {
        if (add)
            emitter->AddHandleRef();
        else
            emitter->RemoveHandleRef();
    }
    engine.m_emitterLock.ReadUnlock();
}
}

EmitterHandle::EmitterHandle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object,
                             std::uint32_t serial, std::uint32_t slot)
    : Handle(id, engine, object, serial, slot)
{
    CountNew(CountOnEmitter);
}

EmitterHandle::EmitterHandle(const EmitterHandle& other) : Handle(other)
{
    Count(CountOnEmitter, true);
}

EmitterHandle& EmitterHandle::operator=(const EmitterHandle& other)
{
    AssignCounted(other, CountOnEmitter);
    return *this;
}

EmitterHandle::~EmitterHandle()
{
    Count(CountOnEmitter, false);
}
}
