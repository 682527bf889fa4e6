/*
 * Retrieves entries of one leaderboard through a state machine that Update moves one step per
 * call. A retrieval call leaves a requested state, StartRequest turns it into a service call and a
 * waiting state, and the wait step takes the answer and goes idle or asks for the next page of
 * friends. All answers land in m_page: a top or around answer replaces it, while friends pages are
 * merged into it and announced to the menus. One request runs at a time, and a newer one waits in
 * m_pendingRequest until the running one has answered. Initialize has to come before any
 * retrieval.
 */
#include "online/LeaderboardManager.h"

#include <string>
#include <unordered_set>

#include "online/RemoteText.h"
#include "resources/AKLogger.h"
#include "menus/ASEvents.h"

namespace {

constexpr std::uint32_t kDescending = 1;
constexpr std::uint32_t kLeaderboardManagerHttpOk = 200;
constexpr std::int32_t kTopLimit = 10;
// Has to agree with kFullFriendsPage and kFriendsPageStep: HandleFriendsPage goes on paging only
// when a page holds exactly the full count, and a step of another size would skip or repeat
// entries.
constexpr std::int32_t kFriendsLimit = 100;

} // namespace

LeaderboardManager::~LeaderboardManager()
{
    m_service.Release();
    m_client.Release();
}

void LeaderboardManager::Initialize(const kolvane::Client& client)
{
    AKLogger::Log(AKLP_LEADERBOARD, 0, "LeaderboardManager::Initialize");
    m_client = client;
    m_offset = 0;
    m_page.total_entries = 0;
    if (m_state != kNotInitialized) {
        AKLogger::Log(AKLP_LEADERBOARD, 3,
                      "LeaderboardManager::Initialize - The leaderboard is already initialized, please uninitialize "
                      "it before.");
        return;
    }
    // Idle is set before the service is checked, because Uninitialize, called below on failure,
    // only logs and returns while the state is kNotInitialized.
    m_state = kIdle;
    kolvane::TokenSettings settings;
    settings.scope = kScope;
    m_service = m_client.GetLeaderboard(settings);
    m_pending = false;
    if (m_service.IsInitialized()) {
        AKLogger::Log(AKLP_LEADERBOARD, 0, "LeaderboardManager::Initialize - Xp leaderboard is now initialized");
    } else {
        AKLogger::Log(AKLP_LEADERBOARD, 3, "LeaderboardManager::Initialize - Init problem for the xp leaderboard");
        Uninitialize();
    }
}

void LeaderboardManager::Uninitialize()
{
    AKLogger::Log(AKLP_LEADERBOARD, 0, "LeaderboardManager::Uninitialize");
    if (m_state == kNotInitialized) {
        AKLogger::Log(AKLP_LEADERBOARD, 3,
                      "LeaderboardManager::Uninitialize - The leaderboard is not initialized, please initialize it "
                      "before.");
        return;
    }
    m_client.Release();
    m_service.Release();
    m_state = kNotInitialized;
    m_offset = 0;
    m_page = kolvane::leaderboard::EntryPage();
    m_pendingRequest = 0;
    m_pending = true;
    AKLogger::Log(AKLP_LEADERBOARD, 0, "LeaderboardManager::Uninitialize - Xp leaderboard is now uninitialized");
}

void LeaderboardManager::AddRequest(std::int32_t kind)
{
    // The kind is itself a requested state, so when idle it is simply stored and the next Update
    // starts it. Otherwise it goes into a single slot where the latest wins: friends, then top,
    // asked for during a running request leaves only top. Before Initialize the state is not idle
    // either, and Initialize drops what was parked by clearing m_pending.
    if (m_state == kIdle) {
        m_state = kind;
        m_pending = false;
        return;
    }
    AKLogger::Log(AKLP_LEADERBOARD, 2,
                  "LeaderboardManager::AddRequest -- a request is currently running... ignoring current request and "
                  "start a new one");
    m_pendingRequest = kind;
    m_pending = true;
}

void LeaderboardManager::LeaderboardRetrievalTop()
{
    AKLogger::Log(AKLP_LEADERBOARD, 0, "LeaderboardManager::LeaderboardRetrievalTop");
    AddRequest(kTopRequested);
}

void LeaderboardManager::LeaderboardRetrievalTopFriends()
{
    // Paging starts over from an empty page. If an older friends request is still running,
    // AddRequest marks the new one as pending, and TakeAnswer then drops the older answer instead
    // of merging it here.
    m_offset = 0;
    m_page = kolvane::leaderboard::EntryPage();
    AKLogger::Log(AKLP_LEADERBOARD, 0, "LeaderboardManager::LeaderboardRetrievalTopFriends");
    AddRequest(kFriendsRequested);
}

void LeaderboardManager::Update()
{
    switch (m_state) {
    case kTopRequested:
    case kFriendsRequested:
    case kAroundRequested:
        StartRequest();
        break;
    case kWaitingTopOrAround:
        WaitTopOrAround();
        break;
    case kWaitingFriends:
        WaitFriends();
        break;
    default:
        break;
    }
}

void LeaderboardManager::StartRequest()
{
    kolvane::Result started = kolvane::kSuccess;
    const char* refused = "Failed to start Retrieval Top request";
    std::int32_t next = kWaitingTopOrAround;
    if (m_state == kTopRequested) {
        kolvane::leaderboard::RangeOptions options;
        options.limit.Set(kTopLimit);
        started = m_service.RetrieveTop(kBoardName, kDescending, options);
    } else if (m_state == kAroundRequested) {
        kolvane::leaderboard::RetrievalOptions options;
        options.limit.Set(kTopLimit);
        started = m_service.RetrieveAround(kBoardName, kDescending, options);
    } else {
        kolvane::leaderboard::RangeOptions options;
        options.offset.Set(static_cast<std::uint32_t>(m_offset));
        options.limit.Set(kFriendsLimit);
        started = m_service.RetrieveFriends(kBoardName, kDescending, options);
        refused = "Failed to start Retrieval Friends request";
        next = kWaitingFriends;
    }
    // A refused start is not tried again; it takes a new retrieval call.
    if (kolvane::IsOperationSuccess(started)) {
        m_state = next;
    } else {
        AKLogger::Log(AKLP_LEADERBOARD, 3, "%s", refused);
        m_state = kIdle;
    }
}

