/*
 * Builds small movies in memory and drives their buttons with events, checking states, drawing,
 * conditional actions, sounds, hit tests, nesting and render callbacks. In every test but the
 * timeline one, ButtonStage writes and loads the movie, puts the record characters in its library
 * and makes instances with make(). The tests send events straight to onEvent() and read the
 * outcome from the button itself, from drawn(), or from a recording runner or handler. A recorder
 * has to exist before the event it observes, and the sound handler even before the movie is
 * loaded.
 */
#include "support/ActionAssembler.h"
#include "support/DisplayFixtures.h"
#include "support/MovieSession.h"
#include "support/RecordingActionRunner.h"
#include "support/RecordingSoundHandler.h"
#include "support/SoundButtonTags.h"

#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/ButtonConditionAction.h"
#include "vantle/display/DisplayList.h"
#include "vantle/render/RenderState.h"
#include "vantle/display/button_character_definition.h"
#include "vantle/display/button_character_instance.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using vantle::EventId;
using vantle::SmartPtr;
using vantle::button_character_definition;
using vantle::button_character_instance;
using vantle_test::BitWriter;
using vantle_test::ButtonActionFields;
using vantle_test::ButtonRecordFields;
using vantle_test::ButtonSoundEntry;
using vantle_test::Bytes;
using vantle_test::CallLog;
using vantle_test::TestDefinition;

namespace {

constexpr std::uint16_t kButtonId = 50;

EventId event(std::uint8_t code, std::uint8_t key = 0)
{
    EventId e;
    e.id = code;
    e.keyCode = key;
    return e;
}

// One record per state: "up" (id 1), "over" (id 2), "down" (id 3), all
// 10 by 10 pixels, 20 pixels apart, and a hit-test record (id 4) over the
// "over" square.
std::vector<ButtonRecordFields> stateRecords()
{
    std::vector<ButtonRecordFields> records(4);
    const std::uint8_t states[4] = {0x01, 0x02, 0x04, 0x08};
    for (std::size_t i = 0; i < 4; ++i) {
        records[i].states = states[i];
        records[i].characterId = std::uint16_t(i + 1);
        records[i].depth = std::uint16_t(i + 1);
        // The matrix is written in twips, 20 to a pixel, so record 2 gets 2 * 20 * 20 = 800, which
        // is 40 pixels. The hit-test record would land at 60 pixels by the same rule and is put at
        // 20 instead, on top of record 1.
        records[i].matrix.translateX = std::int32_t(i == 3 ? 20 : i * 20) * 20;
    }
    return records;
}

// A root movie whose library holds the button (id 50), the test
// definitions of its records (ids 1 to 4, drawn as "draw <name>") and, when
// a sound handler is installed, sound 20.
class ButtonStage
{
public:
    ButtonStage(const std::vector<ButtonRecordFields>& records, const std::vector<ButtonActionFields>& actions,
        const std::array<ButtonSoundEntry, 4>* sounds = nullptr)
    {
        BitWriter out;
        vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
        vantle_test::writeDefineSound(out, vantle_test::SoundRecord{20, 3, 3, true, false, 1, {0, 0}});
        vantle_test::writeDefineButton2(out, kButtonId, 0, records, actions);
        if (sounds)
            vantle_test::writeDefineButtonSound(out, kButtonId, *sounds);
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        root = session.loadRoot(vantle_test::movieFile(out.bytes(), false));
        clip = root->getRootMovie();
        vantle::MovieDefinitionSub* movie = clip->getMovieDefinition();
        // The records' characters are not in the file and join the library only after loading.
        // That works because a button looks up its record definitions when an instance is made, so
        // this loop has to finish before the first make().
        for (int id = 1; id <= 4; ++id) {
            SmartPtr<TestDefinition> def(new TestDefinition(session.player.get(), &log));
            def->setBounds(0, 0, 10, 10);
            movie->addCharacter(id, def.get());
        }
        definition = dynamic_cast<button_character_definition*>(movie->getCharacterDef(kButtonId));
    }

