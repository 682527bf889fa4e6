// The in-game state's multiplayer match flow over the level kit's map 901
// (multiplayer maps 900, 901, 902) and a scripted synchroniser: the armory,
// the match lobby and the report, the end-of-match timer and result, the
// vote for the next map, the report countdown, the menu timers and the game
// events' messages.

#include "menus/MenuMultiMessage.h"
#include "support/PostedMessages.h"

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/CurrentOnlineProfile.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "hud/Hud.h"
#include "support/GlyphCacheProbe.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingSoundManager.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/ProgressionTables.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "support/SyncRole.h"
#include "support/LocalProfileKit.h"
#include "support/ProgressionTables.h"
#include "support/HandedMovie.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"

namespace {

using gametest::GameplayKit;
using gametest::Logged;
using Calls = std::vector<std::string>;

// A match on map 901 with a player on team 0 in slot 0; the synchroniser
// starts undecided.
struct Match
{
    // The menus of the pushes' movie: the match's phases' by default.
    explicit Match(const std::vector<std::string>& pushed = {"menu_armory", "menu_matchLobby", "menu_report"})
        : p(901), pushes(MenuManager::GetInstance(), pushed, kPushedMenus)
    {
        sync = p.game().m_synchronizer;
        sync->m_matchState.state = static_cast<std::uint8_t>(0);
        player = gametest::MakeCharacter("Player", 1);
        player->health = 50.0f;
        player->m_team = 0;
        p.world().m_mainCharacter = player.get();
        gametest::PutInSlot(*sync, 0, player.get(), 0);
        sync->m_localSlot = 0;
        sync->m_matchResultDirty = true;
        match = &GameSettings::GetInstance()->matchSettings;
        // The HUD's movie, loaded behind the current one, for the menus
        // that cover it.
        MenuManager* menus = MenuManager::GetInstance();
        const std::int32_t current = menus->m_currentMovie;
        menus->LoadMovie(kHudMovie, false, true, false, false);
        menus->m_currentMovie = current;
        CallLog::Clear();
    }
    // The local player loses the decided match: a rival of team 1 leads
    // on kills and on team score.
    void Lose()
    {
        rival = gametest::MakeCharacter("Leader", 2);
        gametest::PutInSlot(*sync, 1, rival.get(), 1);
        sync->m_matchState.players[1].SetKills(1);
        sync->m_matchState.teamScores[1] = 1;
        sync->m_matchResultDirty = true;
    }
    static constexpr std::int32_t kHudMovie = 14212;
    static bool HudMovieActive() { return MenuManager::GetInstance()->GetMovie(kHudMovie)->active; }
    ~Match()
    {
        p.world().m_mainCharacter = nullptr;
        WorldSynchronizer::s_mapWorldIds.clear();
    }
    Gameplay& game() const { return p.game(); }
    // The frames (of dt) until the report opens; -1 when it did not within
    // limit frames.
    std::int32_t FramesUntilReport(std::int32_t dt, std::int32_t limit)
    {
        for (std::int32_t frame = 1; frame <= limit; ++frame) {
            game().UpdateEndOfMatchMP(dt);
            if (pushes.Shown("menu_report"))
                return frame;
        }
        return -1;
    }

