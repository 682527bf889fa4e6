#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kolvane/Client.h"
#include "kolvane/LeaderboardRecords.h"
#include "kolvane/Services.h"
#include "online/FriendInfo.h"
#include "online/FriendRequest.h"
#include "webmoor/Json.h"

class FriendOwner;

// What the social service knows of the player's circle: the friends, the
// friend requests waiting for the player's approval and which friends own
// this game. The menus' friend operations (refresh the lists, import the
// friends of another account, add a friend, answer a request) queue here and
// run one at a time over the client's social service; the running one is
// polled once per frame, tried once more when it fails, and the lists go to
// the menus as "FRIENDS_LIST_READY". The statistics of another player are
// answered once that player's online profile has loaded. Main thread only.
class FriendManager
{
public:
    enum State : std::int32_t
    {
        kError = -1,
        kInactive = 0,
        kIdle = 1,
        kRefreshDue = 2,
        kImporting = 3,
        kRetrievingFriends = 4,
        kWaitingLeaderboard = 5,
        kRetrievingFriendsWithGame = 6,
        kRetrievingFriendRequests = 7,
        kAddingFriend = 8,
        kAnsweringRequest = 9,
    };

    enum RequestType : std::uint32_t
    {
        kRefresh = 0,
        kNothing = 1,
        kImport = 2,
        kAddFriend = 3,
        kAnswerRequest = 4,
    };

    // One queued operation. The second text of an import is the other
    // account's password or token: it is wiped when the request is dropped.
    struct Request
    {
        Request(std::uint32_t type, const char* first, const char* second, bool flag);
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        std::uint32_t type;
        std::string first;
        std::string second;
        bool hasFirst;
        bool hasSecond;
        bool flag;
    };

    // The friends and the friend requests kept of one answer; the rest is
    // left out.
    static constexpr std::size_t kMaxPeople = 5000;
    // A queued request whose start is refused (or whose answer cannot be
    // read) this many times in a row is dropped through its failure path.
    static constexpr std::int32_t kMaxHeadFailures = 3;
    // The failure text of an import.
    static constexpr std::int32_t kImportFailedString = 0x205E0;

    explicit FriendManager(FriendOwner& owner);
    ~FriendManager();
    FriendManager(const FriendManager&) = delete;
    FriendManager& operator=(const FriendManager&) = delete;

    // Idle over the logged-in client's social service; the device's
    // language goes to the identity service (its answer is not awaited).
    void Init(const kolvane::Client& client);
    // One step of the state machine, then the stranger-statistics step.
    void Update(std::int32_t dt);
    // Inactive: the lists and the queue emptied, the stranger forgotten. The
    // friends-with-game credentials stay until the next such answer.
    void Reset();

    // Queued with copies of the texts (null stays missing); served by a
    // later update once idle.
    void AddRequest(std::uint32_t type, const char* first, const char* second, bool flag);
    // The first friend whose credential equals the text ignoring case; null
    // when none does.
    const FriendInfo* FindFriend(const char* credential) const;
    // Exact comparison with the credentials of the last friends-with-game
    // answer.
    bool HasGameInstalled(const std::string& credential) const;
    std::int32_t GetNumOnlineFriends() const;
    // Set by the menus' cancel; read and cleared by the import.
    void SetCancelImport(bool cancel) { m_cancelImport = cancel; }
    bool IsCancelImport() const { return m_cancelImport; }

    // The statistics of a player other than the local one: answered once
    // that player's online profile has loaded, or at once as a failure when
    // the profile manager has none.
    void RequestStrangerStats(const char* credential);

    // The service requests.
    void StartRetrievingFriends();
    void StartRetrievingFriendsWithGame();
    void StartRetrievingFriendRequests();
    void StartAddingFriend(const std::string& credential);
    void StartAnsweringFriendRequest(const std::string& requestId, bool accept);
    void StartImportingFriends(const std::string& credential, const std::string& secret);

