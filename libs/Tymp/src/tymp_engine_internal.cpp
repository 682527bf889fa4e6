/*
 * Keeps an audio engine's registries of data sources and emitters and runs the two passes that
 * advance them. New objects get a handle at once but start in a pending map. UpdateSources admits
 * pending data sources and works off a queue of those to update or delete; UpdateEmitters admits
 * pending emitters, sends changed parameters to the driver, updates emitters and deletes finished
 * ones. Each data source lists the ids of its emitters, which are deleted before it. Handles carry
 * a slot and its serial, raised when the object goes. Where a main and a pending map are both
 * locked, the main lock comes first.
 */
#include "tymp_engine_internal.h"

#include "tymp_data_obj.h"
#include "tymp_data_source_io.h"
#include "tymp_decoder_native_cursor.h"
#include "tymp_driver_interface.h"
#include "tymp_driver_sdl.h"
#include "tymp_emitter_obj.h"
#include "tymp_file_system_interface.h"
#include "tymp_group_manager.h"
#include "tymp_minibus_system.h"
#include "tymp_native_subdecoder.h"
#include "tymp_new.h"
#include "tymp_priority_bank_manager.h"
#include "tymp_scoped_lock.h"
#include "tymp_stream_interface.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tymp {
// Handles are built with the address of this pointer instead of the engine's own address, so once
// the destructor has cleared it they read null here.
std::atomic<TympEngineInternal*> TympEngineInternal::s_tympEngineInternal{nullptr};

namespace {
// Finds an object by handle in a pending map, under that map's own lock,
// re-confirming the handle when found.
template <typename Obj>
Obj* FindPendingObject(const Handle& handle, const IdMap<Obj>& pending, RWLock& pendingLock,
                       const std::atomic<std::uint32_t>* serials)
{
    pendingLock.ReadLock();
    Obj* found = pending.Find(handle.GetId());
    pendingLock.ReadUnlock();
    if (!found)
        return nullptr;
    // The slot comes from the object itself, so the serial read here is the one that belongs to
    // it; both go back into the handle together.
    handle.SetUserData(serials[found->GetSlot()].load(std::memory_order_acquire), found->GetSlot());
    return found;
}

// Fills out with handles to the kept objects, main map first, and returns how many were written.
// The caller holds the locks of both maps for the whole call, and out must have room for maximum
// handles.
template <typename Obj, typename HandleType, typename Filter>
std::int32_t ListObjects(const IdMap<Obj>& main, const IdMap<Obj>& pending,
                         const std::atomic<std::uint32_t>* serials, HandleType* out, std::int32_t maximum,
                         Filter keep)
{
    std::int32_t written = 0;
    for (const auto* map : {&main, &pending}) {
        for (const auto& [id, object] : *map) {
            // Checked before each write, so a full array ends the walk at once. With maximum 2 and
            // three objects in the main map, the pending map is not looked at.
            if (written >= maximum)
                return written;
            if (!keep(object))
                continue;
            // The same slot indexes the serial table and goes into the handle, which ties the
            // handle to the slot's present serial.
            std::uint32_t slot = object->GetSlot();
            HandleType temporary(id, &TympEngineInternal::s_tympEngineInternal, object,
                                 serials[slot].load(std::memory_order_acquire), slot);
            out[written++] = temporary;
        }
    }
    return written;
}
}

// Creates the engine on first use. The mutex covers both the check and the creation, so two
// threads that arrive together cannot each find null and build an engine. The constructor
// publishes the pointer itself, which is why nothing is stored here.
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
    // Up to 128 emitters can be removed in one pass without the list having to grow.
    m_removalList.reserve(128);
    m_priorityBankManager = TympNew<PriorityBankManager>("TympEngineInternal");
    m_groupManager = TympNew<GroupManager>("TympEngineInternal");
    // Published last, after both managers are set up; the release store pairs with the acquire
    // load in GetTympEngineInternal.
    s_tympEngineInternal.store(this, std::memory_order_release);
}

TympEngineInternal::~TympEngineInternal()
{
    // Handles that outlive the engine must find no engine before anything is freed.
    TympEngineInternal* self = this;
    // The exchange clears the pointer only if it still names this engine, so another engine
    // published there would be left in place.
    s_tympEngineInternal.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    for (auto* map : {&m_dataSources, &m_pendingDataSources}) {
        for (auto& [id, data] : *map) {
            RaiseSerial(data->GetSlot());
            // DeleteDataSource takes emitters out of the emitter maps but does not touch the data
            // source maps, so this loop can go on; the map is cleared afterwards.
            DeleteDataSource(data);
        }
        map->clear();
    }
    // Every emitter belongs to a data source; what remains was never listed on one.
    for (auto* map : {&m_emitters, &m_pendingEmitters}) {
        for (auto& [id, emitter] : *map) {
            emitter->FreeBuffers();
            TympDelete(emitter);
        }
        map->clear();
    }
    m_dataQueue.clear();
    TympNativeSubDecoder::FreeMixingBuffer();
    // The managers and the driver go after the data sources, because DeleteEmitter gives bank
    // slots back to the one and driver sources back to the other.
    TympDelete(m_priorityBankManager);
    m_priorityBankManager = nullptr;
    TympDelete(m_groupManager);
    m_groupManager = nullptr;
    DestroyDriver(m_driver);
    m_driver = nullptr;
    FileSystemInterface::DestroyInstance();
    for (BusRoutingChange* change : m_routingQueue)
        TympDelete(change);
    m_routingQueue.clear();
}

// Frees the data source along with the decoder and stream it owns. Its emitters must be gone by
// now, since their cursors were made by this decoder and stream.
void TympEngineInternal::FreeDataSource(DataObj* data)
{
    TympDelete(data->m_decoder);
    TympDelete(data->m_stream);
    TympDelete(data);
}

