// Ambient sounds in the sound manager: registration by priority key, at most
// five playing chosen by distance within key runs, interval sounds waiting a
// drawn delay, the pause switch and removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/AmbientSound.h"
#include "sound/SoundManagerTymp.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/SoundTableKit.h"
#include "world/World.h"

namespace {

using gametest::AmbientSoundFields;
using gametest::TableSound;
using zanith::core::vector3df;
using Record = SoundManagerTymp::AmbientSoundRecord;

// A manager that keeps the arguments of every play it is asked for.
class PlayRecordingManager : public SoundManagerTymp
{
public:
    using SoundManagerTymp::SoundManagerTymp;

    // Plain copy of the arguments the tests assert on. The emitter pointer is reduced to a flag,
    // because only its presence is checked.
    struct Play
    {
        std::int32_t id;
        bool loop;
        std::int32_t fadeInMs;
        std::int32_t bank;
        float refDistance;
        float maxDistance;
        bool emitterGiven;
    };

    // Records the request first and then runs the real PlaySoundEx, so plays counts requests in
    // call order while the emitter handles still come from the engine and can be asked about with
    // IsPlaying.
    std::int32_t PlaySoundEx(std::int32_t id, const float* position, bool loop, float gain, float pitch,
                             std::int32_t fadeInMs, bool highPriority, tymp::EmitterHandle* emitter,
                             std::int32_t driverParam, float refDistance, float maxDistance,
                             zanith::scene::ISceneNode* follow, std::int32_t bank, SceneEntity* lipSyncTarget) override
    {
        // Positional initialisation: the order here must follow the members of Play. Two
        // neighbours of the same type, such as refDistance and maxDistance, would swap without a
        // compile error.
        plays.push_back(Play{id, loop, fadeInMs, bank, refDistance, maxDistance, emitter != nullptr});
        return SoundManagerTymp::PlaySoundEx(id, position, loop, gain, pitch, fadeInMs, highPriority, emitter,
                                             driverParam, refDistance, maxDistance, follow, bank, lipSyncTarget);
    }

    std::vector<Play> plays;
};

class AmbientRegistry : public ::testing::Test
{
protected:
    // The kit builds its manager through this factory, which is what makes the unchecked downcast
    // in sound() valid.
    AmbientRegistry()
        : kit({}, [](const SoundManagerTymp::ProfileSwitches& p) {
              return std::unique_ptr<SoundManagerTymp>(new PlayRecordingManager(p));
          })
    {
        // Eight table entries give the sound ids 0 to 7; the tests play 0 to 6.
        kit.Start(std::vector<TableSound>(8));
    }
    PlayRecordingManager& sound() { return static_cast<PlayRecordingManager&>(*kit.manager); }

    // An ambient sound metres away along x, playing sound id.
    AmbientSound* Add(std::int32_t id, std::int32_t key, float metres, std::int32_t minDelay = -1,
                      std::int32_t maxDelay = -1)
    {
        // With both delays left at -1 the sound loops; passing delays makes it an interval sound.
        // Lengths are in world units of 100 to the metre, so -500 and 10000 reach the play call as
        // 5 and 100 metres.
        AmbientSoundFields fields;
        fields.soundId = id;
        fields.priority = key;
        fields.attenuationDistance = -500;
        fields.outerRadius = 10000;
        fields.repeatDelayMin = minDelay;
        fields.repeatDelayMax = maxDelay;
        // The fixture owns the object and the manager is only handed a raw pointer to it, so the
        // object has to stay in this vector while it is registered.
        objects.push_back(gametest::MakeAmbientSound(fields, &world, vector3df(metres * 100.0f, 0.0f, 0.0f)));
        sound().AddAmbientSound(objects.back().get());
        return objects.back().get();
    }
    // Looks the record up afresh by object identity. It returns null for an object that is not
    // registered, and the tests dereference the result directly, so call it only between adding
    // and removing.
    const Record* RecordOf(const GameObject* object)
    {
        for (const Record* record : sound().GetAmbientSounds())
            if (record->object == object)
                return record;
        return nullptr;
    }
    std::vector<std::int32_t> PlayedIds() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : static_cast<const PlayRecordingManager&>(*kit.manager).plays)
            ids.push_back(play.id);
        return ids;
    }
    // Counts the records that take one of the five places: those playing and those about to start.
    // Waiting and stopped records are left out.
    std::int32_t ActiveCount()
    {
        std::int32_t n = 0;
        for (const Record* record : sound().GetAmbientSounds())
            n += record->state == Record::kPlaying || record->state == Record::kStart ? 1 : 0;
        return n;
    }

    // Declared first, so the log filter is in place before the world and the kit are built and is
    // lifted only after they are destroyed.
    gametest::LogFilterScope filters{true, 0};
    World world;
    gametest::SoundTableKit kit;
    std::vector<std::unique_ptr<AmbientSound>> objects;
};

