// Sound scripts: the resource layout with its unknown entries, refusal of
// damaged resources, the timed run against a playing emitter, and the
// lip-sync switch on a character's scene object.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/SceneObject.h"
#include "records/RecordReader.h"
#include "sound/SoundScript.h"
#include "sound/SoundScriptInstance.h"
#include "sound/SoundScriptSwitchLipSyncAnim.h"
#include "support/CallLog.h"
#include "support/LevelKit.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/SoundScriptWriter.h"

namespace {

using gametest::Bytes;
using gametest::RecordBytes;

Bytes ScriptBytes(const std::vector<std::pair<std::int32_t, std::int32_t>>& switches,
                  const std::string& name = "voice_01")
{
    return gametest::SoundScriptBytes(switches, name);
}

bool ReadScript(SoundScript& script, const Bytes& bytes)
{
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return script.Read(in);
}

std::int32_t ValueOf(const SoundScript& script, std::int32_t index)
{
    auto* record = dynamic_cast<const Structs::SoundScript_SwitchLipSyncAnim*>(script.GetRecord(index));
    return record ? record->value : -1000;
}

TEST(SoundScriptResource, AnUnknownEntryStaysNullAndTheNextIsReadWhereItBegan)
{
    // Entry 1 has type 1: its record is not read, so entry 2's time is that
    // type word and its record the words after it.
    const Bytes bytes = RecordBytes()
                            .Word(3)
                            .String(std::string(256, 'n'))
                            .Word(3)
                            .Word(0).Word(0).Word(2)
                            .Word(400).Word(1)
                            .Word(0).Word(5)
                            .Get();
    SoundScript script;
    ASSERT_TRUE(ReadScript(script, bytes));
    ASSERT_EQ(script.GetCount(), 3);
    EXPECT_EQ(script.GetTime(0), 0);
    EXPECT_EQ(ValueOf(script, 0), 2);
    EXPECT_EQ(script.GetTime(1), 400);
    EXPECT_EQ(script.GetRecord(1), nullptr);
    EXPECT_EQ(script.GetTime(2), 1);
    EXPECT_EQ(ValueOf(script, 2), 5);
    EXPECT_EQ(script.GetRecord(3), nullptr);
    EXPECT_EQ(script.GetRecord(-1), nullptr);
}

TEST(SoundScriptResource, DamagedResourcesLeaveTheScriptEmpty)
{
    const Bytes good = ScriptBytes({{0, 1}, {400, 0}});
    Bytes truncated(good.begin(), good.end() - 2);
    const Bytes hugeCount = RecordBytes().Word(0).String("x").Word(0x40000000).Word(0).Word(0).Word(1).Get();
    const Bytes negativeCount = RecordBytes().Word(0).String("x").Word(-1).Get();
    const Bytes noCount = RecordBytes().Word(0).Get();
    // A name longer than the reader keeps is skipped as a whole, and the
    // entries after it still read.
    const Bytes longName = ScriptBytes({{10, 4}}, std::string(300, 'a'));
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool read;
        std::int32_t count;
    };
    const Case cases[] = {
        {"whole", good, true, 2},
        {"cut inside the last entry", truncated, false, 0},
        {"count larger than the bytes hold", hugeCount, false, 0},
        {"negative count", negativeCount, false, 0},
        {"no count", noCount, false, 0},
        {"long name", longName, true, 1},
        {"empty", Bytes(), false, 0},
    };
    for (const Case& c : cases) {
        SoundScript script;
        EXPECT_EQ(ReadScript(script, c.bytes), c.read) << c.what;
        EXPECT_EQ(script.GetCount(), c.count) << c.what;
    }
    // A second read replaces what the first kept.
    SoundScript script;
    ASSERT_TRUE(ReadScript(script, good));
    EXPECT_FALSE(ReadScript(script, truncated));
    EXPECT_EQ(script.GetCount(), 0);
}

TEST(SoundScriptResource, ReadFromTheNumberedResource)
{
    gametest::LevelResources resources;
    resources.Set(4, ScriptBytes({{0, 1}, {250, 3}}));
    resources.Set(5, Bytes());
    resources.Mount();
    const SoundScript script(4);
    ASSERT_EQ(script.GetCount(), 2);
    EXPECT_EQ(script.GetTime(1), 250);
    EXPECT_EQ(ValueOf(script, 1), 3);
    EXPECT_EQ(SoundScript(5).GetCount(), 0);
    EXPECT_EQ(SoundScript(3).GetCount(), 0);
    EXPECT_EQ(SoundScript(99).GetCount(), 0);
}

// A character with a model that has a blender and lip-sync animations 2
// (closed mouth), 40 and 41.
class LipSync : public ::testing::Test
{
protected:
    LipSync()
    {
        character = gametest::MakeCharacter("Speaker", 1);
        character->m_sceneObject = &model;
        character->m_lipSyncAnimations = {2, 40, 41};
        animations.AttachWithBlender(model);
        model.blenderWeights[2] = 0.5f;
        CallLog::Clear();
    }
    ~LipSync() override { character->m_sceneObject = nullptr; }

