#pragma once

#include <cstdint>

namespace webmoor {

// A counted hold on libcrypto's process-wide set-up: the first holder offers the
// library's allocation functions to libcrypto. OpenSSL 1.1 and later lock
// themselves, so no locking callbacks are installed there.
class OpenSSLLocking
{
public:
    OpenSSLLocking();
    ~OpenSSLLocking();
    OpenSSLLocking(const OpenSSLLocking&) = delete;
    OpenSSLLocking& operator=(const OpenSSLLocking&) = delete;

    static bool IsThreadSafe();
    static std::int32_t GetReferenceCount();
};

// A counted hold on libcurl's global initialisation: the first holder
// initialises it with the library's allocation functions, the last cleans up.
class CurlGlobal
{
public:
    CurlGlobal();
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

    static std::int32_t GetReferenceCount();
    static bool IsInitialized();
};

} // namespace webmoor