    // The completions of the wait states with the parsed answer (an array of
    // objects; anything else holds no elements, elements that are not
    // objects are skipped).
    void CompleteFriends(const webmoor::Json::Value& answer);
    void CompleteFriendRequests(const webmoor::Json::Value& answer);
    void CompleteFriendsWithGame(const webmoor::Json::Value& answer);
    void CompleteImport(const webmoor::Json::Value& answer);

    // The records of the service's answers.
    static FriendInfo ReadFriend(const webmoor::Json::Value& person);
    static FriendRequest ReadFriendRequest(const webmoor::Json::Value& request);
    // The display name of a test account: "USER NAME" for any other text.
    static std::string GetTestAccountName(const std::string& id);
    // The friends' names, ranks and avatars from their leaderboard entries.
    void ApplyLeaderboardEntries(const kolvane::leaderboard::EntryPage& page);
    // Both lists sorted in place and answered to the menu movie shown
    // (nothing, not even the sort, without one).
    void SendFriendsList();

    std::int32_t GetState() const { return m_state; }
    std::int32_t GetRetryCount() const { return m_retryCount; }
    std::size_t GetQueuedRequests() const { return m_queue.size(); }
    // The queued request at that place (0: the head); null past the end.
    const Request* GetRequest(std::size_t index) const
    {
        return index < m_queue.size() ? m_queue[index].get() : nullptr;
    }
    const std::vector<FriendInfo>& GetFriends() const { return m_friends; }
    const std::vector<FriendRequest>& GetFriendRequests() const { return m_friendRequests; }
    const std::vector<std::string>& GetFriendsWithGame() const { return m_friendsWithGame; }
    bool IsStrangerStatsPending() const { return m_strangerStatsPending; }
    // Credentials (and names) are the same whatever the letters' case.
    static bool SameIgnoringCase(const std::string& a, const std::string& b);

private:
    enum class Wait
    {
        kRunning,
        kFailedTry,
        kAnswered,
        kUnreadable,
    };

    void ServeHead();
    // The running request's answer: its status and body once it came.
    Wait WaitForAnswer(std::uint32_t& status, std::string& body);
    // The steps of the wait states; true when the answer could not be read
    // (the update then skips the stranger-statistics step).
    bool StepWait();
    bool StepImport();
    // The body read once more for its completion; false (logged) when it
    // cannot be.
    bool ReadBodyAgain(std::string& body);
    // The error state after an unreadable answer; a queued request stays at
    // the head.
    void Unreadable();
    void FailedTry();
    void FailedImportTry();
    // A start of the head request was refused or its answer was unreadable:
    // the third time in a row, the request is dropped through its failure
    // path.
    void HeadFailed();
    void PopHead();
    void SendImportFailure();
    void StepStrangerStats();
    static void SendStrangerStatsFailure();

    FriendOwner& m_owner;
    kolvane::Client m_client;
    kolvane::Social m_social;
    kolvane::Identity m_identity;
    std::vector<FriendInfo> m_friends;
    std::vector<FriendRequest> m_friendRequests;
    std::deque<std::unique_ptr<Request>> m_queue;
    std::int32_t m_state = kInactive;
    std::vector<std::string> m_friendsWithGame;
    std::int32_t m_retryCount = 0;
    std::int32_t m_headFailures = 0;
    bool m_cancelImport = false;
    bool m_strangerStatsPending = false;
    // Whose statistics are awaited; the profile is looked up again by it
    // each frame, as the profile manager may drop the profile meanwhile.
    std::string m_strangerCredential;
};

// Whether a goes before b: names ignoring case, then credentials ignoring
// case, then credentials byte by byte.
bool CompareFriendRequests(const FriendInfo& a, const FriendInfo& b);
// Online before offline, then as CompareFriendRequests.
bool CompareFriends(const FriendInfo& a, const FriendInfo& b);