    // A new instance of the button on the root clip, its records named
    // "r0", "r1", ...
    SmartPtr<button_character_instance> make(vantle::Character* parent = nullptr)
    {
        // A null `parent` means the root clip. `made` keeps the new instance alive until `button`
        // holds its own reference.
        SmartPtr<vantle::Character> made(definition->createCharacterInstance(parent ? parent : clip, kButtonId));
        SmartPtr<button_character_instance> button(static_cast<button_character_instance*>(made.get()));
        for (int i = 0; i < definition->getRecords().size(); ++i) {
            // A record whose character could not be made leaves a null slot. The others keep their
            // index, so "r2" stands for record 2 whatever happened to the ones before it.
            if (vantle::Character* record = button->getRecordInstance(i))
                record->setName(vantle::String(("r" + std::to_string(i)).c_str()));
        }
        return button;
    }

    std::vector<std::string> drawn(button_character_instance* button)
    {
        log.clear();
        button->display();
        return log;
    }

    // Members are destroyed in reverse order, so the root is released before the session it was
    // loaded by. Tests declare their button after the stage for the same reason: it goes first.
    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root;
    vantle::Character* clip = nullptr;
    button_character_definition* definition = nullptr;
    CallLog log;
};

// Which actions of the definition ran, by index, in the order they ran.
std::vector<int> ranActions(const vantle_test::RecordingActionRunner& runner, const button_character_definition& def)
{
    std::vector<int> out;
    for (const auto& run : runner.runs) {
        // Two actions may have equal bytes, so a run is matched by the buffer it came from, not by
        // content: with {0x04, 0x00} in actions 0, 2 and 4, a roll over still yields index 0 alone
        // of the three. A run that matches no action adds nothing.
        for (int i = 0; i < def.getActions().size(); ++i) {
            if (def.getActions()[i]->actions[0]->getBytes() == run.bytes)
                out.push_back(i);
        }
    }
    return out;
}

} // namespace

TEST(ButtonInstanceTest, RecordsAreMadeOnceWithTheButtonsIdAndTheirTransforms)
{
    std::vector<ButtonRecordFields> records = stateRecords();
    records[1].cxForm.hasOffsets = true;
    records[1].cxForm.offsets[0] = 30;
    records.push_back(ButtonRecordFields{});
    records.back().characterId = 77; // nothing defined under it
    ButtonStage stage(records, {});
    ASSERT_NE(stage.definition, nullptr);
    SmartPtr<button_character_instance> button = stage.make();
    EXPECT_TRUE(button->wantsMouseEvents());
    EXPECT_EQ(button->getCharacterDef(), stage.definition);
    EXPECT_EQ(button->getParentRoot(), stage.root.get());
    EXPECT_EQ(button->getMovieRoot(), stage.clip->getMovieRoot());
    for (int i = 0; i < 4; ++i) {
        vantle::Character* record = button->getRecordInstance(i);
        ASSERT_NE(record, nullptr);
        // The instance reports the id of the button, 50, not the record's own character id of 1 to
        // 4.
        EXPECT_EQ(record->getId(), kButtonId);
        EXPECT_EQ(record->getParent(), button.get());
        EXPECT_EQ(record->getCharacterDef(), stage.definition->getRecords()[i].characterDef.get());
    }
    // Record 2 was written as 800 twips and arrives as 40 pixels. In the colour transform, column
    // 1 holds the offsets.
    EXPECT_FLOAT_EQ(button->getRecordInstance(2)->getMatrix().m[0][2], 40.0f);
    EXPECT_FLOAT_EQ(button->getRecordInstance(1)->getCxForm().m[0][1], 30.0f);
    // The unresolved record keeps its slot, which is null, and does not stop the button from being
    // made.
    EXPECT_EQ(button->getRecordInstance(4), nullptr);
    // A second button reuses the definitions resolved by the first.
    vantle::CharacterDef* resolved = stage.definition->getRecords()[0].characterDef.get();
    SmartPtr<button_character_instance> second = stage.make();
    EXPECT_EQ(second->getRecordInstance(0)->getCharacterDef(), resolved);
}

