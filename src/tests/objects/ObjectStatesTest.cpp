/*
 * Runs game object states from raw record bytes to their effects and compares those effects with
 * expected values or an ordered list of recorded calls. Bytes built in memory are read into a
 * record by the owning object, which then makes a runtime state from that record for the test to
 * enter, update or inspect. Subclasses of the object and the world log virtual calls instead of
 * carrying them out, so the log is emptied after setup and before the step under test. States
 * point at their records, so the fixture owns both, along with the objects, until the test ends.
 */
#include <gtest/gtest.h>

#include "menus/MenuManager.h"
#include "support/MenuTestMovie.h"
#include "vantle/render/RenderFX.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/BaseAnimState.h"
#include "objects/CharacterWeaponState.h"
#include "objects/CoverZone.h"
#include "objects/DirectionalBlendState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "objects/IdleState.h"
#include "objects/MoveState.h"
#include "objects/RotateState.h"
#include "random/GameRandom.h"
#include "records/RecordReader.h"
#include "records/StructsBaseAnimState.h"
#include "records/StructsCharacterWeaponState.h"
#include "records/StructsDirectionalBlendState.h"
#include "records/StructsGameObjectState.h"
#include "records/StructsIdleState.h"
#include "records/StructsMoveState.h"
#include "records/StructsRotateState.h"
#include "support/CallLog.h"
#include "menus/MenuManager.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "support/LevelKitAnimations.h"
#include "support/RecordingSoundManager.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::BasicFields;
using gametest::Bytes;
using gametest::ObjectStateFields;
using Calls = std::vector<std::string>;

// Records what the entry hook and the model update hand on.
class StateObject : public GameObject
{
public:
    using GameObject::GameObject;
    // Only the request is logged: the model pointer and the runtime flags stay as the test set
    // them.
    void AcquirePooledModel() override { CallLog::Record("AcquirePooledModel"); }
    void PrepareBaseAnimation(StateAutomat::State*) override { CallLog::Record("PrepareBaseAnimation"); }
    void PlayStateAnimation(StateAutomat::State*) override { CallLog::Record("PlayStateAnimation"); }
    // Index, transition flag and blend time go into one line, such as "SetAnimation 7 cut 150".
    // The last two arguments are left out, so no test can tell from the log what was passed there.
    void SetAnimation(std::int32_t index, bool transition, std::int32_t blend, std::int32_t, bool) override
    {
        CallLog::Record("SetAnimation " + std::to_string(index) + (transition ? " transition " : " cut ") +
                        std::to_string(blend));
    }
    // The argument arrives after the entry hook has chosen it, so the log shows the result of its
    // fallbacks and not the record's raw field.
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override
    {
        CallLog::Record("ExecuteScriptAction " + std::to_string(action) + " " + std::to_string(argument));
    }
};

// Music state ids are the names' lengths.
class MusicWorld : public World
{
public:
    std::int32_t GetMusicStateId(const char* name) override
    {
        CallLog::Record(std::string("World::GetMusicStateId ") + name);
        // A length is predictable without any music data: "combat" gives 6 and "Initial" gives 7.
        // The name must not be null, as strlen reads it.
        return static_cast<std::int32_t>(std::strlen(name));
    }
    void SetMusicState(const char* name) override { CallLog::Record(std::string("World::SetMusicState ") + name); }
    void ChangeMusic(std::int32_t soundId, const char* name) override
    {
        CallLog::Record("World::ChangeMusic " + std::to_string(soundId) + " " + name);
    }
};

// The bytes of an object state record of the type.
Bytes StateBytes(std::int32_t type, const ObjectStateFields& fields,
                 std::vector<std::vector<std::int32_t>> transitions = {})
{
    // The transitions were taken by value, so moving them on leaves the caller's list untouched.
    return gametest::BuildStateRecord(gametest::ObjectState(type, fields, std::move(transitions)));
}

class ObjectStates : public ::testing::Test
{
protected:
    // The log, the random generator and the frame id are shared by the whole process. Setting them
    // here keeps one test's leftovers out of the next and makes random picks repeat from run to
    // run.
    ObjectStates()
    {
        CallLog::Clear();
        GameRandom::Seed(1);
        StateAutomat::s_frameId = ~0u;
    }
    // This body runs before the fixture's members are destroyed, so the animation sets go while
    // objects, records and states still exist.
    ~ObjectStates() override { SceneAnimationSet::DestroyAll(); }

