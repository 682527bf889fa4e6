/*
 * Checks what the multiplayer HUD sends to its movies in different game modes: score lines,
 * sabotage and bomb readings, indicator switches, and the target, icon and label of the objective
 * markers. Start builds a fresh level for a mode and wires the fixture's message state, name state
 * and two score bars into that level's Hud. A test then sets the synchroniser's state or the bars
 * and calls the Hud's update methods. Results are read back from the widget calls recorded on the
 * message clip and from the marker entries in names. The level is replaced at each Start while
 * names lasts the whole test, so a Hud reference or character from one Start must not be used
 * after the next.
 */
#include "menus/MenuMultiMessage.h"
#include "support/MenuTestMovie.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "characters/Character.h"
#include "contentkit/LanguageWriter.h"
#include "hud/Hud.h"
#include "menus/MenuDisplayName.h"
#include "resources/StringTable.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "support/CallLog.h"
#include "menus/MenuBase.h"
#include "support/LevelKitCharacters.h"
#include "support/LanguagePacks.h"
#include "support/LevelKitMatch.h"
#include "support/MenuTestMovie.h"
#include "support/MovieSession.h"
#include "vantle/render/RenderFX.h"

namespace {

using namespace gametest;

// A match level whose HUD has the multiplayer messages state (its clip's
// widget methods recorded) and the display-name state's five markers, with
// team 0's bar at 7 of 10 and team 1's at 3 of 10.
// The marker labels' texts: each label's string id as its text.
std::string LabelTexts()
{
    // Texts go in by the low 16 bits of their id: 131258 is 2 * 65536 + 186, so it lands at index
    // 186, and 131272 at index 200.
    std::vector<std::pair<std::int32_t, std::string>> texts;
    for (std::int32_t id = 131258; id <= 131272; ++id)
        texts.push_back({id & 0xFFFF, std::to_string(id)});
    // The two empty packs put "Hud" at position 2, counted from zero, which is the upper half of
    // the ids above. Its 256 entries leave room for the highest index, 200.
    const contentkit::Bytes bytes = contentkit::BuildLanguageFile(
        {gametest::SparseLanguagePack("P0", 1, {}), gametest::SparseLanguagePack("P1", 1, {}),
         gametest::SparseLanguagePack("Hud", 256, texts)});
    // The string is only a byte container here and may hold zero bytes, so it is built from the
    // range and not from a C string.
    return std::string(bytes.begin(), bytes.end());
}

// Holds the clips and recorders that outlast a level, plus the level itself. A test may call Start
// many times, once for each case of a table.
class HudModeWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the files or the language every label check would fail for the wrong reason, so
        // set-up stops here.
        ASSERT_TRUE(files.Loaded());
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        // The name state's marker clips, below its clip.
        std::vector<std::string> clips;
        // One clip for each marker, displayTarget0 upwards, so the count follows the constant if
        // it changes.
        for (std::int32_t i = 0; i < MenuDisplayName::kObjectiveMarkers; ++i)
            clips.push_back("ALLIESNAME.displayTarget" + std::to_string(i));
        // The movie must be among the session's files before fx loads it by that name.
        session.host.files["names.swf"] = gametest::BuildMenuTestMovie({{}, clips, {}});
        fx.load("names.swf", nullptr);
        // names is built without a clip, so the handle is bound here, before a Hud is given the
        // pointer to names.
        names.clip = fx.find("ALLIESNAME");
        ASSERT_TRUE(names.clip.isValid());
    }
    // Builds a level of the given mode, ready for an update call, with the recorders emptied. The
    // returned Hud belongs to the level and dies with it at the next Start or in TearDown.
    Hud& Start(std::int32_t mode)
    {
        // Drops the old level first. Assigning the new one directly would construct it while the
        // old one still existed.
        level.reset();
        level = std::make_unique<MatchLevel>(mode);
        Hud& hud = level->hud;
        hud.m_isMultiplayer = true;
        hud.SetPlayer(level->main);
        // The Hud gets plain pointers to fixture members, so the same two states serve each level
        // and keep what an earlier case left in them.
        hud.m_menuMultiMessage = &messages;
        hud.m_menuDisplayName = &names;
        hud.m_progressBar2 = std::make_unique<ProgressBar>();
        hud.m_progressBar3 = std::make_unique<ProgressBar>();
        // Bar 2 stands for team 0 and bar 3 for team 1. The tests rely on these figures: 7 of 10
        // reads as "7 70" and 3 of 10 as "3 30" in the team widgets.
        for (auto& [bar, value, text] : {std::tuple{hud.m_progressBar2.get(), 7, "Ann"},
                                         std::tuple{hud.m_progressBar3.get(), 3, "Bob"}}) {
            bar->SetTotal(10);
            bar->SetValue(value);
            // The name goes in as an argument of "%s", so a percent sign in it is not read as a
            // format.
            bar->SetText("%s", text);
        }
        // The objective markers need a mode other than 0; a test below sets 0 to see them stay
        // empty.
        level->gameplay.m_overlayMode = 1;
        for (GameObject* flag : level->sync.m_modeFlags)
            flag->m_flags |= GameObject::kFlagEnabled;
        // Drops the calls logged while the level was built, so that a test can expect an empty
        // log.
        CallLog::Clear();
        // The HUD movie's message state clip, whose widget methods record.
        hudMovie.HandTo(*MenuManager::GetInstance(), kHudMovie);
        hud.m_hudMovieIndex = kHudMovie;
        // EXPECT is used since a fatal ASSERT returns without a value, which a function returning
        // a reference does not allow. A widget method missing from this list is not recorded, so a
        // new widget needs its name added.
        EXPECT_TRUE(widgets.Install(hudMovie.fx.find(MenuMultiMessage::kStateName),
                                    {"deathMatchScores", "teamDeathMatchScores", "ctfScores", "conquestScores",
                                     "sabotageSetDevicePercent", "bombDefuseTimerHud", "flagIndicatorVisibility",
                                     "bombIndicatorVisibility", "vipIndicatorVisibility"}));
        widgets.Clear();
        return hud;
    }
    // The level goes first because its Hud points at names, messages and the movie. The movie's
    // entry is then taken out of the menu manager, which outlives the fixture's hudMovie.
    void TearDown() override
    {
        level.reset();
        names.clip = vantle::CharacterHandle();
        MenuManager::GetInstance()->m_movies.erase(kHudMovie);
    }

    // The arguments of each call of the widget method on the message
    // state's clip, in order, separated by spaces (texts quoted).
    std::vector<std::string> Calls(const std::string& method) const
    {
        // The bracket is part of the prefix, so a method whose name merely begins with this one
        // does not match.
        const std::string prefix = method + "(";
        std::vector<std::string> found;
        for (const std::string& call : widgets.Calls()) {
            // Searching backwards from position 0 can match only at the start of the call.
            if (call.rfind(prefix, 0) != 0)
                continue;
            // Cuts the prefix and the closing bracket: "ctfScores(7, 70, 3, 30)" leaves "7, 70, 3,
            // 30", which the loop below turns into "7 70 3 30". The loop reaches inside quoted
            // texts too, so a name with a comma and a space would change as well.
            std::string arguments = call.substr(prefix.size(), call.size() - prefix.size() - 1);
            for (std::size_t at; (at = arguments.find(", ")) != std::string::npos;)
                arguments.replace(at, 2, " ");
            found.push_back(arguments);
        }
        return found;
    }
    // The newest call's arguments, or "(none)" if there was no call. That text equals none of the
    // expected values, so a missing call fails a check for "false" too.
    std::string Last(const std::string& method) const
    {
        const std::vector<std::string> calls = Calls(method);
        return calls.empty() ? "(none)" : calls.back();
    }
    // Splits at white space, so it suits widgets with numbers only; a quoted name with a space
    // would become two words.
    static std::vector<std::string> Words(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }
    // A sabotage device: a character with health of the maximum given.
    GameObject* Device(const std::string& name, float health, std::int32_t maximum)
    {
        // The device goes into the current level's world, so Start must have run before this.
        Character* device = AddToLevel(level->world, MakeCharacter(name, 0, 0, GameObject::kTypeCharacter, nullptr,
                                                                   &level->world));
        device->m_flags |= GameObject::kFlagEnabled;
        // Health and maximum are set independently, which lets a test ask for 150 of 100 or for a
        // maximum of 0.
        device->health = health;
        device->SetMaxHealthBase(maximum);
        return device;
    }
    // The markers' switches as digits, marker 0 first: "10010" means markers 0 and 3 are shown.
    std::string Shown() const
    {
        std::string shown;
        for (std::int32_t i = 0; i < MenuDisplayName::kObjectiveMarkers; ++i)
            shown += names.GetMarker(i).m_shown ? '1' : '0';
        return shown;
    }

    // Declared before strings, which loads its language from these files in SetUp.
    gametest::MenuTestFiles files{{}, {{"text_en_lang", LabelTexts()}}};
    StringTable strings;
    vantle_test::MovieSession session;
    vantle::RenderFX fx;
    MenuMultiMessage messages;
    MenuDisplayName names{nullptr};
    std::unique_ptr<MatchLevel> level;
    // The menu manager's key for the HUD movie: Start registers the movie under it and TearDown
    // erases it.
    static constexpr std::int32_t kHudMovie = 14212;
    // The movie has the message state's clip, where the recorder is installed, and the text field
    // of the score line.
    gametest::HeldMenuMovie hudMovie{gametest::MenuTestMovieSpec{{}, {MenuMultiMessage::kStateName}, {Hud::kScoreTextPath}}};
    gametest::ClipCallRecorder widgets;
};

