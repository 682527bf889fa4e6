#pragma once

// Plays the layer's "Orrel Thread" for tests: a library thread of that name
// that ticks the given managers every millisecond until it is stopped.

#include <atomic>
#include <functional>
#include <mutex>

#include "orrel/LayerThread.h"
#include "webmoor/Thread.h"

namespace orreltest {

class OrrelThreadDriver
{
public:
    explicit OrrelThreadDriver(std::function<void()> tick, std::uint32_t periodMs = 1)
        : m_tick(std::move(tick)), m_periodMs(periodMs),
          m_thread(&OrrelThreadDriver::Run, this, nullptr, orrel::LayerThread::kName)
    {
        m_thread.Start();
    }
    ~OrrelThreadDriver() { Stop(); }
    OrrelThreadDriver(const OrrelThreadDriver&) = delete;
    OrrelThreadDriver& operator=(const OrrelThreadDriver&) = delete;

    void Stop()
    {
        m_stop = true;
        m_thread.Join();
    }

    // Runs the work on the ticking thread and waits for it.
    void RunOnThread(std::function<void()> work)
    {
        std::atomic<bool> done{false};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_work = [&] {
                work();
                done = true;
            };
        }
        while (!done)
            webmoor::SleepMs(1);
    }

private:
    static void Run(void* self, void*)
    {
        auto* driver = static_cast<OrrelThreadDriver*>(self);
        orrel::LayerThread::MarkCurrent();
        while (!driver->m_stop) {
            std::function<void()> work;
            {
                std::lock_guard<std::mutex> lock(driver->m_mutex);
                work.swap(driver->m_work);
            }
            if (work)
                work();
            driver->m_tick();
            webmoor::SleepMs(driver->m_periodMs);
        }
    }

    std::function<void()> m_tick;
    std::uint32_t m_periodMs;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::function<void()> m_work;
    webmoor::Thread m_thread;
};

} // namespace orreltest