    // A plain object whose record has value 12 and the initial target.
    StateObject* Object(const std::string& name = "Crate", const std::string& initialTarget = "",
                        const std::string& automatonName = "")
    {
        BasicFields basic;
        basic.name = name;
        // 55 is the number the action tests look for when a state's own actionParam is 0.
        basic.value12 = 55;
        basic.initialTargetName = initialTarget;
        basic.automatonName = automatonName;
        std::unique_ptr<Structs::GameObjectBasic> record =
            gametest::ReadObjectRecord(gametest::BuildKindRecord(GameObject::kTypePlain, basic));
        // The constructor takes a raw pointer, so release() gives the record up to the object. The
        // object itself stays owned by the vector, and callers get a plain pointer that is valid
        // until the fixture goes.
        objects.push_back(std::make_unique<StateObject>(GameObject::kTypePlain, record.release(), nullptr, &world));
        return static_cast<StateObject*>(objects.back().get());
    }

    // The record and runtime state the object makes for the bytes; the
    // reader must be used up by the record.
    StateAutomat::State* Make(GameObject* owner, const Bytes& bytes)
    {
        // PeekInt reads the type without using it up, because the record's own reading starts at
        // that same word. The bytes are not copied here, so they have to outlive the reader.
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // The record is stored before the state is made from it, because the state keeps a pointer
        // to it in m_record.
        records.emplace_back(owner->CreateStateDescriptor(in.PeekInt(), in));
        // These are EXPECT checks because the ASSERT forms return without a value and do not
        // compile in a function that returns one.
        EXPECT_FALSE(in.IsBad());
        EXPECT_EQ(in.Remaining(), 0);
        states.emplace_back(owner->CreateState(nullptr, records.back().get()));
        // The pointer stays good when later calls make the vector grow: growth moves the
        // unique_ptrs, not the states they own.
        return states.back().get();
    }

    // Copies the calls and then clears the log, so each check sees only what happened since the
    // last Take. Calling it without using the result throws away setup noise.
    static Calls Take()
    {
        Calls calls = CallLog::Calls();
        CallLog::Clear();
        return calls;
    }

    // Members are destroyed from the bottom up: states first, then the records they point to, then
    // the objects, and last the world the objects were built with. Reordering these declarations
    // would change that.
    MusicWorld world;
    MenuManager menus;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Structs::SA_State>> records;
    std::vector<std::unique_ptr<StateAutomat::State>> states;
};

