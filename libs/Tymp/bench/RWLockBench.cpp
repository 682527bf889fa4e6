// Read-lock round trips of the engine's reader-writer lock beside glibc's
// pthread_rwlock and std::shared_mutex, alone and with 4 reader threads: every
// call into the audio engine's facade takes a read lock.
#include "tymp_rwlock.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <shared_mutex>

namespace {

tymp::RWLock g_tympLock;
pthread_rwlock_t g_pthreadLock = PTHREAD_RWLOCK_INITIALIZER;
std::shared_mutex g_sharedMutex;

void BM_TympRWLockRead(benchmark::State& state)
{
    state.SetLabel(state.threads() > 1
                       ? "peer=BM_PthreadRWLockRead/real_time/threads:4,BM_SharedMutexRead/real_time/threads:4"
                       : "peer=BM_PthreadRWLockRead,BM_SharedMutexRead");
    for (auto _ : state) {
        g_tympLock.ReadLock();
        g_tympLock.ReadUnlock();
    }
}

void BM_PthreadRWLockRead(benchmark::State& state)
{
    for (auto _ : state) {
        pthread_rwlock_rdlock(&g_pthreadLock);
        pthread_rwlock_unlock(&g_pthreadLock);
    }
}

void BM_SharedMutexRead(benchmark::State& state)
{
    for (auto _ : state) {
        g_sharedMutex.lock_shared();
        g_sharedMutex.unlock_shared();
    }
}

}

BENCHMARK(BM_TympRWLockRead);
BENCHMARK(BM_TympRWLockRead)->Threads(4)->UseRealTime();
BENCHMARK(BM_PthreadRWLockRead);
BENCHMARK(BM_PthreadRWLockRead)->Threads(4)->UseRealTime();
BENCHMARK(BM_SharedMutexRead);
BENCHMARK(BM_SharedMutexRead)->Threads(4)->UseRealTime();
