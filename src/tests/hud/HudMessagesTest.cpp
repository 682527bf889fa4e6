// The HUD's multiplayer messages, hints, purchase refusals, target names,
// the hit marker and the damage overlays' clearing.

#include "menus/MenuDisplayName.h"
#include <gtest/gtest.h>

#include "support/LanguagePacks.h"
#include "support/StoreFixtures.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HudCombatFixture.h"
#include "hud/HudInputSupport.h"
#include "resources/StringTable.h"
#include "menus/MenuHUD.h"
#include "menus/MenuBase.h"
#include "support/PostedMessages.h"
#include "support/HudStatesMovie.h"
#include "profile/PlayerProfileBase.h"
#include "support/ConsoleCapture.h"
#include "support/ProgressionTables.h"
#include "support/SyncRole.h"
#include "multiplayer/SyncContext.h"
#include "shell/ProgressBar.h"
#include "records/ObjectivePure.h"
#include "records/RecordReader.h"
#include "support/LevelKitObjectives.h"
#include "support/LevelKitWeapons.h"
#include "support/OnlineProfileScope.h"
#include "profile/WallClock.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/Weapon.h"

namespace hudmessagestest {

using gametest::HudCombatFixture;
using gametest::HudControlSpec;
using gametest::Named;

class HudMessages : public HudCombatFixture
{
protected:
    void SetUp() override
    {
        HudCombatFixture::SetUp();
        level.gameplay.m_synchronizer = &level.synchronizer;
        hud.m_menuMultiMessage = &messages;
        hints = std::make_unique<gametest::HudStatesMovie>(*MenuManager::GetInstance(), 5, false);
        hud.m_menuHud = hints->hud;
    }
    void TearDown() override
    {
        hud.m_menuMultiMessage = nullptr;
        hud.m_menuHud = nullptr;
        hints.reset();
        level.gameplay.m_synchronizer = nullptr;
        HudCombatFixture::TearDown();
    }
    // A character the synchroniser knows by name and player slot.
    Character* MatchPlayer(const char* name, std::int32_t slot)
    {
        Character* character = level.AddCharacter(name, 2, {0.0f, 0.0f, 0.0f});
        level.synchronizer.m_playerSlots[slot].player = character;
        level.synchronizer.m_playerSlots[slot].info.SetName(name);
        if (level.synchronizer.m_playerSlotCount <= static_cast<std::uint32_t>(slot))
            level.synchronizer.m_playerSlotCount = static_cast<std::uint32_t>(slot) + 1;
        return character;
    }
    // The English string table with the packs given (string id: pack << 16
    // | entry), from the resources served now, or, with mount false, from
    // those a layout load has just served.
    void ServeStrings(const std::vector<contentkit::LanguagePack>& packs)
    {
        ServeNamed(90, "text_en_lang", gametest::BuildLanguageFile(packs));
    }
    void LoadStrings(bool mount = true)
    {
        if (mount)
            Mount();
        strings = std::make_unique<StringTable>();
        ASSERT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
    }
    // A pack of count entries, all empty but the texts given by entry.
    static contentkit::LanguagePack Pack(const char* name, std::int32_t count,
                                         const std::vector<std::pair<std::int32_t, std::string>>& texts)
    {
        return gametest::SparseLanguagePack(name, count, texts);
    }
    // The one message queued; null unless exactly one is.
    std::vector<gametest::PostedMessage> Posted() const { return gametest::Posted(messages); }
    std::unique_ptr<gametest::PostedMessage> Only() const
    {
        const std::vector<gametest::PostedMessage> posted = Posted();
        return posted.size() == 1 ? std::make_unique<gametest::PostedMessage>(posted[0]) : nullptr;
    }

