// The framework's singleton holder: one object however many threads ask
// first, destroyed at process exit, and null to whoever asks after that.
#include "brum/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace singleton_test {

std::atomic<int> g_slowBuilt{0};

// Its construction takes long enough for a second thread to arrive while the
// first is still inside it.
class SlowToBuild : public brum::Singleton<SlowToBuild>
{
public:
    int value = 7;

private:
    friend class brum::Singleton<SlowToBuild>;
    SlowToBuild()
    {
        g_slowBuilt.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~SlowToBuild() override = default;
};

int g_exitDestroyed = 0;

class BuiltBeforeExit : public brum::Singleton<BuiltBeforeExit>
{
private:
    friend class brum::Singleton<BuiltBeforeExit>;
    BuiltBeforeExit() = default;
    ~BuiltBeforeExit() override { ++g_exitDestroyed; }
};

// Registered before the singleton's first use, so it runs after the
// singleton's own exit handler: the object must be gone by then.
void CheckAfterDestruction()
{
    const bool gone = g_exitDestroyed == 1 && BuiltBeforeExit::GetInstance() == nullptr;
    std::fputs(gone ? "destroyed and null\n" : "still there\n", stderr);
    std::fflush(stderr);
    _exit(gone ? 3 : 4);
}

TEST(Singleton, TwoThreadsAskingFirstGetTheOneObject)
{
    SlowToBuild* seen[2] = {nullptr, nullptr};
    std::thread first([&] { seen[0] = SlowToBuild::GetInstance(); });
    std::thread second([&] { seen[1] = SlowToBuild::GetInstance(); });
    first.join();
    second.join();
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(1, g_slowBuilt.load());
    EXPECT_EQ(seen[0], SlowToBuild::GetInstance());
    EXPECT_EQ(7, SlowToBuild::GetInstance()->value);
}

TEST(SingletonDeathTest, TheObjectIsDestroyedAtExitAndTheAccessorAnswersNullAfterwards)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(&CheckAfterDestruction);
            if (BuiltBeforeExit::GetInstance() == nullptr || g_exitDestroyed != 0)
                _exit(5);
            std::exit(0);
        },
        testing::ExitedWithCode(3), "destroyed and null");
}

} // namespace singleton_test
