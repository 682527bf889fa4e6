// Playing sounds and events through the sound manager over the silent audio
// engine: the play's emitter set-up, priority and distance culling, emitter
// reuse and buses; member choice of events; the event player's chance, delay
// queue, one-at-a-time and cooldown rules; voice sets; the bookkeeping behind
// IsPlaying; and ids outside the tables.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "sound/SoundManagerTymp.h"
#include "sound/SoundScriptInstance.h"
#include "support/LevelKitMatch.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/SoundTableKit.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::TableEvent;
using gametest::TableSound;

// The in-game state with a world, lent to the manager for one test.
class GameScope
{
public:
    GameScope()
    {
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
    }
    ~GameScope()
    {
        Gameplay::s_instance = nullptr;
        gameplay.m_world = nullptr;
    }
    GameScope(const GameScope&) = delete;
    GameScope& operator=(const GameScope&) = delete;

    World world;
    Gameplay gameplay;
};

std::int32_t SoundIdOf(tymp::TympEngine* engine, const tymp::EmitterHandle& emitter)
{
    return engine->GetUserInfo(emitter).id;
}

float FloatParameter(tymp::TympEngine* engine, const tymp::EmitterHandle& emitter, std::int32_t index)
{
    float value = -99.0f;
    engine->GetEmitterParameterFloat(emitter, index, &value);
    return value;
}

std::int32_t IntParameter(tymp::TympEngine* engine, const tymp::EmitterHandle& emitter, std::int32_t index)
{
    std::int32_t value = -99;
    engine->GetEmitterParameterInt(emitter, index, &value);
    return value;
}

class SoundPlay : public ::testing::Test
{
protected:
    std::int32_t PlayAt(std::int32_t id, float xCm, tymp::EmitterHandle* emitter, float maxDistance = -1.0f,
                        bool highPriority = false)
    {
        const float at[3] = {xCm, 0.0f, 0.0f};
        return sound().PlaySoundEx(id, at, false, 1.0f, 1.0f, 0, highPriority, emitter, 0, -1.0f, maxDistance,
                                   nullptr, -1, nullptr);
    }
    SoundManagerTymp& sound() { return *kit.manager; }

    gametest::LogFilterScope filters{true, 0};
    gametest::SoundTableKit kit;
};

