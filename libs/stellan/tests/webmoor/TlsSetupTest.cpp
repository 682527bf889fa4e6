/*
 * Checks the reference counting around the global set-up of libcurl and OpenSSL. Two counting
 * functions take the place of libcurl's global init and cleanup and leave their results in
 * file-level variables, which the test reads between creating and destroying holders.
 */
#include <gtest/gtest.h>

#include <memory>

#include "webmoor/ExternalAlloc.h"
#include "webmoor/TlsSetup.h"
#include "webmoor/internal/webmoor_curlglobal.h"

using namespace webmoor;

namespace {

int g_inits = 0;
int g_cleanups = 0;
long g_flags = 0;
bool g_hooksAreOurs = false;

CURLcode CountInit(long flags, curl_malloc_callback m, curl_free_callback f, curl_realloc_callback r,
                   curl_strdup_callback s, curl_calloc_callback c)
{
    ++g_inits;
    g_flags = flags;
    // The memory hooks have to arrive as a full set from ExternalAlloc, since memory taken through
    // one hook is released through another.
    g_hooksAreOurs = m == &ExternalAlloc::Malloc && f == &ExternalAlloc::Free && r == &ExternalAlloc::Realloc &&
                     s == &ExternalAlloc::Strdup && c == &ExternalAlloc::Calloc;
    return CURLE_OK;
}

void CountCleanup()
{
    ++g_cleanups;
}

} // namespace

TEST(CurlGlobal, FirstHolderInitialisesAndLastCleansUp)
{
    SetCurlGlobalForTesting(&CountInit, &CountCleanup);
    // The counters outlive a single test, so they start from zero here.
    g_inits = g_cleanups = 0;
    {
        auto first = std::make_unique<CurlGlobal>();
        auto second = std::make_unique<CurlGlobal>();
        EXPECT_EQ(1, g_inits);
        EXPECT_EQ(3, g_flags);
        EXPECT_TRUE(g_hooksAreOurs);
        EXPECT_EQ(2, CurlGlobal::GetReferenceCount());
        // One of two holders goes: the count drops to 1 and cleanup must wait for the other.
        first.reset();
        EXPECT_EQ(0, g_cleanups);
        EXPECT_TRUE(CurlGlobal::IsInitialized());
    }
    EXPECT_EQ(1, g_cleanups);
    EXPECT_FALSE(CurlGlobal::IsInitialized());
    {
        CurlGlobal again;
        // After a full cleanup the next holder initialises again, so the total becomes 2.
        EXPECT_EQ(2, g_inits);
    }
    EXPECT_EQ(2, g_cleanups);
    SetCurlGlobalForTesting(nullptr, nullptr);
}

TEST(OpenSSLLocking, CountsHoldersAndLibcryptoLocksItself)
{
    EXPECT_TRUE(OpenSSLLocking::IsThreadSafe());
    {
        OpenSSLLocking first;
        OpenSSLLocking second;
        EXPECT_EQ(2, OpenSSLLocking::GetReferenceCount());
        EXPECT_TRUE(OpenSSLLocking::IsThreadSafe());
    }
    EXPECT_EQ(0, OpenSSLLocking::GetReferenceCount());
}
