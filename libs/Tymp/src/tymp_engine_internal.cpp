#include "tymp_engine_internal.h"

#include "tymp_data_obj.h"
#include "tymp_emitter_obj.h"
#include "tymp_group_manager.h"
#include "tymp_stream_interface.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"

#include <algorithm>

namespace tymp {
std::atomic<TympEngineInternal*> TympEngineInternal::s_tympEngineInternal{nullptr};

namespace {
// Finds an object by handle: the cached pointer while its slot's serial is the
// one the handle saw, otherwise the main map, then the pending map (under its
// own lock), re-confirming the handle when found.
template <typename Obj>
Obj* FindObject(const Handle& handle, const std::map<std::uint64_t, Obj*>& main,
                const std::map<std::uint64_t, Obj*>& pending, RWLock& pendingLock,
                const std::atomic<std::uint32_t>* serials)
{
    std::uint32_t serial = 0;
    std::uint32_t slot = 0;
    handle.GetUserData(&serial, &slot);
    if (slot < TympEngineInternal::kSlotCount && serials[slot].load(std::memory_order_acquire) == serial) {
        if (Handlable* cached = handle.GetCachedObject())
            return static_cast<Obj*>(cached);
    }
    Obj* found = nullptr;
    auto it = main.find(handle.GetId());
    if (it != main.end()) {
        found = it->second;
    } else {
        pendingLock.ReadLock();
        auto pit = pending.find(handle.GetId());
        if (pit != pending.end())
            found = pit->second;
        pendingLock.ReadUnlock();
    }
    if (!found)
        return nullptr;
    handle.SetUserData(serials[found->GetSlot()].load(std::memory_order_acquire), found->GetSlot());
    return found;
}

template <typename Obj, typename HandleType, typename Filter>
std::int32_t ListObjects(const std::map<std::uint64_t, Obj*>& main, const std::map<std::uint64_t, Obj*>& pending,
                         const std::atomic<std::uint32_t>* serials, HandleType* out, std::int32_t maximum,
                         Filter keep)
{
    std::int32_t written = 0;
    for (const auto* map : {&main, &pending}) {
        for (const auto& [id, object] : *map) {
            if (written >= maximum)
                return written;
            if (!keep(object))
                continue;
            std::uint32_t slot = object->GetSlot();
            HandleType temporary(id, &TympEngineInternal::s_tympEngineInternal, object,
                                 serials[slot].load(std::memory_order_acquire), slot);
            out[written++] = temporary;
        }
    }
    return written;
}
}

TympEngineInternal::TympEngineInternal()
{
    m_groupManager = TympNew<GroupManager>("TympEngineInternal");
    s_tympEngineInternal.store(this, std::memory_order_release);
}

TympEngineInternal::~TympEngineInternal()
{
    // Handles that outlive the engine must find no engine before anything is freed.
    TympEngineInternal* self = this;
    s_tympEngineInternal.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    for (auto* map : {&m_emitters, &m_pendingEmitters}) {
        for (auto& [id, emitter] : *map)
            TympDelete(emitter);
        map->clear();
    }
    for (auto* map : {&m_dataSources, &m_pendingDataSources}) {
        for (auto& [id, data] : *map) {
            RaiseSerial(data->GetSlot());
            FreeDataSource(data);
        }
        map->clear();
    }
    m_dataQueue.clear();
    TympDelete(m_groupManager);
    m_groupManager = nullptr;
}

void TympEngineInternal::FreeDataSource(DataObj* data)
{
    TympDelete(data->m_decoder);
    TympDelete(data->m_stream);
    TympDelete(data);
}

DataHandle TympEngineInternal::LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                              void* decoderParams, std::int32_t group)
{
    if (!m_groupManager || !m_groupManager->IsGroupValid(group))
        group = 0;
    StreamFactory makeStream = GetStreamFactory(streamType);
    DecoderFactory makeDecoder = GetDecoderFactory(decoderType);
    if (!makeStream || !makeDecoder)
        return DataHandle();
    StreamInterface* stream = makeStream(streamParams);
    if (!stream)
        return DataHandle();
    DecoderInterface* decoder = makeDecoder(decoderParams);
    if (!decoder) {
        TympDelete(stream);
        return DataHandle();
    }
    TrackParams format;
    bool opened = false;
    if (StreamCursorInterface* streamCursor = stream->CreateNewCursor()) {
        if (DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor)) {
            format = cursor->GetTrackParams();
            opened = true;
            decoder->DestroyCursor(cursor);
        }
        stream->DestroyCursor(streamCursor);
    }
    DataObj* data = nullptr;
    if (opened && format.channels >= 1)
        data = TympNew<DataObj>("LoadDataSource", NextDataId(), NextSlot(), group, format, stream, decoder,
                                DataObj::kLoaded);
    if (!data) {
        TympDelete(decoder);
        TympDelete(stream);
        return DataHandle();
    }
    return AddDataSource(data, true);
}