TEST_F(HudModeWidgetsTest, EachModeWritesItsScoreWidgetFromTheOwnTeamsBarFirst)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t playerTeam;
        const char* method;
        const char* arguments;
    };
    // With a player of team 1 the pairs swap: bar 3 gives "3 30" first, then bar 2 gives "7 70".
    // Mode 0 sends names and values without percentages. Modes 4 and 9 add three zone states and
    // three zone timers.
    for (const Case& c : {Case{0, 0, "deathMatchScores", "\"Ann\" 7 \"Bob\" 3"},
                          Case{1, 0, "teamDeathMatchScores", "7 70 3 30"},
                          Case{1, 1, "teamDeathMatchScores", "3 30 7 70"},
                          Case{8, 0, "teamDeathMatchScores", "7 70 3 30"},
                          Case{7, 1, "teamDeathMatchScores", "3 30 7 70"},
                          Case{2, 0, "ctfScores", "7 70 3 30"}, Case{3, 1, "ctfScores", "3 30 7 70"},
                          Case{4, 0, "conquestScores", "7 70 3 30 1 1 1 0 0 0"},
                          Case{9, 1, "conquestScores", "3 30 7 70 1 1 1 0 0 0"}}) {
        SCOPED_TRACE(c.mode);
        Hud& hud = Start(c.mode);
        // Replaces the player set by Start, since the order of the teams depends on whose HUD it
        // is.
        hud.SetPlayer(level->players[c.playerTeam][0]);
        hud.UpdateGameModeScores();
        // Compares the whole list, so a second write of the widget would fail as well.
        EXPECT_EQ(Calls(c.method), std::vector<std::string>{c.arguments});
    }
    // The free-for-all bars as the synchroniser writes them: the leader
    // first, the local player (Ann) second or, when she leads, the
    // runner-up second. Level kills keep the lower slot on bar 0, and the
    // result's order shows first whoever of the two has fewer deaths.
    struct Ranked
    {
        std::int32_t annKills, annDeaths, bobKills, bobDeaths;
        const char* arguments;
    };
    // The first two cases tie at 2 kills: Ann's 3 deaths against Bob's 1 put Bob first, and 1
    // against 3 put Ann first. In the last two the kills differ and the higher count leads.
    for (const Ranked& c : {Ranked{2, 3, 2, 1, "\"Bob\" 2 \"Ann\" 2"}, Ranked{2, 1, 2, 3, "\"Ann\" 2 \"Bob\" 2"},
                            Ranked{1, 0, 2, 0, "\"Bob\" 2 \"Ann\" 1"}, Ranked{3, 0, 2, 5, "\"Ann\" 3 \"Bob\" 2"}}) {
        SCOPED_TRACE(c.arguments);
        Start(0);
        WorldSynchronizer& sync = level->sync;
        // Fills slots 0 and 3, so the two players are not neighbours in the slot table.
        for (const auto& [slot, name, kills, deaths] :
             {std::tuple{0, "Ann", c.annKills, c.annDeaths}, std::tuple{3, "Bob", c.bobKills, c.bobDeaths}}) {
            sync.m_playerSlots[slot].info.SetName(name);
            sync.m_matchState.players[slot].SetKills(kills);
            sync.m_matchState.players[slot].SetDeaths(deaths);
        }
        // Raised once names, kills and deaths are in place, so the refresh that follows works on
        // this case's figures.
        sync.m_matchResultDirty = true;
        sync.UpdateScoreDisplay();
        // Only the final write counts here; the refresh may write the widget more than once.
        EXPECT_EQ(Last("deathMatchScores"), c.arguments);
    }
    // Modes 10 to 15 have no widget.
    for (std::int32_t mode = 10; mode <= 15; ++mode) {
        Start(mode).UpdateGameModeScores();
        EXPECT_TRUE(CallLog::Calls().empty()) << mode;
    }
}

