// Arbitrary bytes as one answer of the social service (the first byte
// chooses which: the friends, the friends who own the game, the friend
// requests or an import), completed by the friend manager with a menu movie
// listening: nothing throws, the lists stay within their bound, every name
// fits its 13 bytes and every request id its 255, and each completion
// answers the menus at most twice.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/FriendManager.h"
#include "online/FriendOwner.h"
#include "online/LeaderboardManager.h"
#include "progression/MultiplayerProfileManager.h"
#include "support/MenuStage.h"

namespace {

class FuzzOwner : public FriendOwner
{
public:
    void GetCredentials(std::string& credential, std::string& password) const override
    {
        credential = "orbnet:ann";
        password = "pw";
    }
    bool LinkAccount(const char*, const char*, const char*, const char*) override { return true; }
    LeaderboardManager& GetLeaderboardManager() override { return leaderboards; }
    MultiplayerProfileManager& GetMultiplayerProfileManager() override { return profiles; }

    LeaderboardManager leaderboards;
    MultiplayerProfileManager profiles{webmoor::Webmoor()};
};

bool Fits(const FriendInfo& person)
{
    return person.name.size() <= FriendInfo::kNameBytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static gametest::MenuStage stage({"FRIENDS_LIST_READY", "ON_RECEIVE_NUM_FRIENDS_IMPORTED"});
    if (!stage.IsReady())
        std::abort();
    stage.Clear();

    FuzzOwner owner;
    FriendManager friends(owner);
    const webmoor::Json::Value answer =
        webmoor::ParseJson(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    switch (data[0] % 4) {
    case 0:
        friends.CompleteFriends(answer);
        break;
    case 1:
        friends.CompleteFriendsWithGame(answer);
        break;
    case 2:
        friends.CompleteFriendRequests(answer);
        break;
    default:
        friends.CompleteImport(answer);
        break;
    }
    if (friends.GetFriends().size() > FriendManager::kMaxPeople ||
        friends.GetFriendRequests().size() > FriendManager::kMaxPeople ||
        friends.GetFriendsWithGame().size() > FriendManager::kMaxPeople)
        std::abort();
    for (const FriendInfo& person : friends.GetFriends())
        if (!Fits(person))
            std::abort();
    for (const FriendRequest& request : friends.GetFriendRequests())
        if (!Fits(request.requester) || request.id.size() > FriendRequest::kIdBytes)
            std::abort();
    if (stage.Answers().size() > 2)
        std::abort();
    return 0;
}
