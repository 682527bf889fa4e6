#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/AnimScript.h"
#include "characters/Character.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "objects/AnimationList.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "resources/HashString.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "support/CallLog.h"
#include "support/RecordingSoundManager.h"
#include "hud/Hud.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitDopes.h"
#include "support/LevelKitLifecycle.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using gametest::Bytes;
using gametest::DopeSheet;
using gametest::LifecycleLevel;

// Animation indexes of the soldier by the names its dope files use: its own
// model, and the kit's walk and idle animations.
constexpr std::int32_t kOwn = 0;
constexpr std::int32_t kWalk = LifecycleLevel::kAnimationSoldierWalk + 3;
constexpr std::int32_t kIdle = LifecycleLevel::kAnimationIdle + 3;
constexpr std::int32_t kDope = 60;
constexpr std::int32_t kOtherDope = 61;

// A plain sound that marks where an event fired.
Bytes Mark(std::int32_t soundId)
{
    gametest::DopeSfxFields sfx;
    sfx.soundId = soundId;
    return gametest::DopeSfx(sfx);
}

class AnimScripts : public ::testing::Test
{
protected:
    void Mount(const std::map<std::int32_t, Bytes>& dopes, std::int32_t animationCount = 40)
    {
        level.reset();
        level = std::make_unique<LifecycleLevel>([&](gametest::LevelResources& resources) {
            for (const auto& [id, bytes] : dopes)
                resources.Set(id, bytes);
        });
        soldier = level->Load(LifecycleLevel::Fields("Soldier", LifecycleLevel::kModelSoldier));
        table = std::make_unique<gametest::AnimationTable>(animationCount);
        table->Attach(*soldier->m_sceneObject);
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    // The sounds played since the last call, in order.
    static std::vector<std::int32_t> Played()
    {
        std::vector<std::int32_t> ids;
        for (const gametest::RecordedSounds::Play& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        gametest::RecordingSoundManager::Get().plays.clear();
        return ids;
    }
    static const AnimScript::AnimDopeSheet& Sheet(const AnimScript& script, std::int32_t index)
    {
        return script.GetSet()->sheets[static_cast<std::size_t>(index)];
    }

    std::unique_ptr<LifecycleLevel> level;
    GameObject* soldier = nullptr;
    std::unique_ptr<gametest::AnimationTable> table;
};

TEST_F(AnimScripts, ReadsEverySheetAndEveryKindWithItsFields)
{
    gametest::DopeSfxFields sfx{7, true, true, true, true, true, 250, true};
    const Bytes file = gametest::BuildDopeFile({
        {"Soldier", {{0, gametest::DopeSfx(sfx)}, {3, gametest::DopeSfxOnNode(8, true, "Hand", 40)},
                     {4, gametest::DopeKind(2)}, {5, gametest::DopeParticles("spark", "")}}},
        {"WALK", {{1, gametest::DopeFire(-1, 12, true, false, "Gun")}, {2, gametest::DopeKind(5)},
                  {2, gametest::DopeKind(6)}, {3, gametest::DopeKind(8)}, {4, gametest::DopeKind(9)},
                  {5, gametest::DopeCallScript("Door", 419, 3)}, {6, gametest::DopeQTE("", 50, 25, 9, true)},
                  {7, gametest::DopePlayVoice("Head", 31, 13)}, {8, gametest::DopeKind(13)}}},
    });
    Mount({{kDope, file}});
    AnimScript script(kDope, soldier);
    EXPECT_EQ(script.GetSet()->sheetCount, 40);
    const AnimScript::AnimDopeSheet& own = Sheet(script, kOwn);
    ASSERT_EQ(own.eventCount, 4);
    EXPECT_EQ(own.frames, (std::vector<std::int32_t>{0, 3, 4, 5}));
    const auto* played = dynamic_cast<const Structs::AnimDopeSfx*>(own.events[0].get());
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->soundId, 7);
    EXPECT_TRUE(played->loop && played->play && played->pitchFromAnimSpeed && played->highPriority &&
                played->skipIfPlaying && played->skipIfSilentFootsteps);
    EXPECT_EQ(played->fadeMs, 250);
    const auto* onNode = dynamic_cast<const Structs::AnimDopeSfxOnNode*>(own.events[1].get());
    ASSERT_NE(onNode, nullptr);
    EXPECT_EQ(onNode->nodeName, "Hand");
    EXPECT_EQ(onNode->fadeMs, 40);
    EXPECT_EQ(own.events[2]->kind, 2);
    const auto* particles = dynamic_cast<const Structs::AnimDopeParticles*>(own.events[3].get());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->firstName, "spark");
    EXPECT_EQ(particles->secondName, "");