// The score line is HTML text with the movies' typography: a player's name
// in it (from another device) shows as typed and never becomes markup. The
// score's panel shows with it.
TEST_F(HudModeWidgetsTest, TheScoreLineShowsPlayerNamesAsTyped)
{
    Hud& hud = Start(0);
    // The name holds both a tag and a finished entity. Each special character must be escaped, so
    // "&amp;" becomes "&amp;amp;" and is displayed as it was typed.
    hud.m_progressBar3->SetText("%s", "<b>Bob&amp;");
    // Its panel rests transparent until a match writes the score.
    vantle::CharacterHandle panel = hudMovie.fx.find(Hud::kScorePanelPath);
    ASSERT_TRUE(panel.isValid());
    // Starting from 0 proves that the 1 read afterwards comes from the score update.
    panel.setAlpha(0.0f);
    hud.UpdateGameModeScores();
    EXPECT_FLOAT_EQ(panel.getAlpha(), 1.0f);
    // The bytes C2 A0 are a no-break space in UTF-8. The hyphen after them also ends the hex
    // escape, which would otherwise take in a following hex digit.
    EXPECT_STREQ(hudMovie.fx.find(Hud::kScoreTextPath).getHtmlText().c_str(),
                 "Ann 7 \xC2\xA0-  &lt;b&gt;Bob&amp;amp; 3");
}