namespace {
template <typename Factory>
std::int32_t Register(Factory (&table)[TympEngineInternal::kMaxFactories], std::int32_t& count, Factory factory)
{
    if (count >= TympEngineInternal::kMaxFactories)
        return -1;
    table[count] = factory;
    return count++;
}
}

std::int32_t TympEngineInternal::RegisterStreamFactory(StreamFactory factory)
{
    return Register(m_streamFactories, m_streamFactoryCount, factory);
}

std::int32_t TympEngineInternal::RegisterDecoderFactory(DecoderFactory factory)
{
    return Register(m_decoderFactories, m_decoderFactoryCount, factory);
}

StreamFactory TympEngineInternal::GetStreamFactory(std::int32_t type) const
{
    return type >= 0 && type < m_streamFactoryCount ? m_streamFactories[type] : nullptr;
}

DecoderFactory TympEngineInternal::GetDecoderFactory(std::int32_t type) const
{
    return type >= 0 && type < m_decoderFactoryCount ? m_decoderFactories[type] : nullptr;
}

EmitterObj* TympEngineInternal::FindEmitter(const Handle& handle)
{
    return FindObject(handle, m_emitters, m_pendingEmitters, m_pendingEmitterLock, m_slotSerials);
}

DataObj* TympEngineInternal::FindDataSource(const Handle& handle)
{
    return FindObject(handle, m_dataSources, m_pendingDataSources, m_pendingDataLock, m_slotSerials);
}

std::uint32_t TympEngineInternal::NextSlot()
{
    std::uint32_t slot = m_nextSlot.load(std::memory_order_relaxed);
    while (!m_nextSlot.compare_exchange_weak(slot, (slot + 1) & (kSlotCount - 1), std::memory_order_relaxed)) {
    }
    return slot;
}

std::uint32_t TympEngineInternal::GetSlotSerial(std::uint32_t slot) const
{
    return slot < kSlotCount ? m_slotSerials[slot].load(std::memory_order_acquire) : 0;
}

void TympEngineInternal::RaiseSerial(std::uint32_t slot)
{
    if (slot < kSlotCount)
        m_slotSerials[slot].fetch_add(1, std::memory_order_release);
}

std::int32_t TympEngineInternal::GetAllEmitters(EmitterHandle* out, std::int32_t maximum)
{
    if (!out || maximum <= 0)
        return 0;
    m_emitterLock.ReadLock();
    m_pendingEmitterLock.ReadLock();
    std::int32_t written =
        ListObjects(m_emitters, m_pendingEmitters, m_slotSerials, out, maximum, [](EmitterObj*) { return true; });
    m_pendingEmitterLock.ReadUnlock();
    m_emitterLock.ReadUnlock();
    return written;
}

std::int32_t TympEngineInternal::GetAllDataSources(DataHandle* out, std::int32_t maximum)
{
    if (!out || maximum <= 0)
        return 0;
    m_dataLock.ReadLock();
    m_pendingDataLock.ReadLock();
    std::int32_t written =
        ListObjects(m_dataSources, m_pendingDataSources, m_slotSerials, out, maximum, [](DataObj*) { return true; });
    m_pendingDataLock.ReadUnlock();
    m_dataLock.ReadUnlock();
    return written;
}