    const AnimScript::AnimDopeSheet& walk = Sheet(script, kWalk);
    ASSERT_EQ(walk.eventCount, 9);
    std::vector<std::int32_t> kinds;
    for (const auto& event : walk.events)
        kinds.push_back(event->kind);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{4, 5, 6, 8, 9, 10, 11, 12, 13}));
    const auto* fire = dynamic_cast<const Structs::AnimDopeFire*>(walk.events[0].get());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->silencedSoundId, 12);
    EXPECT_TRUE(fire->loopSound);
    EXPECT_FALSE(fire->muzzleFlashOnly);
    EXPECT_EQ(fire->targetName, "Gun");
    const auto* call = dynamic_cast<const Structs::AnimDopeCallScript*>(walk.events[5].get());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->targetName, "Door");
    EXPECT_EQ(call->actionId, 419);
    EXPECT_EQ(call->actionParam, 3);
    const auto* qte = dynamic_cast<const Structs::AnimDopeQTE*>(walk.events[6].get());
    ASSERT_NE(qte, nullptr);
    EXPECT_EQ(qte->xPercent, 50);
    EXPECT_EQ(qte->yPercent, 25);
    EXPECT_EQ(qte->qteParam, 9);
    EXPECT_TRUE(qte->show);
    const auto* voice = dynamic_cast<const Structs::AnimDopePlayVoice*>(walk.events[7].get());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->nodeName, "Head");
    EXPECT_EQ(voice->subtitleId, 31);
    EXPECT_EQ(voice->soundId, 13);
    // Sounds of kinds 0 and 1 whatever their id, of kind 4 only when not
    // below 0.
    EXPECT_EQ(CallLog::Calls(),
              (std::vector<std::string>{"SoundManager::LoadSound 7 1", "SoundManager::LoadSound 8 1",
                                        "SoundManager::LoadSound 12 1"}));
}

// Names are matched lower-cased with "_bsdb"; one the model lacks is logged
// and its events dropped; a later entry for an index replaces the earlier.
TEST_F(AnimScripts, UnknownNamesAreLoggedAndLaterEntriesWin)
{
    const Bytes file = gametest::BuildDopeFile({
        {"walk", {{0, Mark(1)}}},
        {"Run", {{0, Mark(2)}, {1, Mark(3)}}},
        {"Walk", {{4, Mark(4)}}},
    });
    Mount({{kDope, file}});
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    AnimScript script(kDope, soldier);
    EXPECT_EQ(console.Take(), "ERROR: Invalid animation name in .dope file: run_bsdb\n");
    EXPECT_EQ(Sheet(script, kWalk).frames, std::vector<std::int32_t>{4});
    EXPECT_EQ(Sheet(script, kOwn).eventCount, 0);
}

// A packed set's sheets are found by their clip's name through the range
// suffixes; the sheet count is the model's animation count.
TEST_F(AnimScripts, PackedSetsFindTheirSheetsByClipName)
{
    level = std::make_unique<LifecycleLevel>([](gametest::LevelResources& resources) {
        resources.Set(kDope, gametest::BuildDopeFile({{"tp_run", {{0, Mark(1)}}},
                                                       {"TP_Idle", {{2, Mark(2)}}},
                                                       {"tp_swim", {{0, Mark(3)}}}}));
        gametest::AddPackedAnimationFolder(resources, 200, "data/animations/tp", "TP_AnimationGraph.bsdb",
                                           {{"tp_run-auto_current_range", 0, 100}, {"tp_idle-auto_sceneanims_range", 0, 100}});
    });
    // The package's databases open through the collada resource files.
    boost::intrusive_ptr<zanith::collada::CResFileManager> files(
        new zanith::collada::CResFileManager(&level->resources.FileSystem()));
    zanith::collada::CResFileManager::Inst = files.get();
    soldier = level->Load(LifecycleLevel::Fields("Soldier", LifecycleLevel::kModelSoldier));
    soldier->m_sceneObject->m_animationSet = SceneAnimationSet::GetOrCreate("tp_animationgraph_bsdb");
    ASSERT_NE(soldier->m_sceneObject->m_animationSet, nullptr);
    ASSERT_TRUE(soldier->m_sceneObject->m_animationSet->IsPacked());
    ASSERT_EQ(soldier->m_sceneObject->GetAnimationCount(), 5);
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    {
        AnimScript script(kDope, soldier);
        EXPECT_EQ(console.Take(), "ERROR: Invalid animation name in .dope file: tp_swim_bsdb\n");
        EXPECT_EQ(Sheet(script, 3).frames, std::vector<std::int32_t>{0});
        EXPECT_EQ(Sheet(script, 4).frames, std::vector<std::int32_t>{2});
        gametest::RecordingSoundManager::Get().plays.clear();
        script.Update(4, 3, false);
        EXPECT_EQ(Played(), std::vector<std::int32_t>{2});
    }
    zanith::collada::CResFileManager::Inst = nullptr;
}

