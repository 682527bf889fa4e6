// The synchroniser's core: network ids, the send log, the dispatcher and the
// pre-match loop, between peers over the pipe network in one process.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/SyncPeers.h"

namespace {

using gametest::SyncMatch;
using gametest::SyncPeer;
using gametest::Contains;
using gametest::Occurrences;
using gametest::Queue;
using Bytes = std::vector<std::uint8_t>;

// Peers in one process are driven through WorldSynchronizer and judged by three traces: the
// captured log text, the calls a peer recorded, and the messages left in its queue. Input is
// either raw bytes queued on a peer's comms or a real send carried across by Settle. Pump runs a
// frame of the in-match dispatcher, while ProcessPreMatchMessages runs the loop used before
// settings are known. The static entry points act on the peer last given to
// SyncContext::SetCurrent, so a test selects its peer before calling them.
Bytes RespawnFor(std::int32_t match, std::uint8_t id)
{
    Bytes bytes(22, 0);
    bytes[0] = WorldSynchronizer::kRespawn;
    // The match id goes in low byte first, so match 4 becomes 4, 0, 0, 0 in bytes 1 to 4. The cast
    // to unsigned keeps the shift free of sign bits.
    for (std::int32_t i = 0; i < 4; ++i)
        bytes[1 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(match) >> (8 * i));
    bytes[5] = id;
    return bytes;
}

TEST(WorldSynchronizerIds, SlotsAndListedObjectsHaveIdsAndEverythingElseDecodesToNull)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    EXPECT_EQ(0, sync.m_localSlot);
    EXPECT_EQ(0, sync.GetNetworkId(host.main));
    // Objects are numbered from 12 in list order, so two of them take ids 12 and 13, and 14 is the
    // first id past the list. The decoding below relies on that count, hence the ASSERT.
    ASSERT_EQ(2u, sync.m_networkObjects.size()) << "the level's objects with the network-object flag";
    EXPECT_EQ(12, sync.GetNetworkId(host.objects[0]));
    EXPECT_EQ(13, sync.GetNetworkId(host.objects[1]));
    EXPECT_EQ(-1, sync.GetNetworkId(host.outfits[3])) << "in no slot";
    EXPECT_EQ(-1, sync.GetNetworkId(nullptr));

    std::uint8_t bytes[8] = {};
    BufferStream out(BufferStream::kWrite, sizeof(bytes), bytes);
    DataStream write(&out, 0);
    sync.EncodeNetworkObject(write, host.outfits[3]);
    sync.EncodeNetworkObject(write, host.objects[1]);
    // An id travels as one byte, so the -1 of an object without an id is written as 0xFF.
    EXPECT_EQ(0xFF, bytes[0]);
    EXPECT_EQ(13, bytes[1]);
    // None, the object, past the list, an empty slot, a slot past the count.
    const std::uint8_t in[] = {0xFF, 13, 14, 5, 0};
    BufferStream source(BufferStream::kRead, sizeof(in), const_cast<std::uint8_t*>(in));
    DataStream read(&source, 0);
    EXPECT_EQ(nullptr, sync.DecodeNetworkObject(read));
    EXPECT_EQ(host.objects[1], sync.DecodeNetworkObject(read));
    EXPECT_EQ(nullptr, sync.DecodeNetworkObject(read));
    EXPECT_EQ(nullptr, sync.DecodeNetworkObject(read));
    // Id 0 still finds the main character here because the slot count has not been lowered yet.
    EXPECT_EQ(host.main, sync.DecodeNetworkObject(read));
    // Lowering the count leaves the character in its slot. LookUpNetworkObject honours the count
    // and returns null, while GetNetworkObject reads the slot regardless.
    sync.m_playerSlotCount = 0;
    EXPECT_EQ(nullptr, sync.LookUpNetworkObject(0)) << "slots at or above the count are empty";
    EXPECT_EQ(host.main, sync.GetNetworkObject(0));
}

