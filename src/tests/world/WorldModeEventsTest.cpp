/*
 * Sends numbered multiplayer events to a World in a prepared match and checks what they change:
 * flag, bomb, zone and VIP state, scores, payments, HUD messages and log lines. An event goes in
 * with its actor and, for some, a second object. The World holds it against the match state and
 * the game mode, and answers 1 when it took effect or 0 when it was refused or left to the server.
 * The number given to the match kit is the game mode. Whether the World acts as server or client
 * is a shared setting, so tests that switch to the client mostly switch back before they go on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "progression/MultiplayerManager.h"
#include "profile/PerkSet.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMatch.h"
#include "support/MatchActionBar.h"
#include "support/LevelKitNavigation.h"
#include "support/ProgressionTables.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "support/SyncRole.h"
#include "support/RecordingSoundManager.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::MatchLevel;
using Calls = std::vector<std::string>;

// What an action logs, its lines' texts in order without their line ends
// (the events' lines are compared as the words they say).
std::string CaptureLog(int category, int minLevel, const std::function<void()>& action)
{
    // The qualified name is needed, since the helper has the same name as the support function it
    // wraps. With the line ends gone, two log lines read as one text, which is why expected texts
    // below are joined without a separator.
    return gametest::WithoutLineEnds(gametest::CaptureLog(category, minLevel, action));
}

// For calls whose arguments do not matter: the comparison is with the start of a recorded call, so
// arguments that follow the name are ignored.
bool CalledWithPrefix(const std::string& prefix)
{
    for (const std::string& call : CallLog::Calls())
        if (call.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Reduces the messages to their text ids, in the order shown, and checks on the way that they were
// put in queue 1.
std::vector<std::int32_t> MessageTexts(const Hud& hud)
{
    std::vector<std::int32_t> texts;
    for (const Hud::PlayerMessage& message : hud.playerMessages) {
        EXPECT_EQ(message.queue, 1);
        texts.push_back(message.textId);
    }
    return texts;
}

// The event's name follows this text and ends the line, so the checks append the name and compare
// for equality.
constexpr const char* kWrongMode = "incorrect game mode for K(MultiplayerEventType, ";
// What the server logs when it tells the clients of an event or a capture.
constexpr const char* kEventSent = "[SENDING] -- size: 4 -- message: RequestMessage --";
// Capturing a zone sends a message of its own kind, larger than the one used for the other events.
constexpr const char* kCaptureSent = "[SENDING] -- size: 11 -- message: SendCaptureZoneMessage --";

// ---- Gates.

TEST(WorldModeEvents, GatesRefuseUntimedMatchesDeadCharactersAndPlayersWithoutRecordOrTeam)
{
    MatchLevel level(2);
    Character* a1 = level.players[0][1];
    // Without an actor there is nobody to look up in the match, and the event is refused without a
    // crash.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(nullptr, 3, nullptr), 0);

    // From here on a single condition is broken, the same capture is tried, and the condition is
    // put right again. A refusal can then have just one cause.
    level.sync.m_matchState.clock = -1;
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 3), 0);
    level.sync.m_matchState.clock = MatchLevel::kMatchTime;

    // Entry 1 of the match state belongs to A1, so the test edits that record to shut this
    // character out.
    level.sync.m_matchState.players[1].SetConnection(0);
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 3), 0);
    level.sync.m_matchState.players[1].SetConnection(1);

    level.sync.m_matchState.players[1].SetTeam(-1);
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 3), 0);
    // Without teams (mode 0) the same character may use a perk: a client
    // asks the server for its claymore and waits for its answer.
    level.settings.matchSettings.gameMode = 0;
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    // The quantity comes from the perk table, so it is set before the table is installed and
    // before the character gets the perk.
    perks[11].quantity = 1;
    level.tables.SetPerks(perks);
    PerkSet claymore(MultiplayerManager::GetPerks().GetPerkCount());
    claymore.AddPerk(11);
    a1->SetPerks(claymore);
    gametest::SetSyncRole(false);
    // The answer is 0 although the perk may be used: the client has sent a request and has placed
    // nothing yet.
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 35), 0);
    EXPECT_EQ(a1->m_perksQuantity[11], 0);
    gametest::SetSyncRole(true);
    level.settings.matchSettings.gameMode = 2;
    level.sync.m_matchState.players[1].SetTeam(0);
    // After all these refusals the flag still stands at its base and the score display was not
    // touched.
    EXPECT_EQ(level.sync.GetFlagHolder(1), level.sync.m_flagBases[1]);
    EXPECT_EQ(level.sync.m_scoreDisplayUpdates, 0);

    // Dead, only leaving, cancelling, sabotage, VIP and flag-drop events
    // pass on to the mode check. Without teams (mode 0) every checked event
    // fails it, so the events that got that far are the ones logged.
    level.settings.matchSettings.gameMode = 0;
    level.Kill(level.main);
    CallLog::Clear();
    const std::vector<std::int32_t> passing = {25, 1, 30, 2, 26, 13, 9, 14, 7};
    // The list mixes events that pass the gate with events that do not. Event 25, for instance,
    // must log the wrong mode, while event 3 must be stopped before it gets that far.
    for (std::int32_t event : {0, 1, 2, 3, 4, 7, 9, 11, 13, 14, 25, 26, 27, 28, 29, 30, 31, 33, 35}) {
        const bool passes = std::find(passing.begin(), passing.end(), event) != passing.end();
        std::int32_t result = -1;
        const std::string logged =
            CaptureLog(AKLP_MULTIPLAYER, 3, [&] { result = level.world.OnMultiplayerEvent(level.main, event); });
        EXPECT_EQ(result, 0) << event;
        // Two truth values are compared, so an event that passes without the log line fails, and
        // so does a stopped event that writes it.
        EXPECT_EQ(logged.rfind(kWrongMode, 0) == 0, passes) << event << ": " << logged;
        EXPECT_EQ(logged.find("Character::UsePerk"), std::string::npos) << event;
    }
}

TEST(WorldModeEvents, ADeadPlayerDropsTheFlagButCannotCaptureIt)
{
    MatchLevel level(2);
    // Gives the events texts that can be read back. A shown message then reads as the actor, the
    // event and the side seen from the main player's team, as in "B1 3 enemy".
    level.NameModeEvents();
    // The flag is handed over directly, so that the dead player has something to drop without a
    // capture event first.
    level.sync.SetFlagHolder(1, level.main);
    level.Kill(level.main);
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.main, 3), 0);
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.main, 9), 1);
    // No holder at all means that the flag lies on the ground; at home the holder would be its
    // base.
    EXPECT_EQ(level.sync.GetFlagHolder(1), nullptr);

    // On a client a dead character that is not the player is not stopped
    // by the gate: the capture message shows.
    gametest::SetSyncRole(false);
    Character* b1 = level.players[1][1];
    level.Kill(b1);
    CallLog::Clear();
    EXPECT_EQ(level.world.OnMultiplayerEvent(b1, 3), 1);
    EXPECT_TRUE(level.ShowedModeMessage("B1 3 enemy"));
    gametest::SetSyncRole(true);
    // The same call with the role turned back: the server applies the gate to every character, so
    // the dead one is refused.
    EXPECT_EQ(level.world.OnMultiplayerEvent(b1, 3), 0);
}

// Once the match is over, every objective event that would stand in a
// running match is ignored and changes nothing.
TEST(WorldModeEvents, OnceTheMatchIsOverObjectiveEventsAreIgnored)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t event;
        const char* what;
    };
    // A case is a mode, an event that belongs to it and a name for the failure text. The steps
    // below bring the match to a point where that event would be accepted.
    for (const Case& c : {Case{2, 3, "capture"}, Case{2, 9, "drop flag"}, Case{2, 29, "return"},
                          Case{6, 2, "cancel plant"}, Case{6, 1, "cancel defuse"}, Case{6, 8, "drop bomb"},
                          Case{4, 11, "enter zone"}, Case{4, 25, "leave zone"}, Case{7, 26, "new VIP"}}) {
        MatchLevel level(c.mode);
        Character* b0 = level.players[1][0];
        Character* a1 = level.players[0][1];
        Character* actor = b0;
        GameObject* other = nullptr;
        // Both flags are taken first. A drop needs B0 with team 0's flag and a return needs A1
        // with team 1's, which is why the actor depends on the event.
        if (c.mode == 2) {
            // B0 carries team 0's flag; A1 carries team 1's.
            ASSERT_EQ(level.world.OnMultiplayerEvent(b0, 3), 1);
            ASSERT_EQ(level.world.OnMultiplayerEvent(a1, 3), 1);
            actor = c.event == 29 ? a1 : b0;
            // A capture needs a flag that nobody carries, so B0 drops the one it took. Otherwise
            // the refusal could come from the flag being held.
            if (c.event == 3) {
                ASSERT_EQ(level.world.OnMultiplayerEvent(b0, 9), 1);
            }
        } else if (c.mode == 6) {
            // B0 picks up the bomb and starts to plant it. That is the state in which a cancelled
            // plant or a dropped bomb has something to stop.
            ASSERT_EQ(level.world.OnMultiplayerEvent(b0, 27), 1);
            ASSERT_EQ(level.world.HandleMultiplayerEvent(b0, 32, level.sites[0]), 1);
            // Cancelling a defuse needs somebody who is defusing, so A1 starts and becomes the
            // actor.
            if (c.event == 1) {
                ASSERT_EQ(level.world.OnMultiplayerEvent(a1, 31), 1);
                actor = a1;
            }
        } else if (c.mode == 4) {
            other = level.zones[1];
            // Leaving is refused for a character that is not in the zone, so B0 enters first.
            if (c.event == 25) {
                ASSERT_EQ(level.world.HandleMultiplayerEvent(b0, 11, other), 1);
            }
        }
        // These values are taken after the setup, which may itself have changed them. What counts
        // below is that the late event adds nothing.
        const std::int32_t displays = level.sync.m_scoreDisplayUpdates;
        const std::vector<GameObject*> flagHolders = {level.sync.GetFlagHolder(0), level.sync.GetFlagHolder(1)};
        const bool barRunning = level.hud.actionBar.IsRunning();
        const std::int32_t members = level.sync.CountZoneMembers(1, 1);
        // Set last, because the setup events above would be ignored too if the match were already
        // over.
        level.sync.m_matchState.state = static_cast<std::uint8_t>((true) ? 1 : 0);
        // The setup made calls of its own. With the log cleared, a request found below can come
        // from the late event alone.
        CallLog::Clear();
        EXPECT_EQ(level.world.HandleMultiplayerEvent(actor, c.event, other), 0) << c.what;
        EXPECT_EQ(level.sync.m_scoreDisplayUpdates, displays) << c.what;
        EXPECT_FALSE(CalledWithPrefix("WorldSynchronizer::RequestGameplayMessage")) << c.what;
        EXPECT_EQ(level.sync.GetFlagHolder(0), flagHolders[0]) << c.what;
        EXPECT_EQ(level.sync.GetFlagHolder(1), flagHolders[1]) << c.what;
        EXPECT_EQ(level.hud.actionBar.IsRunning(), barRunning) << c.what;
        EXPECT_EQ(level.sync.CountZoneMembers(1, 1), members) << c.what;
        // The setup takes flags, the bomb and zones but scores nothing, so the sum is still 0.
        EXPECT_EQ(level.sync.GetTeamScore(0) + level.sync.GetTeamScore(1), 0) << c.what;
        EXPECT_EQ(level.sync.GetVIP(1), nullptr) << c.what;
    }
}

TEST(WorldModeEvents, AFailedModeCheckLogsTheEventNameAtLevelThree)
{
    struct Case
    {
        std::int32_t event;
        std::int32_t mode;
        const char* name;
    };
    for (const Case& c :
         {Case{3, 4, "CaptureFlag"}, Case{28, 3, "RescueFlag"}, Case{29, 3, "ReturnFlag"}, Case{9, 6, "DropFlag"},
          Case{31, 2, "StartDefuseBomb"}, Case{1, 5, "CancelDefuseBomb"}, Case{4, 2, "CaptureKotHlFlag"},
          Case{27, 7, "PickBomb"}, Case{30, 6, "SabotageCompleted"}, Case{11, 2, "EnterConquestZone"},
          Case{25, 1, "LeaveConquestZone"}, Case{13, 4, "KillVIP"}, Case{26, 9, "NewVIP"}, Case{14, 6, "KilledByVIP"},
          Case{7, 0, "DisconnectedVIP"}, Case{2, 3, "CancelPlantBomb"}, Case{0, 7, "BombPlanted"}}) {
        // A fresh match per case, in a mode that the event does not belong to.
        MatchLevel level(c.mode);
        Character* a1 = level.players[0][1];
        std::int32_t result = -1;
        const std::string logged =
            CaptureLog(AKLP_MULTIPLAYER, 3, [&] { result = level.world.OnMultiplayerEvent(a1, c.event); });
        EXPECT_EQ(result, 0) << c.name;
        // Equality over the whole text shows that the refusal logs this one line and nothing
        // beside it.
        EXPECT_EQ(logged, std::string(kWrongMode) + c.name) << c.name;
        EXPECT_EQ(level.sync.m_scoreDisplayUpdates, 0) << c.name;
    }
    // Planting in another mode is refused without a word.
    MatchLevel level(2);
    std::int32_t result = -1;
    // Captured from level 0 and not from 3, so that a line of lower level would show up here as
    // well.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 0,
                     [&] { result = level.world.HandleMultiplayerEvent(level.players[1][0], 32, level.sites[0]); }),
              "");
    EXPECT_EQ(result, 0);
}

// ---- Flags.

TEST(WorldModeEvents, CapturingTheEnemyFlagOnTheServerAndOnAClient)
{
    MatchLevel level(2);
    level.NameModeEvents();
    Character* a1 = level.players[0][1];
    // Raised beforehand, so that the check below can see the capture clear it.
    level.world.m_modeFlags[1] = true;
    std::int32_t result = 0;
    const std::string logged = CaptureLog(AKLP_MULTIPLAYER, 1, [&] { result = level.world.OnMultiplayerEvent(a1, 3); });
    EXPECT_EQ(result, 1);
    // Two log lines run together: the capture itself, with the index of the flag taken, and the
    // message that tells the clients.
    EXPECT_EQ(logged, std::string("A1 (team0) Capture flag 1") + kEventSent);
    EXPECT_EQ(level.sync.GetFlagHolder(1), a1);
    // The counter is indexed by the flag, not by the capturer's team: A1 of team 0 takes flag 1
    // and starts counter 1.
    EXPECT_EQ(level.world.m_modeCounters[1], 30000);
    EXPECT_FALSE(level.world.m_modeFlags[1]);
    // Counts how often this character was paid for action 10, so a second payment would fail as
    // well.
    EXPECT_EQ(level.Paid(a1, 10), 1);
    EXPECT_EQ(level.sync.m_scoreDisplayUpdates, 1);
    EXPECT_TRUE(level.ShowedModeMessage("A1 3 ally"));
    // The capturer carries the flag on its hand node.
    EXPECT_EQ(level.sync.GetFlag(1)->m_attachParent, a1);
    EXPECT_FLOAT_EQ(level.sync.GetFlag(1)->GetScale().X, 0.75f);

    // Held by a character: nobody else takes it; a missing flag or a dead
    // capturer is refused too, and once the match is decided a capture
    // changes nothing.
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[0][2], 3), 0);
    // Puts team 0's flag at its base explicitly, so that the refusal below does not come from its
    // being held.
    level.sync.SetFlagHolder(0, level.sync.m_flagBases[0]);
    level.sync.m_matchState.state = MatchState::kDecided;
    // An odd value that a capture would replace with 30000. Finding it unchanged shows that the
    // timer was not started.
    level.world.m_modeCounters[0] = 7;
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[1][0], 3), 0);
    EXPECT_EQ(level.sync.GetFlagHolder(0), level.sync.m_flagBases[0]);
    EXPECT_EQ(level.world.m_modeCounters[0], 7);
    level.sync.m_matchState.state = MatchState::kPlaying;
    // The match is running again and the flag is free, so the lack of health is the one reason
    // left to refuse.
    level.players[1][0]->health = 0.0f;
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[1][0], 3), 0);

    // A client only shows the message and starts the carrier timer.
    gametest::SetSyncRole(false);
    // The messages so far are read out and the log is cleared, so that the list compared below
    // holds just what the client shows.
    level.ModeMessages();
    CallLog::Clear();
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[1][1], 3), 1);
    // The holder is unchanged on the client: who carries the flag is for the server to say. The
    // timer goes from the 7 set above to 30000.
    EXPECT_EQ(level.sync.GetFlagHolder(0), level.sync.m_flagBases[0]);
    EXPECT_EQ(level.world.m_modeCounters[0], 30000);
    EXPECT_EQ(level.ModeMessages(), (Calls{"B1 3 enemy"}));
}

TEST(WorldModeEvents, DroppingRescuingAndReturningFlags)
{
    MatchLevel level(2);
    Character* a1 = level.players[0][1];
    Character* b1 = level.players[1][1];

    // Only the holder drops a flag; anyone else is refused with the log.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 3, [&] { EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 9), 0); }),
              std::string(kWrongMode) + "DropFlag");
    // B1 of team 1 takes flag 0, the flag of the other team.
    ASSERT_EQ(level.world.OnMultiplayerEvent(b1, 3), 1);
    EXPECT_TRUE(level.world.IsFlagHolder(b1));
    // Given a value so that the drop can be seen to set it back to 0.
    level.world.m_modeRepeatTimer = 4000;
    // The flag lands on the floor where its carrier stands.
    gametest::NavMeshKit mesh;
    mesh.AddGrid(4, 4, 100.0f);
    // The World gets a pointer to a local. The kit is destroyed before the level, which was
    // declared earlier, so the pointer is taken back as soon as the drop has been checked.
    level.world.m_pathFinding = &mesh.search;
    // Over the grid but 93 units above its floor. The flag must come down to height 0 and land
    // within 50 units to the side.
    b1->m_position = {150, 93, 250};
    std::int32_t result = 0;
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 1, [&] { result = level.world.OnMultiplayerEvent(b1, 9); }),
              std::string("B1 (team1) Droped the flag") + kEventSent);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(level.sync.GetFlagHolder(0), nullptr);
    const zanith::core::vector3df dropped = level.sync.GetFlag(0)->GetPosition();
    EXPECT_EQ(dropped.Y, 0.0f);
    EXPECT_LE(zanith::core::vector3df(dropped.X - 150, 0, dropped.Z - 250).getLength(), 50.0f);
    EXPECT_EQ(level.world.m_modeRepeatTimer, 0);
    level.world.m_pathFinding = nullptr;

    // The owner team rescues its flag lying on the ground: back at its base.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 1, [&] { result = level.world.OnMultiplayerEvent(a1, 28); }),
              std::string("A1 (team0) Rescue flag 0") + kEventSent);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(level.sync.GetFlagHolder(0), level.sync.m_flagBases[0]);
    EXPECT_EQ(level.sync.GetFlag(0)->GetPosition(), level.sync.m_flagBases[0]->GetPosition());
    // The rescue is paid once as action 12. The refused second attempt comes after this check.
    EXPECT_EQ(level.Paid(a1, 12), 1);
    // ... but not one at home.
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 28), 0);

    // Returning the enemy flag scores one point and sends the flag home; a
    // return by someone who does not carry it, or once the match is
    // decided, scores nothing.
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[0][2], 29), 0);
    EXPECT_EQ(level.sync.GetTeamScore(0), 0);
    // A1 takes the enemy flag again, so that the returns below are tried by somebody who does
    // carry it.
    ASSERT_EQ(level.world.OnMultiplayerEvent(a1, 3), 1);
    level.sync.m_matchState.state = MatchState::kDecided;
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 29), 0);
    EXPECT_EQ(level.sync.GetTeamScore(0), 0);
    // The refused return leaves the flag in A1's hands, so the same event can succeed once the
    // match is running again.
    EXPECT_EQ(level.sync.GetFlagHolder(1), a1);
    level.sync.m_matchState.state = MatchState::kPlaying;
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 1, [&] { result = level.world.OnMultiplayerEvent(a1, 29); }),
              std::string("A1 (team0)Return ennemy flag completed 1 ! win a point") + kEventSent);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(level.sync.GetTeamScore(0), 1);
    // The holder becomes the base object once more, and the flag's position is moved there with
    // it.
    EXPECT_EQ(level.sync.GetFlagHolder(1), level.sync.m_flagBases[1]);
    EXPECT_EQ(level.sync.GetFlag(1)->GetPosition(), level.sync.m_flagBases[1]->GetPosition());
    EXPECT_EQ(level.Paid(a1, 11), 1);
}

TEST(WorldModeEvents, TheHillFlagIsCapturedAndDroppedTowardsTheHill)
{
    // Mode 3 has one flag for both teams. It is addressed with index -1, where the other flags use
    // a team's number.
    MatchLevel level(3);
    level.NameModeEvents();
    Character* b0 = level.players[1][0];
    EXPECT_EQ(level.world.OnMultiplayerEvent(b0, 4), 1);
    EXPECT_EQ(level.sync.GetFlagHolder(-1), b0);
    // Taking this flag sets the repeat timer, whereas dropping a team flag in the test above set
    // it to 0.
    EXPECT_EQ(level.world.m_modeRepeatTimer, 5000);
    EXPECT_TRUE(level.ShowedModeMessage("B0 4 enemy"));
    // Off the navigation mesh, with no floor about it, the flag goes to the
    // hill.
    b0->m_position = {480, 0, 490};
    EXPECT_EQ(level.world.OnMultiplayerEvent(b0, 10), 1);
    EXPECT_EQ(level.sync.GetFlag(-1)->GetPosition(), level.sync.GetHillPoint()->GetPosition());
    EXPECT_TRUE(level.ShowedModeMessage("B0 10 enemy"));
}

// ---- Bomb and sabotage.

TEST(WorldModeEvents, TheBombIsPickedPlantedAndDefused)
{
    MatchLevel level(6);
    // Follows the plant and defuse bar: it reports 0 when a bar has just started and -1 when none
    // is running.
    gametest::MatchActionBar bar(level.hud);
    level.NameModeEvents();
    Character* b0 = level.players[1][0];
    Character* a1 = level.players[0][1];
    Character* a2 = level.players[0][2];

    EXPECT_EQ(level.world.OnMultiplayerEvent(b0, 27), 1);
    EXPECT_EQ(level.sync.GetBombOwner(), b0);
    // The same bit is looked for on the site below, once the bomb is planted there: it goes with
    // whoever has the bomb.
    EXPECT_TRUE(b0->m_flags & 0x800);
    EXPECT_TRUE(level.ShowedModeMessage("B0 27 enemy"));
    // A teammate cannot pick up a bomb that is already carried.
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[1][1], 27), 0);

    // Planting needs the carrier and a site.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 32, nullptr), 0);
    EXPECT_EQ(level.world.HandleMultiplayerEvent(level.players[1][1], 32, level.sites[0]), 0);
    EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 32, level.sites[0]), 1);
    EXPECT_EQ(level.hud.actionBar.GetTotal(), 10000);
    EXPECT_EQ(level.hud.actionBarText, 131202);
    EXPECT_EQ(bar.Progress(), 0);

    // The object given is the sabotage device and not a bomb site, which the event treats like a
    // wrong mode.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 3,
                     [&] { EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 0, level.device), 0); }),
              std::string(kWrongMode) + "BombPlanted");
    // The plant was started at the first site and ends at the second: what counts is the site that
    // comes with this event.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 0, level.sites[1]), 1);
    // The owner is now the site itself and no longer a character, and the bomb is moved to the
    // site's position.
    EXPECT_EQ(level.sync.GetBombOwner(), level.sites[1]);
    EXPECT_TRUE(level.sites[1]->m_flags & 0x800);
    EXPECT_EQ(level.bomb->GetPosition(), level.sites[1]->GetPosition());
    EXPECT_TRUE(level.hud.countdownBar.IsRunning());
    EXPECT_EQ(level.hud.countdownBar.GetTotal(), 120000);
    EXPECT_EQ(level.hud.countdownBarText, 131274);
    // The planting bar stops as the countdown starts; the two are separate bars.
    EXPECT_FALSE(level.hud.actionBar.IsRunning());
    EXPECT_EQ(level.Paid(b0, 16), 1);

    // The first defuser starts the bar; a second one joins it.
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 31), 1);
    EXPECT_EQ(level.hud.actionBar.GetTotal(), 15000);
    EXPECT_EQ(level.hud.actionBarText, 131203);
    EXPECT_FALSE(level.hud.actionBarShown);
    // Moves the bar on before the second defuser comes. If joining restarted it, the value below
    // would be 0 and not 3000.
    level.hud.actionBar.Update(3000, false);
    EXPECT_EQ(level.world.OnMultiplayerEvent(a2, 31), 1);
    EXPECT_EQ(level.hud.actionBar.GetValue(), 3000);
    EXPECT_EQ(level.sync.GetDefuserCount(), 2);
    EXPECT_EQ(level.Paid(a2, 17), 1);

    // Cancelling: the bar stops with the last defuser only.
    EXPECT_EQ(level.world.OnMultiplayerEvent(b0, 1), 0);
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 1), 1);
    // Two defusers less one leaves one, so the bar goes on. It stops when the count reaches zero
    // two lines below.
    EXPECT_TRUE(level.hud.actionBar.IsRunning());
    EXPECT_EQ(level.world.OnMultiplayerEvent(a2, 1), 1);
    EXPECT_FALSE(level.hud.actionBar.IsRunning());
    EXPECT_EQ(bar.Progress(), -1);

    // While waiting for players no bomb event runs.
    level.sync.m_waitingForPlayers = true;
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 31), 0);
}

TEST(WorldModeEvents, DroppingTheBombCancelsThePlantAndReArmsIt)
{
    MatchLevel level(6);
    level.NameModeEvents();
    // The corner checked below is taken at this scale, with the zone reaching 50 units to each
    // side.
    level.bomb->m_scale = {1, 1, 1};
    Character* b0 = level.players[1][0];
    ASSERT_EQ(level.world.OnMultiplayerEvent(b0, 27), 1);
    // The planting bar is running when the bomb is dropped, so the drop has something to cancel.
    ASSERT_EQ(level.world.HandleMultiplayerEvent(b0, 32, level.sites[0]), 1);
    b0->m_position = {5, 0, 6};
    CallLog::Clear();
    // A teammate who does not carry the bomb cannot drop it.
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[1][1], 8), 0);
    EXPECT_EQ(level.world.OnMultiplayerEvent(b0, 8), 1);
    EXPECT_EQ(level.sync.GetBombOwner(), nullptr);
    EXPECT_FALSE(level.hud.actionBar.IsRunning());
    // No navigation mesh: the bomb goes to its reference point.
    ASSERT_NE(level.sync.GetBombReference(), nullptr);
    EXPECT_EQ(level.bomb->GetPosition(), level.sync.GetBombReference()->GetPosition());
    // Re-armed: the bomb's zone is built around its new place.
    EXPECT_EQ(level.bomb->GetCorner(0), zanith::core::vector3df(-50, -50, -50));
    EXPECT_TRUE(level.ShowedModeMessage("B0 8 enemy"));
    EXPECT_TRUE(level.bomb->m_flags & GameObject::kFlagVisible);
}

TEST(WorldModeEvents, SabotageCompletesOnceAndScriptEventsRefreshTheDisplay)
{
    MatchLevel level(5);
    Character* a1 = level.players[0][1];
    level.sync.m_sabotageDevice = level.device;
    // Some health is left on the device, so the completion below comes from the event and not from
    // the device having run out.
    level.sync.m_sabotageDeviceHealth = 40;
    // A second device, not yet armed, takes over once the first is done.
    GameObject* next = level.Add("Device2", 2214);
    // Inactive stands for not yet armed here; the device takes its turn when the first one is
    // finished.
    next->m_runtimeFlags |= GameObject::kRuntimeInactive;
    level.sync.m_sabotageDevices = {level.device, next};
    // Event 6's sounds: the ally's (the flag on) and the enemy's.
    gametest::ProgressionTables tables;
    // Seven entries, so that index 6 exists.
    std::vector<contentkit::EventSource> events(7);
    events[6].soundOn = 111;
    events[6].soundOff = 222;
    tables.SetEvents(events);
    tables.SetActions(std::vector<contentkit::ActionSource>(MatchLevel::kActionCount));

    // Refused without a device, with the same log line as a wrong mode.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 3, [&] { EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 30), 0); }),
              std::string(kWrongMode) + "SabotageCompleted");
    EXPECT_EQ(level.world.HandleMultiplayerEvent(a1, 30, level.device), 1);
    // A second completion by the same player is accepted and paid, as the count of 2 below shows.
    // The message and the team's point still come once.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(a1, 30, level.device), 1);
    ASSERT_EQ(level.hud.playerMessages.size(), 1u);
    EXPECT_EQ(level.hud.playerMessages[0].textId, 131209);
    EXPECT_EQ(level.hud.playerMessages[0].soundId, 7957);
    EXPECT_EQ(level.Paid(a1, 21), 2);
    // The device is down once: team 0 scores it and the next device is
    // armed, which the sabotage bar shows.
    EXPECT_EQ(level.sync.m_matchState.teamScores[0], 1);
    EXPECT_EQ(level.sync.GetSabotageDevice(), next);
    EXPECT_TRUE(gametest::Logged("Reset Device2"));
    // The bar goes to the start health of the next device and leaves the first one's behind.
    EXPECT_EQ(level.hud.sabotageBar, level.sync.GetSabotageDeviceStartHealth());

    // Of the script events tried here, 6 is the one that does something; its neighbours 5 and 7
    // are refused.
    EXPECT_EQ(level.world.OnScriptEvent(5), 0);
    EXPECT_EQ(level.world.OnScriptEvent(7), 0);
    const std::int32_t updates = level.sync.m_scoreDisplayUpdates;
    EXPECT_EQ(level.world.OnScriptEvent(6), 1);
    EXPECT_EQ(level.sync.m_scoreDisplayUpdates, updates + 1);
    EXPECT_EQ(level.hud.playerMessages.back().textId, 131207);
    EXPECT_EQ(level.hud.playerMessages.back().soundId, 222);
    // Moves the main player to the other team. The same event now plays the ally's sound, 111,
    // where it played the enemy's, 222, before.
    level.sync.m_matchState.players[0].SetTeam(1);
    EXPECT_EQ(level.world.OnScriptEvent(6), 1);
    EXPECT_EQ(level.hud.playerMessages.back().soundId, 111);
    level.sync.m_waitingForPlayers = true;
    EXPECT_EQ(level.world.OnScriptEvent(6), 0);
}

// ---- Conquest zones.

TEST(WorldModeEvents, EnteringAndLeavingZonesTellsTheMainTeamWhatHappens)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t zone;
        // The team that owns the zone before anybody enters, or -1 for none.
        std::int32_t owner;
        // Members before: allies and enemies of the main team.
        std::int32_t allies;
        std::int32_t enemies;
        bool enemyEnters;
        // The messages the main player should see; empty when somebody was there already.
        std::vector<std::int32_t> texts;
        const char* log;
    };
    // The counts in the log are taken after the entry, so a lone enemy reads as 0 allies and 1
    // enemy.
    const char* const kEnemyIn = "Enter conquest zone. mcteam: 0, numAlly: 0, numEnemy: 1, zoneTeam: 0";
    for (const Case& c : {
             Case{4, 0, 0, 0, 0, true, {131219}, kEnemyIn},
             Case{9, 1, 0, 0, 0, true, {131255}, kEnemyIn},
             Case{4, 1, -1, 0, 0, false, {131214},
                  "Enter conquest zone. mcteam: 0, numAlly: 1, numEnemy: 0, zoneTeam: -1"},
             Case{9, 2, 1, 0, 0, false, {131253},
                  "Enter conquest zone. mcteam: 0, numAlly: 1, numEnemy: 0, zoneTeam: 1"},
             // Someone already there: no message.
             Case{4, 0, 0, 1, 0, true, {}, "Enter conquest zone. mcteam: 0, numAlly: 1, numEnemy: 1, zoneTeam: 0"},
             Case{4, 2, -1, 0, 1, false, {},
                  "Enter conquest zone. mcteam: 0, numAlly: 1, numEnemy: 1, zoneTeam: -1"},
         }) {
        MatchLevel level(c.mode);
        level.sync.SetZoneOwnerTeam(c.zone, c.owner);
        // The earlier members are the players with index 2, so the one who enters is not in the
        // zone yet.
        for (std::int32_t i = 0; i < c.allies; ++i)
            level.sync.AddZoneMember(c.zone, level.players[0][2]);
        for (std::int32_t i = 0; i < c.enemies; ++i)
            level.sync.AddZoneMember(c.zone, level.players[1][2]);
        Character* entering = c.enemyEnters ? level.players[1][0] : level.players[0][1];
        std::int32_t result = 0;
        // Three lines in one text: the message sent, the entry into the zone, and the counts seen
        // from the main player's team.
        EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 1,
                         [&] { result = level.world.HandleMultiplayerEvent(entering, 11, level.zones[c.zone]); }),
                  std::string(kEventSent) + "Add Player in Conquest Zone. Team: " + (c.enemyEnters ? "1" : "0") +
                      " zoneIndex: " + std::to_string(c.zone) + c.log);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(MessageTexts(level.hud), c.texts) << c.log;
        EXPECT_TRUE(level.sync.IsZoneMember(c.zone, entering));
        EXPECT_EQ(level.Paid(entering, 23), 1);
    }

    MatchLevel level(4);
    Character* a1 = level.players[0][1];
    Character* b0 = level.players[1][0];
    // Without a zone object the event cannot say what was entered, and it is refused like a wrong
    // mode.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 3, [&] { EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 11), 0); }),
              std::string(kWrongMode) + "EnterConquestZone");
    level.Kill(b0);
    EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 11, level.zones[0]), 0);
    // Giving health back is enough to let the character take part again.
    b0->health = 100;

    // Zone 0 is ours; the ally leaves the enemy alone in it.
    level.sync.SetZoneOwnerTeam(0, 0);
    ASSERT_EQ(level.world.HandleMultiplayerEvent(a1, 11, level.zones[0]), 1);
    ASSERT_EQ(level.world.HandleMultiplayerEvent(b0, 11, level.zones[0]), 1);
    // The two entries may have shown messages of their own. They are removed so that the list
    // below holds what the leaving causes.
    level.hud.playerMessages.clear();
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 1, [&] { level.world.HandleMultiplayerEvent(a1, 25, level.zones[0]); }),
              kEventSent + std::string("Remove Player in Conquest Zone. Team: 0 zoneIndex: 0") +
                  "Leave conquest zone. mcteam: 0, numAlly: 0, numEnemy: 1, zoneTeam: 0");
    // The same text as when an enemy enters our empty zone: what decides is who is left, not who
    // moved.
    EXPECT_EQ(MessageTexts(level.hud), (std::vector<std::int32_t>{131219}));
    EXPECT_EQ(level.Paid(a1, 23), 1) << "leaving pays nothing";
    // Leaving a zone one is not in is refused.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(a1, 25, level.zones[0]), 0);
    // A dead enemy leaving an unowned zone to a lone ally: capturing.
    level.sync.SetZoneOwnerTeam(1, -1);
    // Added directly and not by an event, so no message or payment comes from the setup.
    level.sync.AddZoneMember(1, a1);
    level.sync.AddZoneMember(1, b0);
    level.Kill(b0);
    level.hud.playerMessages.clear();
    // Leaving is open to the dead, unlike entering above. With B0 gone the counts are 1 ally and 0
    // enemies in a zone nobody owns.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 25, level.zones[1]), 1);
    EXPECT_EQ(MessageTexts(level.hud), (std::vector<std::int32_t>{131214}));
}

TEST(WorldModeEvents, CapturingZoneTwoInTheAmmunitionVariantRefillsTheLivingCapturers)
{
    MatchLevel level(9);
    Character* b0 = level.players[1][0];
    Character* b1 = level.players[1][1];
    Character* b2 = level.players[1][2];
    for (Character* character : {b0, b1, b2, level.main})
        for (std::int32_t type = 0; type < Character::kAmmoTypes; ++type) {
            // A different maximum for each type shows that a type is filled to its own limit: type
            // 7 goes from 1 to 107.
            character->maxReserveAmmo[type] = 100 + type;
            character->reserveAmmo[type] = 1;
        }
    // B1 is dead and B2 inactive. Both are on the capturing team and must keep their single round.
    level.Kill(b1);
    b2->m_runtimeFlags |= GameObject::kRuntimeInactive;
    level.sync.AddZoneMember(2, b0);
    level.sync.AddZoneMember(2, level.main);
    // Some text has to be standing there for the capture to clear; the check below expects -1.
    level.hud.SetCentreText(5);
    // The team comes first and the zone second, as the log line shows: team 1 takes zone 2.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 1, [&] { level.world.CaptureZone(1, 2); }),
              std::string("Captured zone 2, team: 1") + kCaptureSent);
    EXPECT_EQ(level.sync.GetZoneOwnerTeam(2), 1);
    EXPECT_EQ(level.hud.centreText, -1);
    EXPECT_EQ(MessageTexts(level.hud), (std::vector<std::int32_t>{131250}));
    EXPECT_EQ(b0->GetReserveAmmo(7), 107);
    EXPECT_EQ(b1->GetReserveAmmo(7), 1);
    EXPECT_EQ(b2->GetReserveAmmo(0), 1);
    EXPECT_EQ(level.main->GetReserveAmmo(0), 1);
    EXPECT_EQ(level.Paid(b0, 24), 1);
    // The main player is in the zone too but on the other team, so the capture pays it nothing.
    EXPECT_EQ(level.Paid(level.main, 24), 0);

    // Our own capture of zone 0 in mode 4 refills nothing.
    MatchLevel conquest(4);
    // There is room for 50 rounds, so a reserve that stays at 0 means that nothing was given.
    conquest.main->maxReserveAmmo[0] = 50;
    conquest.world.CaptureZone(0, 0);
    EXPECT_EQ(MessageTexts(conquest.hud), (std::vector<std::int32_t>{131216}));
    EXPECT_EQ(conquest.main->GetReserveAmmo(0), 0);
}

// ---- VIPs.

TEST(WorldModeEvents, VIPKillsScoreForTheKillersTeamOrTheOtherOne)
{
    MatchLevel level(7);
    Character* b0 = level.players[1][0];
    Character* a1 = level.players[0][1];
    Character* b1 = level.players[1][1];
    level.sync.SetVIP(1, b0);
    // The victim is dead by the time the event comes, and the event is accepted all the same.
    level.Kill(b0);

    // The killer must be a character or vehicle and the victim a VIP.
    EXPECT_EQ(CaptureLog(AKLP_MULTIPLAYER, 3,
                     [&] { EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 13, level.device), 0); }),
              std::string(kWrongMode) + "KillVIP");
    // B1 is a valid victim for the main player, but is not the VIP at this point.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(b1, 13, level.main), 0);

    EXPECT_EQ(level.world.HandleMultiplayerEvent(b0, 13, level.main), 1);
    // The kill is worth 5 points to the killer's team. It also empties the VIP slot and sets the
    // team's timer to 0.
    EXPECT_EQ(level.sync.GetTeamScore(0), 5);
    EXPECT_EQ(level.sync.GetVIP(1), nullptr);
    EXPECT_EQ(level.sync.m_vipTimers[1], 0);
    EXPECT_TRUE(AchievementsManager::singleton()->GetMatchFlagG());
    EXPECT_EQ(level.Paid(level.main, 26), 1);

    // Killed by its own team: the other team scores, nobody's statistic.
    level.sync.SetVIP(0, a1);
    // The victim and the killer are both in team 0, so the 5 points go to team 1.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(a1, 13, level.players[0][2]), 1);
    EXPECT_EQ(level.sync.GetTeamScore(1), 5);
    EXPECT_EQ(level.Paid(level.players[0][2], 26), 0);

    // Killed by the VIP: the VIP's team scores one; by another player of
    // its team, nothing.
    EXPECT_EQ(level.world.HandleMultiplayerEvent(a1, 14, b1), 0);
    EXPECT_EQ(level.sync.GetTeamScore(1), 5);
    level.sync.SetVIP(1, b1);
    EXPECT_EQ(level.world.HandleMultiplayerEvent(a1, 14, b1), 1);
    // The 5 points from before and 1 for the kill made by the VIP.
    EXPECT_EQ(level.sync.GetTeamScore(1), 6);
}

TEST(WorldModeEvents, ANewVIPIsRestoredAndThePlayerIsTold)
{
    MatchLevel level(7);
    // Neither the health nor the maximum is 105, so the value found below can have come from
    // neither of them.
    level.main->health = 20.0f;
    level.main->SetMaxHealthBase(150);
    CallLog::Clear();
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.main, 26), 1);
    EXPECT_EQ(level.sync.GetVIP(0), level.main);
    // The VIP's maximum health is 105, whatever its own.
    EXPECT_FLOAT_EQ(level.main->health, 105.0f);
    EXPECT_EQ(level.hud.centreText, 131227);
    EXPECT_EQ(gametest::RecordingSoundManager::Get().SoundIds(), (std::vector<std::int32_t>{8047}));

    // The VIP leaves the match: the slot is empty and the timer is back at 0.
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.main, 7), 1);
    EXPECT_EQ(level.sync.GetVIP(0), nullptr);
    EXPECT_EQ(level.sync.m_vipTimers[0], 0);
}

// ---- Placed objects and perks.

TEST(WorldModeEvents, PlacedObjectsAndPerks)
{
    MatchLevel level(1);
    Character* a1 = level.players[0][1];
    // Four objects tell the conditions apart: one is inactive, one belongs to another player, one
    // fits, and one has the other metatype.
    GameObject* inactive = level.Add("MineOff", 909);
    GameObject* foreign = level.Add("MineForeign", 909);
    GameObject* mine = level.Add("Mine", 909);
    GameObject* sensor = level.Add("Sensor", 1485);
    inactive->m_runtimeFlags |= GameObject::kRuntimeInactive;
    for (GameObject* object : {inactive, mine, sensor})
        object->m_ownerMP = a1;
    foreign->m_ownerMP = level.main;
    GameObject* placed[] = {inactive, foreign, mine, sensor};
    // The World is lent a local array. The array is gone before the level is, so pointer and count
    // are both taken back further down.
    level.world.m_placeables = placed;
    level.world.m_placeableCount = 4;

    // Sets off A1's mine. The active object of metatype 909 that A1 owns gets the event bit and A1
    // as its user, while the other two of that metatype stay untouched.
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 33), 1);
    EXPECT_EQ(mine->m_user, a1);
    EXPECT_EQ(mine->m_eventBits, 1u << 1);
    EXPECT_EQ(inactive->m_eventBits, 0u);
    EXPECT_EQ(foreign->m_eventBits, 0u);
    EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 34), 1);
    EXPECT_EQ(sensor->m_eventBits, 1u << 1);
    // This player owns no sensor, and the event is accepted all the same.
    EXPECT_EQ(level.world.OnMultiplayerEvent(level.players[1][0], 34), 1);
    level.world.m_placeables = nullptr;
    level.world.m_placeableCount = 0;

    // Events 35 to 39 use the device perks 11, 32, 19, 9 and 34: a client
    // asks the server for each with the perk's request, and answers what
    // the request answers (the client waits for the server).
    std::vector<contentkit::PerkSource> devicePerks = gametest::Perks(gametest::kPerkCount);
    PerkSet devices(gametest::kPerkCount);
    // The order follows the events, so 35 goes with perk 11 and 39 with perk 34. The quantities
    // are set before the table is installed.
    for (std::int32_t perk : {11, 32, 19, 9, 34}) {
        devices.AddPerk(perk);
        devicePerks[static_cast<std::size_t>(perk)].quantity = 2;
    }
    level.tables.SetPerks(devicePerks);
    a1->SetPerks(devices);
    gametest::SetSyncRole(false);
    CallLog::Clear();
    // Each asks the server, which places it.
    for (std::int32_t event = 35; event <= 39; ++event) {
        std::int32_t result = -1;
        const std::string logged =
            CaptureLog(AKLP_MULTIPLAYER, 1, [&] { result = level.world.OnMultiplayerEvent(a1, event); });
        // The answer stays 0 because the client has just asked; the log line is what shows that
        // the request went out.
        EXPECT_EQ(result, 0) << event;
        EXPECT_NE(logged.find("message: RequestMessage"), std::string::npos) << event << ": " << logged;
    }
    // Once the match is over the synchroniser declines the request: nothing
    // goes to the server.
    level.sync.m_matchState.state = MatchState::kDecided;
    const std::string late =
        CaptureLog(AKLP_MULTIPLAYER, 1, [&] { EXPECT_EQ(level.world.OnMultiplayerEvent(a1, 35), 0); });
    EXPECT_EQ(late.find("message: RequestMessage"), std::string::npos) << late;
}

} // namespace
