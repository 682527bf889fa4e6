#include <gtest/gtest.h>

#include "kolvane/ManagedFixtures.h"

using namespace kolvane;
using namespace kolvanetest;

namespace {

// A core with nothing of its own but the deletion rule.
class PlainCore : public base::ManagedHandled
{
public:
    bool IsDeletable() override { return m_referenceCount == 0; }
};

// A core that answers another object's error, as a service core answers its
// current request's.
class ForwardingCore : public PlainCore
{
public:
    Result GetLastError() const override { return kErrorNotAvailable; }
};

} // namespace

TEST(ClientManaged, LastErrorProtocol)
{
    PlainCore core;
    EXPECT_FALSE(core.HasError());
    EXPECT_EQ(kSuccess, core.GetLastError());

    EXPECT_EQ(kSuccess, core.SetLastError(kErrorInvalidState));
    EXPECT_TRUE(core.HasError());
    EXPECT_EQ(kErrorInvalidState, core.GetLastError());
    EXPECT_EQ(kSuccess, core.ClearLastError());
    EXPECT_FALSE(core.HasError());

    core.SetLastError(kErrorOperationFailed);
    EXPECT_EQ(kSuccess, core.Terminate());
    EXPECT_EQ(kSuccess, core.GetLastError());
    EXPECT_EQ(kSuccess, core.Update());
}

TEST(ClientManaged, HasErrorGoesThroughTheOverriddenGetLastError)
{
    ForwardingCore core;
    EXPECT_TRUE(core.HasError());
    EXPECT_EQ(kSuccess, core.base::Managed::GetLastError());
}