TEST_F(AmbientRegistry, FivePlayChosenByDistanceWithinKeyRuns)
{
    // Registered out of key order; within a key the later one goes first.
    AmbientSound* near1 = Add(0, 1, 10.0f);
    AmbientSound* far1 = Add(1, 1, 25.0f);
    AmbientSound* b = Add(2, 2, 30.0f);
    AmbientSound* f = Add(6, 3, 50.0f);
    AmbientSound* c = Add(3, 2, 20.0f);
    AmbientSound* e = Add(5, 3, 5.0f);
    AmbientSound* d = Add(4, 3, 40.0f);
    std::vector<const SceneEntity*> order;
    for (const Record* record : sound().GetAmbientSounds())
        order.push_back(record->object);
    // Keys ascend, and each newcomer goes to the front of its own key run: near1 then far1 gives
    // far1, near1; b then c gives c, b; f, e, d gives d, e, f.
    EXPECT_EQ(order, (std::vector<const SceneEntity*>{far1, near1, c, b, d, e, f}));

    // Seven active: the farthest of the first run, then of the run at the
    // next position (here both of key 1), are stopped; five start.
    sound().Update(16);
    // Distance decides only inside a run. far1 at 25 m and near1 at 10 m lose their places
    // although f, with key 3, is 50 m away.
    EXPECT_EQ(RecordOf(far1)->state, Record::kStopped);
    EXPECT_EQ(RecordOf(near1)->state, Record::kStopped);
    // The play requests follow the list order c, b, d, e, f, not the order of registration or of
    // distance.
    EXPECT_EQ(PlayedIds(), (std::vector<std::int32_t>{3, 2, 4, 5, 6}));
    for (const auto& play : sound().plays) {
        EXPECT_TRUE(play.loop);
        EXPECT_EQ(play.fadeInMs, 100);
        EXPECT_EQ(play.bank, 4);
        EXPECT_FLOAT_EQ(play.refDistance, 5.0f);
        EXPECT_FLOAT_EQ(play.maxDistance, 100.0f);
        EXPECT_TRUE(play.emitterGiven);
    }
    for (AmbientSound* playing : {b, c, d, e, f})
        EXPECT_TRUE(kit.Engine()->IsPlaying(RecordOf(playing)->emitter));
    // The registration order is kept through the selection.
    order.clear();
    for (const Record* record : sound().GetAmbientSounds())
        order.push_back(record->object);
    EXPECT_EQ(order, (std::vector<const SceneEntity*>{far1, near1, c, b, d, e, f}));

    // A second update must not ask again for loops that are already sounding.
    sound().Update(16);
    EXPECT_EQ(sound().plays.size(), 5u);
    EXPECT_EQ(ActiveCount(), 5);

    // One goes: the nearest stopped record of the front run takes its place.
    const tymp::EmitterHandle gone = RecordOf(e)->emitter;
    // The handle was copied beforehand because the record that holds it leaves the list here.
    sound().RemoveAmbientSound(e);
    EXPECT_FALSE(kit.Engine()->IsPlaying(gone));
    sound().Update(16);
    // near1 (id 0, 10 m) is chosen over far1 (25 m) and is played within this same update. That
    // makes six requests in total, five at first and one replacement.
    EXPECT_EQ(sound().plays.back().id, 0);
    EXPECT_EQ(RecordOf(far1)->state, Record::kStopped);
    sound().Update(16);
    EXPECT_EQ(ActiveCount(), 5);
    EXPECT_EQ(sound().plays.size(), 6u);

    // Removing what never registered changes nothing; removing all stops all.
    AmbientSoundFields fields;
    std::unique_ptr<AmbientSound> stranger = gametest::MakeAmbientSound(fields, &world, vector3df());
    sound().RemoveAmbientSound(stranger.get());
    EXPECT_EQ(sound().GetAmbientSounds().size(), 6u);
    // Only objects with an ambient-sound record register.
    sound().AddAmbientSound(nullptr);
    EXPECT_EQ(sound().GetAmbientSounds().size(), 6u);
    std::vector<tymp::EmitterHandle> emitters;
    for (const Record* record : sound().GetAmbientSounds())
        emitters.push_back(record->emitter);
    // The handles were gathered first, since no records are left to ask afterwards. They include
    // the one of the stopped far1, which must not be playing either.
    sound().RemoveAllAmbientSounds();
    EXPECT_TRUE(sound().GetAmbientSounds().empty());
    for (const tymp::EmitterHandle& emitter : emitters)
        EXPECT_FALSE(kit.Engine()->IsPlaying(emitter));
}