TEST(ButtonInstanceTest, MouseTransitionsMoveTheStateAndWhatIsDrawn)
{
    ButtonStage stage(stateRecords(), {});
    SmartPtr<button_character_instance> button = stage.make();
    EXPECT_EQ(stage.drawn(button.get()), (CallLog{"draw r0"}));
    struct Step
    {
        std::uint8_t event;
        // State values are 0 for up, 1 for down and 2 for over, so state 2 draws record 1 and
        // state 1 draws record 2.
        int state;
        const char* drawn;
    };
    // Press, drag out, release outside; then drag over and release.
    const Step steps[] = {
        {EventId::ROLL_OVER, 2, "draw r1"},
        {EventId::PRESS, 1, "draw r2"},
        {EventId::DRAG_OUT, 2, "draw r1"},
        {EventId::RELEASE_OUTSIDE, 0, "draw r0"},
        {EventId::DRAG_OVER, 1, "draw r2"},
        {EventId::RELEASE, 2, "draw r1"},
        {EventId::ROLL_OUT, 0, "draw r0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.event));
        stage.session.player->clearDisplayChanged();
        button->onEvent(event(step.event));
        EXPECT_EQ(button->getMouseStateValue(), step.state);
        EXPECT_TRUE(stage.session.player->hasDisplayChanged()) << "the button draws another state";
        EXPECT_EQ(stage.drawn(button.get()), (CallLog{step.drawn}));
    }
    // Other events change nothing, nor does a transition to the state the
    // button is in.
    stage.session.player->clearDisplayChanged();
    EXPECT_FALSE(button->onEvent(event(EventId::ENTER_FRAME)));
    button->onEvent(event(EventId::ROLL_OUT));
    EXPECT_EQ(button->getMouseStateValue(), 0);
    EXPECT_FALSE(stage.session.player->hasDisplayChanged());
    button->setVisible(false);
    EXPECT_TRUE(stage.drawn(button.get()).empty());
}

TEST(ButtonInstanceTest, EachTransitionRunsTheActionsOfItsConditionBitInOrder)
{
    // Actions 0 to 5 for one bit each, action 6 for release and roll over
    // together; release outside (0x40) has none.
    std::vector<ButtonActionFields> actions;
    // Bits 0 to 5 are roll over, roll out, press, release, drag out and drag over. The first code
    // byte alternates between 0x04 and 0x05, so several actions have equal bytes.
    for (int bit = 0; bit < 6; ++bit)
        actions.push_back(ButtonActionFields{std::uint16_t(1u << bit), {std::uint8_t(0x04 + bit % 2), 0x00}});
    // 0x09 is 0x01 | 0x08, roll over and release. It is last in the list, so it runs after the
    // single-bit action for the same event, giving {0, 6} and {3, 6}.
    actions.push_back(ButtonActionFields{0x09, {0x07, 0x00}});
    ButtonStage stage(stateRecords(), actions);
    SmartPtr<button_character_instance> button = stage.make();
    struct Case
    {
        std::uint8_t event;
        std::vector<int> ran;
    };
    const Case cases[] = {
        {EventId::ROLL_OVER, {0, 6}}, {EventId::ROLL_OUT, {1}}, {EventId::PRESS, {2}}, {EventId::RELEASE, {3, 6}},
        {EventId::DRAG_OUT, {4}}, {EventId::DRAG_OVER, {5}}, {EventId::RELEASE_OUTSIDE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.event));
        vantle_test::RecordingActionRunner runner;
        // onEvent() returns true when at least one action ran, so release outside, which moves the
        // state but has no action, gives false.
        EXPECT_EQ(button->onEvent(event(c.event)), !c.ran.empty());
        EXPECT_EQ(ranActions(runner, *stage.definition), c.ran);
    }
}

TEST(ButtonInstanceTest, ActionsRunInTheParentsEnvironment)
{
    // No recording runner is set up here, so the code really executes. It sets a variable by plain
    // name, which lands on the clip that holds the button.
    vantle_test::ActionAssembler code;
    code.push({vantle_test::PushItem::string("clicked"), vantle_test::PushItem::string("yes")})
        .op(vantle_test::ActionAssembler::SetVariable)
        .end();
    ButtonStage stage(stateRecords(), {ButtonActionFields{0x08, code.bytes()}});
    SmartPtr<button_character_instance> button = stage.make();
    button->onEvent(event(EventId::PRESS));
    EXPECT_EQ(std::string(stage.clip->getVariable("clicked").c_str()), "");
    button->onEvent(event(EventId::RELEASE));
    EXPECT_EQ(std::string(stage.clip->getVariable("clicked").c_str()), "yes");
}