TEST_F(ObjectStates, RecordsReadTheirClassesFieldsInFileOrder)
{
    // The numbers and texts all differ from one another, so a field read in the wrong order shows
    // up as a wrong value.
    ObjectStateFields fields;
    fields.animation = "walk";
    fields.animationSpeed = 150;
    fields.blendTime = 250;
    fields.actionParam = 7;
    fields.action = 12;
    fields.secondaryAnimation = "wave";
    fields.actionTarget = "Door";
    // Thirteen names are enough for the longest record, the idle one with slots 0 to 12. The
    // others take fewer: ten are checked for rotation, nine for direction, and one each for types
    // 20 and 26.
    for (std::int32_t i = 1; i <= 13; ++i)
        fields.names.push_back("n" + std::to_string(i));
    // The directional records take both words, while the rotation record is checked for one,
    // blendPairs.
    fields.words = {1, 1};
    GameObject* owner = Object();

    auto* base = static_cast<Structs::GameObjectState*>(Make(owner, StateBytes(25, fields, {{441, 3}}))->m_record);
    EXPECT_STREQ(base->animation, "walk");
    EXPECT_EQ(base->animationSpeed, 150);
    EXPECT_EQ(base->blendTime, 250);
    EXPECT_EQ(base->actionParam, 7);
    EXPECT_EQ(base->action, 12);
    EXPECT_STREQ(base->secondaryAnimation, "wave");
    EXPECT_STREQ(base->actionTarget, "Door");
    ASSERT_EQ(base->transitionCount, 1);
    // Words are counted from 0, so in the transition {441, 3} the 3 is word 1.
    EXPECT_EQ(base->transitions[0].At(1), 3);

    EXPECT_STREQ(static_cast<Structs::BaseAnimState*>(Make(owner, StateBytes(20, fields))->m_record)->baseAnimation,
                 "n1");
    EXPECT_STREQ(
        static_cast<Structs::CharacterWeaponState*>(Make(owner, StateBytes(26, fields))->m_record)->weaponAnimation,
        "n1");
    auto* idle = static_cast<Structs::IdleState*>(Make(owner, StateBytes(21, fields))->m_record);
    EXPECT_STREQ(idle->idleAnimation[0], "n1");
    EXPECT_STREQ(idle->idleAnimation[12], "n13");
    auto* rotate = static_cast<Structs::RotateState*>(Make(owner, StateBytes(19, fields))->m_record);
    EXPECT_STREQ(rotate->rotateAnimation[9], "n10");
    EXPECT_EQ(rotate->blendPairs, 1);
    // A movement record is exactly a directional one (Make checks that the bytes are used up).
    for (std::int32_t type : {16, 22}) {
        StateAutomat::State* state = Make(owner, StateBytes(type, fields));
        auto* directional = static_cast<Structs::DirectionalBlendState*>(state->m_record);
        EXPECT_STREQ(directional->directionAnimation[8], "n9");
        EXPECT_EQ(directional->blendNeighbours, 1);
        EXPECT_EQ(directional->noCrossBlend, 1);
    }

    // Empty strings are null; no transitions allocate nothing; a transition
    // without words has no word block.
    auto* empty = static_cast<Structs::GameObjectState*>(Make(owner, StateBytes(10, {}))->m_record);
    EXPECT_EQ(empty->animation, nullptr);
    EXPECT_EQ(empty->secondaryAnimation, nullptr);
    EXPECT_EQ(empty->actionTarget, nullptr);
    EXPECT_EQ(empty->transitions, nullptr);
    // An empty transition still counts as one of the two. Code walking the transitions therefore
    // has to test data for null before it reads a word.
    auto* wordless = static_cast<Structs::GameObjectState*>(Make(owner, StateBytes(10, {}, {{}, {441, 0}}))->m_record);
    ASSERT_EQ(wordless->transitionCount, 2);
    EXPECT_EQ(wordless->transitions[0].data, nullptr);
    EXPECT_NE(wordless->transitions[1].data, nullptr);
    // The state added last is the one Make has just returned for the wordless record. Its record
    // names no animation, so it reports having none.
    EXPECT_FALSE(static_cast<GameObjectState*>(states.back().get())->HasAnimation());

    // A record cut short leaves the reader bad.
    Bytes cut = StateBytes(17, fields);
    // Losing two bytes leaves the end of the record incomplete. Make is not used for this one,
    // since it expects a good reader with nothing left over.
    cut.resize(cut.size() - 2);
    RecordReader in(cut.data(), static_cast<std::int32_t>(cut.size()));
    std::unique_ptr<Structs::SA_State> partial(owner->CreateStateDescriptor(17, in));
    EXPECT_TRUE(in.IsBad());
}

TEST_F(ObjectStates, StateTypesMakeTheirRecordAndRuntimeClasses)
{
    struct Case
    {
        std::vector<std::int32_t> types;
        // type_info cannot be copied, so the table holds references. The objects behind typeid
        // last until the program ends.
        const std::type_info& record;
        const std::type_info& state;
    };
    const Case cases[] = {
        {{10, 24, 25}, typeid(Structs::GameObjectState), typeid(GameObjectState)},
        {{14, 22, 23}, typeid(Structs::MoveState), typeid(MoveState)},
        {{15, 19}, typeid(Structs::RotateState), typeid(RotateState)},
        {{16, 17, 18}, typeid(Structs::DirectionalBlendState), typeid(DirectionalBlendState)},
        {{20}, typeid(Structs::BaseAnimState), typeid(BaseAnimState)},
        {{21}, typeid(Structs::IdleState), typeid(IdleState)},
        {{26}, typeid(Structs::CharacterWeaponState), typeid(CharacterWeaponState)},
    };
    GameObject* owner = Object();
    for (const Case& c : cases)
        for (std::int32_t type : c.types) {
            SCOPED_TRACE(type);
            StateAutomat::State* state = Make(owner, StateBytes(type, {}));
            const Structs::SA_State& record = *records.back();
            // For a polymorphic class, typeid on a reference names the object's real class, not
            // SA_State. A class merely derived from the expected one would fail too.
            EXPECT_EQ(typeid(record), c.record);
            EXPECT_EQ(typeid(*state), c.state);
        }
    // The accepted types are 10 and 14 to 26. These values lie below them, in the gap from 11 to
    // 13, and just above.
    for (std::int32_t type : {-1, 0, 9, 11, 12, 13, 27}) {
        const Bytes bytes = StateBytes(type, {});
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(owner->CreateStateDescriptor(type, in), nullptr) << type;
    }
}

