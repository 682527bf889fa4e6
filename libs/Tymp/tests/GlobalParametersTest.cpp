/*
 * Follows global parameters and routing volumes from the engine's setters to the driver. In these
 * tests the setters only record a change, and UpdateEmitters is the pass that hands it over.
 * LoggingDriver logs the index and first value of each parameter it gets, and one text line for
 * each routing change. Expectations on that log therefore depend on which passes have run since it
 * was last emptied.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using tymp::TympEngineInternal;

namespace {
class GlobalParameterPush : public ::testing::Test {
protected:
    // The engine is given the driver here and the fixture never deletes it; the pointer is kept
    // only for reading the log.
    GlobalParameterPush()
    {
        driver = tymp::TympNew<LoggingDriver>("test");
        engine.SetDriver(driver);
    }
    // Empties both logs, so anything wanted from firstValues has to be read before this call.
    std::vector<int> Sent()
    {
        std::vector<int> sent = driver->parameters;
        driver->parameters.clear();
        driver->firstValues.clear();
        return sent;
    }

    TympEngineInternal engine;
    LoggingDriver* driver = nullptr;
};
}

TEST_F(GlobalParameterPush, OnlyTheRightIndicesChangeAndChangesGoOncePerPassInIndexOrder)
{
    // Index 2 takes only integers and index 1 only floats, so these two calls change nothing. The
    // pass below sends index 3 alone.
    engine.SetGlobalParameterFloat(2, 5.0f);
    engine.SetGlobalParameterInt(1, 5);
    engine.SetGlobalParameterInt(3, 1);
    std::int32_t model = -7;
    engine.GetGlobalParameterInt(3, &model);
    EXPECT_EQ(model, -7) << "index 3 cannot be read";
    engine.GetGlobalParameterInt(2, &model);
    EXPECT_EQ(model, 1);
    float speed = 0.0f;
    engine.GetGlobalParameterFloat(1, &speed);
    EXPECT_FLOAT_EQ(speed, 343.3f);
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(Sent(), std::vector<int>{3});

    // Index 24 is 7 + 17, which is why tweak[17] turns up as the last value. Indices 5 and 6, the
    // listener's velocity and orientation, were not set and stay out.
    GlobalParameters block;
    block.tweak[17] = 2.0f;
    engine.SetListenerPosition(1.0f, 2.0f, 3.0f);
    engine.SetListenerPosition(4.0f, 5.0f, 6.0f);
    engine.SetGlobalParameters(block);
    engine.UpdateEmitters(0.0f);
    std::vector<int> expected = {0, 1, 2, 3, 4};
    for (int i = 7; i <= 24; ++i)
        expected.push_back(i);
    EXPECT_EQ(driver->firstValues[4], 4.0f) << "the second position, sent once";
    EXPECT_EQ(driver->firstValues.back(), 2.0f);
    EXPECT_EQ(Sent(), expected);
    engine.UpdateEmitters(0.0f);
    EXPECT_TRUE(Sent().empty()) << "nothing changed";

    // While suspended nothing is sent; the first pass after it sends what changed.
    engine.m_suspendCount = 1;
    engine.SetGlobalParameterInt(2, 3);
    engine.SetListenerOrientation(0, 0, -1, 0, 1, 0);
    engine.UpdateEmitters(0.0f);
    EXPECT_TRUE(Sent().empty());
    engine.Resume();
    engine.UpdateEmitters(0.0f);
    ASSERT_EQ(driver->firstValues.size(), 2u);
    std::int32_t sentModel = 0;
    // The bits are copied, not converted: the integer 3 read as a float would be a tiny fraction,
    // not 3.0.
    std::memcpy(&sentModel, &driver->firstValues[0], sizeof(sentModel));
    EXPECT_EQ(sentModel, 3) << "integers travel as the bits of the word";
    EXPECT_EQ(Sent(), (std::vector<int>{2, 6}));
}

TEST(GlobalParameterPushBeforeDriver, ParametersSetBeforeTheDriverReachItAtTheFirstPass)
{
    TympEngineInternal engine;
    engine.SetGlobalParameterFloat(0, 2.0f);
    engine.SetListenerVelocity(1.0f, 0.0f, 0.0f);
    // A pass without a driver must not count the changes as sent, or the driver set below would
    // never get them.
    engine.UpdateEmitters(0.0f);
    auto* driver = tymp::TympNew<LoggingDriver>("test");
    engine.SetDriver(driver);
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(driver->parameters, (std::vector<int>{0, 5}));
    EXPECT_EQ(driver->firstValues[0], 2.0f);
}

TEST_F(GlobalParameterPush, RoutingChangesWaitForThePassAndTheLatestWins)
{
    engine.SetRoutingVolume("AUX1", "master", 2, 0.0f, 1.0f, 0.05f);
    engine.SetRoutingVolume("AUX1", "master", 0, 0.5f, 0.0f, 0.05f);
    // A null name on either side drops the call: neither this one nor the next reaches the log.
    engine.SetRoutingVolume(nullptr, "master", 0, 0.5f, 0.0f, 0.05f);
    engine.SetRoutingVolume("AUX2", nullptr, 0, 0.5f, 0.0f, 0.05f);
    EXPECT_TRUE(driver->routing.empty()) << "queued until the next pass";
    engine.UpdateEmitters(0.0f);
    EXPECT_EQ(driver->routing,
              (std::vector<std::string>{"AUX1 2 0.000000 1.000000", "AUX1 0 0.500000 0.000000"}))
        << "oldest first: the second call is the one in effect";
    // Records left in the queue go with the engine.
    engine.SetRoutingVolume("AUX2", "master", 1, 0.0f, 0.3f, 0.0f);
}