    gametest::PlayingLevel p;
    WorldSynchronizer* sync = nullptr;
    std::unique_ptr<Character> player;
    std::unique_ptr<Character> rival;
    MultiplayerMatchSettings* match = nullptr;
    // The menus the match's phases push, in a movie after the HUD's (whose
    // clips a search of every movie finds first).
    static constexpr std::int32_t kPushedMenus = 29998;
    gametest::MenuPushWitness pushes;
};

TEST(GameplayMatch, TheArmoryOpensUnlessBlockedOrOpenAndAlwaysResetsTheTimeScale)
{
    Match m;
    m.game().m_menuOpenTimer = 300;
    gametest::GlyphCacheProbe glyphs;
    m.game().OpenArmory();
    EXPECT_TRUE(glyphs.Cleared());
    glyphs.Fill();
    EXPECT_EQ((Calls{"World::SetTargetTimeScale 1.000000"}), CallLog::Calls());
    EXPECT_EQ((Calls{"menu_armory"}), m.pushes.Shown());
    EXPECT_FALSE(Match::HudMovieActive());
    EXPECT_TRUE(m.game().m_hud->IsHidden()) << "the armoury covers the HUD";
    EXPECT_EQ(-1, m.game().m_menuOpenTimer);
    for (const bool blocked : {true, false}) {
        m.game().m_armoryBlocked = blocked;
        m.game().m_menuOpen[0] = !blocked;
        CallLog::Clear();
        m.pushes.Reset();
        m.game().OpenArmory();
        EXPECT_EQ((Calls{"World::SetTargetTimeScale 1.000000"}), CallLog::Calls()) << blocked;
        EXPECT_TRUE(m.pushes.Shown().empty()) << blocked;
        EXPECT_TRUE(glyphs.HasGlyph()) << blocked;
    }
}

TEST(GameplayMatch, TheLobbyStopsTheMatchSoundsPlaysItsMusicAndOpensOnce)
{
    Match m;
    Application::s_instance->SetLoadingMode(false);
    m.game().m_lobbyFlag = true;
    gametest::GlyphCacheProbe glyphs;
    gametest::StackWitness witness(MenuManager::GetInstance());
    m.game().OpenMatchLobby();
    EXPECT_TRUE(glyphs.Cleared());
    // Every menu popped, idle movies' too, and the lobby's pushed.
    const Calls opened = {"World::StopBombSounds", "World::PlayMusic 8620 0", "World::SetTargetTimeScale 1.000000"};
    EXPECT_EQ(opened, CallLog::Calls());
    EXPECT_EQ((Calls{"menu_matchLobby"}), m.pushes.Shown());
    EXPECT_TRUE(witness.Popped());
    EXPECT_FALSE(m.game().m_lobbyFlag);
    EXPECT_TRUE(Application::s_instance->IsLoadingMode());
    m.game().m_menuOpen[1] = true;
    CallLog::Clear();
    m.pushes.Reset();
    m.game().OpenMatchLobby();
    EXPECT_FALSE(m.pushes.Shown("menu_matchLobby"));
    EXPECT_TRUE(Logged("World::PlayMusic 8620 0"));
}

// Between matches (where a local match's host waits for a second player)
// content without a match lobby keeps the menus the player opens: the lobby
// is asked for once, logged once, and its music starts once; a later end
// phase asks again.
TEST(GameplayMatch, WithoutALobbyTheFramesBetweenMatchesKeepTheMatchMenu)
{
    Match m({"menu_armory", "menu_report", "menu_pause"});
    ASSERT_FALSE(MenuManager::GetInstance()->CanPushMenu("menu_matchLobby"));
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    const std::string missing = "Gameplay::OpenMatchLobby - the content has no menu \"menu_matchLobby\"";
    for (const std::int32_t phase : {1, 2}) {
        SCOPED_TRACE(phase);
        m.sync->m_matchState.state = static_cast<std::uint8_t>(4);
        gametest::LogFilterScope filters(true, 1);
        gametest::ConsoleCapture console;
        CallLog::Clear();
        m.game().UpdateEndOfMatchMP(16);
        MenuManager::GetInstance()->PushMenu("menu_pause");
        for (int frame = 0; frame < 5; ++frame)
            m.game().UpdateEndOfMatchMP(16);
        EXPECT_TRUE(m.pushes.Shown("menu_pause")) << "the match menu stays open";
        const std::string out = console.Take();
        EXPECT_EQ(1u, count(out, missing)) << out;
        const Calls calls = CallLog::Calls();
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "World::PlayMusic 8620 0"));
        m.pushes.Reset();
        // Play, then the next end phase.
        m.sync->m_matchState.state = static_cast<std::uint8_t>(0);
        m.game().UpdateEndOfMatchMP(16);
    }
}

TEST(GameplayMatch, TheReportResumesPausesAndIdlesTheCountdown)
{
    Match m;
    m.game().m_paused = true;
    m.game().m_reportCountdown = 500;
    m.game().m_hud->SetMatchTimer(std::int64_t{60000});
    gametest::StackWitness witness(MenuManager::GetInstance());
    m.game().ShowMatchReport();
    EXPECT_EQ((Calls{"SoundManager::SetAmbientSoundsPaused off"}), GameplayKit::Calls({"SoundManager::SetAmbientSounds"}));
    EXPECT_EQ((Calls{"menu_report"}), m.pushes.Shown());
    EXPECT_TRUE(witness.Popped()) << "every menu popped, idle movies' too";
    EXPECT_EQ(-1, m.game().m_hud->m_matchTimer) << "the report has no match timer";
    EXPECT_EQ(-1, m.game().m_reportCountdown);
    EXPECT_EQ(-1, m.game().m_menuOpenTimer);
}

