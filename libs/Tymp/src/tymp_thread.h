#pragma once

#include "tymp_mutex.h"

#include <pthread.h>

namespace tymp {
typedef void (*TympThreadFunction)(void* first, void* second);

// Where a paced loop reads its clock and how it sleeps; tests inject their own.
struct TympThreadTiming {
    double (*now)(void* context) = nullptr;
    void (*sleepMs)(void* context, int milliseconds) = nullptr;
    void* context = nullptr;
};

// A named thread that calls one function about every 33 ms until it is stopped.
// The thread starts in the constructor and is stopped and joined in the destructor.
class TympThread {
public:
    TympThread(TympThreadFunction function, void* first, void* second, const char* name,
               const TympThreadTiming* timing = nullptr);
    ~TympThread();
    TympThread(const TympThread&) = delete;
    TympThread& operator=(const TympThread&) = delete;

    // Ends the loop after its current pass and pause, and joins the thread.
    void Stop();

    bool IsRunning();
    bool IsActive();
    const char* GetName() const { return m_name; }

private:
    friend class TympRunnable;

    double Now();
    void Sleep(int milliseconds);
    bool ReadFlags(bool& active);

    TympThreadFunction m_function;
    void* m_first;
    void* m_second;
    Mutex m_guard;
    bool m_active = true;
    bool m_running = true;
    double m_lastPassStart = 0.0;
    char m_name[64] = {};
    pthread_t* m_thread = nullptr;
    TympThreadTiming m_timing;
};

class TympRunnable {
public:
    // The thread entry: runs the paced loop of the TympThread it is given.
    static void* Run(void* thread);
};
}
