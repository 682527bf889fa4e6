#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Client.h"
#include "kolvane/LeaderboardRecords.h"
#include "kolvane/Result.h"
#include "kolvane/Services.h"
#include "webmoor/Json.h"

// The game's experience leaderboard, "AKW_XP": the friends' ranking that the
// menus ("USER_TOP_FRIENDS_READY") and the friend manager read, and the top
// of the board and the entries around the player. One request runs at a time
// and is polled once per frame; a request asked for while another runs waits
// in one pending slot and replaces the running one when its answer comes.
// The friends' entries are read in pages of 100 and merged into one page,
// each credential once. Main thread only.
class LeaderboardManager
{
public:
    enum State : std::int32_t
    {
        kNotInitialized = 0,
        kIdle = 1,
        kWaitingTopOrAround = 2,
        kWaitingFriends = 3,
        kTopRequested = 4,
        kFriendsRequested = 5,
        kAroundRequested = 6,
    };

    static constexpr const char* kBoardName = "AKW_XP";
    static constexpr const char* kScope = "leaderboard_ro social";
    // A friends page of exactly this many entries asks for the next one,
    // this many entries further on.
    static constexpr std::size_t kFullFriendsPage = 99;
    static constexpr std::int32_t kFriendsPageStep = 95;
    // A server that keeps answering full pages stops being asked after this
    // many pages of one retrieval.
    static constexpr std::int32_t kMaxFriendsPages = 100;

    LeaderboardManager() = default;
    ~LeaderboardManager();
    LeaderboardManager(const LeaderboardManager&) = delete;
    LeaderboardManager& operator=(const LeaderboardManager&) = delete;

    // Adopts the logged-in client and creates the leaderboard service for
    // it; a manager already initialised only takes the client.
    void Initialize(const kolvane::Client& client);
    void Uninitialize();
    // Starts a request of kind 4, 5 or 6 when idle; otherwise keeps it
    // pending.
    void AddRequest(std::int32_t kind);
    void LeaderboardRetrievalTop();
    // The friends' ranking from its first page: the page is emptied first.
    void LeaderboardRetrievalTopFriends();
    void Update();

    // What the friend manager reads once the manager is idle again.
    std::int32_t GetState() const { return m_state; }
    const kolvane::leaderboard::EntryPage& GetPage() const { return m_page; }
    std::int32_t GetOffset() const { return m_offset; }

    // The body of a friends page that came with status 200: read, merged
    // into the page (the first page answered to the menus), then the next
    // page asked for (state 5) or the manager idle.
    void HandleFriendsPage(const std::string& body);

    // A parsed answer read into a page: 0x80000003 for a null value (text
    // that was not JSON), else the page reader's code.
    static kolvane::Result ReadLeaderboardPage(const webmoor::Json::Value& value,
                                               kolvane::leaderboard::EntryPage& page);
    // The fresh page's entries appended to the page, each whose credential
    // the page does not hold yet (exact comparison); the page's id, creation
    // and total stay. Answers how many entries were added.
    static std::size_t MergePage(kolvane::leaderboard::EntryPage& page,
                                 const kolvane::leaderboard::EntryPage& fresh);

private:
    void StartRequest();
    void WaitTopOrAround();
    void WaitFriends();
    // The running request's answer: true with its HTTP status when it is
    // to be handled. Otherwise the request vanished (idle), a pending
    // request replaces it (the answer dropped), or its status cannot be read
    // (logged, idle).
    bool TakeAnswer(std::uint32_t& status);

    kolvane::Client m_client;
    kolvane::leaderboard::EntryPage m_page;
    std::int32_t m_pendingRequest = 0;
    bool m_pending = false;
    kolvane::Leaderboard m_service;
    std::int32_t m_state = kNotInitialized;
    std::int32_t m_offset = 0;
};