// Takes over the driver and destroys the one before it. Setting the current driver again does
// nothing; without that check it would be destroyed and then kept.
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
    // Both factories are checked before the stream is made, so an unknown decoder type leaves no
    // stream to free.
    StreamFactory makeStream = GetStreamFactory(streamType);
    if (!makeStream || !GetDecoderFactory(decoderType))
        return DataHandle();
    return LoadFromStream(makeStream(streamParams), decoderType, decoderParams, group);
}

// Takes over the stream on every path: it ends up either in the new data source or deleted here. A
// null stream is accepted and gives an empty handle, which the two Convert methods rely on.
DataHandle TympEngineInternal::LoadFromStream(StreamInterface* stream, std::int32_t decoderType, void* decoderParams,
                                              std::int32_t group)
{
    // An invalid group falls back to group 0, so a bad group number does not make the load fail.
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
    // The track must be readable and have at least one channel; otherwise data stays null and the
    // block below frees both decoder and stream. The data source starts as loaded, so it is not
    // put on the work queue.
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
    // Loads in the background: the stream and decoder are made here, but the track is not read.
    // The data source is listed as waiting and the source pass picks it up from the queue.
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
    // The format is a default one because nothing has been read yet. CreateEmitterOn therefore
    // puts off initialising a driver source while the data source is not ready.
    DataObj* data = TympNew<DataObj>("LoadDataSourceAsync", NextDataId(), NextSlot(), group, TrackParams(), stream,
                                     decoder, DataObj::kWaiting, loadingFlags);
    if (!data) {
        TympDelete(decoder);
        TympDelete(stream);
        return DataHandle();
    }
    DataHandle handle = AddDataSource(data, true);
    // Queued after it is listed and has a handle, since the source pass may run on another thread
    // as soon as the entry is there.
    QueueDataSource(data);
    return handle;
}

DataHandle TympEngineInternal::LoadDataSource(const DataSourceInfo& info)
{
    // Bit 0x10000 selects the background load, and the low 16 bits are passed on as its own
    // loading flags. For example, 0x10002 loads in the background with flags 2.
    std::uint32_t flags = info.loadingFlags;
    DataHandle handle;
    if (flags & 0x10000u) {
        handle = LoadDataSourceAsync(info.streamType, info.streamParams, info.decoderType, info.decoderParams,
                                     info.group, std::int32_t(flags & 0xFFFFu));
    } else {
        // For a direct load, bit 0 asks for a copy in memory and is tested first; decoding to raw
        // needs the flags to be exactly 2. So 3 gives the memory copy, 2 the raw form and 4 no
        // conversion. If a conversion fails, the result is an empty handle.
        handle = LoadDataSource(info.streamType, info.streamParams, info.decoderType, info.decoderParams, info.group);
        // The converted data source replaces the loaded one, whose handle goes.
        if (flags & 1u)
            handle = ConvertToRamBufferSource(handle);
        else if (flags == 2u)
            handle = ConvertToRawSource(handle);
    }
    // Looked up through the handle again, because after a failed load or conversion there is no
    // data source to give the index to.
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
    // Needs a fully loaded source, as a source still loading may have its stream and decoder
    // replaced. The whole stream is read into one block, still encoded.
    if (data && data->GetLoadState() == DataObj::kLoaded && data->m_stream && data->m_decoder &&
        ReadStreamToMemory(data->m_stream, "ConvertToRamBufferSource", &image)) {
        MemoryBufferParams params{image.bytes, image.size, false, true};
        // If no stream can be made, the block has no other owner and is freed here. The null
        // stream then goes to LoadFromStream, which returns an empty handle.
        StreamInterface* stream = StreamMemoryBufferFactory(&params);
        if (!stream)
            TympFree(image.bytes);
        // The new source goes into the pending map, which has its own lock, so it can be added
        // while the data lock is held for reading. It keeps the old source's group, decoder type
        // and decoder parameters.
        converted = LoadFromStream(stream, data->m_decoder->GetDecoderType(), data->m_decoder->GetDecoderParams(),
                                   data->GetGroup());
    }
    m_dataLock.ReadUnlock();
    return converted;
}