TEST(WorldSynchronizerSend, EachSenderLogsItsFormAndNothingGoesWithoutATransport)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    host.Make();
    guest.Make();
    // SendSyncSettings is static and takes its sender from the context, so the host must be
    // current here and the guest before the request below.
    SyncContext::SetCurrent(&host);
    EXPECT_NE(std::string::npos, gametest::SyncLog([] { WorldSynchronizer::SendSyncSettings(255); })
                                     .find("[SENDING TO 255  ] -- size: 58 -- message: kSyncSettings --"));
    SyncContext::SetCurrent(&guest);
    EXPECT_NE(std::string::npos, gametest::SyncLog([] { WorldSynchronizer::SendRequestSettings(); })
                                     .find("[SENDING] -- size: 2 -- message: kRequestSettings --"));
    EXPECT_NE(std::string::npos,
              gametest::SyncLog([&] { guest.sync->SendStartMatch(); }).find("[SENDING TO 0  ] -- size: 63 -- message: kStartMatch --"));
    EXPECT_NE(std::string::npos, gametest::SyncLog([&] { guest.sync->SendStopMatchRequest(); })
                                     .find("[SENDING] -- size: 5 -- message: EncodeStopMatchRequest --"));
    EXPECT_NE(std::string::npos, gametest::SyncLog([&] { guest.sync->SendMyNextMatchVote(2); })
                                     .find("[SENDING ] -- size: 5 -- message: kNextMatchVote --"));

    // Without comms each sender has to return before it writes its log line, so the captured text
    // is empty. The guest is still the current peer, so the static role queries answer for it, and
    // it counts as neither server nor client.
    guest.comms = nullptr;
    EXPECT_EQ("", gametest::SyncLog([&] {
        WorldSynchronizer::SendRequestSettings();
        guest.sync->SendSyncPlayerInfo();
        guest.sync->SendDisconnect(true);
    }));
    EXPECT_FALSE(WorldSynchronizer::IsServer());
    EXPECT_FALSE(WorldSynchronizer::IsClient());
    EXPECT_FALSE(WorldSynchronizer::IsMatchHost());
    EXPECT_FALSE(guest.sync->IsWaitingForPlayers());
}

TEST(WorldSynchronizerDispatch, AnUnknownIdIsDroppedAndTheNextMessageIsProcessed)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    host.Make();
    // The two bytes behind the unknown id 72 must be discarded with it. The dispatcher cannot size
    // such a message, so the next one is found by its own queue entry.
    Queue(*host.comms, {72, 1, 2});
    Queue(*host.comms, {WorldSynchronizer::kRequestMatchState});
    const std::string log = gametest::SyncLog([&] { host.Pump(); });
    EXPECT_EQ(std::string::npos, log.find("Received match settings request"));
    EXPECT_NE(std::string::npos, log.find("Received match state request"));
    EXPECT_NE(std::string::npos, log.find("message: kSyncMatchState"));
    EXPECT_TRUE(host.comms->IsQueueEmpty());
}

TEST(WorldSynchronizerDispatch, ARespawnOfALaterMatchWaitsForTheNextFrameOnly)
{
    SyncMatch match(1);
    SyncPeer& guest = *match.clients[0];
    // The guest is in match 3, so a respawn for match 4 is early and is put back in the queue. A
    // pass that took requeued messages again would never end.
    guest.settings.leadingValue = 3;
    guest.Make();
    Queue(*guest.comms, RespawnFor(4, 1));
    Queue(*guest.comms, {WorldSynchronizer::kKickOutPlayer});
    const std::string first = gametest::SyncLog([&] { guest.Pump(); });
    EXPECT_EQ(1, Occurrences(first, "requeue decode respawn")) << "not seen again in the same pass";
    EXPECT_TRUE(guest.Called("ShowErrorMP 15")) << "the message behind it was processed";
    EXPECT_EQ(1, Occurrences(gametest::SyncLog([&] { guest.Pump(); }), "requeue decode respawn")) << "the next frame";
    // With the guest now in match 5, the respawn still queued for match 4 is stale, so this pass
    // removes it without requeueing.
    guest.settings.leadingValue = 5;
    EXPECT_EQ(0, Occurrences(gametest::SyncLog([&] { guest.Pump(); }), "requeue")) << "an earlier match's respawn is dropped";
    EXPECT_TRUE(guest.comms->IsQueueEmpty());
}

