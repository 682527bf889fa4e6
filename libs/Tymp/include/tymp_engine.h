#pragma once

#include "tymp_data_handle.h"
#include "tymp_decoder_interface.h"
#include "tymp_emitter_handle.h"
#include "tymp_records.h"
#include "tymp_stream_interface.h"

#include <cstdint>

namespace tymp {
class CustomDSP;
class DriverInterface;
class MinibusDataGeneratorInterface;
class TympEngineInternal;
class TympThread;

typedef StreamInterface* (*StreamFactory)(void* params);

// The public entry to the audio engine: a process-wide object that owns the
// engine's internal object and its two update threads. Every operation forwards
// to the internal object and answers a fixed default once the engine is gone or
// when a handle does not resolve.
class TympEngine {
public:
    // Made on first call (thread-safe); destroyed by DestroyTympEngine only.
    static TympEngine* GetTympEngine();
    // Joins both threads, destroys the internal object and the bus manager. Call
    // it on one thread while no other uses the engine.
    static void DestroyTympEngine();

    // Test hooks for the next Initialize: a driver to use instead of opening
    // the output (the engine takes ownership; null restores the default), and
    // whether the threads start (without them the passes run through Update).
    static void SetDriverForInitialize(DriverInterface* driver);
    static void SetThreadsForInitialize(bool start);

    // Creates the driver, registers the built-in factories and starts the
    // threads; only the first call does anything.
    void Initialize();
    // One source pass, then one emitter pass, on the caller's thread.
    void Update();
    static void UpdateEmittersThreaded(void* engine, void* unused);
    static void UpdateSourcesThreaded(void* engine, void* unused);

    // Nested: only the first Suspend and the last Resume reach the driver.
    void Suspend();
    void Resume();
    bool IsSuspended();

    std::int32_t RegisterStreamFactory(StreamFactory factory);
    std::int32_t RegisterDecoderFactory(DecoderFactory factory);
    // Data sources, emitters (pending ones not counted), those playing, -1.
    void GetDebugInfo(std::int32_t info[4]);
    void PrintDebugInfo();

    // Buses: a generator goes to "AUX1"/"AUX2" (any case) when that bus exists,
    // else to the master bus; effects run on the auxiliary buses only.
    bool AttachDataGenerator(MinibusDataGeneratorInterface* generator, const char* busName);
    void DetachDataGenerator(MinibusDataGeneratorInterface* generator);
    bool SetBusDSP(const char* busName, CustomDSP* dsp);
    bool RemoveBusDSP(const char* busName);
    // Auxiliary-bus routing, applied at the next emitter pass.
    void SetRoutingVolume(const char* busName, const char* routedTo, std::int32_t kind, float dryVolume,
                          float wetVolume, float fadeTime = 0.05f);

    void GetGlobalParameterInt(std::int32_t index, std::int32_t* value);
    void GetGlobalParameterFloat(std::int32_t index, float* value);
    void GetGlobalParameters(GlobalParameters* parameters);
    void GetListenerPosition(float* x, float* y, float* z);
    void GetListenerVelocity(float* x, float* y, float* z);
    void GetListenerOrientation(float* atX, float* atY, float* atZ, float* upX, float* upY, float* upZ);
    void SetGlobalParameterInt(std::int32_t index, std::int32_t value);
    void SetGlobalParameterFloat(std::int32_t index, float value);
    void SetGlobalParameters(const GlobalParameters& parameters);
    void SetListenerPosition(float x, float y, float z);
    void SetListenerVelocity(float x, float y, float z);
    void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);