// Works like ConvertToRamBufferSource, but stores the decoded samples and reads them back with the
// raw decoder, whose parameters are the format found while decoding.
DataHandle TympEngineInternal::ConvertToRawSource(const DataHandle& handle)
{
    m_dataLock.ReadLock();
    DataHandle converted;
    DataObj* data = FindDataSource(handle);
    MemoryImage image;
    // GetDecodedSizeLimit bounds the decoded size. If decoding fails, no block is taken over and
    // the converted handle stays empty.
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

// Deletes nothing itself. The source is marked and queued, and UpdateSources deletes it once
// CanBeDeleted agrees.
void TympEngineInternal::ReleaseDataSource(const DataHandle& handle)
{
    m_dataLock.ReadLock();
    if (DataObj* data = FindDataSource(handle)) {
        data->MarkReleased();
        QueueDataSource(data);
    }
    m_dataLock.ReadUnlock();
}

// Runs fn on the data sources of both maps with both locks held for reading. So fn must not add or
// destroy data sources, which needs one of these locks for writing; queueing one is fine, as the
// queue has its own mutex.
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

// Deletes the data source together with its emitters. Apart from the destructor, callers have
// already taken it out of the maps and raised its serial, so that no new lookup finds it while it
// is taken apart.
void TympEngineInternal::DeleteDataSource(DataObj* data)
{
    if (!data)
        return;
    m_emitterLock.WriteLock();
    std::uint64_t id = 0;
    // Works from the end of the id list until it is empty. DeleteEmitter normally removes the id
    // through the emitter's data source, and the check below covers the case where it did not;
    // without it the same id would come back and the loop would not end.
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

// Takes an emitter out of whichever map holds it and hands it to the caller, or returns null if
// neither does. The caller must hold the emitter lock for writing; the pending lock is taken here.
EmitterObj* TympEngineInternal::TakeEmitter(std::uint64_t id)
{
    if (EmitterObj* emitter = m_emitters.Find(id)) {
        m_emitters.erase(id);
        return emitter;
    }
    m_pendingEmitterLock.WriteLock();
    EmitterObj* emitter = m_pendingEmitters.Find(id);
    if (emitter)
        m_pendingEmitters.erase(id);
    m_pendingEmitterLock.WriteUnlock();
    return emitter;
}

// Frees an emitter that is already out of the maps, or about to leave them, with the emitter lock
// held for writing. A null emitter is ignored, so the result of TakeEmitter can be passed straight
// in.
void TympEngineInternal::DeleteEmitter(EmitterObj* emitter)
{
    if (!emitter)
        return;
    // From here on, the serial in handles made earlier no longer matches that of the slot.
    RaiseSerial(emitter->GetSlot());
    // The bank must drop its entry before the emitter is freed, or it would keep a dangling
    // pointer.
    if (emitter->IsInBank() && m_priorityBankManager)
        m_priorityBankManager->ReleaseSlot(emitter->GetPriorityBank(), emitter);
    if (emitter->GetDriverSource() && m_driver)
        m_driver->DestroyDriverSource(emitter->GetDriverSource());
    emitter->FreeBuffers();
    m_dataLock.ReadLock();
    // The cursors belong to the data source's decoder and stream, so they are released while the
    // data source still exists.
    if (DataObj* data = emitter->GetDataSource()) {
        emitter->ReleaseCursors();
        data->RemoveEmitterId(emitter->GetId());
        // The source pass reconsiders a data source that lost an emitter.
        QueueDataSource(data);
    }
    m_dataLock.ReadUnlock();
    TympDelete(emitter);
}

// Both locks are held for writing through the whole move, so a lookup cannot come in between the
// maps and miss a source.
void TympEngineInternal::AdmitPendingDataSources()
{
    m_dataLock.WriteLock();
    m_pendingDataLock.WriteLock();
    for (auto& [id, data] : m_pendingDataSources)
        m_dataSources.Set(id, data);
    m_pendingDataSources.clear();
    m_pendingDataLock.WriteUnlock();
    m_dataLock.WriteUnlock();
}

// Does nothing while the engine is suspended; queued work and pending sources wait until Resume
// brings the count to 0.
void TympEngineInternal::UpdateSources()
{
    if (m_suspendCount.load(std::memory_order_acquire) > 0)
        return;
    AdmitPendingDataSources();
    // The length is taken once up front. Update or a deletion may queue sources again, and a loop
    // that ran until the queue was empty might then not end.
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
            // Popped without clearing m_onWorkQueue, unlike in DequeueDataSource. While the flag
            // is set, QueueDataSource ignores the source, so deleting its emitters below does not
            // put it back on the queue.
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
            // A source added after the admission above is still in the pending map, so that one is
            // tried when the main map has no entry.
            if (m_dataSources.erase(data->GetId()) == 0) {
                m_pendingDataLock.WriteLock();
                m_pendingDataSources.erase(data->GetId());
                m_pendingDataLock.WriteUnlock();
            }
            // Raised while the write lock is still held, so that leaving the map and the change of
            // serial appear as one step to anyone who takes the lock.
            RaiseSerial(data->GetSlot());
            // Let go before the deletion, because DeleteDataSource goes through DeleteEmitter,
            // which takes this lock for reading.
            m_dataLock.WriteUnlock();
            DeleteDataSource(data);
            continue;
        }
        {
            // Cleared before Update, so a request that arrives while the update runs queues the
            // source again for the next pass and is not lost.
            ScopedLock lock(&m_queueMutex);
            data->m_onWorkQueue = false;
        }
        m_dataLock.WriteUnlock();
        // Update runs under the read lock: other threads can still look up sources during a long
        // update, while removal from the main map has to wait.
        m_dataLock.ReadLock();
        data->Update(GetDecodedSizeLimit());
        m_dataLock.ReadUnlock();
    }
}

// Undoes one suspension. With a count of 3 it only goes down to 2; the driver is started again
// when the last one is undone, and a count of 0 is left alone.
void TympEngineInternal::Resume()
{
    if (!m_driver)
        return;
    ScopedLock lock(&m_engineMutex);
    std::int32_t count = m_suspendCount.load(std::memory_order_relaxed);
    if (count >= 2) {
        m_suspendCount.store(count - 1, std::memory_order_release);
    } else if (count == 1) {
        // Emitters marked to be killed on resume are stopped before the driver runs again. The
        // count drops to 0 last, so the source pass, which reads it without the engine mutex,
        // starts after the driver has resumed.
        StopKillOnResumeEmitters();
        m_driver->Resume();
        m_suspendCount.store(0, std::memory_order_release);
    }
}