// A file that cannot be read on ends the read with one error line; sheets
// completed before it stay, the broken one goes.
TEST_F(AnimScripts, HostileFilesKeepTheSheetsBeforeTheBreak)
{
    const Bytes good = gametest::BuildDopeFile({{"walk", {{0, Mark(1)}, {2, Mark(2)}}}});
    auto withTail = [&](const Bytes& tail) {
        Bytes out = good;
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    const Bytes idle = gametest::BuildDopeFile({{"idle", {{0, Mark(3)}, {1, Mark(4)}}}});
    gametest::RecordBytes longName;
    longName.Word(0).String(std::string(256, 'a')).Word(0);
    gametest::RecordBytes negativeName;
    negativeName.Word(0).Word(-5);
    gametest::RecordBytes negativeCount;
    negativeCount.Word(0).String("idle").Word(-1);
    struct Case
    {
        const char* name;
        Bytes file;
        std::string log;
    };
    const Case cases[] = {
        {"a name of 256 bytes", withTail(longName.Get()),
         "ERROR: .dope file 60 breaks off at byte 96: animation name length out of range\n"},
        {"a negative name length", withTail(negativeName.Get()),
         "ERROR: .dope file 60 breaks off at byte 96: animation name length out of range\n"},
        {"a negative event count", withTail(negativeCount.Get()),
         "ERROR: .dope file 60 breaks off at byte 96: event count out of range\n"},
        {"more events than bytes", withTail(gametest::BuildDopeFile({{"idle", {{0, Mark(3)}}, 1000}})),
         "ERROR: .dope file 60 breaks off at byte 96: event count out of range\n"},
        {"kind 7", withTail(gametest::BuildDopeFile({{"idle", {{0, Mark(3)}, {1, gametest::DopeKind(7)}}}})),
         "ERROR: .dope file 60 breaks off at byte 96: unknown event kind\n"},
        {"a kind past 13", withTail(gametest::BuildDopeFile({{"idle", {{0, gametest::DopeKind(14)}}}})),
         "ERROR: .dope file 60 breaks off at byte 96: unknown event kind\n"},
        {"a cut record", Bytes(idle.begin(), idle.end() - 3),
         "ERROR: .dope file 60 breaks off at byte 0: truncated event\n"},
        {"a cut reserved word", withTail({1, 2}), "ERROR: .dope file 60 breaks off at byte 96: truncated entry\n"},
        {"a cut name", Bytes(idle.begin(), idle.begin() + 10),
         "ERROR: .dope file 60 breaks off at byte 0: truncated entry\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mount({{kDope, c.file}});
        gametest::LogFilterScope errors(false, 3);
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
        gametest::ConsoleCapture console;
        AnimScript script(kDope, soldier);
        EXPECT_EQ(console.Take(), c.log);
        const bool keepsWalk = c.file.size() > good.size();
        EXPECT_EQ(Sheet(script, kWalk).eventCount, keepsWalk ? 2 : 0);
        EXPECT_EQ(Sheet(script, kIdle).eventCount, 0);
    }
}

// Out-of-order frames stay as stored (the scan stops at them), with one
// warning per sheet.
TEST_F(AnimScripts, EventsOutOfFrameOrderAreWarnedOncePerSheet)
{
    Mount({{kDope, gametest::BuildDopeFile({{"walk", {{5, Mark(1)}, {2, Mark(2)}, {1, Mark(3)}}},
                                            {"idle", {{0, Mark(4)}, {1, Mark(5)}}}})}});
    gametest::LogFilterScope warnings(false, 2);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    AnimScript script(kDope, soldier);
    EXPECT_EQ(console.Take(), "WARNING: .dope file 60: events of walk_bsdb are not in frame order\n");
    Played();
    script.Update(kWalk, 3, false);
    EXPECT_EQ(Played(), std::vector<std::int32_t>{});
    script.Update(kWalk, 9, false);
    EXPECT_EQ(Played(), std::vector<std::int32_t>{1});
}

// Scripts over one dope file share its set; the last one frees it and a
// new script reads the file again. The sheet count is the first loader's.
TEST_F(AnimScripts, SetsAreSharedByResourceAndFreedWithTheLastScript)
{
    Mount({{kDope, gametest::BuildDopeFile({{"walk", {{0, Mark(1)}}}})}}, 30);
    GameObject* other = level->Load(LifecycleLevel::Fields("Other", LifecycleLevel::kModelSoldier));
    gametest::AnimationTable otherAnimations(50);
    otherAnimations.Attach(*other->m_sceneObject);
    auto first = std::make_unique<AnimScript>(kDope, soldier);
    auto second = std::make_unique<AnimScript>(kDope, other);
    EXPECT_EQ(first->GetSet(), second->GetSet());
    EXPECT_EQ(second->GetSet()->referenceCount, 2);
    EXPECT_EQ(second->GetSet()->sheetCount, 30);
    first.reset();
    ASSERT_EQ(AnimScript::s_AnimDopeSheetSets.count(kDope), 1u);
    second.reset();
    EXPECT_EQ(AnimScript::s_AnimDopeSheetSets.count(kDope), 0u);
    CallLog::Clear();
    AnimScript again(kDope, other);
    EXPECT_EQ(again.GetSet()->sheetCount, 50);
    EXPECT_EQ(CallLog::Calls(), std::vector<std::string>{"SoundManager::LoadSound 1 1"});
}

// The events fire once their frame is passed: exclusive below, inclusive
// above; equal frames in file order; a wrap with restart fires the rest of
// the pass, then the new pass up to its frame; a change of animation drops
// what was pending.
TEST_F(AnimScripts, UpdateFiresWhatBecameDue)
{
    Mount({{kDope, gametest::BuildDopeFile({{"walk", {{0, Mark(1)}, {3, Mark(2)}, {3, Mark(3)}, {60, Mark(4)}}},
                                            {"idle", {{0, Mark(5)}, {4, Mark(6)}}}})}});
    AnimScript script(kDope, soldier);
    struct Step
    {
        std::int32_t animation, frame;
        bool restart;
        std::vector<std::int32_t> fired;
    };
    const Step steps[] = {
        {kWalk, -1, false, {}},
        {kWalk, 0, false, {1}},
        {kWalk, 2, false, {}},
        {kWalk, 5, false, {2, 3}},
        {kWalk, 58, false, {}},
        {kWalk, 2, true, {4, 1}},
        {kWalk, 3, false, {2, 3}},
        {kIdle, 2, false, {5}},
        {kWalk, 1, false, {1}},
        {kIdle, -1, false, {}},
        {kIdle, 9, false, {5, 6}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.animation) + " " + std::to_string(step.frame));
        script.Update(step.animation, step.frame, step.restart);
        EXPECT_EQ(Played(), step.fired);
        EXPECT_EQ(script.m_lastFrame, step.frame);
    }
}

// An index outside the sheets is logged and the sheet followed before goes
// on with the new frame, from its start (the index differs from the current).
TEST_F(AnimScripts, AnIndexPastTheSheetsKeepsTheOldSheet)
{
    Mount({{kDope, gametest::BuildDopeFile({{"walk", {{0, Mark(1)}, {3, Mark(2)}}}})}});
    AnimScript script(kDope, soldier);
    script.Update(kWalk, 0, false);
    Played();
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    script.Update(40, 4, false);
    EXPECT_EQ(console.Take(), "Trying to use anim 40 with dope sheet which only has 40 dopes defined\n");
    EXPECT_EQ(script.m_currentAnimation, kWalk);
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{1, 2}));
}

