/*
 * Two threads log 200 long lines each, one thread writing only 'a' and the other only 'b', and the
 * host checks that every line it gets is made of a single letter. The lock covers the host's
 * counters, not the formatting, which is what the test is about.
 */
#include "vantle/HostInterface.h"
#include "vantle/core/log.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

using namespace vantle;

// Each thread formats into its own buffer: lines never mix.
class LockedHost : public HostInterface
{
public:
    void log(int, const char* text) override
    {
        std::string line = text;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Rebuilds the expected line from its first character: 301 characters must be 300 equal
        // letters and a newline. An empty text would break the length calculation.
        if (line != std::string(line.size() - 1, line[0]) + "\n")
            ++mixed;
        ++count;
    }
    // Read without the lock, so only after both writers have been joined.
    int mixed = 0;
    int count = 0;

private:
    std::mutex m_mutex;
};

TEST(VantleLog, ThreadsLogWithoutMixingTheirLines)
{
    LockedHost host;
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    vantle::init(&params);
    auto writer = [](char c) {
        std::string text(300, c);
        for (int i = 0; i < 200; ++i)
            logError("%s\n", text.c_str());
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    vantle::shutdown();
    EXPECT_EQ(host.count, 400);
    EXPECT_EQ(host.mixed, 0);
}
