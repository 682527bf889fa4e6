/*
 * Fetches the game's news page by page and hands the collected list to the top menu movie.
 * RequestFeeds only queues; once Init has made the state ready, Update takes one request at a
 * time, RetrieveFeeds sends it and later updates poll for the answer. HandleAnswer then reads the
 * entries into m_entries, and Answer sorts them and builds the script objects. m_offset links the
 * pages: Answer sets it to the number of entries sent, and the next request starts there. In the
 * failed state Update does nothing.
 */
#include "online/FeedsManager.h"

#include <algorithm>
#include <tinyxml.h>

#include "online/MenuAnswer.h"
#include "online/RemoteText.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

namespace {

constexpr std::uint32_t kHttpOk = 200;
constexpr std::size_t kCutBytes = 147;

// The text of an entry's first child element of that name: its first child
// node when that is text, else empty.
std::string ChildText(const TiXmlElement& entry, const char* name)
{
    const TiXmlElement* child = entry.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    // A missing element or a first child that is not text gives null here, and a std::string must
    // not be built from null.
    return text ? text : "";
}

FeedEntry ReadEntry(const TiXmlElement& element)
{
    FeedEntry entry;
    entry.id = ChildText(element, "id");
    entry.title = ChildText(element, "title");
    const TiXmlElement* link = element.FirstChildElement("link");
    const char* href = link ? link->Attribute("href") : nullptr;
    entry.link = href ? href : "";
    entry.updated = ChildText(element, "updated");
    entry.published = ChildText(element, "published");
    entry.author = ChildText(element, "author");
    entry.summary = ChildText(element, "summary");
    return entry;
}

// Where the construct that starts at text[at] ends (one past its closing
// mark), or npos when the text ends first.
std::size_t SkipPast(const std::string& text, std::size_t at, const char* close)
{
    // The result is one past the mark: "-->" found at 10 gives 13, where the scan goes on.
    const std::size_t end = text.find(close, at);
    return end == std::string::npos ? end : end + std::char_traits<char>::length(close);
}

void SetText(vantle::ASObject& object, const char* name, const std::string& text)
{
    vantle::ASValue value;
    value.setString(vantle::String(text.c_str()));
    object.setMember(vantle::String(name), value);
}

} // namespace

FeedsManager::~FeedsManager()
{
    m_fedFeeds.Release();
    m_client.Release();
}

void FeedsManager::Init(const kolvane::Client& client)
{
    m_state = kReady;
    m_offset = 0;
    m_client = client;
    m_fedFeeds = m_client.GetFeeds();
}

// Update does nothing while not started, so requests queued after this wait for Init. The service
// handles are kept.
void FeedsManager::Reset()
{
    m_state = kNotStarted;
    m_offset = 0;
    m_entries.clear();
    m_requests.clear();
}

// Entries and offset go together: with the offset left at 20, the next request would pass over the
// first twenty items.
void FeedsManager::ClearFeeds()
{
    m_entries.clear();
    m_offset = 0;
}

void FeedsManager::RequestFeeds(std::int32_t kind)
{
    m_requests.push_back(kind);
}

void FeedsManager::Update(std::int32_t /*dt*/)
{
    if (m_state == kReady) {
        if (m_requests.empty())
            return;
        if (m_requests.front() == kNewsRequest)
            RetrieveFeeds();
        // Popped even when the start failed or the kind is not served, so no request is taken up
        // twice.
        m_requests.pop_front();
    } else if (m_state == kRetrieving) {
        Poll();
    }
}

// Index 5 gives "ja"; a negative index, or 11 and above, falls back to "en".
const char* FeedsManager::LanguageCode(std::int32_t language)
{
    static const char* const kCodes[] = {"en", "fr", "de", "it", "es", "ja", "ko", "zh", "pt", "ru", "en"};
    constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof kCodes / sizeof kCodes[0]);
    return language >= 0 && language < kCount ? kCodes[language] : "en";
}

