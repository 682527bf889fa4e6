#include "tymp_emitter_handle.h"

#include "tymp_emitter_obj.h"
#include "tymp_engine_internal.h"

namespace tymp {
EmitterHandle::EmitterHandle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object,
                             std::uint32_t serial, std::uint32_t slot)
    : Handle(id, engine, object, serial, slot)
{
    if (!Engine())
        return;
    if (m_object)
        m_object->AddHandleRef();
    else
        Register();
}

EmitterHandle::EmitterHandle(const EmitterHandle& other) : Handle(other)
{
    Register();
}

EmitterHandle& EmitterHandle::operator=(const EmitterHandle& other)
{
    if (this == &other)
        return *this;
    Unregister();
    Handle::operator=(other);
    Register();
    return *this;
}

EmitterHandle::~EmitterHandle()
{
    Unregister();
}

void EmitterHandle::Register()
{
    TympEngineInternal* engine = Engine();
    if (!engine)
        return;
    engine->m_emitterLock.ReadLock();
    if (EmitterObj* emitter = engine->FindEmitter(*this))
        emitter->AddHandleRef();
    engine->m_emitterLock.ReadUnlock();
}

void EmitterHandle::Unregister()
{
    TympEngineInternal* engine = Engine();
    if (!engine)
        return;
    engine->m_emitterLock.ReadLock();
    if (EmitterObj* emitter = engine->FindEmitter(*this))
        emitter->RemoveHandleRef();
    engine->m_emitterLock.ReadUnlock();
}
}