TEST_F(SoundPlay, APlaySetsUpItsEmitterAndTheBookkeeping)
{
    TableSound plain;
    plain.priority = 3;
    plain.baseGain = 0.8f;
    plain.killOnResume = true;
    plain.duration = 2000;
    TableSound voice;
    voice.group = 4;
    kit.Start({plain, voice});
    tymp::TympEngine* engine = kit.Engine();

    // Without a position: relative to the listener, the pack's priority.
    tymp::EmitterHandle emitter;
    ASSERT_EQ(sound().PlaySoundEx(0, nullptr, true, 0.5f, 1.25f, 0, false, &emitter, 0, -1.0f, -1.0f, nullptr,
                                  -1, nullptr),
              1);
    ASSERT_TRUE(emitter.IsValid());
    EXPECT_TRUE(engine->IsPlaying(emitter));
    EXPECT_EQ(IntParameter(engine, emitter, 0), 1);
    EXPECT_EQ(SoundIdOf(engine, emitter), 0);
    EXPECT_EQ(engine->GetUserInfo(emitter).text, nullptr);
    EXPECT_EQ(engine->GetPriority(emitter), 30000);
    EXPECT_FLOAT_EQ(engine->GetPitch(emitter), 1.25f);
    EXPECT_TRUE(engine->GetKillOnResume(emitter));
    EXPECT_TRUE(engine->IsLooping(emitter));
    EXPECT_EQ(sound().GetSound(0)->startTime, SoundManagerTymp::kClockStart);
    EXPECT_EQ(sound().GetSound(0)->looping, 1);

    // 10 m away: the squared distance lowers the priority; the distances
    // default to 5 m and 50 m.
    tymp::EmitterHandle placed;
    ASSERT_EQ(PlayAt(1, 1000.0f, &placed), 1);
    EXPECT_EQ(engine->GetPriority(placed), 10000 - 100);
    EXPECT_EQ(IntParameter(engine, placed, 0), 0);
    EXPECT_FLOAT_EQ(FloatParameter(engine, placed, 1), 50.0f);
    EXPECT_FLOAT_EQ(FloatParameter(engine, placed, 2), 5.0f);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    engine->GetPosition(placed, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 10.0f);
    // A voice sound rolls off softer outside a multiplayer match.
    EXPECT_FLOAT_EQ(FloatParameter(engine, placed, 3), 0.5f);
    {
        GameScope game;
        game.world.m_isMultiplayer = true;
        tymp::EmitterHandle match;
        ASSERT_EQ(PlayAt(1, 1000.0f, &match), 1);
        EXPECT_FLOAT_EQ(FloatParameter(engine, match, 3), 1.0f);
    }
    // High priority ignores both the pack's priority and the distance.
    tymp::EmitterHandle urgent;
    ASSERT_EQ(PlayAt(0, 1000.0f, &urgent, -1.0f, true), 1);
    EXPECT_EQ(engine->GetPriority(urgent), 100000);
    EXPECT_FLOAT_EQ(FloatParameter(engine, urgent, 3), 1.0f);

    // The gain reaches the engine once a pass has run its ramp; a fade-in of
    // 2000 ms is still on its way up then.
    tymp::EmitterHandle fading;
    ASSERT_EQ(sound().PlaySoundEx(0, nullptr, false, 0.5f, 1.0f, 2000, false, &fading, 0, -1.0f, -1.0f, nullptr, -1,
                                  nullptr),
              1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine->Update();
    EXPECT_FLOAT_EQ(engine->GetGain(emitter), 0.4f);
    EXPECT_GT(engine->GetGain(fading), 0.0f);
    EXPECT_LT(engine->GetGain(fading), 0.2f);

    // The launcher's silence plays nothing.
    sound().m_soundDisabled = true;
    tymp::EmitterHandle none;
    EXPECT_EQ(PlayAt(0, 0.0f, &none), -1);
    EXPECT_FALSE(none.IsValid());
}

TEST_F(SoundPlay, DistanceCullsEverythingButVoiceGroups)
{
    struct Case
    {
        std::int32_t group;
        std::uint16_t packMaxDistance;
        float maxDistance;
        float metres;
        bool plays;
    };
    const Case cases[] = {
        {3, 0, -1.0f, 60.0f, false},   {4, 0, -1.0f, 60.0f, true},   {8, 0, -1.0f, 60.0f, true},
        {9, 0, -1.0f, 60.0f, true},    {3, 0, -1.0f, 49.0f, true},   {3, 0, 120.0f, 500.0f, true},
        {3, 40, -1.0f, 45.0f, false},  {3, 40, -1.0f, 35.0f, true},  {3, 0, 20.0f, 30.0f, false},
    };
    std::vector<TableSound> sounds;
    for (const Case& c : cases) {
        TableSound s;
        s.group = c.group;
        s.maxDistance = c.packMaxDistance;
        sounds.push_back(s);
    }
    kit.Start(sounds);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        tymp::EmitterHandle emitter;
        EXPECT_EQ(PlayAt(static_cast<std::int32_t>(i), c.metres * 100.0f, &emitter, c.maxDistance),
                  c.plays ? 1 : -1)
            << i;
        EXPECT_EQ(emitter.IsValid(), c.plays) << i;
        EXPECT_EQ(sound().IsPlaying(static_cast<std::int32_t>(i), 0), c.plays) << i;
    }
    // Beyond 100 m the distance term stays at -10000.
    tymp::EmitterHandle far;
    ASSERT_EQ(PlayAt(5, 50000.0f, &far, 120.0f), 1);
    EXPECT_EQ(kit.Engine()->GetPriority(far), 10000 - 10000);
}

TEST_F(SoundPlay, AGivenEmitterIsReusedOnlyWhenItPlaysTheSoundsData)
{
    kit.Start({TableSound{}, TableSound{}});
    tymp::EmitterHandle emitter = kit.Play(0);
    const tymp::EmitterHandle first = emitter;
    tymp::EmitterHandle closer;
    ASSERT_EQ(PlayAt(0, 300.0f, &emitter), 1);
    EXPECT_EQ(emitter, first);
    EXPECT_EQ(kit.EmittersOf(0).size(), 1u);
    EXPECT_EQ(kit.Engine()->GetPriority(emitter), 10000 - 9);
    // Another sound's emitter is replaced by a new one.
    ASSERT_EQ(PlayAt(1, 0.0f, &emitter), 1);
    EXPECT_FALSE(emitter == first);
    EXPECT_EQ(SoundIdOf(kit.Engine(), emitter), 1);
    EXPECT_EQ(kit.EmittersOf(0).size(), 1u);
    EXPECT_EQ(kit.EmittersOf(1).size(), 1u);
}