// The running game's match clock is the HUD's match timer, which counts the
// match down; while no timer runs there, the synchroniser keeps its own.
TEST(GameplayMatch, TheMatchClockFollowsTheHudsMatchTimer)
{
    Match m;
    ASSERT_NE(m.game().m_hud, nullptr);
    SyncContext game;
    m.sync->m_matchState.clock = 70000;
    m.game().m_hud->ClearMatchTimer();
    EXPECT_EQ(70000, game.GetMatchTimer()) << "no timer runs on the HUD";
    m.game().m_hud->SetMatchTimer(70000);
    // What the HUD's count has come down to.
    for (const std::int64_t left : {42000, 0}) {
        m.game().m_hud->m_matchTimer = left;
        EXPECT_EQ(left, game.GetMatchTimer());
    }
}

TEST(GameplayMatch, TheReportFollowsTheResultAfterItsDelay)
{
    struct Case
    {
        std::int32_t state;
        bool won;
        // The timer after the frame that handled the result (-1: the report
        // opened at once).
        std::int32_t timer;
        const char* announcement;
    };
    // An announced result waits from 1 ms, a stopped match's (no result to
    // announce) from 5000; either way the report opens once the delay is
    // reached.
    const Case cases[] = {
        {1, true, 1, "SoundManager::PlayEvent 7543"},
        {3, false, 1, "SoundManager::PlayEvent 7507"},
        {2, true, -1, nullptr},
    };
    for (const Case& c : cases) {
        Match m;
        m.sync->m_matchState.state = static_cast<std::uint8_t>(c.state);
        if (!c.won)
            m.Lose();
        m.game().UpdateEndOfMatchMP(0);
        EXPECT_EQ(c.timer, m.game().m_endOfMatchTimer) << c.state;
        if (c.announcement != nullptr) {
            EXPECT_TRUE(Logged(c.announcement)) << c.announcement;
        } else {
            EXPECT_FALSE(Logged("SoundManager::PlayEvent 7543")) << c.state;
        }
        if (c.timer != -1) {
            EXPECT_NE(-1, m.FramesUntilReport(1000, 12)) << c.state;
        }
        EXPECT_EQ(-1, m.game().m_endOfMatchTimer);
        EXPECT_TRUE(m.game().m_hud->matchOverMode);
        EXPECT_TRUE(Logged("SoundManager::RemoveAllAmbientSounds"));
        if (c.state == 1 || c.state == 3) {
            EXPECT_TRUE(Logged(c.won ? "World::PlayEndMusic 8623" : "World::PlayEndMusic 8624"));
        }
    }
}

TEST(GameplayMatch, TheReportOpensOnTheFrameTheDelayIsReached)
{
    for (const auto& [state, frames] : {std::pair{1, 5}, std::pair{3, 10}}) {
        Match m;
        m.sync->m_matchState.state = static_cast<std::uint8_t>(state);
        m.game().UpdateEndOfMatchMP(0);
        CallLog::Clear();
        EXPECT_EQ(frames, m.FramesUntilReport(1000, 12)) << state;
    }
    // Stopped by the host: the timer starts at the delay, the report opens
    // at once.
    Match m;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(2);
    EXPECT_EQ(1, m.FramesUntilReport(1000, 12));
}

TEST(GameplayMatch, WithTheLobbyOpenNoReportOpensAndTheTimerGrows)
{
    Match m;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    m.game().m_menuOpen[1] = true;
    EXPECT_EQ(-1, m.FramesUntilReport(1000, 8));
    EXPECT_EQ(1 + 8000, m.game().m_endOfMatchTimer);
}

