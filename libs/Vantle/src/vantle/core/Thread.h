#pragma once

#include "brum/Runnable.h"
#include "brum/Thread.h"

#include <cstdint>

namespace vantle {

// A framework thread of the player that runs one function with one argument.
// Deleting the object joins nothing: the owner joins first.
class Thread : public brum::Runnable
{
public:
    using Function = int (*)(void* argument);

    Thread(Function function, void* argument, std::uint32_t stackSize);
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void start(int priority) { m_thread.Start(this, priority); }
    void join() { m_thread.Join(); }
    std::uint32_t getStackSize() const { return m_thread.GetStackSize(); }

    void Run() override;

private:
    brum::Thread m_thread;
    Function m_function;
    void* m_argument;
};

} // namespace vantle