    MenuMultiMessage messages;
    // The real hint state on a movie of its own.
    std::unique_ptr<gametest::HudStatesMovie> hints;
    std::unique_ptr<StringTable> strings;
};

// Each builder makes its message class with its string id, kind, icon and
// sound, and queues it on its channel; in single player (no message state)
// the same calls add nothing and leave nothing behind.
TEST_F(HudMessages, BuildersQueueTheirMessageOnTheirChannel)
{
    gametest::ProgressionTables tables;
    std::vector<contentkit::ActionSource> actions(10);
    actions[8].hudValue = 61;
    actions[9].hudValue = 62;
    actions[3].hudValue = 63;
    tables.SetActions(actions);
    struct Case
    {
        const char* what;
        std::function<void(Hud&)> call;
        const char* className;
        std::int32_t stringId, kind, icon, sound, channel;
        // Handed over at once: shown, not waiting.
        bool atFront;
    };
    const Case cases[] = {
        {"string", [](Hud& h) { h.ShowStringMessage(77); }, "InGameMessageStringGeneric", 77, 0, -1, -1, 2, false},
        {"with arg", [](Hud& h) { h.ShowStringMessageWithArg(78, 5); }, "InGameMessageStringGeneric", 78, 2, -1, -1,
         2, false},
        {"plain", [](Hud& h) { h.ShowStringMessagePlain(79); }, "InGameMessageStringGeneric", 79, -1, -1, -1, 2, false},
        {"sync", [](Hud& h) { h.ShowSyncNotice(); }, "InGameMessageStringGeneric", 132399, 0, 34, -1, 2, false},
        {"sync alt", [](Hud& h) { h.ShowSyncNoticeAlt(); }, "InGameMessageStringGeneric", 16, 0, 34, -1, 2, false},
        {"rank", [](Hud& h) { h.ShowRankMessage(12, 7); }, "InGameMessageStringGeneric", 131813, 3, 7, -1, 2, false},
        {"challenge", [](Hud& h) { h.ShowChallengeCompleted(1, 2, 3, 4); }, "InGameMessageChallengeCompleted", 131834,
         1, 4, -1, 2, false},
        {"xp kind 8", [](Hud& h) { h.ShowXpMessage(50, 2, 8, 0); }, "InGameMessageXP", 50, 0, 61, 7498, 2, false},
        {"xp kind 9 at front", [](Hud& h) { h.ShowXpMessage(50, 2, 9, 0); }, "InGameMessageXP", 50, 0, 62, 8627, 2,
         true},
        {"xp other", [](Hud& h) { h.ShowXpMessage(50, 2, 3, 0); }, "InGameMessageXP", 50, 0, 63, 8627, 2, false},
        {"killstreak", [](Hud& h) { h.ShowKillstreakMessage(400, 9, 55); }, "InGameMessagePlayerGeneric", 400, 2, 9,
         -1, 2, false},
        {"player at front", [](Hud& h) { h.ShowPlayerMessage(nullptr, 81, 0, true, 901); },
         "InGameMessagePlayerGeneric", 81, -1, -1, -1, 1, false},
        {"player", [](Hud& h) { h.ShowPlayerMessage(nullptr, 82, 0, false, -1); }, "InGameMessagePlayerGeneric", 82,
         -1, -1, -1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        c.call(hud);
        if (c.atFront) {
            EXPECT_TRUE(Posted().empty());
            EXPECT_EQ(1, messages.GetShownCount(c.channel));
            continue;
        }
        const std::unique_ptr<gametest::PostedMessage> m = Only();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, c.className);
        EXPECT_EQ(m->formatId, c.stringId);
        EXPECT_EQ(m->kind, c.kind);
        EXPECT_EQ(m->icon, c.icon);
        EXPECT_EQ(m->sound, c.sound);
        EXPECT_EQ(m->queue, c.channel);
    }
    // The sounds and music each carries for its showing.
    messages.Clear();
    hud.ShowRankMessage(12, 7);
    hud.ShowKillstreakMessage(400, 9, 55);
    hud.ShowChallengeCompleted(1, 2, 3, 4);
    hud.ShowPlayerMessage(nullptr, 81, 0, false, 901);
    const std::vector<gametest::PostedMessage> carried = Posted();
    ASSERT_EQ(4u, carried.size());
    EXPECT_EQ(8622, carried[0].music);
    EXPECT_EQ(8626, carried[1].music);
    EXPECT_EQ(55, carried[1].groupSound);
    EXPECT_EQ(8625, carried[2].music);
    EXPECT_EQ(901, carried[3].groupSound);
    // Single player: the builders destroy their message (the leak check
    // watches) and reach no state.
    hud.m_menuMultiMessage = nullptr;
    messages.Clear();
    for (const Case& c : cases)
        c.call(hud);
    EXPECT_TRUE(Posted().empty());
}

// What the synchroniser asks the running game's HUD to say: the tie at the
// time limit of a free-for-all match and of a team match are the HUD's
// notices ("the next kill wins"), any other text a message of the match;
// without a HUD, nothing. (Before, the game's context dropped them all, so
// a match tied at 0:00 went on with no word.)
TEST_F(HudMessages, TheSynchronisersNoticesReachTheMatchsQueue)
{
    SyncContext context;
    level.gameplay.m_hud = nullptr;
    context.ShowHudMessage(SyncContext::kTieNoticeText);
    EXPECT_TRUE(Posted().empty());
    level.gameplay.m_hud = &hud;
    const struct
    {
        std::int32_t text;
        std::int32_t icon;
    } cases[] = {{SyncContext::kTieNoticeText, 34}, {SyncContext::kTeamTieNoticeText, 34}, {131163, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.Clear();
        context.ShowHudMessage(c.text);
        const std::unique_ptr<gametest::PostedMessage> m = Only();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, "InGameMessageStringGeneric");
        EXPECT_EQ(m->formatId, c.text);
        EXPECT_EQ(m->icon, c.icon);
        EXPECT_EQ(m->queue, 2);
    }
    level.gameplay.m_hud = nullptr;
}

// A player who joins or leaves a match: the synchroniser's notice names the
// player in the notice colour that its colour text gives (before, the game's
// context dropped these notices, so nobody saw a player come or go).
TEST_F(HudMessages, TheSynchronisersJoinAndLeaveNoticesNameThePlayerInItsColour)
{
    // Strings 132265 (joined) and 132269 (the notice colour): pack 2,
    // entries 1193 and 1197.
    ServeStrings({Pack("A", 0, {}), Pack("B", 0, {}),
                  Pack("Match", 1198, {{1193, "%s joined the match"}, {1197, "#FFD24A"}})});
    LoadStrings();
    Character* other = MatchPlayer("Rook", 1);
    SyncContext context;
    level.gameplay.m_hud = nullptr;
    context.ShowPlayerMessage(132265, 132269, other);
    EXPECT_TRUE(Posted().empty()) << "no HUD, no notice";
    level.gameplay.m_hud = &hud;
    context.ShowPlayerMessage(132265, 132269, other);
    const std::unique_ptr<gametest::PostedMessage> m = Only();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, "InGameMessagePlayerGeneric");
    EXPECT_EQ(m->lines[0], "<font color='#FFD24A'>Rook</font> joined the match");
    EXPECT_EQ(m->queue, 2);
    level.gameplay.m_hud = nullptr;
}

