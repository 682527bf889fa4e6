/*
 * These tests drive an ambient sound object that registers a named sound with the sound manager
 * while the listener stands in a ring around it, and removes it when the listener leaves or the
 * object is destroyed. The fixture supplies a world whose settling updates are already over, a
 * listener to move about and an empty call log. A test places the listener, calls Update and
 * compares the logged calls with those expected. The last test instead reads back the debug lines
 * that Update leaves in the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/AmbientSound.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitPlacement.h"
#include "support/LevelKitRooms.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "world/World.h"

namespace {

using gametest::AmbientSoundFields;
using zanith::core::vector3df;

// The sound stands at (5, 0, 0) in sound-engine units.
const vector3df kAt(500.0f, 0.0f, 0.0f);

class AmbientSoundTest : public ::testing::Test
{
protected:
    AmbientSoundTest()
    {
        world.m_sceneManager = &rooms.scene;
        // With the settling count already reached, the first Update in a test reacts to the
        // listener; a test of the waiting period has to wind the count back itself.
        world.m_tickCount = AmbientSound::kSettleUpdates;
        CallLog::Clear();
    }
    ~AmbientSoundTest() override
    {
        // The flag is static and would otherwise stay on for later tests.
        Application::s_debugDrawing = false;
        world.m_sceneManager = nullptr;
    }

    // Matches whole log entries, arguments included, so the sound's name must be part of the text.
    std::size_t Count(const std::string& call) const
    {
        const std::vector<std::string>& calls = CallLog::Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    // Debug shapes pile up in the scene until they are cleared, so the count covers every frame
    // drawn since then.
    std::size_t Lines(std::uint32_t colour) const
    {
        const std::vector<gametest::DebugLine> lines = gametest::DebugLines(rooms.scene);
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.colour == colour; }));
    }

    gametest::LogFilterScope filters{true, 0};
    gametest::ListenerScope listener;
    // Declared before the world, so the scene the world points to is destroyed after it.
    gametest::LevelRooms rooms;
    World world;
};

// The ring on the truncated squared distance: both limits count as inside,
// an inner radius of 0 makes a disc, a negative outer radius has no limit.
TEST_F(AmbientSoundTest, RingTestOnTheTruncatedSquaredDistance)
{
    struct Case
    {
        // Radii are in world units, 100 to one sound-engine unit, while the listener is placed in
        // the latter. Radii 100 and 1000 thus give squared limits of 1 and 100. In the empty ring
        // the limits are 9 and 4, and the listener's 2.5 units give 6.25, truncated to 6, which
        // fails both.
        std::int32_t inner;
        std::int32_t outer;
        float listenerX;
        bool plays;
    };
    const Case cases[] = {
        {100, 1000, 15.0f, true},      // d^2 100, the outer limit
        {100, 1000, 15.04f, true},     // 100.8, truncated to 100
        {100, 1000, 15.05f, false},    // 101
        {100, 1000, 6.0f, true},       // 1, the inner limit
        {100, 1000, 5.99f, false},     // 0.98, truncated to 0
        {0, 1000, 5.0f, true},         // a disc
        {100, -1, 2000.0f, true},      // no outer limit
        {100, -1, 5.5f, false},        // the inner limit still holds
        {300, 200, 7.5f, false},       // an empty ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inner << " " << c.outer << " at " << c.listenerX);
        AmbientSoundFields fields;
        fields.innerRadius = c.inner;
        fields.outerRadius = c.outer;
        std::unique_ptr<AmbientSound> sound = gametest::MakeAmbientSound(fields, &world, kAt);
        listener.Place(c.listenerX, 0.0f, 0.0f);
        // Drops what was logged by making this sound and destroying the previous case's, leaving
        // the calls of one Update.
        CallLog::Clear();
        sound->Update(16);
        EXPECT_EQ(sound->m_playing, c.plays);
        EXPECT_EQ(Count("SoundManager::AddAmbientSound Wind"), c.plays ? 1u : 0u);
    }
}

TEST_F(AmbientSoundTest, RegistersWhileTheListenerIsInTheRing)
{
    AmbientSoundFields fields;
    fields.innerRadius = 100;
    fields.soundId = 42;
    std::unique_ptr<AmbientSound> sound = gametest::MakeAmbientSound(fields, &world, kAt);
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"SoundManager::LoadSound 42 0"}));
    CallLog::Clear();

    // The World's first 10 updates place the listener: nothing yet.
    listener.Place(8.0f, 0.0f, 0.0f);
    // The listener is 3 units away, already inside the ring, so the tick count alone holds the
    // sound back through ticks 0 to 9.
    for (std::int32_t tick = 0; tick < AmbientSound::kSettleUpdates; ++tick) {
        world.m_tickCount = tick;
        sound->Update(16);
    }
    EXPECT_FALSE(sound->m_playing);
    EXPECT_TRUE(CallLog::Calls().empty());

    world.m_tickCount = AmbientSound::kSettleUpdates;
    sound->Update(16);
    // A repeated Update in the same place must not register the sound again.
    sound->Update(16);
    listener.Place(5.5f, 0.0f, 0.0f); // inside the inner radius
    sound->Update(16);
    sound->Update(16);
    // The offset is now along z, and next along y, so the distance has to use all three axes.
    listener.Place(5.0f, 0.0f, 9.0f);
    sound->Update(16);
    listener.Place(5.0f, 11.0f, 0.0f); // beyond the outer radius
    sound->Update(16);
    listener.Place(5.0f, 0.0f, -9.0f);
    sound->Update(16);
    // The script action must add no call: the expected list ends with the last registration.
    sound->ExecuteScriptAction(1, 0);
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{
                                    "SoundManager::AddAmbientSound Wind",
                                    "SoundManager::RemoveAmbientSound Wind",
                                    "SoundManager::AddAmbientSound Wind",
                                    "SoundManager::RemoveAmbientSound Wind",
                                    "SoundManager::AddAmbientSound Wind",
                                }));

    // Destroying it stops its sound.
    CallLog::Clear();
    // The sound is still registered here, so its destruction must log one removal.
    sound.reset();
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"SoundManager::RemoveAmbientSound Wind"}));
}

TEST_F(AmbientSoundTest, DebugLineAndCircles)
{
    AmbientSoundFields fields;
    fields.outerRadius = 1000;        // 10 units: 100 segments
    fields.attenuationDistance = 250; // 2.5 units: 25 segments
    std::unique_ptr<AmbientSound> sound = gametest::MakeAmbientSound(fields, &world, kAt);
    sound->Update(16);
    EXPECT_TRUE(rooms.scene.m_debugShapes.empty());

    Application::s_debugDrawing = true;
    sound->Update(16);
    const std::vector<gametest::DebugLine> lines = gametest::DebugLines(rooms.scene);
    // One vertical mark, then 100 segments for the outer circle and 25 for the attenuation circle,
    // a segment for every 10 world units of radius. The indexes below rely on that drawing order.
    ASSERT_EQ(lines.size(), 126u);
    EXPECT_EQ(Lines(0xFFFF0000), 1u);
    EXPECT_EQ(Lines(0xFF00FF00), 100u);
    EXPECT_EQ(Lines(0xFF0000FF), 25u);
    const auto& mark = lines[0];
    gametest::ExpectNear(mark.from, {500, -20, 0});
    gametest::ExpectNear(mark.to, {500, 20, 0});
    // The outer circle starts in front of the object (+z) and closes there.
    const auto& first = lines[1];
    const auto& last = lines[100];
    gametest::ExpectNear(first.from, {500, 0, 1000}, 0.01f);
    gametest::ExpectNear(last.to, {500, 0, 1000}, 0.5f);
    for (std::size_t i = 1; i <= 100; ++i)
        EXPECT_NEAR((lines[i].to - kAt).getLength(), 1000.0f, 0.1f) << i;

    // A negative radius draws nothing; one from a huge record is capped,
    // with one log line however many frames draw it.
    rooms.scene.m_debugShapes.clear();
    fields.attenuationDistance = -1;
    fields.outerRadius = 5000000;
    std::unique_ptr<AmbientSound> huge = gametest::MakeAmbientSound(fields, &world, kAt, "Storm");
    gametest::ConsoleCapture console;
    huge->Update(16);
    huge->Update(16);
    // Two frames without a clear between them, each capped at 2048 segments, leave 4096 lines.
    // Uncapped, the radius of 5000000 would ask for 500000 a frame.
    EXPECT_EQ(Lines(0xFF00FF00), 2u * AmbientSound::kMaxCircleSegments);
    EXPECT_EQ(Lines(0xFF0000FF), 0u);
    EXPECT_EQ(console.Take(), "Ambient sound Storm: a debug circle of 500000 segments is drawn with 2048\n");
}

} // namespace
