#pragma once

#include <curl/curl.h>

namespace webmoor {

// Test seam over libcurl's global set-up; nullptr arguments restore
// curl_global_init_mem and curl_global_cleanup.
using CurlGlobalInitFunction = CURLcode (*)(long flags, curl_malloc_callback, curl_free_callback,
                                            curl_realloc_callback, curl_strdup_callback, curl_calloc_callback);
using CurlGlobalCleanupFunction = void (*)();
void SetCurlGlobalForTesting(CurlGlobalInitFunction init, CurlGlobalCleanupFunction cleanup);

} // namespace webmoor