TEST_F(HudModeWidgetsTest, SabotageDevicesReportDestroyedActiveWaitingAndMissing)
{
    struct Case
    {
        float activeHealth;
        std::int32_t activeMaximum;
        const char* active;
    };
    // The active device's reading stays between 1 and 100: 0.4 of 100 is raised to 1 so that it
    // does not look destroyed, 150 of 100 is cut to 100, and a maximum of 0 gives 1.
    for (const Case& c : {Case{40.0f, 100, "1 40"}, Case{0.4f, 100, "1 1"}, Case{150.0f, 100, "1 100"},
                          Case{30.0f, 0, "1 1"}}) {
        SCOPED_TRACE(c.active);
        Hud& hud = Start(5);
        // D0 is down, so D1, the first with health left, is the active one and D2 waits behind it.
        // No fourth device exists, and the widget is told -1 for index 3.
        level->sync.m_sabotageDevices = {Device("D0", 0.0f, 100), Device("D1", c.activeHealth, c.activeMaximum),
                                         Device("D2", 100.0f, 100)};
        hud.UpdateGameModeScores();
        EXPECT_EQ(Calls("sabotageSetDevicePercent"), (std::vector<std::string>{"0 0", c.active, "2 100", "3 -1"}));
    }
    // Once every device is down none is active: nothing to show.
    Hud& hud = Start(5);
    // The same destroyed device read 0 above while another was active; with none active it reads
    // -1 like the missing ones.
    level->sync.m_sabotageDevices = {Device("D0", 0.0f, 100)};
    hud.UpdateGameModeScores();
    EXPECT_EQ(Calls("sabotageSetDevicePercent"), (std::vector<std::string>{"0 -1", "1 -1", "2 -1", "3 -1"}));
}

