/*
 * Loads small movies holding button tags and checks the definitions that come out: records with
 * their states and effects, action lists with their conditions, and sounds per state. Each test
 * hands ButtonMovie a function that writes its tags; the constructor wraps them into a one-frame
 * movie and loads it at once, and button then looks the result up by id. Damaged offsets and sizes
 * are covered too: they shorten the action list but leave the button usable.
 */
#include "support/MovieSession.h"
#include "support/SoundButtonTags.h"

#include "vantle/display/ButtonConditionAction.h"
#include "vantle/display/ButtonStateSound.h"
#include "vantle/display/button_character_definition.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using vantle::button_character_definition;
using vantle_test::BitWriter;
using vantle_test::ButtonActionFields;
using vantle_test::ButtonRecordFields;
using vantle_test::ButtonSoundEntry;
using vantle_test::Bytes;
using vantle_test::MovieSession;
using Lines = std::vector<vantle_test::CapturingHost::Line>;

namespace {

// A one-frame movie holding what write adds.
struct ButtonMovie
{
    // The function runs during construction, between the header and the frame, so what it captures
    // needs to live only until the constructor returns.
    explicit ButtonMovie(const std::function<void(BitWriter&)>& write)
    {
        BitWriter out;
        vantle_test::writeMovieHeader(out, 2000, 2000, 0x1800, 1);
        write(out);
        vantle_test::writeShowFrame(out);
        vantle_test::writeTag(out, 0, {});
        movie = session.load(vantle_test::movieFile(out.bytes(), false));
    }
    // Null when the id is unknown or belongs to another kind of character, so tests check the
    // result before using it.
    button_character_definition* button(int id) const
    {
        return dynamic_cast<button_character_definition*>(movie->getCharacterDef(id));
    }

    // The movie pointer below is a plain one that comes from this session, so it is used only
    // while the session exists.
    MovieSession session;
    vantle::MovieDefImpl* movie = nullptr;
};

// Keeps the order of the actions, so comparing the result checks the order in the tag as well as
// the values.
std::vector<std::uint32_t> conditionsOf(const button_character_definition& button)
{
    std::vector<std::uint32_t> out;
    for (const vantle::ButtonConditionAction* action : button.getActions())
        out.push_back(action->conditions);
    return out;
}

// Copies the first buffer and looks at no other; the action has to hold at least one.
Bytes actionBytes(const vantle::ButtonConditionAction& action)
{
    const vantle::ActionBuffer& buffer = *action.actions[0];
    return Bytes(buffer.getBytes(), buffer.getBytes() + buffer.getLength());
}

} // namespace