namespace {
// Returns the index of the new entry, which is the type number used later to look the factory up.
// The numbers therefore follow the order of registration: the first is 0, the next is 1. A full
// table gives -1 and stays unchanged.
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

// A type number outside the registered range, including the -1 from a failed registration, gives a
// null factory.
StreamFactory TympEngineInternal::GetStreamFactory(std::int32_t type) const
{
    return type >= 0 && type < m_streamFactoryCount ? m_streamFactories[type] : nullptr;
}

DecoderFactory TympEngineInternal::GetDecoderFactory(std::int32_t type) const
{
    return type >= 0 && type < m_decoderFactoryCount ? m_decoderFactories[type] : nullptr;
}

EmitterObj* TympEngineInternal::FindPendingEmitter(const Handle& handle)
{
    return FindPendingObject(handle, m_pendingEmitters, m_pendingEmitterLock, m_slotSerials);
}

DataObj* TympEngineInternal::FindPendingDataSource(const Handle& handle)
{
    return FindPendingObject(handle, m_pendingDataSources, m_pendingDataLock, m_slotSerials);
}

// Hands out slots in turn and starts again at 0 after the last one. The mask works because
// kSlotCount is a power of two: with 8 slots, 7 + 1 = 8 and 8 & 7 = 0.
std::uint32_t TympEngineInternal::NextSlot()
{
    std::uint32_t slot = m_nextSlot.load(std::memory_order_relaxed);
    // If another thread took the slot first, the exchange loads the new value into slot and tries
    // again, so two callers do not get the same step.
    while (!m_nextSlot.compare_exchange_weak(slot, (slot + 1) & (kSlotCount - 1), std::memory_order_relaxed)) {
    }
    return slot;
}

std::uint32_t TympEngineInternal::GetSlotSerial(std::uint32_t slot) const
{
    return slot < kSlotCount ? m_slotSerials[slot].load(std::memory_order_acquire) : 0;
}

// Each raise marks the end of one object in the slot. A slot used again later starts from the
// higher serial, so handles to its former object do not match the new one.
void TympEngineInternal::RaiseSerial(std::uint32_t slot)
{
    if (slot < kSlotCount)
        m_slotSerials[slot].fetch_add(1, std::memory_order_release);
}

std::int32_t TympEngineInternal::GetAllEmitters(EmitterHandle* out, std::int32_t maximum)
{
    // A null array or a maximum of zero or less writes nothing and returns 0.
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

// Fills four numbers: data sources in both maps, emitters in the main map, how many of those are
// playing, and a fixed -1. Emitters still waiting in the pending map are not counted. The two
// halves are read under different locks, so they may be from slightly different moments.
void TympEngineInternal::GetDebugInfo(std::int32_t info[4])
{
    m_dataLock.ReadLock();
    m_pendingDataLock.ReadLock();
    info[0] = static_cast<std::int32_t>(m_dataSources.size() + m_pendingDataSources.size());
    m_pendingDataLock.ReadUnlock();
    m_dataLock.ReadUnlock();
    std::int32_t playing = 0;
    m_emitterLock.ReadLock();
    info[1] = static_cast<std::int32_t>(m_emitters.size());
    for (auto& [id, emitter] : m_emitters)
        if (emitter->IsPlaying())
            ++playing;
    m_emitterLock.ReadUnlock();
    info[2] = playing;
    info[3] = -1;
}

void TympEngineInternal::PrintDebugInfo()
{
    if (!m_driver)
        return;
    m_driver->PrintDebug();
    m_emitterLock.ReadLock();
    for (auto& [id, emitter] : m_emitters)
        if (DriverSourceInterface* source = emitter->GetDriverSource())
            source->PrintDebug();
    m_emitterLock.ReadUnlock();
}

DataHandle TympEngineInternal::GetDataSource(const EmitterHandle& handle)
{
    DataHandle result;
    // DeleteDataSource needs this lock for writing before it frees a source that has emitters, so
    // the emitter and the source it names stay in place while the handle is built.
    m_emitterLock.ReadLock();
    EmitterObj* emitter = FindEmitter(handle);
    DataObj* data = emitter ? emitter->GetDataSource() : nullptr;
    if (data) {
        std::uint32_t slot = data->GetSlot();
        DataHandle found(data->GetId(), &s_tympEngineInternal, data, m_slotSerials[slot].load(std::memory_order_acquire),
                         slot);
        result = found;
    }
    m_emitterLock.ReadUnlock();
    return result;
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
    // Held until the listing is done, because the filter compares each emitter's data source with
    // this pointer.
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
    // The handle counts on the emitter before the passes can see it: a
    // listed emitter without handles may be deleted by the next pass.
    std::uint32_t slot = emitter->GetSlot();
    EmitterHandle handle(emitter->GetId(), &s_tympEngineInternal, emitter, GetSlotSerial(slot), slot);
    // The flag picks the map and its lock together. Loads and CreateEmitterOn pass true, so their
    // objects wait in the pending map until the next pass admits them.
    RWLock& lock = pending ? m_pendingEmitterLock : m_emitterLock;
    lock.WriteLock();
    (pending ? m_pendingEmitters : m_emitters).Set(emitter->GetId(), emitter);
    lock.WriteUnlock();
    return handle;
}

DataHandle TympEngineInternal::AddDataSource(DataObj* data, bool pending)
{
    if (!data)
        return DataHandle();
    // Counted before it is listed, as for emitters.
    std::uint32_t slot = data->GetSlot();
    // Building the handle reads the object and the serial of its slot, so it happens before the
    // object is visible to other threads.
    DataHandle handle(data->GetId(), &s_tympEngineInternal, data, GetSlotSerial(slot), slot);
    RWLock& lock = pending ? m_pendingDataLock : m_dataLock;
    lock.WriteLock();
    (pending ? m_pendingDataSources : m_dataSources).Set(data->GetId(), data);
    lock.WriteUnlock();
    return handle;
}

bool TympEngineInternal::DestroyEmitter(EmitterObj* emitter)
{
    if (!emitter)
        return false;
    // Held over both calls, as TakeEmitter and DeleteEmitter expect. The result is true only if
    // the registered emitter was this one.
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
    // Added with + instead of ||, so both maps are searched even if the first one had the source.
    bool removed = m_dataSources.erase(data->GetId()) + m_pendingDataSources.erase(data->GetId()) > 0;
    if (removed)
        RaiseSerial(data->GetSlot());
    m_pendingDataLock.WriteUnlock();
    m_dataLock.WriteUnlock();
    // Done after both locks are released, because deleting the emitters takes the data lock again
    // for reading.
    if (removed)
        DeleteDataSource(data);
    return removed;
}

// Puts a source on the queue at most once: the flag and the queue change together under the queue
// mutex. Nothing else is locked while that mutex is held, so this can be called with the data and
// emitter locks held.
void TympEngineInternal::QueueDataSource(DataObj* data)
{
    ScopedLock lock(&m_queueMutex);
    if (!data || data->m_onWorkQueue)
        return;
    data->m_onWorkQueue = true;
    m_dataQueue.push_back(data);
}

// Removes and returns the oldest entry, or null if there is none. The flag is cleared at once, so
// the source can be queued again straight away.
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
    // The flag check above spares most calls this search through the whole queue.
    m_dataQueue.erase(std::remove(m_dataQueue.begin(), m_dataQueue.end(), data), m_dataQueue.end());
    data->m_onWorkQueue = false;
}

namespace {
// Parameters 2 and 3 are integers and 4 to 6 are the listener's position, velocity and
// orientation, which leaves 0, 1 and 7 to 24 as single floats.
bool IsFloatParameter(std::int32_t index)
{
    return index == 0 || index == 1 || (index >= 7 && index <= 24);
}

// Valid only for an index that IsFloatParameter accepts. The tweak values start at index 7, so 7
// gives tweak[0] and 24 gives tweak[17].
float* FloatParameter(GlobalParameters& block, std::int32_t index)
{
    if (index == 0)
        return &block.dopplerFactor;
    if (index == 1)
        return &block.speedOfSound;
    return &block.tweak[index - 7];
}

// Each target may be null, so a caller can ask for just one coordinate.
void Copy3(float* x, float* y, float* z, const float* from)
{
    if (x)
        *x = from[0];
    if (y)
        *y = from[1];
    if (z)
        *z = from[2];
}
}

void TympEngineInternal::GetGlobalParameterInt(std::int32_t index, std::int32_t* value)
{
    ScopedLock lock(&m_engineMutex);
    if (index == 2 && value)
        *value = m_globalParameters.distanceModel;
}

// Stores the value and marks it as changed; the driver gets it in the next UpdateEmitters. The
// distance model is also copied to an atomic that GetListenerForDistance reads without the mutex.
void TympEngineInternal::SetGlobalParameterInt(std::int32_t index, std::int32_t value)
{
    ScopedLock lock(&m_engineMutex);
    if (index == 2) {
        m_globalParameters.distanceModel = value;
        m_distanceModel.store(value, std::memory_order_relaxed);
    } else if (index == 3) {
        m_globalParameters.enable3dSimulation = value;
    } else {
        // Returning here keeps other indices away from the flag array below, which has entries for
        // 0 to 24.
        return;
    }
    m_parameterDirty[index] = true;
}

void TympEngineInternal::GetGlobalParameterFloat(std::int32_t index, float* value)
{
    ScopedLock lock(&m_engineMutex);
    if (IsFloatParameter(index) && value)
        *value = *FloatParameter(m_globalParameters, index);
}

void TympEngineInternal::SetGlobalParameterFloat(std::int32_t index, float value)
{
    ScopedLock lock(&m_engineMutex);
    // An index that does not name a float is ignored, which also keeps both array accesses below
    // within range.
    if (!IsFloatParameter(index))
        return;
    *FloatParameter(m_globalParameters, index) = value;
    m_parameterDirty[index] = true;
}

void TympEngineInternal::GetGlobalParameters(GlobalParameters* parameters)
{
    ScopedLock lock(&m_engineMutex);
    if (parameters)
        *parameters = m_globalParameters;
}

void TympEngineInternal::SetGlobalParameters(const GlobalParameters& parameters)
{
    ScopedLock lock(&m_engineMutex);
    m_globalParameters = parameters;
    // Kept in step with the block here as well, or distance checks would go on using the former
    // model.
    m_distanceModel.store(parameters.distanceModel, std::memory_order_relaxed);
    // Marks 0 to 3 and 7 to 24 as changed. 4 to 6 keep the flags they had, since the listener
    // values are not part of this block.
    for (std::int32_t i = 0; i < 25; ++i)
        m_parameterDirty[i] = m_parameterDirty[i] || i < 4 || i > 6;
}

void TympEngineInternal::GetListenerPosition(float* x, float* y, float* z)
{
    ScopedLock lock(&m_engineMutex);
    Copy3(x, y, z, m_listenerPosition);
}

void TympEngineInternal::GetListenerVelocity(float* x, float* y, float* z)
{
    ScopedLock lock(&m_engineMutex);
    Copy3(x, y, z, m_listenerVelocity);
}

void TympEngineInternal::GetListenerOrientation(float* atX, float* atY, float* atZ, float* upX, float* upY,
                                                float* upZ)
{
    ScopedLock lock(&m_engineMutex);
    Copy3(atX, atY, atZ, m_listenerOrientation);
    // The six floats hold the at vector first and the up vector from element 3.
    Copy3(upX, upY, upZ, m_listenerOrientation + 3);
}

void TympEngineInternal::SetListenerPosition(float x, float y, float z)
{
    ScopedLock lock(&m_engineMutex);
    m_listenerPosition[0] = x;
    m_listenerPosition[1] = y;
    m_listenerPosition[2] = z;
    // A second copy in atomics, so that GetListenerForDistance can read the position without
    // waiting for the engine mutex.
    for (int i = 0; i < 3; ++i)
        m_distanceListener[i].store(m_listenerPosition[i], std::memory_order_relaxed);
    m_parameterDirty[4] = true;
}

void TympEngineInternal::SetListenerVelocity(float x, float y, float z)
{
    ScopedLock lock(&m_engineMutex);
    m_listenerVelocity[0] = x;
    m_listenerVelocity[1] = y;
    m_listenerVelocity[2] = z;
    m_parameterDirty[5] = true;
}

void TympEngineInternal::SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    ScopedLock lock(&m_engineMutex);
    const float values[6] = {atX, atY, atZ, upX, upY, upZ};
    std::memcpy(m_listenerOrientation, values, sizeof(values));
    m_parameterDirty[6] = true;
}