TEST_F(HudModeWidgetsTest, TheBombBarShowsOnlyWhileItRunsInAMatchNotOver)
{
    // Three updates give three calls: before the bar starts, while it runs, and after the match is
    // decided with the bar never stopped.
    Hud& hud = Start(6);
    hud.UpdateGameModeScores();
    hud.m_progressBar2->Start(10, 7, false);
    hud.UpdateGameModeScores();
    level->sync.m_matchState.state = MatchState::kDecided;
    hud.UpdateGameModeScores();
    // The running value is taken from the bar itself and cut to a whole number, so the test does
    // not depend on how the bar works out its percentage.
    EXPECT_EQ(Calls("bombDefuseTimerHud"),
              (std::vector<std::string>{"-1", std::to_string(static_cast<int>(hud.m_progressBar2->GetPercent())),
                                        "-1"}));
}

TEST_F(HudModeWidgetsTest, ZoneStatesFeedTheConquestWidgetAndTheZoneMarkers)
{
    struct Case
    {
        // The owning team, or -1 for a neutral zone.
        std::int32_t owner;
        bool team0Inside, team1Inside;
        std::int32_t state;
        // The marker's icon offset from the mode's base, and its label for
        // a player of team 0.
        std::int32_t iconOffset;
        std::int32_t label;
    };
    // On the widget an enemy inside an owned zone gives 4 or 5 by owner, and an owned zone with
    // only its own team inside gives 2 or 3. A neutral zone gives 6 or 7 by the team inside, and 1
    // when empty.
    for (const Case& c : {Case{0, false, true, 4, 3, 131272}, Case{1, true, false, 5, 4, 131272},
                          Case{0, true, false, 2, 0, 131271}, Case{1, false, true, 3, 1, 131270},
                          Case{-1, true, false, 6, 2, 131270}, Case{-1, false, true, 7, 2, 131270},
                          Case{-1, false, false, 1, 2, 131270},
                          // Players of both teams in a neutral zone: neutral on
                          // the widget, contested without owner on the marker.
                          Case{-1, true, true, 1, 5, 131272}}) {
        SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.team0Inside) + std::to_string(c.team1Inside));
        for (std::int32_t mode : {4, 9}) {
            Hud& hud = Start(mode);
            // A zone other than 0 makes the zone's share of the icon number and of the word
            // positions count.
            const std::int32_t zone = 1;
            level->sync.SetZoneOwnerTeam(zone, c.owner);
            level->sync.SetZoneTimer(zone, 450.0f);
            if (c.team0Inside)
                level->sync.AddZoneMember(zone, level->players[0][1]);
            if (c.team1Inside)
                level->sync.AddZoneMember(zone, level->players[1][1]);
            hud.UpdateGameModeScores();
            // Words 0 to 3 are the scores, 4 to 6 the zone states and 7 to 9 the timers. The size
            // is asserted first because the indexing below would otherwise run past the end.
            const std::vector<std::string> words = Words(Last("conquestScores"));
            ASSERT_EQ(words.size(), 10u);
            EXPECT_EQ(words[4 + zone], std::to_string(c.state));
            EXPECT_EQ(words[7 + zone], "450");
            hud.UpdateObjectiveIndicators();
            const MenuDisplayName::MarkerEntry& marker = names.GetMarker(zone);
            EXPECT_EQ(marker.m_target, level->zones[zone]);
            // Each zone has six icons. For zone 1 and offset 3 the icon is 8 + 3 + 6 = 17 in mode
            // 4 and 26 + 3 + 6 = 35 in mode 9; three zones from 8 fill up to 25, just below mode
            // 9's base.
            EXPECT_EQ(marker.m_kind, (mode == 4 ? 8 : 26) + c.iconOffset + 6 * zone);
            EXPECT_EQ(marker.m_text, std::to_string(c.label));
            EXPECT_TRUE(marker.m_shown);
        }
    }
}