TEST(SoundBuses, ReverbSendsAndTimeScaledGroupsPickTheirBus)
{
    struct Case
    {
        bool send;
        std::int32_t group;
        bool reverbBus;
        bool filterBus;
        const char* bus;
    };
    const Case cases[] = {
        {true, 3, true, true, "AUX2"},   {true, 3, false, true, "AUX1"}, {true, 3, false, false, nullptr},
        {true, 2, true, true, "AUX2"},   {false, 2, true, true, "AUX1"}, {false, 5, false, true, "AUX1"},
        {false, 5, true, false, nullptr}, {false, 3, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SoundManagerTymp::SoundRecord record;
        record.sendToReverb = c.send;
        record.group = static_cast<std::int8_t>(c.group);
        const char* bus = SoundManagerTymp::BusFor(record, c.reverbBus, c.filterBus);
        EXPECT_EQ(bus ? std::string(bus) : "master", c.bus ? std::string(c.bus) : "master")
            << c.send << " " << c.group << " " << c.reverbBus << c.filterBus;
    }
}

TEST_F(SoundPlay, TimeScaledGroupsPlayAtTheScaledPitch)
{
    TableSound scaled;
    scaled.group = 2;
    TableSound plain;
    plain.group = 3;
    TableSound slow;
    slow.group = 5;
    kit.Start({scaled, plain, slow});
    sound().SetTimeScale(0.5f);
    for (std::int32_t id = 0; id < 3; ++id) {
        tymp::EmitterHandle emitter;
        ASSERT_EQ(sound().PlaySoundEx(id, nullptr, false, 1.0f, 1.5f, 0, false, &emitter, 0, -1.0f, -1.0f, nullptr,
                                      -1, nullptr),
                  1);
        EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitter), id == 1 ? 1.5f : 0.75f) << id;
    }
}

TEST_F(SoundPlay, FollowedEmittersAndScriptRunsJoinTheirLists)
{
    TableSound voice;
    voice.script = true;
    kit.Start({voice, TableSound{}});
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    node->setPosition(zanith::core::vector3df(200.0f, 0.0f, -100.0f));
    node->updateAbsolutePosition();
    tymp::EmitterHandle emitter;
    // The node's place, not the one given, is the sound's.
    const float elsewhere[3] = {90000.0f, 0.0f, 0.0f};
    ASSERT_EQ(sound().PlaySoundEx(0, elsewhere, true, 1.0f, 1.0f, 0, false, &emitter, 0, -1.0f, -1.0f, node.get(),
                                  -1, nullptr),
              1);
    ASSERT_EQ(sound().GetFollowedEmitters().size(), 1u);
    EXPECT_EQ(sound().GetFollowedEmitters().front().node.get(), node.get());
    EXPECT_EQ(sound().GetFollowedEmitters().front().emitter, emitter);
    ASSERT_EQ(sound().GetScriptInstances().size(), 1u);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    kit.Engine()->GetPosition(emitter, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(z, -1.0f);

    // The emitter moves with the node while it plays, and is let go after.
    node->setPosition(zanith::core::vector3df(500.0f, 100.0f, 0.0f));
    node->updateAbsolutePosition();
    sound().Update(16);
    kit.Engine()->GetPosition(emitter, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_TRUE(sound().GetScriptInstances().empty());
    // The node outlives its owner's reference while the sound plays.
    node.reset();
    sound().Update(16);
    kit.Engine()->GetPosition(emitter, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 5.0f);
    kit.Engine()->Stop(emitter, 0.0f);
    sound().Update(16);
    EXPECT_TRUE(sound().GetFollowedEmitters().empty());
    // A sound without a script starts no run.
    kit.Play(1);
    EXPECT_TRUE(sound().GetScriptInstances().empty());
}

// Events played through PlaySoundEx choose their member by type.
class EventMembers : public SoundPlay
{
protected:
    void SetUp() override
    {
        TableEvent random;
        random.members = {0, 1, 2, 3};
        random.history = 2;
        TableEvent plays;
        plays.members = {0};
        plays.cooldownType = 1;
        plays.cooldownValue = 3;
        TableEvent playlist;
        playlist.members = {2, 0, 3};
        playlist.type = 1;
        TableEvent odd;
        odd.members = {1};
        odd.type = 7;
        kit.Start(std::vector<TableSound>(4), {random, plays, playlist, odd});
    }
    // The sound the event's play started, -1 for none.
    std::int32_t PlayEventMember(std::int32_t event)
    {
        tymp::EmitterHandle emitter;
        if (sound().PlaySoundEx(4 + event, nullptr, false, 1.0f, 1.0f, 0, false, &emitter, 0, -1.0f, -1.0f, nullptr,
                                -1, nullptr) != 1)
            return -1;
        return SoundIdOf(kit.Engine(), emitter);
    }
};

TEST_F(EventMembers, ARandomChoiceAvoidsTheLastHistoryMembers)
{
    GameRandom::Seed(7);
    std::vector<std::int32_t> chosen;
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t member = PlayEventMember(0);
        ASSERT_GE(member, 0);
        if (chosen.size() >= 1) {
            ASSERT_NE(member, chosen[chosen.size() - 1]) << i;
        }
        if (chosen.size() >= 2) {
            ASSERT_NE(member, chosen[chosen.size() - 2]) << i;
        }
        chosen.push_back(member);
        seen.insert(member);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(EventMembers, PlaysCooldownPlayslistsAndUnknownTypes)
{
    // A "plays" cooldown of 3 plays on the 1st, 4th and 7th request.
    std::vector<bool> played;
    for (int i = 0; i < 8; ++i)
        played.push_back(PlayEventMember(1) == 0);
    EXPECT_EQ(played, (std::vector<bool>{true, false, false, true, false, false, true, false}));
    // A playlist cycles through its members in order.
    std::vector<std::int32_t> order;
    for (int i = 0; i < 5; ++i)
        order.push_back(PlayEventMember(2));
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 0, 3, 2, 0}));
    // An event of no known type plays nothing and touches no emitter.
    EXPECT_EQ(PlayEventMember(3), -1);
    EXPECT_TRUE(kit.EmittersOf(1).empty());
}

