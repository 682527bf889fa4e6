#include "webmoor/TlsSetup.h"

#include "webmoor/ExternalAlloc.h"
#include "webmoor/Mutex.h"

#include <openssl/crypto.h>

#include <mutex>
#include <pthread.h>
#include <vector>

namespace webmoor {

namespace {

// The holders are made and dropped by the thread that creates and releases the
// library, but two libraries may live on two threads: the count is locked.
std::mutex g_tlsMutex;
std::int32_t g_tlsCount = 0;

void* CryptoMalloc(std::size_t size, const char*, int) { return ExternalAlloc::Malloc(size); }
void* CryptoRealloc(void* block, std::size_t size, const char*, int) { return ExternalAlloc::Realloc(block, size); }
void CryptoFree(void* block, const char*, int) { ExternalAlloc::Free(block); }

#if OPENSSL_VERSION_NUMBER < 0x10100000L
// Before 1.1 libcrypto needs a table of locks and two callbacks.
std::vector<Mutex*>* g_locks = nullptr;

unsigned long ThreadId() { return static_cast<unsigned long>(pthread_self()); }

void LockingCallback(int mode, int n, const char*, int)
{
    if (mode & CRYPTO_LOCK)
        (*g_locks)[n]->Lock();
    else
        (*g_locks)[n]->Unlock();
}

void TearDownTable()
{
    if (!g_locks)
        return;
    if (CRYPTO_get_locking_callback() && !g_locks->empty()) {
        CRYPTO_set_id_callback(nullptr);
        CRYPTO_set_locking_callback(nullptr);
        for (Mutex* lock : *g_locks)
            ExternalAlloc::Delete(lock);
    }
    delete g_locks;
    g_locks = nullptr;
}

bool SetUpTable()
{
    if (CRYPTO_get_locking_callback())
        return true; // someone else locks libcrypto
    g_locks = new std::vector<Mutex*>();
    for (int i = 0; i < CRYPTO_num_locks(); ++i) {
        Mutex* lock = ExternalAlloc::New<Mutex>();
        if (!lock)
            break;
        g_locks->push_back(lock);
    }
    if (static_cast<int>(g_locks->size()) == CRYPTO_num_locks()) {
        CRYPTO_set_id_callback(&ThreadId);
        CRYPTO_set_locking_callback(&LockingCallback);
    }
    if (!CRYPTO_get_locking_callback() || g_locks->empty()) {
        TearDownTable();
        return false;
    }
    return true;
}
#endif

} // namespace

OpenSSLLocking::OpenSSLLocking()
{
    std::lock_guard<std::mutex> lock(g_tlsMutex);
    if (++g_tlsCount != 1)
        return;
    // Offered once: libcrypto refuses new functions once it has allocated (for
    // example after an earlier HMAC), and then keeps its own; that is accepted.
    static std::once_flag offered;
    std::call_once(offered, [] { CRYPTO_set_mem_functions(&CryptoMalloc, &CryptoRealloc, &CryptoFree); });
#if OPENSSL_VERSION_NUMBER < 0x10100000L
    if (!SetUpTable())
        g_tlsCount = 0;
#endif
}

OpenSSLLocking::~OpenSSLLocking()
{
    std::lock_guard<std::mutex> lock(g_tlsMutex);
    if (g_tlsCount >= 1 && --g_tlsCount == 0) {
#if OPENSSL_VERSION_NUMBER < 0x10100000L
        TearDownTable();
#endif
    }
}

bool OpenSSLLocking::IsThreadSafe()
{
#if OPENSSL_VERSION_NUMBER < 0x10100000L
    std::lock_guard<std::mutex> lock(g_tlsMutex);
    return g_locks != nullptr || CRYPTO_get_locking_callback() != nullptr;
#else
    return true;
#endif
}

std::int32_t OpenSSLLocking::GetReferenceCount()
{
    std::lock_guard<std::mutex> lock(g_tlsMutex);
    return g_tlsCount;
}

} // namespace webmoor