// Looping sounds take one of five slots, once per sound while it plays;
// StopAllSounds empties the slots.
TEST_F(AnimScripts, LoopingSoundsUseFiveSlots)
{
    Mount({});
    gametest::AudioEngineScope audio;
    AnimScript script(kOtherDope, soldier);
    auto loop = [](std::int32_t soundId) {
        auto sfx = std::make_unique<Structs::AnimDopeSfx>();
        sfx->kind = 0;
        sfx->soundId = soundId;
        sfx->loop = sfx->play = true;
        return sfx;
    };
    script.OnDopeEvent(loop(1).get());
    script.OnDopeEvent(loop(1).get());
    EXPECT_EQ(Played(), std::vector<std::int32_t>{1});
    EXPECT_TRUE(script.IsSoundPlaying(1));
    for (std::int32_t id = 2; id <= 6; ++id)
        script.OnDopeEvent(loop(id).get());
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(script.FindFreeSoundSlot(), -1);
    script.StopAllSounds();
    EXPECT_FALSE(script.IsSoundPlaying(1));
    EXPECT_EQ(script.FindFreeSoundSlot(), 0);
}

// On a remote player's object on a client only sounds, footsteps and fire
// run; the rest is skipped with a multiplayer line of level 1.
TEST_F(AnimScripts, ARemotePlayerOnAClientSkipsAllButSoundsAndFire)
{
    Mount({});
    level->combat.Network(false);
    soldier->m_flags |= GameObject::kFlagRemotePlayer;
    AnimScript script(kOtherDope, soldier);
    gametest::LogFilterScope multiplayer(false, 1);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    gametest::ConsoleCapture console;
    Structs::AnimDopeIncludeMotionRotation rotation;
    rotation.kind = 13;
    script.OnDopeEvent(&rotation);
    Structs::AnimDopeSfx sfx;
    sfx.kind = 0;
    sfx.soundId = 4;
    sfx.play = true;
    script.OnDopeEvent(&sfx);
    EXPECT_EQ(console.Take(), "Skipping AnimScript 13 on networkObjectSlave\n");
    EXPECT_FALSE(soldier->m_sceneObject->IncludesMotionRotation());
    EXPECT_EQ(Played(), std::vector<std::int32_t>{4});
    level->combat.Offline();
    soldier->m_flags &= ~GameObject::kFlagRemotePlayer;
    script.OnDopeEvent(&rotation);
    EXPECT_TRUE(soldier->m_sceneObject->IncludesMotionRotation());
}