TEST(GameplayMatch, TheEndPhaseOpensTheLobbyThenTheServerStartsTheVotedMap)
{
    Match m;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(4);
    m.game().UpdateEndOfMatchMP(16);
    EXPECT_TRUE(m.pushes.Shown("menu_matchLobby"));
    EXPECT_FALSE(Logged("WorldSynchronizer::StartNextMatch"));

    struct Case
    {
        bool server;
        bool waiting;
        std::int64_t time;
        bool custom;
        std::int16_t leading;
        std::int32_t vote;
        bool starts;
        std::int32_t world;
    };
    // A proposed map that the chapter does not hold becomes map 0.
    const Case cases[] = {
        {true, false, 0, false, 2, 2, true, 902},  {true, false, 0, false, 2, 7, true, 900},
        {true, false, 0, false, 2, -1, true, 900}, {true, false, 0, true, 2, 2, true, 901},
        {true, false, 0, false, 1, 2, true, 901},  {false, false, 0, false, 2, 2, false, 901},
        {true, true, 0, false, 2, 2, false, 901},  {true, false, 1, false, 2, 2, false, 901},
    };
    m.game().m_menuOpen[1] = true;
    for (const Case& c : cases) {
        // A start begins play: every case starts from the end phase again.
        m.sync->m_matchState.state = static_cast<std::uint8_t>(4);
        m.match->worldId = 0x7F000000 | 901;
        m.match->customGame = c.custom;
        m.match->leadingValue = c.leading;
        gametest::SetSyncRole(c.server);
        m.sync->m_waitingForPlayers = c.waiting;
        m.sync->m_matchState.clock = c.time;
        m.sync->m_nextMatchVote.m_worldId = c.vote;
        gametest::LogFilterScope filters(true, 1);
        gametest::ConsoleCapture console;
        CallLog::Clear();
        // A new match counts up the settings' match number.
        const std::int32_t matches = m.match->leadingValue;
        m.game().UpdateEndOfMatchMP(16);
        const std::string out = console.Take();
        EXPECT_EQ(c.starts, m.match->leadingValue != matches) << c.vote;
        EXPECT_EQ(0x7F000000 | c.world, m.match->worldId) << c.vote;
        const bool voted = c.starts && !c.custom && c.leading >= 2;
        EXPECT_EQ(voted, out.find("Gameplay::UpdateEndOfMatchMP - Current world Id 901 - New world id " +
                                  std::to_string(c.world)) != std::string::npos)
            << out;
        EXPECT_EQ(voted, out.find("GameSettings::SetWorldId - old world id 901 - new world id " +
                                  std::to_string(c.world)) != std::string::npos);
        EXPECT_EQ(0, m.game().m_endOfMatchTimer);
    }
}

TEST(GameplayMatch, AnUndecidedMatchLeavesTheLobbyForTheArmory)
{
    Match m;
    gametest::StackWitness witness(MenuManager::GetInstance());
    m.game().UpdateEndOfMatchMP(16);
    EXPECT_TRUE(CallLog::Calls().empty());
    m.game().m_menuOpen[1] = true;
    gametest::GlyphCacheProbe glyphs;
    m.game().UpdateEndOfMatchMP(16);
    EXPECT_TRUE(glyphs.Cleared());
    EXPECT_EQ((Calls{"World::SetTargetTimeScale 1.000000"}), CallLog::Calls());
    EXPECT_EQ((Calls{"menu_armory"}), m.pushes.Shown());
    EXPECT_TRUE(witness.Popped()) << "every menu popped, idle movies' too";
    EXPECT_FALSE(Match::HudMovieActive()) << "the armoury covers the HUD";
}

TEST(GameplayMatch, TheResultIsReportedAndRecordedOnTheCurrentProfile)
{
    Match m;
    // Eight game modes, so that profiles count outcomes by mode.
    gametest::ProgressionTables tables;
    tables.SetGameModes(std::vector<contentkit::GameModeSource>(8));
    PlayerProfileLocal& profile = gametest::FreshLocalProfile(*GameSettings::GetInstance()->GetLocalProfile());
    WorldSynchronizer::s_mapWorldIds = {900, 901, 902};
    m.sync->m_stats = nullptr;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    m.sync->m_matchState.clock = 120000;
    m.match->gameMode = 0;
    m.match->timeLimit = 5;
    // The server sends every peer the match state; a client sends nothing.
    const auto sendsMatchState = [](Match& match) {
        gametest::LogFilterScope filters(true, 1);
        gametest::ConsoleCapture console;
        match.game().UpdateEndOfMatchMP(16);
        return console.Take().find("message: kSyncMatchState") != std::string::npos;
    };
    EXPECT_FALSE(sendsMatchState(m)) << "a client";
    // The win counts for the mode (the profile has no map list here).
    EXPECT_EQ(1, profile.GetWins(0));
    EXPECT_EQ(0, profile.GetLoses(0));

    Match lost;
    tables.Install();
    PlayerProfileLocal& lostProfile = gametest::FreshLocalProfile(*GameSettings::GetInstance()->GetLocalProfile());
    WorldSynchronizer::s_mapWorldIds = {900, 901, 902};
    lost.sync->m_stats = nullptr;
    lost.sync->m_matchState.state = static_cast<std::uint8_t>(3);
    gametest::SetSyncRole(true);
    lost.match->gameMode = 7;
    lost.Lose();
    EXPECT_TRUE(sendsMatchState(lost));
    EXPECT_EQ(1, lostProfile.GetLoses(7));
    EXPECT_EQ(0, lostProfile.GetWins(7));
}

