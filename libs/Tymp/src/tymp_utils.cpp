/*
 * Wraps the monotonic clock, in seconds and unaffected by changes to the wall clock, a millisecond
 * sleep and the calling thread's pthread handle.
 */
#include "tymp_utils.h"

#include <ctime>
#include <unistd.h>

namespace tymp {
double GetTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void SleepMs(int milliseconds)
{
    if (milliseconds > 0)
        usleep(static_cast<useconds_t>(milliseconds) * 1000u);
}

pthread_t GetCurrentThreadId()
{
    return pthread_self();
}
}