TEST(ButtonInstanceTest, KeyPressesMatchTheKeyFieldThroughTheKeyTable)
{
    // The key field starts at bit 9 of the conditions, so 16 << 9 is field 16 with no mouse bit
    // set. The last action is a plain press with key field 0, which key 0 must not match.
    ButtonStage stage(stateRecords(),
        {ButtonActionFields{16 << 9, {0x04, 0x00}}, ButtonActionFields{17 << 9, {0x05, 0x00}},
            ButtonActionFields{std::uint16_t(65 << 9), {0x06, 0x00}}, ButtonActionFields{7 << 9, {0x07, 0x00}},
            ButtonActionFields{0x04, {0x09, 0x00}}});
    SmartPtr<button_character_instance> button = stage.make();
    EXPECT_TRUE(button->hasKeyPressHandler());
    struct Case
    {
        // The table turns key 34 into field 16 and key 33 into field 17, while 65 stands for
        // itself. Key 16 runs nothing, since the field is not compared with the raw key code.
        std::uint8_t key;
        std::vector<int> ran;
    };
    // Field 7 has no key in the table; no field matches key 0.
    for (const Case& c : {Case{34, {0}}, Case{33, {1}}, Case{65, {2}}, Case{7, {}}, Case{0, {}}, Case{16, {}}}) {
        SCOPED_TRACE(int(c.key));
        vantle_test::RecordingActionRunner runner;
        EXPECT_EQ(button->onEvent(event(EventId::KEY_PRESS, c.key)), !c.ran.empty());
        EXPECT_EQ(ranActions(runner, *stage.definition), c.ran);
    }
    EXPECT_EQ(button->getMouseStateValue(), 0);
}

TEST(ButtonInstanceTest, ButtonsWithoutKeyActionsHaveNoKeyHandler)
{
    ButtonStage stage(stateRecords(), {ButtonActionFields{0x08, {0x00}}});
    EXPECT_FALSE(stage.make()->hasKeyPressHandler());
}

TEST(ButtonInstanceTest, TransitionSoundsPlayThroughTheHandler)
{
    // Installed before the stage, because sound 20 is only defined when a handler is there as the
    // movie loads.
    vantle_test::RecordingSoundHandler sound;
    vantle_test::SoundInfoRecord loops;
    loops.loops = 2;
    vantle_test::SoundInfoRecord stop;
    stop.stop = true;
    // Roll out stops sound 20, roll over plays it twice, press has none and
    // release names a sound that is not defined.
    const std::array<ButtonSoundEntry, 4> sounds = {
        ButtonSoundEntry{20, stop}, ButtonSoundEntry{20, loops}, ButtonSoundEntry{0, {}}, ButtonSoundEntry{21, {}}};
    ButtonStage stage(stateRecords(), {}, &sounds);
    SmartPtr<button_character_instance> button = stage.make();
    sound.calls.clear();
    for (std::uint8_t e : {EventId::ROLL_OVER, EventId::PRESS, EventId::DRAG_OUT, EventId::DRAG_OVER, EventId::RELEASE,
             EventId::ROLL_OUT, EventId::RELEASE_OUTSIDE})
        button->onEvent(event(e));
    // Seven events make two calls: roll over plays with a loop count of 2 and roll out stops. The
    // log shows the number the handler knows the sound by, 100, not the character id 20. The
    // undefined sound 21 on release is passed over.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"play 100 2", "stop 100"}));
    // A handler that cannot be used now hears nothing.
    sound.calls.clear();
    sound.usable = false;
    button->onEvent(event(EventId::ROLL_OVER));
    EXPECT_TRUE(sound.calls.empty());
}

TEST(ButtonInstanceTest, HitTestRecordsDecideTheHitAndActiveRecordsTheBounds)
{
    ButtonStage stage(stateRecords(), {});
    vantle::Rect bounds;
    SmartPtr<button_character_instance> button = stage.make();
    vantle::Matrix moved;
    moved.m[1][2] = 100.0f;
    button->setMatrix(moved);
    // The hit-test record stands over "over", 20 to 30 pixels across, drawn
    // or not.
    EXPECT_EQ(button->findShapeHit(25, 105), button.get());
    EXPECT_TRUE(button->hitTestPoint(25, 105, true));
    // The first point lies on the drawn "up" square but off the hit-test record; the second is
    // where the hit-test record would be had the button not moved.
    EXPECT_EQ(button->findShapeHit(5, 105), nullptr);
    EXPECT_EQ(button->findShapeHit(25, 5), nullptr);
    // The bounds include the button's own matrix, hence 100 to 110 in y. They cover the records of
    // the current state only: x from 0 to 10 while up, and 40 to 50 once the press shows record 2.
    // The hit-test record at 20 to 30 does not widen them.
    button->getLocalBounds(&bounds);
    EXPECT_EQ(std::vector<float>({bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax}),
        std::vector<float>({0, 10, 100, 110}));
    button->onEvent(event(EventId::PRESS));
    button->getLocalBounds(&bounds);
    EXPECT_EQ(std::vector<float>({bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax}),
        std::vector<float>({40, 50, 100, 110}));
    button->setVisible(false);
    EXPECT_EQ(button->findShapeHit(25, 105), nullptr);
}

