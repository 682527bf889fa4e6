// Groups, pause, time, the listener, the reverb that follows the room and
// the order of the per-frame update, through the sound manager over the
// silent audio engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "sound/SoundManagerTymp.h"
#include "sound/dsp/ReverbHQ.h"
#include "support/LevelKitMatch.h"
#include "support/LogFilterScope.h"
#include "support/SoundTableKit.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::TableEvent;
using gametest::TableSound;

// Plays small sound tables through a sound manager and compares two views of the result: the
// manager's own bookkeeping (IsPlaying, start times, paused slots, clock) and what the silent
// engine reports for the emitters. The kit owns the manager; a test fills its table with Start,
// plays entries by index, and moves the manager's clock by the milliseconds it hands to Update.
// Tests that need a world lend stack objects through the global Gameplay::s_instance and take them
// back before they end. Tests that need bus plug-ins build their own kit, because the profile goes
// in at construction.
class SoundGroups : public ::testing::Test
{
protected:
    SoundManagerTymp& sound() { return *kit.manager; }
    std::int32_t Playing(const std::vector<tymp::EmitterHandle>& emitters)
    {
        std::int32_t n = 0;
        for (const tymp::EmitterHandle& emitter : emitters)
            n += kit.Engine()->IsPlaying(emitter) ? 1 : 0;
        return n;
    }

    // Declared before the kit, so it is built first and destroyed last; the log filter therefore
    // covers the set-up and teardown of the manager too.
    gametest::LogFilterScope filters{true, 0};
    gametest::SoundTableKit kit;
};