TEST_F(AmbientRegistry, IntervalSoundsWaitADrawnDelayBetweenPlays)
{
    struct Case
    {
        std::int32_t minDelay;
        std::int32_t maxDelay;
        std::initializer_list<std::int32_t> draws;
        std::int32_t countdown;
    };
    // The countdown is minDelay + draw % (maxDelay - minDelay + 1). For 2000 to 5000 the divisor
    // is 3001, so 3000 gives the maximum 5000, 3001 wraps round to 2000, and 32767 leaves 2757 and
    // gives 4757.
    const Case cases[] = {
        {2000, 5000, {0}, 2000},    {2000, 5000, {3000}, 5000}, {2000, 5000, {3001}, 2000},
        {2000, 5000, {32767}, 2000 + 32767 % 3001},
        // No draw for equal delays, nor for a maximum below the minimum.
        {3000, 3000, {}, 3000},     {3000, 2999, {}, 3000},     {5000, 1000, {}, 5000},
    };
    gametest::ScriptedDraws draws;
    for (const Case& c : cases) {
        // The new record is already kPlaying although nothing has been played. The next update
        // therefore treats it like a sound that has ended and draws a delay, so the wait comes
        // before the first play.
        AmbientSound* object = Add(0, 1, 1.0f, c.minDelay, c.maxDelay);
        // An interval sound first waits.
        EXPECT_EQ(RecordOf(object)->state, Record::kPlaying);
        draws.Set(c.draws);
        sound().Update(16);
        EXPECT_EQ(RecordOf(object)->state, Record::kWaiting) << c.minDelay << " " << c.maxDelay;
        // The update that draws the delay does not also count it down; its 16 ms are not taken
        // off.
        EXPECT_EQ(RecordOf(object)->countdown, c.countdown) << c.minDelay << " " << c.maxDelay;
        EXPECT_EQ(draws.Remaining(), 0u);
        // Removal keeps the cases apart, so the next one starts with an empty list.
        sound().RemoveAmbientSound(object);
    }
    EXPECT_TRUE(sound().plays.empty());

    // 2000 ms counted down, then a one-shot play, then a new wait once it
    // has ended.
    draws.Set({0});
    AmbientSound* object = Add(0, 1, 1.0f, 2000, 5000);
    sound().Update(16);
    for (int i = 0; i < 4; ++i)
        sound().Update(500);
    // Four steps of 500 ms use up the 2000 exactly. Reaching 0 does not start the sound yet: the
    // next update moves the record to kStart and the one after that plays it.
    EXPECT_EQ(RecordOf(object)->countdown, 0);
    EXPECT_TRUE(sound().plays.empty());
    sound().Update(500);
    EXPECT_EQ(RecordOf(object)->state, Record::kStart);
    sound().Update(500);
    ASSERT_EQ(sound().plays.size(), 1u);
    EXPECT_FALSE(sound().plays[0].loop);
    EXPECT_EQ(RecordOf(object)->state, Record::kPlaying);
    // While the emitter is still sounding the record stays in kPlaying and no new delay is drawn.
    sound().Update(500);
    EXPECT_EQ(RecordOf(object)->state, Record::kPlaying);
    // Ending the play by hand lets the next update see a finished emitter. The draw of 100 then
    // gives 2000 + 100 = 2100.
    kit.Engine()->Stop(RecordOf(object)->emitter, 0.0f);
    draws.Set({100});
    sound().Update(500);
    EXPECT_EQ(RecordOf(object)->state, Record::kWaiting);
    EXPECT_EQ(RecordOf(object)->countdown, 2100);
}

TEST_F(AmbientRegistry, APausedUpdateFreezesStatesAndCountdowns)
{
    gametest::ScriptedDraws draws({500});
    AmbientSound* interval = Add(0, 1, 1.0f, 2000, 5000);
    AmbientSound* loop = Add(1, 2, 1.0f);
    sound().Update(16);
    ASSERT_EQ(RecordOf(interval)->countdown, 2500);
    ASSERT_EQ(RecordOf(loop)->state, Record::kPlaying);
    sound().SetAmbientSoundsPaused(true);
    EXPECT_FALSE(sound().AreAmbientSoundsEnabled());
    // Registration still works during the pause, but the new record stays in kStart and no play is
    // requested for it.
    AmbientSound* later = Add(2, 3, 1.0f);
    // Ten seconds in all, far more than the 2500 ms left, so a countdown that kept running would
    // show.
    for (int i = 0; i < 10; ++i)
        sound().Update(1000);
    EXPECT_EQ(RecordOf(interval)->countdown, 2500);
    EXPECT_EQ(RecordOf(interval)->state, Record::kWaiting);
    EXPECT_EQ(RecordOf(later)->state, Record::kStart);
    // The pause holds back state changes and leaves a loop that is already sounding alone.
    EXPECT_TRUE(kit.Engine()->IsPlaying(RecordOf(loop)->emitter));
    EXPECT_EQ(sound().plays.size(), 1u);
    sound().SetAmbientSoundsPaused(false);
    sound().Update(1000);
    // Only the 1000 ms of this update are taken off, so the paused time is not made up. The second
    // play is the sound registered during the pause.
    EXPECT_EQ(RecordOf(interval)->countdown, 1500);
    EXPECT_EQ(sound().plays.size(), 2u);
}

} // namespace
