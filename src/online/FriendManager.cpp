/*
 * Keeps the player's friends, friend requests and friends who own the game, and sends changes to
 * the social service, as a state machine stepped by Update. From idle it serves the head of the
 * queue. A refresh runs a fixed chain: friends, leaderboard page, friend requests, friends with
 * the game, then idle again. These steps share one social handle, so the state tells which answer
 * is awaited. Add and answer requests stay at the head until they finish or are given up, while a
 * refresh leaves the queue as it starts.
 */
#include "online/FriendManager.h"

#include <cstdio>

#include "online/FriendOwner.h"
#include "online/LeaderboardManager.h"
#include "online/LinkAccountCredentials.h"
#include "online/RemoteText.h"
#include "resources/AKLogger.h"
#include "resources/StringTable.h"

namespace {

constexpr std::uint32_t kFriendManagerHttpOk = 200;

kolvane::social::ConnectionListOptions FriendsWithGameOptions()
{
    kolvane::social::ConnectionListOptions options;
    options.game.Set(kolvane::social::GameFilter::MyGame);
    return options;
}

} // namespace

// Null and empty texts both become empty strings; hasFirst and hasSecond keep the difference.
FriendManager::Request::Request(std::uint32_t requestType, const char* firstText, const char* secondText,
                                bool requestFlag)
    : type(requestType), first(firstText != nullptr ? firstText : ""), second(secondText != nullptr ? secondText : ""),
      hasFirst(firstText != nullptr), hasSecond(secondText != nullptr), flag(requestFlag)
{
}

// Popping or clearing the queue destroys its requests, and each one passes second to Wipe before
// the string is freed.
FriendManager::Request::~Request()
{
    LinkAccountCredentials::Wipe(second);
}

FriendManager::FriendManager(FriendOwner& owner) : m_owner(owner) {}

FriendManager::~FriendManager()
{
    m_friendsWithGame.clear();
    m_queue.clear();
    m_friendRequests.clear();
    m_friends.clear();
    m_identity.Release();
    m_social.Release();
    m_client.Release();
}

// The lists and the queue stay, so requests added earlier are served from here on. A refused
// SetDeviceInfo is only printed; the manager still starts idle.
void FriendManager::Init(const kolvane::Client& client)
{
    m_state = kIdle;
    m_retryCount = 0;
    m_headFailures = 0;
    m_client = client;
    m_social = m_client.GetSocial();
    m_strangerStatsPending = false;
    m_strangerCredential.clear();
    m_identity = m_client.GetIdentity();

    const StringTable* strings = StringTable::GetInstance();
    kolvane::identity::DeviceInfo device;
    device.language.Set(strings != nullptr ? strings->GetLanguageCode() : "en");
    if (!kolvane::IsOperationSuccess(m_identity.SetDeviceInfo(device)))
        std::printf("Error in SetDeviceInfo\n");
}

void FriendManager::Reset()
{
    m_state = kInactive;
    m_retryCount = 0;
    m_headFailures = 0;
    m_friends.clear();
    m_friendRequests.clear();
    m_queue.clear();
    m_strangerCredential.clear();
}

void FriendManager::AddRequest(std::uint32_t type, const char* first, const char* second, bool flag)
{
    m_queue.push_back(std::make_unique<Request>(type, first, second, flag));
}

// The pointer leads into m_friends and goes stale when Reset or the next friends answer clears
// that list. Letter case is ignored here, while HasGameInstalled compares exactly.
const FriendInfo* FriendManager::FindFriend(const char* credential) const
{
    if (credential == nullptr)
        return nullptr;
    for (const FriendInfo& person : m_friends)
        if (SameIgnoringCase(person.credential, credential))
            return &person;
    return nullptr;
}

bool FriendManager::HasGameInstalled(const std::string& credential) const
{
    for (const std::string& held : m_friendsWithGame)
        if (held == credential)
            return true;
    return false;
}

std::int32_t FriendManager::GetNumOnlineFriends() const
{
    std::int32_t online = 0;
    for (const FriendInfo& person : m_friends)
        if (person.online)
            ++online;
    return online;
}

// Starts.

