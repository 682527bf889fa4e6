/*
 * Checks the static checksum table under concurrent use. Four threads each extend the checksum of
 * their own file, add fixed entries and look up a common one, and the results are then compared
 * with a checksum computed in one go. The table outlives the test, so it is cleared before and
 * after.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "brum/CrcChecker.h"

namespace {

using brum::CrcChecker;

// Threads that open and write checksummed files use the one table at once.
TEST(CrcTable, ConcurrentUpdatesAndLookupsKeepEveryEntry)
{
    CrcChecker::Clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            const std::string own = "file" + std::to_string(t);
            CrcChecker::AddCrc(own.c_str(), 0, true);
            for (int i = 0; i < 200; ++i) {
                // Each call continues from the stored value, so 200 single letters must give the
                // checksum of 200 letters at once.
                CrcChecker::UpdateDynamicCrc(own.c_str(), "x", 1);
                CrcChecker::AddCrc(("other" + std::to_string(t) + "_" + std::to_string(i)).c_str(), i, false);
                // The result is ignored because thread 0 keeps changing this entry; the call is
                // there to read during the updates.
                CrcChecker::CheckCrc("file0", "x", 1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::string x200(200, 'x');
    const std::uint32_t expected = CrcChecker::ComputeCrc(x200.data(), 200, 0);
    for (int t = 0; t < 4; ++t) {
        std::uint32_t crc = 0;
        bool dynamic = false;
        ASSERT_TRUE(CrcChecker::GetEntry(("file" + std::to_string(t)).c_str(), crc, dynamic));
        EXPECT_EQ(crc, expected);
        EXPECT_TRUE(CrcChecker::HasCrc(("other" + std::to_string(t) + "_199").c_str()));
    }
    CrcChecker::Clear();
}

} // namespace
