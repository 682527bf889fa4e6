#pragma once

#include <cstdint>
#include <string>

// Stand-in for the application's table of web-address templates, which the
// online features fill from the fetched "links" asset once they are built:
// the templates by link kind are plain values tests set.
class LinkTable
{
public:
    enum Kind : std::int32_t
    {
        kLeaderboard = 0,
        kCommunity = 1,
        kProfile = 2,
        kFacebookPage = 3,
        kTwitter = 4,
        kKindCount = 5,
    };

    // The template of a kind; empty for a kind the table lacks.
    std::string GetLink(std::int32_t kind) const
    {
        return kind >= 0 && kind < kKindCount ? templates[kind] : std::string();
    }

    std::string templates[kKindCount];
};