// Player messages carry the synchroniser's name and team; a colour given
// replaces the team colour, and without a player the name is empty with the
// colour text 132270. A spawn of the local player is a plain string 18,
// anyone else's a player message with string 17.
TEST_F(HudMessages, PlayerMessagesTakeNameAndColourFromTheMatch)
{
    Character* other = MatchPlayer("Rook", 1);
    hud.ShowPlayerMessage(other, 90, 0, false, -1);
    hud.ShowPlayerMessage(other, 91, 132100, false, -1);
    hud.ShowPlayerMessage(nullptr, 92, 0, false, -1);
    std::vector<gametest::PostedMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].name, "Rook");
    EXPECT_EQ(posted[0].lines[0], "") << "no text for 90 in an empty table";
    EXPECT_EQ(posted[2].name, "");

    messages.Clear();
    hud.ShowSpawnMessage(player);
    hud.ShowSpawnMessage(other);
    posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, "InGameMessageStringGeneric");
    EXPECT_EQ(posted[0].formatId, 18);
    EXPECT_EQ(posted[1].type, "InGameMessagePlayerGeneric");
    EXPECT_EQ(posted[1].formatId, 17);
    EXPECT_EQ(posted[1].name, "Rook");
}

// The match flow reaches the message queue: a kill the server registers
// shows in the kill feed (channel 0) and its score on the HUD's bars; a game
// event shows its points, a game message the name it is given, and a
// message without a player goes to the events with queue 1.
TEST_F(HudMessages, TheMatchsKillsEventsAndMessagesReachTheQueue)
{
    level.settings.matchSettings.gameMode = 1;
    gametest::SetSyncRole(true);
    hud.m_progressBar2 = std::make_unique<ProgressBar>();
    hud.m_progressBar3 = std::make_unique<ProgressBar>();
    Character* killer = MatchPlayer("Rook", 0);
    Character* victim = MatchPlayer("Wren", 1);
    gametest::PutInSlot(level.synchronizer, 0, killer, 0);
    gametest::PutInSlot(level.synchronizer, 1, victim, 1);
    level.synchronizer.m_localSlot = 0;
    level.synchronizer.m_matchState.state = MatchState::kPlaying;
    level.gameplay.m_hud = &hud;
    level.synchronizer.SendKill(killer, victim, false);
    gametest::ClearSyncRole();
    std::vector<gametest::PostedMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    const gametest::PostedMessage& kill = posted[0];
    EXPECT_EQ(kill.type, "InGameMessageKill");
    EXPECT_EQ(kill.name, "Rook");
    EXPECT_EQ(kill.otherName, "Wren");
    EXPECT_EQ(kill.queue, 0);
    EXPECT_EQ(hud.m_progressBar2->GetValue(), 1) << "team 0 scored";
    EXPECT_EQ(hud.m_progressBar3->GetValue(), 0);

    messages.Clear();
    hud.ShowGameEventMessage(killer, 700, 10);
    hud.ShowGameEventMessage(level.AddCharacter("Unnamed", 2, {}), 701, 20);
    hud.QueueGameMessage(131163, "Wren", 1, -1, -1);
    hud.ShowPlayerMessage(1, 131227, 8047);
    hud.ShowPlayerMessage(-1, -1, -1);
    posted = Posted();
    ASSERT_EQ(posted.size(), 3u) << "a nameless player's event and a message without text are dropped";
    const struct
    {
        const char* className;
        std::int32_t stringId;
        const char* name;
        std::int32_t channel;
    } expected[] = {{"InGameMessageGameEvent", 700, "Rook", 1},
                    {"InGameMessageGameEvent", 131163, "Wren", 1},
                    {"InGameMessagePlayerGeneric", 131227, "", 1}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const gametest::PostedMessage& m = posted[i];
        EXPECT_EQ(m.type, expected[i].className) << i;
        EXPECT_EQ(m.formatId, expected[i].stringId) << i;
        EXPECT_EQ(m.name, expected[i].name) << i;
        EXPECT_EQ(m.queue, expected[i].channel) << i;
    }
    EXPECT_EQ(posted[2].groupSound, 8047);
}

