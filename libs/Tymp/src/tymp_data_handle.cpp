#include "tymp_data_handle.h"

#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"

namespace tymp {
DataHandle::DataHandle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object,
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

DataHandle::DataHandle(const DataHandle& other) : Handle(other)
{
    Register();
}

DataHandle& DataHandle::operator=(const DataHandle& other)
{
    if (this == &other)
        return *this;
    Unregister();
    Handle::operator=(other);
    Register();
    return *this;
}

DataHandle::~DataHandle()
{
    Unregister();
}

void DataHandle::Register()
{
    TympEngineInternal* engine = Engine();
    if (!engine)
        return;
    engine->m_dataLock.ReadLock();
    if (DataObj* data = engine->FindDataSource(*this))
        data->AddHandleRef();
    engine->m_dataLock.ReadUnlock();
}

void DataHandle::Unregister()
{
    TympEngineInternal* engine = Engine();
    if (!engine)
        return;
    engine->m_dataLock.ReadLock();
    if (DataObj* data = engine->FindDataSource(*this)) {
        data->RemoveHandleRef();
        // The source pass decides there whether the data source goes.
        engine->QueueDataSource(data);
    }
    engine->m_dataLock.ReadUnlock();
}
}