    // Emitters.
    EmitterHandle CreateEmitter(const DataHandle& data, const EmitterParams& params);
    EmitterHandle CreateEmitter(const DataHandle& data, std::int32_t priority, const DriverSourceParam* param);
    EmitterHandle CreateEmitterAsync(const DataHandle& data, const EmitterParams& params);
    EmitterHandle CreateEmitterAsync(const DataHandle& data, std::int32_t priority, const DriverSourceParam* param);
    void DestroyEmitter(const EmitterHandle& handle);
    void Play(const EmitterHandle& handle);
    void Play(const EmitterHandle& handle, bool loop);
    void Play(const EmitterHandle& handle, bool loop, float fadeIn);
    void Stop(const EmitterHandle& handle);
    void Stop(const EmitterHandle& handle, float fade);
    void Pause(const EmitterHandle& handle);
    void Pause(const EmitterHandle& handle, float fade);
    void Resume(const EmitterHandle& handle);
    void Resume(const EmitterHandle& handle, float fade);
    std::int32_t GetState(const EmitterHandle& handle);
    bool IsDone(const EmitterHandle& handle);
    bool IsPlaying(const EmitterHandle& handle);
    bool IsAlive(const EmitterHandle& handle);
    bool IsValid(const EmitterHandle& handle);
    bool IsReady(const EmitterHandle& handle);
    bool IsLooping(const EmitterHandle& handle);
    void SetLoop(const EmitterHandle& handle, bool loop);
    void Seek(const EmitterHandle& handle, float seconds);
    float GetPlayPosition(const EmitterHandle& handle);
    // The values the last emitter pass sent; setting starts a ramp from the
    // current value. A NaN gain becomes 0, a NaN pitch changes nothing.
    float GetGain(const EmitterHandle& handle);
    void SetGain(const EmitterHandle& handle, float gain, float fade = 0.05f);
    float GetPitch(const EmitterHandle& handle);
    void SetPitch(const EmitterHandle& handle, float pitch, float fade = 0.05f);
    std::int32_t GetPriority(const EmitterHandle& handle);
    void SetPriority(const EmitterHandle& handle, std::int32_t priority);
    std::int32_t GetEmitterGroup(const EmitterHandle& handle);
    // A group the group manager does not know selects group 0.
    void SetEmitterGroup(const EmitterHandle& handle, std::int32_t group);
    void SetEmitterGroup(const EmitterHandle& handle, const char* group);
    void SetPriorityBank(const EmitterHandle& handle, std::int32_t bank);
    bool GetKillOnResume(const EmitterHandle& handle);
    void SetKillOnResume(const EmitterHandle& handle, bool kill);
    void SetDSPParameter(const EmitterHandle& handle, std::int32_t index, const char* value);
    void SetInteractiveMusicState(const EmitterHandle& handle, const char* name);
    std::int32_t GetSoundIndex(const EmitterHandle& handle);
    // The text of the answer is a copy the caller frees with TympFree.
    EmitterUserInfo GetUserInfo(const EmitterHandle& handle);
    void SetUserInfo(const EmitterHandle& handle, const EmitterUserInfo* info);
    DataHandle GetDataSource(const EmitterHandle& handle);
    // Parameter 0 (relative mode) as an integer, 1 to 6 as floats.
    void GetEmitterParameterInt(const EmitterHandle& handle, std::int32_t index, std::int32_t* value);
    void SetEmitterParameterInt(const EmitterHandle& handle, std::int32_t index, std::int32_t value);
    void GetEmitterParameterFloat(const EmitterHandle& handle, std::int32_t index, float* value);
    void SetEmitterParameterFloat(const EmitterHandle& handle, std::int32_t index, float value);
    void Get3DParameters(const EmitterHandle& handle, Emitter3DParameters* params);
    void Set3DParameters(const EmitterHandle& handle, const Emitter3DParameters& params);
    void GetPosition(const EmitterHandle& handle, float* x, float* y, float* z);
    void SetPosition(const EmitterHandle& handle, float x, float y, float z);
    void GetVelocity(const EmitterHandle& handle, float* x, float* y, float* z);
    void SetVelocity(const EmitterHandle& handle, float x, float y, float z);
    void GetDirection(const EmitterHandle& handle, float* x, float* y, float* z);
    void SetDirection(const EmitterHandle& handle, float x, float y, float z);
    std::int32_t GetAllEmitters(EmitterHandle* out, std::int32_t maximum);
    std::int32_t GetEmitters(const DataHandle& data, EmitterHandle* out, std::int32_t maximum);