// A match's own objective, clock and score: the intro puts the mode's goal
// in the objective's place, the world's
// mode reset starts the HUD's match clock, and the score bars carry the
// names and values the synchroniser gives them.
TEST_F(HudMessages, AMatchShowsItsOwnObjectiveClockAndScore)
{
    ServeStrings({Pack("Hud", 21, {{20, "Hold the flag"}})});
    LoadStrings();
    hud.ShowMatchIntro(20);
    EXPECT_EQ(hints->Html("HUD.text_objective"), "Hold the flag");

    hud.SetMatchTimer(70000, 0);
    EXPECT_EQ(hud.m_matchTimer, 70000);
    EXPECT_TRUE(hud.matchTimerShown);

    hud.m_progressBar2 = std::make_unique<ProgressBar>();
    hud.m_progressBar3 = std::make_unique<ProgressBar>();
    level.gameplay.m_hud = &hud;
    SyncContext application;
    application.SetScoreBar(0, 4, "Rook");
    application.SetScoreBar(1, 2, "");
    EXPECT_EQ(hud.m_progressBar2->GetValue(), 4);
    EXPECT_STREQ(hud.m_progressBar2->GetText(), "Rook");
    EXPECT_EQ(hud.m_progressBar3->GetValue(), 2);
}

TEST_F(HudMessages, AGameEventNeedsThePlayersName)
{
    Character* named = MatchPlayer("Wren", 1);
    Character* blank = MatchPlayer("", 2);
    Character* unknown = level.AddCharacter("Unknown", 2, {});
    for (Character* nameless : {blank, unknown}) {
        const std::string logged = gametest::LoggedLines(23, 3, [&] { hud.StartGameEventMessage(nameless, 95, 3); });
        EXPECT_NE(logged.find("Hud::StartGameEventMessage - Player name null or empty"), std::string::npos) << logged;
    }
    EXPECT_TRUE(Posted().empty());
    hud.StartGameEventMessage(named, 95, 3);
    const std::unique_ptr<gametest::PostedMessage> m = Only();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, "InGameMessageGameEvent");
    EXPECT_EQ(m->name, "Wren");
    EXPECT_EQ(m->formatId, 95);
    EXPECT_EQ(m->groupSound, 3);
    EXPECT_EQ(m->queue, 1);
}

