#pragma once

#include <pthread.h>

namespace tymp {
// A recursive mutex: the thread that holds it may lock it again, and each Lock is
// matched by one Unlock. When its POSIX mutex cannot be allocated every operation
// does nothing (and TryLock succeeds).
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();

private:
    pthread_mutex_t* m_mutex = nullptr;
};
}
