#pragma once

#include "support/MemoryFileHost.h"
#include "support/NativeCall.h"

#include "vantle/core/Mutex.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/VideoHandler.h"
#include "vantle/script/ASNetStream.h"

#include "brum/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vantle_test {

// The memory host with a log that the decode threads may write to while the
// test thread reads it.
class LockedLogHost : public MemoryFileHost
{
public:
    void log(int level, const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        MemoryFileHost::log(level, text);
    }
    std::vector<Line> takeLines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Line> taken;
        taken.swap(lines);
        return taken;
    }

private:
    std::mutex m_mutex;
};

// A decode clock that moves only when the decode thread sleeps; the sleep
// numbered stallAt (from 1) lasts stallBy milliseconds longer, as a thread
// that the system held up. Held, each sleep waits for a permit from the
// test, so a test can step a playback frame by frame.
class SteppedClock
{
public:
    vantle::ASNetStream::Clock clock()
    {
        vantle::ASNetStream::Clock made;
        made.now = now;
        made.sleep = sleep;
        made.context = this;
        return made;
    }
    // From now on each sleep waits for a permit; none is left from before.
    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        m_permits = 0;
    }
    void release(int permits = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_permits += permits;
        m_changed.notify_all();
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Whether the decode thread came to wait in a sleep with no permit left
    // (false after 20 s: the test fails instead of hanging).
    bool waitForSleep()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(
            lock, std::chrono::seconds(20), [this] { return m_sleepers > 0 && m_permits == 0 && !m_open; });
    }

    std::atomic<std::int64_t> milliseconds{0};
    std::atomic<int> stallAt{0};
    std::atomic<std::int64_t> stallBy{0};
    std::atomic<std::int64_t> slept{0};
    std::atomic<int> sleeps{0};

private:
    static std::int64_t now(void* context)
    {
        return static_cast<SteppedClock*>(context)->milliseconds.load();
    }
    static void sleep(void* context, std::uint32_t milliseconds)
    {
        auto* self = static_cast<SteppedClock*>(context);
        self->milliseconds += milliseconds;
        self->slept += milliseconds;
        if (++self->sleeps == self->stallAt)
            self->milliseconds += self->stallBy;
        std::unique_lock<std::mutex> lock(self->m_mutex);
        ++self->m_sleepers;
        self->m_changed.notify_all();
        self->m_changed.wait(lock, [self] { return self->m_open || self->m_permits > 0; });
        if (!self->m_open)
            --self->m_permits;
        --self->m_sleepers;
        self->m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_permits = 0;
    int m_sleepers = 0;
};

// What the display side does before a frame can be copied: one display of
// the handler (no renderer installed) makes plane bitmaps and staging
// buffers of the sizes the last frame asked for, grey.
class PlaneBuffers
{
public:
    void provide(vantle::VideoHandler& handler) { handler.display(vantle::Matrix(), vantle::Rect(), vantle::RGBA()); }
    // A staged texel of a plane, read under the handler's lock.
    int at(vantle::VideoHandler& handler, int plane, int x, int y)
    {
        std::lock_guard<vantle::Mutex> lock(handler.getLock());
        const int width = handler.getPlaneWidth(plane);
        return handler.getPlaneBuffer(plane)[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// A decode clock that never moves and never sleeps: every frame is on time,
// and the decode loop runs as fast as it can.
inline vantle::ASNetStream::Clock pacingOff()
{
    vantle::ASNetStream::Clock clock;
    clock.now = [](void*) -> std::int64_t { return 0; };
    clock.sleep = [](void*, std::uint32_t) {};
    return clock;
}

// stream.play(name), as a script calls it.
inline void playNamed(vantle::Player* player, vantle::ASNetStream* stream, const char* name)
{
    vantle::ASEnvironment env(player);
    vantle::ASValue self;
    self.setObject(stream);
    callNative(env, vantle::ASNetStream::play, self, {vantle::ASValue(name)});
}

// Runs until done answers true, polling every millisecond; false after 20 s.
template <class Done> bool eventually(Done done)
{
    for (int i = 0; i < 20000; ++i) {
        if (done())
            return true;
        brum::Thread::Sleep(1);
    }
    return done();
}

} // namespace vantle_test
