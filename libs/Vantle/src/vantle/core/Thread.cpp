/*
 * Run, called by the framework thread, calls the stored function and drops its int result.
 */
#include "vantle/core/Thread.h"

namespace vantle {

Thread::Thread(Function function, void* argument, std::uint32_t stackSize)
    : m_thread(stackSize)
    , m_function(function)
    , m_argument(argument)
{
}

Thread::~Thread() = default;

void Thread::Run()
{
    m_function(m_argument);
}

} // namespace vantle