void FriendManager::StartRetrievingFriends()
{
    // Only a failed start writes the state; on success the waiting state is the caller's to set or
    // keep.
    if (!kolvane::IsOperationSuccess(m_social.ListConnections(kolvane::social::ConnectionType::Friend))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to start retrieving friends");
        m_state = kError;
    }
}

void FriendManager::StartRetrievingFriendsWithGame()
{
    if (!kolvane::IsOperationSuccess(
            m_social.ListConnections(kolvane::social::ConnectionType::Friend, FriendsWithGameOptions()))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to start retrieving friends with game installed");
        m_state = kError;
    }
}

void FriendManager::StartRetrievingFriendRequests()
{
    m_state = kRetrievingFriendRequests;
    kolvane::social::RequestListOptions options;
    options.request_type.Set("connection_approval");
    if (!kolvane::IsOperationSuccess(m_social.ListRequests(options)))
        m_state = kError;
}

void FriendManager::StartAddingFriend(const std::string& credential)
{
    m_state = kAddingFriend;
    if (!kolvane::IsOperationSuccess(
            m_social.AddConnection(kolvane::social::ConnectionType::Friend, credential))) {
        m_state = kError;
        // The credential may be the head request's own string, which HeadFailed can free by
        // dropping that request, so it must not be read after this call.
        HeadFailed();
    }
}

void FriendManager::StartAnsweringFriendRequest(const std::string& requestId, bool accept)
{
    m_state = kAnsweringRequest;
    const kolvane::Result started = accept ? m_social.AcceptRequest(requestId) : m_social.RejectRequest(requestId);
    if (!kolvane::IsOperationSuccess(started)) {
        m_state = kError;
        HeadFailed();
    }
}

// The frame.

void FriendManager::Update(std::int32_t /*dt*/)
{
    bool unreadable = false;
    switch (m_state) {
    // The error state lasts one call: it is logged and left for idle, from where a request still
    // at the head is served again.
    case kError:
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "An error occurred in Friend Manager");
        m_state = kIdle;
        break;
    case kIdle:
        ServeHead();
        break;
    case kRefreshDue:
        StartRetrievingFriends();
        m_state = kRetrievingFriends;
        break;
    case kImporting:
        unreadable = StepImport();
        break;
    case kRetrievingFriends:
    case kRetrievingFriendsWithGame:
    case kRetrievingFriendRequests:
    case kAddingFriend:
    case kAnsweringRequest:
        unreadable = StepWait();
        break;
    case kWaitingLeaderboard: {
        LeaderboardManager& leaderboards = m_owner.GetLeaderboardManager();
        // Each call looks again until the leaderboard manager is idle; then its page is applied to
        // the friends and the refresh goes on with the friend requests.
        if (leaderboards.GetState() == LeaderboardManager::kIdle) {
            const kolvane::leaderboard::EntryPage page = leaderboards.GetPage();
            ApplyLeaderboardEntries(page);
            StartRetrievingFriendRequests();
            m_state = kRetrievingFriendRequests;
            m_retryCount = 0;
        }
        break;
    }
    default:
        break;
    }
    if (!unreadable)
        StepStrangerStats();
}

void FriendManager::ServeHead()
{
    if (m_queue.empty())
        return;
    // PopHead destroys the request behind this reference, and the start calls can do so through
    // HeadFailed, so head must not be read after any of them.
    const Request& head = *m_queue.front();
    switch (head.type) {
    // A refresh can be popped at once because the state carries it from here. An add or an answer
    // keeps its place, so a refused start can be served again.
    case kRefresh:
        m_state = kRefreshDue;
        PopHead();
        break;
    case kImport:
        StartImportingFriends(head.first, head.second);
        break;
    case kAddFriend:
        StartAddingFriend(head.first);
        break;
    case kAnswerRequest:
        StartAnsweringFriendRequest(head.first, head.flag);
        break;
    // An unknown type is dropped, or it would block the requests behind it.
    default:
        PopHead();
        break;
    }
}

void FriendManager::PopHead()
{
    if (!m_queue.empty())
        m_queue.pop_front();
    m_headFailures = 0;
}