class EventPlayer : public SoundPlay
{
protected:
    static constexpr std::int32_t kSounds = 6;
    std::int32_t Id(std::int32_t event) const { return kSounds + event; }
};

TEST_F(EventPlayer, ChanceAndDelaysQueueTheRequestedEvent)
{
    struct Case
    {
        std::int32_t delay;
        std::int32_t spreadEnd;
        std::vector<std::int32_t> draws;
        std::uint32_t due;
    };
    const std::uint32_t clock = SoundManagerTymp::kClockStart;
    const Case cases[] = {
        {2000, -1, {0}, clock + 2000},
        {1000, 1500, {0, 499}, clock + 501},
        {1000, 1500, {0, 500}, clock + 1000},
        // No spread: nothing is drawn for it.
        {500, 500, {0}, clock + 500},
        // A spread end below the delay draws over the unsigned difference;
        // a due time before the clock's start is held at 0.
        {1000, 200, {0, 700}, clock + 300},
        {1000, 200, {0, 20000}, 0},
    };
    std::vector<TableSound> sounds(kSounds);
    std::vector<TableEvent> events;
    for (const Case& c : cases) {
        TableEvent event;
        event.members = {static_cast<std::int32_t>(events.size())};
        event.delay = c.delay;
        event.delaySpreadEnd = c.spreadEnd;
        event.chance = 50;
        events.push_back(event);
    }
    kit.Start(sounds, events);
    gametest::ScriptedDraws draws;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        draws.Set(cases[i].draws);
        ASSERT_EQ(sound().PlayEvent(Id(static_cast<std::int32_t>(i)), nullptr, false), 1) << i;
        EXPECT_EQ(draws.Remaining(), 0u) << i;
        EXPECT_EQ(sound().GetDelayedEvents().back().eventId, Id(static_cast<std::int32_t>(i))) << i;
        EXPECT_EQ(sound().GetDelayedEvents().back().due, cases[i].due) << i;
        EXPECT_FALSE(sound().IsPlaying(static_cast<std::int32_t>(i), 0)) << i;
    }
    // A failed chance neither plays nor queues.
    draws.Set({50});
    EXPECT_EQ(sound().PlayEvent(Id(0), nullptr, false), 0);
    EXPECT_EQ(sound().GetDelayedEvents().size(), std::size(cases));

    // Due entries play once the clock has passed them, without a second
    // chance draw (this one would fail) or delay.
    draws.Set({99, 99, 99, 99, 99, 99});
    sound().Update(1);
    EXPECT_TRUE(sound().IsPlaying(5, 0));
    EXPECT_EQ(sound().GetDelayedEvents().size(), std::size(cases) - 1);
    // The other five are due together: the first in queue order plays, the
    // rest wait while its sound plays and then follow one by one as each
    // sound (1000 ms) ends; none is lost.
    sound().Update(2000);
    EXPECT_EQ(sound().GetLastEventSound(), 0);
    EXPECT_EQ(sound().GetDelayedEvents().size(), 4u);
    for (std::int32_t next = 1; next <= 4; ++next) {
        sound().Update(500);
        EXPECT_EQ(sound().GetLastEventSound(), next - 1) << next;
        sound().Update(500);
        EXPECT_EQ(sound().GetLastEventSound(), next) << next;
        EXPECT_EQ(sound().GetDelayedEvents().size(), static_cast<std::size_t>(4 - next)) << next;
    }
}