void FeedsManager::RetrieveFeeds()
{
    m_state = kRetrieving;
    const StringTable* strings = StringTable::GetInstance();
    kolvane::feeds::GameNewsOptions options;
    options.qpi.Set(std::to_string(Application::GetQpi()));
    // After ten entries went to the menu the offset is 10, so this asks for the second page.
    options.offset.Set(static_cast<std::uint32_t>(m_offset));
    options.limit.Set(kPageSize);
    options.lang.Set(LanguageCode(strings ? strings->GetLanguage() : StringTable::LANG_EN));
    if (!kolvane::IsOperationSuccess(m_fedFeeds.GameNews(options))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to start retrieving feeds");
        m_state = kFailed;
    }
}

void FeedsManager::Poll()
{
    if (!m_fedFeeds.IsResponseReady()) {
        // Neither answered nor running means the request ended without a response. The state
        // returns to ready, but the request has already left the queue and is not sent again.
        if (!m_fedFeeds.IsRequestRunning()) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "Error in : FeedsManager::Update state : %i. m_fedFeeds is not Running",
                          static_cast<int>(m_state));
            m_state = kReady;
        }
        return;
    }
    std::uint32_t status = 0;
    if (!kolvane::IsOperationSuccess(m_fedFeeds.GetResponseCode(status))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to get response code");
        m_state = kFailed;
        return;
    }
    std::string text;
    const kolvane::Result read = m_fedFeeds.GetResponse(text);
    // An error page is logged, then read like any answer: it holds no feed.
    if (status == kHttpOk)
        AKLogger::Log(AKLP_MULTIPLAYER, 0, "Retrieving feeds request successful");
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Retrieving feeds request failed [%d] : %s", static_cast<int>(status),
                      QuoteRemoteText(text).c_str());
    if (!kolvane::IsOperationSuccess(read)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to get response data");
        m_state = kFailed;
        return;
    }
    HandleAnswer(text);
    m_state = kReady;
}

void FeedsManager::HandleAnswer(const std::string& text)
{
    const bool hadFeed = ReadFeed(text, m_entries, kMaxEntries);
    // Without a menu movie the entries stay and the offset with them: the
    // next request asks for the same page again.
    if (vantle::RenderFX* movie = TopMenuMovie())
        Answer(*movie, hadFeed);
}

void FeedsManager::Answer(vantle::RenderFX& movie, bool hadFeed)
{
    vantle::Player* player = movie.getPlayer();
    vantle::ASArray* dataArray = vantle::ASArray::create(player);
    vantle::ASValue data;
    data.setObject(dataArray);
    vantle::ASArray* itemsArray = vantle::ASArray::create(player);
    vantle::ASValue items;
    items.setObject(itemsArray);

    // Serves as the next array index while items are added and as the "size" member at the end, so
    // the two agree.
    std::int32_t count = 0;
    const auto add = [&](const std::string& title, const std::string& desc, const std::string& time,
                         const std::string* link) {
        auto* item = new vantle::ASObject(player);
        vantle::ASValue value;
        value.setObject(item);
        SetText(*item, "title", title);
        SetText(*item, "desc", desc);
        SetText(*item, "time", time);
        if (link != nullptr)
            SetText(*item, "link", *link);
        itemsArray->setAt(count++, value);
    };
    if (!hadFeed) {
        // The placeholder is for the first page only. With an offset of 20, an answer without a
        // feed sends no items and size 0, and the offset stays.
        if (m_offset == 0) {
            StringTable* strings = StringTable::GetInstance();
            add("", strings ? strings->GetString(kNoFeedText) : "", "", nullptr);
        }
    } else {
        SortEntries(m_entries);
        for (const FeedEntry& entry : m_entries)
            add(entry.title, Description(entry.summary), DisplayTime(entry.published), &entry.link);
        // Here count equals the entries held: ten from before and a page of seven give 17, where
        // the next request starts.
        m_offset = count;
    }
    dataArray->setMember(vantle::String("items"), items);
    vantle::ASValue size;
    size.setNumber(count);
    dataArray->setMember(vantle::String("size"), size);
    DispatchMenuAnswer(movie, "VANTOREL_FEED_READY", data);
}