// True only when an answer is ready, no newer request has replaced it and its status could be
// read. On false the state is already right for the next Update, so the callers just return.
bool LeaderboardManager::TakeAnswer(std::uint32_t& status)
{
    if (!m_service.IsResponseReady()) {
        // A request that vanished without an answer: a friends retrieval
        // still tells the menus what it holds.
        if (!m_service.IsRequestRunning()) {
            if (m_state == kWaitingFriends)
                sendUserTopFriendsReady(m_page);
            m_state = kIdle;
        }
        return false;
    }
    // Checked only once the answer is ready, so the newer request starts after the running one has
    // finished. The old answer is dropped unread.
    if (m_pending) {
        m_state = m_pendingRequest;
        m_pending = false;
        return false;
    }
    if (kolvane::IsOperationSuccess(m_service.GetResponseCode(status)))
        return true;
    AKLogger::Log(AKLP_LEADERBOARD, 3, "Failed to get response code");
    m_state = kIdle;
    return false;
}

void LeaderboardManager::WaitTopOrAround()
{
    std::uint32_t status = 0;
    if (!TakeAnswer(status))
        return;
    if (status != kLeaderboardManagerHttpOk) {
        AKLogger::Log(AKLP_LEADERBOARD, 3, "Retrieval Around request failed with code : %d",
                      static_cast<int>(status));
        m_state = kIdle;
        return;
    }
    std::string body;
    m_service.GetResponse(body);
    AKLogger::Log(AKLP_LEADERBOARD, 0, "Retrieval Around request sucessful : %s", QuoteRemoteText(body).c_str());
    kolvane::leaderboard::EntryPage page;
    ReadLeaderboardPage(webmoor::ParseJson(body), page);
    // Replaces the former page whole, where WaitFriends adds to it.
    m_page = std::move(page);
    m_state = kIdle;
}

void LeaderboardManager::WaitFriends()
{
    std::uint32_t status = 0;
    if (!TakeAnswer(status))
        return;
    if (status != kLeaderboardManagerHttpOk) {
        AKLogger::Log(AKLP_LEADERBOARD, 3, "Retrieval top friend request failed with code : %d",
                      static_cast<int>(status));
        // The menus still get the entries held from earlier pages, or an empty page when the first
        // one failed, instead of waiting without an answer.
        sendUserTopFriendsReady(m_page);
        m_state = kIdle;
        return;
    }
    std::string body;
    m_service.GetResponse(body);
    HandleFriendsPage(body);
}

void LeaderboardManager::HandleFriendsPage(const std::string& body)
{
    AKLogger::Log(AKLP_LEADERBOARD, 0, "Retrieval top friend request sucessful : %s", QuoteRemoteText(body).c_str());
    kolvane::leaderboard::EntryPage fresh;
    if (!kolvane::IsOperationSuccess(ReadLeaderboardPage(webmoor::ParseJson(body), fresh))) {
        AKLogger::Log(AKLP_LEADERBOARD, 3, "Failed to read the leaderboard");
        m_state = kIdle;
        return;
    }
    const std::size_t added = MergePage(m_page, fresh);
    // Merged first, so the menus see this page's entries. Later pages join m_page without another
    // announcement from here.
    if (m_offset == 0)
        sendUserTopFriendsReady(m_page);
    // A full page asks for the next one, unless it brought nothing new or
    // the retrieval has read its most pages: a server that keeps answering
    // full pages must not keep the manager paging for ever.
    const std::int32_t pagesRead = m_offset / kFriendsPageStep + 1;
    // At an offset of two steps, pagesRead is 2 + 1 = 3. The new offset is used when the next
    // Update starts the request.
    if (fresh.entries.size() == kFullFriendsPage && added > 0 && pagesRead < kMaxFriendsPages) {
        m_offset += kFriendsPageStep;
        m_state = kFriendsRequested;
    } else {
        m_state = kIdle;
    }
}

kolvane::Result LeaderboardManager::ReadLeaderboardPage(const webmoor::Json::Value& value,
                                                        kolvane::leaderboard::EntryPage& page)
{
    // Text that did not parse never reaches ReadEntryPage, and the page is left as it came.
    if (!webmoor::IsJsonValid(value))
        return 0x80000003;
    return kolvane::leaderboard::ReadEntryPage(value, page);
}

// Appends the entries whose credential is not held yet, in their order, and returns how many. With
// A and B held, a fresh page of B, C, C adds one C and returns 1; the held B is not updated. A
// result of 0 ends the paging in HandleFriendsPage.
std::size_t LeaderboardManager::MergePage(kolvane::leaderboard::EntryPage& page,
                                          const kolvane::leaderboard::EntryPage& fresh)
{
    std::unordered_set<std::string> held;
    held.reserve(page.entries.size() + fresh.entries.size());
    for (const kolvane::leaderboard::Entry& entry : page.entries)
        held.insert(entry.credential);
    std::size_t added = 0;
    for (const kolvane::leaderboard::Entry& entry : fresh.entries) {
        // insert reports false for a credential already in the set, which also catches one
        // repeated within the fresh page.
        if (!held.insert(entry.credential).second)
            continue;
        page.entries.push_back(entry);
        ++added;
    }
    return added;
}
