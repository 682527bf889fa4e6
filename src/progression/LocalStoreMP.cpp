/*
 * Turns a catalogue text into prices, discounts and promotion times. Init takes the text from the
 * saved file, or from the default resource when that file is unusable, and hands it to Load. Later
 * RequestPriceList starts a download, which Update polls and passes to Load as a server answer;
 * that one is also saved. Load rebuilds the catalogue, the parsed promotion dates and the map from
 * item to promotions, and the price questions read these three. Until a Load succeeds, prices are
 * -1 and discounts 0.
 */
#include "progression/LocalStoreMP.h"
#include "brum/Console.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>

#include "brum/ReplaceFile.h"
#include "progression/PriceListClient.h"
#include "profile/BuiltInKeys.h"
#include "profile/SaveGameManager.h"
#include "profile/WallClock.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/ContentLimits.h"
#include "resources/DataStream.h"
#include "resources/ResStream.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "services/FrontServices.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/PlayerProfileLocal.h"
#include "webmoor/Json.h"

const char* const LocalStoreMP::s_invalidProiceValue = "-";
LocalStoreMP* LocalStoreMP::s_instance = nullptr;

namespace {

constexpr std::int32_t kMarker = 1;
constexpr std::size_t kLocalStoreMPBlobHeaderBytes = 8;

void LocalStoreMPPrint(const char* text)
{
    brum::Print("%s", text);
}

// The leading integer of a token (blanks skipped), 0 without digits; within
// the 32-bit range.
std::int32_t LocalStoreMPLeadingInteger(const char* token)
{
    const long value = std::strtol(token, nullptr, 10);
    // Where long has 64 bits the value can leave the 32-bit range, so it is clamped: 3000000000
    // becomes 2147483647.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<std::int32_t>(value);
}

// The tokens of an items list: the first cut at "[", "]" and blanks, every
// further one at "[" and "]" only.
std::vector<std::string> ItemTokens(const std::string& list)
{
    std::vector<std::string> tokens;
    std::size_t at = 0;
    const char* delimiters = "[] ";
    while (at < list.size()) {
        const std::size_t begin = list.find_first_not_of(delimiters, at);
        if (begin == std::string::npos)
            break;
        std::size_t end = list.find_first_of(delimiters, begin);
        if (end == std::string::npos)
            end = list.size();
        // "[12][ 15]" gives "12" and " 15": the later token keeps its blank, which
        // LocalStoreMPLeadingInteger skips.
        tokens.push_back(list.substr(begin, end - begin));
        at = end < list.size() ? end + 1 : end;
        delimiters = "[]";
    }
    return tokens;
}

} // namespace

LocalStoreMP::LocalStoreMP() : m_priceList(std::make_unique<PriceListClient>()) {}

// Defined here because the header merely declares PriceListClient, and the unique_ptr needs the
// complete type to delete it.
LocalStoreMP::~LocalStoreMP() = default;

// The backend's catalogue.

void LocalStoreMP::RequestPriceList(const kolvane::Client& client)
{
    const FrontServices* services = FrontServices::Get();
    char product[16];
    std::snprintf(product, sizeof product, "%i", services != nullptr ? static_cast<int>(services->ProductId()) : 0);
    PriceListClientSettings settings;
    settings.client = client;
    settings.product = product;
    settings.platform = services != nullptr ? services->ServicePlatformName() : "";
    // The settings go to Init alone; a client already initialised just has its earlier connection
    // released before the new start.
    if (m_priceList->IsInitialized())
        m_priceList->ReleaseConnection();
    else
        m_priceList->Init(settings);
    m_priceList->Start();
}

void LocalStoreMP::Update()
{
    if (!m_priceList->IsInitialized())
        return;
    m_priceList->Update();
    if (!m_priceList->HasResponse())
        return;
    std::string text;
    m_priceList->GetResponseBody(text);
    Load(text, 1);
    // Released even when Load refused the text, so a bad answer does not hold the connection.
    m_priceList->ReleaseConnection();
}