TEST(ButtonInstanceTest, OnlyAHitRecordDrawsNothingAndNoHitRecordIsNeverHit)
{
    {
        ButtonStage hidden({stateRecords()[3]}, {});
        SmartPtr<button_character_instance> shy = hidden.make();
        EXPECT_TRUE(hidden.drawn(shy.get()).empty());
        vantle::Rect bounds;
        shy->getLocalBounds(&bounds);
        // No record is active, so the bounds come back inverted, minimum above maximum, which
        // marks an empty rectangle.
        EXPECT_GT(bounds.xMin, bounds.xMax);
    }
    ButtonStage untouchable({stateRecords()[0], stateRecords()[1]}, {});
    SmartPtr<button_character_instance> ghost = untouchable.make();
    for (float x : {5.0f, 25.0f})
        EXPECT_EQ(ghost->findShapeHit(x, 5), nullptr);
}

TEST(ButtonInstanceTest, WithoutAParentEventsDoNothing)
{
    ButtonStage stage(stateRecords(), {ButtonActionFields{0x04, {0x00}}});
    SmartPtr<vantle::Character> parent(
        new vantle_test::LoggingCharacter(stage.session.player.get(), stage.clip, &stage.log, "parent"));
    SmartPtr<button_character_instance> button = stage.make(parent.get());
    // The player registered the parent; it dies once that goes too.
    stage.session.player->unregisterObject(parent.get());
    parent = nullptr;
    vantle_test::RecordingActionRunner runner;
    // The button does not keep its parent alive. Once the parent is gone the event is dropped
    // before the state changes or an action runs, and both root lookups return null.
    EXPECT_FALSE(button->onEvent(event(EventId::PRESS)));
    EXPECT_EQ(button->getMouseStateValue(), 0);
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_EQ(button->getParentRoot(), nullptr);
    EXPECT_EQ(button->getMovieRoot(), nullptr);
}

TEST(ButtonInstanceTest, ButtonsThatHoldThemselvesStop)
{
    // A button whose records are the button itself, twice, and a second
    // button that holds the first: neither nests in itself.
    std::vector<ButtonRecordFields> records(2);
    records[0].characterId = kButtonId;
    records[1].characterId = kButtonId;
    ButtonStage stage(records, {});
    // Following these records to the end would never finish, so it matters that make() returns at
    // all. The button itself is made and its two slots stay null.
    SmartPtr<button_character_instance> button = stage.make();
    EXPECT_EQ(button->getRecordInstance(0), nullptr);
    EXPECT_EQ(button->getRecordInstance(1), nullptr);
}

TEST(ButtonInstanceTest, ButtonsOfButtonsStopAtTheBudgetOfOneConstruction)
{
    // Button 50 holds 100 of button 51, which holds 100 of button 52: more
    // characters than one construction may make.
    ButtonRecordFields record;
    record.states = 0x01;
    record.characterId = 51;
    // Followed to the end, one construction would make 100 + 100 * 100 + 10000 * 1 = 20100
    // records, the last term being the single record in each button 52.
    ButtonStage stage(std::vector<ButtonRecordFields>(100, record), {});
    vantle::MovieDefinitionSub* movie = stage.clip->getMovieDefinition();
    for (int id : {51, 52}) {
        // These definitions are filled in by hand, so `up` takes the place of the 0x01 state bit.
        // They must be in the library before make() looks them up.
        SmartPtr<button_character_definition> nested(new button_character_definition(stage.session.player.get()));
        nested->getRecords().resize(id == 51 ? 100 : 1);
        for (vantle::ButtonPart& part : nested->getRecords()) {
            part.up = 1;
            part.characterId = id == 51 ? 52 : 1;
        }
        movie->addCharacter(id, nested.get());
    }
    SmartPtr<button_character_instance> button = stage.make();
    // One line for the whole construction.
    ASSERT_EQ(stage.session.lines().size(), 1u);
    EXPECT_EQ(stage.session.lines()[0].text.rfind("too many button characters made at once; character ", 0), 0u);
    EXPECT_NE(button->getRecordInstance(0), nullptr);
    // The next construction has a budget of its own.
    SmartPtr<button_character_instance> next = stage.make();
    EXPECT_NE(next->getRecordInstance(0), nullptr);
}

