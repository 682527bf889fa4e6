#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/FunctionCall.h"

#include "brum/Condition.h"
#include "brum/Mutex.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vantle {

class Thread;
class VideoHandler;

// "NetStream" of both script versions: plays Ogg Theora files of the
// program's data on a decode thread of its own, hands each frame that is on
// time to its video handler, and queues status events that the video
// character showing the stream delivers on the script thread.
//
// The script thread writes the requests (path, stop, pause, seek, loop
// count) under the request lock and signals the decode thread under it; the
// decode thread waits on that lock's condition for a path or for the end of
// the stream's life. The status queue is touched only under the player lock,
// which the decode thread only tries for, so a script thread that destroys a
// stream while holding that lock never waits on a blocked decode thread.
class ASNetStream : public ASEventDispatcher
{
public:
    struct StatusEntry
    {
        String code;
        String level;
    };
    // Where the decode thread reads time and sleeps; tests replace it (a
    // clock that never moves switches pacing off). Milliseconds.
    struct Clock
    {
        std::int64_t (*now)(void* context) = nullptr;
        void (*sleep)(void* context, std::uint32_t milliseconds) = nullptr;
        void* context = nullptr;
    };

    // The decode thread's stack: libtheora and formatted output need more
    // than a small thread has on 64-bit.
    static constexpr std::uint32_t kDecodeStackSize = 256 * 1024;
    // Frames larger than this on either side are refused before anything is
    // allocated for them.
    static constexpr std::uint32_t kMaxFrameSide = 4096;

    // Starts the stream's decode thread, which waits for a play request.
    explicit ASNetStream(Player* player);
    // Ends the decode thread wherever it is and joins it.
    ~ASNetStream() override;

    bool is(int classId) const override;

    // The handler holding the current picture.
    virtual VideoHandler* getVideoHandler();
    // Script thread: hands every queued status event to "onStatus" (version
    // 2) or dispatches it as "netStatus" (version 3), then empties the queue.
    void deliverStatus();
    // Decode thread: queues a status event, only while the stream lives.
    void pushStatus(const char* code, const char* level);
    // Before the first play: the decode thread's clock.
    void setClock(const Clock& clock);

    // What tests watch: the queued status events (under the player lock),
    // the frames decoded and handed to the handler so far, the playbacks ended (a request that did not
    // open counts too) and the requests.
    std::int32_t getStatusCount();
    std::int32_t getDecodedFrameCount() const { return m_decodedFrames.load(); }
    std::int32_t getHandedOverFrameCount() const { return m_handedFrames.load(); }
    std::int32_t getFinishedRequestCount() const { return m_finishedRequests.load(); }
    double getTime() const { return m_time.load(); }
    std::uint32_t getDecodeStackSize() const;
    bool isPaused();
    double getSeekRequest();
    std::int32_t getLoopCount();
    String getPath();

    // new NetStream(connection): the arguments are ignored.
    static void ctor(const FunctionCall& fn);
    // A version-3 stream with its read-only "time".
    static ASObject* newOp(Player* player);
    // "time", then "close", "pause", "play", "seek", "setBufferTime" and
    // "setLoopCount" on the instance, hidden from enumeration.
    static void init(const FunctionCall& fn);
    // play(name): the name inside the player's folder; ends a playback under
    // way and hides its picture at once.
    static void play(const FunctionCall& fn);
    // Version 3: pauses. Version 2: toggles, or sets to the argument.
    static void pause(const FunctionCall& fn);
    static void resume(const FunctionCall& fn);
    // seek(offset): any offset of 0 or more restarts at the beginning.
    static void seek(const FunctionCall& fn);
    // Ends the playback; the last frame stays on show.
    static void close(const FunctionCall& fn);
    static void time(const FunctionCall& fn);
    static void setBufferTime(const FunctionCall& fn);
    static void setLoopCount(const FunctionCall& fn);

private:
    struct DecodeState;

    static int threadEntry(void* stream);
    void decodeThreadMain();
    bool openStream(DecodeState& state);
    void playLoop(DecodeState& state);
    void closeStream(DecodeState& state);
    void handOverFrame(DecodeState& state);
    void waitStatusDelivered();
    // Decode thread: the clock in seconds since start, and a sleep that a
    // request or the stream's end cuts short.
    double seconds(std::int64_t start) const;
    void sleepFor(std::uint32_t milliseconds);
    // Script thread: a new request under the request lock, then the signal.
    void request(const String& path, bool stop);

    std::atomic<double> m_time{0.0};
    std::atomic<bool> m_running{true};
    std::atomic<std::int32_t> m_decodedFrames{0};
    std::atomic<std::int32_t> m_handedFrames{0};
    std::atomic<std::int32_t> m_finishedRequests{0};

    // Guarded by m_requestLock.
    String m_path;
    bool m_stopRequest = false;
    bool m_paused = false;
    double m_seekRequest = -1.0;
    std::int32_t m_loopCount = 0;
    Clock m_clock;
    brum::Mutex m_requestLock;
    brum::Condition m_requestSignal;

    // Guarded by the player lock.
    array<StatusEntry> m_statusQueue;

    SmartPtr<VideoHandler> m_videoHandler;
    std::unique_ptr<Thread> m_decodeThread;
};

} // namespace vantle