// Dates and now.

std::int32_t LocalStoreMP::ParseDate(const char* text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers must be read: "2024-03-05" alone yields three and gives -1.
    if (text == nullptr || std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return -1;
    const std::time_t present = static_cast<std::time_t>(WallClock::Now());
    std::tm local = {};
    if (localtime_r(&present, &local) == nullptr)
        return -1;
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. mktime carries
    // values out of range over instead of refusing them: 30 February 2023 becomes 2 March.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // The zone's own rule for that date decides summer time: the flag of the
    // present moment would put dates across a change an hour off.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    // The result has to fit a signed 32-bit number in which negative means no date, so times
    // before 1970 or beyond early 2038 also give -1.
    if (seconds == static_cast<std::time_t>(-1) || seconds < 0 || seconds > INT32_MAX)
        return -1;
    return static_cast<std::int32_t>(seconds);
}

bool LocalStoreMP::Now(std::uint32_t& now)
{
    const FrontServices* services = FrontServices::Get();
    if (services != nullptr && services->IsOnlineMode()) {
        const PlayerProfileOnline* online = GameSettings::GetOnlineProfile();
        // A server time of -1 or less has no defined conversion to unsigned, so negative times are
        // refused. On false, now is left untouched and callers must not use it.
        if (online == nullptr || !online->IsServerTimeValid() || online->GetServerTime() < 0.0)
            return false;
        now = static_cast<std::uint32_t>(online->GetServerTime());
        return true;
    }
    now = static_cast<std::uint32_t>(WallClock::Now());
    return true;
}

// Prices and promotions.

std::int32_t LocalStoreMP::GetPrice(std::int32_t itemId, std::int32_t currency) const
{
    if (!m_loaded)
        return -1;
    const StoreItem& item = m_catalogue.FindItem(itemId);
    if (!item.valid)
        return -1;
    for (const StorePrice& price : item.prices)
        if (price.currency == GetCurrencyName(currency))
            return price.price;
    return -1;
}

// The currency has no name because it plays no part: a promotion's rebate applies to every
// currency alike.
std::int32_t LocalStoreMP::GetDiscount(std::int32_t itemId, std::int32_t) const
{
    std::uint32_t now = 0;
    if (!Now(now) || !m_loaded)
        return 0;
    const auto found = m_promotionsByItem.find(itemId);
    if (found == m_promotionsByItem.end())
        return 0;
    std::int32_t best = 0;
    for (const std::int32_t id : found->second) {
        const StorePromotion& promotion = m_catalogue.FindPromotion(id);
        if (!promotion.valid)
            continue;
        const std::int32_t start = DatesOf(promotion).start;
        const std::int32_t end = DatesOf(promotion).end;
        // Must come before the casts below: -1 as unsigned is 4294967295, and an end date missing
        // that way would never pass.
        if (start < 0 || end < 0)
            continue;
        // Both ends are inclusive. Rebates do not add up; the largest running one counts, so 20
        // and 30 percent together give 30.
        if (static_cast<std::uint32_t>(start) <= now && now <= static_cast<std::uint32_t>(end) &&
            promotion.rebate > best)
            best = promotion.rebate;
    }
    return best;
}

std::int32_t LocalStoreMP::GetDiscountedPrice(std::int32_t itemId, std::int32_t currency) const
{
    if (!m_loaded || itemId == -1)
        return -1;
    const StoreItem& item = m_catalogue.FindItem(itemId);
    if (!item.valid)
        return -1;
    const StorePrice* last = nullptr;
    // The last matching price counts here, while GetPrice takes the first: with cash prices 100
    // and then 80, the discount is taken off 80.
    for (const StorePrice& price : item.prices)
        if (price.currency == GetCurrencyName(currency))
            last = &price;
    if (last == nullptr)
        return -1;
    return Discounted(last->price, GetDiscount(itemId, currency));
}

std::int32_t LocalStoreMP::Discounted(std::int32_t amount, std::int32_t discount)
{
    // In single precision, each step rounded as written.
    const float price = static_cast<float>(amount);
    const float product = price * static_cast<float>(discount);
    const float off = product * -0.01f;
    const float result = price + off;
    // Casting a float outside the 32-bit range is undefined, so such results are held at the
    // nearest limit.
    if (!(result > -2147483648.0f && result < 2147483648.0f))
        return result < 0 ? INT32_MIN : INT32_MAX;
    // For 99 at 15 percent the product is 1485, the part taken off about 14.85 and the result
    // about 84.15, which is cut to 84.
    return static_cast<std::int32_t>(result);
}

const char* LocalStoreMP::GetPriceText(std::int32_t itemId, std::int32_t currency) const
{
    const std::int32_t price = GetPrice(itemId, currency);
    // Any negative price shows the dash; a price of 0 is still formatted as an amount.
    return price < 0 ? s_invalidProiceValue : formatTAmount<int>(price, false, false);
}

const char* LocalStoreMP::GetDiscountedPriceText(std::int32_t itemId, std::int32_t currency) const
{
    const std::int32_t price = GetDiscountedPrice(itemId, currency);
    return price < 0 ? s_invalidProiceValue : formatTAmount<int>(price, false, false);
}

std::uint32_t LocalStoreMP::GetPromotionTimeLeft(std::int32_t itemId) const
{
    std::uint32_t now = 0;
    if (!m_loaded || !Now(now))
        return 0;
    const auto found = m_promotionsByItem.find(itemId);
    if (found == m_promotionsByItem.end())
        return 0;
    std::uint32_t best = 0;
    for (const std::int32_t id : found->second) {
        const StorePromotion& promotion = m_catalogue.FindPromotion(id);
        if (!promotion.valid)
            continue;
        const std::int32_t end = DatesOf(promotion).end;
        // The start date is not looked at, so a promotion that has yet to begin counts as well.
        if (end < 0)
            continue;
        const auto until = static_cast<std::uint32_t>(end);
        // The comparison comes first because the unsigned subtraction would wrap for a promotion
        // already over. The longest time left wins, whatever the rebate.
        if (until > now && until - now > best)
            best = until - now;
    }
    return best;
}

const LocalStoreMP::Dates& LocalStoreMP::DatesOf(const StorePromotion& promotion) const
{
    static const Dates kNone;
    const std::vector<StorePromotion>& all = m_catalogue.Promotions();
    // The empty promotion lies outside the list.
    const std::less<const StorePromotion*> before;
    // The position in the list is found from the address, so promotion must refer to the
    // catalogue's own element; a copy gets no dates. std::less orders unrelated pointers, which a
    // plain < does not promise.
    if (all.empty() || before(&promotion, all.data()) || !before(&promotion, all.data() + all.size()))
        return kNone;
    const auto index = static_cast<std::size_t>(&promotion - all.data());
    return index < m_dates.size() ? m_dates[index] : kNone;
}

// Loading and saving.

// A saved file deciphered under other seeds can pass the length checks and
// still be noise: only a catalogue counts.
bool LocalStoreMP::IsCatalogue(const std::string& text)
{
    webmoor::Json::Value root;
    // The brace must be the very first character, so a text with a leading blank is refused before
    // any parsing.
    return !text.empty() && text[0] == '{' && webmoor::ParseJson(text, root) == webmoor::kSuccess && root.isObject() &&
           webmoor::GetJsonMember(root, "items").isArray();
}

void LocalStoreMP::Load(const std::string& text, std::int32_t fromServer)
{
    // A backend answer that is no catalogue would replace the saved one and
    // cost every price: it is refused, and the catalogue in use stays.
    if (fromServer == 1) {
        if (!IsCatalogue(text)) {
            AKLogger::Log(AKLP_GENERAL, 2, "price list answer refused: not a catalogue (%u bytes)",
                          static_cast<unsigned>(text.size()));
            return;
        }
    }
    // Set before the promotions are handled: GetDiscountedPrice gives -1 while this is false, and
    // an "ALL" promotion would then reach no item.
    m_loaded = true;
    m_refreshed = fromServer == 1;
    m_catalogue.Parse(text);
    m_dates.clear();
    // One entry for each promotion, bad dates included, because DatesOf uses a promotion's
    // position as the index here.
    for (const StorePromotion& promotion : m_catalogue.Promotions())
        m_dates.push_back({ParseDate(promotion.start.c_str()), ParseDate(promotion.expiration.c_str())});
    m_promotionsByItem.clear();
    for (const StorePromotion& promotion : m_catalogue.Promotions()) {
        const std::vector<std::string> tokens = ItemTokens(promotion.itemsList);
        if (tokens.empty())
            continue;
        if (tokens[0] == "ALL") {
            // "ALL" means the items that cost at least 1 at this moment, after the running
            // promotions attached earlier in the list. Items already free or without a cash price
            // are left out, so the order of promotions matters.
            for (const StoreItem& item : m_catalogue.Items())
                if (GetDiscountedPrice(item.itemId, 0) >= 1)
                    Attach(item.itemId, promotion.promotionId);
            continue;
        }
        for (const std::string& token : tokens)
            Attach(LocalStoreMPLeadingInteger(token.c_str()), promotion.promotionId);
    }
    if (fromServer == 1)
        Save(text);
    // Done last, when the prices and promotions of the new catalogue are in place.
    GameSettings* settings = GameSettings::GetInstance();
    if (settings != nullptr && settings->GetLocalProfile() != nullptr)
        settings->GetLocalProfile()->GrantFreeItems();
}

std::string LocalStoreMP::SavedPath() { return savemanager::SaveGameManager::GetInstance()->GetSavePath("flex.data"); }

std::vector<std::uint8_t> LocalStoreMP::EncodeSaved(const std::string& text, std::uint32_t seedA, std::uint32_t seedB)
{
    if (text.size() > static_cast<std::size_t>(contentlimits::kMaxAllocation))
        return {};
    const std::int32_t capacity = static_cast<std::int32_t>(text.size()) + 32;
    BufferStream bytes(BufferStream::kWrite, capacity, nullptr);
    DataStream stream(&bytes, 0);
    stream.WriteInt(kMarker);
    GameSettings::WriteCipherBlobWithSeeds(stream, text.data(), static_cast<std::int32_t>(text.size()), seedA, seedB);
    const std::uint8_t* data = bytes.GetBuffer();
    // Copies the bytes actually written, not the whole capacity with its spare room.
    return std::vector<std::uint8_t>(data, data + stream.Tell());
}

std::vector<std::uint8_t> LocalStoreMP::EncodeDefault(const std::string& text)
{
    std::vector<std::uint8_t> bytes =
        EncodeSaved(text, builtinkeys::kStoreCatalogueSeedA, builtinkeys::kStoreCatalogueSeedB);
    // Cuts off the four marker bytes that EncodeSaved wrote, which leaves the form DecodeSaved
    // reads with withMarker false. An empty result, from a text over the limit, stays empty.
    if (bytes.size() >= 4)
        bytes.erase(bytes.begin(), bytes.begin() + 4);
    return bytes;
}

bool LocalStoreMP::DecodeSaved(const std::vector<std::uint8_t>& bytes, bool withMarker, std::uint32_t seedA,
                               std::uint32_t seedB, std::string& text)
{
    // Cleared at once, so a refusal of the bytes leaves no old text behind. When just the JSON
    // check at the end fails, text holds the decoded characters, so callers must go by the result.
    text.clear();
    if (bytes.size() > static_cast<std::size_t>(contentlimits::kMaxAllocation) ||
        bytes.size() < kLocalStoreMPBlobHeaderBytes + (withMarker ? 4 : 0))
        return false;
    std::vector<std::uint8_t> copy = bytes;
    BufferStream memory(BufferStream::kRead, static_cast<std::int32_t>(copy.size()), copy.data());
    DataStream stream(&memory, 0);
    if (withMarker && stream.ReadInt() != kMarker)
        return false;
    // The lengths are checked against the bytes there before anything is
    // allocated; the answer says how much room the text needs.
    const std::int32_t needed = GameSettings::ReadCipherBlobWithSeeds(stream, nullptr, 0, seedA, seedB);
    if (needed <= 0)
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(needed), 0);
    if (GameSettings::ReadCipherBlobWithSeeds(stream, buffer.data(), needed, seedA, seedB) != 0)
        return false;
    text.assign(buffer.data());
    webmoor::Json::Value parsed;
    return webmoor::ParseJson(text, parsed) == webmoor::kSuccess;
}