// A kill message goes to channel 0 with both names; its icon follows what
// killed the victim: weapon id 4 the fixed icon 30, another weapon the
// killer's weapon's icon, a grenade, killstreak or perk its record's icon,
// anything else none.
TEST_F(HudMessages, KillMessagesShowTheIconOfWhatKilled)
{
    Character* killer = MatchPlayer("Hawk", 0);
    Character* victim = MatchPlayer("Dove", 1);
    std::unique_ptr<Weapon> rifle = gametest::MakeWeapon("rifle", {}, killer);
    rifle->GetWeaponDescriptor().weaponId = 7;
    gametest::HandWeapon(killer, rifle.get());
    // The weapon found by its multiplayer id; the grenade by its table index
    // (sorted by rank: the rank-1 grenade comes first).
    contentkit::WeaponSource pistol, carbine;
    pistol.weaponId = 3;
    pistol.killFeedIcon = 10;
    carbine.weaponId = 7;
    carbine.killFeedIcon = 11;
    tables.SetWeapons({pistol, carbine});
    contentkit::GrenadeSource late, early, middle;
    late.unlockRank = 9;
    late.killFeedIcon = 12;
    early.unlockRank = 1;
    middle.unlockRank = 5;
    tables.SetGrenades({late, early, middle});
    std::vector<contentkit::KillStreakSource> streaks(2);
    streaks[1].iconNumber = 13;
    tables.SetKillStreaks(streaks);
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    perks[6].iconNumber = 14;
    tables.SetPerks(perks);
    struct Case
    {
        std::int32_t kind, id, icon;
    };
    for (const Case& c : {Case{0, 4, 30}, Case{0, 1, 11}, Case{1, 2, 12}, Case{2, 1, 13}, Case{3, 6, 14},
                          Case{5, 1, -1}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.id));
        messages.Clear();
        victim->lastDamageKind = c.kind;
        victim->lastDamageType = c.id;
        hud.ShowKillMessage(killer, victim);
        const std::unique_ptr<gametest::PostedMessage> m = Only();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, "InGameMessageKill");
        EXPECT_EQ(m->icon, c.icon);
        EXPECT_EQ(m->name, "Hawk");
        EXPECT_EQ(m->otherName, "Dove");
        EXPECT_EQ(m->queue, 0);
    }
    // A character that is no player of the match, or a missing one, gives
    // no message.
    messages.Clear();
    Character* stranger = level.AddCharacter("Stranger", 2, {});
    hud.ShowKillMessage(killer, stranger);
    hud.ShowKillMessage(stranger, victim);
    hud.ShowKillMessage(nullptr, victim);
    EXPECT_TRUE(Posted().empty());
}

