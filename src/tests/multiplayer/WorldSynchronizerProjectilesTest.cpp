// Projectiles between peers in one process: a client's grenade placed and
// going off on the server and passed on to the other client, a rocket's
// launch in both directions, sticky grenades, and the throws the server
// refuses from a client.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/SyncPeers.h"
#include "weapons/Grenade.h"
#include "weapons/Rocket.h"

namespace {

using gametest::Queue;
using gametest::SyncMatch;
using gametest::SyncPeer;
using zanith::core::vector3df;
using Bytes = std::vector<std::uint8_t>;

// These ids are what the send calls and the pools use, while a message carries the one-byte kind
// instead: a throw of 1319 travels as 4. The hand-built messages below therefore take kinds, and
// the lookups take ids.
constexpr std::int32_t kSticky = 1319; // kind 4
constexpr std::int32_t kFrag = 1309;   // kind 0

// A server and two clients in a running match, every participant's respawn
// confirmed; each peer has one free grenade of each tested type and one
// free rocket.
struct ProjectileMatch
{
    // The match state and the respawn confirmations are written straight into the synchronisers,
    // so no test has to play through a respawn. The confirmations matter: the server drops a throw
    // from a slot that lacks one, as the refusal cases show.
    ProjectileMatch()
    {
        match.MakeAll();
        match.Exchange();
        match.Exchange();
        for (SyncPeer* peer : {&host, &first, &second}) {
            peer->sync->m_matchState.state = MatchState::kPlaying;
            for (bool& confirmed : peer->sync->m_spawnConfirmed)
                confirmed = true;
            for (const std::int32_t type : {kSticky, kFrag, 1570})
                pooled[peer][type] = Pool<Grenade>(*peer, type, GameObject::kTypeGrenade);
            pooled[peer][WorldSynchronizer::kRocketMetatype] =
                Pool<Rocket>(*peer, WorldSynchronizer::kRocketMetatype, Rocket::kTypeRocket);
        }
    }
    // The object joins the peer's level already marked inactive, which is what makes it free for
    // an incoming message to use. The tests then read IsInactive to tell whether a message placed
    // something.
    template <typename T>
    static T* Pool(SyncPeer& peer, std::int32_t type, std::int32_t kind)
    {
        T* object = gametest::AddToLevel(
            peer.world, gametest::MakePlainKind<T>("Pooled" + std::to_string(type), type, nullptr, &peer.world, kind));
        object->m_runtimeFlags |= GameObject::kRuntimeInactive;
        return object;
    }
    // The type must be one the constructor pooled. For another one the map lookup adds an empty
    // entry and the result is null.
    template <typename T>
    T* Find(SyncPeer& peer, std::int32_t type)
    {
        return dynamic_cast<T*>(pooled[&peer][type]);
    }
    std::map<SyncPeer*, std::map<std::int32_t, GameObject*>> pooled;
    // Declared before the three references because members are initialised in declaration order
    // and the references are bound to peers this object holds. Slots follow from it: the host is
    // player 0, the first client player 1 and the second player 2.
    SyncMatch match{2};
    SyncPeer& host = *match.server;
    SyncPeer& first = *match.clients[0];
    SyncPeer& second = *match.clients[1];
};

// Appends the float's bit pattern, lowest byte first. 10.0f is 0x41200000 and becomes 00 00 20 41.
// Copying the bits also lets a NaN through unchanged, which the refusal cases need.
void F32(Bytes& bytes, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Builds the message by hand, so it can hold values the send call would not be given. It is 31
// bytes: id, kind and thrower slot, six floats (position, then the second vector) and a four-byte
// fuse. A kind of -1 would be stored as 0xFF.
Bytes GrenadeThrow(std::int8_t kind, std::uint8_t thrower, float x = 10.0f)
{
    Bytes bytes = {WorldSynchronizer::kThrowGrenade, static_cast<std::uint8_t>(kind), thrower};
    for (const float value : {x, 20.0f, 30.0f, 0.0f, 100.0f, 900.0f})
        F32(bytes, value);
    bytes.insert(bytes.end(), {0xB8, 0x0B, 0, 0}); // 3000 ms
    return bytes;
}

// The unaimed form is 26 bytes: id, shooter slot and six floats. The aimed form that the server
// sends in the launch test is one byte longer.
Bytes RocketLaunch(std::uint8_t shooter, float x = 10.0f)
{
    Bytes bytes = {WorldSynchronizer::kThrowRocket, shooter};
    for (const float value : {x, 20.0f, 30.0f, 0.0f, 0.0f, 1.0f})
        F32(bytes, value);
    return bytes;
}

// The message is 20 bytes, with the kind in the last one, after the position and the elapsed fuse
// time. Cutting it to 19 therefore loses just the kind.
Bytes StickyAttach(std::uint8_t thrower, std::int8_t kind)
{
    Bytes bytes = {WorldSynchronizer::kAttachStickyGrenade, thrower, 0};
    for (const float value : {10.0f, 20.0f, 30.0f})
        F32(bytes, value);
    bytes.insert(bytes.end(), {0xE8, 0x03, 0, 0, static_cast<std::uint8_t>(kind)}); // 1000 ms run
    return bytes;
}

// The length must be below the message's size, since resize would otherwise pad with zeros instead
// of cutting.
Bytes Cut(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

TEST(WorldSynchronizerProjectiles, AClientsGrenadeExplodesOnTheServerAndReachesTheOtherClient)
{
    ProjectileMatch fixture;
    SyncPeer& host = fixture.host;
    SyncContext::SetCurrent(&fixture.first);
    const std::string sent = gametest::SyncLog([&] {
        EXPECT_TRUE(fixture.first.sync->SendThrowGrenade(kSticky, fixture.first.main, {10, 20, 30}, {0, 100, 900},
                                                         1500));
    });
    EXPECT_TRUE(gametest::Contains(sent, "[SENDING] -- size: 31 -- message: kThrowGrenade --")) << sent;
    fixture.match.Exchange();

    Grenade* grenade = fixture.Find<Grenade>(host, kSticky);
    ASSERT_NE(nullptr, grenade);
    GameObject* thrower = host.sync->GetPlayer(1);
    ASSERT_FALSE(grenade->IsInactive());
    EXPECT_EQ(thrower, grenade->GetThrower());
    EXPECT_FLOAT_EQ(10.0f, grenade->m_position.X);
    EXPECT_EQ(1500, grenade->GetFuseTime());
    EXPECT_FALSE(grenade->IsFuseOver());
    // The fuse sent was 1500 ms, so this single step lands exactly on its end, and reaching the
    // end already counts as over.
    grenade->Update(1500);
    EXPECT_TRUE(grenade->IsFuseOver()) << "the server's copy goes off on its own fuse";

    // The other client places its copy; the thrower's own machine gets none.
    Grenade* relayed = fixture.Find<Grenade>(fixture.second, kSticky);
    ASSERT_NE(nullptr, relayed);
    EXPECT_FALSE(relayed->IsInactive());
    EXPECT_EQ(fixture.second.sync->GetPlayer(1), relayed->GetThrower());
    EXPECT_NE(0u, relayed->m_flags & GameObject::kFlagHumanControlled);
    // Sending does not take a grenade from the sender's own pool, and the server does not echo the
    // throw to its origin, so this one is still free.
    EXPECT_TRUE(fixture.Find<Grenade>(fixture.first, kSticky)->IsInactive());
}

// A fuse below 1 ms means the grenade's own fuse, already run out.
TEST(WorldSynchronizerProjectiles, AGrenadeWithoutFuseGoesOffAtOnce)
{
    ProjectileMatch fixture;
    SyncContext::SetCurrent(&fixture.first);
    // Set on the host's pooled grenade before the message arrives, because the receiver falls back
    // on its own grenade's default when the message brings no fuse.
    fixture.Find<Grenade>(fixture.host, kFrag)->m_defaultFuse = 3000;
    fixture.first.sync->SendThrowGrenade(kFrag, fixture.first.main, {0, 0, 0}, {0, 0, 0}, 0);
    fixture.match.Exchange();
    Grenade* grenade = fixture.Find<Grenade>(fixture.host, kFrag);
    ASSERT_FALSE(grenade->IsInactive());
    // The elapsed time is put one millisecond short of the default, 3000 - 1 = 2999, so the next
    // update of 1 ms ends the fuse.
    EXPECT_EQ(2999, grenade->GetFuseElapsed());
    grenade->Update(1);
    EXPECT_TRUE(grenade->IsFuseOver());
}

// The server's rocket reaches every client aimed at its target; a client's
// reaches the server and the other client.
TEST(WorldSynchronizerProjectiles, ARocketsLaunchReachesTheOtherSide)
{
    ProjectileMatch fixture;
    SyncPeer& host = fixture.host;
    SyncContext::SetCurrent(&host);
    std::string log = gametest::SyncLog([&] {
        EXPECT_TRUE(host.sync->SendThrowRocket(host.main, host.sync->GetPlayer(1), {5, 6, 7}, {0, 0, 1}));
    });
    // The 27 bytes are the 26 of an unaimed launch plus one for the target. The log uses the same
    // message name for both forms, so the size is what tells them apart here.
    EXPECT_TRUE(gametest::Contains(log, "[SENDING] -- size: 27 -- message: kThrowRocket --")) << log;
    fixture.match.Exchange();
    Rocket* rocket = fixture.Find<Rocket>(fixture.first, WorldSynchronizer::kRocketMetatype);
    ASSERT_FALSE(rocket->IsInactive());
    EXPECT_EQ(fixture.first.sync->GetPlayer(0), rocket->m_shooter);
    // The target was player 1 on the host, which on this client is its own main character.
    // Characters are matched by slot, as each peer has its own objects for them.
    EXPECT_EQ(fixture.first.main, rocket->GetLinkedObject());
    EXPECT_FLOAT_EQ(7.0f, rocket->m_position.Z);

    SyncContext::SetCurrent(&fixture.second);
    log = gametest::SyncLog([&] {
        EXPECT_TRUE(fixture.second.sync->SendThrowRocket(fixture.second.main, nullptr, {1, 2, 3}, {1, 0, 0}));
    });
    EXPECT_TRUE(gametest::Contains(log, "[SENDING] -- size: 26 -- message: kThrowRocket --")) << log;
    fixture.match.Exchange();
    Rocket* onHost = fixture.Find<Rocket>(host, WorldSynchronizer::kRocketMetatype);
    ASSERT_FALSE(onHost->IsInactive());
    EXPECT_EQ(host.sync->GetPlayer(2), onHost->m_shooter);
    EXPECT_EQ(nullptr, onHost->GetLinkedObject());
}

// The machine that learns a player's throws by message does not send them
// again, and nothing is sent without a transport.
TEST(WorldSynchronizerProjectiles, ThrowsOfNetworkDrivenPlayersAreNotSent)
{
    ProjectileMatch fixture;
    SyncPeer& host = fixture.host;
    SyncContext::SetCurrent(&host);
    GameObject* guest = host.sync->GetPlayer(1);
    // Human-controlled without the remote flag is the combination the send calls refuse. Both
    // flags have to be set up here, as the refusal rests on them and not on the slot.
    guest->m_flags |= GameObject::kFlagHumanControlled;
    guest->m_flags &= ~GameObject::kFlagRemotePlayer;
    EXPECT_FALSE(host.sync->SendThrowGrenade(kFrag, guest, {}, {}, 1000));
    EXPECT_FALSE(host.sync->SendThrowRocket(guest, nullptr, {}, {}));
    // The host's own character may normally send, as the launch test shows, so the missing
    // transport is the reason for these two refusals.
    host.comms = nullptr;
    EXPECT_FALSE(host.sync->SendThrowGrenade(kFrag, host.main, {}, {}, 1000));
    EXPECT_FALSE(host.sync->SendThrowRocket(host.main, nullptr, {}, {}));
}

TEST(WorldSynchronizerProjectiles, AStickyGrenadeSticksOnEveryPeer)
{
    ProjectileMatch fixture;
    SyncPeer& first = fixture.first;
    SyncContext::SetCurrent(&first);
    Grenade* own = fixture.Find<Grenade>(first, kSticky);
    // The grenade's state is written directly and no throw is sent first. The other peers' copies
    // are still free when the attach message comes, so that message alone has to place them, with
    // thrower and elapsed fuse.
    own->m_thrower = first.main;
    own->m_fuseElapsed = 1000;
    own->m_position = {10, 20, 30};
    EXPECT_TRUE(first.sync->AttachStickyGrenade(own, first.sync->GetPlayer(0)));
    fixture.match.Exchange();
    for (SyncPeer* peer : {&fixture.host, &fixture.second}) {
        Grenade* copy = fixture.Find<Grenade>(*peer, kSticky);
        ASSERT_FALSE(copy->IsInactive()) << peer->playerName;
        EXPECT_EQ(peer->sync->GetPlayer(1), copy->GetThrower()) << peer->playerName;
        EXPECT_EQ(1000, copy->GetFuseElapsed()) << peer->playerName;
    }

    // Only the sticking kinds, and only the local player's own grenade.
    Grenade* frag = fixture.Find<Grenade>(first, kFrag);
    // The thrower is valid here, so the refusal can come from the grenade's kind alone.
    frag->m_thrower = first.main;
    std::string log = gametest::SyncLog([&] { EXPECT_FALSE(first.sync->AttachStickyGrenade(frag, nullptr)); });
    EXPECT_TRUE(gametest::Contains(log, "Trying to attach a grenade with metatype 1309 which is not supported")) << log;
    Grenade* other = fixture.Find<Grenade>(first, 1570);
    // On this client player 0 is the host's character. The refusal is for the thrower, and the log
    // line differs from the one for an unsupported metatype.
    other->m_thrower = first.sync->GetPlayer(0);
    log = gametest::SyncLog([&] { EXPECT_FALSE(first.sync->AttachStickyGrenade(other, nullptr)); });
    EXPECT_TRUE(gametest::Contains(log, "You can attach a grenade only with your main character as thrower")) << log;
}

// What a client (device 1, slot 2) may not send: throws for another
// player's character, before its respawn is confirmed, with a position that
// is not a number, of a kind that does not stick, or cut short. None places
// anything on the server or reaches the other client; a grenade kind
// outside the table places nothing yet is passed on, as kind -1.
TEST(WorldSynchronizerProjectiles, TheServerRefusesHostileAndCutThrows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Bytes message;
        bool confirmed;
        bool relayed;
    };
    // Each cut message lacks exactly its last byte: 31 becomes 30, 26 becomes 25 and 20 becomes
    // 19. The other refused messages, apart from the aimed rocket with no fields, have full
    // length, so their content or the missing confirmation is what stops them.
    const std::vector<Case> cases = {
        {"grenade for another player", GrenadeThrow(4, 1), true, false},
        {"grenade before the respawn is confirmed", GrenadeThrow(4, 2), false, false},
        {"grenade at no position", GrenadeThrow(4, 2, nan), true, false},
        {"grenade cut short", Cut(GrenadeThrow(4, 2), 30), true, false},
        {"grenade of no kind", GrenadeThrow(12, 2), true, true},
        {"rocket for another player", RocketLaunch(0), true, false},
        {"rocket at no position", RocketLaunch(2, nan), true, false},
        {"rocket cut short", Cut(RocketLaunch(2), 25), true, false},
        {"aimed rocket without its fields", Bytes{WorldSynchronizer::kThrowRocketAtTarget, 0}, true, false},
        {"sticky grenade for another player", StickyAttach(1, 4), true, false},
        {"sticky grenade of a kind that does not stick", StickyAttach(2, 0), true, false},
        {"sticky grenade cut short", Cut(StickyAttach(2, 4), 19), true, false},
    };
    for (const Case& c : cases) {
        // A new match for each case keeps a placed object or a waiting message from one case out
        // of the next.
        ProjectileMatch fixture;
        SyncPeer& host = fixture.host;
        host.sync->m_spawnConfirmed[2] = c.confirmed;
        SyncContext::SetCurrent(&host);
        // The bytes go straight into the host's queue as if from device 1, past the sender's own
        // checks. Client devices count from 0 and slots count the host first, so device 1 owns
        // slot 2.
        Queue(*host.comms, c.message, 1);
        host.Pump();
        for (const std::int32_t type : {kSticky, kFrag, 1570, WorldSynchronizer::kRocketMetatype})
            EXPECT_TRUE(fixture.pooled[&host][type]->IsInactive()) << c.what;
        fixture.match.network.Settle();
        // The first client is not pumped after the message is queued, so whatever the server
        // passed on is still waiting as raw bytes.
        const auto passedOn = SyncMatch::Drain(*fixture.first.comms);
        // This has to stop the test on a mismatch, because the next check indexes the first
        // message.
        ASSERT_EQ(c.relayed ? 1u : 0u, passedOn.size()) << c.what;
        if (c.relayed) {
            // Byte 1 is the kind. The 12 that was sent comes out as -1, which reads as 0xFF in an
            // unsigned byte.
            EXPECT_EQ(0xFF, passedOn[0][1]) << c.what;
        }
        // The sender gets nothing back in any case, including the one that is passed on.
        EXPECT_TRUE(SyncMatch::Drain(*fixture.second.comms).empty()) << c.what;
    }
}

} // namespace
