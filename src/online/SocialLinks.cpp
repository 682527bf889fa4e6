/*
 * Picks a web address for each link kind, preferring a downloaded JSON object over built-in
 * settings. The constructor creates the fetcher and each lookup asks it afresh, so an answer can
 * change from the default to the downloaded link once the download succeeds. The instance methods
 * only supply the fetcher's bytes; the static ones parse, check and fall back, so they work
 * without an object. FillProfileLink is a separate last step for the profile template.
 */
#include "online/SocialLinks.h"

#include "online/UrlOpener.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/AssetFetcher.h"
#include "webmoor/Json.h"

namespace {

// Indexed by Kind, so the order must follow the enum's values.
const char* const kKeys[SocialLinks::kKindCount] = {"leaderboard", "community", "profile", "facebook_page", "twitter"};

} // namespace

SocialLinks::SocialLinks() : m_links(std::make_unique<AssetFetcher>(kAssetName)) {}

// Defined here because the unique_ptr needs the complete AssetFetcher to delete it, and the header
// only declares it.
SocialLinks::~SocialLinks() = default;

std::string SocialLinks::GetLinkFromAsset(const char* key) const
{
    if (!AssetFetcher::IsSucceeded(m_links.get()))
        return std::string();
    return ReadLinkFromAsset(m_links->GetData(), m_links->GetSize(), key);
}

std::string SocialLinks::GetLink(std::int32_t kind) const
{
    // Null and -1 stand for a missing asset, which sends ReadLink to the kind's default.
    const AssetFetcher* links = AssetFetcher::IsSucceeded(m_links.get()) ? m_links.get() : nullptr;
    return ReadLink(links != nullptr ? links->GetData() : nullptr, links != nullptr ? links->GetSize() : -1, kind);
}

std::string SocialLinks::ReadLinkFromAsset(const void* bytes, std::int32_t size, const char* key)
{
    if (bytes == nullptr || size < 0 || key == nullptr)
        return std::string();
    webmoor::Json::Value asset;
    if (!webmoor::IsOperationSuccess(
            webmoor::ParseJson(std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)), asset)))
        return std::string();
    const webmoor::Json::Value member = webmoor::GetJsonMember(asset, key);
    std::string link;
    if (webmoor::ReadJsonValue(member, link) != webmoor::kSuccess || link.empty())
        return std::string();
    // A profile template passes with its "%s" still in place, since the check does not look at
    // percent signs.
    if (!UrlOpener::IsOpenable(link)) {
        // Only the length: the text is outside data.
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "SocialLinks: the \"%s\" link of the links asset (%u bytes) is no web address",
                      key, static_cast<unsigned>(link.size()));
        return std::string();
    }
    return link;
}

std::string SocialLinks::ReadLink(const void* bytes, std::int32_t size, std::int32_t kind)
{
    const char* key = GetKey(kind);
    if (key == nullptr)
        return std::string();
    const std::string link = ReadLinkFromAsset(bytes, size, key);
    return link.empty() ? GetDefaultLink(kind) : link;
}

std::string SocialLinks::GetDefaultLink(std::int32_t kind)
{
    const std::string site = Application::s_communitySite;
    switch (kind) {
    case kLeaderboard:
        return site + "/board.php?f=n";
    case kCommunity:
        return site;
    case kProfile:
        return site + "/player.php?u=%s&t=%s&f=n";
    case kFacebookPage:
        return Application::s_facebookPage;
    case kTwitter:
        return Application::s_twitterPage;
    default:
        return std::string();
    }
}

const char* SocialLinks::GetKey(std::int32_t kind)
{
    return kind >= 0 && kind < kKindCount ? kKeys[kind] : nullptr;
}

std::string SocialLinks::FillProfileLink(const std::string& link, const std::string& first, const std::string& second)
{
    // Encoding turns a '%' in a value into "%25", and the scan below runs over the template only,
    // so a value is not taken for a placeholder.
    const std::string values[2] = {UrlOpener::EncodeValue(first), UrlOpener::EncodeValue(second)};
    std::string filled;
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < link.size()) {
        if (used < 2 && link.compare(at, 2, "%s") == 0) {
            filled += values[used++];
            at += 2;
        } else {
            filled += link[at++];
        }
    }
    // The two placeholders give up four bytes, so a template with both has room for 132 bytes of
    // encoded values.
    const std::size_t limit = link.size() + kFillRoom;
    if (filled.size() > limit) {
        std::size_t cut = limit;
        // An escape is three bytes: a '%' in the last two kept would leave
        // half of one.
        for (std::size_t back = 1; back <= 2 && back <= cut; ++back)
            if (filled[cut - back] == '%') {
                // With "%2" left at the end, back is 2 and both bytes go.
                cut -= back;
                break;
            }
        filled.resize(cut);
    }
    return filled;
}