// Returns the distance model and fills in the listener position without taking the engine mutex,
// from the atomics the setters keep up to date.
std::int32_t TympEngineInternal::GetListenerForDistance(float position[3]) const
{
    for (int i = 0; i < 3; ++i)
        position[i] = m_distanceListener[i].load(std::memory_order_relaxed);
    return m_distanceModel.load(std::memory_order_relaxed);
}

// Sends the changed parameters to the driver and clears their flags. UpdateEmitters calls it with
// the engine mutex held. Without a driver the flags stay set, so the values are sent once there is
// one.
void TympEngineInternal::ApplyGlobalParameters()
{
    if (!m_driver)
        return;
    for (std::int32_t index = 0; index < 25; ++index) {
        if (!m_parameterDirty[index])
            continue;
        float word = 0.0f;
        const float* value = &word;
        if (index == 2 || index == 3) {
            // The driver takes a float pointer for every parameter, so an integer travels as its
            // bit pattern. It is copied with memcpy because a cast would change the bits: 1 as a
            // float is stored as 0x3F800000.
            std::int32_t integer = index == 2 ? m_globalParameters.distanceModel : m_globalParameters.enable3dSimulation;
            std::memcpy(&word, &integer, sizeof(word));
        } else if (index == 4) {
            value = m_listenerPosition;
        } else if (index == 5) {
            value = m_listenerVelocity;
        } else if (index == 6) {
            value = m_listenerOrientation;
        } else {
            word = *FloatParameter(m_globalParameters, index);
        }
        m_driver->SetGlobalParameter(index, value);
        m_parameterDirty[index] = false;
    }
}