TEST_F(EventPlayer, OneEventSoundAtATimeAndTheTimeCooldown)
{
    std::vector<TableSound> sounds(kSounds);
    sounds[0].duration = 500;
    sounds[1].duration = 500;
    TableEvent first;
    first.members = {0};
    TableEvent second;
    second.members = {1};
    second.cooldownMs = 3000;
    kit.Start(sounds, {first, second});
    EXPECT_EQ(sound().PlayEvent(Id(0), nullptr, true), 1);
    EXPECT_EQ(sound().GetLastEventSound(), 0);
    // The first event's sound still plays.
    EXPECT_EQ(sound().PlayEvent(Id(1), nullptr, true), 0);
    EXPECT_FALSE(sound().IsPlaying(1, 0));
    sound().Update(500);
    EXPECT_EQ(sound().PlayEvent(Id(1), nullptr, true), 1);
    EXPECT_EQ(sound().GetLastEventSound(), 1);
    // Within the cooldown: answered 1, nothing played.
    sound().Update(600);
    EXPECT_EQ(sound().PlayEvent(Id(1), nullptr, true), 1);
    EXPECT_EQ(kit.EmittersOf(1).size(), 1u);
    sound().Update(2500);
    EXPECT_EQ(sound().PlayEvent(Id(1), nullptr, true), 1);
    EXPECT_EQ(kit.EmittersOf(1).size(), 2u);
    // Stopping the last event sound stops its emitters.
    sound().StopLastEventSound();
    EXPECT_FALSE(sound().IsPlaying(1, 0));
    for (const tymp::EmitterHandle& emitter : kit.EmittersOf(1))
        EXPECT_FALSE(kit.Engine()->IsPlaying(emitter));
}

TEST_F(EventPlayer, ACycleNeverStartsWithTheMemberThatEndedTheLastOne)
{
    std::vector<TableSound> sounds(kSounds);
    for (TableSound& s : sounds)
        s.duration = 1;
    TableEvent event;
    event.members = {0, 1, 2, 3};
    event.type = 1;
    kit.Start(sounds, {event});
    // Scripted: the first reshuffle swaps the first two and keeps the rest.
    {
        gametest::ScriptedDraws draws;
        std::vector<std::int32_t> order;
        for (int i = 0; i < 5; ++i) {
            if (i == 4)
                draws.Set({1, 0, 0});
            ASSERT_EQ(sound().PlayEvent(Id(0), nullptr, true), 1);
            order.push_back(sound().GetLastEventSound());
            sound().Update(2);
        }
        EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 2, 3, 1}));
        EXPECT_EQ(draws.Remaining(), 0u);
    }
    // The rest of that cycle, then cycles drawn from the seeded source.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sound().PlayEvent(Id(0), nullptr, true), 1);
        sound().Update(2);
    }
    GameRandom::Seed(11);
    for (int cycle = 0; cycle < 60; ++cycle) {
        const std::int32_t previous = sound().GetLastEventSound();
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(sound().PlayEvent(Id(0), nullptr, true), 1);
            if (i == 0) {
                ASSERT_NE(sound().GetLastEventSound(), previous) << cycle;
            }
            sound().Update(2);
        }
    }
}

