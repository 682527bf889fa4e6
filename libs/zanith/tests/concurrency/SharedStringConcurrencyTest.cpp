#include "zanith/core/SSharedString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using zanith::core::SSharedString;

// Threads keep interning, copying and dropping the same few texts, so last releases
// race with acquires of the same text. Every handle must stay valid while held, all
// holders of one text must agree on the entry, and nothing may remain afterwards.
TEST(SharedStringConcurrency, AcquireRacesWithLastRelease)
{
    SSharedString::poolHook(true);
    const char* texts[] = {"diffuse", "normal", "specular", "lighting"};
    constexpr int Threads = 4;
    constexpr int Rounds = 4000;
    std::atomic<int> mismatches{0};

    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < Rounds; ++i) {
                const char* text = texts[(i + t) % 4];
                SSharedString a = SSharedString::acquire(text, true);
                SSharedString b = SSharedString::acquire(text, (i & 1) != 0);
                if (!a || std::string(a.c_str()) != text || (b && a != b))
                    mismatches.fetch_add(1);
                SSharedString copy = a;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    EXPECT_EQ(mismatches.load(), 0);
    for (const char* text : texts)
        EXPECT_FALSE(SSharedString::acquire(text, false)) << text;
    SSharedString::poolHook(false);
}