// Script calls, prompts and voices reach the owner and the HUD.
TEST_F(AnimScripts, ScriptCallsPromptsAndVoices)
{
    Mount({});
    AnimScript script(kOtherDope, soldier);
    Structs::AnimDopeQTE qte;
    qte.kind = 11;
    qte.show = true;
    qte.xPercent = 33;
    qte.yPercent = 50;
    qte.qteParam = 6;
    // The prompt stands at the percentages of the HUD's design size.
    EXPECT_EQ(level->combat.hud.GetWidth(), 960);
    EXPECT_EQ(level->combat.hud.GetHeight(), 640);
    script.OnDopeEvent(&qte);
    qte.show = false;
    script.OnDopeEvent(&qte);
    Structs::AnimDopePlayVoice voice;
    voice.kind = 12;
    voice.subtitleId = 31;
    voice.soundId = 13;
    gametest::RecordingSoundManager::Get().durations[13] = 2500;
    script.OnDopeEvent(&voice);
    gametest::RecordingSoundManager::Get().durations.clear();
    // The voice's subtitle for as long as its sound plays.
    EXPECT_EQ(level->combat.hud.subtitleId, 31);
    EXPECT_EQ(level->combat.hud.subtitleTimeLeft, 2500);
    // The ended prompt's "Fail" sound, then the voice.
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{12, 13}));
}

// A plain object that keeps the script actions it is asked to run, with the
// object linked at that moment.
class ActionRecorder : public GameObject
{
public:
    using GameObject::GameObject;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override
    {
        actions.push_back({action, argument, GetLinkedObject()});
    }
    struct Action
    {
        std::int32_t id, argument;
        GameObject* linked;
        bool operator==(const Action& o) const { return id == o.id && argument == o.argument && linked == o.linked; }
    };
    std::vector<Action> actions;
};

