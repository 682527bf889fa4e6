/*
 * Handles that keep a reference count on the data source they name. Construction, copying,
 * assignment and destruction each pass CountOnDataSource to the counting calls of the base Handle.
 */
#include "tymp_data_handle.h"

#include "tymp_data_obj.h"
#include "tymp_engine_internal.h"

namespace tymp {
namespace {
void CountOnDataSource(TympEngineInternal& engine, const Handle& handle, bool add)
{
    // The read lock spans lookup, counting and queueing, so the pointer found is not used after
    // the lock is given up.
    engine.m_dataLock.ReadLock();
    if (DataObj* data = engine.FindDataSource(handle)) {
        if (add) {
            data->AddHandleRef();
        } else {
            data->RemoveHandleRef();
            // The source pass decides there whether the data source goes.
            engine.QueueDataSource(data);
        }
    }
    engine.m_dataLock.ReadUnlock();
}
}

DataHandle::DataHandle(std::uint64_t id, std::atomic<TympEngineInternal*>* engine, Handlable* object,
                       std::uint32_t serial, std::uint32_t slot)
    : Handle(id, engine, object, serial, slot)
{
    CountNew(CountOnDataSource);
}

DataHandle::DataHandle(const DataHandle& other) : Handle(other)
{
    Count(CountOnDataSource, true);
}

DataHandle& DataHandle::operator=(const DataHandle& other)
{
    AssignCounted(other, CountOnDataSource);
    return *this;
}

DataHandle::~DataHandle()
{
    Count(CountOnDataSource, false);
}
}
