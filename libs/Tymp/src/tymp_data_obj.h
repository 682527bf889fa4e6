#pragma once

#include "tymp_handlable.h"
#include "tymp_records.h"

namespace tymp {
class DecoderInterface;
class StreamInterface;

// A data source: one loaded sound, a stream (where the bytes come from) and a
// decoder (how they become samples) with the sound's format. Emitters play it
// through cursors of their own.
class DataObj : public Handlable {
public:
    // Load states.
    static constexpr std::int32_t kLoaded = 0;
    static constexpr std::int32_t kWaiting = 3;
    static constexpr std::int32_t kReleased = 4;
    static constexpr std::int32_t kFailed = -1;

    DataObj(std::uint64_t id, std::uint32_t slot) : Handlable(id, slot) {}
    DataObj(std::uint64_t id, std::uint32_t slot, std::int32_t group, const TrackParams& format, StreamInterface* stream,
            DecoderInterface* decoder, std::int32_t loadState)
        : Handlable(id, slot), m_stream(stream), m_decoder(decoder), m_group(group), m_format(format),
          m_loadState(loadState)
    {
    }

    bool IsDataSourceReady();
    std::int32_t GetLoadState();
    void SetLoadState(std::int32_t state);
    // Seconds of sound once loaded, 0 before.
    float GetDuration();
    TrackParams GetFormat();
    std::int32_t GetGroup() const { return m_group; }

    // Owned; the engine destroys them before the data source.
    StreamInterface* m_stream = nullptr;
    DecoderInterface* m_decoder = nullptr;

    // Whether the data source waits on the data work queue; read and written
    // under the engine's queue mutex only.
    bool m_onWorkQueue = false;

private:
    std::int32_t m_group = 0;
    TrackParams m_format;
    std::int32_t m_loadState = kLoaded;
    Mutex m_stateMutex; // guards the load state for the readiness test
};
}