// Only queues the change; the next UpdateEmitters hands it to the driver. A missing name, or names
// that cannot be stored, drops the request without an error.
void TympEngineInternal::SetRoutingVolume(const char* busName, const char* routedTo, std::int32_t kind,
                                          float dryVolume, float wetVolume, float fadeTime)
{
    ScopedLock lock(&m_engineMutex);
    if (!busName || !routedTo)
        return;
    BusRoutingChange* change = TympNew<BusRoutingChange>("SetRoutingVolume");
    if (!change)
        return;
    if (!change->SetNames(busName, routedTo)) {
        TympDelete(change);
        return;
    }
    change->kind = kind;
    change->dryVolume = dryVolume;
    change->wetVolume = wetVolume;
    change->fadeTime = fadeTime;
    m_routingQueue.push_back(change);
}

void TympEngineInternal::ApplyRoutingChanges()
{
    // Oldest first, so that the game's latest change to a bus is the one in effect.
    while (!m_routingQueue.empty()) {
        BusRoutingChange* change = m_routingQueue.front();
        m_routingQueue.pop_front();
        // Without a driver the change is still taken off the queue and freed, so it is not applied
        // later. The caller holds the engine mutex, which also guards SetRoutingVolume's
        // additions.
        if (m_driver)
            m_driver->ApplyBusRoutingChange(0, change);
        TympDelete(change);
    }
}

EmitterHandle TympEngineInternal::CreateEmitter(const DataHandle& data, const EmitterParams& params)
{
    return CreateEmitterOn(data, &params, 0, nullptr, false);
}

EmitterHandle TympEngineInternal::CreateEmitter(const DataHandle& data, std::int32_t priority,
                                                const DriverSourceParam* param)
{
    return CreateEmitterOn(data, nullptr, priority, param, false);
}

EmitterHandle TympEngineInternal::CreateEmitterAsync(const DataHandle& data, const EmitterParams& params)
{
    return CreateEmitterOn(data, &params, 0, nullptr, true);
}

EmitterHandle TympEngineInternal::CreateEmitterAsync(const DataHandle& data, std::int32_t priority,
                                                     const DriverSourceParam* param)
{
    return CreateEmitterOn(data, nullptr, priority, param, true);
}

