/*
 * Checks the table that ties each action to up to two key or mouse inputs and one controller
 * input. The tests follow a binding from the defaults through its text form and the property map
 * and back again. Write stores under 'bind.' and Read takes from 'last.bind.', so the tests carry
 * the texts from one prefix to the other by hand. Throughout, one input must lead to one action.
 * The last test covers the dead zone of the stick, which shares the class but not the table.
 */
#include "brum/input/InputBindings.h"

#include "brum/PropertyMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using brum::InputBindings;
using brum::PropertyMap;

// Every action has a key or mouse input and, but for the moves that the
// left stick makes, a controller input; no input serves two actions.
TEST(InputBindingsTest, EveryActionHasItsOwnDefaultInputs)
{
    const InputBindings table;
    for (std::int32_t a = 0; a < InputBindings::ACTION_COUNT; ++a) {
        const auto action = static_cast<InputBindings::Action>(a);
        SCOPED_TRACE(InputBindings::GetName(action));
        const InputBindings::Binding& binding = table.Get(action);
        // The first key slot must be filled, while the second may be empty and is skipped in the
        // lookup below.
        ASSERT_NE(binding.keys[0], InputBindings::kNone);
        for (const std::int32_t key : binding.keys) {
            if (key != InputBindings::kNone) {
                EXPECT_EQ(table.FindKey(key), action);
            }
        }
        // This relies on the move actions standing first in the enumeration, with
        // ACTION_MOVE_RIGHT as their last. An action put before it would be taken for a move and
        // expected to have no controller input.
        const bool move = action <= InputBindings::ACTION_MOVE_RIGHT;
        EXPECT_EQ(binding.pad == InputBindings::kNone, move);
        if (!move) {
            EXPECT_EQ(table.FindPad(binding.pad), action);
        }
    }
    // Empty slots hold kNone, so a plain search for it would hit the first action with a free
    // slot. ACTION_COUNT is the answer for 'no action'.
    EXPECT_EQ(table.FindKey(InputBindings::kNone), InputBindings::ACTION_COUNT);
    EXPECT_EQ(table.FindKey(50), InputBindings::ACTION_COUNT) << "an unbound key";
}

TEST(InputBindingsTest, BindingsReadAsTheyAreWritten)
{
    const InputBindings table;
    for (std::int32_t a = 0; a < InputBindings::ACTION_COUNT; ++a) {
        const InputBindings::Binding& binding = table.Get(static_cast<InputBindings::Action>(a));
        // Defaults must survive Format and Parse unchanged, or writing and reading the settings
        // would alter them.
        InputBindings::Binding read;
        ASSERT_TRUE(InputBindings::Parse(InputBindings::Format(binding), read)) << InputBindings::Format(binding);
        EXPECT_EQ(read.keys[0], binding.keys[0]);
        EXPECT_EQ(read.keys[1], binding.keys[1]);
        EXPECT_EQ(read.pad, binding.pad);
    }
    EXPECT_EQ(InputBindings::Format(table.Get(InputBindings::ACTION_FIRE)), "mouse_left space pad_right_trigger");

    struct Case
    {
        const char* text;
        bool taken;
        InputBindings::Binding binding;
    };
    // Values that no row expects from a successful parse, so a failing Parse that writes into its
    // result is noticed.
    const InputBindings::Binding untouched{{7, 8}, 9};
    // Words may come in any order, split by spaces or tabs. Unknown words are skipped, a repeated
    // key fills one slot, and a third key is dropped. Letters count up from a = 10, so f is 15.
    // Names are matched in lower case and numbers are not names, so the last row finds nothing and
    // Parse answers false.
    for (const Case& c : {Case{"f", true, {{15, InputBindings::kNone}, InputBindings::kNone}},
                          Case{"  pad_a\tshift_left  wheel_up ", true, {{92, InputBindings::MOUSE_WHEEL_UP}, 0}},
                          Case{"jump f bogus pad_b", true, {{15, InputBindings::kNone}, 1}},
                          Case{"a b c", true, {{10, 11}, InputBindings::kNone}},
                          Case{"space space space", true, {{73, InputBindings::kNone}, InputBindings::kNone}},
                          Case{"", false, untouched},
                          Case{"F SPACE pad_z 10", false, untouched}}) {
        SCOPED_TRACE(c.text);
        InputBindings::Binding binding = untouched;
        EXPECT_EQ(InputBindings::Parse(c.text, binding), c.taken);
        EXPECT_EQ(binding.keys[0], c.binding.keys[0]);
        EXPECT_EQ(binding.keys[1], c.binding.keys[1]);
        EXPECT_EQ(binding.pad, c.binding.pad);
    }
}