// In a match without teams the host pays the win to the player who won it
// alone: not to the local player who lost, nor to the other loser.
TEST(GameplayMatch, WithoutTeamsTheHostPaysTheWinToTheWinnerAlone)
{
    Match m;
    WorldSynchronizer::s_mapWorldIds = {900, 901, 902};
    MultiplayerStatsManager stats;
    m.sync->m_stats = &stats;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    gametest::SetSyncRole(true);
    m.match->gameMode = 0;
    auto rival = gametest::MakeCharacter("Rival", 1);
    auto other = gametest::MakeCharacter("Other", 2);
    gametest::PutInSlot(*m.sync, 1, rival.get(), 0);
    gametest::PutInSlot(*m.sync, 2, other.get(), 0);
    m.sync->m_matchState.players[1].SetKills(1);
    m.sync->m_matchResultDirty = true;
    gametest::ProgressionTables tables;
    tables.SetGameModes(std::vector<contentkit::GameModeSource>(8));
    tables.SetActions(std::vector<contentkit::ActionSource>(10));
    for (std::int32_t slot = 0; slot < 3; ++slot)
        stats.PlayerConnected(m.sync->m_playerSlots[slot].player);
    PlayerProfileLocal& profile = gametest::FreshLocalProfile(*GameSettings::GetInstance()->GetLocalProfile());
    gametest::LogFilterScope filters(true, 3);
    gametest::ConsoleCapture console;
    m.game().UpdateEndOfMatchMP(16);
    for (std::int32_t slot = 0; slot < 3; ++slot) {
        std::int32_t queued = 0;
        const std::uint8_t* events = stats.GetXPEvents(m.sync->m_playerSlots[slot].player, &queued);
        ASSERT_EQ(queued, slot == 1 ? 1 : 0) << slot;
        if (queued > 0) {
            EXPECT_EQ(events[0], 9);
        }
    }
    EXPECT_EQ(1, profile.GetLoses(0));
    EXPECT_EQ(0, profile.GetWins(0));
    m.sync->m_stats = nullptr;
}

TEST(GameplayMatch, WithStatisticsOnlyTheLocalPlayersProfileTakesTheMatch)
{
    Match m;
    WorldSynchronizer::s_mapWorldIds = {900, 901, 902};
    MultiplayerStatsManager stats;
    m.sync->m_stats = &stats;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    gametest::SetSyncRole(true);
    m.match->gameMode = 2;
    Application::s_instance->m_onlineServices.online = true;
    // Slot 1: a team mate, slot 2: an opponent, slot 3 a third player. The
    // profile manager has profiles loaded for the other players, but only
    // the local player's character has one: the others' results are theirs
    // to record on their own devices.
    auto mate = gametest::MakeCharacter("Mate", 1);
    auto rival = gametest::MakeCharacter("Rival", 2);
    auto other = gametest::MakeCharacter("Other", 2);
    gametest::PutInSlot(*m.sync, 1, mate.get(), 0);
    gametest::PutInSlot(*m.sync, 2, rival.get(), 1);
    gametest::PutInSlot(*m.sync, 3, other.get(), 1);
    gametest::ProgressionTables tables;
    tables.SetGameModes(std::vector<contentkit::GameModeSource>(8));
    tables.SetActions(std::vector<contentkit::ActionSource>(10));
    for (std::int32_t slot = 0; slot < 4; ++slot)
        stats.PlayerConnected(m.sync->m_playerSlots[slot].player);
    gametest::CurrentOnlineProfile own;
    PlayerProfileOnline& ownProfile = own.profile;
    MultiplayerProfileManager& profiles = gametest::CurrentOnlineProfile::Manager();
    PlayerProfileOnline* mateProfile = profiles.GetProfile("mate");
    ASSERT_NE(nullptr, mateProfile);
    mateProfile->ValidateProfile();
    m.sync->m_matchState.players[0].SetScore(3100);
    gametest::LogFilterScope filters(true, 3);
    gametest::ConsoleCapture console;
    m.game().UpdateEndOfMatchMP(16);
    const std::string out = console.Take();
    EXPECT_EQ(std::string::npos, out.find("Gameplay::UpdateEndOfMatchMP - networkId invalid"));
    // The host paid the win (action 9) to the local player and its mate.
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        GameObject* player = m.sync->m_playerSlots[slot].player;
        std::int32_t queued = 0;
        const std::uint8_t* events = stats.GetXPEvents(player, &queued);
        const bool winner = player != nullptr && (slot == 0 || player == mate.get());
        ASSERT_EQ(queued, winner ? 1 : 0) << slot;
        if (queued > 0) {
            EXPECT_EQ(events[0], 9) << slot;
        }
    }
    EXPECT_EQ(1, ownProfile.GetGraphValueCount());
    EXPECT_EQ(3100, ownProfile.GetGraphValue(0));
    EXPECT_EQ(1, ownProfile.GetWins(2));
    const MatchHistoryRecord* latest = ownProfile.GetLatestMatch();
    ASSERT_NE(nullptr, latest);
    EXPECT_NE(0, latest->header.date);
    EXPECT_EQ(1u, latest->header.mapIndex);
    EXPECT_EQ(2u, latest->header.gameMode);
    EXPECT_EQ(0, mateProfile->GetWins(2));
    const MatchHistoryRecord* mateLatest = mateProfile->GetLatestMatch();
    EXPECT_TRUE(mateLatest == nullptr || mateLatest->header.date == 0) << "no match in the mate's history";
    Application::s_instance->m_onlineServices.online = false;
    m.sync->m_stats = nullptr;
}