// Makes the driver source and the emitter for all four public variants. A direct call needs a
// loaded source and gets its cursors here; a deferred one may be made on a source that is still
// loading and gets them later. Every failure undoes what was made so far, releases the data lock
// and returns an empty handle.
EmitterHandle TympEngineInternal::CreateEmitterOn(const DataHandle& handle, const EmitterParams* params,
                                                  std::int32_t priority, const DriverSourceParam* param,
                                                  bool deferred)
{
    DriverSourceParam sourceParam;
    // With full params, their own driver settings count and param is not looked at. With neither,
    // sourceParam keeps its defaults.
    const DriverSourceParam* given = params ? &params->driverSourceParam : param;
    if (given) {
        sourceParam.bufferCount = given->bufferCount;
        sourceParam.bufferDurationMs = given->bufferDurationMs;
    }
    // The data lock is held from the lookup to the recording of the emitter id,
    // so the data source cannot go while the emitter is made.
    m_dataLock.ReadLock();
    DataObj* data = FindDataSource(handle);
    bool loaded = data && data->IsDataSourceReady();
    // A loading data source's stream and decoder may still be replaced by its
    // background load: they are looked at only once it is loaded.
    if (!data || (!deferred && !loaded) || (loaded && (!data->m_stream || !data->m_decoder))) {
        m_dataLock.ReadUnlock();
        return EmitterHandle();
    }
    StreamCursorInterface* streamCursor = nullptr;
    DecoderCursorInterface* cursor = nullptr;
    TrackParams format = data->GetFormat();
    // Undoes the cursors in reverse order: the decoder cursor was built on the stream cursor, so
    // it goes first. Either may still be null.
    auto giveBack = [&]() {
        if (cursor)
            data->m_decoder->DestroyCursor(cursor);
        if (streamCursor)
            data->m_stream->DestroyCursor(streamCursor);
    };
    if (!deferred) {
        streamCursor = data->m_stream->CreateNewCursor();
        cursor = streamCursor ? data->m_decoder->CreateNewCursor(streamCursor) : nullptr;
        if (!cursor) {
            giveBack();
            m_dataLock.ReadUnlock();
            return EmitterHandle();
        }
        // The cursor's own format replaces the one recorded in the data source, and the driver
        // source is set up with it.
        format = cursor->GetTrackParams();
    }
    // The format can be trusted to exist for a direct call or a loaded source. For a deferred call
    // on a source still loading, the channel check and Init are both put off, and
    // SetSourceNeedsInit records that Init is still due.
    bool initNow = !deferred || loaded || !m_driver;
    if (!m_driver || (initNow && format.channels < 1)) {
        giveBack();
        m_dataLock.ReadUnlock();
        return EmitterHandle();
    }
    DriverSourceInterface* source = m_driver->CreateDriverSource();
    if (!source) {
        giveBack();
        m_dataLock.ReadUnlock();
        return EmitterHandle();
    }
    if (initNow)
        source->Init(&format, &sourceParam);
    auto* emitter = TympNew<EmitterObj>(deferred ? "CreateEmitterAsync" : "CreateEmitter", NextEmitterId(), NextSlot(),
                                        data, source, &sourceParam, this);
    // Without an emitter the driver source has no owner, so it is destroyed here along with the
    // cursors.
    if (!emitter) {
        giveBack();
        m_driver->DestroyDriverSource(source);
        m_dataLock.ReadUnlock();
        return EmitterHandle();
    }
    // Full params bring their own priority and bank; otherwise the given priority is used with the
    // bank of the data source.
    if (params)
        emitter->ApplyEmitterParams(*params);
    else
        emitter->SetPriorityAndBank(priority, data->GetPriorityBank());
    // A group of -1 in the params stands for the group of the data source.
    if (deferred || !params || params->group == -1)
        emitter->SetEmitterGroup(data->GetGroup());
    if (deferred) {
        emitter->SetNeedsLoad(format);
        if (!initNow)
            emitter->SetSourceNeedsInit();
    } else {
        // The emitter takes the cursor over here; DeleteEmitter has it released later, so giveBack
        // is not called after this point.
        emitter->SetUpNow(cursor, data->m_decoder->GetDecoderType());
    }
    // Recorded while the data lock is held. DeleteDataSource finds the emitters it has to delete
    // through this list.
    data->AddEmitterId(emitter->GetId());
    m_dataLock.ReadUnlock();
    return AddEmitter(emitter, true);
}

// Starts or restarts an emitter if its priority bank grants a slot. Without a bank manager nothing
// is played.
void TympEngineInternal::PlayEmitter(EmitterObj* emitter, bool loop, float fadeIn)
{
    if (!emitter)
        return;
    // An old slot is given back first, so an emitter played twice does not hold two.
    if (emitter->IsInBank() && m_priorityBankManager) {
        m_priorityBankManager->ReleaseSlot(emitter->GetPriorityBank(), emitter);
        emitter->SetInBank(false);
    }
    if (!m_priorityBankManager)
        return;
    // A refused emitter is stopped at once without a fade, so one that was already playing falls
    // silent as well.
    if (!m_priorityBankManager->RequestSlot(emitter->GetPriorityBank(), emitter)) {
        emitter->SetInBank(false);
        emitter->Stop(0.0f);
        return;
    }
    // Marked before Play, while IsPlaying still tells about the earlier playback.
    if (emitter->IsPlaying())
        emitter->SetRestart();
    emitter->Play(fadeIn);
    emitter->SetLoop(loop);
    emitter->SetInBank(true);
}

// Gives the bank slot back right away, even when a fade is still to run, so another emitter can
// claim it during the fade.
void TympEngineInternal::StopEmitter(EmitterObj* emitter, float fade)
{
    if (!emitter)
        return;
    if (emitter->IsInBank() && m_priorityBankManager) {
        m_priorityBankManager->ReleaseSlot(emitter->GetPriorityBank(), emitter);
        emitter->SetInBank(false);
    }
    emitter->Stop(fade);
}

void TympEngineInternal::SetPriorityBank(const EmitterHandle& handle, std::int32_t bank)
{
    m_emitterLock.ReadLock();
    EmitterObj* emitter = FindEmitter(handle);
    if (emitter && m_priorityBankManager) {
        if (emitter->IsInBank()) {
            // The slot is returned under the old bank, so this has to come before SetPriorityBank
            // changes the number.
            m_priorityBankManager->ReleaseSlot(emitter->GetPriorityBank(), emitter);
            emitter->SetPriorityBank(bank);
            // The new bank may refuse the emitter; it then counts as outside any bank, and a later
            // play asks for a slot again.
            emitter->SetInBank(m_priorityBankManager->RequestSlot(bank, emitter));
        } else {
            emitter->SetPriorityBank(bank);
        }
    }
    m_emitterLock.ReadUnlock();
}

void TympEngineInternal::SetInteractiveMusicState(const EmitterHandle& handle, const char* name)
{
    if (!name)
        return;
    m_emitterLock.ReadLock();
    EmitterObj* emitter = FindEmitter(handle);
    // Only emitters with decoder type 4 whose cursor is a native one have music states. The cast
    // gives null for another cursor or for none yet, and the call then has no effect.
    if (emitter && emitter->GetDecoderType() == 4) {
        if (auto* cursor = dynamic_cast<DecoderNativeCursor*>(emitter->GetCursor())) {
            // The current state must allow the move. The name is passed both to the cursor and to
            // the emitter, and a move that is not allowed changes neither.
            if (cursor->IsTransitionAllowed(name)) {
                cursor->SetInteractiveMusicState(name);
                emitter->RequestMusicState(name);
            }
        }
    }
    m_emitterLock.ReadUnlock();
}