// The refusals' centre messages: -5 the spin's discounted price, -4 string
// 160, -3 and -1 string 159, -2 the spins still to wait for (90 when the
// counter is past the threshold), others string 132309. The texts' own
// conversions take the value; the rest of the text is kept as it is.
TEST_F(HudMessages, PurchaseRefusalsShowTheirStrings)
{
    ServeStrings({Pack("Hud", 161,
                      {{157, "Wait %d spins (100%%)"}, {158, "Costs %s"}, {159, "Not now"}, {160, "No credits"}}),
                  Pack("Empty", 0, {}), Pack("More", 1238, {{1237, "Refused %n"}})});
    LoadStrings();
    gametest::ProgressionTables tables;
    contentkit::LotterySource spin;
    spin.storeId = 31;
    tables.SetLottery({{}, {}, {}, spin}, {});
    gametest::SetStorePrices({{31, 200}}, 75);
    gametest::OnlineProfileScope online;
    // On line the store's sale runs on the server's clock.
    online.profile.SetServerTime(static_cast<double>(WallClock::Now()));
    online.profile.SetServerTimeValid(true);
    PlayerProfileOnline* profile = hudinput::CurrentOnlineProfile();
    ASSERT_EQ(profile, &online.profile);
    profile->lotteryThreshold = 5;
    const std::string price = std::string("Costs ") + formatTAmount<int>(150, false, true);
    struct Case
    {
        std::int32_t code;
        double counter;
        std::string text;
    };
    for (const Case& c : {Case{-5, 0, price}, Case{-4, 0, "No credits"}, Case{-3, 0, "Not now"},
                          Case{-1, 0, "Not now"}, Case{-2, 2.7, "Wait 3 spins (100%)"},
                          Case{-2, 9.0, "Wait 90 spins (100%)"}, Case{-6, 0, "Refused %n"},
                          Case{0, 0, "Refused %n"}}) {
        SCOPED_TRACE(c.code);
        profile->lotteryCounter = c.counter;
        hints->Clip("HUD.mc_hint.text_hint").setHtmlText(vantle::String(""));
        hud.ShowPurchaseRefusal(c.code);
        // Shown as a hint, made ready for the movie.
        vantle::String shown;
        MenuManager::FormatText(shown, c.text.c_str());
        EXPECT_EQ(hints->Html("HUD.mc_hint.text_hint"), shown.c_str());
        EXPECT_EQ(hud.m_menuHud->GetHintPhase(), MenuHUD::HINT_SHOWN);
    }
}

// An empty hint text closes the hint; another shows it with its text.
TEST_F(HudMessages, AnEmptyHintTextClosesTheHint)
{
    hud.SetHintText("");
    hud.SetHintText(nullptr);
    EXPECT_EQ(hud.m_menuHud->GetHintPhase(), MenuHUD::HINT_NONE) << "no hint was up to close";
    hud.SetHintText("Take cover");
    EXPECT_EQ(hints->Html("HUD.mc_hint.text_hint"), "Take cover");
    EXPECT_EQ(hud.m_menuHud->GetHintPhase(), MenuHUD::HINT_SHOWN);
    hud.SetHintText("");
    EXPECT_EQ(hud.m_menuHud->GetHintPhase(), MenuHUD::HINT_CLOSING);
    EXPECT_EQ(hints->Frame("HUD.mc_hint"), 5) << "its hide plays";
}