bool FeedsManager::ReadFeed(const std::string& text, std::vector<FeedEntry>& entries, std::size_t limit)
{
    // TinyXML parses nested elements by recursion, so the depth is bounded on the raw text first
    // to limit the stack it uses.
    if (NestsDeeperThan(text, kMaxNesting)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "The news feed nests deeper than %d elements: refused", kMaxNesting);
        return false;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return false;
    const TiXmlElement* feed = document.FirstChildElement("feed");
    if (feed == nullptr)
        return false;
    bool full = false;
    for (const TiXmlElement* entry = feed->FirstChildElement("entry"); entry != nullptr;
         entry = entry->NextSiblingElement("entry")) {
        // Entries of earlier pages count too: with 995 held and a limit of 1000, a page of ten
        // adds five. Testing before the append sets full only when an entry is really left over.
        if (entries.size() >= limit) {
            full = true;
            break;
        }
        entries.push_back(ReadEntry(*entry));
    }
    if (full)
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "The news feed holds more than %lu entries: the rest are left out", limit);
    return true;
}

// Counts open tags without matching their names. For "<a><b/></a>" and a depth of 1, a raises the
// count to 1, b adds nothing and the closing tag brings it back to 0, so the result is false.
bool FeedsManager::NestsDeeperThan(const std::string& text, int depth)
{
    int open = 0;
    std::size_t at = text.find('<');
    while (at != std::string::npos && at < text.size()) {
        // The comment and CDATA tests must come before the plain "<!" test, which matches them too
        // and would stop at a ">" inside them.
        if (text.compare(at, 4, "<!--") == 0) {
            at = SkipPast(text, at + 4, "-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            at = SkipPast(text, at + 9, "]]>");
        } else if (text.compare(at, 2, "<?") == 0) {
            at = SkipPast(text, at + 2, "?>");
        } else if (text.compare(at, 2, "<!") == 0) {
            at = SkipPast(text, at + 2, ">");
        } else if (text.compare(at, 2, "</") == 0) {
            // Held at 0, or stray closing tags would make room for deeper nesting later.
            open = open > 0 ? open - 1 : 0;
            at = SkipPast(text, at + 2, ">");
        } else {
            // An opening tag: to its '>' outside quoted attribute values; one
            // that ends "/>" opens nothing.
            char quote = 0;
            std::size_t end = at + 1;
            for (; end < text.size(); ++end) {
                const char c = text[end];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= text.size())
                return false;
            // The count rises only for tags that do not close themselves; with a depth of 64, the
            // 65th open element ends the scan.
            if (text[end - 1] != '/' && ++open > depth)
                return true;
            at = end + 1;
        }
        if (at != std::string::npos)
            at = text.find('<', at);
    }
    return false;
}

// Byte order is time order only while the dates share one format and time zone. An entry with no
// updated text compares smallest and goes last.
void FeedsManager::SortEntries(std::vector<FeedEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const FeedEntry& a, const FeedEntry& b) {
        if (a.updated != b.updated)
            return a.updated > b.updated;
        return a.published > b.published;
    });
}

// A summary of 150 bytes passes unchanged; one of 151 becomes at most 147 plus three dots.
std::string FeedsManager::Description(const std::string& summary)
{
    if (summary.size() <= kDescriptionBytes)
        return summary;
    std::string cut = summary;
    StringTable::CutAtCharacter(cut, kCutBytes);
    return cut + "...";
}

// A time part "T10:30:00Z" becomes " 10:30:00". No time zone is converted, and a text with neither
// letter comes back as it was.
std::string FeedsManager::DisplayTime(const std::string& published)
{
    std::string time = published;
    const std::size_t t = time.find('T');
    if (t != std::string::npos)
        time[t] = ' ';
    const std::size_t z = time.find('Z');
    if (z != std::string::npos)
        time.erase(z, 1);
    return time;
}
