#include "tymp_engine_internal.h"

#include "tymp_data_obj.h"
#include "tymp_data_source_io.h"
#include "tymp_driver_interface.h"
#include "tymp_driver_sdl.h"
#include "tymp_emitter_obj.h"
#include "tymp_file_system_interface.h"
#include "tymp_group_manager.h"
#include "tymp_minibus_system.h"
#include "tymp_native_subdecoder.h"
#include "tymp_new.h"
#include "tymp_scoped_lock.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <mutex>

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

TympEngineInternal* TympEngineInternal::GetTympEngineInternal()
{
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    TympEngineInternal* engine = s_tympEngineInternal.load(std::memory_order_acquire);
    if (!engine)
        engine = TympNew<TympEngineInternal>("GetTympEngineInternal");
    return engine;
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
    for (auto* map : {&m_dataSources, &m_pendingDataSources}) {
        for (auto& [id, data] : *map) {
            RaiseSerial(data->GetSlot());
            DeleteDataSource(data);
        }
        map->clear();
    }
    // Every emitter belongs to a data source; what remains was never listed on one.
    for (auto* map : {&m_emitters, &m_pendingEmitters}) {
        for (auto& [id, emitter] : *map)
            TympDelete(emitter);
        map->clear();
    }
    m_dataQueue.clear();
    TympNativeSubDecoder::FreeMixingBuffer();
    TympDelete(m_groupManager);
    m_groupManager = nullptr;
    DestroyDriver(m_driver);
    m_driver = nullptr;
    FileSystemInterface::DestroyInstance();
    for (BusRoutingChange* change : m_routingQueue)
        TympDelete(change);
    m_routingQueue.clear();
}

void TympEngineInternal::FreeDataSource(DataObj* data)
{
    TympDelete(data->m_decoder);
    TympDelete(data->m_stream);
    TympDelete(data);
}

void TympEngineInternal::SetDriver(DriverInterface* driver)
{
    if (driver == m_driver)
        return;
    DestroyDriver(m_driver);
    m_driver = driver;
}

DataHandle TympEngineInternal::LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                              void* decoderParams, std::int32_t group)
{
    StreamFactory makeStream = GetStreamFactory(streamType);
    if (!makeStream || !GetDecoderFactory(decoderType))
        return DataHandle();
    return LoadFromStream(makeStream(streamParams), decoderType, decoderParams, group);
}

DataHandle TympEngineInternal::LoadFromStream(StreamInterface* stream, std::int32_t decoderType, void* decoderParams,
                                              std::int32_t group)
{
    if (!m_groupManager || !m_groupManager->IsGroupValid(group))
        group = 0;
    DecoderFactory makeDecoder = GetDecoderFactory(decoderType);
    if (!stream || !makeDecoder) {
        TympDelete(stream);
        return DataHandle();
    }
    DecoderInterface* decoder = makeDecoder(decoderParams);
    if (!decoder) {
        TympDelete(stream);
        return DataHandle();
    }
    TrackParams format;
    DataObj* data = nullptr;
    if (ReadTrackParams(stream, decoder, &format) && format.channels >= 1)
        data = TympNew<DataObj>("LoadDataSource", NextDataId(), NextSlot(), group, format, stream, decoder,
                                DataObj::kLoaded);
    if (!data) {
        TympDelete(decoder);
        TympDelete(stream);
        return DataHandle();
    }
    return AddDataSource(data, true);
}

DataHandle TympEngineInternal::LoadDataSourceAsync(std::int32_t streamType, void* streamParams,
                                                   std::int32_t decoderType, void* decoderParams, std::int32_t group,
                                                   std::int32_t loadingFlags)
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
    DataObj* data = TympNew<DataObj>("LoadDataSourceAsync", NextDataId(), NextSlot(), group, TrackParams(), stream,
                                     decoder, DataObj::kWaiting, loadingFlags);
    if (!data) {
        TympDelete(decoder);
        TympDelete(stream);
        return DataHandle();
    }
    DataHandle handle = AddDataSource(data, true);
    QueueDataSource(data);
    return handle;
}