TEST(GameplayMatch, TheBombModeEndsWithItsSoundsAndTheLosersObjectAtTheBomb)
{
    Match m;
    MultiplayerStatsManager stats;
    m.sync->m_stats = &stats;
    m.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    m.match->gameMode = 6;
    m.Lose();
    auto bomb = gametest::MakeCharacter("Bomb", 2);
    bomb->SetPosition({10.0f, 20.0f, 30.0f});
    m.sync->m_bomb = bomb.get();
    auto object = gametest::MakeCharacter("EndObject", 1);
    m.p.world().freeObject = object.get();
    // Team 0 lost: the end-of-match object goes to the bomb.
    m.game().UpdateEndOfMatchMP(16);
    EXPECT_EQ(object.get(), m.game().m_endOfMatchObject);
    EXPECT_EQ(bomb->GetPosition(), object->GetPosition());
    EXPECT_TRUE(Logged("World::GetFreeObjectOfMetatype 996"));
    m.FramesUntilReport(1000, 6);
    EXPECT_TRUE(Logged("SoundManager::PlayEvent 6804"));
    m.game().m_endOfMatchObject = nullptr;

    // Team 0 won on a client: the bomb events are awarded.
    Match won;
    won.sync->m_stats = &stats;
    won.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    won.match->gameMode = 6;
    won.game().UpdateEndOfMatchMP(16);
    EXPECT_EQ(nullptr, won.game().m_endOfMatchObject);
    won.FramesUntilReport(1000, 6);
    EXPECT_TRUE(Logged("SoundManager::PlayEvent 6805"));
    m.sync->m_stats = nullptr;
    won.sync->m_stats = nullptr;
}

TEST(GameplayMatch, TheReportCountdownSendsWholeSecondsThenGoesOnToTheNextMatch)
{
    Match m;
    MenuManager* menus = MenuManager::GetInstance();
    // The HUD's menu movie, a script movie with the report's clip, heard
    // on its stage.
    gametest::HeldMenuMovie menuMovie(gametest::MenuTestMovieSpec{{}, {"menu_report"}, {}, true});
    menus->m_movies.erase(m.game().m_hud->m_inGameMenuMovieIndex);
    menuMovie.HandTo(*menus, m.game().m_hud->m_inGameMenuMovieIndex);
    menuMovie.fx.update(0, 0);
    menuMovie.fx.find("menu_report").setVisible(false);
    m.game().StartReportCountdown();
    EXPECT_EQ(-1, m.game().m_reportCountdown) << "not while the report is hidden";
    menuMovie.fx.find("menu_report").setVisible(true);
    m.game().StartReportCountdown();
    EXPECT_EQ(20000, m.game().m_reportCountdown);
    gametest::AnswerRecorder heard(&menuMovie.fx, {"END_MATCH_REFRESH_TIMER"});
    for (int frame = 0; frame < 41; ++frame)
        m.game().UpdateReportCountdown(500);
    const std::vector<std::string> sent = heard.Lines();
    gametest::TakeBackMovie(menus->m_movies[m.game().m_hud->m_inGameMenuMovieIndex]);
    ASSERT_EQ(39u, sent.size());
    EXPECT_EQ("END_MATCH_REFRESH_TIMER data=19 success=true", sent.front());
    EXPECT_EQ("END_MATCH_REFRESH_TIMER data=18 success=true", sent[2]);
    EXPECT_EQ("END_MATCH_REFRESH_TIMER data=0 success=true", sent.back());
    EXPECT_EQ(-1, m.game().m_reportCountdown);
    // It ran out in a custom game: the match's server starts the next match
    // (the settings count it).
    m.match->customGame = true;
    m.match->leadingValue = 5;
    m.sync->m_localSlot = -1;
    gametest::SetSyncRole(true);
    m.game().m_reportCountdown = 100;
    m.game().UpdateReportCountdown(500);
    EXPECT_EQ(6, m.match->leadingValue) << "a new match";
    EXPECT_EQ(-1, m.game().m_reportCountdown);
    // A client without a connection id asks the server for it.
    gametest::SetSyncRole(false);
    m.sync->m_matchState.state = static_cast<std::uint8_t>(1);
    m.game().m_reportCountdown = 100;
    m.game().UpdateReportCountdown(500);
    EXPECT_EQ(6, m.sync->m_lastNextMatchRequest) << "the next match requested";
    EXPECT_EQ(-1, m.game().m_reportCountdown);
    // A client of a match it does not host only resets the timer.
    m.sync->m_localSlot = 3;
    m.match->leadingValue = 7;
    m.game().m_endOfMatchTimer = 77;
    m.game().m_reportCountdown = 100;
    gametest::StackWitness witness(MenuManager::GetInstance());
    m.game().UpdateReportCountdown(500);
    EXPECT_EQ(0, m.game().m_endOfMatchTimer);
    EXPECT_EQ(6, m.sync->m_lastNextMatchRequest) << "no next match requested";
    EXPECT_FALSE(witness.Popped()) << "no menu popped";
}