// Uses two records with opposite settings, one bare and one with each optional part, so a flag or
// field read from the wrong record shows up.
TEST(ButtonDefinitionTest, Button2RecordsCarryStatesTransformsFiltersAndBlend)
{
    const Bytes blur = {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 0x20};
    ButtonRecordFields plain;
    plain.states = 0x01;
    plain.characterId = 3;
    plain.depth = 2;
    // Twips: 200 / 20 gives the 10 pixels expected in the loaded matrix.
    plain.matrix.translateX = 200;
    ButtonRecordFields effects;
    // Binary 1110. The lowest bit is the up state and is clear; the next three set over, down and
    // hit test.
    effects.states = 0x0e;
    effects.characterId = 4;
    effects.depth = 7;
    effects.cxForm.hasOffsets = true;
    effects.cxForm.offsets[0] = 10;
    // Held by pointer, so blur has to stay alive until the movie has been written.
    effects.filters = &blur;
    effects.blendMode = 5;
    ButtonMovie m([&](BitWriter& out) {
        vantle_test::writeDefineButton2(out, 9, 1, {plain, effects},
            {ButtonActionFields{0x04, {0x07, 0x00}}, ButtonActionFields{0x0108, {0x06, 0x00}}});
    });
    button_character_definition* button = m.button(9);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isTrackAsMenu());
    EXPECT_TRUE(button->is(vantle::CLASS_CHARACTER_DEF));
    ASSERT_EQ(button->getRecords().size(), 2);
    const vantle::ButtonPart& first = button->getRecords()[0];
    EXPECT_EQ(std::vector<int>({first.up, first.over, first.down, first.hitTest, first.hasFilterList, first.hasBlendMode}),
        std::vector<int>({1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(first.characterId, 3);
    EXPECT_EQ(first.depth, 2);
    EXPECT_FLOAT_EQ(first.matrix.m[0][2], 10.0f);
    EXPECT_EQ(first.effect.filters.size(), 0);
    EXPECT_EQ(first.characterDef.get(), nullptr); // resolved by instances
    const vantle::ButtonPart& second = button->getRecords()[1];
    EXPECT_EQ(std::vector<int>({second.up, second.over, second.down, second.hitTest, second.hasFilterList,
                  second.hasBlendMode}),
        std::vector<int>({0, 1, 1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(second.cxForm.m[0][1], 10.0f);
    ASSERT_EQ(second.effect.filters.size(), 1);
    EXPECT_EQ(second.effect.filters[0].type, 1u);
    EXPECT_EQ(second.blendMode, 5);
    // 0x0108 needs both bytes of the condition field; reading one would leave 0x08.
    EXPECT_EQ(conditionsOf(*button), (std::vector<std::uint32_t>{0x04, 0x0108}));
    EXPECT_EQ(actionBytes(*button->getActions()[0]), (Bytes{0x07, 0x00}));
    EXPECT_EQ(actionBytes(*button->getActions()[1]), (Bytes{0x06, 0x00}));
    EXPECT_TRUE(m.session.lines().empty());
}

// The older tag stores neither colour transforms nor conditions. The loader has to fill them in:
// identity for each record and one fixed condition for the single action list.
TEST(ButtonDefinitionTest, DefineButtonHasIdentityColoursAndOneReleaseAction)
{
    ButtonRecordFields record;
    record.cxForm.hasOffsets = true; // not written by tag 7
    record.cxForm.offsets[0] = 10;
    ButtonMovie m([&](BitWriter& out) {
        vantle_test::writeDefineButton(out, 2, {record, record}, {0x06, 0x07, 0x00});
    });
    button_character_definition* button = m.button(2);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isTrackAsMenu());
    ASSERT_EQ(button->getRecords().size(), 2);
    for (const vantle::ButtonPart& part : button->getRecords())
        EXPECT_EQ(std::memcmp(&part.cxForm, &vantle::CxForm::identity, sizeof(vantle::CxForm)), 0);
    // No such value is in the tag; the loader supplies 0x08 itself.
    EXPECT_EQ(conditionsOf(*button), (std::vector<std::uint32_t>{0x08}));
    ASSERT_EQ(button->getActions()[0]->actions.size(), 1);
    EXPECT_EQ(actionBytes(*button->getActions()[0]), (Bytes{0x06, 0x07, 0x00}));
}

// The action offset sits in bytes 3 and 4 of the body, after the 2-byte id and the flags, and
// counts from byte 3. Each action record begins with the distance to the next one, and 0 marks the
// last. The cases bend these numbers and expect the loader to stop inside the tag.
TEST(ButtonDefinitionTest, Button2ActionListsEndWhereTheirOffsetsAndSizesSay)
{
    const std::vector<ButtonRecordFields> records(1);
    struct Case
    {
        const char* name;
        // Called when the movie is written, since some bodies are built and then patched.
        std::function<Bytes()> body;
        std::vector<std::uint32_t> conditions;
    };
    const Case cases[] = {
        {"offset 0 has no actions",
            [&] { return vantle_test::defineButton2Body(5, 0, records, {}); }, {}},
        {"a last record of size 0 ends the list with bytes left",
            [&] {
                Bytes body = vantle_test::defineButton2Body(5, 0, records, {ButtonActionFields{0x01, {0x00}}});
                // What looks like one more record after it is not read.
                Bytes more = {6, 0, 0x02, 0x00, 0x00, 0x00};
                // These bytes would read as an action with condition 0x02, so it would appear in
                // the result if the loader went on.
                body.insert(body.end(), more.begin(), more.end());
                return body;
            },
            {0x01}},
        {"an offset past the tag gives no actions",
            [&] {
                Bytes body = vantle_test::defineButton2Body(5, 0, records, {ButtonActionFields{0x01, {0x00}}});
                // Makes the offset 0x7fff, or 32767, far beyond the end of this small body.
                body[3] = 0xff;
                body[4] = 0x7f;
                return body;
            },
            {}},
        {"a size past the tag ends the list",
            [&] {
                Bytes body = vantle_test::defineButton2Body(5, 0, records,
                    {ButtonActionFields{0x01, {0x00}}, ButtonActionFields{0x02, {0x00}}});
                // The first record's size, right after the records.
                const std::size_t at = 3 + body[3];
                // The size becomes 0x7fff. The first action is still kept, but the second, with
                // condition 0x02, can no longer be found.
                body[at] = 0xff;
                body[at + 1] = 0x7f;
                return body;
            },
            {0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonMovie m([&](BitWriter& out) { vantle_test::writeTag(out, 34, c.body()); });
        button_character_definition* button = m.button(5);
        ASSERT_NE(button, nullptr);
        // The record comes before the actions and survives whatever happened to them.
        EXPECT_EQ(button->getRecords().size(), 1);
        EXPECT_EQ(conditionsOf(*button), c.conditions);
    }
}

// The first tag fills slots 0 and 3 with sound 11, the second fills 1 and 3 with 12 and 13. Slot 0
// ending up as 0 shows that the second tag replaces the whole set and does not merge into it.
TEST(ButtonDefinitionTest, ButtonSoundsFillFourSlotsAndASecondTagReplacesThem)
{
    vantle_test::SoundInfoRecord looped;
    looped.loops = 2;
    looped.envelope = {{0, 1, 1}};
    vantle_test::SoundInfoRecord stop;
    stop.stop = true;
    ButtonMovie m([&](BitWriter& out) {
        vantle_test::writeDefineButton2(out, 5, 0, std::vector<ButtonRecordFields>(1), {});
        vantle_test::writeDefineButtonSound(out, 5,
            {ButtonSoundEntry{11, looped}, ButtonSoundEntry{}, ButtonSoundEntry{}, ButtonSoundEntry{11, looped}});
        // Id 0 reads nothing more; an id without a sample keeps a null one.
        vantle_test::writeDefineButtonSound(out, 5,
            {ButtonSoundEntry{0, {}}, ButtonSoundEntry{12, looped}, ButtonSoundEntry{0, {}}, ButtonSoundEntry{13, stop}});
    });
    button_character_definition* button = m.button(5);
    ASSERT_NE(button, nullptr);
    const vantle::ButtonStateSound* sounds = button->getSounds();
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds[0].soundId, 0);
    EXPECT_EQ(sounds[1].soundId, 12);
    // The movie defines no sound 12. The id and the playing details are kept all the same, and
    // nothing is logged.
    EXPECT_EQ(sounds[1].sample.get(), nullptr);
    EXPECT_EQ(sounds[1].info.loopCount, 2);
    EXPECT_EQ(sounds[1].info.envelope.size(), 1);
    EXPECT_EQ(sounds[2].soundId, 0);
    EXPECT_EQ(sounds[3].soundId, 13);
    EXPECT_TRUE(sounds[3].info.stop);
    EXPECT_TRUE(m.session.lines().empty());
}

// Id 3 is a sprite and id 4 is not defined; both get the same message. Two lines also show that
// loading carried on after the first refusal.
TEST(ButtonDefinitionTest, ButtonSoundsForACharacterThatIsNoButtonAreSkipped)
{
    ButtonMovie m([&](BitWriter& out) {
        vantle_test::writeDefineSprite(out, 3, 1, {});
        vantle_test::writeDefineButtonSound(out, 3, {ButtonSoundEntry{}, ButtonSoundEntry{}, ButtonSoundEntry{}, ButtonSoundEntry{}});
        vantle_test::writeDefineButtonSound(out, 4, {ButtonSoundEntry{}, ButtonSoundEntry{}, ButtonSoundEntry{}, ButtonSoundEntry{}});
    });
    EXPECT_EQ(m.session.lines(), (Lines{{1, "error: DefineButtonSound: character 3 is not a button\n"},
                                     {1, "error: DefineButtonSound: character 4 is not a button\n"}}));
}
