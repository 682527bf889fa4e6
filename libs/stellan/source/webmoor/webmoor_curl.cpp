#include "webmoor/TlsSetup.h"

#include "webmoor/ExternalAlloc.h"
#include "webmoor/internal/webmoor_curlglobal.h"

#include <atomic>
#include <mutex>

namespace webmoor {

namespace {

std::atomic<CurlGlobalInitFunction> g_init{&curl_global_init_mem};
std::atomic<CurlGlobalCleanupFunction> g_cleanup{&curl_global_cleanup};

std::mutex g_curlMutex;
std::int32_t g_curlCount = 0;
// Non-null while the library holds libcurl's global initialisation.
void* g_marker = nullptr;

} // namespace

void SetCurlGlobalForTesting(CurlGlobalInitFunction init, CurlGlobalCleanupFunction cleanup)
{
    g_init.store(init ? init : &curl_global_init_mem);
    g_cleanup.store(cleanup ? cleanup : &curl_global_cleanup);
}

CurlGlobal::CurlGlobal()
{
    std::lock_guard<std::mutex> lock(g_curlMutex);
    if (++g_curlCount != 1)
        return;
    void* marker = ExternalAlloc::Malloc(1);
    if (!marker) {
        g_curlCount = 0;
        return;
    }
    if (g_init.load()(CURL_GLOBAL_ALL, &ExternalAlloc::Malloc, &ExternalAlloc::Free,
                        &ExternalAlloc::Realloc, &ExternalAlloc::Strdup, &ExternalAlloc::Calloc) != CURLE_OK)
        g_cleanup.load()();
    g_marker = marker;
}

CurlGlobal::~CurlGlobal()
{
    std::lock_guard<std::mutex> lock(g_curlMutex);
    if (g_curlCount <= 0 || --g_curlCount != 0)
        return;
    void* marker = g_marker;
    g_marker = nullptr;
    if (marker) {
        g_cleanup.load()();
        ExternalAlloc::Free(marker);
    }
}

std::int32_t CurlGlobal::GetReferenceCount()
{
    std::lock_guard<std::mutex> lock(g_curlMutex);
    return g_curlCount;
}

bool CurlGlobal::IsInitialized()
{
    std::lock_guard<std::mutex> lock(g_curlMutex);
    return g_marker != nullptr;
}

} // namespace webmoor