DataHandle TympEngineInternal::LoadDataSource(const DataSourceInfo& info)
{
    std::uint32_t flags = info.loadingFlags;
    DataHandle handle;
    if (flags & 0x10000u) {
        handle = LoadDataSourceAsync(info.streamType, info.streamParams, info.decoderType, info.decoderParams,
                                     info.group, std::int32_t(flags & 0xFFFFu));
    } else {
        handle = LoadDataSource(info.streamType, info.streamParams, info.decoderType, info.decoderParams, info.group);
        // The converted data source replaces the loaded one, whose handle goes.
        if (flags & 1u)
            handle = ConvertToRamBufferSource(handle);
        else if (flags == 2u)
            handle = ConvertToRawSource(handle);
    }
    m_dataLock.ReadLock();
    if (DataObj* data = FindDataSource(handle))
        data->SetSoundIndex(info.soundIndex);
    m_dataLock.ReadUnlock();
    return handle;
}

DataHandle TympEngineInternal::ConvertToRamBufferSource(const DataHandle& handle)
{
    // The read lock stays held through the new load: the decoder parameters
    // handed on belong to the old decoder.
    m_dataLock.ReadLock();
    DataHandle converted;
    DataObj* data = FindDataSource(handle);
    MemoryImage image;
    if (data && data->GetLoadState() == DataObj::kLoaded && data->m_stream && data->m_decoder &&
        ReadStreamToMemory(data->m_stream, "ConvertToRamBufferSource", &image)) {
        MemoryBufferParams params{image.bytes, image.size, false, true};
        StreamInterface* stream = StreamMemoryBufferFactory(&params);
        if (!stream)
            TympFree(image.bytes);
        converted = LoadFromStream(stream, data->m_decoder->GetDecoderType(), data->m_decoder->GetDecoderParams(),
                                   data->GetGroup());
    }
    m_dataLock.ReadUnlock();
    return converted;
}

DataHandle TympEngineInternal::ConvertToRawSource(const DataHandle& handle)
{
    m_dataLock.ReadLock();
    DataHandle converted;
    DataObj* data = FindDataSource(handle);
    MemoryImage image;
    if (data && data->GetLoadState() == DataObj::kLoaded && data->m_stream && data->m_decoder &&
        DecodeToMemory(data->m_stream, data->m_decoder, GetDecodedSizeLimit(), true, "ConvertToRawSource", &image)) {
        MemoryBufferParams params{image.bytes, image.size, false, true};
        StreamInterface* stream = StreamMemoryBufferFactory(&params);
        if (!stream)
            TympFree(image.bytes);
        converted = LoadFromStream(stream, kRawDecoderType, &image.format, data->GetGroup());
    }
    m_dataLock.ReadUnlock();
    return converted;
}

void TympEngineInternal::ReleaseDataSource(const DataHandle& handle)
{
    m_dataLock.ReadLock();
    if (DataObj* data = FindDataSource(handle)) {
        data->MarkReleased();
        QueueDataSource(data);
    }
    m_dataLock.ReadUnlock();
}

template <typename Fn>
void TympEngineInternal::ForEachDataSource(Fn fn)
{
    m_dataLock.ReadLock();
    for (auto& [id, data] : m_dataSources)
        fn(data);
    m_pendingDataLock.ReadLock();
    for (auto& [id, data] : m_pendingDataSources)
        fn(data);
    m_pendingDataLock.ReadUnlock();
    m_dataLock.ReadUnlock();
}

void TympEngineInternal::ReleaseGroupDataSources(std::int32_t group)
{
    ForEachDataSource([this, group](DataObj* data) {
        if (data->IsInGroup(group, m_groupManager)) {
            data->MarkReleased();
            QueueDataSource(data);
        }
    });
}

void TympEngineInternal::DeleteDataSource(DataObj* data)
{
    if (!data)
        return;
    m_emitterLock.WriteLock();
    std::uint64_t id = 0;
    while (data->GetLastEmitterId(&id)) {
        DeleteEmitter(TakeEmitter(id));
        // An id whose emitter is in no registry goes from the list all the same.
        std::uint64_t last = 0;
        if (data->GetLastEmitterId(&last) && last == id)
            data->RemoveEmitterId(id);
    }
    m_emitterLock.WriteUnlock();
    // Deleting its emitters queued it again.
    ForgetQueued(data);
    FreeDataSource(data);
}