// Runs fn on the emitters of both maps under both read locks, so new emitters are reached before
// their first update. fn must not create or destroy emitters, because that needs one of these
// locks for writing.
template <typename Fn>
void TympEngineInternal::ForEachEmitter(Fn fn)
{
    m_emitterLock.ReadLock();
    m_pendingEmitterLock.ReadLock();
    for (auto* map : {&m_emitters, &m_pendingEmitters})
        for (auto& [id, emitter] : *map)
            fn(emitter);
    m_pendingEmitterLock.ReadUnlock();
    m_emitterLock.ReadUnlock();
}

// The group manager decides membership from the emitter's group and the one asked for. Without a
// manager no emitter is visited.
template <typename Fn>
void TympEngineInternal::ForEachInGroup(std::int32_t group, Fn fn)
{
    if (!m_groupManager)
        return;
    ForEachEmitter([&](EmitterObj* emitter) {
        if (m_groupManager->IsInGroup(emitter->GetEmitterGroup(), group))
            fn(emitter);
    });
}

void TympEngineInternal::PlayGroup(std::int32_t group)
{
    // Each emitter keeps its own loop setting and uses its own fade; the overload below gives all
    // of them the same fade. Both go through PlayEmitter, so the banks may refuse some members of
    // the group.
    ForEachInGroup(group, [this](EmitterObj* e) { PlayEmitter(e, e->GetLoop(), e->GetFadeOnPlay()); });
}

void TympEngineInternal::PlayGroup(std::int32_t group, float fade)
{
    ForEachInGroup(group, [this, fade](EmitterObj* e) { PlayEmitter(e, e->GetLoop(), fade); });
}

void TympEngineInternal::PauseGroup(std::int32_t group)
{
    // Goes to the emitter directly and not through StopEmitter, so no bank slot is given back here
    // for a paused emitter.
    ForEachInGroup(group, [](EmitterObj* e) { e->Pause(e->GetFadeOnStop()); });
}

void TympEngineInternal::PauseGroup(std::int32_t group, float fade)
{
    ForEachInGroup(group, [fade](EmitterObj* e) { e->Pause(fade); });
}

void TympEngineInternal::ResumeGroup(std::int32_t group)
{
    ForEachInGroup(group, [](EmitterObj* e) { e->Resume(e->GetFadeOnStop()); });
}

void TympEngineInternal::ResumeGroup(std::int32_t group, float fade)
{
    ForEachInGroup(group, [fade](EmitterObj* e) { e->Resume(fade); });
}

void TympEngineInternal::StopGroup(std::int32_t group)
{
    // StopEmitter is used so that the bank slots of the whole group become free.
    ForEachInGroup(group, [this](EmitterObj* e) { StopEmitter(e, e->GetFadeOnStop()); });
}

void TympEngineInternal::StopGroup(std::int32_t group, float fade)
{
    ForEachInGroup(group, [this, fade](EmitterObj* e) { StopEmitter(e, fade); });
}

void TympEngineInternal::StopKillOnResumeEmitters()
{
    ForEachEmitter([this](EmitterObj* e) {
        if (e->GetKillOnResume())
            StopEmitter(e, 0.0f);
    });
}

// Runs one step of dt seconds in stages: parameters, driver and groups under the engine mutex,
// then admission, update and removal of emitters under the emitter lock, which is taken for
// writing only where the map changes.
void TympEngineInternal::UpdateEmitters(float dt)
{
    {
        ScopedLock lock(&m_engineMutex);
        // Leaves before anything else, so while the engine is suspended changed parameters,
        // routing changes and pending emitters all wait.
        if (m_suspendCount.load(std::memory_order_relaxed) > 0)
            return;
        // Limits the step to 0 to 0.1 seconds, so a long stall does not make fades jump: 0.5
        // becomes 0.1 and -1 becomes 0. Written as a negated comparison so that NaN, which fails
        // every comparison, also becomes 0.1.
        if (!(dt <= 0.1f))
            dt = 0.1f;
        if (dt < 0.0f)
            dt = 0.0f;
        // Both run before the driver's Update, so that the same step already uses the new values.
        ApplyGlobalParameters();
        ApplyRoutingChanges();
        if (m_driver)
            m_driver->Update(dt);
        if (m_groupManager)
            m_groupManager->Update(dt);
    }

    // Both write locks cover the move, so an emitter can be found in one map or the other at all
    // times.
    m_emitterLock.WriteLock();
    m_pendingEmitterLock.WriteLock();
    for (auto& [id, emitter] : m_pendingEmitters)
        m_emitters.Set(id, emitter);
    m_pendingEmitters.clear();
    m_pendingEmitterLock.WriteUnlock();
    m_emitterLock.WriteUnlock();

    m_emitterLock.ReadLock();
    for (auto& [id, emitter] : m_emitters) {
        // The group manager was updated above, so the gain belongs to this step and is set before
        // the emitter uses it.
        if (m_groupManager)
            emitter->SetGroupGain(m_groupManager->GetEffectiveVolume(emitter->GetEmitterGroup()));
        emitter->Update(dt);
    }
    // Finished emitters are only collected here. Erasing them would change the map while it is
    // being walked and needs the write lock.
    for (auto& [id, emitter] : m_emitters) {
        if (emitter->IsReadyForRemoval())
            m_removalList.push_back(emitter);
    }
    if (m_priorityBankManager)
        m_priorityBankManager->Update();
    m_emitterLock.ReadUnlock();

    if (m_removalList.empty())
        return;
    // DeleteEmitter expects the write lock. It is taken only when there is something to remove, so
    // most lookups are not held up by a pass that removes nothing.
    m_emitterLock.WriteLock();
    while (!m_removalList.empty()) {
        EmitterObj* emitter = m_removalList.back();
        // Taken out of the map first, as the id is read from the emitter, which DeleteEmitter then
        // frees.
        m_emitters.erase(emitter->GetId());
        DeleteEmitter(emitter);
        m_removalList.pop_back();
    }
    m_emitterLock.WriteUnlock();
}
}