TEST_F(ObjectStates, AnObjectsAutomatonHoldsEveryRecordClassAndRefusesOtherTypes)
{
    gametest::LevelResources resources;
    std::vector<gametest::StateSpec> all;
    // One type stands for each of the seven record classes, which is where the state count of 7
    // comes from.
    for (std::int32_t type : {10, 14, 15, 16, 20, 21, 26})
        all.push_back(gametest::ObjectState(type, {}, {{441, 0}}));
    resources.Set(1, gametest::BuildAutomaton(all));
    // The first state is acceptable and only the second, type 11, is not. The count of 0 below
    // shows that one bad state makes the automaton drop the good one as well.
    resources.Set(2, gametest::BuildAutomaton({gametest::ObjectState(10), gametest::ObjectState(11)}));
    resources.Mount();
    gametest::LogFilterScope filters(false, 0);
    // The refusal is recognised by its log text, so the automaton's log category has to be on for
    // the console capture to see it.
    AKLogger::SetCategoryEnabled(AKLP_AUTOMAT, true);
    GameObject* owner = Object();

    StateAutomat machine(owner, nullptr);
    machine.InitFromResource(1);
    ASSERT_EQ(machine.GetStateCount(), 7);
    // Index 6 is the last state of the list, type 26, so the states keep the order they have in
    // the resource.
    EXPECT_NE(dynamic_cast<CharacterWeaponState*>(machine.GetState(6)), nullptr);
    machine.Restart();
    EXPECT_EQ(machine.GetCurrentStateType(), 10);

    gametest::ConsoleCapture console;
    StateAutomat refused(owner, nullptr);
    refused.InitFromResource(2);
    EXPECT_EQ(refused.GetStateCount(), 0);
    EXPECT_NE(console.Take().find("state 1 has type 11, which the owner has no record for"), std::string::npos);
}

TEST_F(ObjectStates, SoundActionsLoadTheirSoundWhenTheStateIsMade)
{
    struct Case
    {
        std::int32_t action;
        std::int32_t actionParam;
        Calls calls;
    };
    // Nothing is entered here, so the load comes from making the state. Action 425 loads its own
    // parameter, 7; action 437 has parameter 0 and loads the object record's 55. Actions 424 and
    // 438 load nothing even with a parameter.
    const Case cases[] = {
        {425, 7, {"SoundManager::LoadSound 7 0"}},
        {437, 0, {"SoundManager::LoadSound 55 0"}},
        {424, 7, {}},
        {438, 7, {}},
    };
    GameObject* owner = Object();
    for (const Case& c : cases) {
        ObjectStateFields fields;
        fields.action = c.action;
        fields.actionParam = c.actionParam;
        Make(owner, StateBytes(10, fields));
        EXPECT_EQ(Take(), c.calls) << c.action;
    }
}