EmitterObj* TympEngineInternal::TakeEmitter(std::uint64_t id)
{
    auto it = m_emitters.find(id);
    if (it != m_emitters.end()) {
        EmitterObj* emitter = it->second;
        m_emitters.erase(it);
        return emitter;
    }
    m_pendingEmitterLock.WriteLock();
    EmitterObj* emitter = nullptr;
    auto pit = m_pendingEmitters.find(id);
    if (pit != m_pendingEmitters.end()) {
        emitter = pit->second;
        m_pendingEmitters.erase(pit);
    }
    m_pendingEmitterLock.WriteUnlock();
    return emitter;
}

void TympEngineInternal::DeleteEmitter(EmitterObj* emitter)
{
    if (!emitter)
        return;
    RaiseSerial(emitter->GetSlot());
    m_dataLock.ReadLock();
    if (DataObj* data = emitter->GetDataSource()) {
        data->RemoveEmitterId(emitter->GetId());
        // The source pass reconsiders a data source that lost an emitter.
        QueueDataSource(data);
    }
    m_dataLock.ReadUnlock();
    TympDelete(emitter);
}

void TympEngineInternal::AdmitPendingDataSources()
{
    m_dataLock.WriteLock();
    m_pendingDataLock.WriteLock();
    for (auto& [id, data] : m_pendingDataSources)
        m_dataSources[id] = data;
    m_pendingDataSources.clear();
    m_pendingDataLock.WriteUnlock();
    m_dataLock.WriteUnlock();
}

void TympEngineInternal::UpdateSources()
{
    if (m_suspendCount.load(std::memory_order_acquire) > 0)
        return;
    AdmitPendingDataSources();
    std::size_t count = 0;
    {
        ScopedLock lock(&m_queueMutex);
        count = m_dataQueue.size();
    }
    // Entries queued from here on wait for the next pass.
    for (std::size_t i = 0; i < count; ++i) {
        m_dataLock.WriteLock();
        DataObj* data = nullptr;
        {
            ScopedLock lock(&m_queueMutex);
            if (!m_dataQueue.empty()) {
                data = m_dataQueue.front();
                m_dataQueue.pop_front();
            }
        }
        if (!data) {
            m_dataLock.WriteUnlock();
            break;
        }
        if (data->CanBeDeleted()) {
            if (m_dataSources.erase(data->GetId()) == 0) {
                m_pendingDataLock.WriteLock();
                m_pendingDataSources.erase(data->GetId());
                m_pendingDataLock.WriteUnlock();
            }
            RaiseSerial(data->GetSlot());
            m_dataLock.WriteUnlock();
            DeleteDataSource(data);
            continue;
        }
        {
            ScopedLock lock(&m_queueMutex);
            data->m_onWorkQueue = false;
        }
        m_dataLock.WriteUnlock();
        m_dataLock.ReadLock();
        data->Update(GetDecodedSizeLimit());
        m_dataLock.ReadUnlock();
    }
}

void TympEngineInternal::Resume()
{
    if (!m_driver)
        return;
    ScopedLock lock(&m_engineMutex);
    std::int32_t count = m_suspendCount.load(std::memory_order_relaxed);
    if (count >= 2) {
        m_suspendCount.store(count - 1, std::memory_order_release);
    } else if (count == 1) {
        m_driver->Resume();
        m_suspendCount.store(0, std::memory_order_release);
    }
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
    bool removed = TakeEmitter(emitter->GetId()) == emitter;
    if (removed)
        DeleteEmitter(emitter);
    m_emitterLock.WriteUnlock();
    return removed;
}

bool TympEngineInternal::DestroyDataSource(DataObj* data)
{
    if (!data)
        return false;
    m_dataLock.WriteLock();
    m_pendingDataLock.WriteLock();
    bool removed = m_dataSources.erase(data->GetId()) + m_pendingDataSources.erase(data->GetId()) > 0;
    if (removed)
        RaiseSerial(data->GetSlot());
    m_pendingDataLock.WriteUnlock();
    m_dataLock.WriteUnlock();
    if (removed)
        DeleteDataSource(data);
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
