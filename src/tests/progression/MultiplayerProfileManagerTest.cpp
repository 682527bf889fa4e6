// The multiplayer profile manager over the scripted storage service: lookups
// that load, loading a loaded name, the profiles it steps and the ones it
// removes, the local player's profile and unloading everything.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/Character.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "progression/MultiplayerProfileManager.h"
#include "support/ConsoleCapture.h"
#include "support/ListeningConsole.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/ScriptedProfileStorage.h"

namespace {

// Each test gets its own manager, working against the scripted host with the clock pinned to one
// moment. The manager is declared last, so it is built after the log filter, the tables and the
// host, and is destroyed before them.
class ProfileManager : public ::testing::Test, public gametest::ListeningConsole
{
protected:
    ProfileManager() { WallClock::Pin(1700000000); }
    ~ProfileManager() override
    {
        // The profiles are unloaded in the destructor body, while the host and tables still exist
        // and the clock is still pinned.
        manager.UnloadAll();
        WallClock::Unpin();
    }

    gametest::LogFilterScope filters{true, 0};
    gametest::ProgressionTables tables;
    gametest::FakeOnlineProfileHost host;
    MultiplayerProfileManager manager{webmoor::Webmoor()};
};

TEST_F(ProfileManager, LookupsLoadOnceByName)
{
    // A null name gives null and creates nothing, as the next check confirms.
    EXPECT_EQ(nullptr, manager.GetProfile(nullptr));
    EXPECT_FALSE(manager.HasProfiles());
    PlayerProfileOnline* x = manager.GetProfile("x");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("x", x->GetCredential());
    EXPECT_EQ(x, manager.GetProfile("x"));
    EXPECT_TRUE(manager.HasProfiles());

    Listen();
    // A null result from LoadProfile means the name is already held, not that loading failed; the
    // held profile stays in place.
    EXPECT_EQ(nullptr, manager.LoadProfile("x"));
    EXPECT_NE(std::string::npos, Take().find("LoadProfile x"));
    EXPECT_EQ(x, manager.GetProfile("x"));

    Listen();
    // No profile "y" exists yet, so this call itself creates one and leaves it held under that
    // name.
    PlayerProfileOnline* y = manager.UnLoadProfile("y");
    ASSERT_NE(nullptr, y);
    EXPECT_NE(std::string::npos, Take().find("UnLoadProfile y"));
    EXPECT_EQ(y, manager.GetProfile("y"));
    EXPECT_EQ(PlayerProfileOnline::PS_LOAD_PROFILE, y->GetState()) << "unloading leaves it as it was";
}

TEST_F(ProfileManager, ProfilesAreSteppedAndUnloadedOnePerFrameInKeyOrder)
{
    // Only "b" has a scripted answer. It must reach the loaded state although "a" comes before it
    // in key order.
    host.server.Put("b", "_AKWProfile", {200, "{}", 0});
    PlayerProfileOnline* a = manager.GetProfile("a");
    ASSERT_NE(nullptr, a);
    PlayerProfileOnline* b = manager.GetProfile("b");
    ASSERT_NE(nullptr, b);
    manager.GetProfile("c");
    manager.Update(16);
    manager.Update(16);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, b->GetState()) << "each profile reads itself";

    a->SetState(PlayerProfileOnline::PS_UNLOAD);
    b->SetState(PlayerProfileOnline::PS_UNLOAD);
    manager.Update(16);
    // LoadProfile loads only a name that is not there.
    EXPECT_NE(nullptr, manager.LoadProfile("a")) << "a, first in key order, went on the first frame";
    EXPECT_EQ(nullptr, manager.LoadProfile("b")) << "one removal per frame";
    manager.Update(16);
    EXPECT_NE(nullptr, manager.LoadProfile("b")) << "b went on the second";
}

TEST_F(ProfileManager, TheCurrentProfileIsTheLocalPlayersAndUnloadingEndsIt)
{
    PlayerProfileOnline* current = manager.SetClientAndCurrentProfile(kolvane::Client(), "player");
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(current, manager.GetCurrentProfile());
    EXPECT_EQ(current, manager.GetProfile("player"));
    // With this profile loaded, a null answer for the remote character cannot be put down to a
    // missing profile.
    manager.GetProfile("friend");

    auto local = gametest::MakeCharacter("Player", 1);
    auto remote = gametest::MakeCharacter("Friend", 1);
    ASSERT_TRUE(local && remote);
    // This flag is what marks the character as the local player for the lookup below.
    local->characterFlags |= Character::kCharacterPlayer;
    EXPECT_EQ(current, manager.GetPlayerProfile(local.get()));
    EXPECT_EQ(nullptr, manager.GetPlayerProfile(remote.get())) << "even with that player's profile loaded";
    EXPECT_EQ(nullptr, manager.GetPlayerProfile(nullptr));

    // The current profile removed by the frame is no longer current.
    current->SetState(PlayerProfileOnline::PS_UNLOAD);
    manager.Update(16);
    manager.Update(16);
    EXPECT_EQ(nullptr, manager.GetCurrentProfile());

    manager.UnloadAll();
    EXPECT_EQ(nullptr, manager.GetCurrentProfile());
    EXPECT_FALSE(manager.HasProfiles());
    EXPECT_FALSE(manager.IsClientInitialized());
}

} // namespace
