#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "kolvane/Client.h"
#include "kolvane/Services.h"
#include "online/FeedEntry.h"

namespace vantle {
class RenderFX;
}

// The game's news for the menus: pages of ten entries of the feeds service's
// Atom feed, in the player's language, kept from the first page on, sorted
// newest first and answered whole to the top menu movie with
// "VANTOREL_FEED_READY". Requests queue and run one at a time; the running
// one is polled once per frame. Main thread only.
class FeedsManager
{
public:
    enum State : std::int32_t
    {
        kFailed = -1,
        kNotStarted = 0,
        kReady = 1,
        kRetrieving = 2,
    };
    // The one request kind that is served.
    static constexpr std::int32_t kNewsRequest = 0;
    static constexpr std::uint32_t kPageSize = 10;
    // The entries kept across pages; a feed beyond them adds nothing more.
    static constexpr std::size_t kMaxEntries = 1000;
    // Documents nested deeper are refused before they are parsed, as if
    // they held no feed.
    static constexpr int kMaxNesting = 64;
    // A longer summary is cut to its first 147 bytes (back to the start of
    // a character) and "...".
    static constexpr std::size_t kDescriptionBytes = 150;
    // The placeholder's text when an answer holds no feed.
    static constexpr std::int32_t kNoFeedText = 131297;

    FeedsManager() = default;
    FeedsManager(const FeedsManager&) = delete;
    FeedsManager& operator=(const FeedsManager&) = delete;
    ~FeedsManager();

    // Ready, from the first page, over the logged-in client's feeds
    // service; the entries and the queued requests stay.
    void Init(const kolvane::Client& client);
    // Not started, from the first page, nothing held or queued.
    void Reset();
    void ClearFeeds();
    // Queued; sent by a later update.
    void RequestFeeds(std::int32_t kind);
    void Update(std::int32_t dt);
    // Starts the news request from the current offset.
    void RetrieveFeeds();
    // An answer's text taken in: its entries added and, when a menu movie
    // is shown, every entry held answered to it.
    void HandleAnswer(const std::string& text);

    std::int32_t GetState() const { return m_state; }
    std::int32_t GetOffset() const { return m_offset; }
    const std::vector<FeedEntry>& GetEntries() const { return m_entries; }
    std::size_t GetQueuedRequests() const { return m_requests.size(); }

    // The feed's language code for a string table's language index.
    static const char* LanguageCode(std::int32_t language);
    // The entries of the document's "feed" element appended to entries, in
    // document order, while fewer than limit are held. False when the text
    // holds no "feed" element (text that is not XML, or nested too deep).
    static bool ReadFeed(const std::string& text, std::vector<FeedEntry>& entries, std::size_t limit);
    // Whether the text opens elements deeper than the bound.
    static bool NestsDeeperThan(const std::string& text, int depth);
    // Newest first: by updated text, then by published text, descending
    // byte by byte; a stable sort, so entries whose dates agree keep their
    // order.
    static void SortEntries(std::vector<FeedEntry>& entries);
    static std::string Description(const std::string& summary);
    // The published text with its first "T" a blank and its first "Z" gone.
    static std::string DisplayTime(const std::string& published);

private:
    void Poll();
    void Answer(vantle::RenderFX& movie, bool hadFeed);

    kolvane::Client m_client;
    kolvane::Feeds m_fedFeeds;
    std::vector<FeedEntry> m_entries;
    std::deque<std::int32_t> m_requests;
    std::int32_t m_state = kNotStarted;
    std::int32_t m_offset = 0;
};