    // Before the model, which plays over its set.
    gametest::AnimationTable animations{42};
    SceneObject model;
    std::unique_ptr<Character> character;
};

TEST_F(LipSync, ASwitchPlaysTheStatesAnimationAndSetsTheBlender)
{
    SoundScript script;
    ASSERT_TRUE(ReadScript(script, ScriptBytes({{0, 1}, {100, 0}, {200, 2}})));

    script.Apply(0, character.get());
    EXPECT_EQ(model.additiveAnimation, 40);
    EXPECT_TRUE(model.additiveLoop);
    EXPECT_FLOAT_EQ(model.blenderWeights[0], 1.0f);
    EXPECT_FLOAT_EQ(model.blenderWeights[1], 1.0f);
    EXPECT_FLOAT_EQ(model.blenderWeights[2], 0.0f);
    EXPECT_EQ(model.blenderNonZero, 2);
    EXPECT_TRUE(model.blenderChanged);

    // State 0 plays id 2, which clears the slot and does not loop.
    script.Apply(1, character.get());
    EXPECT_EQ(model.additiveAnimation, -1);
    EXPECT_FALSE(model.additiveLoop);

    // Without a blender only the slot changes.
    model.m_animatorTreeSelector.Clear();
    model.blenderChanged = false;
    script.Apply(2, character.get());
    EXPECT_EQ(model.additiveAnimation, 41);
    EXPECT_FALSE(model.blenderChanged);
}

TEST_F(LipSync, SwitchesThatCannotApplyDoNothing)
{
    SoundScript script;
    ASSERT_TRUE(ReadScript(script, ScriptBytes({{0, 3}, {10, -1}, {20, 1}})));
    // States outside the character's table.
    script.Apply(0, character.get());
    script.Apply(1, character.get());
    // Not a character or vehicle, an object of the character type that is
    // no Character, no target, an index outside the script.
    for (std::int32_t type : {0, static_cast<std::int32_t>(GameObject::kTypeCharacter)}) {
        auto other = gametest::MakePooledObject("Crate", 0, nullptr, nullptr, type);
        other->m_sceneObject = &model;
        script.Apply(2, other.get());
        other->m_sceneObject = nullptr;
    }
    script.Apply(2, nullptr);
    script.Apply(3, character.get());
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_EQ(model.additiveAnimation, -1);
    EXPECT_FALSE(model.blenderChanged);
}

// The run of a script on an emitter of the silent engine, whose play
// position the test moves.
class ScriptRun : public LipSync
{
protected:
    ScriptRun() { audio.MakePlaying(emitter); }
    ~ScriptRun() override { emitter = tymp::EmitterHandle(); }
    void At(float seconds) { audio.Engine()->Seek(emitter, seconds); }

    gametest::AudioEngineScope audio;
    tymp::EmitterHandle emitter;
};

TEST_F(ScriptRun, OneEntryPerUpdateOnceThePositionHasPassedItsTime)
{
    SoundScript script;
    ASSERT_TRUE(ReadScript(script, ScriptBytes({{0, 1}, {400, 2}, {900, 0}})));
    SoundScriptInstance run(character.get(), &script, emitter);

    // At 0 ms the first entry (time 0) has not been passed.
    At(0.0f);
    EXPECT_TRUE(run.Update());
    EXPECT_EQ(run.GetNextEntry(), 0);
    // Far past every time, still one entry per update.
    At(1.0f);
    EXPECT_TRUE(run.Update());
    EXPECT_EQ(model.additiveAnimation, 40);
    EXPECT_TRUE(run.Update());
    EXPECT_EQ(model.additiveAnimation, 41);
    // Exactly at 900 ms nothing is applied; past it the last entry ends the run.
    At(0.9f);
    EXPECT_TRUE(run.Update());
    EXPECT_EQ(run.GetNextEntry(), 2);
    At(1.2f);
    EXPECT_FALSE(run.Update());
    EXPECT_EQ(model.additiveAnimation, -1);
}

TEST_F(ScriptRun, AStoppedSoundEndsTheRunAndNoTargetRunsWithoutEffect)
{
    SoundScript script;
    ASSERT_TRUE(ReadScript(script, ScriptBytes({{0, 1}, {400, 2}})));
    SoundScriptInstance stopped(character.get(), &script, emitter);
    At(0.1f);
    EXPECT_TRUE(stopped.Update());
    audio.End(emitter);
    At(0.5f);
    EXPECT_FALSE(stopped.Update());
    EXPECT_EQ(stopped.GetNextEntry(), 1);
    EXPECT_EQ(model.additiveAnimation, 40);

    audio.MakePlaying(emitter);
    model.additiveAnimation = 7;
    SoundScriptInstance silent(nullptr, &script, emitter);
    At(0.5f);
    EXPECT_TRUE(silent.Update());
    EXPECT_FALSE(silent.Update());
    EXPECT_EQ(model.additiveAnimation, 7);

    SoundScript empty;
    EXPECT_FALSE(SoundScriptInstance(character.get(), &empty, emitter).Update());
}

} // namespace