    // Data sources.
    DataHandle LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                              void* decoderParams, std::int32_t group);
    DataHandle LoadDataSource(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                              void* decoderParams, const char* group);
    DataHandle LoadDataSourceAsync(std::int32_t streamType, void* streamParams, std::int32_t decoderType,
                                   void* decoderParams, std::int32_t group, std::int32_t flags);
    DataHandle LoadDataSource(const DataSourceInfo& info);
    DataHandle ConvertToRamBufferSource(const DataHandle& handle);
    DataHandle ConvertToRawSource(const DataHandle& handle);
    void ReleaseDataSource(const DataHandle& handle);
    void ReleaseGroupDataSources(std::int32_t group);
    void ReleaseGroupDataSources(const char* group);
    float GetDuration(const DataHandle& handle);
    bool IsDataSourceValid(const DataHandle& handle);
    bool IsDataSourceReady(const DataHandle& handle);
    std::int32_t GetSoundIndex(const DataHandle& handle);
    void SetSoundIndex(const DataHandle& handle, std::int32_t index);
    void SetPriorityBank(const DataHandle& handle, std::int32_t bank);
    std::int32_t GetAllDataSources(DataHandle* out, std::int32_t maximum);

    // Groups and priority banks.
    std::int32_t GetGroupIndex(const char* name);
    std::int32_t AddGroup(const GroupDesc& desc);
    void SetGroup(std::int32_t group, const GroupDesc& desc);
    bool GetGroupName(std::int32_t group, char* buffer, std::uint32_t size);
    bool IsGroupEnabled(std::int32_t group);
    void SetGroupEnabled(std::int32_t group, bool enabled, float fade = 0.05f);
    float GetGroupVolume(std::int32_t group);
    // Held to 0..1 (NaN → 1) before the group manager sees it.
    void SetGroupVolume(std::int32_t group, float volume, float fade = 0.05f);
    void SetGroupVolume(const char* group, float volume, float fade = 0.05f);
    float GetMasterVolume();
    void SetMasterVolume(float volume, float fade = 0.05f);
    void PlayGroup(std::int32_t group);
    void PlayGroup(std::int32_t group, float fade);
    void PlayGroup(const char* group);
    void PauseGroup(std::int32_t group);
    void PauseGroup(std::int32_t group, float fade);
    void PauseGroup(const char* group);
    void ResumeGroup(std::int32_t group);
    void ResumeGroup(std::int32_t group, float fade);
    void ResumeGroup(const char* group);
    void StopGroup(std::int32_t group);
    void StopGroup(std::int32_t group, float fade);
    void StopGroup(const char* group);
    std::int32_t GetPriorityBankIndex(const char* name);
    std::int32_t AddPriorityBank(const PriorityBankDesc& desc);
    void SetPriorityBank(std::int32_t bank, const PriorityBankDesc& desc);

    // Passed to the driver unchanged.
    std::int32_t GetExtensionValue(std::int32_t first, std::int32_t second);
    void* GetExtensionPointer(std::int32_t first, std::int32_t second);
    std::int32_t GetExtensionState(std::int32_t value);
    void Extension3();
    // Output-driver parameters 0 to 7 that the game sets for the device (the
    // drivers here take none of them; they are kept for the driver to read).
    // Other numbers are ignored (0).
    void SetDriverParameter(std::int32_t parameter, std::int32_t value);
    std::int32_t GetDriverParameter(std::int32_t parameter) const;

    TympEngineInternal* GetInternal() const { return m_internal; }
    bool HasThreads() const { return m_emitterThread != nullptr; }

    TympEngine(const TympEngine&) = delete;
    TympEngine& operator=(const TympEngine&) = delete;

private:
    // Made and freed through the library's allocation hooks only.
    template <typename T, typename... Args>
    friend T* TympNew(const char* tag, Args&&... args);
    template <typename T>
    friend void TympDelete(T* object);

    TympEngine();
    ~TympEngine();

    TympThread* m_emitterThread = nullptr;
    TympThread* m_sourceThread = nullptr;
    double m_lastPassTime = 0.0;
    bool m_initialized = false;
    std::int32_t m_driverParameters[8] = {};

    static TympEngine* s_tympEngine;
    static TympEngineInternal* m_internal;
};

// File loading through the audio file system. Each answers an invalid handle
// when the file does not open, is empty, or does not load.
DataHandle LoadDataSourceFromFile(const char* fileName, std::int32_t decoderType, std::int32_t group);
DataHandle LoadDataSourceFromFile(const char* fileName, std::int32_t decoderType, const char* group);
// Reads the whole file (at most 64 KiB a read) and loads it from memory; a file
// that delivers fewer bytes than its size is refused.
DataHandle LoadDataSourceFromFileToRAM(const char* fileName, std::int32_t decoderType, std::int32_t group);
DataHandle LoadDataSourceFromFileToRAM(const char* fileName, std::int32_t decoderType, const char* group);
DataHandle LoadDataSourceFromFileAndDecode(const char* fileName, std::int32_t decoderType, std::int32_t group);
DataHandle LoadDataSourceFromFileAndDecode(const char* fileName, std::int32_t decoderType, const char* group);
// 0x10000: in the background with the low 16 bits; else bit 1: to memory;
// else 2: decoded; else from the file.
DataHandle LoadDataSourceFromFileWithFlags(const char* fileName, std::int32_t decoderType, std::int32_t flags,
                                           std::int32_t group);
DataHandle LoadDataSourceFromFileWithFlags(const char* fileName, std::int32_t decoderType, std::int32_t flags,
                                           const char* group);
// Decoder type from the text after the last dot: "wav" 1, "ogg" 2, "mpc" 3,
// "vud" and "tmn" 4, in any case; anything else is refused.
DataHandle LoadDataSourceFromFileByExtension(const char* fileName, std::int32_t group);
DataHandle LoadDataSourceFromFileByExtension(const char* fileName, const char* group);
DataHandle LoadDataSourceFromFileByExtensionWithFlags(const char* fileName, std::int32_t group, std::int32_t flags);
DataHandle LoadDataSourceFromFileByExtensionWithFlags(const char* fileName, const char* group, std::int32_t flags);
}