// The hit marker jumps to the visible targeter (its parent origin, position
// and sway), else goes home; it shows and pulses.
TEST_F(HudMessages, TheHitMarkerFollowsTheVisibleTargeter)
{
    HudControlSpec marker = Named("hit_success_x");
    marker.x = 300;
    marker.y = 200;
    HudControlSpec targetter = Named("ReticleTargetter");
    targetter.x = 500;
    targetter.y = 250;
    HudControlSpec root = Named("HUD");
    root.children = {marker, targetter};
    Load(root);
    hud.m_ctlHitMarker = Control("hit_success_x");
    hud.m_ctlReticleTargetter = Control("ReticleTargetter");
    hud.m_ctlReticleTargetter->SetSwayOffset({4.0f, -2.0f});
    for (const bool targetterShown : {true, false}) {
        SCOPED_TRACE(targetterShown);
        hud.m_ctlHitMarker->SetVisible(false);
        hud.m_ctlHitMarker->StopPulse();
        hud.m_ctlReticleTargetter->SetVisible(targetterShown);
        hud.ShowHitMarker();
        const HUDControl::Vector expected =
            targetterShown ? hud.m_ctlReticleTargetter->GetAbsolutePosition() : HUDControl::Vector(300.0f, 200.0f);
        EXPECT_EQ(hud.m_ctlHitMarker->GetAbsolutePosition(), expected);
        EXPECT_TRUE(hud.m_ctlHitMarker->m_visible);
        EXPECT_TRUE(hud.m_ctlHitMarker->IsPulsing());
    }
    hud.HideHitMarker();
    EXPECT_FALSE(hud.m_ctlHitMarker->m_visible);
}

// Clearing the damage effects hides the overlays, splatters and flash,
// empties every damage and threat event and ends the damage alert only.
TEST_F(HudMessages, ClearingTheDamageEffectsEmptiesEveryEvent)
{
    HudControlSpec root = Named("HUD");
    for (const char* name : {"damage_overlay1", "damage_overlay2", "flash_overlay", "damage_splatter_Left", "alert"}) {
        HudControlSpec child = Named(name);
        child.startVisible = 1;
        root.children.push_back(child);
    }
    Load(root);
    hud.m_ctlDamageOverlay1 = Control("damage_overlay1");
    hud.m_ctlDamageOverlay2 = Control("damage_overlay2");
    hud.m_ctlFlashOverlay = Control("flash_overlay");
    hud.m_ctlDamageSplatter[6] = Control("damage_splatter_Left");
    hud.m_ctlAlertMessage = Control("alert");
    hud.m_damageOverlayState = 3;
    for (const std::int32_t alert : {2, 3}) {
        SCOPED_TRACE(alert);
        GameObject* source = SourceAt(90.0f);
        for (std::int32_t i = 0; i < 4; ++i)
            hud.m_damageEvents[i] = hud.m_threatEvents[i] = {500, source};
        hud.m_alertState = alert;
        hud.m_ctlAlertMessage->SetVisible(true);
        hud.m_healthEffect1 = hud.m_healthEffect2 = 40.0f;
        hud.ClearDamageEffects();
        for (const char* name : {"damage_overlay1", "damage_overlay2", "flash_overlay", "damage_splatter_Left"})
            EXPECT_FALSE(Control(name)->m_visible) << name;
        EXPECT_TRUE(Control("damage_overlay1")->Saw("SetClipState 3 0"));
        for (std::int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(hud.GetDamageEvent(i).source, nullptr);
            EXPECT_EQ(hud.GetThreatEvent(i).timeLeft, 0);
        }
        EXPECT_EQ(hud.m_healthEffect1, 0.0f);
        EXPECT_EQ(hud.m_alertState, alert == 2 ? 0 : 3);
        EXPECT_EQ(hud.m_ctlAlertMessage->m_visible, alert != 2);
    }
}