TEST(GameplayMatch, TheArmoryTimerIsSentOnlyWhileThePlayerIsDead)
{
    Match m;
    m.match->timeLimit = 5;
    m.sync->m_matchState.clock = 312500;
    // The HUD's menu movie, a script movie with the armory's clip, heard
    // on its stage.
    gametest::HeldMenuMovie menuMovie(gametest::MenuTestMovieSpec{{}, {"menu_armory"}, {}, true});
    MenuManager::GetInstance()->m_movies.erase(m.game().m_hud->m_inGameMenuMovieIndex);
    menuMovie.HandTo(*MenuManager::GetInstance(), m.game().m_hud->m_inGameMenuMovieIndex);
    menuMovie.fx.update(0, 0);
    gametest::AnswerRecorder heard(&menuMovie.fx, {"MATCH_LOBBY_REFRESH_TIMER"});
    m.game().UpdateMenuTimers(16);
    EXPECT_TRUE(heard.Lines().empty());
    m.player->health = 0.0f;
    m.game().UpdateMenuTimers(16);
    m.sync->m_matchState.clock = 100000;
    m.game().UpdateMenuTimers(16);
    EXPECT_EQ((Calls{"MATCH_LOBBY_REFRESH_TIMER data=12 success=true", "MATCH_LOBBY_REFRESH_TIMER data=0 success=true"}),
              heard.Lines());
    // The menu-open timer runs only while a menu shows on the top movie.
    MenuManager::GetInstance()->PushMenu("menu_armory", m.game().m_hud->m_inGameMenuMovieIndex);
    m.game().m_menuOpenTimer = 0;
    m.game().UpdateMenuTimers(16);
    EXPECT_EQ(16, m.game().m_menuOpenTimer);
    MenuManager::GetInstance()->PopMenu("menu_armory");
    m.game().UpdateMenuTimers(16);
    EXPECT_EQ(-1, m.game().m_menuOpenTimer);
    gametest::TakeBackMovie(MenuManager::GetInstance()->m_movies[m.game().m_hud->m_inGameMenuMovieIndex]);
}

TEST(GameplayMatch, TheLobbyTimerIsSentWhenItsSecondChanges)
{
    Match m;
    m.game().m_menuOpen[1] = true;
    // The HUD's menu movie, whose stage hears the timer as an object.
    gametest::HeldMenuMovie menus(gametest::MenuTestMovieSpec{{}, {}, {}, true});
    menus.HandTo(*MenuManager::GetInstance(), m.game().m_hud->m_inGameMenuMovieIndex);
    gametest::AnswerRecorder stage(&menus.fx, {"MATCH_LOBBY_REFRESH_TIMER"}, {"data", "success", "nbTime", "strTime"});
    for (const std::int64_t time : {61500, 61900, 62000, -1})
        m.sync->m_matchState.clock = time, m.game().SendLobbyTimer();
    EXPECT_EQ((Calls{"MATCH_LOBBY_REFRESH_TIMER data={nbTime=61,strTime=1:01} success=true",
                     "MATCH_LOBBY_REFRESH_TIMER data={nbTime=62,strTime=1:02} success=true",
                     "MATCH_LOBBY_REFRESH_TIMER data={nbTime=-1,strTime=} success=true"}),
              stage.Lines());
    MenuManager::GetInstance()->m_movies.erase(m.game().m_hud->m_inGameMenuMovieIndex);
}

