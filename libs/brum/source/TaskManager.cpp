/*
 * Hands tasks from producers to consumers through a linked queue whose head is always a dummy
 * node. PushTask appends at the tail under one ticket lock and PopTask takes from the front under
 * another, so the two ends meet only in an atomic next pointer. After a push, the registered
 * conditions are signalled in order until one reports success.
 */
#include "brum/TaskManager.h"

#include "brum/TaskCondition.h"
#include "brum/Thread.h"

#include <algorithm>

namespace brum {

void TaskManager::TicketLock::Lock()
{
    const std::uint32_t ticket = next.fetch_add(1, std::memory_order_relaxed);
    while (serving.load(std::memory_order_acquire) != ticket)
        Thread::Sleep(0);
}

TaskManager::TaskManager() : m_Head(new Node), m_Tail(m_Head)
{
}

TaskManager::~TaskManager()
{
    for (Node* node = m_Head; node;) {
        Node* next = node->next.load(std::memory_order_relaxed);
        delete node;
        node = next;
    }
}

void TaskManager::PushTask(Task* task)
{
    Node* node = new Node;
    node->task = task;
    m_ProducerLock.Lock();
    // This release store pairs with the acquire load in PopTask, so a consumer that sees the node
    // also sees its task.
    m_Tail->next.store(node, std::memory_order_release);
    m_Tail = node;
    m_TaskCount.fetch_add(1, std::memory_order_acq_rel);
    m_ProducerLock.Unlock();
    WakeOneWaiter();
}

Task* TaskManager::PopTask()
{
    if (IsStopped())
        return nullptr;
    m_ConsumerLock.Lock();
    Task* task = nullptr;
    Node* dummy = m_Head;
    Node* first = dummy->next.load(std::memory_order_acquire);
    if (first) {
        task = first->task;
        first->task = nullptr;
        m_Head = first; // the taken node becomes the new dummy
        m_TaskCount.fetch_sub(1, std::memory_order_acq_rel);
    }
    m_ConsumerLock.Unlock();
    // m_Head has already moved on, so no other consumer can reach the old dummy and it can be
    // freed outside the lock.
    if (first)
        delete dummy;
    return task;
}

void TaskManager::AddCondition(TaskCondition* condition)
{
    m_ConditionsLock.Lock();
    m_Conditions.push_back(condition);
    m_ConditionsLock.Unlock();
}

void TaskManager::RemoveCondition(TaskCondition* condition)
{
    m_ConditionsLock.Lock();
    m_Conditions.erase(std::remove(m_Conditions.begin(), m_Conditions.end(), condition), m_Conditions.end());
    m_ConditionsLock.Unlock();
}

void TaskManager::WakeOneWaiter()
{
    m_ConditionsLock.Lock();
    for (TaskCondition* condition : m_Conditions)
        if (condition->Signal())
            break;
    m_ConditionsLock.Unlock();
}

} // namespace brum
