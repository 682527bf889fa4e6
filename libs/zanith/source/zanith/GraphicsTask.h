#pragma once

#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "zanith/TaskKinds.h"

namespace zanith {

// Runs body as a graphics task and waits until it has run: GL belongs to the
// main thread, which runs the graphics queue. The body lives on the caller's
// stack for the wait. With the queue in run-in-place mode it runs at once.
template <class Body>
void runGraphicsTaskAndWait(const Body& body)
{
    brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    if (queue.m_RunInPlace) {
        body();
        return;
    }
    brum::Task task(new brum::task_detail::TRunnable<Body>(body));
    queue.PushTask(&task);
    task.Wait(0);
}

} // namespace zanith