TEST(GameplayMatch, GameEventMessagesTakeTheirPointsFromTheEventTable)
{
    Match m;
    gametest::ProgressionTables tables;
    // The event table's first pair is what the match scores as points.
    std::vector<contentkit::EventSource> events(32);
    events[5] = {10, 20, 700, 701};
    events[26] = {30, 40, 702, 703};
    events[29] = {50, 60, 704, -1};
    events[1] = {1, 2, 705, 706};
    events[31] = {3, 4, 707, 708};
    tables.SetEvents(events);
    auto bot = gametest::MakeCharacter("Bot", 2);
    m.player->m_flags |= GameObject::kFlagHumanControlled;
    m.sync->m_playerSlots[0].info.SetName("Player");
    gametest::PutInSlot(*m.sync, 1, bot.get(), 1);
    m.sync->m_playerSlots[1].info.SetName("Bot");
    ASSERT_NE(m.game().m_hud, nullptr);
    MenuMultiMessage* messages = m.game().m_hud->m_menuMultiMessage;
    ASSERT_NE(messages, nullptr);
    // The event's message on the HUD's queue: its string, whose it is and
    // its points (-1: none); the bonus notice comes first when there is one.
    struct Case
    {
        GameObject* character;
        std::int32_t event;
        bool alternative;
        bool waiting;
        std::int32_t state;
        std::int32_t message;
        const char* name;
        std::int32_t points;
        bool bonus;
        Calls calls;
    };
    const Case cases[] = {
        {m.player.get(), 5, false, false, 0, 700, "Player", 10, false, {}},
        {m.player.get(), 5, true, false, 0, 701, "Player", 20, false, {}},
        {m.player.get(), 5, false, true, 0, 700, "Player", -1, false, {}},
        {m.player.get(), 26, true, false, 0, 703, "Player", 40, true, {"SoundManager::PlayEvent 8047"}},
        {bot.get(), 26, true, false, 0, 703, "Bot", 40, false, {}},
        {m.player.get(), 29, false, false, 0, 704, "Player", 50, false, {}},
        {m.player.get(), 29, false, false, 1, 704, "Player", -1, false, {}},
        {m.player.get(), 29, true, false, 0, -1, nullptr, 0, false, {}},
        {m.player.get(), 1, false, false, 0, 705, "Player", 1, false, {"World::StopBombSounds"}},
        {m.player.get(), 31, false, false, 0, 707, "Player", 3, false, {"SoundManager::PlayEvent 59"}},
        {m.player.get(), 99, false, false, 0, -1, nullptr, 0, false, {}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.event) + " " + std::to_string(c.alternative);
        // Waiting for players is the server's or the match host's.
        if (c.waiting)
            gametest::SetSyncRole(true);
        else
            gametest::ClearSyncRole();
        m.sync->m_waitingForPlayers = c.waiting;
        m.sync->m_matchState.state = static_cast<std::uint8_t>(c.state);
        messages->Clear();
        CallLog::Clear();
        m.game().ShowGameEventMessage(c.character, c.event, c.alternative);
        EXPECT_EQ(c.calls, GameplayKit::Calls({"SoundManager::PlayEvent", "World::StopBombSounds"})) << what;
        const std::size_t expected = (c.message != -1 ? 1u : 0u) + (c.bonus ? 1u : 0u);
        const std::vector<gametest::PostedMessage> posted = gametest::Posted(*messages);
        ASSERT_EQ(expected, posted.size()) << what;
        // The event waits on the events' queue, the bonus notice on the
        // rewards banner's.
        if (c.bonus) {
            EXPECT_EQ(131227, posted.back().formatId) << what;
        }
        if (c.message == -1)
            continue;
        const gametest::PostedMessage& shown = posted.front();
        EXPECT_EQ("InGameMessageGameEvent", shown.type) << what;
        EXPECT_EQ(c.message, shown.formatId) << what;
        EXPECT_EQ(c.name, shown.name) << what;
    }
}

TEST(GameplayMatch, TheModeIntroPlaysTheTeamsSoundUnlessWaitingForPlayers)
{
    Match m;
    gametest::ProgressionTables tables;
    contentkit::GameModeSource mode;
    mode.startSoundTeam0 = 9100;
    mode.startSoundOther = 9101;
    tables.SetGameModes({mode, mode});
    m.match->gameMode = 1;
    m.game().PlayGameModeIntro();
    m.player->m_team = 1;
    m.game().PlayGameModeIntro();
    gametest::SetSyncRole(true);
    m.sync->m_waitingForPlayers = true;
    m.game().PlayGameModeIntro();
    EXPECT_EQ((Calls{"SoundManager::PlayEvent 9100", "SoundManager::PlayEvent 9101"}),
              GameplayKit::Calls({"SoundManager::PlayEvent"}));
}

} // namespace