// The settings file keeps the player's bindings: a changed binding is read
// at the next start, a text naming no input keeps the default.
TEST(InputBindingsTest, TheSettingsFileKeepsThePlayersBindings)
{
    PropertyMap written;
    InputBindings table;
    table.Set(InputBindings::ACTION_FIRE, {{15, InputBindings::kNone}, InputBindings::PAD_A});
    table.Write(written);
    const PropertyMap::Lookup fire = written.GetProperty("bind.fire", PropertyMap::TYPE_STRING);
    ASSERT_EQ(fire.status, PropertyMap::STATUS_FOUND);
    // Only the persistent mark is checked here; the property map, not the table, has the job of
    // keeping the value for the next start.
    EXPECT_TRUE(fire.value.persistent);
    EXPECT_EQ(fire.value.text, "f pad_a");

    PropertyMap next;
    // Four situations are set up: a good text, a text without any known input, a value of the
    // wrong type, and no entry at all for jump. The last three must leave the defaults in place.
    next.SetProperty("last.bind.fire", fire.value.text, false);
    next.SetProperty("last.bind.reload", "nothing known", false);
    next.SetProperty("last.bind.use", PropertyMap::Value::Int32(3), false);
    InputBindings read;
    read.Read(next);
    EXPECT_EQ(read.Get(InputBindings::ACTION_FIRE).keys[0], 15);
    EXPECT_EQ(read.Get(InputBindings::ACTION_FIRE).pad, InputBindings::PAD_A);
    const InputBindings defaults;
    for (const auto action : {InputBindings::ACTION_RELOAD, InputBindings::ACTION_USE, InputBindings::ACTION_JUMP})
        EXPECT_EQ(read.Get(action).keys[0], defaults.Get(action).keys[0]) << InputBindings::GetName(action);
}

// A hand-edited settings file is read as the rebinding page would have made
// it: an input named twice in a line counts once, and an input that a later
// line (or a line over a default) takes is given up by the other action; the
// file is then written back so.
TEST(InputBindingsTest, AHandEditedFileBindsEachInputOnce)
{
    // lines are the texts found in the file, and written are those expected afterwards, which may
    // include actions that the file did not mention.
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> lines;
        std::vector<std::pair<const char*, const char*>> written;
    };
    for (const Case& c : {
             // Reload takes space from fire and holds it once; in the next case it also takes
             // pad_a from jump's default. In the third, use keeps e although jump's line is set
             // after it, so the order of setting does not pick the winner. Jump ends with no input
             // and is written as an empty text.
             Case{{{"fire", "mouse_left space pad_right_trigger"}, {"reload", "space space space space"}},
                  {{"fire", "mouse_left pad_right_trigger"}, {"reload", "space"}, {"jump", "v pad_a"}}},
             Case{{{"reload", "space pad_a"}},
                  {{"fire", "mouse_left pad_right_trigger"}, {"reload", "space pad_a"}, {"jump", "v"}}},
             Case{{{"use", "e"}, {"jump", "e e pad_a"}, {"pause", "pad_a"}},
                  {{"jump", ""}, {"use", "e"}, {"pause", "pad_a"}}},
         }) {
        PropertyMap file;
        for (const auto& [action, text] : c.lines)
            file.SetProperty(std::string("last.bind.") + action, text, false);
        InputBindings read;
        read.Read(file);
        PropertyMap written;
        read.Write(written);
        for (const auto& [action, text] : c.written) {
            const PropertyMap::Lookup found = written.GetProperty(std::string("bind.") + action, PropertyMap::TYPE_STRING);
            ASSERT_EQ(found.status, PropertyMap::STATUS_FOUND) << action;
            EXPECT_EQ(found.value.text, text) << action << " after " << c.lines.front().second;
        }
        // FindKey and FindPad answer one action per input. If two actions held the same input, the
        // comparison would fail for one of them, so this scan proves that nothing is shared.
        for (std::int32_t a = 0; a < InputBindings::ACTION_COUNT; ++a) {
            const InputBindings::Binding& binding = read.Get(static_cast<InputBindings::Action>(a));
            for (const std::int32_t key : binding.keys)
                if (key != InputBindings::kNone)
                    EXPECT_EQ(read.FindKey(key), a) << InputBindings::GetKeyName(key) << " serves two actions";
            if (binding.pad != InputBindings::kNone)
                EXPECT_EQ(read.FindPad(binding.pad), a) << InputBindings::GetPadName(binding.pad);
        }
    }
}

TEST(InputBindingsTest, TheDeadZoneHoldsSmallDeflectionsAndStretchesTheRest)
{
    struct Case
    {
        float x, y, outX, outY;
    };
    const float z = InputBindings::kDeadZone;
    // A stick exactly on the edge still gives 0. Beyond it the rest is stretched to the full
    // range: (1 + z) / 2 gives ((1 + z) / 2 - z) / (1 - z) = 0.5. The corner (1, 1) has length
    // 1.41 and is cut to length 1, about 0.707 on each axis. A NaN on one axis clears both.
    for (const Case& c : {Case{0.1f, 0.1f, 0, 0}, Case{z, 0, 0, 0}, Case{1, 0, 1, 0}, Case{0, -1, 0, -1},
                          Case{(1 + z) / 2, 0, 0.5f, 0}, Case{1, 1, std::sqrt(0.5f), std::sqrt(0.5f)},
                          Case{NAN, 0.5f, 0, 0}}) {
        // ApplyDeadZone changes its arguments in place, so it works on copies of the row.
        float x = c.x;
        float y = c.y;
        InputBindings::ApplyDeadZone(x, y);
        EXPECT_NEAR(x, c.outX, 1e-5f) << c.x << " " << c.y;
        EXPECT_NEAR(y, c.outY, 1e-5f) << c.x << " " << c.y;
    }
}

} // namespace