void LocalStoreMP::Save(const std::string& text) const
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    const std::vector<std::uint8_t> bytes = EncodeSaved(text, settings->cipherSeedA, settings->cipherSeedB);
    // Empty bytes mean a text over the size limit; the file on disk is then left as it is.
    if (bytes.empty() || !brum::ReplaceFileAtomically(SavedPath().c_str(), bytes.data(), bytes.size()))
        AKLogger::Log(AKLP_GENERAL, 2, "Unable to save local store data to %s", SavedPath().c_str());
}

void LocalStoreMP::Init()
{
    const std::string path = SavedPath();
    brum::Print("\n\n INITIALIZE localStoreMP = %s", path.c_str());
    std::string text;
    bool haveText = false;
    const GameSettings* settings = GameSettings::GetInstance();
    // The settings hold the seeds of the saved file, so without them the file is not opened and
    // the default is used.
    if (settings != nullptr) {
        std::ifstream file(path, std::ios::binary);
        if (file) {
            std::vector<std::uint8_t> bytes;
            file.seekg(0, std::ios::end);
            const std::streamoff size = file.tellg();
            file.seekg(0);
            // Also catches a failed tellg, which gives -1. Four bytes are the least that can hold
            // the marker.
            if (size >= 4 && size <= contentlimits::kMaxAllocation) {
                bytes.resize(static_cast<std::size_t>(size));
                file.read(reinterpret_cast<char*>(bytes.data()), size);
                // A short read drops everything; the marker then stays 0 and the default catalogue
                // is taken.
                if (!file)
                    bytes.clear();
            }
            std::int32_t marker = 0;
            if (bytes.size() >= 4)
                std::memcpy(&marker, bytes.data(), 4);
            // A file with another marker is passed over without a log line; the message below is
            // for one that has the marker but cannot be used.
            if (marker == kMarker) {
                haveText = DecodeSaved(bytes, true, settings->cipherSeedA, settings->cipherSeedB, text) &&
                           IsCatalogue(text);
                if (!haveText)
                    AKLogger::Log(AKLP_GENERAL, 2, "Unable to read saved local store data");
            }
        }
    }
    if (!haveText) {
        LocalStoreMPPrint("\n LocalStoreMP 1");
        ResStream resource(kDefaultCatalogueResource);
        std::vector<std::uint8_t> bytes;
        const std::int32_t size = resource.GetSize();
        LocalStoreMPPrint("\n LocalStoreMP 2");
        if (size > 0 && size <= contentlimits::kMaxAllocation) {
            bytes.resize(static_cast<std::size_t>(size));
            // Emptied on a short read, so that DecodeSaved refuses it by its length.
            if (resource.Read(bytes.data(), size) != size)
                bytes.clear();
        }
        LocalStoreMPPrint("\n LocalStoreMP 3");
        LocalStoreMPPrint("\n LocalStoreMP 4");
        haveText = DecodeSaved(bytes, false, builtinkeys::kStoreCatalogueSeedA, builtinkeys::kStoreCatalogueSeedB, text);
        if (!haveText) {
            LocalStoreMPPrint("\n LocalStoreMP 5");
            AKLogger::Log(AKLP_GENERAL, 2, "Unable to read default local store data");
        }
    }
    // Loaded with 0, so the text is not saved again and does not count as refreshed. If both
    // sources failed, the store stays unloaded and the game goes on without prices.
    if (haveText)
        Load(text, 0);
}
