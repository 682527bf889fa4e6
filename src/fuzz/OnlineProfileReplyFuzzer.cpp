// The storage service's replies to an online profile: the first byte chooses
// the player (bit 0: the logged-in player's profile, read in two steps) and
// whether the change check's reload merges (bit 1); the rest is the body of
// every reply (the profile object, the credits, the stored date). The
// profile runs its frames through the reads and the change check: whatever
// the body, it ends in a state it can be in, and loaded means valid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "resources/AKLogger.h"
#include "support/ProgressionTables.h"
#include "support/ScriptedProfileStorage.h"
#include "webmoor/Webmoor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    static const bool quiet = [] {
        for (int category = 0; category < AKLogger::kCategoryCount; ++category)
            AKLogger::SetCategoryEnabled(category, false);
        WallClock::Pin(1700000000);
        return true;
    }();
    (void)quiet;
    static gametest::ProgressionTables tables;
    const bool local = (data[0] & 1) != 0;
    const bool merge = (data[0] & 2) != 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* credential = local ? "player" : "friend";

    gametest::FakeOnlineProfileHost host;
    host.server.Put(credential, "_AKWProfile", {200, body, 0});
    host.server.Put(credential, "_inventory.gold", {200, body, 0});
    host.server.Put("player", PlayerProfileOnline::kLastOnlineDateSelector, {200, body, 0});
    PlayerProfileOnline profile(kolvane::Client(), webmoor::Webmoor(), credential);
    for (int frame = 0; frame < 12; ++frame)
        profile.Update(1000);
    if (profile.IsLoaded() && !profile.IsValid())
        std::abort();
    profile.LoadOnlineProfile(merge);
    for (int frame = 0; frame < 12; ++frame)
        profile.Update(1000);
    switch (profile.GetState()) {
    case PlayerProfileOnline::PS_IDLE:
    case PlayerProfileOnline::PS_LOADED:
    case PlayerProfileOnline::PS_LOAD_PROFILE:
    case PlayerProfileOnline::PS_LOADING: break;
    default: std::abort();
    }
    if (profile.IsLoaded() && !profile.IsValid())
        std::abort();
    profile.DeserializeString(body.c_str(), merge);
    return 0;
}