TEST_F(EventPlayer, CampaignVoicesAreSilentInAMatchOrWhileMuted)
{
    std::vector<TableSound> sounds(kSounds);
    sounds[0].group = 8;
    TableEvent event;
    event.members = {0};
    kit.Start(sounds, {event});
    sound().m_voicesMuted = true;
    EXPECT_EQ(sound().PlayEvent(Id(0), nullptr, true), 0);
    sound().m_voicesMuted = false;
    {
        GameScope game;
        game.world.m_isMultiplayer = true;
        EXPECT_EQ(sound().PlayEvent(Id(0), nullptr, true), 0);
    }
    EXPECT_TRUE(kit.EmittersOf(0).empty());
    EXPECT_EQ(sound().PlayEvent(Id(0), nullptr, true), 1);
    EXPECT_TRUE(sound().IsPlaying(0, 0));
}

// Voice sets: event 35 + 9k + v is line k spoken by voice v.
class VoiceSets : public EventPlayer
{
protected:
    void SetUp() override
    {
        std::vector<TableSound> sounds(kSounds);
        sounds[1].group = 8;
        sounds[2].group = 9;
        sounds[3].group = 9;
        sounds[4].kind = 2;
        sounds[5].kind = 1;
        std::vector<TableEvent> events(46);
        events[0].members = {0};
        // Line 0: voice 2 speaks sound 1 (campaign), voice 5 barks sounds 2
        // and 3; line 1 of voice 5 (event 49) is past the table.
        events[35 + 2].members = {1};
        events[35 + 5].members = {2, 3};
        kit.Start(sounds, events);
    }
};

TEST_F(VoiceSets, AVoiceSetLinePlaysAnEnabledVoiceOrEventZero)
{
    gametest::ScriptedDraws draws;
    // No voice enabled: event 0 instead.
    EXPECT_EQ(sound().PlayEvent(Id(35), nullptr, true), 1);
    EXPECT_EQ(sound().GetLastEventSound(), 0);
    sound().Update(1000);
    sound().SetVoiceMask((1u << 2) | (1u << 5));
    EXPECT_EQ(sound().GetVoiceCount(), 2);
    // The second enabled voice (5).
    draws.Set({1});
    EXPECT_EQ(sound().PlayEvent(Id(35), nullptr, true), 1);
    EXPECT_EQ(sound().GetLastEventSound(), 2);
    sound().Update(1000);
    // The first (2).
    draws.Set({2});
    EXPECT_EQ(sound().PlayEvent(Id(35), nullptr, true), 1);
    EXPECT_EQ(sound().GetLastEventSound(), 1);
    // Line 1 of voice 5 would be event 49, past the table: logged, nothing.
    sound().Update(1000);
    draws.Set({1});
    const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        EXPECT_EQ(sound().PlayEvent(Id(44), nullptr, true), 0);
    });
    EXPECT_NE(log.find("Error in : SoundManagerTymp::PlayEvent(int id = " + std::to_string(Id(49)) + ")"),
              std::string::npos)
        << log;
}

TEST_F(VoiceSets, SetsLoadAndUnloadByGroupAndMask)
{
    // An unload pass releases only the sets of its group.
    sound().LoadVoiceSets(1u << 5, true, true);
    EXPECT_EQ(sound().GetVoiceMask(), 1u << 5);
    EXPECT_FALSE(sound().GetSound(2)->data.IsValid());
    EXPECT_FALSE(sound().GetSound(3)->data.IsValid());
    EXPECT_TRUE(sound().GetSound(1)->data.IsValid());
    sound().LoadVoiceSets(1u << 2, false, true);
    EXPECT_FALSE(sound().GetSound(1)->data.IsValid());
    EXPECT_EQ(sound().GetVoiceMask(), (1u << 5) | (1u << 2));
    // Barks go with the mask.
    sound().UnloadBarks();
    EXPECT_EQ(sound().GetVoiceMask(), 0u);
    EXPECT_EQ(sound().GetVoiceCount(), 0);
    // A mask outside the nine voices counts no voice; the same mask again
    // changes nothing.
    sound().SetBarksMask(1u << 12);
    EXPECT_EQ(sound().GetVoiceMask(), 1u << 12);
    EXPECT_EQ(sound().GetVoiceCount(), 0);
    sound().SetVoiceMask(1u << 12);
    EXPECT_EQ(sound().GetVoiceMask(), 1u << 12);

    // Level sounds are kinds 2 to 6; kinds 0 and 1 stay.
    sound().UnloadLevelSounds();
    EXPECT_FALSE(sound().GetSound(4)->data.IsValid());
    EXPECT_TRUE(sound().GetSound(5)->data.IsValid());
    EXPECT_TRUE(sound().GetSound(0)->data.IsValid());
    EXPECT_EQ(sound().GetVoiceMask(), 0u);
}