// Counts the refused starts and unreadable answers of the head request. Below kMaxHeadFailures the
// request stays queued for another turn; at the limit it is dropped so that those behind it are
// served.
void FriendManager::HeadFailed()
{
    if (m_queue.empty() || ++m_headFailures < kMaxHeadFailures)
        return;
    const bool import = m_queue.front()->type == kImport;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Friend request of type %u dropped: refused or unreadable %d times in a row",
                  static_cast<unsigned>(m_queue.front()->type), static_cast<int>(kMaxHeadFailures));
    PopHead();
    m_retryCount = 0;
    if (import)
        SendImportFailure();
}

FriendManager::Wait FriendManager::WaitForAnswer(std::uint32_t& status, std::string& body)
{
    // Both results here leave status and body unwritten. Neither ready nor running means the
    // request ended without an answer, which counts as a failed try.
    if (!m_social.IsResponseReady())
        return m_social.IsRequestRunning() ? Wait::kRunning : Wait::kFailedTry;
    if (!kolvane::IsOperationSuccess(m_social.GetResponseCode(status))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to get response code");
        return Wait::kUnreadable;
    }
    // The result is not checked here, since this read serves the log; the list steps read the body
    // again through ReadBodyAgain, which does check.
    m_social.GetResponse(body);
    const bool friendsLists = m_state == kRetrievingFriends || m_state == kRetrievingFriendsWithGame;
    if (status == kFriendManagerHttpOk)
        AKLogger::Log(AKLP_MULTIPLAYER, 0,
                      friendsLists ? "Retrieving friends request successful"
                                   : "Retrieving friend requests request successful");
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      friendsLists ? "Retrieving friends request failed [%d] : %s"
                                   : "Retrieving friend requests request failed [%d] : %s",
                      static_cast<int>(status), QuoteRemoteText(body).c_str());
    return Wait::kAnswered;
}

bool FriendManager::ReadBodyAgain(std::string& body)
{
    body.clear();
    if (kolvane::IsOperationSuccess(m_social.GetResponse(body)))
        return true;
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to get response data");
    return false;
}

void FriendManager::Unreadable()
{
    // A queued request being served stays at the head and is served again;
    // a refresh has no request left in the queue.
    const bool servingHead = m_state == kImporting || m_state == kAddingFriend || m_state == kAnsweringRequest;
    // This overwrites the state, so whether a queued request was being served has to be worked out
    // before it.
    m_state = kError;
    if (servingHead)
        HeadFailed();
}

// True only when the answer could not be read, which makes Update leave out StepStrangerStats for
// that call.
bool FriendManager::StepWait()
{
    std::uint32_t status = 0;
    std::string body;
    switch (WaitForAnswer(status, body)) {
    case Wait::kRunning:
        return false;
    case Wait::kFailedTry:
        FailedTry();
        return false;
    case Wait::kUnreadable:
        Unreadable();
        return true;
    case Wait::kAnswered:
        break;
    }
    // An answer of any status ends the request, not only 200: an add that the service turns down
    // is popped too and not sent again.
    if (m_state == kAddingFriend) {
        PopHead();
        m_state = kIdle;
        m_retryCount = 0;
        return false;
    }
    if (m_state == kAnsweringRequest) {
        PopHead();
        // Answering a request can change the lists, so a refresh follows without being queued.
        m_state = kRefreshDue;
        m_retryCount = 0;
        return false;
    }
    // The list steps need a proper body, so any other status counts as a failed try.
    if (status != kFriendManagerHttpOk) {
        FailedTry();
        return false;
    }
    if (!ReadBodyAgain(body)) {
        Unreadable();
        return true;
    }
    const webmoor::Json::Value answer = webmoor::ParseJson(body);
    if (m_state == kRetrievingFriends)
        CompleteFriends(answer);
    else if (m_state == kRetrievingFriendRequests)
        CompleteFriendRequests(answer);
    else
        CompleteFriendsWithGame(answer);
    return false;
}

