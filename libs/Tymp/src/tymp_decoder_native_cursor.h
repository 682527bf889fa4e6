#pragma once

#include "tymp_decoder_native.h"
#include "tymp_mutex.h"
#include "tymp_native_subdecoder.h"

#include <deque>
#include <memory>

namespace tymp {
// Plays one instance of a native segmented music file: its own playlists, a
// sub-decoder of the file's codec, music-state requests queued by name from the
// engine, and two snapshots so that buffered output can be taken back.
class DecoderNativeCursor : public DecoderCursorInterface {
public:
    DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* streamCursor);
    ~DecoderNativeCursor() override;

    std::int32_t Decode(void* buffer, std::int32_t bytes) override;
    bool HasData() override { return m_sub && m_sub->HasData(); }
    void Rewind() override;
    std::int32_t GetRollbackBytes() override;
    void RollBack(std::int32_t bytes) override;
    std::int32_t Seek(std::int32_t frame) override { return m_sub ? m_sub->Seek(frame) : -1; }
    // The music's repetition is its playlists' business.
    void SetLoop(bool) override {}

    // Queues a change to the named state; unknown names are ignored.
    void SetInteractiveMusicState(const char* name);
    // Whether the named state can follow the last requested (or the playing) one.
    bool IsTransitionAllowed(const char* name);
    // The oldest queued state, or -1.
    std::int32_t PopPendingState();

    TympNativeSubDecoder* GetSubDecoder() const { return m_sub.get(); }

private:
    std::int32_t StateNumber(const char* name) const;
    void TakeSnapshot();
    void ClearFormat() { m_trackParams = TrackParams{}; }

    DecoderNative* m_native;
    std::unique_ptr<NativePlaylistsManager> m_playlists;
    std::deque<std::int32_t> m_pending;
    std::unique_ptr<TympNativeSubDecoder> m_sub;
    std::int32_t m_calls = 0;
    std::unique_ptr<NativeSubDecoderState> m_older;
    std::unique_ptr<NativeSubDecoderState> m_newer;
    std::int32_t m_sinceOlder = 0;
    std::int32_t m_sinceNewer = 0;
    std::int32_t m_interval = 0;
    std::int32_t m_sinceChange = 0;
    Mutex m_lock;
};
}