TEST_F(HudModeWidgetsTest, FlagIndicatorsFollowTheHoldersOfModesTwoAndThree)
{
    struct Case
    {
        std::int32_t mode;
        const char* setup;
        const char* shown;
        bool indicator;
    };
    // The setup text is a set of keywords that the steps below search for, so "disabled player"
    // triggers both the disabling and the player's hold. The indicator is true only in the cases
    // where the player holds the flag.
    for (const Case& c : {Case{3, "free", "10000", false}, Case{3, "player", "00000", true},
                          Case{3, "mate", "10000", false}, Case{3, "enemy", "00000", false},
                          Case{3, "disabled player", "00000", true}, Case{3, "disabled", "00000", false},
                          Case{2, "free", "11000", false}, Case{2, "player", "10000", true},
                          Case{2, "player and enemy", "10010", true}, Case{2, "enemy", "11000", false},
                          Case{2, "enemy counted", "01000", false}, Case{2, "disabled", "01000", false}}) {
        const std::string setup = c.setup;
        SCOPED_TRACE(std::to_string(c.mode) + " " + setup);
        Hud& hud = Start(c.mode);
        WorldSynchronizer& sync = level->sync;
        Character* player = level->main;
        Character* mate = level->players[0][1];
        Character* enemy = level->players[1][0];
        // In mode 3 the neutral flag, in mode 2 the enemy flag (team 1) for
        // the player and the own flag (team 0) for the enemy.
        const std::int32_t flag = c.mode == 3 ? -1 : 1;
        // Searches for the word, so "player and enemy" and "disabled player" match too; "mate"
        // below is compared whole.
        if (setup.find("player") != std::string::npos)
            sync.SetFlagHolder(flag, player);
        if (setup == "mate")
            sync.SetFlagHolder(flag, mate);
        if (c.mode == 3 && setup == "enemy")
            sync.SetFlagHolder(flag, enemy);
        if (c.mode == 2 && setup.find("enemy") != std::string::npos)
            sync.SetFlagHolder(0, enemy);
        // Differs from "enemy" by this counter alone, and marker 0 goes dark: "11000" becomes
        // "01000".
        if (setup == "enemy counted")
            level->world.m_modeCounters[0] = 30000;
        // Clears only the enabled bit, and only on the neutral flag or on team 0's flag; Start has
        // enabled them all in the new level.
        if (setup.find("disabled") != std::string::npos)
            sync.GetFlag(c.mode == 3 ? -1 : 0)->m_flags &= ~GameObject::kFlagEnabled;
        // Every marker holds an object and is switched off: the indicators
        // switch on the ones they show.
        for (std::int32_t i = 0; i < MenuDisplayName::kObjectiveMarkers; ++i)
            names.SetTarget(i, level->main, 0, "", false);
        hud.UpdateFlagIndicators();
        // names is shared by all the cases, so the loop above also wipes what the previous case
        // switched on. A 1 here was set by this update.
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Last("flagIndicatorVisibility"), c.indicator ? "true" : "false");
    }
    // Other modes only switch the indicator off, and a campaign HUD does
    // nothing.
    Hud& hud = Start(1);
    hud.UpdateFlagIndicators();
    EXPECT_EQ(Last("flagIndicatorVisibility"), "false");
    hud.m_isMultiplayer = false;
    // Both records are emptied, since the update in mode 1 has already written the indicator.
    CallLog::Clear();
    widgets.Clear();
    hud.UpdateFlagIndicators();
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_TRUE(Calls("flagIndicatorVisibility").empty());
}

