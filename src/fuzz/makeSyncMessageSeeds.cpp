// Writes the starting corpus of the synchroniser's message fuzz target: for
// each role, well-formed messages of the match flow and the player records
// (settings, records, match states, the next match, requests, votes,
// leaving, team changes, ranks, the host, voice chat, combat, world states,
// game-mode scores and events, killstreak awards and launches),
// cut ones and ones naming other participants.

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/MatchState.h"
#include "progression/PlayerInfo.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/MultiplayerMatchSettings.h"
#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using W = WorldSynchronizer;

struct From
{
    std::uint8_t device;
    Bytes bytes;
};

bool Write(const std::string& folder, const std::string& name, std::uint8_t role, const std::vector<From>& messages)
{
    Bytes input = {role};
    for (const From& message : messages) {
        input.push_back(message.device);
        input.push_back(static_cast<std::uint8_t>(message.bytes.size()));
        input.push_back(static_cast<std::uint8_t>(message.bytes.size() >> 8));
        input.insert(input.end(), message.bytes.begin(), message.bytes.end());
    }
    return gametest::WriteSeedFile(folder, name, input);
}

void S32(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

Bytes Settings(std::uint8_t id, std::int16_t match, std::int32_t mode)
{
    MultiplayerMatchSettings settings;
    settings.leadingValue = match;
    settings.gameMode = mode;
    Bytes bytes = {id};
    bytes.resize(1 + MatchSettingsRecord::kSize);
    MatchSettingsRecord::Write(settings, bytes.data() + 1);
    return bytes;
}

Bytes Records(std::initializer_list<std::uint8_t> slots)
{
    Bytes bytes = {W::kSyncPlayerInfo};
    for (std::uint8_t slot : slots) {
        PlayerInfo info;
        info.SetName(slot == 0 ? "Host" : "Guest");
        bytes.push_back(slot);
        bytes.insert(bytes.end(), info.bytes, info.bytes + PlayerInfo::kSize);
    }
    return bytes;
}

Bytes State(std::int32_t match, std::int32_t sequence, std::uint8_t stateByte, std::uint8_t mode)
{
    Bytes bytes = {W::kSyncMatchState};
    S32(bytes, match);
    S32(bytes, sequence);
    MatchState state;
    state.state = stateByte;
    state.clock = 60000;
    for (std::int32_t slot : {0, 1}) {
        state.players[slot].SetTeam(slot);
        state.players[slot].SetConnection(1);
        state.players[slot].SetOutfit(slot * 6);
    }
    std::uint8_t raw[MatchState::kSize];
    state.Write(raw);
    bytes.insert(bytes.end(), raw, raw + MatchState::kSize);
    bytes.push_back(W::kNextMatchVote);
    S32(bytes, 0x0A);
    S32(bytes, 1);
    bytes.push_back(mode);
    const Bytes records = Records({0, 1});
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

Bytes Next(std::int16_t match)
{
    Bytes bytes = {W::kNextMatch};
    const Bytes settings = Settings(W::kSyncSettings, match, 1);
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    const Bytes state = State(match, 1, MatchState::kBetweenMatches, 1);
    bytes.insert(bytes.end(), state.begin(), state.end());
    return bytes;
}

Bytes Cut(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    Bytes start = Settings(W::kStartMatch, 0, 2);
    start.insert(start.begin() + 1, W::kSyncSettings);
    start.pop_back();
    S32(start, 0);
    Bytes stop = {W::kStopMatchRequest};
    S32(stop, 0);
    Bytes vote = {W::kNextMatchVote};
    S32(vote, 2);
    Bytes report = {W::kReportPlayer};
    S32(report, 0);
    Bytes respawn = {W::kRespawn};
    S32(respawn, 1);
    respawn.insert(respawn.end(), 17, 0);
    const Bytes voice = {W::kVoiceChatRoom, 4, 'r', 'o', 'o', 'm'};
    bool ok = Write(folder, "server_join_and_requests", 1,
                    {{0, Records({1})},
                     {1, Records({2, 0})},
                     {0, {W::kRequestSettings, 1}},
                     {0, Settings(W::kSyncSettings, 0, 1)},
                     {0, vote},
                     {1, vote},
                     {0, {W::kRequestChangeTeam, 1, 1}},
                     {0, {W::kUpdatePlayerRank, 1, 20}},
                     {0, stop},
                     {0, start},
                     {0, {W::kRequestMatchState}},
                     {1, {W::kDisconnect, 1}},
                     {0, {W::kSetMatchHost, 1}},
                     {0, report},
                     {2, voice}});
    ok &= Write(folder, "server_online_dedicated", 1 | 2 | 4,
                {{0, Records({1})}, {0, Settings(W::kSyncSettings, 0, 4)}, {0, {W::kSetMatchHost, 1}}, {0, start},
                 {0, stop}, {0, voice}, {0, {W::kDisconnect, 1}}});
    ok &= Write(folder, "client_match", 0,
                {{0, State(0, 1, MatchState::kBetweenMatches, 1)},
                 {0, State(0, 2, MatchState::kPlaying, 0)},
                 {0, Next(1)},
                 {0, State(1, 2, MatchState::kDecided, 1)},
                 {0, Records({0})},
                 {0, {W::kUpdatePlayerRank, 0, 12}},
                 {0, {W::kSyncPlayerXp, 1, 3, 0, 10, 0, 5, 0, 1, 0}},
                 {0, {W::kCorruptedProfile, 1}},
                 {0, {W::kSetMatchHost, 0}},
                 {0, respawn},
                 {0, {W::kKickOutPlayer}},
                 {0, {W::kDisconnect, 0}}});
    ok &= Write(folder, "client_before_settings", 8,
                {{0, {W::kSyncMatchState, 0}}, {0, Next(2)}, {0, Settings(W::kSyncSettings, 3, 1)}, {0, respawn},
                 {0, voice}, {0, State(3, 1, MatchState::kPlaying, 1)}});
    ok &= Write(folder, "cut_and_unknown", 1,
                {{0, Cut(Records({1}), 9)},
                 {0, Cut(Settings(W::kSyncSettings, 0, 1), 20)},
                 {0, Cut(start, 30)},
                 {0, {W::kStopMatchRequest, 1}},
                 {0, {W::kVoiceChatRoom, 0x7F, 'x'}},
                 {0, {W::kVoiceChatRoom, 0x80}},
                 {0, {72, 0}},
                 {0, {255}},
                 {0, {W::kSyncPlayerXp, 0x7F}}});
    ok &= Write(folder, "client_cut_states", 0,
                {{0, Cut(State(0, 1, MatchState::kPlaying, 1), 100)},
                 {0, Cut(State(0, 1, MatchState::kPlaying, 1), 160)},
                 {0, Cut(Next(1), 70)},
                 {0, State(0, 3, MatchState::kPlaying, 9)},
                 {0, {W::kUpdatePlayerRank, 40, 1}}});
    // Combat: hits from the sender's character, another's and an owned
    // object, confirmations, tags and the object spawn, whole and cut.
    Bytes tag(15, 0);
    tag[0] = W::kTag;
    tag[1] = 1;
    tag[2] = 12;
    const Bytes hit = {W::kHit, 0, 1, 0, 123, 0, 0xFF};
    const Bytes objectHit = {W::kHit, 1, 12, 2, 0x10, 0x80, 0};
    ok &= Write(folder, "server_combat", 1,
                {{0, Records({1})},
                 {0, {W::kConfirmRespawn, 1}},
                 {0, hit},
                 {0, {W::kHit, 1, 0, 0, 50, 0, 5}},
                 {0, objectHit},
                 {0, Cut(hit, 5)},
                 {0, {W::kConfirmRespawn, 0}},
                 {0, {W::kTagPlayer, 0, 1}},
                 {0, {W::kTagPlayer, 1, 0}},
                 {0, tag},
                 {0, Cut(tag, 9)}});
    ok &= Write(folder, "client_combat", 0,
                {{0, Records({0, 1})}, {0, hit}, {0, {W::kTagPlayer, 0, 1}}, {0, tag}, {0, Cut(tag, 3)}});
    // World states: player entries of the three state sizes (10, 7, 6),
    // object entries, a wrong match id, an unknown object and cut entries.
    const auto world = [](std::int32_t match, std::initializer_list<std::pair<std::uint8_t, std::size_t>> entries) {
        Bytes bytes = {W::kSyncWorldStates};
        S32(bytes, match);
        for (const auto& [id, size] : entries) {
            bytes.push_back(id);
            for (std::size_t i = 0; i < size; ++i)
                bytes.push_back(static_cast<std::uint8_t>(0x11 * (i + 1)));
        }
        return bytes;
    };
    ok &= Write(folder, "server_world_states", 1,
                {{0, Records({1})},
                 {0, {W::kConfirmRespawn, 1}},
                 {0, world(0, {{1, 10}})},
                 {0, world(0, {{1, 7}})},
                 {0, world(0, {{1, 6}})},
                 {0, world(0, {{0, 10}, {12, 6}})},
                 {0, world(3, {{1, 10}})},
                 {0, Cut(world(0, {{1, 10}}), 9)}});
    ok &= Write(folder, "server_dedicated_world_states", 1 | 4, {{0, world(0, {{5, 10}, {1, 10}})}});
    ok &= Write(folder, "client_world_states", 0,
                {{0, Records({0, 1})},
                 {0, world(0, {{0, 10}, {1, 10}, {12, 6}, {13, 7}})},
                 {0, world(0, {{0, 6}, {12, 6}, {40, 6}, {13, 6}})},
                 {0, world(0, {{12, 7}, {13, 7}})},
                 {0, Cut(world(0, {{0, 10}, {12, 6}}), 14)},
                 {0, Cut(world(0, {{0, 10}}), 3)},
                 {1, world(0, {{0, 10}})}});
    // Game modes: zone captures, conquest and hill points, and the 4-byte
    // event and lottery messages, from the server and from clients, for
    // the sender's character and for others, whole and cut.
    const auto scored = [](std::uint8_t id, std::int32_t match, std::int32_t sequence, Bytes tail) {
        Bytes bytes = {id};
        S32(bytes, match);
        if (id != W::kIncKotHScore)
            S32(bytes, sequence);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const auto event = [](std::uint8_t id, std::uint8_t character, std::int16_t parameter) {
        const auto raw = static_cast<std::uint16_t>(parameter);
        return Bytes{id, character, static_cast<std::uint8_t>(raw & 0xFF), static_cast<std::uint8_t>(raw >> 8)};
    };
    const Bytes capture = scored(W::kCaptureZone, 0, 5, {1, 2});
    const Bytes conquest = scored(W::kIncConquestScore, 0, 5, {0x03, 0xFF});
    const Bytes hill = scored(W::kIncKotHScore, 0, 0, {1, 0x85});
    std::vector<From> clientModes = {{0, Records({0, 1})},
                                     {0, State(0, 1, MatchState::kPlaying, 2)},
                                     {0, capture},
                                     {0, scored(W::kCaptureZone, 0, 5, {2, 7})},
                                     {0, scored(W::kCaptureZone, 9, -1, {1, 1})},
                                     {0, conquest},
                                     {0, hill},
                                     {0, scored(W::kIncKotHScore, 0, 0, {0xFF, 0x7F})},
                                     {1, hill},
                                     {0, Cut(capture, 10)},
                                     {0, Cut(conquest, 6)},
                                     {0, Cut(hill, 6)}};
    std::vector<From> serverModes = {{0, Records({1})}, {0, {W::kConfirmRespawn, 1}}, {0, capture}, {0, conquest},
                                     {0, hill}};
    for (std::uint8_t id = 31; id <= 67; ++id) {
        if (id == 50 || id == 51)
            continue;
        clientModes.push_back({0, event(id, 1, static_cast<std::int16_t>(id % 4 - 1))});
        serverModes.push_back({0, event(id, 1, static_cast<std::int16_t>(id % 3))});
        serverModes.push_back({0, event(id, 0, -1)});
    }
    serverModes.push_back({0, Cut(event(33, 1, -1), 3)});
    serverModes.push_back({0, event(37, 1, 0x7FFF)});
    clientModes.push_back({0, event(35, 0xFF, 2)});
    ok &= Write(folder, "client_game_modes", 0, clientModes);
    ok &= Write(folder, "server_game_modes", 1, serverModes);

    // Projectiles and respawns. Projectiles: a grenade thrown (kinds in and out of the table, a fuse
    // of its own or none), rockets with and without a target, a sticky
    // grenade; then throws for another player's character, a position that
    // is not a number and cut messages.
    const auto vector3 = [](Bytes& bytes, float x, float y, float z) {
        for (const float value : {x, y, z}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            S32(bytes, static_cast<std::int32_t>(bits));
        }
    };
    const auto grenade = [&](std::uint8_t kind, std::uint8_t thrower, std::int32_t fuse, float x) {
        Bytes bytes = {W::kThrowGrenade, kind, thrower};
        vector3(bytes, x, 100.0f, 0.0f);
        vector3(bytes, 0.0f, 200.0f, 900.0f);
        S32(bytes, fuse);
        return bytes;
    };
    const auto rocket = [&](std::uint8_t target, std::uint8_t shooter, float x) {
        Bytes bytes = {target == 0xFF ? W::kThrowRocket : W::kThrowRocketAtTarget};
        if (target != 0xFF)
            bytes.push_back(target);
        bytes.push_back(shooter);
        vector3(bytes, x, 100.0f, 0.0f);
        vector3(bytes, 0.0f, 0.0f, 1.0f);
        return bytes;
    };
    const auto sticky = [&](std::uint8_t thrower, std::uint8_t target, std::uint8_t kind) {
        Bytes bytes = {W::kAttachStickyGrenade, thrower, target};
        vector3(bytes, 0.0f, 100.0f, 0.0f);
        S32(bytes, 1200);
        bytes.push_back(kind);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<From> serverProjectiles = {{0, Records({1})},
                                           {0, {W::kConfirmRespawn, 1}},
                                           {0, grenade(4, 1, 3000, 0.0f)},
                                           {0, grenade(10, 1, 0, 0.0f)},
                                           {0, grenade(0xFF, 1, -1, 0.0f)},
                                           {0, grenade(12, 1, 3000, 0.0f)},
                                           {0, grenade(4, 0, 3000, 0.0f)},
                                           {0, grenade(4, 1, 3000, nan)},
                                           {0, rocket(0xFF, 1, 0.0f)},
                                           {0, rocket(0, 1, 0.0f)},
                                           {0, rocket(0xFF, 0, 0.0f)},
                                           {0, rocket(0, 1, nan)},
                                           {0, sticky(1, 0, 4)},
                                           {0, sticky(1, 0, 3)},
                                           {0, sticky(0, 1, 10)},
                                           {0, sticky(0xFF, 0, 10)},
                                           {0, Cut(grenade(4, 1, 3000, 0.0f), 30)},
                                           {0, Cut(rocket(0, 1, 0.0f), 26)},
                                           {0, Cut(rocket(0xFF, 1, 0.0f), 25)},
                                           {0, Cut(sticky(1, 0, 4), 19)},
                                           {0, {W::kThrowRocketAtTarget}}};
    std::vector<From> clientProjectiles = {{0, Records({0, 1})},
                                           {0, grenade(4, 0, 3000, 0.0f)},
                                           {0, grenade(4, 0, 0, 0.0f)},
                                           {1, grenade(4, 0, 3000, 0.0f)},
                                           {0, rocket(1, 0, 0.0f)},
                                           {0, rocket(0xFF, 12, 0.0f)},
                                           {0, sticky(0, 1, 10)},
                                           {0, sticky(0xFF, 1, 4)},
                                           {0, Cut(sticky(0, 1, 10), 12)}};
    // Respawns: requests for the sender's own character and for another,
    // with perk counts out of range and cut blocks; placements of this
    // match, of later and earlier ones, for an empty slot and an id that
    // names nothing.
    const auto respawnBlocks = [](Bytes& bytes, std::int8_t perks) {
        bytes.push_back(static_cast<std::uint8_t>(perks));
        for (std::int32_t i = 0; perks > 0 && i < (perks + 4) / 8; ++i)
            bytes.push_back(0xA5);
        for (std::uint8_t entry = 0; entry < 2; ++entry) {
            bytes.insert(bytes.end(), {entry, 1, 0, 1, 0, 1});
            S32(bytes, 25);
            S32(bytes, -3);
        }
    };
    const auto respawnRequest = [&](std::uint8_t id, std::int8_t perks) {
        Bytes bytes = {W::kRespawnRequest, id, 0};
        respawnBlocks(bytes, perks);
        return bytes;
    };
    const auto placement = [&](std::int32_t match, std::uint8_t id, std::int8_t perks) {
        Bytes bytes = {W::kRespawn};
        S32(bytes, match);
        bytes.push_back(id);
        vector3(bytes, 1.0f, 2.0f, 3.0f);
        vector3(bytes, 0.5f, 0.0f, 0.0f);
        bytes.resize(bytes.size() - 8);
        respawnBlocks(bytes, perks);
        return bytes;
    };
    serverProjectiles.push_back({0, respawnRequest(1, 8)});
    serverProjectiles.push_back({0, respawnRequest(1, -8)});
    serverProjectiles.push_back({0, respawnRequest(1, 120)});
    serverProjectiles.push_back({0, respawnRequest(0, 8)});
    serverProjectiles.push_back({0, Cut(respawnRequest(1, 8), 20)});
    serverProjectiles.push_back({0, {W::kRespawnRequest, 12}});
    clientProjectiles.push_back({0, placement(0, 0, 8)});
    clientProjectiles.push_back({0, placement(1, 0, 8)});
    clientProjectiles.push_back({0, placement(-1, 0, 8)});
    clientProjectiles.push_back({0, placement(0, 7, 8)});
    clientProjectiles.push_back({0, placement(0, 250, 8)});
    clientProjectiles.push_back({0, placement(0, 1, 100)});
    clientProjectiles.push_back({0, Cut(placement(0, 1, 8), 30)});
    ok &= Write(folder, "server_projectiles", 1, serverProjectiles);
    ok &= Write(folder, "client_projectiles", 0, clientProjectiles);
    // Experience records: two whole ones, a count past the records, a
    // negative count, and a record cut short.
    ok &= Write(folder, "client_experience", 0,
                {{0, Records({0, 1})},
                 {0, {W::kSyncPlayerXp, 2, 3, 1, 0x2C, 0x01, 20, 0, 1, 0, 255, 0, 0, 0, 0, 0, 1, 0}},
                 {0, {W::kSyncPlayerXp, 9, 4, 0, 1, 0, 0, 0, 0, 0}},
                 {0, {W::kSyncPlayerXp, 0x80, 4, 0, 1, 0, 0, 0, 0, 0}},
                 {0, {W::kSyncPlayerXp, 1, 4, 0, 1}}});

    // Bomb-mode match states: the bomb carried, planted (its timer running,
    // stopped and shown, hidden, with a negative maximum), dropped at a
    // position that is not a number, in an unknown state, and cut short;
    // extra parts naming a site marker and a running bomb timer.
    const auto bombState = [](std::int32_t sequence, const Bytes& block) {
        Bytes bytes = State(0, sequence, MatchState::kPlaying, 6);
        bytes.insert(bytes.begin() + 140, block.begin(), block.end());
        return bytes;
    };
    const Bytes extra = {0xFF, 0, 0, 0, 0, 0, 0x02, 0x00};
    const auto withExtra = [&extra](Bytes block) {
        block.insert(block.end(), extra.begin(), extra.end());
        return block;
    };
    ok &= Write(folder, "client_bomb_state", 0,
                {{0, bombState(7, withExtra({0xFF, 0, 1}))},
                 {0, bombState(8, withExtra({0, 2, 0, 1, 10, 0, 0, 0, 20, 0, 0, 0, 0, 1}))},
                 {0, bombState(12, withExtra({0, 2, 0, 0, 0x88, 0x13, 0, 0, 0xC0, 0xD4, 0x01, 0, 1, 1}))},
                 {0, bombState(13, withExtra({0, 2, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80, 1, 0}))},
                 {0, bombState(14, {0, 0, 1, 2, 1, 0x10, 0x27, 0, 0, 0, 0})},
                 {0, bombState(9, withExtra({0xFF, 3, 0, 0, 0xC0, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}))},
                 {0, bombState(10, withExtra({0, 5}))},
                 {0, bombState(11, {0})}});
    // Matches in play of each mode over the level's mode objects: the
    // server hears every event of the mode from its client's character and
    // from another's, with parameters inside and outside the mode's
    // objects; the client hears them from the server, after a match state
    // of the mode (the conquest modes with their zone block). The role's
    // high bits are one more than the mode.
    const auto inPlay = [](bool server, std::int32_t mode) {
        return static_cast<std::uint8_t>((server ? 1 : 0) | (mode + 1) << 4);
    };
    Bytes zoneBlock(39, 0);
    zoneBlock[0] = 0x02;
    zoneBlock[12] = 1;
    zoneBlock[13] = 0xFF;
    zoneBlock[15] = 0x10;
    zoneBlock[16] = 0x27;
    for (const std::int32_t mode : {2, 3, 4, 5, 6, 7, 9}) {
        std::vector<From> server = {{0, Records({1})}, {0, {W::kConfirmRespawn, 1}}};
        Bytes state = State(0, 2, MatchState::kPlaying, static_cast<std::uint8_t>(mode));
        if (mode == 4 || mode == 9)
            state.insert(state.begin() + 140, zoneBlock.begin(), zoneBlock.end());
        if (mode == 6)
            state = bombState(2, withExtra({0xFF, 0, 1}));
        std::vector<From> client = {{0, Records({0, 1})}, {0, state}};
        for (std::uint8_t id = 31; id <= 49; ++id) {
            for (const std::int16_t parameter : {0, 1, 2, 3, 5, -1}) {
                server.push_back({0, event(id, 1, parameter)});
                client.push_back({0, event(id, static_cast<std::uint8_t>(parameter & 1), parameter)});
            }
            server.push_back({0, event(id, 0, 0)});
        }
        const std::string name = "game_mode_" + std::to_string(mode);
        ok &= Write(folder, "server_" + name, inPlay(true, mode), server);
        ok &= Write(folder, "client_" + name, inPlay(false, mode), client);
    }
    // The bomb in play on a client: carried by its own player, by the
    // server's, by an object and by nobody at all, planted in a zone that
    // exists and one that does not, dropped at a position and at one that
    // is no number, and picked and dropped again by the events.
    const Bytes at = {0, 0, 0x48, 0x43, 0, 0, 0x20, 0x41, 0, 0, 0xC8, 0x42};
    Bytes dropped = {0xFF, 3};
    dropped.insert(dropped.end(), at.begin(), at.end());
    ok &= Write(folder, "client_bomb_play", inPlay(false, 6),
                {{0, Records({0, 1})},
                 {0, bombState(2, withExtra({0xFF, 0, 1}))},
                 {0, bombState(3, withExtra({0, 0, 0}))},
                 {0, bombState(4, withExtra(dropped))},
                 {0, bombState(5, withExtra({0xFF, 0, 12}))},
                 {0, bombState(6, withExtra({0, 0, 0xFF}))},
                 {0, bombState(7, withExtra({0, 2, 0, 1, 10, 0, 0, 0, 20, 0, 0, 0, 0, 1}))},
                 {0, bombState(8, withExtra({1, 2, 2, 1, 10, 0, 0, 0, 20, 0, 0, 0, 0, 1}))},
                 {0, bombState(9, withExtra({0, 0, 1}))},
                 {0, bombState(10, withExtra({0xFF, 3, 0, 0, 0xC0, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}))},
                 {0, event(43, 0, -1)},
                 {0, event(44, 0, 0)},
                 {0, event(45, 0, 0)},
                 {0, event(41, 1, -1)},
                 {0, bombState(11, withExtra(dropped))}});
    // Killstreaks in a team match: the client hears awards for its own
    // player (won, given back, bought, both) and for the server's, awards
    // outside the table, with flags out of range, for nobody and cut short,
    // and every launch the server tells; the server hears its client launch
    // for its own character and for another's, and an award it never takes
    // from a client.
    const auto award = [](std::uint8_t id, std::int8_t index, std::uint8_t restore, std::uint8_t bought) {
        Bytes bytes = {W::kAddKillStreak};
        S32(bytes, 0);
        bytes.insert(bytes.end(), {id, static_cast<std::uint8_t>(index), restore, bought});
        return bytes;
    };
    std::vector<From> clientKillStreaks = {{0, Records({0, 1})}, {0, State(0, 2, MatchState::kPlaying, 1)}};
    for (const Bytes& bytes : {award(1, 0, 0, 0), award(1, 1, 1, 0), award(1, 2, 0, 1), award(1, 3, 1, 1),
                               award(0, 0, 0, 0), award(1, -1, 0, 0), award(1, 9, 0, 0), award(1, 100, 1, 0),
                               award(1, 0, 2, 0), award(1, 0, 0, 0xFF), award(200, 0, 0, 0), Cut(award(1, 0, 0, 0), 8)})
        clientKillStreaks.push_back({0, bytes});
    std::vector<From> serverKillStreaks = {{0, Records({1})}, {0, {W::kConfirmRespawn, 1}}};
    for (std::uint8_t id = 52; id <= 60; ++id) {
        clientKillStreaks.push_back({0, event(id, static_cast<std::uint8_t>(id & 1), 0)});
        serverKillStreaks.push_back({0, event(id, 1, static_cast<std::int16_t>(id & 1))});
        serverKillStreaks.push_back({0, event(id, 0, 0)});
    }
    serverKillStreaks.push_back({0, award(1, 0, 0, 0)});
    ok &= Write(folder, "client_killstreaks", inPlay(false, 1), clientKillStreaks);
    ok &= Write(folder, "server_killstreaks", inPlay(true, 1), serverKillStreaks);
    return ok ? 0 : 1;
}