TEST_F(ObjectStates, EnteringAStateRunsItsActionWithTheRightArgument)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t action;
        std::int32_t actionParam;
        const char* target;
        Calls calls;
    };
    // A nonzero actionParam is passed on as it is, so 3 stays 3, while 0 is replaced by the
    // record's 55. With a target, action 419 looks the music state up twice: once before the
    // animation, leaving 6 in m_pendingMusicState, and again for the argument. Actions 440 and 421
    // go straight to the world when they have a target, and otherwise take the ordinary
    // ExecuteScriptAction path.
    const Case cases[] = {
        {10, -1, 3, "", {"PlayStateAnimation"}},
        {10, 12, 3, "", {"PlayStateAnimation", "ExecuteScriptAction 12 3"}},
        {10, 12, 0, "", {"PlayStateAnimation", "ExecuteScriptAction 12 55"}},
        {20, 12, 0, "", {"PrepareBaseAnimation", "PlayStateAnimation", "ExecuteScriptAction 12 55"}},
        {10, 140, 0, "Hero", {"PlayStateAnimation", "ExecuteScriptAction 140 55"}},
        {10, 141, 0, "Hero", {"PlayStateAnimation", "ExecuteScriptAction 141 55"}},
        {10, 419, 0, "combat",
         {"World::GetMusicStateId combat", "PlayStateAnimation", "World::GetMusicStateId combat",
          "ExecuteScriptAction 419 6"}},
        // Without a target the object record's initial target names the state.
        {10, 419, 0, "", {"PlayStateAnimation", "World::GetMusicStateId Initial", "ExecuteScriptAction 419 7"}},
        {10, 440, 0, "calm", {"PlayStateAnimation", "World::SetMusicState calm"}},
        {10, 440, 0, "", {"PlayStateAnimation", "ExecuteScriptAction 440 55"}},
        {10, 421, 9, "tense", {"PlayStateAnimation", "World::ChangeMusic 9 tense"}},
        {10, 421, 0, "", {"PlayStateAnimation", "ExecuteScriptAction 421 55"}},
    };
    // Actions 140 and 141 show and hide the movie clip of the target's name.
    gametest::MenuTestFiles files{{{3, gametest::BuildMenuTestMovie({{}, {"Hero"}, {}})}}};
    // This local manager hides the fixture's member of the same name for the rest of the test.
    MenuManager menus(nullptr, true);
    menus.LoadMovie(3, false, true, false, false);
    vantle::CharacterHandle hero = menus.GetMovie(3)->Player()->find("Hero");
    ASSERT_TRUE(hero.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action) + " " + c.target);
        // The clip starts hidden so that showing it is a visible change. Action 141 needs no such
        // step, because the 140 case just before it leaves the clip visible.
        if (c.action == 140)
            hero.setVisible(false);
        StateObject* object = Object("Crate", "Initial");
        ObjectStateFields fields;
        fields.action = c.action;
        fields.actionParam = c.actionParam;
        fields.actionTarget = c.target;
        StateAutomat::State* state = Make(object, StateBytes(c.type, fields));
        // Making a state can log calls of its own, as the sound actions do, so the log is emptied
        // before entering.
        Take();
        // All cases share one world, so a 6 left by an earlier case would otherwise carry over.
        world.m_pendingMusicState = -1;
        object->OnEnterState(state);
        EXPECT_EQ(Take(), c.calls);
        // The && binds tighter than the ?:, so 6 is expected only for action 419 with a non-empty
        // target. In all other cases the -1 set above must survive.
        EXPECT_EQ(world.m_pendingMusicState, c.action == 419 && *c.target ? 6 : -1);
        if (c.action == 140 || c.action == 141) {
            EXPECT_EQ(c.action == 140, hero.isVisible());
        }
    }
}

TEST_F(ObjectStates, EnteringAStateLinksItsTargetAndTakesAPooledModelBack)
{
    StateObject* object = Object();
    ObjectStateFields fields;
    fields.action = 144;
    fields.actionTarget = "self";
    StateAutomat::State* state = Make(object, StateBytes(10, fields));
    // With no model to take back, entering leaves a hidden object hidden. The second half of the
    // test starts from this same cleared flag.
    object->m_flags &= ~GameObject::kFlagVisible;
    object->OnEnterState(state);
    EXPECT_EQ(object->GetLinkedObject(), object);
    EXPECT_FALSE(object->m_flags & GameObject::kFlagVisible);

    // A model given back to the pool is taken again before anything else.
    object->m_runtimeFlags |= GameObject::kRuntimeSceneObjectReturned;
    // Drops the calls of the first entry, so that the list below holds those of the second alone.
    Take();
    object->OnEnterState(state);
    EXPECT_EQ(Take(), (Calls{"AcquirePooledModel", "PlayStateAnimation", "ExecuteScriptAction 144 55"}));
    // AcquirePooledModel only logs in this subclass, so the visible flag must have been set by the
    // entry hook itself.
    EXPECT_TRUE(object->m_flags & GameObject::kFlagVisible);
}