TEST_F(SoundPlay, ASoundThePackLoopsLoopsOnEveryPlay)
{
    std::vector<TableSound> sounds(2);
    sounds[0].packLoop = true;
    kit.Start(sounds);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        EXPECT_TRUE(kit.Engine()->IsLooping(kit.Play(0, asked)));
        EXPECT_EQ(sound().GetSound(0)->looping, 1);
        EXPECT_EQ(kit.Engine()->IsLooping(kit.Play(1, asked)), asked);
    }
    // A looped one-shot plays until it is stopped.
    sound().Update(100000);
    EXPECT_TRUE(sound().IsPlaying(0, 0));
}

TEST_F(SoundPlay, IsPlayingFollowsTheBookkeepingAlone)
{
    std::vector<TableSound> sounds(3);
    sounds[1].duration = 5000;
    TableEvent event;
    event.members = {2, 1};
    kit.Start(sounds, {event});
    // A loop plays until the manager stops it, whatever the engine did.
    tymp::EmitterHandle loop = kit.Play(0, true);
    kit.Engine()->Stop(loop, 0.0f);
    sound().Update(100000);
    EXPECT_TRUE(sound().IsPlaying(0, 0));
    sound().StopSound(0, 0);
    EXPECT_FALSE(sound().IsPlaying(0, 0));
    // A one-shot plays for its length on the clock.
    kit.Play(1);
    EXPECT_TRUE(sound().IsPlaying(3, 0));
    sound().Update(4999);
    EXPECT_TRUE(sound().IsPlaying(1, 0));
    EXPECT_EQ(sound().GetPlayTime(1), 4999);
    EXPECT_EQ(sound().GetDuration(1), 5000);
    sound().Update(1);
    EXPECT_FALSE(sound().IsPlaying(1, 0));
    EXPECT_FALSE(sound().IsPlaying(3, 0));

    // A stop reaches up to five emitters of the sound.
    for (int i = 0; i < 6; ++i)
        kit.Play(2, true);
    sound().StopSound(3, 0);
    std::int32_t still = 0;
    for (const tymp::EmitterHandle& emitter : kit.EmittersOf(2))
        still += kit.Engine()->IsPlaying(emitter) ? 1 : 0;
    EXPECT_EQ(still, 1);
    EXPECT_FALSE(sound().IsPlaying(2, 0));
}

TEST_F(SoundPlay, IdsOutsideTheTablesAreLoggedAndAnswerTheBaseValues)
{
    TableEvent event;
    event.members = {0};
    kit.Start({TableSound{}}, {event});
    const std::string log = gametest::CaptureLog(AKLP_GENERAL, 0, [&] {
        EXPECT_EQ(sound().PlaySoundEx(7, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, 0, -1.0f, -1.0f, nullptr,
                                      -1, nullptr),
                  -1);
        EXPECT_EQ(sound().PlayEvent(9, nullptr, false), 0);
        EXPECT_EQ(sound().PlayEvent(0, nullptr, true), 0);
        EXPECT_EQ(sound().GetPlayTime(1), -1);
        EXPECT_EQ(sound().GetDuration(-3), 0);
        EXPECT_FALSE(sound().IsPlaying(2, 0));
        sound().StopSound(-1, 0);
        sound().PickRandomGroupMember(0);
    });
    for (const char* line :
         {"PlaySoundEx(int id = 7)", "PlayEvent(int id = 9)", "PlayEvent(int id = 0)", "GetPlayTime(int id = 1)",
          "GetDuration(int id = -3)", "IsPlaying(int id = 2)", "StopSound(int id = -1)",
          "PickRandomGroupMember(int id = 0)"})
        EXPECT_NE(log.find(std::string("Error in : SoundManagerTymp::") + line), std::string::npos) << line << log;
    EXPECT_TRUE(kit.EmittersOf(0).empty());
}

} // namespace