// A script call links its target for the action only; action 419 gets the
// target's name hash instead of the stored parameter, the name registered
// in the world (no name: 0, nothing registered).
TEST_F(AnimScripts, ScriptCallsLinkTheirTargetForTheActionOnly)
{
    Mount({});
    auto* caller = level->Load<ActionRecorder>(LifecycleLevel::Fields("Caller", LifecycleLevel::kModelSoldier));
    GameObject* door = level->Load(LifecycleLevel::Fields("Door"));
    GameObject* before = level->Load(LifecycleLevel::Fields("Before"));
    caller->SetLinkedObject(before);
    AnimScript script(kOtherDope, caller);
    Structs::AnimDopeCallScript call;
    call.kind = 10;
    call.targetName = "Door";
    call.actionId = 419;
    call.actionParam = 3;
    script.OnDopeEvent(&call);
    call.actionId = 12;
    script.OnDopeEvent(&call);
    call.targetName.clear();
    script.OnDopeEvent(&call);
    call.actionId = 419;
    script.OnDopeEvent(&call);
    const std::vector<ActionRecorder::Action> expected = {
        {419, static_cast<std::int32_t>(HashString("Door")), door}, {12, 3, door}, {12, 3, before}, {419, 0, before}};
    EXPECT_EQ(caller->actions, expected);
    EXPECT_EQ(caller->GetLinkedObject(), before);
    EXPECT_EQ(level->world.m_registeredNames, (std::map<std::uint32_t, std::string>{{HashString("Door"), "Door"}}));
}

// Who fires, reloads and takes a grenade: a humanoid holding a gun (five
// rounds; its shoot animation is index 1) with its arms, the gun's turret
// twin, a gun in the arms' hands, a sentry that is no humanoid and a crate.
// Each can show a muzzle flash.
class ArmedScripts : public AnimScripts
{
protected:
    void SetUp() override
    {
        Mount({});
        holder = level->Make<Character>(LifecycleLevel::Fields("Holder"), GameObject::kTypeCharacter);
        gun = level->Load<Weapon>(LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp), GameObject::kTypeWeapon,
                                  holder);
        gun->m_shootAnimations->Load("&", gun);
        turret = level->Load<Weapon>(LifecycleLevel::Fields("Turret"), GameObject::kTypeTurret, holder);
        arms = level->Make<FPArms>(LifecycleLevel::Fields("Arms"), GameObject::kTypeFPArms, holder);
        armsGun = level->Load<Weapon>(LifecycleLevel::Fields("ArmsGun"), GameObject::kTypeWeapon, arms);
        sentry = level->Make<Character>(LifecycleLevel::Fields("Sentry"), GameObject::kTypeCharacter);
        sentry->headBone = nullptr;
        crate = level->Load(LifecycleLevel::Fields("Crate", LifecycleLevel::kModelCrate));
        // A free grenade of the pool for the holder's hand.
        holder->grenadeToThrowType = 0;
        frag = level->Make(LifecycleLevel::Fields("Frag"));
        frag->m_metatype = Character::GetGrenadeMetatype(holder->grenadeToThrowType, false);
        for (GameObject* object : Everyone()) {
            flashes.emplace_back(new zanith::scene::CEmptySceneNode(-1));
            object->SetMuzzleFlash(flashes.back().get());
        }
        Rearm();
    }
    std::vector<GameObject*> Everyone() const { return {holder, gun, turret, arms, armsGun, sentry, crate}; }
    // Alive, the gun in hand with five rounds and 30 more in reserve and no
    // animation on it, nothing fired, nothing held and the grenade back in
    // its pool, no pending action, no flash shown.
    void Rearm()
    {
        holder->health = 100.0f;
        holder->hasFired = 0;
        sentry->hasFired = 0;
        holder->heldObject = nullptr;
        frag->m_owner = nullptr;
        frag->m_runtimeFlags |= GameObject::kRuntimeInactive;
        holder->SetReserveAmmo(gun->GetAmmoType(), 30);
        holder->fireWhileDying = 0;
        holder->pendingAction = 0;
        gametest::HandWeapon(holder, gun);
        gun->SetClipAmmo(5);
        gun->m_sceneObject->m_currentAnimation = -1;
        gun->m_sceneObject->m_loop = true;
        gametest::SetMainSlotAtEnd(*gun->m_sceneObject, false);
        for (GameObject* object : Everyone())
            object->m_muzzleFlashTime = 0;
        CallLog::Clear();
    }
    // The event run by a script of the owner; what it did to the
    // characters (who fired, whose clip was filled from the reserve, who took
    // the grenade in hand), then whether the gun's model started its shoot
    // animation (index 1) to play once.
    std::vector<std::string> Run(GameObject* owner, const Structs::AnimDope& event)
    {
        AnimScript script(kOtherDope, owner);
        const std::int32_t clip = gun->GetClipAmmo();
        CallLog::Clear();
        script.OnDopeEvent(&event);
        std::vector<std::string> calls;
        for (Character* c : {holder, sentry})
            if (c->hasFired)
                calls.push_back(std::string(c->GetName()) + " fires");
        if (gun->GetClipAmmo() > clip)
            calls.push_back("Holder refills its clip");
        if (holder->heldObject)
            calls.push_back(std::string("Holder holds ") + holder->heldObject->GetName());
        const SceneObject* model = gun->m_sceneObject;
        if (model->GetCurrentAnimation() == 1 && !model->m_loop)
            calls.push_back(kShootOnce);
        return calls;
    }
    static constexpr const char* kShootOnce = "the gun shoots once";
    // Who shows a muzzle flash.
    std::vector<std::string> Flashed() const
    {
        std::vector<std::string> names;
        for (GameObject* object : Everyone())
            if (object->m_muzzleFlashTime > 0)
                names.push_back(object->GetName());
        return names;
    }

    Character* holder = nullptr;
    Weapon* gun = nullptr;
    Weapon* turret = nullptr;
    FPArms* arms = nullptr;
    Weapon* armsGun = nullptr;
    Character* sentry = nullptr;
    GameObject* crate = nullptr;
    GameObject* frag = nullptr;
    std::vector<zanith::scene::ISceneNode::Ptr> flashes;
};