// Sound actions play at the node of the linked object's model named by the
// target, looped for 428; a missing node plays at the object itself.
TEST_F(ObjectStates, SoundActionsPlayAtTheLinkedObjectsNode)
{
    StateObject* object = Object();
    StateObject* radio = Object("Radio");
    SceneObject model(1, 0);
    zanith::scene::ISceneNode::Ptr speaker(new zanith::scene::CEmptySceneNode(-1));
    speaker->setName("speaker");
    model.m_rootNode->addChild(speaker);
    // The model lives on the stack and the object merely points at it, so the pointer has to be
    // cleared before the test returns.
    radio->m_sceneObject = &model;
    struct Case
    {
        std::int32_t action;
        const char* target;
        std::int32_t loop;
        zanith::scene::ISceneNode* node;
    };
    // The model has no node called "horn". The sound is still played once, with a null node and
    // the entering object as its owner.
    const Case cases[] = {{426, "speaker", 0, speaker.get()}, {428, "speaker", 1, speaker.get()}, {426, "horn", 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " " + c.target);
        gametest::RecordingSoundManager::Get().plays.clear();
        // The link has to be in place before the state is entered, since the node is searched for
        // in the linked object's model and not in the object's own.
        object->SetLinkedObject(radio);
        ObjectStateFields fields;
        fields.action = c.action;
        fields.actionParam = 31;
        fields.actionTarget = c.target;
        object->OnEnterState(Make(object, StateBytes(10, fields)));
        const std::vector<gametest::RecordedSounds::Play>& plays = gametest::RecordingSoundManager::Get().plays;
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].soundId, 31);
        EXPECT_EQ(plays[0].loop, c.loop);
        EXPECT_EQ(plays[0].pitch, 1.0f);
        EXPECT_EQ(plays[0].followNode, c.node);
        EXPECT_EQ(plays[0].owner, object);
    }
    radio->m_sceneObject = nullptr;
    // The recorder is shared between tests, and its entries hold pointers to the node and object
    // that are about to be destroyed.
    gametest::RecordingSoundManager::Get().plays.clear();
}

class StateCover : public ObjectStates
{
protected:
    Character* Soldier(const std::string& name, std::int32_t faction)
    {
        characters.push_back(gametest::MakeCharacter(name, faction, 0, GameObject::kTypeCharacter, nullptr,
                                                     &level.world));
        // A character whose cover weight is 0 gets no slot, so a positive one is the starting
        // point and a case that needs 0 sets it afterwards.
        characters.back()->m_coverWeight = 1.0f;
        return characters.back().get();
    }
    // The character enters a state that keeps its link (no target).
    void Enter(Character* character, GameObject* link)
    {
        character->SetLinkedObject(link);
        ObjectStateFields fields;
        fields.action = 12;
        character->OnEnterState(Make(character, StateBytes(10, fields)));
    }

    // Declared before the characters so that it is destroyed after them: they were made with a
    // pointer to its world.
    gametest::CoverLevel level;
    std::vector<std::unique_ptr<Character>> characters;
};