std::int32_t TympEngineInternal::GetEmitters(const DataHandle& data, EmitterHandle* out, std::int32_t maximum)
{
    if (!out || maximum <= 0)
        return 0;
    m_dataLock.ReadLock();
    DataObj* source = FindDataSource(data);
    std::int32_t written = 0;
    if (source) {
        m_emitterLock.ReadLock();
        m_pendingEmitterLock.ReadLock();
        written = ListObjects(m_emitters, m_pendingEmitters, m_slotSerials, out, maximum,
                              [source](EmitterObj* emitter) { return emitter->GetDataSource() == source; });
        m_pendingEmitterLock.ReadUnlock();
        m_emitterLock.ReadUnlock();
    }
    m_dataLock.ReadUnlock();
    return written;
}

EmitterHandle TympEngineInternal::AddEmitter(EmitterObj* emitter, bool pending)
{
    if (!emitter)
        return EmitterHandle();
    RWLock& lock = pending ? m_pendingEmitterLock : m_emitterLock;
    lock.WriteLock();
    (pending ? m_pendingEmitters : m_emitters)[emitter->GetId()] = emitter;
    lock.WriteUnlock();
    std::uint32_t slot = emitter->GetSlot();
    return EmitterHandle(emitter->GetId(), &s_tympEngineInternal, emitter, GetSlotSerial(slot), slot);
}

DataHandle TympEngineInternal::AddDataSource(DataObj* data, bool pending)
{
    if (!data)
        return DataHandle();
    RWLock& lock = pending ? m_pendingDataLock : m_dataLock;
    lock.WriteLock();
    (pending ? m_pendingDataSources : m_dataSources)[data->GetId()] = data;
    lock.WriteUnlock();
    std::uint32_t slot = data->GetSlot();
    return DataHandle(data->GetId(), &s_tympEngineInternal, data, GetSlotSerial(slot), slot);
}

bool TympEngineInternal::DestroyEmitter(EmitterObj* emitter)
{
    if (!emitter)
        return false;
    m_emitterLock.WriteLock();
    m_pendingEmitterLock.WriteLock();
    bool removed = m_emitters.erase(emitter->GetId()) + m_pendingEmitters.erase(emitter->GetId()) > 0;
    if (removed)
        RaiseSerial(emitter->GetSlot());
    m_pendingEmitterLock.WriteUnlock();
    m_emitterLock.WriteUnlock();
    if (removed)
        TympDelete(emitter);
    return removed;
}

bool TympEngineInternal::DestroyDataSource(DataObj* data)
{
    if (!data)
        return false;
    m_dataLock.WriteLock();
    m_pendingDataLock.WriteLock();
    bool removed = m_dataSources.erase(data->GetId()) + m_pendingDataSources.erase(data->GetId()) > 0;
    if (removed) {
        RaiseSerial(data->GetSlot());
        ForgetQueued(data);
    }
    m_pendingDataLock.WriteUnlock();
    m_dataLock.WriteUnlock();
    if (removed)
        FreeDataSource(data);
    return removed;
}

void TympEngineInternal::QueueDataSource(DataObj* data)
{
    ScopedLock lock(&m_queueMutex);
    if (!data || data->m_onWorkQueue)
        return;
    data->m_onWorkQueue = true;
    m_dataQueue.push_back(data);
}

DataObj* TympEngineInternal::DequeueDataSource()
{
    ScopedLock lock(&m_queueMutex);
    if (m_dataQueue.empty())
        return nullptr;
    DataObj* data = m_dataQueue.front();
    m_dataQueue.pop_front();
    data->m_onWorkQueue = false;
    return data;
}

// A destroyed data source must not stay on the queue the source pass reads.
void TympEngineInternal::ForgetQueued(DataObj* data)
{
    ScopedLock lock(&m_queueMutex);
    if (!data->m_onWorkQueue)
        return;
    m_dataQueue.erase(std::remove(m_dataQueue.begin(), m_dataQueue.end(), data), m_dataQueue.end());
    data->m_onWorkQueue = false;
}
}