// A fire event acts on its owner or on the object it names: a machine fires
// itself; a weapon or turret has its holder fire while the held clip has
// rounds; a humanoid (also through its arms) starts its gun's shoot
// animation, whose own event fires; anything else, or a flash-only event,
// shows a muzzle flash. The shot itself flashes the weapon's muzzle, or the
// machine's own without a weapon.
TEST_F(ArmedScripts, FireEventsShootThroughTheirTarget)
{
    const std::vector<std::string> fires = {"Holder fires"};
    const std::vector<std::string> shootAnimation = {kShootOnce};
    struct Case
    {
        const char* name;
        GameObject* owner;
        std::string targetName;
        bool flashOnly;
        std::function<void()> setup;
        std::vector<std::string> calls;
        std::vector<std::string> flashed;
    };
    const Case cases[] = {
        {"a machine", sentry, "", false, [] {}, {"Sentry fires"}, {"Sentry"}},
        {"a machine, flash only", sentry, "", true, [] {}, {}, {"Sentry"}},
        {"a named machine", crate, "Sentry", false, [] {}, {"Sentry fires"}, {"Sentry"}},
        {"a name that finds nothing", sentry, "Nobody", false, [] {}, {}, {}},
        {"a weapon", gun, "", false, [] {}, fires, {"Gun"}},
        {"a turret", turret, "", false, [] {}, fires, {"Gun"}},
        {"a weapon with an empty clip", gun, "", false, [this] { gun->SetClipAmmo(0); }, {}, {}},
        {"a turret whose holder has no weapon", turret, "", false, [this] { gametest::HandWeapon(holder, nullptr); },
         {}, {}},
        {"a humanoid", holder, "", false, [] {}, shootAnimation, {}},
        {"a humanoid's arms", arms, "", false, [] {}, shootAnimation, {}},
        {"a humanoid, flash only", holder, "", true, [] {}, {}, {"Holder"}},
        {"a dead humanoid", holder, "", false, [this] { holder->health = 0.0f; }, {}, {}},
        {"a dead humanoid firing while dying", holder, "", false,
         [this] {
             holder->health = 0.0f;
             holder->fireWhileDying = 1;
         },
         shootAnimation, {}},
        {"a humanoid without a weapon", holder, "", false, [this] { gametest::HandWeapon(holder, nullptr); }, {}, {}},
        {"a humanoid with an empty clip", holder, "", false, [this] { gun->SetClipAmmo(0); }, {}, {}},
        {"a humanoid whose shoot animation still plays", holder, "", false,
         [this] { gun->m_sceneObject->m_currentAnimation = 1; }, {}, {}},
        {"a humanoid whose shoot animation ended", holder, "", false,
         [this] {
             gun->m_sceneObject->m_currentAnimation = 1;
             gametest::SetMainSlotAtEnd(*gun->m_sceneObject, true);
         },
         shootAnimation, {}},
        {"a crate", crate, "", false, [] {}, {}, {"Crate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rearm();
        c.setup();
        Structs::AnimDopeFire fire;
        fire.kind = Structs::AnimDope::kFire;
        fire.soundId = 21;
        fire.silencedSoundId = 22;
        fire.loopSound = true;
        fire.muzzleFlashOnly = c.flashOnly;
        fire.targetName = c.targetName;
        EXPECT_EQ(Run(c.owner, fire), c.calls);
        EXPECT_EQ(Flashed(), c.flashed);
    }
}

// A reload event completes the reload its character's reload action
// started; a grab event puts the character's grenade in hand. The character
// is the owner, the arms' owner or, for reloads, a weapon's holder (the
// holder's owner when the holder is no character).
TEST_F(ArmedScripts, ReloadAndGrabEventsActOnTheirCharacter)
{
    Structs::AnimDopeReload reload;
    reload.kind = Structs::AnimDope::kReload;
    Structs::AnimDopeGrabGrenade grab;
    grab.kind = Structs::AnimDope::kGrabGrenade;
    struct Case
    {
        const Structs::AnimDope* event;
        GameObject* owner;
        std::int32_t pendingAction;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> refilled = {"Holder refills its clip"};
    const std::vector<std::string> grabbed = {"Holder holds Frag"};
    const Case cases[] = {
        {&reload, holder, 4, refilled}, {&reload, holder, 3, {}},   {&reload, arms, 4, refilled},
        {&reload, gun, 4, refilled},    {&reload, armsGun, 4, refilled}, {&reload, crate, 4, {}},
        {&grab, holder, 0, grabbed},    {&grab, arms, 0, grabbed},  {&grab, gun, 0, {}},
        {&grab, crate, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.event->kind) + " by " + c.owner->GetName() + " pending " +
                     std::to_string(c.pendingAction));
        Rearm();
        gun->GetWeaponDescriptor().clipCapacity = 30;
        holder->pendingAction = c.pendingAction;
        EXPECT_EQ(Run(c.owner, *c.event), c.calls);
    }
}

// Plain sounds: play false stops the sound with its fade; a sound that
// already plays is skipped when asked; the pitch follows the animation
// speed when asked.
TEST_F(AnimScripts, PlainSoundsStopSkipAndFollowTheAnimationSpeed)
{
    Mount({});
    AnimScript script(kOtherDope, soldier);
    soldier->m_animSpeed = 0.5f;
    gametest::RecordingSoundManager* sounds = &gametest::RecordingSoundManager::Get();
    Structs::AnimDopeSfx sfx;
    sfx.kind = 0;
    sfx.soundId = 9;
    sfx.fadeMs = 120;
    script.OnDopeEvent(&sfx);
    EXPECT_EQ(CallLog::Calls(), std::vector<std::string>{"SoundManager::StopSound 9 120"});
    EXPECT_TRUE(Played().empty());
    sfx.play = sfx.skipIfPlaying = true;
    sounds->playing.insert(9);
    script.OnDopeEvent(&sfx);
    EXPECT_TRUE(Played().empty());
    sounds->playing.clear();
    sfx.pitchFromAnimSpeed = true;
    script.OnDopeEvent(&sfx);
    ASSERT_EQ(sounds->plays.size(), 1u);
    EXPECT_EQ(sounds->plays[0].pitch, 0.5f);
    EXPECT_EQ(sounds->plays[0].time, 120);
    EXPECT_EQ(sounds->plays[0].handle, nullptr);
    sounds->plays.clear();
}

} // namespace