TEST_F(StateCover, ACharacterSentToACoverZoneTakesASlotThere)
{
    CoverZone* first = level.AddZone({}, {300, 0, 300}, 250.0f, 0.0f, "First");
    CoverZone* second = level.AddZone({}, {600, 0, 600}, 250.0f, 0.0f, "Second");
    Character* ally = Soldier("Ally", 1);
    Enter(ally, first);
    EXPECT_EQ(ally->coverZone, first);
    EXPECT_EQ(first->m_occupiedCount, 1);
    // The ally mark goes to the faction 1 character together with its zone. The faction 2
    // character below gets a slot but no mark.
    EXPECT_EQ(ally->m_allyInCover, 1);
    EXPECT_EQ(ally->m_allyCoverZone, first);

    // Moving on leaves the old zone; an enemy takes no ally mark.
    Enter(ally, second);
    EXPECT_EQ(ally->coverZone, second);
    EXPECT_EQ(ally->m_allyCoverZone, second);
    // The old slot is given up as part of entering the new state; the test makes no separate call
    // to leave the zone.
    EXPECT_EQ(first->m_occupiedCount, 0);
    EXPECT_EQ(second->m_occupiedCount, 1);
    Character* enemy = Soldier("Enemy", 2);
    Enter(enemy, second);
    EXPECT_EQ(enemy->coverZone, second);
    EXPECT_EQ(enemy->m_allyInCover, 0);

    // Players, characters without cover weight and links that are no cover zone take nothing.
    Character* player = Soldier("Player", 1);
    // The name and faction do not make a character a player; this flag does.
    player->characterFlags |= Character::kCharacterPlayer;
    Character* idle = Soldier("Idle", 1);
    idle->m_coverWeight = 0.0f;
    Character* follower = Soldier("Follower", 1);
    Take();
    Enter(player, first);
    Enter(idle, first);
    Enter(follower, ally);
    EXPECT_EQ(Take(), Calls{});
    // The ally's move had already emptied this zone, so a count of 0 means that neither the player
    // nor the weightless character took a slot.
    EXPECT_EQ(first->m_occupiedCount, 0);
}

TEST_F(ObjectStates, UpdatesAdvanceTheModelAndStartTheQueuedAnimation)
{
    gametest::AnimationFolders folders;
    folders.Add("crate_", {"crate_open_bsdb"});
    folders.Mount();
    // The automaton name and the state's animation name are joined to find the resource: "Crate_"
    // and "open" lead to crate_open_bsdb.
    StateObject* object = Object("Crate", "", "Crate_");
    ObjectStateFields fields;
    fields.animation = "open";
    auto* animated = static_cast<GameObjectState*>(Make(object, StateBytes(10, fields)));
    StateAutomat::State* still = Make(object, StateBytes(10, {}));

    // Without a model nothing happens.
    object->UpdateState(animated, 16);
    EXPECT_EQ(Take(), Calls{});
    SceneObject model;
    object->m_sceneObject = &model;
    // Binding looks the animation up in the model's set, so it can only happen once the object has
    // a model.
    animated->BindToModel(object);
    Take();

    // No animation: an active channel (the mixed one still holds an
    // animation) is advanced by nothing.
    const boost::intrusive_ptr<gametest::StepProbe> own = gametest::PlayOwnProbe(model);
    object->UpdateState(still, 16);
    EXPECT_EQ(Take(), Calls{});
    EXPECT_TRUE(own->steps.empty());
    // A channel that is not at its end and has an animation index counts as active. Without both
    // of these, the update just above did not step the model at all.
    gametest::SetMainSlotAtEnd(model, false);
    model.m_animatorTreeSelector.SetAnimationIndex(g_slotMixed, 3);
    object->UpdateState(still, 16);
    EXPECT_EQ(own->steps, std::vector<float>{0.0f});
    EXPECT_TRUE(object->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);

    // The queued animation waits for the mixed channel's end; the model
    // advances by the frame at the object's speed.
    own->steps.clear();
    object->m_animSpeed = 0.5f;
    object->m_pendingAnimation = 7;
    object->m_pendingAnimationBlend = 150;
    gametest::SetMainSlotAtEnd(model, false);
    object->UpdateState(animated, 33);
    EXPECT_EQ(Take(), Calls{});
    // 33 at speed 0.5 is 16.5, but the model is advanced by 16: the fraction is dropped before the
    // step.
    EXPECT_EQ(own->steps, std::vector<float>{16.0f});
    EXPECT_FALSE(model.m_loop);
    gametest::SetMainSlotAtEnd(model, true);
    // Looping is switched on again so that the false expected below can only come from this
    // update.
    model.m_loop = true;
    object->UpdateState(animated, 33);
    EXPECT_EQ(Take(), Calls{"SetAnimation 7 cut 150"});
    // The model is advanced in the same update that starts the queued animation, so the change
    // costs no frame.
    EXPECT_EQ(own->steps, (std::vector<float>{16.0f, 16.0f}));
    EXPECT_FALSE(model.m_loop);
    // -1 means nothing is queued, which keeps the next update from starting animation 7 again.
    EXPECT_EQ(object->m_pendingAnimation, -1);

    // Root motion reaches the object only from a model whose animation
    // moves its root.
    model.SetIncludeMotionRotation(true);
    model.m_pivotYawDelta = 0.5f;
    const float yaw = object->m_rotation.Y;
    object->UpdateState(animated, 33);
    // The model has a yaw change of 0.5 waiting but no pivot node yet, so the object must not
    // turn.
    EXPECT_FLOAT_EQ(object->m_rotation.Y, yaw);
    // A pivot whose animated pose turns by 0.5 from its tracked one.
    zanith::scene::ISceneNode::Ptr pivot(new zanith::scene::CEmptySceneNode(-1));
    model.m_pivotNode = pivot;
    // A quaternion holds half the angle, so the sine and cosine of 0.25 describe a turn of 0.5
    // about Y. The new pivot node has no turn of its own, so the whole difference goes into the
    // object's yaw.
    model.m_pivotRotation = zanith::core::quaternion(0.0f, -std::sin(0.25f), 0.0f, std::cos(0.25f));
    object->UpdateState(animated, 33);
    EXPECT_FLOAT_EQ(object->m_rotation.Y, yaw + 0.5f);
    object->m_sceneObject = nullptr;
}

