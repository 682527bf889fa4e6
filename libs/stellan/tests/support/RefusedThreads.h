#pragma once

// A thread-creation seam that refuses every thread, as a system out of threads
// does: for tests of what the library does when it cannot start one.

#include "webmoor/internal/webmoor_thread.h"

#include <cerrno>

namespace webmoor_test {

inline int RefuseCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
{
    return EAGAIN;
}

} // namespace webmoor_test