TEST(SoundGroupMasks, GroupOperationsTestTheBitAsASignedValue)
{
    struct Case
    {
        std::uint32_t mask;
        std::int32_t group;
        bool holds;
    };
    // Mask 8 is bit 3 alone, so group 3 holds and group 2 does not. Bit 31 fails even when set,
    // since as a signed value it is negative. Groups 32, 40 and -1 name no bit of the mask and
    // must answer false, not wrap round to another group.
    const Case cases[] = {
        {0xFFFFFFFFu, 0, true},  {0xFFFFFFFFu, 30, true}, {0xFFFFFFFFu, 31, false}, {0x80000000u, 31, false},
        {0xFFFFFFFFu, 32, false}, {0xFFFFFFFFu, 40, false}, {8u, 3, true},           {8u, 2, false},
        {0xFFFFFFFFu, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundManagerTymp::MaskHoldsGroup(c.mask, c.group), c.holds) << c.mask << " " << c.group;
}

TEST_F(SoundGroups, APauseDoesNotCountAsPlayingTime)
{
    std::vector<TableSound> sounds(2);
    sounds[0].duration = 5000;
    // Group 4 lies outside the mask 1 << 3 used for the pause and the resume below, while sound 0
    // keeps the table's default group, 3.
    sounds[1].group = 4;
    sounds[1].duration = 5000;
    kit.Start(sounds);
    const tymp::EmitterHandle emitter = kit.Play(0);
    kit.Play(1);
    sound().Update(1000);
    sound().PauseGroups(1u << 3, 0.0f);
    EXPECT_FALSE(kit.Engine()->IsPlaying(emitter));
    sound().Update(3000);
    sound().ResumeGroups(1u << 3, 0.0f);
    EXPECT_TRUE(kit.Engine()->IsPlaying(emitter));
    // Four seconds remain after the resume; group 4 was not resumed and
    // keeps its slot.
    sound().Update(3999);
    // Sound 0 had played 1000 ms and its start moves by the 3000 ms pause, so its age here is 4999
    // of 5000 ms. Sound 1 got no shift: its age is 1000 + 3000 + 3999 = 7999 ms and it has ended.
    EXPECT_TRUE(sound().IsPlaying(0, 0));
    EXPECT_FALSE(sound().IsPlaying(1, 0));
    sound().Update(1);
    EXPECT_FALSE(sound().IsPlaying(0, 0));
    // The pause records sound 1 although the mask does not name its group, and the resume frees
    // slots by mask, so one slot is still taken.
    std::int32_t used = 0;
    for (std::int32_t slot = 0; slot < SoundManagerTymp::kPausedSlots; ++slot)
        used += sound().GetPausedSlot(slot).soundId == 1 ? 1 : 0;
    EXPECT_EQ(used, 1);

    // A sound stopped while paused stays stopped after the resume.
    kit.Play(0, true);
    sound().PauseGroups(1u << 3, 0.0f);
    sound().StopSound(0, 0);
    // The full mask also frees the slot sound 1 still held; with 1 << 3 here the check for empty
    // slots would fail.
    sound().ResumeGroups(0xFFFFFFFFu, 0.0f);
    EXPECT_FALSE(sound().IsPlaying(0, 0));
    for (std::int32_t slot = 0; slot < SoundManagerTymp::kPausedSlots; ++slot)
        EXPECT_EQ(sound().GetPausedSlot(slot).soundId, -1) << slot;
}

TEST_F(SoundGroups, ASoundIsShiftedOnceHoweverOftenItWasPaused)
{
    std::vector<TableSound> sounds(1);
    sounds[0].duration = 5000;
    kit.Start(sounds);
    // Two emitters of one sound, paused with their group and then by the
    // pause menu: 1 s played, 2 s paused.
    kit.Play(0);
    kit.Play(0);
    sound().Update(1000);
    sound().PauseGroups(1u << 3, 0.0f);
    sound().Update(1000);
    sound().PauseAll();
    sound().Update(1000);
    sound().ResumeAll(0);
    std::int32_t slots = 0;
    for (std::int32_t slot = 0; slot < SoundManagerTymp::kPausedSlots; ++slot)
        slots += sound().GetPausedSlot(slot).soundId == 0 ? 1 : 0;
    EXPECT_EQ(slots, 0);
    // The clock stands at start + 3000 and the first pause came at start + 1000, so the one
    // correct shift is 2000. Shifting once for each of the two emitters would give 4000.
    EXPECT_EQ(sound().GetSound(0)->startTime, SoundManagerTymp::kClockStart + 2000);
}

TEST_F(SoundGroups, FiftySlotsHoldThePausedSounds)
{
    // One sound more than there are slots. Which one is left out is not assumed; the test reads it
    // from the slots.
    std::vector<TableSound> sounds(51);
    for (TableSound& s : sounds)
        s.duration = 1000;
    kit.Start(sounds);
    for (std::int32_t id = 0; id < 51; ++id)
        kit.Play(id);
    sound().Update(500);
    sound().PauseGroups(1u << 3, 0.0f);
    std::vector<bool> recorded(51, false);
    for (std::int32_t slot = 0; slot < SoundManagerTymp::kPausedSlots; ++slot) {
        const std::int32_t id = sound().GetPausedSlot(slot).soundId;
        // Has to be an ASSERT: an empty slot holds -1, which would become a huge index into
        // recorded.
        ASSERT_GE(id, 0) << slot;
        EXPECT_FALSE(recorded[static_cast<std::size_t>(id)]) << id;
        recorded[static_cast<std::size_t>(id)] = true;
        EXPECT_EQ(sound().GetPausedSlot(slot).pauseTime, SoundManagerTymp::kClockStart + 500);
    }
    // The clock is now 2500 ms past the start. A recorded sound is shifted by 2000 and has an age
    // of 500 of its 1000 ms, so it plays on; the unrecorded one has an age of 2500 and is over.
    sound().Update(2000);
    sound().ResumeGroups(1u << 3, 0.0f);
    // The recorded ones are shifted by the pause; the 51st is not.
    for (std::int32_t id = 0; id < 51; ++id)
        EXPECT_EQ(sound().IsPlaying(id, 0), recorded[static_cast<std::size_t>(id)]) << id;
}

// Both bus plug-ins; their presets are not loaded (no bank), which the
// manager only logs.
SoundManagerTymp::ProfileSwitches BothBuses()
{
    SoundManagerTymp::ProfileSwitches profile;
    profile.reverbBus = true;
    profile.filterBus = true;
    return profile;
}

TEST(SoundGroupsWithBuses, StoppingEveryGroupClearsStartTimesAndTheLowPass)
{
    gametest::LogFilterScope filters{true, 0};
    gametest::SoundTableKit buses(BothBuses());
    std::vector<TableSound> sounds(3);
    sounds[1].group = 9;
    sounds[2].group = 1;
    buses.Start(sounds);
    SoundManagerTymp& manager = *buses.manager;
    // Stops the test here if the plug-in is absent, as the bus pointers are dereferenced below.
    ASSERT_NE(manager.GetReverbBus(), nullptr);
    for (std::int32_t id = 0; id < 3; ++id)
        buses.Play(id, true);
    manager.SetLowPassAmount(0.7f);
    manager.SetLowPassSweep(0.3f);
    manager.SetLowPassHold(true);
    // The manager's low-pass setters take no bus, so one call has to reach both.
    for (tymp::ReverbHQ* bus : {manager.GetReverbBus(), manager.GetFilterBus()}) {
        EXPECT_FLOAT_EQ(bus->GetLowPassAmount(), 0.7f);
        EXPECT_FLOAT_EQ(bus->GetLowPassSweep(), 0.3f);
        EXPECT_TRUE(bus->GetLowPassHold());
    }
    // Pausing first fills the paused slots, so the stop has to clear them as well as the emitters
    // and start times. The sounds loop, so none can end by running out of time.
    manager.PauseGroups(0xFFFFFFFFu, 0.0f);
    manager.StopGroups(0xFFFFFFFFu, 0, 0.0f);
    for (std::int32_t id = 0; id < 3; ++id) {
        EXPECT_FALSE(manager.IsPlaying(id, 0)) << id;
        EXPECT_EQ(manager.GetSound(id)->startTime, 0u) << id;
        for (const tymp::EmitterHandle& emitter : buses.EmittersOf(id))
            EXPECT_FALSE(buses.Engine()->IsPlaying(emitter)) << id;
    }
    for (std::int32_t slot = 0; slot < SoundManagerTymp::kPausedSlots; ++slot)
        EXPECT_EQ(manager.GetPausedSlot(slot).soundId, -1) << slot;
    for (tymp::ReverbHQ* bus : {manager.GetReverbBus(), manager.GetFilterBus()}) {
        EXPECT_EQ(bus->GetLowPassAmount(), 0.0f);
        EXPECT_EQ(bus->GetLowPassSweep(), 0.0f);
        EXPECT_FALSE(bus->GetLowPassHold());
    }
    // The hold is left alone during a match.
    Gameplay gameplay;
    World world;
    world.m_isMultiplayer = true;
    gameplay.m_world = &world;
    Gameplay::s_instance = &gameplay;
    manager.SetLowPassHold(true);
    Gameplay::s_instance = nullptr;
    // Locals are destroyed in reverse order, world before gameplay, so a pointer left here would
    // dangle while gameplay is destroyed.
    gameplay.m_world = nullptr;
    EXPECT_FALSE(manager.GetFilterBus()->GetLowPassHold());
}

TEST_F(SoundGroups, PauseAllWaitsTwoUpdatesAndResumeAllRepausesTheWorldsMusic)
{
    kit.Start(std::vector<TableSound>(2));
    const tymp::EmitterHandle effect = kit.Play(0, true);
    Gameplay gameplay;
    World world;
    gameplay.m_world = &world;
    Gameplay::s_instance = &gameplay;
    // The world's music is found through this handle, so the resume can treat it differently from
    // the effect.
    gameplay.m_levelMusicEmitter = kit.Play(1, true);

    sound().PauseAll();
    // The state counts the wait: 0 once requested, 1 after the first update, and -1 again when the
    // second update has passed the pause to the engine.
    EXPECT_EQ(sound().GetPauseAllState(), 0);
    sound().Update(16);
    EXPECT_EQ(sound().GetPauseAllState(), 1);
    EXPECT_TRUE(kit.Engine()->IsPlaying(effect));
    sound().Update(16);
    EXPECT_EQ(sound().GetPauseAllState(), -1);
    EXPECT_FALSE(kit.Engine()->IsPlaying(effect));
    EXPECT_FALSE(kit.Engine()->IsPlaying(gameplay.m_levelMusicEmitter));

    // The world keeps its level music paused under its end music.
    world.m_musicFading = true;
    sound().ResumeAll(0);
    EXPECT_TRUE(kit.Engine()->IsPlaying(effect));
    EXPECT_FALSE(kit.Engine()->IsPlaying(gameplay.m_levelMusicEmitter));
    world.m_musicFading = false;

    // A resume before the pause reached the engine cancels it.
    sound().PauseAll();
    sound().Update(16);
    sound().ResumeAll(0);
    // Two more updates are enough to complete a pause that was still pending, so an effect that
    // plays on shows that the resume cleared the request.
    sound().Update(16);
    sound().Update(16);
    EXPECT_TRUE(kit.Engine()->IsPlaying(effect));
    Gameplay::s_instance = nullptr;
    gameplay.m_world = nullptr;
    gameplay.m_levelMusicEmitter = tymp::EmitterHandle();
}

TEST_F(SoundGroups, GroupVolumesFollowTheSettingsTimesTheirFactor)
{
    kit.Start({TableSound{}});
    GameSettings settings;
    settings.soundsVolume = 80;
    settings.musicVolume = 50;
    sound().SetGroupsVolume((1u << 5) | (1u << 6) | 1u, 0.5f);
    // Settings are percentages: 80 gives 0.8 * 0.5 = 0.4 for group 5, and music at 50 gives 0.25
    // for group 6. Group 0 follows neither setting: its factor is stored but its engine volume
    // stays at 1.
    EXPECT_FLOAT_EQ(kit.Engine()->GetGroupVolume(5), 0.4f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetGroupVolume(6), 0.25f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetGroupVolume(0), 1.0f);
    EXPECT_FLOAT_EQ(sound().GetGroupVolumeFactor(0), 0.5f);
    // A settings change to 60 keeps the factor.
    sound().SetGroupsVolumeRaw(sound().GetSoundGroupsMask(), 0.6f, true);
    // Group 5 still has its factor, 0.6 * 0.5 = 0.3; group 3 was not in the earlier mask, so its
    // factor is 1 and it gets the plain 0.6.
    EXPECT_FLOAT_EQ(kit.Engine()->GetGroupVolume(5), 0.3f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetGroupVolume(3), 0.6f);

    // Pairs of request and result: the master volume is clamped to the range 0 to 1.
    const float masters[][2] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& m : masters) {
        sound().SetMasterVolume(m[0]);
        EXPECT_FLOAT_EQ(kit.Engine()->GetMasterVolume(), m[1]) << m[0];
    }
    EXPECT_FALSE(sound().IsSuspended());
    sound().Suspend();
    EXPECT_TRUE(sound().IsSuspended());
    sound().Resume();
    EXPECT_FALSE(sound().IsSuspended());
}

