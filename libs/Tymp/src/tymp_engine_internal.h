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

struct DataSourceInfo;

namespace tymp {
class DataObj;
class DriverInterface;
class EmitterObj;
class GroupManager;
class StreamInterface;
struct BusRoutingChange;

typedef StreamInterface* (*StreamFactory)(void* params);

// The engine's internal object: the emitter and data-source registries (each
// with a pending map for objects created since the last pass), their locks, the
// ids, the sixteen slot serials that validate the handles' cached pointers, the
// data work queue and the source pass that empties it, the group manager, the
// output driver and the suspend count.
class TympEngineInternal {
public:
    static constexpr std::uint32_t kSlotCount = 16;
    static constexpr std::int32_t kMaxFactories = 31;
    static constexpr std::int32_t kRawDecoderType = 0;
    // Largest decoded sound a load-and-decode or a conversion to samples makes.
    static constexpr std::int64_t kDefaultDecodedSizeLimit = std::int64_t{256} << 20;

    // The one engine, or null; handles keep this address.
    static std::atomic<TympEngineInternal*> s_tympEngineInternal;

    // The engine, made on first use; the facade destroys it.
    static TympEngineInternal* GetTympEngineInternal();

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
    // Makes the stream and the decoder only; the next source pass does the
    // loading the flags ask for (0 read the format, 1 keep the bytes in memory,
    // 2 keep the decoded samples in memory).
    DataHandle LoadDataSourceAsync(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                   void* decoderParams, std::int32_t group, std::int32_t loadingFlags);
    // By the description's loading flags: bit 0x10000 loads in the background
    // with the low 16 bits; else bit 1 loads now and copies the bytes to memory;
    // else 2 loads now and decodes; else loads now. The sound index is kept.
    DataHandle LoadDataSource(const DataSourceInfo& info);
    // New data sources over a memory copy of a loaded one's bytes, or over its
    // decoded samples (raw decoder); the original is not changed.
    DataHandle ConvertToRamBufferSource(const DataHandle& handle);
    DataHandle ConvertToRawSource(const DataHandle& handle);
    // Marks the data source (or every one of the group and its sub-groups)
    // released; the next source pass deletes it with its emitters.
    void ReleaseDataSource(const DataHandle& handle);
    void ReleaseGroupDataSources(std::int32_t group);
    // Deletes the data source's emitters, then its decoder, stream and itself.
    // The caller has taken it out of its registry and raised its slot serial.
    void DeleteDataSource(DataObj* data);
    // Takes the emitter with this id out of the emitter or pending registry; the
    // caller holds the emitter lock for writing.
    EmitterObj* TakeEmitter(std::uint64_t id);
    // Deletes an emitter that is in no registry any more.
    void DeleteEmitter(EmitterObj* emitter);

    // The source pass: admits pending data sources, then handles the entries of
    // the data work queue present when it starts (delete or background load).
    void UpdateSources();
    // Lowers the suspend count; the last one resumes the driver.
    void Resume();

    void SetDecodedSizeLimit(std::int64_t bytes) { m_decodedSizeLimit.store(bytes); }
    std::int64_t GetDecodedSizeLimit() const { return m_decodedSizeLimit.load(); }

    // The output driver (owned; null until one is set).
    void SetDriver(DriverInterface* driver);
    DriverInterface* GetDriver() const { return m_driver; }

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
    // Guards the suspend count with the driver's suspend and resume, the global
    // parameters and the routing queue.
    Mutex m_engineMutex;
    // Above 0 while the output is suspended; the source pass reads it without the mutex.
    std::atomic<std::int32_t> m_suspendCount{0};

private:
    void RaiseSerial(std::uint32_t slot);
    // Destroys the decoder, then the stream, then the data source.
    static void FreeDataSource(DataObj* data);

    void ForgetQueued(DataObj* data);
    void AdmitPendingDataSources();
    // The end of both loads by arguments, over a stream already made (taken
    // over, also on failure).
    DataHandle LoadFromStream(StreamInterface* stream, std::int32_t decoderType, void* decoderParams,
                              std::int32_t group);
    // Both registries, under their locks, for reading.
    template <typename Fn>
    void ForEachDataSource(Fn fn);

    GroupManager* m_groupManager = nullptr;
    DriverInterface* m_driver = nullptr;
    // Bus-routing changes waiting for the next emitter pass.
    std::deque<BusRoutingChange*> m_routingQueue;
    std::atomic<std::int64_t> m_decodedSizeLimit{kDefaultDecodedSizeLimit};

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
