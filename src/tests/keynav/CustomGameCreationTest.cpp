/*
 * Sends single key codes to CustomGameCreation and compares the ordered log of what it did to a
 * recorded menu movie, together with the focus it leaves behind. Scene builds the movie, the host
 * and the navigation state; a test sets m_createCustomFocus, calls Key and then takes the log. The
 * focus moves between the back button, the settings and start buttons and the option rows,
 * depending on which panel and rows the movie shows. The later tests cover switch toggling, list
 * selections too large to step, and a host with no movie.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "keynav/CustomGameCreation.h"
#include "keynav/KeyNavigationState.h"
#include "support/FakeKeyNavHost.h"
#include "support/RecordingMenuMovie.h"

namespace {
namespace custom_game_creation {

using namespace gametest::movielog;

using gametest::FakeKeyNavHost;
using gametest::RecordingMenuMovie;
using Log = std::vector<std::string>;

// Focus 0 is the settings button, 1 the start button and 123 the back button. Option row n has
// focus n + 2, so rows 0 to 5 take 2 to 7.
const std::string kSettings = "root.menu_createCustom.settings_btn";
const std::string kStart = "root.menu_createCustom.start_btn";
const std::string kBack = "root.back_btn";
const std::string kBackText = "root.back_btn.txt";
const std::string kPanel = "root.menu_createCustom.gameModeInfos.panel1";
const std::string kModes = "root.menu_createCustom.gameModeInfos.panel1.list_cmp";
const std::string kMaps = "root.menu_createCustom.mapInfos.panel1.list_cmp";

// The log holds colours as decimal text: 16711680 is 0xFF0000 for the row with the focus, 16777215
// is 0xFFFFFF for a row that lost it.
const std::string kRed = "16711680";
const std::string kWhite = "16777215";

// part is appended as it stands, so it has to bring its own leading dot: Opt(2, ".cBox") ends in
// opt2.cBox, and an empty part names the row clip itself.
std::string Opt(std::int32_t row, const std::string& part = "")
{
    return "root.menu_createCustom.gameModeInfos.panel2.opt" + std::to_string(row) + part;
}
std::string Color(std::int32_t row, const std::string& color)
{
    return "set " + Opt(row, ".mc_label.txt_label") + " textColor " + color;
}
Log Click(const std::string& button) { return {Event(button, "press"), Event(button, "release")}; }
std::string Exists(const std::string& path) { return "exists " + path; }
std::string Alpha(const std::string& path) { return "alpha " + path; }
std::string SwitchValue(std::int32_t row, const char* value)
{
    return "set " + Opt(row, ".myOnOffSwitch") + " value " + value;
}
// Must stay below kModes and kMaps: constants in one source file are initialised in the order they
// are defined, and this one copies their text.
const Log kReads = {"get " + kModes + " value", "get " + kMaps + " value"};
// Alpha is asked only once the panel is known to be visible. A faded panel therefore gives these
// two entries as well, and a hidden one gives only the first.
const Log kPanelShown = {Visible(kPanel), Alpha(kPanel)};

// Faded is visible with alpha 0. It separates the two questions the menu asks, since such a panel
// passes the visible check and still counts as not shown.
enum class Panel { Hidden, Faded, Shown };

// The menu: the three buttons resting at frame 23 (the back button's text
// is a text field, whose frame reads 0), the game-mode panel, the game-mode
// list on entry 1 and the map list on entry 2 of 3 (entries answered as
// their paths, none past the end), and rows 0 to 3 plus as many of rows 4
// and 5 as shown. Row 2 holds a stepper, row 5 only a switch.
struct Scene
{
    // movie is declared ahead of host, so it exists before its address is passed on and is
    // destroyed after host.
    Scene(Panel panel, std::int32_t shownRows) : host(&movie)
    {
        // Frame 23 counts as rest: the tick reads it and sends no stop. The back text at 0 does
        // not, so a tick that reads it goes on to stop the back button at 24.
        for (const std::string& button : {kSettings, kStart, kBack})
            movie.Add(button).frame = 23;
        movie.Add(kBackText).frame = 0;
        auto& modes = movie.Add(kPanel);
        modes.visible = panel != Panel::Hidden;
        modes.alpha = panel == Panel::Faded ? 0.0f : 1.0f;
        // With entry 1 selected a step asks for index 2, which exists among 4. The maps below
        // start on 2 of 3, so a step asks for index 3 and gets undefined.
        AddList(kModes, 1, 4);
        AddList(kMaps, 2, 3);
        for (std::int32_t row = 0; row < CustomGameCreation::kRows; ++row) {
            movie.Add(Opt(row)).visible = row < shownRows;
            movie.Add(Opt(row, ".mc_label.txt_label"));
            // Rows 2 and 5 are the ones the menu probes with exists entries before using them, so
            // one has a stepper and the other a switch to take both branches.
            if (row == 0 || row == 1 || row == 2) {
                movie.Add(Opt(row, ".cBox"));
                movie.Add(Opt(row, ".cBox.btn_inc"));
                movie.Add(Opt(row, ".cBox.btn_dec"));
            } else {
                movie.Add(Opt(row, ".myOnOffSwitch"));
            }
        }
        state.Init();
    }
    void AddList(const std::string& path, std::int32_t selected, std::int32_t length)
    {
        auto& list = movie.Add(path);
        list.members["value"] = Number(selected);
        // path and length are captured by value because the movie calls this after AddList has
        // returned, when the reference parameter may no longer refer to a live string.
        list.methods["getItemByDataIndex"] = [path, length](const vantle::ASValue* args, std::int32_t count) {
            vantle::ASValue item;
            if (count == 1 && args[0].toInt() < length)
                item.setString((path + ".item" + std::to_string(args[0].toInt())).c_str());
            return item;
        };
    }
    // A new CustomGameCreation serves each key, so whatever lasts from one key to the next has to
    // be held outside it, in state or in the movie.
    void Key(std::int32_t key) { CustomGameCreation(state, host).NavigateMenuCreateCustom(key); }

    RecordingMenuMovie movie;
    FakeKeyNavHost host;
    KeyNavigationState state;
};

struct Row
{
    const char* name;
    std::int32_t focus;
    Panel panel;
    std::int32_t shownRows;
    std::int32_t key;
    Log log; // after the two reads
    std::int32_t end;
};

// One row per (focus, panel, rows shown, key): every call reads both lists'
// selection first, then the operations in order and the focus it ends with.
TEST(CustomGameCreation, KeysMoveTheFocusAndWorkTheControls)
{
    const Panel H = Panel::Hidden, F = Panel::Faded, S = Panel::Shown;
    // Up from settings goes to back if the panel is shown. Otherwise rows are tried from 5
    // downwards: with four rows shown, 5 and 4 are asked, then row 3 is lit without being asked,
    // giving focus 3 + 2 = 5. Down from row 3 asks about row 4 only, and goes to settings when it
    // is hidden. On a tick, focus 3 with the panel shown turns all six rows white and jumps to
    // 123, while focus 2 stays without asking about the panel.
    const Row rows[] = {
        // Codes outside the table, the menu tick among them.
        {"menu tick", 5, S, 6, 666, {}, 5},
        {"unlisted code", 0, H, 6, 5, {}, 0},
        // Up.
        {"up from settings, panel shown", 0, S, 6, 19, Join({{Stop(kSettings, "24")}, kPanelShown, {Stop(kBack, "29")}}),
         123},
        {"up from settings, rows 4 and 5 hidden", 0, H, 4, 36,
         {Stop(kSettings, "24"), Visible(kPanel), Visible(Opt(5)), Visible(Opt(4)), Color(3, kRed)}, 5},
        {"up from settings, row 4 last", 0, F, 5, 19,
         Join({{Stop(kSettings, "24")}, kPanelShown, {Visible(Opt(5)), Visible(Opt(4)), Color(4, kRed)}}), 6},
        {"up from settings, panel faded", 0, F, 6, 19,
         Join({{Stop(kSettings, "24")}, kPanelShown, {Visible(Opt(5)), Color(5, kRed)}}), 7},
        {"up from start", 1, S, 6, 19, {Stop(kStart, "24"), Stop(kBack, "29")}, 123},
        {"up from row 0", 2, H, 6, 19, {Color(0, kWhite), Stop(kBack, "29")}, 123},
        {"up from row 5", 7, H, 6, 19, {Color(5, kWhite), Color(4, kRed)}, 6},
        {"up on back", 123, H, 6, 19, {}, 123},
        // Down.
        {"down from back, panel shown", 123, S, 6, 20,
         Join({{Stop(kBack, "24")}, kPanelShown, {Stop(kSettings, "29")}}), 0},
        {"down from back, panel faded", 123, F, 6, 38, Join({{Stop(kBack, "24")}, kPanelShown, {Color(0, kRed)}}), 2},
        {"down from row 2", 4, H, 6, 20, {Color(2, kWhite), Color(3, kRed)}, 5},
        {"down from row 3, row 4 hidden", 5, H, 4, 20, {Visible(Opt(4)), Color(3, kWhite), Stop(kSettings, "29")}, 0},
        {"down from row 4, row 5 shown", 6, H, 6, 20, {Visible(Opt(5)), Color(4, kWhite), Color(5, kRed)}, 7},
        {"down from row 5", 7, H, 6, 20, {Color(5, kWhite), Stop(kSettings, "29")}, 0},
        {"down on settings", 0, H, 6, 20, {}, 0},
        {"down on start", 1, H, 6, 20, {}, 1},
        // Right and left.
        {"right on settings", 0, H, 6, 22, {Stop(kSettings, "24"), Stop(kStart, "29")}, 1},
        {"right on start", 1, H, 6, 22, {}, 1},
        {"left on start", 1, H, 6, 21, {Stop(kStart, "24"), Stop(kSettings, "29")}, 0},
        {"left on settings", 0, H, 6, 39, {}, 0},
        {"left on back", 123, H, 6, 21, {}, 123},
        {"right on row 0", 2, H, 6, 22, Click(Opt(0, ".cBox.btn_inc")), 2},
        {"left on row 1", 3, H, 6, 21, Click(Opt(1, ".cBox.btn_dec")), 3},
        {"right on row 2's stepper", 4, H, 6, 37, Join({{Exists(Opt(2, ".cBox"))}, Click(Opt(2, ".cBox.btn_inc"))}), 4},
        {"left on row 5's switch", 7, H, 6, 21,
         {Exists(Opt(5, ".cBox")), Exists(Opt(5, ".myOnOffSwitch")), SwitchValue(5, "false")}, 7},
        {"right on row 3", 5, H, 6, 22, {SwitchValue(3, "true")}, 5},
        {"left on row 4", 6, H, 6, 21, {SwitchValue(4, "false")}, 6},
        // Confirm and back.
        {"confirm on settings", 0, H, 6, 23, {Event(kSettings, "tap")}, 0},
        {"confirm on start", 1, H, 6, 55, {Event(kStart, "tap")}, 1},
        {"confirm on back", 123, H, 6, 23, {Event(kBack, "release"), Stop(kBack, "24")}, 123},
        {"confirm on row 0's stepper", 2, H, 6, 23, {}, 2},
        {"confirm on row 2 without a switch", 4, H, 6, 23, {Exists(Opt(2, ".myOnOffSwitch"))}, 4},
        {"back from row 1", 3, H, 6, 87, {Event(kBack, "release"), Stop(kBack, "24")}, 3},
        // Previous steps the game-mode list, only while its panel is shown;
        // next always steps the map list, here past its last entry.
        {"previous, panel shown", 3, S, 6, 102,
         Join({kPanelShown,
               {"call " + kModes + " getItemByDataIndex 2", "set " + kModes + " value 2", Event(kModes + ".item2", "tap")}}),
         3},
        {"previous, panel hidden", 3, H, 6, 31, {Visible(kPanel)}, 3},
        {"previous, panel faded", 3, F, 6, 31, kPanelShown, 3},
        {"next past the last map", 0, H, 6, 103,
         {"call " + kMaps + " getItemByDataIndex 3", "set " + kMaps + " value 3", Event("undefined", "tap")}, 0},
        // The frame tick; the back button's text field always reads frame 0.
        {"tick on row 0, panel shown", 2, S, 6, 555, {Frame(kBackText), Stop(kBack, "24"), Frame(kSettings), Frame(kStart), Color(0, kRed)},
         2},
        {"tick on row 1, panel shown", 3, S, 6, 555,
         Join({kPanelShown,
               {Color(0, kWhite), Color(1, kWhite), Color(2, kWhite), Color(3, kWhite), Color(4, kWhite), Color(5, kWhite),
                Frame(kSettings), Frame(kStart), Stop(kBack, "29")}}),
         123},
        {"tick on row 1, panel hidden", 3, H, 6, 555,
         {Visible(kPanel), Frame(kBackText), Stop(kBack, "24"), Frame(kSettings), Frame(kStart), Color(1, kRed)}, 3},
        {"tick on settings", 0, S, 6, 555, {Frame(kBackText), Stop(kBack, "24"), Frame(kStart), Stop(kSettings, "29")}, 0},
        {"tick on an unknown focus, panel faded", 50, F, 6, 555,
         Join({kPanelShown, {Frame(kBackText), Stop(kBack, "24"), Frame(kSettings), Frame(kStart)}}), 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene(row.panel, row.shownRows);
        scene.state.m_createCustomFocus = row.focus;
        scene.Key(row.key);
        EXPECT_EQ(Join({kReads, row.log}), scene.movie.Take());
        EXPECT_EQ(row.end, scene.state.m_createCustomFocus);
    }
}

// Confirm toggles a switch by loose equality with true: only what equals
// true turns it off.
TEST(CustomGameCreation, ConfirmTogglesASwitchByLooseEquality)
{
    // Loose equality compares numbers when one side is a boolean, and true becomes 1. The text
    // "on" has no numeric value and 2 is not 1, so neither equals true and both switch on,
    // although a plain truth test would accept them.
    vantle::ASValue on, off, text;
    on.setBool(true);
    off.setBool(false);
    text.setString("on");
    const struct
    {
        const char* name;
        vantle::ASValue value;
        bool after;
    } cases[] = {
        {"true", on, false}, {"one", Number(1), false}, {"false", off, true},
        {"two", Number(2), true}, {"text", text, true}, {"undefined", vantle::ASValue(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(Panel::Hidden, 6);
        // Add on a path that is already in the movie gives back the existing clip, so this
        // replaces the value there and the same call below reads the result.
        scene.movie.Add(Opt(3, ".myOnOffSwitch")).members["value"] = c.value;
        scene.state.m_createCustomFocus = 5;
        scene.Key(23);
        const vantle::ASValue& after = scene.movie.Add(Opt(3, ".myOnOffSwitch")).members["value"];
        EXPECT_TRUE(after.isBool());
        EXPECT_EQ(c.after, after.toBool());
        EXPECT_EQ(5, scene.state.m_createCustomFocus);
    }
}

// A list's selection is the movie's: at the top of 32 bits the next index
// is not handed back, where a 32-bit step would ask for a negative entry.
TEST(CustomGameCreation, ASelectionAtTheTopOf32BitsStepsNowhere)
{
    // 2147483647 plus 1 no longer fits 32 bits, and 1e300 is far beyond them before any step.
    for (const double selected : {double(std::numeric_limits<std::int32_t>::max()), 1e300}) {
        SCOPED_TRACE(selected);
        Scene scene(Panel::Shown, 6);
        scene.movie.Add(kModes).members["value"] = Number(selected);
        scene.movie.Add(kMaps).members["value"] = Number(selected);
        scene.Key(102);
        scene.Key(103);
        // Key 102 reads the lists and checks the panel, key 103 only reads the lists. No call, set
        // or tap follows either, so both selections stay as they were.
        EXPECT_EQ(Join({kReads, kPanelShown, kReads}), scene.movie.Take());
    }
}

// Without a movie on top no key touches anything.
TEST(CustomGameCreation, NoMovieOnTopDoesNothing)
{
    Scene scene(Panel::Shown, 6);
    scene.host.top = nullptr;
    scene.state.m_createCustomFocus = 3;
    // With a movie this start would move: focus 3 with the panel shown goes to 123 on a tick, and
    // up or down would change rows. An unchanged 3 therefore rules out moves as well as drawing.
    for (const std::int32_t key : {19, 20, 22, 23, 102, 103, 555})
        scene.Key(key);
    EXPECT_TRUE(scene.movie.Take().empty());
    EXPECT_EQ(3, scene.state.m_createCustomFocus);
}

} // namespace custom_game_creation
} // namespace
