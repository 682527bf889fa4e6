#pragma once

#include "tymp_fader.h"
#include "tymp_handlable.h"
#include "tymp_records.h"

#include <atomic>
#include <vector>

namespace tymp {
class DataObj;
class DecoderCursorInterface;
class DriverSourceInterface;
class TympEngineInternal;

// An emitter: one playing instance of a data source. It owns one driver source
// (a voice of the output driver) and one decoding cursor on the data source,
// turns play, pause, resume and stop requests into states of the voice with
// fades, applies group, gain and pitch ramps and random modulation, and keeps
// the voice fed. Every operation takes the object's mutex unless it says not.
class EmitterObj : public Handlable {
public:
    // States and pending states.
    static constexpr std::int32_t kFailed = -1;
    static constexpr std::int32_t kInitial = 0;
    static constexpr std::int32_t kPlaying = 1;
    static constexpr std::int32_t kPaused = 2;
    static constexpr std::int32_t kStopped = 3;
    static constexpr std::int32_t kParameterCount = 10;
    static constexpr std::size_t kMusicStateNameSize = 38;

    // Emitter parameters at their defaults, all marked to be sent. The engine
    // is where the random draws and the listener come from (may be null).
    EmitterObj(std::uint64_t id, std::uint32_t slot, DataObj* dataSource, DriverSourceInterface* driverSource = nullptr,
               const DriverSourceParam* driverSourceParam = nullptr, TympEngineInternal* engine = nullptr);
    ~EmitterObj() override;

    // Creation steps (the engine's).
    void ApplyEmitterParams(const EmitterParams& params);
    // The priority forms: priority and bank from the arguments.
    void SetPriorityAndBank(std::int32_t priority, std::int32_t bank);
    // Synchronous set-up with a decoding cursor already opened: buffers now. The
    // emitter is marked for removal when no buffer can be had.
    void SetUpNow(DecoderCursorInterface* cursor, std::int32_t decoderType);
    // Deferred set-up: the first update after the data source is loaded does it.
    void SetNeedsLoad(const TrackParams& storedFormat);
    // Without the mutex: creation only.
    void SetSourceNeedsInit() { m_sourceNeedsInit = true; }

    void Play(float fadeIn);
    void Pause(float fade);
    void Stop(float fade);
    void Resume(float fade);
    void Update(float dt);

    bool IsPlaying();
    bool IsPaused();
    bool IsDone();
    bool IsReadyForRemoval();
    bool IsReady();
    std::int32_t GetEmitterState();
    std::int32_t GetPendingState();
    // The game's view of the state: 0 failed or unknown, 1 playing, 2 paused,
    // 4 stopped, 17 fading in or resuming, 33 fading out to a pause or a stop.
    std::int32_t GetState();
    // Seconds into the sound: a requested seek, else the voice's byte position.
    float GetPlayPosition();
    // The listener's attenuation of this emitter (1.0 for none).
    float GetDistanceGain();

    bool GetLoop();
    void SetLoop(bool loop);
    void SetRestart();
    void Seek(float seconds);
    float GetGain();
    float GetPitch();
    void SetGain(float gain, float fade);
    void SetPitch(float pitch, float fade);
    std::int32_t GetEmitterGroup();
    void SetEmitterGroup(std::int32_t group);
    bool GetKillOnResume();
    void SetKillOnResume(bool kill);
    float GetFadeOnPlay();
    float GetFadeOnStop();
    void SetParameterInt(std::int32_t index, std::int32_t value);
    void SetParameterFloat(std::int32_t index, float value);
    void SetVector(std::int32_t index, float x, float y, float z);
    // Parameter 0, 1-6 and the vectors 7-9; other indices leave the outputs untouched.
    void GetParameterInt(std::int32_t index, std::int32_t* value);
    void GetParameterFloat(std::int32_t index, float* value);
    void GetVector(std::int32_t index, float* x, float* y, float* z);
    Emitter3DParameters Get3DParameters();
    // Parameters 0 to 6 at once.
    void Set3DParameters(const Emitter3DParameters& params);
    // Parameter 0: the output bus (null: "master"; empty: no change).
    void SetDSPParameter(std::int32_t index, const char* value);
    void SetCallback(EmitterCallback callback, void* data);
    // Keeps the id and a private copy of the text (none for null).
    void SetUserInfo(const EmitterUserInfo& info);
    std::int32_t GetUserInfoId();
    // The id, and a copy of the text the caller frees with TympFree (null when none).
    std::int32_t GetUserInfo(char** textCopy);
    // The state callback to call, when the state changed since the last poll.
    bool PollCallback(EmitterCallback* callback, void** data, std::int32_t* code);
    // Asks the native-format feeding for a music-state change (the cursor has
    // been told already); the name is kept to 37 characters.
    void RequestMusicState(const char* name);
    void MarkForRemoval();

