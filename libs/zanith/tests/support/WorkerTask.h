#pragma once

// Runs test code as a CPU task on a worker thread while this (the main)
// thread drains the graphics queue, as the main thread's own waits do.

#include "zanith/TaskKinds.h"

#include "brum/Task.h"
#include "brum/TaskHandler.h"
#include "brum/TaskManager.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace threadtest {

struct SFunctionTask
{
    std::function<void()> body;
    void operator()() const { body(); }
};

// Runs one graphics task on this thread; answers whether there was one.
inline bool runOneGraphicsTask()
{
    return brum::TaskHandlerConsumeSingle::ExecuteOne(
        brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance);
}

// Answers whether body ran to its end within a minute. drainOne runs the
// graphics tasks on this thread meanwhile (a caller may count around it).
inline bool runOnWorkerDrainingGraphics(const std::function<void()>& body,
                                        const std::function<bool()>& drainOne = runOneGraphicsTask)
{
    brum::Task job(new brum::task_detail::TRunnable<SFunctionTask>(SFunctionTask{body}));
    brum::TaskManager& cpu = brum::TaskManager::Holder<brum::CPU_TASK>::s_TaskManagerInstance;
    cpu.PushTask(&job);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        while (!brum::TaskHandlerConsumeSingle::ExecuteOne(cpu) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ran = true;
    });
    while (job.GetState() != brum::Task::STATE_DONE && std::chrono::steady_clock::now() < deadline) {
        if (!drainOne())
            std::this_thread::yield();
    }
    worker.join();
    return ran && job.GetState() == brum::Task::STATE_DONE;
}

} // namespace threadtest