TEST_F(SoundGroups, TheTimeScaleMovesPitchesOfScaledGroupsAndTheClock)
{
    std::vector<TableSound> sounds(3);
    // Groups 2 and 5 follow the time scale; sound 1 stays in default group 3, which does not.
    sounds[0].group = 2;
    sounds[2].group = 5;
    kit.Start(sounds);
    std::vector<tymp::EmitterHandle> emitters;
    for (std::int32_t id = 0; id < 3; ++id)
        emitters.push_back(kit.Play(id, true));
    sound().SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitters[0]), 0.5f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitters[1]), 1.0f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitters[2]), 0.5f);
    // The clock grows by the scaled frame time, truncated.
    sound().Update(16);
    EXPECT_EQ(sound().GetClock(), SoundManagerTymp::kClockStart + 8);
    sound().Update(15);
    // 15 * 0.5 = 7.5 is cut to 7, so the clock reads 8 + 7 = 15. The lost half is dropped per
    // frame, not carried over.
    EXPECT_EQ(sound().GetClock(), SoundManagerTymp::kClockStart + 15);
    sound().SetTimeScale(1.0f);
    for (const tymp::EmitterHandle& emitter : emitters)
        EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitter), 1.0f);
    // A scale of 0 freezes the clock and stops the scaled pitches; they come
    // back with the scale.
    sound().SetTimeScale(0.0f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitters[0]), 0.0f);
    sound().Update(100);
    EXPECT_EQ(sound().GetClock(), SoundManagerTymp::kClockStart + 15);
    // The return from 0 rules out rescaling by the ratio of new to old scale, which would divide
    // by zero.
    sound().SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitters[0]), 1.0f);
    EXPECT_FLOAT_EQ(kit.Engine()->GetPitch(emitters[1]), 1.0f);

    const float position[3] = {100.0f, 200.0f, -300.0f};
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    // Positions go in as centimetres and reach the engine in metres, hence the division by 100;
    // the direction vectors pass unscaled.
    sound().SetListener(position, forward, up);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    kit.Engine()->GetListenerPosition(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_FLOAT_EQ(z, -3.0f);
    float o[6] = {};
    // The first three values are the forward vector and the last three the up vector, so o[2] is
    // forward z and o[4] is up y.
    kit.Engine()->GetListenerOrientation(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
    EXPECT_FLOAT_EQ(o[2], 1.0f);
    EXPECT_FLOAT_EQ(o[4], 1.0f);
}

TEST(SoundGroupsWithBuses, TheReverbFollowsTheRoomOrTheForcedPreset)
{
    gametest::LogFilterScope filters{true, 0};
    gametest::SoundTableKit buses(BothBuses());
    buses.Start({TableSound{}});
    SoundManagerTymp& manager = *buses.manager;
    Gameplay gameplay;
    World world;
    gameplay.m_world = &world;
    Gameplay::s_instance = &gameplay;
    Structs::RoomDescriptor room;
    world.m_currentRoomSettings = &room;
    const auto reverbIn = [&](std::int32_t preset) {
        // The kReverb column counts from 1 while the fields array counts from 0.
        room.fields[Structs::RoomDescriptor::kReverb - 1] = preset;
        return gametest::CaptureLog(AKLP_GENERAL, 0, [&] { manager.Update(16); });
    };
    EXPECT_NE(reverbIn(0).find("Change reverb to small"), std::string::npos);
    const std::string entering = reverbIn(2) + reverbIn(2);
    EXPECT_NE(entering.find("Change reverb to big"), std::string::npos) << entering;
    // The first "big" message is also the last change message, so the second frame with the same
    // room logged no further change.
    EXPECT_EQ(entering.find("Change reverb to big"), entering.rfind("Change reverb to"));
    EXPECT_EQ(manager.GetReverbPreset(), 2);
    // A forced preset wins over the room; one outside the four is ignored.
    manager.ForceReverbPreset(3);
    EXPECT_NE(reverbIn(2).find("Change reverb to exterior"), std::string::npos);
    // 7 leaves the forced 3 in place, so nothing changes. The -1 below is no preset either, but it
    // lifts the force and the room's 2 applies again.
    manager.ForceReverbPreset(7);
    EXPECT_EQ(reverbIn(2).find("Change reverb"), std::string::npos);
    EXPECT_EQ(manager.GetReverbPreset(), 3);
    manager.ForceReverbPreset(-1);
    EXPECT_NE(reverbIn(2).find("Change reverb to big"), std::string::npos);
    world.m_currentRoomSettings = nullptr;
    Gameplay::s_instance = nullptr;
    gameplay.m_world = nullptr;
}

// A manager whose calls from Update are journalled with the state they see.
class JournalledManager : public SoundManagerTymp
{
public:
    using SoundManagerTymp::SoundManagerTymp;

    void UpdateAmbientSounds(std::int32_t dtMs) override
    {
        // Written before the base call, so the entry shows what the earlier steps of Update have
        // left behind.
        journal.push_back("ambient " + State());
        SoundManagerTymp::UpdateAmbientSounds(dtMs);
    }
    std::int32_t PlayEvent(std::int32_t eventId, const float* position, bool immediate) override
    {
        journal.push_back("event " + std::to_string(eventId) + (immediate ? " now " : " ") + State());
        return SoundManagerTymp::PlayEvent(eventId, position, immediate);
    }
    std::string State() const
    {
        // Each value belongs to one step of Update, so a journal entry tells which steps have
        // already run.
        return "scripts " + std::to_string(GetScriptInstances().size()) + " reverb " +
               std::to_string(GetReverbPreset()) + " pause " + std::to_string(GetPauseAllState()) + " clock " +
               std::to_string(GetClock()) + " followed " + std::to_string(GetFollowedEmitters().size());
    }

    std::vector<std::string> journal;
};

TEST(SoundUpdate, UpdateRunsItsStepsInOrder)
{
    gametest::LogFilterScope filters{true, 0};
    SoundManagerTymp::ProfileSwitches profile;
    profile.reverbBus = true;
    gametest::SoundTableKit kit(profile, [](const SoundManagerTymp::ProfileSwitches& p) {
        return std::unique_ptr<SoundManagerTymp>(new JournalledManager(p));
    });
    // This cast is valid because the factory passed to the kit builds a JournalledManager.
    auto& sound = static_cast<JournalledManager&>(*kit.manager);
    std::vector<TableSound> sounds(3);
    sounds[0].script = true;
    TableEvent delayed;
    delayed.members = {2};
    // Due at clock 10010, so the 16 ms update, which brings the clock to 10016, plays it. With
    // three sounds in the table, this first event has id 3.
    delayed.delay = 10;
    kit.Start(sounds, {delayed});
    Gameplay gameplay;
    World world;
    gameplay.m_world = &world;
    Gameplay::s_instance = &gameplay;

    // A script run that ends, a room preset to take, a pause to step, an
    // event that comes due and a followed emitter that has stopped.
    kit.Play(0);
    sound.ForceReverbPreset(2);
    sound.PauseAll();
    ASSERT_EQ(sound.PlayEvent(3, nullptr, false), 1);
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    tymp::EmitterHandle followed;
    sound.PlaySoundEx(1, nullptr, false, 1.0f, 1.0f, 0, false, &followed, 0, -1.0f, -1.0f, node.get(), -1, nullptr);
    // Stopped in the engine behind the manager's back, so the update has a followed emitter to let
    // go.
    kit.Engine()->Stop(followed, 0.0f);
    // The PlayEvent call above was journalled too and must not count.
    sound.journal.clear();

    sound.Update(16);
    // At the ambient step the script run has ended and the preset is taken, but pause and clock
    // have not moved. At the event both have, while the stopped emitter is still listed; it goes
    // after the events, as the final state shows.
    const std::vector<std::string> expected = {
        "ambient scripts 0 reverb 2 pause 0 clock 10000 followed 1",
        "event 3 now scripts 0 reverb 2 pause 1 clock 10016 followed 1",
    };
    EXPECT_EQ(sound.journal, expected);
    EXPECT_EQ(sound.State(), "scripts 0 reverb 2 pause 1 clock 10016 followed 0");
    EXPECT_TRUE(sound.IsPlaying(2, 0));
    Gameplay::s_instance = nullptr;
    gameplay.m_world = nullptr;
}

} // namespace
