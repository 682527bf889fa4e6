#pragma once

// Answers of the online services as the game's online managers read them:
// Atom news feeds as the feeds service sends them, and pages of the
// experience leaderboard's friends as the leaderboard service sends them.

#include <cstdio>
#include <string>
#include <vector>

namespace gametest {

struct AtomEntry
{
    std::string title;
    std::string updated;
    std::string published;
    std::string summary;
    std::string link = "https://news.example/item";
};

// An Atom document of the entries (an entry's link left out when empty),
// each with an id, an author with a nested name, and its texts as given.
inline std::string AtomFeed(const std::vector<AtomEntry>& entries)
{
    std::string text = R"(<?xml version="1.0" encoding="utf-8"?>)"
                       R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>News</title>)";
    for (const AtomEntry& entry : entries) {
        text += "<entry><id>urn:" + entry.title + "</id><title>" + entry.title + "</title>";
        if (!entry.link.empty())
            text += R"(<link href=")" + entry.link + R"("/>)";
        text += "<updated>" + entry.updated + "</updated><published>" + entry.published +
                "</published><author><name>Desk</name></author><summary>" + entry.summary + "</summary></entry>";
    }
    return text + "</feed>";
}

// Count entries of one day, numbered from first on and titled
// "n<day>-<number>", each updated and published <number> minutes after
// midnight, so that a higher number is newer.
inline std::vector<AtomEntry> AtomDay(int day, int first, int count = 10, const std::string& summary = "S")
{
    std::vector<AtomEntry> entries;
    for (int number = first; number < first + count; ++number) {
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "2013-04-%02dT%02d:%02d:00Z", day % 100, (number / 60) % 24, number % 60);
        entries.push_back({"n" + std::to_string(day) + "-" + std::to_string(number), stamp, stamp, summary});
    }
    return entries;
}

// A friends page of entries first .. first + count - 1: credential "p:i",
// display name "Player i", score 5000 - i, rank i + 1, "VeteranRank" i % 7.
inline std::string FriendsPage(int first, int count)
{
    std::string text = R"({"id":"AKW_XP","created":"2026-01-01","total_entries":9999,"data":[)";
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        text += (i == first ? "{" : ",{");
        text += R"("index":)" + n + R"(,"rank":)" + std::to_string(i + 1) + R"(,"score":)" +
                std::to_string(5000 - i) + R"(,"display_name":"Player )" + n + R"(","credential":"p:)" + n +
                R"(","VeteranRank":)" + std::to_string(i % 7) + "}";
    }
    return text + "]}";
}

} // namespace gametest
