#include "brum/TaskDirector.h"

#include "brum/TaskHandler.h"
#include "brum/TaskThread.h"

#include <algorithm>

namespace brum {

TaskDirector TaskDirector::s_TaskDirectorInstance;

TaskDirector::~TaskDirector()
{
    CleanupThreads();
}

void TaskDirector::AddHandler(TaskHandlerBase* handler, pthread_t thread)
{
    for (ThreadHandlers& entry : m_Handlers) {
        if (pthread_equal(entry.thread, thread)) {
            entry.handlers.push_back(handler);
            return;
        }
    }
    m_Handlers.push_back(ThreadHandlers{thread, {handler}});
}

void TaskDirector::RemoveHandler(TaskHandlerBase* handler, pthread_t thread)
{
    for (ThreadHandlers& entry : m_Handlers) {
        if (pthread_equal(entry.thread, thread)) {
            entry.handlers.erase(std::remove(entry.handlers.begin(), entry.handlers.end(), handler), entry.handlers.end());
            return;
        }
    }
}

const TaskDirector::ThreadHandlers* TaskDirector::Find(pthread_t thread) const
{
    for (const ThreadHandlers& entry : m_Handlers)
        if (pthread_equal(entry.thread, thread))
            return &entry;
    return nullptr;
}

bool TaskDirector::ConsumeAll()
{
    const ThreadHandlers* entry = Find(pthread_self());
    if (!entry)
        return false;
    bool workLeft = false;
    for (TaskHandlerBase* handler : entry->handlers)
        if (handler->Consume())
            workLeft = true;
    return workLeft;
}

bool TaskDirector::HasHandlerOfSameKind(const TaskHandlerBase& handler) const
{
    const ThreadHandlers* entry = Find(pthread_self());
    if (!entry)
        return false;
    for (const TaskHandlerBase* registered : entry->handlers)
        if (registered->HandlesSameKind(handler))
            return true;
    return false;
}

void TaskDirector::Retire(TaskThreadImpl* thread)
{
    if (!thread)
        return;
    thread->Stop();
    m_Retiring.push_back(thread);
}

void TaskDirector::CleanupThreads()
{
    auto ended = std::stable_partition(m_Retiring.begin(), m_Retiring.end(),
                                       [](TaskThreadImpl* thread) { return thread->GetState() != 3; });
    for (auto it = ended; it != m_Retiring.end(); ++it)
        delete *it; // joins
    m_Retiring.erase(ended, m_Retiring.end());
}

} // namespace brum
