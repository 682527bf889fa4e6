#pragma once

// The JSON text of a leaderboard page of n entries, as the leaderboard
// service answers its list calls: entry i has index i, rank i + 1, score
// 1000 - i, a display name, the credential "p:i" and the given number of
// further members (a string, an integer and a real, in turn).

#include <cstddef>
#include <string>

namespace kolvanetest {

inline std::string LeaderboardPage(std::size_t entries, std::size_t extraMembers = 0)
{
    std::string text = R"({"id":"lb-1","created":"2026-01-01T00:00:00Z","total_entries":)" +
                       std::to_string(entries) + R"(,"data":[)";
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        text += i ? ",{" : "{";
        text += R"("index":)" + n + R"(,"rank":)" + std::to_string(i + 1) + R"(,"score":)" +
                std::to_string(1000 - static_cast<long>(i)) + R"(,"display_name":"Player )" + n +
                R"(","credential":"p:)" + n + '"';
        for (std::size_t k = 0; k < extraMembers; ++k) {
            text += R"(,"extra_)" + std::to_string(k) + R"(":)";
            switch (k % 3) {
            case 0:
                text += R"("level )" + n + '"';
                break;
            case 1:
                text += std::to_string(i * 7 + k);
                break;
            default:
                text += std::to_string(i) + ".5";
                break;
            }
        }
        text += '}';
    }
    return text + "]}";
}

} // namespace kolvanetest