TEST(WorldSynchronizerDispatch, ALostClientIsRemovedInTheSamePassAndADecidedStateIsSentTwice)
{
    for (const std::uint8_t state : {MatchState::kPlaying, MatchState::kDecided, MatchState::kStopped}) {
        // The cast makes a failure print the state as a number, since a std::uint8_t would stream
        // as a character.
        SCOPED_TRACE(static_cast<int>(state));
        SyncMatch match(1);
        SyncPeer& host = *match.server;
        WorldSynchronizer& sync = host.Make();
        sync.SpawnPlayer(1, false, 1);
        GameObject* leaving = sync.GetPlayer(1);
        ASSERT_NE(nullptr, leaving);
        sync.m_matchState.state = state;
        // Device 0 on the host is its only client, whose character is in slot 1.
        host.comms->DisconnectDevice(0);
        const std::string log = gametest::SyncLog([&] { host.Pump(); });
        EXPECT_EQ(nullptr, sync.GetPlayer(1));
        // The name is read after the removal: the character leaves its slot but the object itself
        // still exists.
        EXPECT_TRUE(host.Called(std::string("ShowPlayerMessage 132266 132269 ") + leaving->GetName()));
        // Losing the client sends the match state once during play and twice when the match is
        // decided or stopped.
        EXPECT_EQ(state == MatchState::kPlaying ? 1 : 2, Occurrences(log, "message: kSyncMatchState"));
    }
}

TEST(WorldSynchronizerDispatch, ADedicatedServerQuitsAfterTwoMinutesWithoutClients)
{
    SyncMatch match(0);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    // Emptying slot 0 and setting the local slot to -1 leaves a server with no player of its own,
    // which is the case the count-down applies to.
    sync.UnspawnPlayer(0, false);
    sync.m_localSlot = -1;
    sync.m_noClientTimer = 0;
    // The timer counts milliseconds from 0: 119999 stays just below the limit of 120000, and the
    // Pump(1) that follows reaches it.
    host.Pump(119999);
    EXPECT_FALSE(host.Called("Quit"));
    EXPECT_NE(std::string::npos, gametest::SyncLog([&] { host.Pump(1); }).find("No clients connecting: quit application"));
    EXPECT_TRUE(host.Called("Quit"));

    // A spawned player stops the count-down for good.
    SyncMatch other(1);
    SyncPeer& second = *other.server;
    WorldSynchronizer& kept = second.Make();
    kept.m_localSlot = -1;
    kept.m_noClientTimer = 0;
    kept.SpawnPlayer(1, false, 0);
    second.Pump(200000);
    // A timer of -1 means the count-down is off, so 200000 ms, well past the limit, does not quit.
    EXPECT_EQ(-1, kept.m_noClientTimer);
    EXPECT_FALSE(second.Called("Quit"));
}

