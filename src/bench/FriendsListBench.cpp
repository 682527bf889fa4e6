// The friends-list answer with 1,000 friends and 100 friend requests (both
// lists sorted in place, then one object per person built into the menu
// movie's array and dispatched), beside std::stable_sort of the same
// records with the same comparators alone: the difference is what building and
// dispatching the answer adds to the sorts. Both sides sort the lists as
// the answer left them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "online/FriendManager.h"
#include "online/FriendOwner.h"
#include "online/LeaderboardManager.h"
#include "progression/MultiplayerProfileManager.h"
#include "resources/AKLogger.h"
#include "support/MenuStage.h"

namespace {

constexpr int kFriends = 1000;
constexpr int kRequests = 100;

class BenchOwner : public FriendOwner
{
public:
    void GetCredentials(std::string& credential, std::string& password) const override
    {
        credential = "orbnet:ann";
        password.clear();
    }
    bool LinkAccount(const char*, const char*, const char*, const char*) override { return false; }
    LeaderboardManager& GetLeaderboardManager() override { return leaderboards; }
    MultiplayerProfileManager& GetMultiplayerProfileManager() override { return profiles; }

    LeaderboardManager leaderboards;
    MultiplayerProfileManager profiles{webmoor::Webmoor()};
};

// Names in no order, a third of the friends online, some names equal but
// for case.
std::string Name(int i)
{
    static const char* const kStems[] = {"zed", "Amy", "bob", "Kim", "eve", "Lou", "ray", "Max"};
    return std::string(kStems[(i * 7) % 8]) + std::to_string((i * 7919) % 1000);
}

webmoor::Json::Value People()
{
    webmoor::Json::Value people(webmoor::Json::arrayValue);
    for (int i = 0; i < kFriends; ++i) {
        webmoor::Json::Value person;
        person["name"] = Name(i);
        person["online"] = i % 3 == 0;
        person["credential"] = "orbnet:" + Name(i) + (i % 2 ? "" : "X");
        people.append(person);
    }
    return people;
}

webmoor::Json::Value Requests()
{
    webmoor::Json::Value requests(webmoor::Json::arrayValue);
    for (int i = 0; i < kRequests; ++i) {
        webmoor::Json::Value request;
        request["id"] = "r" + std::to_string(i);
        request["requester"]["name"] = Name(i * 13);
        request["requester"]["credential"] = "orbnet:" + Name(i * 13);
        requests.append(request);
    }
    return requests;
}

FriendManager& Manager()
{
    static BenchOwner owner;
    static FriendManager* manager = [] {
        for (int category = 0; category < AKLogger::kCategoryCount; ++category)
            AKLogger::SetCategoryEnabled(category, false);
        auto* made = new FriendManager(owner);
        made->CompleteFriends(People());
        made->CompleteFriendRequests(Requests());
        return made;
    }();
    return *manager;
}

void FriendsListAnswer(benchmark::State& state)
{
    static gametest::MenuStage stage({});
    if (!stage.IsReady()) {
        state.SkipWithError("the menu movie did not load");
        return;
    }
    FriendManager& manager = Manager();
    for (auto _ : state) {
        manager.SendFriendsList();
        benchmark::DoNotOptimize(manager.GetFriends().data());
    }
}

void StableSortsAlone(benchmark::State& state)
{
    std::vector<FriendInfo> friends = Manager().GetFriends();
    std::vector<FriendRequest> requests = Manager().GetFriendRequests();
    for (auto _ : state) {
        std::stable_sort(requests.begin(), requests.end(), [](const FriendRequest& a, const FriendRequest& b) {
            return CompareFriendRequests(a.requester, b.requester);
        });
        std::stable_sort(friends.begin(), friends.end(), CompareFriends);
        benchmark::DoNotOptimize(friends.data());
        benchmark::DoNotOptimize(requests.data());
    }
}

const bool registered = [] {
    // The sorts alone are part of the answer's work (no objects built or dispatched): a self-check.
    benchsupport::RegisterCheck("Friends/list_answer_1000_friends_100_requests", FriendsListAnswer,
                                "Friends/stable_sorts_alone", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Friends/stable_sorts_alone", StableSortsAlone, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
