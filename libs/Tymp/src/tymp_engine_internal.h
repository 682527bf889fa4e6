#pragma once

#include "tymp_data_handle.h"
#include "tymp_data_obj.h"
#include "tymp_decoder_interface.h"
#include "tymp_emitter_handle.h"
#include "tymp_emitter_obj.h"
#include "tymp_id_map.h"
#include "tymp_mutex.h"
#include "tymp_random.h"
#include "tymp_rwlock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

struct DataSourceInfo;

namespace tymp {
class DataObj;
class DriverInterface;
class EmitterObj;
class GroupManager;
class PriorityBankManager;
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
    PriorityBankManager* GetPriorityBankManager() const { return m_priorityBankManager; }
    // The random draws of emitter modulation; tests seed it.
    RandomSource& GetRandomSource() { return m_random; }

    // The global and listener parameters; each setter marks its parameter for
    // the next emitter pass, which sends it to the driver. Indices outside each
    // operation's range do nothing (getters leave their output untouched).
    void GetGlobalParameterInt(std::int32_t index, std::int32_t* value);
    void SetGlobalParameterInt(std::int32_t index, std::int32_t value);
    void GetGlobalParameterFloat(std::int32_t index, float* value);
    void SetGlobalParameterFloat(std::int32_t index, float value);
    void GetGlobalParameters(GlobalParameters* parameters);
    void SetGlobalParameters(const GlobalParameters& parameters);
    void GetListenerPosition(float* x, float* y, float* z);
    void GetListenerVelocity(float* x, float* y, float* z);
    void GetListenerOrientation(float* atX, float* atY, float* atZ, float* upX, float* upY, float* upZ);
    void SetListenerPosition(float x, float y, float z);
    void SetListenerVelocity(float x, float y, float z);
    void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);
    // Copies the listener position and answers the distance model, as the
    // emitters' distance gain reads them (without the engine mutex: the bank
    // manager's lock may be held).
    std::int32_t GetListenerForDistance(float position[3]) const;

    // Queues a change of a bus's routing volumes for the next emitter pass;
    // nothing when either name is null.
    void SetRoutingVolume(const char* busName, const char* routedTo, std::int32_t kind, float dryVolume,
                          float wetVolume, float fadeTime);

    // Emitters on a loaded data source, with their cursor, voice and buffers set
    // up now; the priority forms take the priority given and the data source's
    // bank. Invalid handle on any failure, with nothing left behind.
    EmitterHandle CreateEmitter(const DataHandle& data, const EmitterParams& params);
    EmitterHandle CreateEmitter(const DataHandle& data, std::int32_t priority, const DriverSourceParam* param);
    // Emitters that set themselves up at their first update after the data
    // source is loaded; they always take the data source's group.
    EmitterHandle CreateEmitterAsync(const DataHandle& data, const EmitterParams& params);
    EmitterHandle CreateEmitterAsync(const DataHandle& data, std::int32_t priority, const DriverSourceParam* param);
    // Starts an emitter once its priority bank grants a slot; a refusal stops it.
    void PlayEmitter(EmitterObj* emitter, bool loop, float fadeIn);
    // Gives the bank slot back and stops the emitter.
    void StopEmitter(EmitterObj* emitter, float fade);
    // Moves an emitter to another bank: one that holds a slot asks the new bank
    // for one and plays on without a slot when refused.
    void SetPriorityBank(const EmitterHandle& handle, std::int32_t bank);
    // Sends a native-music emitter to the named state when its music allows the
    // change; anything else does nothing.
    void SetInteractiveMusicState(const EmitterHandle& handle, const char* name);
    // Every emitter of the group and its sub-groups, pending ones included, with
    // the fade given or the emitter's own (fade on play, or fade on stop).
    void PlayGroup(std::int32_t group);
    void PlayGroup(std::int32_t group, float fade);
    void PauseGroup(std::int32_t group);
    void PauseGroup(std::int32_t group, float fade);
    void ResumeGroup(std::int32_t group);
    void ResumeGroup(std::int32_t group, float fade);
    void StopGroup(std::int32_t group);
    void StopGroup(std::int32_t group, float fade);
    // The emitter pass: group fades, admission, every emitter's update, bank
    // upkeep and the removal of finished emitters. dt is held to 0 to 0.1 s.
    void UpdateEmitters(float dt);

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
    // Deletes an emitter that is in no registry any more: its bank slot, its
    // voice, its buffers and cursors go, and its data source is queued again.
    void DeleteEmitter(EmitterObj* emitter);

    // The source pass: admits pending data sources, then handles the entries of
    // the data work queue present when it starts (delete or background load).
    void UpdateSources();
    // Lowers the suspend count; the last one stops the kill-on-resume emitters
    // and resumes the driver.
    void Resume();

    void SetDecodedSizeLimit(std::int64_t bytes) { m_decodedSizeLimit.store(bytes); }
    std::int64_t GetDecodedSizeLimit() const { return m_decodedSizeLimit.load(); }

    // The output driver (owned; null until one is set).
    void SetDriver(DriverInterface* driver);
    DriverInterface* GetDriver() const { return m_driver; }

    // The caller holds the object's lookup lock (emitter or data lock) for
    // reading. Inline: a handle whose slot serial still confirms its cached
    // pointer is answered with a few loads; any other is looked up by id, in
    // the main registry's index inline (a handle whose slot saw a destruction
    // elsewhere is nearly always there), and only then out of line in the
    // pending registry, under its own lock.
    EmitterObj* FindEmitter(const Handle& handle)
    {
        if (Handlable* cached = ConfirmedObject(handle))
            return static_cast<EmitterObj*>(cached);
        if (EmitterObj* found = m_emitters.Find(handle.GetId()))
            return Reconfirm(handle, found);
        return FindPendingEmitter(handle);
    }
    DataObj* FindDataSource(const Handle& handle)
    {
        if (Handlable* cached = ConfirmedObject(handle))
            return static_cast<DataObj*>(cached);
        if (DataObj* found = m_dataSources.Find(handle.GetId()))
            return Reconfirm(handle, found);
        return FindPendingDataSource(handle);
    }

    // The cached pointer of a handle while its slot's serial is the one the
    // handle saw, else null.
    Handlable* ConfirmedObject(const Handle& handle) const
    {
        std::uint32_t serial = 0;
        std::uint32_t slot = 0;
        handle.GetUserData(&serial, &slot);
        if (slot >= kSlotCount || m_slotSerials[slot].load(std::memory_order_acquire) != serial)
            return nullptr;
        return handle.GetCachedObject();
    }
    // The pending registries' answers for a handle, which is confirmed again
    // when found; null when the object is in neither registry.
    EmitterObj* FindPendingEmitter(const Handle& handle);
    DataObj* FindPendingDataSource(const Handle& handle);

    std::uint64_t NextEmitterId() { return m_nextEmitterId.fetch_add(1); }
    std::uint64_t NextDataId() { return m_nextDataId.fetch_add(1); }
    // The slot of a new object; slots rotate 0..15 over emitters and data sources.
    std::uint32_t NextSlot();
    std::uint32_t GetSlotSerial(std::uint32_t slot) const;

    std::int32_t GetAllEmitters(EmitterHandle* out, std::int32_t maximum);
    // Data sources (pending included), emitters of the main map, those of them
    // playing, and -1.
    void GetDebugInfo(std::int32_t info[4]);
    // The driver, then every voice of every emitter, print their state.
    void PrintDebugInfo();
    // The handle of the data source an emitter plays, or an invalid handle.
    DataHandle GetDataSource(const EmitterHandle& handle);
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
    // Gives the handle the serial of the found object's slot, so that its next
    // lookup takes the confirmed path again.
    template <typename Obj>
    Obj* Reconfirm(const Handle& handle, Obj* found) const
    {
        const std::uint32_t slot = found->GetSlot();
        handle.SetUserData(m_slotSerials[slot].load(std::memory_order_acquire), slot);
        return found;
    }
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
    // Both emitter registries, under their locks, for reading.
    template <typename Fn>
    void ForEachEmitter(Fn fn);
    template <typename Fn>
    void ForEachInGroup(std::int32_t group, Fn fn);
    EmitterHandle CreateEmitterOn(const DataHandle& data, const EmitterParams* params, std::int32_t priority,
                                  const DriverSourceParam* param, bool deferred);
    void StopKillOnResumeEmitters();
    // Emitter pass steps under the engine mutex: changed parameters, then the
    // routing changes, oldest first, to the driver.
    void ApplyGlobalParameters();
    void ApplyRoutingChanges();

    PriorityBankManager* m_priorityBankManager = nullptr;
    GroupManager* m_groupManager = nullptr;
    DriverInterface* m_driver = nullptr;
    RandomSource m_random;
    // Emitters the current emitter pass removes.
    std::vector<EmitterObj*> m_removalList;
    // Guarded by the engine mutex.
    float m_listenerPosition[3] = {};
    float m_listenerVelocity[3] = {};
    float m_listenerOrientation[6] = {};
    GlobalParameters m_globalParameters;
    bool m_parameterDirty[25] = {};
    // Copies for the distance gain, written with the values above.
    std::atomic<float> m_distanceListener[3] = {};
    std::atomic<std::int32_t> m_distanceModel{1};
    // Bus-routing changes waiting for the next emitter pass.
    std::deque<BusRoutingChange*> m_routingQueue;
    std::atomic<std::int64_t> m_decodedSizeLimit{kDefaultDecodedSizeLimit};

    StreamFactory m_streamFactories[kMaxFactories] = {};
    DecoderFactory m_decoderFactories[kMaxFactories] = {};
    std::int32_t m_streamFactoryCount = 0;
    std::int32_t m_decoderFactoryCount = 0;

    IdMap<EmitterObj> m_emitters;
    IdMap<EmitterObj> m_pendingEmitters;
    IdMap<DataObj> m_dataSources;
    IdMap<DataObj> m_pendingDataSources;
    std::deque<DataObj*> m_dataQueue;

    std::atomic<std::uint64_t> m_nextEmitterId{1};
    std::atomic<std::uint64_t> m_nextDataId{1};
    // Read by lookups under a read lock only; raised with release under the
    // write lock, before the object is freed.
    std::atomic<std::uint32_t> m_slotSerials[kSlotCount] = {};
    std::atomic<std::uint32_t> m_nextSlot{0};
};
}
