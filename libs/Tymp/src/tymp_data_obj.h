#pragma once

#include "tymp_handlable.h"
#include "tymp_records.h"

#include <atomic>
#include <vector>

namespace tymp {
class DecoderInterface;
class GroupManager;
class StreamInterface;

// A data source: one loaded sound, a stream (where the bytes come from) and a
// decoder (how they become samples) with the sound's format. Emitters play it
// through cursors of their own; the data source keeps no cursor between calls.
class DataObj : public Handlable {
public:
    // Load states.
    static constexpr std::int32_t kLoaded = 0;
    static constexpr std::int32_t kWaiting = 3;
    static constexpr std::int32_t kReleased = 4;
    static constexpr std::int32_t kFailed = -1;
    // Loading flags: what the background load does.
    static constexpr std::int32_t kReadFormat = 0;
    static constexpr std::int32_t kLoadToRam = 1;
    static constexpr std::int32_t kLoadAndDecode = 2;

    DataObj(std::uint64_t id, std::uint32_t slot) : Handlable(id, slot) {}
    DataObj(std::uint64_t id, std::uint32_t slot, std::int32_t group, const TrackParams& format, StreamInterface* stream,
            DecoderInterface* decoder, std::int32_t loadState, std::int32_t loadingFlags = kReadFormat)
        : Handlable(id, slot), m_stream(stream), m_decoder(decoder), m_group(group), m_format(format),
          m_loadState(loadState), m_loadingFlags(loadingFlags)
    {
    }

    bool IsDataSourceReady();
    std::int32_t GetLoadState();
    void SetLoadState(std::int32_t state);
    // Seconds of sound once loaded, 0 before.
    float GetDuration();
    TrackParams GetFormat();
    std::int32_t GetGroup() const { return m_group; }
    // The group itself or one of its descendants.
    bool IsInGroup(std::int32_t group, GroupManager* groups);

    // Single words read and written without the object's mutex.
    std::int32_t GetPriorityBank() const { return m_priorityBank.load(std::memory_order_relaxed); }
    void SetPriorityBank(std::int32_t bank) { m_priorityBank.store(bank, std::memory_order_relaxed); }
    std::int32_t GetSoundIndex() const { return m_soundIndex.load(std::memory_order_relaxed); }
    void SetSoundIndex(std::int32_t index) { m_soundIndex.store(index, std::memory_order_relaxed); }

    void GetUserData(std::int32_t* first, std::int32_t* second);
    void SetUserData(std::int32_t first, std::int32_t second);

    // The emitters created on this data source and not yet deleted.
    void AddEmitterId(std::uint64_t id);
    void RemoveEmitterId(std::uint64_t id);
    // False when the list is empty.
    bool GetLastEmitterId(std::uint64_t* id);
    std::int32_t GetEmitterCount();

    // True when nothing uses the data source any more (no emitters, no
    // handles), when release was requested, or when its load failed.
    bool CanBeDeleted();
    // Release requested, then load state 4.
    void MarkReleased();

    // The background load, run by the source pass while the load state is 3.
    // A decoded sound larger than decodedSizeLimit bytes fails the load.
    void Update(std::int64_t decodedSizeLimit);

    // Owned; the engine destroys them before the data source.
    StreamInterface* m_stream = nullptr;
    DecoderInterface* m_decoder = nullptr;

    // Whether the data source waits on the data work queue; read and written
    // under the engine's queue mutex only.
    bool m_onWorkQueue = false;

private:
    std::int32_t LoadToRam();
    std::int32_t LoadAndDecode(std::int64_t decodedSizeLimit);
    std::int32_t ReadFormatNow();

    std::int32_t m_group = 0;
    std::atomic<std::int32_t> m_priorityBank{0};
    std::atomic<std::int32_t> m_soundIndex{-1};
    TrackParams m_format;
    std::vector<std::uint64_t> m_emitterIds;
    std::int32_t m_userData[2] = {-1, 0};
    bool m_releaseRequested = false;
    std::int32_t m_loadState = kLoaded;
    std::int32_t m_loadingFlags = kReadFormat;
    Mutex m_stateMutex; // guards the load state for the readiness test
};
}