// Allows one repeat: the first failure raises the count to 1 and sends the same request again, the
// second makes it 2 and gives up. m_headFailures is separate and counts refused starts and
// unreadable answers.
void FriendManager::FailedTry()
{
    ++m_retryCount;
    if (m_retryCount < 2) {
        switch (m_state) {
        case kRetrievingFriends:
            StartRetrievingFriends();
            // The repeat was refused at its start, so this step is over and the count is cleared
            // for the next one.
            if (m_state == kError)
                m_retryCount = 0;
            break;
        case kRetrievingFriendsWithGame:
            StartRetrievingFriendsWithGame();
            if (m_state == kError)
                m_retryCount = 0;
            break;
        case kRetrievingFriendRequests:
            StartRetrievingFriendRequests();
            if (m_state == kError)
                m_retryCount = 0;
            break;
        case kAddingFriend:
        case kAnsweringRequest:
            // The repeat takes its texts from the head request, which is still queued; with an
            // empty queue nothing is sent.
            if (!m_queue.empty()) {
                const Request& head = *m_queue.front();
                if (m_state == kAddingFriend)
                    StartAddingFriend(head.first);
                else
                    StartAnsweringFriendRequest(head.first, head.flag);
            }
            if (m_state == kError)
                m_retryCount = 0;
            break;
        default:
            break;
        }
        return;
    }
    // Tested before the state becomes kError. Dropping the request here lets idle go on to the
    // next one instead of serving it again.
    if (m_state == kAddingFriend || m_state == kAnsweringRequest)
        PopHead();
    m_state = kError;
    m_retryCount = 0;
}

// The completions.

namespace {

// The elements of an answer that are objects, at most limit of them.
template <typename Visit>
void ForEachObject(const webmoor::Json::Value& answer, std::size_t limit, Visit visit)
{
    // An answer that is not an array visits nothing, so the list being filled ends up empty.
    if (!answer.isArray())
        return;
    std::size_t taken = 0;
    for (webmoor::Json::ArrayIndex i = 0; i < answer.size(); ++i) {
        const webmoor::Json::Value& element = answer[i];
        if (!element.isObject())
            continue;
        // Elements that are not objects are skipped uncounted. With a limit of 2, a third object
        // finds taken at 2 and ends the loop with a warning; exactly two give none.
        if (taken++ >= limit) {
            AKLogger::Log(AKLP_MULTIPLAYER, 2, "The social answer holds more than %lu entries: the rest are left out",
                          limit);
            return;
        }
        visit(element);
    }
}

} // namespace

void FriendManager::CompleteFriends(const webmoor::Json::Value& answer)
{
    m_friends.clear();
    ForEachObject(answer, kMaxPeople, [this](const webmoor::Json::Value& element) {
        FriendInfo person = ReadFriend(element);
        // Test accounts of the social network are named from their ids.
        if (person.credential == "google:") {
            const std::size_t at = person.credential.find(person.name);
            if (at != std::string::npos)
                person.name = FriendInfo::Cut(GetTestAccountName(person.credential.substr(at)), FriendInfo::kNameBytes);
        }
        m_friends.push_back(std::move(person));
    });
    m_owner.GetLeaderboardManager().LeaderboardRetrievalTopFriends();
    m_retryCount = 0;
    m_state = kWaitingLeaderboard;
}

void FriendManager::CompleteFriendRequests(const webmoor::Json::Value& answer)
{
    m_friendRequests.clear();
    ForEachObject(answer, kMaxPeople,
                  [this](const webmoor::Json::Value& element) { m_friendRequests.push_back(ReadFriendRequest(element)); });
    // Runs before the game owners are fetched, so the hasGame marks from that answer are set only
    // after this call.
    SendFriendsList();
    StartRetrievingFriendsWithGame();
    m_state = kRetrievingFriendsWithGame;
    m_retryCount = 0;
}

void FriendManager::CompleteFriendsWithGame(const webmoor::Json::Value& answer)
{
    m_friendsWithGame.clear();
    ForEachObject(answer, kMaxPeople, [this](const webmoor::Json::Value& element) {
        const FriendInfo person = ReadFriend(element);
        for (FriendInfo& held : m_friends)
            if (held.credential == person.credential)
                held.hasGame = true;
        // Kept even when no held friend matches, so HasGameInstalled can be true for a credential
        // that FindFriend does not find.
        m_friendsWithGame.push_back(person.credential);
    });
    // The refresh ends here, and idle lets the next queued request start.
    m_state = kIdle;
    m_retryCount = 0;
}
