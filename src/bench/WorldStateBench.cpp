// One round of the world states, the match's only periodic message, due
// every 50 ms: the server writes the states of twelve players and 64 other
// network objects and a client reads them into its copies, beside a plain
// copy of the same bytes there and back. The round is printed beside its
// 50 ms budget too.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstddef>
#include <cstring>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/SyncPeers.h"

namespace {

using gametest::SyncMatch;
using gametest::SyncPeer;

constexpr std::int32_t kPlayers = 12;
constexpr std::int32_t kObjects = 64;

// A server and eleven clients in a running match; the server and the
// first client hold all twelve players (confirmed, alive) and 64 active
// network objects spread over the level.
struct WorldStateRound
{
    WorldStateRound()
    {
        for (SyncPeer* peer : {&host, &guest})
            while (peer->objects.size() < static_cast<std::size_t>(kObjects))
                peer->AddNetworkObject();
        match.MakeAll();
        for (std::int32_t i = 0; i < 4; ++i)
            match.Exchange();
        match.network.recording = false;
        for (SyncPeer* peer : {&host, &guest}) {
            WorldSynchronizer& sync = *peer->sync;
            sync.m_matchState.state = MatchState::kPlaying;
            for (bool& confirmed : sync.m_spawnConfirmed)
                confirmed = true;
            for (std::int32_t slot = 0; slot < kPlayers; ++slot)
                if (GameObject* player = sync.GetPlayer(slot)) {
                    player->AsCharacter()->health = 100.0f;
                    player->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
                    player->m_flags |= GameObject::kFlagHumanControlled;
                    player->m_position = {-1200.0f + 211.0f * static_cast<float>(slot), 0.0f, 340.5f};
                }
        }
        for (std::size_t i = 0; i < host.objects.size(); ++i) {
            GameObject* object = host.objects[i];
            object->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
            object->m_position = {-900.0f + 31.0f * static_cast<float>(i), 12.0f, -410.25f};
        }
        length = Encode();
    }

    // The server's world state, written into the message buffer.
    std::int32_t Encode()
    {
        SyncContext::SetCurrent(&host);
        BufferStream buffer(BufferStream::kWrite, sizeof message, message);
        DataStream out(&buffer, 0);
        host.sync->EncodeSyncWorldSates(out);
        return static_cast<std::int32_t>(buffer.Tell());
    }
    // The client reads it, as from the server.
    void Decode()
    {
        SyncContext::SetCurrent(&guest);
        BufferStream buffer(BufferStream::kRead, static_cast<std::uint32_t>(length), message);
        DataStream in(&buffer, 0);
        guest.sync->DecodeSyncWorldSates(in, 0);
    }
    // Whether the client holds every player and object the server wrote.
    bool Complete()
    {
        std::int32_t players = 0;
        for (std::int32_t slot = 0; slot < kPlayers; ++slot)
            players += guest.sync->GetPlayer(slot) != nullptr ? 1 : 0;
        return players == kPlayers && length > 5 + kPlayers + kObjects;
    }

    // Every participant's own device, so that the server keeps them all.
    SyncMatch match{kPlayers - 1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    std::uint8_t message[WorldSynchronizer::kMessageBufferSize] = {};
    std::uint8_t copy[WorldSynchronizer::kMessageBufferSize] = {};
    std::int32_t length = 0;
};

WorldStateRound& Round()
{
    static WorldStateRound round;
    return round;
}

void EncodeAndDecode(benchmark::State& state)
{
    WorldStateRound& round = Round();
    if (!round.Complete()) {
        state.SkipWithError("the client does not hold every player of the round");
        return;
    }
    for (auto _ : state) {
        round.length = round.Encode();
        round.Decode();
        benchmark::DoNotOptimize(round.message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * round.length);
}

// The same bytes copied out of the message and back in.
void CopyBytes(benchmark::State& state)
{
    WorldStateRound& round = Round();
    const auto size = static_cast<std::size_t>(round.length);
    for (auto _ : state) {
        std::memcpy(round.copy, round.message, size);
        benchmark::DoNotOptimize(round.copy);
        std::memcpy(round.message, round.copy, size);
        benchmark::DoNotOptimize(round.message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * round.length);
}

const bool kRegistered = [] {
    benchsupport::RegisterLabelled("WorldState/encode_decode_12_players_64_objects", EncodeAndDecode,
                                   // A copy of the bytes writes and reads no record: a reference.
                                   "check=WorldState/copy_bytes;limit=50ms", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("WorldState/copy_bytes", CopyBytes, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