TEST(ButtonInstanceTest, ATimelinePlacesButtonsWhoseRecordsComeFromItsMovie)
{
    // Button 50 shows sprite 3 when up; the first frame places it at depth 1.
    BitWriter out;
    vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
    BitWriter frames;
    vantle_test::writeShowFrame(frames);
    vantle_test::writeTag(frames, 0, {});
    vantle_test::writeDefineSprite(out, 3, 1, frames.bytes());
    ButtonRecordFields record;
    record.states = 0x01;
    record.characterId = 3;
    vantle_test::writeDefineButton2(out, kButtonId, 0, {record}, {});
    vantle_test::writePlaceObject2(out, vantle_test::PlaceRecord{26, false, 1, kButtonId});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    vantle_test::MovieSession session;
    SmartPtr<vantle::Root> root = session.loadRoot(vantle_test::movieFile(out.bytes(), false));
    ASSERT_NE(root, nullptr);
    root->advance(0.05f, false);
    auto* clip = static_cast<vantle::ASDisplayObjectContainer*>(root->getRootMovie());
    // A null result covers both an empty depth 1 and a character of another type there.
    auto* button = dynamic_cast<button_character_instance*>(clip->getDisplayList().getCharacterAtDepth(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getId(), kButtonId);
    ASSERT_NE(button->getRecordInstance(0), nullptr);
    EXPECT_TRUE(button->getRecordInstance(0)->is(vantle::CLASS_SPRITE_INSTANCE));
    EXPECT_EQ(button->getRecordInstance(0)->getId(), kButtonId);
    EXPECT_TRUE(session.lines().empty());
}

namespace {

// What a render callback was handed, and when.
struct SeenState
{
    CallLog* log = nullptr;
    vantle::RenderState state;
};

// `user` must be the SeenState given to setRenderCallback(), with its log set. Writing to the same
// log as the drawing calls puts "callback" in its place among them.
void recordState(const vantle::RenderState& state, void* user)
{
    auto* seen = static_cast<SeenState*>(user);
    seen->log->push_back("callback");
    seen->state = state;
}

} // namespace

TEST(ButtonInstanceTest, ARenderCallbackRunsAfterTheRecordsWithTheButtonsWorldTransforms)
{
    ButtonStage stage(stateRecords(), {});
    vantle_test::RecordingRenderHandler handler(stage.log);
    // A moved, half-transparent parent and a moved button.
    vantle::CxForm half;
    half.m[3][0] = 0.5f;
    stage.clip->setMatrix(vantle_test::translation(100, 0));
    stage.clip->setCxForm(half);
    // As the display walk does, the parent's world transforms first.
    stage.clip->getWorldMatrix();
    stage.clip->getWorldCxForm();
    SmartPtr<button_character_instance> button = stage.make();
    button->setMatrix(vantle_test::translation(7, 9));
    SeenState seen;
    seen.log = &stage.log;
    button->setRenderCallback(recordState, &seen);

    // The order is the point: the record's drawing is flushed before the callback runs, and the
    // restore comes after it.
    EXPECT_EQ(stage.drawn(button.get()), (CallLog{"draw r0", "flush", "callback", "restore"}));
    EXPECT_EQ(seen.state.character, button.get());
    // The parent's 100 plus the button's 7 gives 107; y is 0 + 9. The button has no colour
    // transform of its own, so the parent's 0.5 comes through unchanged.
    EXPECT_FLOAT_EQ(seen.state.matrix.m[0][2], 107.0f);
    EXPECT_FLOAT_EQ(seen.state.matrix.m[1][2], 9.0f);
    EXPECT_FLOAT_EQ(seen.state.cxForm.m[3][0], 0.5f);
    EXPECT_EQ(seen.state.matrix.m[0][2], button->getWorldMatrix().m[0][2]);
    EXPECT_EQ(seen.state.cxForm.m[3][0], button->getWorldCxForm().m[3][0]);

    // A null callback switches the hook off.
    button->setRenderCallback(nullptr, nullptr);
    EXPECT_EQ(stage.drawn(button.get()), (CallLog{"draw r0"}));
}