TEST_F(ObjectStates, ObjectsOfOneNameShareTheirStatesAndTheFirstSetsIndices)
{
    gametest::LevelResources resources;
    ObjectStateFields fields;
    fields.animation = "run";
    resources.Set(1, gametest::BuildAutomaton({gametest::ObjectState(10, fields)}));
    // The inner call runs first and returns the next free id, which is where the sniper folder
    // starts. The two folders therefore never share an id.
    gametest::AddAnimationFolder(resources, gametest::AddAnimationFolder(resources, 10, "guard_",
                                                                         {"guard_walk_bsdb", "guard_run_bsdb"}),
                                 "sniper_", {"sniper_run_bsdb"});
    resources.Mount();
    StateObject* first = Object("Guard1", "", "Guard_");
    StateObject* second = Object("Guard2", "", "Guard_");
    StateObject* other = Object("Sniper", "", "Sniper_");
    SceneObject models[3];
    first->m_sceneObject = &models[0];
    second->m_sceneObject = &models[1];
    other->m_sceneObject = &models[2];

    std::vector<std::unique_ptr<StateAutomat>> machines;
    const std::int32_t ids[] = {1};
    for (GameObject* object : {static_cast<GameObject*>(first), static_cast<GameObject*>(second),
                               static_cast<GameObject*>(other)}) {
        machines.push_back(std::make_unique<StateAutomat>(object, nullptr));
        // All three automatons are given the same name, the sniper's included, and so all end up
        // with one and the same state object.
        machines.back()->Init(ids, 1, "guard");
    }
    auto* shared = static_cast<GameObjectState*>(machines[0]->GetState(0));
    ASSERT_EQ(machines[1]->GetState(0), shared);
    ASSERT_EQ(machines[2]->GetState(0), shared);

    // Models of one set agree on the indices.
    shared->BindToModel(first);
    shared->BindToModel(second);
    // The folder's animations are numbered from 3 here: guard walk is 3 and guard run is 4. The
    // second bind finds the list already filled and leaves it alone.
    EXPECT_EQ(shared->PickAnimation(false, false, false, -1), 4);
    EXPECT_EQ(models[1].GetAnimationSet(), models[0].GetAnimationSet());
    // A model of another set under the same automaton name keeps the
    // filled list: it would play the first set's index, not its own run (3).
    shared->BindToModel(other);
    // The sniper's model did get its own set, so the 4 below comes from the shared state's list
    // and not from a wrong set on the model.
    EXPECT_EQ(models[2].GetAnimationSet(), SceneAnimationSet::GetOrCreate("sniper_run_bsdb"));
    EXPECT_EQ(shared->PickAnimation(false, false, false, -1), 4);
    // The models are local to this test and go before the fixture's objects do, so no object may
    // still point at one.
    for (GameObject* object : {static_cast<GameObject*>(first), static_cast<GameObject*>(second),
                               static_cast<GameObject*>(other)})
        object->m_sceneObject = nullptr;
}

} // namespace