TEST_F(HudModeWidgetsTest, ObjectiveMarkersLabelEachModesObjectives)
{
    struct Marker
    {
        // The marker's index in names, its expected kind and its expected label id.
        std::int32_t slot, icon, label;
    };
    struct Case
    {
        std::int32_t mode;
        const char* setup;
        std::int32_t playerTeam;
        std::vector<Marker> markers;
        bool bombIndicator;
    };
    // In mode 2 the slot and icon follow the flag's team while the label follows the viewer: with
    // both flags free, a team 1 player sees the same icons with the two labels exchanged. When
    // both flags are held, slot 3 is used as well. In mode 6 the markers are alike for player and
    // mate as carrier, and only the bomb indicator differs.
    const std::vector<Case> cases = {
        {6, "carried", 0, {{0, 0, 131261}, {4, 0, 131261}}, true},
        {6, "carried by mate", 0, {{0, 0, 131261}}, false},
        {6, "planted", 0, {{0, 1, 131258}}, false},
        {6, "planted", 1, {{0, 1, 131259}}, false},
        {6, "free", 0, {{0, 1, 131259}}, false},
        {6, "free", 1, {{0, 1, 131260}}, false},
        {5, "device", 0, {{0, 6, 131268}}, false},
        {5, "device", 1, {{0, 7, 131269}}, false},
        {3, "free", 0, {{0, 4, 131262}}, false},
        {3, "mate", 0, {{0, 4, 131263}}, false},
        {3, "enemy", 0, {{0, 4, 131262}}, false},
        {2, "free", 0, {{0, 2, 131263}, {1, 3, 131262}}, false},
        {2, "free", 1, {{0, 2, 131262}, {1, 3, 131263}}, false},
        {2, "player holds", 0, {{0, 2, 131265}, {1, 3, 131263}}, false},
        {2, "mate holds", 0, {{0, 2, 131263}, {1, 3, 131266}}, false},
        {2, "own flag taken", 0, {{0, 2, 131267}, {1, 3, 131262}}, false},
        {2, "own flag dropped", 0, {{0, 2, 131267}, {1, 3, 131262}}, false},
        {2, "both held", 0, {{0, 2, 131267}, {1, 3, 131263}, {3, 2, 131264}}, false},
    };
    for (const Case& c : cases) {
        const std::string setup = c.setup;
        SCOPED_TRACE(std::to_string(c.mode) + " " + setup + " team " + std::to_string(c.playerTeam));
        Hud& hud = Start(c.mode);
        WorldSynchronizer& sync = level->sync;
        Character* player = level->players[c.playerTeam][0];
        // The viewer may be a character of team 1, so it is marked as the player here before the
        // Hud gets it.
        player->characterFlags |= Character::kCharacterPlayer;
        hud.SetPlayer(player);
        Character* mate = level->players[c.playerTeam][1];
        Character* enemy = level->players[1 - c.playerTeam][0];
        std::vector<GameObject*> sites;
        for (std::int32_t i = 0; i < 6; ++i)
            sites.push_back(level->Add("S" + std::to_string(i), 888));
        // The sites are set in each mode; only the "planted" and "own flag dropped" cases use one
        // as a holder.
        sync.m_bombZones = sites;
        if (setup == "carried")
            sync.SetBombOwner(player);
        if (setup == "carried by mate")
            sync.SetBombOwner(mate);
        if (setup == "planted")
            sync.SetBombOwner(sites[1]);
        if (setup == "device")
            sync.m_sabotageDevices = {Device("D0", 50.0f, 100)};
        // Flag 1 is the enemy's only for a viewer of team 0, which holds for each mode 2 case that
        // sets a holder. A team 1 case would need flag 0 here and flag 1 for its own.
        const std::int32_t neutralOrEnemy = c.mode == 3 ? -1 : 1;
        if (setup == "mate" || setup == "mate holds")
            sync.SetFlagHolder(neutralOrEnemy, mate);
        if (setup == "enemy")
            sync.SetFlagHolder(neutralOrEnemy, enemy);
        if (setup == "player holds" || setup == "both held")
            sync.SetFlagHolder(1, player);
        if (setup == "own flag taken" || setup == "both held")
            sync.SetFlagHolder(0, enemy);
        // The holder is a place and not a character, and the label is the same as for a taken
        // flag.
        if (setup == "own flag dropped")
            sync.SetFlagHolder(0, sites[0]);
        hud.UpdateObjectiveIndicators();
        // Only the listed slots are checked, so a case says nothing about markers it leaves out.
        for (const Marker& m : c.markers) {
            SCOPED_TRACE(m.slot);
            EXPECT_EQ(names.GetMarker(m.slot).m_kind, m.icon);
            EXPECT_EQ(names.GetMarker(m.slot).m_text, std::to_string(m.label));
        }
        // The indicator must be written in modes without a bomb too, since "(none)" would fail the
        // check.
        EXPECT_EQ(Last("bombIndicatorVisibility"), c.bombIndicator ? "true" : "false");
    }
}

