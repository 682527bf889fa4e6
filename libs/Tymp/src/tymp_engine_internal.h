#pragma once

#include "tymp_data_handle.h"
#include "tymp_decoder_interface.h"
#include "tymp_emitter_handle.h"
#include "tymp_mutex.h"
#include "tymp_rwlock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

namespace tymp {
class DataObj;
class EmitterObj;
class GroupManager;
class StreamInterface;

typedef StreamInterface* (*StreamFactory)(void* params);

// The engine's internal object. This part holds the object registries: the
// emitter and data-source maps (each with a pending map for objects created
// asynchronously), their locks, the ids, the sixteen slot serials that validate
// the handles' cached pointers, and the data work queue.
class TympEngineInternal {
public:
    static constexpr std::uint32_t kSlotCount = 16;
    static constexpr std::int32_t kMaxFactories = 31;

    // The one engine, or null; handles keep this address.
    static std::atomic<TympEngineInternal*> s_tympEngineInternal;

    TympEngineInternal();
    ~TympEngineInternal();
    TympEngineInternal(const TympEngineInternal&) = delete;
    TympEngineInternal& operator=(const TympEngineInternal&) = delete;

    // A type number is the registration index; a full table answers -1 and
    // changes nothing. A null factory takes its index too.
    std::int32_t RegisterStreamFactory(StreamFactory factory);
    std::int32_t RegisterDecoderFactory(DecoderFactory factory);
    std::int32_t GetStreamFactoryCount() const { return m_streamFactoryCount; }
    std::int32_t GetDecoderFactoryCount() const { return m_decoderFactoryCount; }
    // Null for a type out of range or an empty entry.
    StreamFactory GetStreamFactory(std::int32_t type) const;
    DecoderFactory GetDecoderFactory(std::int32_t type) const;

    GroupManager* GetGroupManager() const { return m_groupManager; }

    // Makes the stream and the decoder of the given types, reads the format and
    // enters a loaded data source in the pending registry. An unknown or empty
    // type, a stream or decoder that cannot be made or opened, or a format
    // without channels answers an invalid handle and leaves nothing behind.
    DataHandle LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                              void* decoderParams, std::int32_t group);

    // The caller holds the object's lookup lock (emitter or data lock) for reading.
    EmitterObj* FindEmitter(const Handle& handle);
    DataObj* FindDataSource(const Handle& handle);

    std::uint64_t NextEmitterId() { return m_nextEmitterId.fetch_add(1); }
    std::uint64_t NextDataId() { return m_nextDataId.fetch_add(1); }
    // The slot of a new object; slots rotate 0..15 over emitters and data sources.
    std::uint32_t NextSlot();
    std::uint32_t GetSlotSerial(std::uint32_t slot) const;

    std::int32_t GetAllEmitters(EmitterHandle* out, std::int32_t maximum);
    std::int32_t GetAllDataSources(DataHandle* out, std::int32_t maximum);
    std::int32_t GetEmitters(const DataHandle& data, EmitterHandle* out, std::int32_t maximum);

    // Registry steps of the creation and destruction operations. Adding takes
    // ownership of the object (given its id and slot) and answers its first handle.
    EmitterHandle AddEmitter(EmitterObj* emitter, bool pending);
    DataHandle AddDataSource(DataObj* data, bool pending);
    // Takes the object out of its map, raises its slot's serial while the lookup
    // lock is held for writing, then frees it. False when it is in no map.
    bool DestroyEmitter(EmitterObj* emitter);
    bool DestroyDataSource(DataObj* data);

    // Puts a data source on the data work queue unless it is on it already.
    void QueueDataSource(DataObj* data);
    // Takes the oldest entry of the data work queue, or null.
    DataObj* DequeueDataSource();

    RWLock m_emitterLock;
    RWLock m_pendingEmitterLock;
    RWLock m_dataLock;
    RWLock m_pendingDataLock;
    Mutex m_queueMutex;

private:
    void RaiseSerial(std::uint32_t slot);
    // Destroys the decoder, then the stream, then the data source.
    static void FreeDataSource(DataObj* data);

    GroupManager* m_groupManager = nullptr;
    void ForgetQueued(DataObj* data);

    StreamFactory m_streamFactories[kMaxFactories] = {};
    DecoderFactory m_decoderFactories[kMaxFactories] = {};
    std::int32_t m_streamFactoryCount = 0;
    std::int32_t m_decoderFactoryCount = 0;

    std::map<std::uint64_t, EmitterObj*> m_emitters;
    std::map<std::uint64_t, EmitterObj*> m_pendingEmitters;
    std::map<std::uint64_t, DataObj*> m_dataSources;
    std::map<std::uint64_t, DataObj*> m_pendingDataSources;
    std::deque<DataObj*> m_dataQueue;

    std::atomic<std::uint64_t> m_nextEmitterId{1};
    std::atomic<std::uint64_t> m_nextDataId{1};
    // Read by lookups under a read lock only; raised with release under the
    // write lock, before the object is freed.
    std::atomic<std::uint32_t> m_slotSerials[kSlotCount] = {};
    std::atomic<std::uint32_t> m_nextSlot{0};
};
}