    // Single words read and written without the mutex.
    std::int32_t GetPriority() const { return m_priority.load(std::memory_order_relaxed); }
    void SetPriority(std::int32_t priority) { m_priority.store(priority, std::memory_order_relaxed); }
    std::int32_t GetPriorityBank() const { return m_priorityBank.load(std::memory_order_relaxed); }
    void SetPriorityBank(std::int32_t bank) { m_priorityBank.store(bank, std::memory_order_relaxed); }
    bool IsInBank() const { return m_inBank.load(std::memory_order_relaxed); }
    void SetInBank(bool held) { m_inBank.store(held, std::memory_order_relaxed); }
    std::int32_t GetSoundIndex() const { return m_soundIndex.load(std::memory_order_relaxed); }
    void SetSoundIndex(std::int32_t index) { m_soundIndex.store(index, std::memory_order_relaxed); }
    void SetGroupGain(float gain) { m_groupGain.store(gain, std::memory_order_relaxed); }

    DataObj* GetDataSource() const { return m_dataSource; }
    DriverSourceInterface* GetDriverSource() const { return m_driverSource; }
    DecoderCursorInterface* GetCursor();
    std::int32_t GetDecoderType();
    std::int32_t GetBufferCount();
    std::int32_t GetBufferSize();
    const void* GetBuffer(std::int32_t index);

    // Deletion steps (the engine's): the buffers and bus names, then the cursors
    // back to the data source's decoder and stream.
    void FreeBuffers();
    void ReleaseCursors();

private:
    bool LoadAsync();
    // The buffer table for the cursor's format; false (emitter to be removed)
    // when no buffer can be had.
    bool SetUpBuffers(const char* tag);
    void SetTrackInfo(const TrackParams& format);
    void ApplyParameters();
    void ApplyBusAndTiming(float dt);
    void ApplySeek();
    void FeedBuffer();
    void FeedNativeBuffer();
    void FeedOne(bool askCursor);
    void Fail();
    bool IsDoneLocked() const;
    bool UsesProvidedBuffers();

    bool m_needsLoad = false;
    std::int32_t m_bytesPerSecond = 1;
    std::int32_t m_totalBytes = 0;
    std::int32_t m_group = 0;
    std::atomic<std::int32_t> m_priority{0};
    std::atomic<std::int32_t> m_priorityBank{0};
    std::atomic<bool> m_inBank{false};
    float m_gainReadBack = 1.0f;
    float m_gainSent = 1.0f;
    std::atomic<float> m_groupGain{1.0f};
    Fader m_gainRamp;
    Fader m_fade;
    float m_userGain = 1.0f;
    bool m_gainModulation = false;
    float m_maxGainModulation = 1.0f;
    float m_minGainModulation = 1.0f;
    float m_pitchReadBack = 1.0f;
    float m_pitchSent = 1.0f;
    Fader m_pitchRamp;
    float m_userPitch = 1.0f;
    bool m_pitchModulation = false;
    float m_maxPitchModulation = 0.0f;
    float m_minPitchModulation = 0.0f;
    bool m_loopApplied = false;
    bool m_loop = false;
    float m_seekTime = 0.0f;
    bool m_seekRequested = false;
    std::int32_t m_state = kInitial;
    std::int32_t m_pendingState = kInitial;
    bool m_stateChanged = false;
    bool m_restart = false;
    std::atomic<bool> m_sourceNeedsInit{false};
    DriverSourceParam m_driverSourceParam;
    bool m_killOnResume = true;
    float m_fadeOnPlay = 0.0f;
    float m_fadeOnStop = 0.05f;
    float m_position[3] = {};
    float m_direction[3] = {};
    float m_velocity[3] = {};
    Emitter3DParameters m_params3D;
    bool m_dirty[kParameterCount] = {};
    char* m_busName = nullptr;
    char* m_newBusName = nullptr;
    std::vector<void*> m_buffers;
    std::int32_t m_writeIndex = 0;
    std::int32_t m_bufferCount = 0;
    std::int32_t m_bufferSize = 0;
    DriverSourceInterface* m_driverSource = nullptr;
    DecoderCursorInterface* m_cursor = nullptr;
    DataObj* m_dataSource = nullptr;
    bool m_markedForRemoval = false;
    std::atomic<std::int32_t> m_soundIndex{-1};
    std::int32_t m_userInfoId = -1;
    char* m_userInfoText = nullptr;
    EmitterCallback m_callback = nullptr;
    void* m_callbackData = nullptr;
    std::int32_t m_decoderType = -1;
    bool m_nativeStart = true;
    bool m_musicStateRequested = false;
    char m_musicState[kMusicStateNameSize] = {};
    TympEngineInternal* m_engine = nullptr;
};
}
