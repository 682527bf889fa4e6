#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AssetFetcher;

// The links of the community site and the social-network pages. The
// downloadable links asset "links_AKW" (a JSON object of strings by key)
// overrides built-in defaults made from the application's settings; the
// download starts with the object and runs on the fetcher's thread. The
// asset is outside data: a value is taken only when it is an absolute http
// or https address the checked opener would open, else the kind's default
// stands (one log line). Main thread only.
class SocialLinks
{
public:
    enum Kind : std::int32_t
    {
        kLeaderboard = 0,
        kCommunity = 1,
        // A template whose first two "%s" take a player's name and token.
        kProfile = 2,
        kFacebookPage = 3,
        kTwitter = 4,
        kKindCount = 5,
    };

    static constexpr const char* kAssetName = "links_AKW";
    // What filling the profile template may add to its length.
    static constexpr std::size_t kFillRoom = 128;

    SocialLinks();
    ~SocialLinks();
    SocialLinks(const SocialLinks&) = delete;
    SocialLinks& operator=(const SocialLinks&) = delete;

    // The asset's string member of that key; empty while the asset is not
    // downloaded, when it does not parse, or when the member is missing or
    // not an openable address.
    std::string GetLinkFromAsset(const char* key) const;
    // Kinds 0 to 4: the asset's link of the kind, else its default; any
    // other kind: empty.
    std::string GetLink(std::int32_t kind) const;

    // The same readings over the asset's bytes (null or a negative size: no
    // asset).
    static std::string ReadLinkFromAsset(const void* bytes, std::int32_t size, const char* key);
    static std::string ReadLink(const void* bytes, std::int32_t size, std::int32_t kind);
    // The kind's default from the settings; empty for another kind.
    static std::string GetDefaultLink(std::int32_t kind);
    // The kind's key in the asset; null for another kind.
    static const char* GetKey(std::int32_t kind);

    // The profile template filled: its first two "%s" are replaced by the
    // two values, percent-encoded, in order; every other character, '%'
    // included, is copied as it is (the template comes from a download and is
    // never used as a format). The result is cut to the template's length
    // plus kFillRoom bytes, never inside an escape.
    static std::string FillProfileLink(const std::string& link, const std::string& first, const std::string& second);

private:
    std::unique_ptr<AssetFetcher> m_links;
};