TEST(WorldSynchronizerPreMatch, AClientAsksOnceKeepsMatchStatesAndRespawnsAndDropsTheRest)
{
    SyncMatch match(1);
    SyncPeer& guest = *match.clients[0];
    // A leadingValue of -1 marks settings that have not arrived, which keeps the pre-match loop
    // asking and waiting.
    guest.settings.leadingValue = -1;
    SyncContext::SetCurrent(&guest);
    // The flag is static and outlives a single test, so it is cleared here; if left set, no
    // request would be sent.
    WorldSynchronizer::s_requestedMatchSettings = false;
    Queue(*guest.comms, {WorldSynchronizer::kSyncMatchState, 1, 2});
    Queue(*guest.comms, RespawnFor(0, 1));
    Queue(*guest.comms, {WorldSynchronizer::kHit, 9, 9});
    Queue(*guest.comms, {WorldSynchronizer::kSyncPlayerInfo});
    // Starting from true makes the false below proof that the call returned it.
    bool present = true;
    std::string log = gametest::SyncLog([&] { present = WorldSynchronizer::ProcessPreMatchMessages(); });
    EXPECT_FALSE(present);
    EXPECT_EQ(1, Occurrences(log, "Requesting match settings to server"));
    EXPECT_EQ(1, Occurrences(log, "message: kRequestSettings"));
    log = gametest::SyncLog([&] { WorldSynchronizer::ProcessPreMatchMessages(); });
    EXPECT_EQ(0, Occurrences(log, "kRequestSettings")) << "exactly one request";
    // Both passes put the match state and the respawn back in their original order. Draining them
    // also leaves the queue empty for the server's answer.
    const auto kept = SyncMatch::Drain(*guest.comms);
    ASSERT_EQ(2u, kept.size());
    EXPECT_EQ(WorldSynchronizer::kSyncMatchState, kept[0][0]);
    EXPECT_EQ(WorldSynchronizer::kRespawn, kept[1][0]);

    // The server answers the request; its settings complete the loop.
    match.network.Settle();
    SyncContext::SetCurrent(match.server.get());
    WorldSynchronizer::ProcessPreMatchMessages();
    // The first Settle carried the request to the server, and this one carries its settings back.
    // The current peer has to be switched between the two halves.
    match.network.Settle();
    SyncContext::SetCurrent(&guest);
    EXPECT_TRUE(WorldSynchronizer::ProcessPreMatchMessages());
    EXPECT_EQ(0, guest.settings.leadingValue);
    guest.session = false;
    EXPECT_FALSE(WorldSynchronizer::ProcessPreMatchMessages()) << "leaving the session forgets the settings";
    EXPECT_EQ(-1, guest.settings.leadingValue);
}

TEST(WorldSynchronizerPreMatch, ANextMatchBeforeTheSettingsLeavesItsMatchStateQueued)
{
    SyncMatch match(1);
    SyncPeer& guest = *match.clients[0];
    guest.settings.leadingValue = -1;
    // Marking the request as already made keeps this pass to the queued message alone.
    WorldSynchronizer::s_requestedMatchSettings = true;
    MultiplayerMatchSettings sent;
    sent.leadingValue = 4;
    sent.gameMode = 3;
    Bytes next = {WorldSynchronizer::kNextMatch, WorldSynchronizer::kSyncSettings};
    next.resize(2 + MatchSettingsRecord::kSize);
    MatchSettingsRecord::Write(sent, next.data() + 2);
    // Three messages share one packet: the next-match id, the settings with their record, and a
    // match state. The loop must stop right after the record and requeue the remaining four bytes
    // as a message of their own.
    next.insert(next.end(), {WorldSynchronizer::kSyncMatchState, 7, 7, 7});
    Queue(*guest.comms, next);
    SyncContext::SetCurrent(&guest);
    EXPECT_TRUE(WorldSynchronizer::ProcessPreMatchMessages());
    EXPECT_EQ(4, guest.settings.leadingValue);
    EXPECT_EQ(3, guest.settings.gameMode);
    const auto kept = SyncMatch::Drain(*guest.comms);
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ((Bytes{WorldSynchronizer::kSyncMatchState, 7, 7, 7}), kept[0]);
}

TEST(WorldSynchronizerPreMatch, AServerTakesAClientsSettingsOnlyOnline)
{
    // Offline the client's settings are refused and the id stays -1. Online they are accepted, but
    // the sent id 9 is replaced by 0 because the server numbers its matches itself.
    for (const bool online : {false, true}) {
        SyncMatch match(1);
        SyncPeer& host = *match.server;
        host.settings.leadingValue = -1;
        host.online = online;
        MultiplayerMatchSettings sent;
        sent.leadingValue = 9;
        Bytes settings = {WorldSynchronizer::kSyncSettings};
        settings.resize(1 + MatchSettingsRecord::kSize);
        MatchSettingsRecord::Write(sent, settings.data() + 1);
        Queue(*host.comms, settings);
        SyncContext::SetCurrent(&host);
        EXPECT_EQ(online, WorldSynchronizer::ProcessPreMatchMessages());
        EXPECT_EQ(online ? 0 : -1, host.settings.leadingValue) << "the server's first match id is 0";
    }
}

} // namespace