// A target's name goes to the health-bar indicator's clip and marks the
// name shown; clearing the mark leaves the clip's text. A string id shows
// its localised text.
TEST_F(HudMessages, TargetNamesGoToTheHealthBarIndicator)
{
    ServeStrings({Pack("Hud", 8, {{7, "Sentry"}})});
    HudControlSpec indicator = gametest::Clip("reticle");
    indicator.name = "health_bar_indicator";
    HudControlSpec root = Named("HUD");
    root.children = {indicator};
    LoadKinds(root);
    LoadStrings(false);
    hud.m_ctlHealthBarIndicator = engine->FindControl("health_bar_indicator");
    TakeClipCalls();
    Character* target = level.AddCharacter("Rook", 2, {});
    hud.SetTargetName(target);
    EXPECT_TRUE(hud.m_targetNameShown);
    EXPECT_EQ(hud.m_targetNameObject, target);
    hud.ClearTargetNameFlag();
    EXPECT_FALSE(hud.m_targetNameShown);
    hud.SetTargetNameString(7);
    EXPECT_EQ(TakeClipCalls(),
              (std::vector<std::string>{"reticle setTargetName Rook", "reticle setTargetName Sentry"}));
}

// The objective marker shows on the current objective's target with its
// text while it is wanted; without a target or a text, unwanted, or in a
// match, it is cleared.
TEST_F(HudMessages, TheObjectiveMarkerNeedsATargetATextAndTheWish)
{
    ServeStrings({Pack("Hud", 13, {{12, "Reach the tower"}})});
    LoadStrings();
    MenuDisplayName names(&hud);
    hud.m_menuDisplayName = &names;
    ObjectiveEngine objectives(&level.world);
    gametest::ObjectiveSpec spec;
    spec.textId = 12;
    const contentkit::Bytes bytes = gametest::BuildObjectives(spec);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(objectives.Read(in));
    level.gameplay.m_objectiveEngine = &objectives;
    Objective* current = objectives.GetObjective(-1);
    ASSERT_NE(current, nullptr);
    GameObject* tower = SourceAt(45.0f, "Tower");
    // The first objective marker: its target and its text.
    const std::string shown = "Tower \"Reach the tower\"";
    const std::string cleared = "none \"\"";
    struct Case
    {
        const char* what;
        GameObject* target;
        std::int32_t textId;
        bool multiplayer;
        std::function<void(Hud&)> call;
        std::string expected;
    };
    const Case cases[] = {
        {"refresh", tower, 12, false, [](Hud& h) { h.RefreshObjectiveMarker(); }, shown},
        {"no target", nullptr, 12, false, [](Hud& h) { h.RefreshObjectiveMarker(); }, cleared},
        {"no text", tower, 0, false, [](Hud& h) { h.RefreshObjectiveMarker(); }, cleared},
        {"unwanted", tower, 12, false, [](Hud& h) { h.SetObjectiveMarkerWanted(false); }, cleared},
        {"unwanted stays", tower, 12, false, [](Hud& h) { h.RefreshObjectiveMarker(); }, cleared},
        {"wanted again", tower, 12, false, [](Hud& h) { h.SetObjectiveMarkerWanted(true); }, shown},
        {"in a match", tower, 12, true, [](Hud& h) { h.SetObjectiveMarkerWanted(true); }, cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current->m_target = c.target;
        current->GetRecord()->textId = c.textId;
        hud.m_isMultiplayer = c.multiplayer;
        c.call(hud);
        const MenuDisplayName::MarkerEntry& marker = names.GetMarker(0);
        EXPECT_EQ((marker.m_target ? std::string(marker.m_target->GetName()) : std::string("none")) + " \"" +
                      marker.m_text + "\"",
                  c.expected);
    }
    level.gameplay.m_objectiveEngine = nullptr;
    hud.m_menuDisplayName = nullptr;
}

} // namespace hudmessagestest