TEST_F(HudModeWidgetsTest, ObjectiveMarkersWaitForTheOverlayAndMarkOnlyFiveBombSites)
{
    Hud& hud = Start(6);
    std::vector<GameObject*> sites;
    // Seven sites for five markers: the last two must be left without one.
    for (std::int32_t i = 0; i < 7; ++i)
        sites.push_back(level->Add("S" + std::to_string(i), 888));
    level->sync.m_bombZones = sites;
    level->sync.SetBombOwner(level->main);
    // The player carries the bomb, yet with the overlay off no marker gets a target and the
    // indicator is written as "false".
    level->gameplay.m_overlayMode = 0;
    hud.UpdateObjectiveIndicators();
    EXPECT_EQ(names.GetMarker(0).m_target, nullptr);
    EXPECT_EQ(Last("bombIndicatorVisibility"), "false");

    level->gameplay.m_overlayMode = 2;
    hud.UpdateObjectiveIndicators();
    // The markers take the sites in list order, so marker 4 has the fifth site.
    for (std::int32_t i = 0; i < MenuDisplayName::kObjectiveMarkers; ++i)
        EXPECT_EQ(names.GetMarker(i).m_target, sites[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(Shown(), "11111");
    EXPECT_EQ(Last("bombIndicatorVisibility"), "true");
}

TEST_F(HudModeWidgetsTest, TheVipIndicatorShowsInAMatchAndTheWorldsCallsReachTheWidgets)
{
    Hud& hud = Start(7);
    // Both entry points end in the same widget method, so the list shows one call from each, in
    // order.
    hud.SetVIPMarker(true);
    hud.UpdateVipIndicators(false);
    EXPECT_EQ(Calls("vipIndicatorVisibility"), (std::vector<std::string>{"true", "false"}));
    // The world's flag and objective refreshes land on the indicators.
    hud.UpdateFlagMarkers();
    hud.UpdateObjectiveMarkers();
    // Start emptied the recorder, so a size of 1 means each refresh reached its widget exactly
    // once.
    EXPECT_EQ(Calls("flagIndicatorVisibility").size(), 1u);
    EXPECT_EQ(Calls("bombIndicatorVisibility").size(), 1u);
    hud.m_isMultiplayer = false;
    CallLog::Clear();
    // Without this the two calls from above would still be found and the check for none would
    // fail.
    widgets.Clear();
    hud.UpdateVipIndicators(true);
    EXPECT_TRUE(Calls("vipIndicatorVisibility").empty());
}

} // namespace
