// Every test ends with the application's synchroniser context current
// again, whatever role or peer it made current.

#include <gtest/gtest.h>

#include "multiplayer/SyncContext.h"

namespace {

class SyncContextReset : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override { SyncContext::SetCurrent(nullptr); }
};

const bool s_registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SyncContextReset);
    return true;
}();

} // namespace
